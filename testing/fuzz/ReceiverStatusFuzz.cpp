// Feeds arbitrary bytes to the receiver's status records as a poll takes
// them.  Byte 0 picks what the rest is: a whole status reply (cut or padded
// with zeros to the current or the legacy length) split into the common and
// the channels' Rx, Rm and meta-data records, or one record's raw block of
// any length.  The polled copy takes what changed; the stored device then
// merges it with the mask the poll reported, listing every changed
// property, and a second merge of the same copy must find nothing to list.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "devices/comm/PollingWorkerGNX.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/ModifiedInfoMask.h"

namespace {

using ctyx::CDeviceGNX;
using ctyx::CGNXChannelStatus;
using ctyx::CGNXCommonStatus;

// The part of the poll after the reply was split: what changed is taken.
std::uint32_t TakeIntoCopy(CDeviceGNX& polled, const CGNXCommonStatus& common, const CGNXChannelStatus& ch1,
                           const CGNXChannelStatus& ch2) {
  std::uint32_t mask = 0;
  CGNXCommonStatus& mine = polled.GetCommonStatus();
  if (common != mine) {
    mine.SetVersion(common.GetVersion());
    mine.SetRawData(common.GetRawData());
    mask |= ctyx::MIM_CommonStatus;
  }
  std::uint32_t bits = 0;
  polled.SetChannelStatus(ctyx::CH_1, ch1, bits, nullptr);
  mask |= bits;
  bits = 0;
  polled.SetChannelStatus(ctyx::CH_2, ch2, bits, nullptr);
  return mask | bits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  const std::uint8_t selector = data[0];
  ++data;
  --size;

  CGNXCommonStatus common;
  CGNXChannelStatus ch1(ctyx::CH_1);
  CGNXChannelStatus ch2(ctyx::CH_2);
  switch (selector % 5) {
    case 0: {
      const std::uint32_t length = (selector & 0x80) != 0 ? ctyx::PollingWorkerGNX::kLegacyStatusSize
                                                          : ctyx::PollingWorkerGNX::kStatusSize;
      std::vector<std::uint8_t> reply(data, data + std::min<std::size_t>(size, length));
      reply.resize(length, 0);
      if (!ctyx::PollingWorkerGNX::ParseCurrentStatus(reply.data(), length, common, ch1, ch2))
        __builtin_trap();
      break;
    }
    case 1:
      common.SetRawData(data, static_cast<std::uint32_t>(size));
      break;
    case 2:
      ch1.SetRxStatusRawData(data, static_cast<std::uint32_t>(size));
      ch2.SetRxStatusRawData(data, static_cast<std::uint32_t>(size));
      break;
    case 3:
      ch1.SetRmStatusRawData(data, static_cast<std::uint32_t>(size));
      break;
    default:
      ch2.SetMetaDataRawData(data, static_cast<std::uint32_t>(size));
      break;
  }

  CDeviceGNX stored;
  stored.SetHandle(7);
  std::unique_ptr<ctyx::CTyxDevice> copy = ctyx::CTyxDevice::Clone(&stored);
  auto& polled = static_cast<CDeviceGNX&>(*copy);
  const std::uint32_t mask = TakeIntoCopy(polled, common, ch1, ch2);
  if (TakeIntoCopy(polled, common, ch1, ch2) != 0) __builtin_trap();  // nothing new the second time

  ctyx::ModifiedDeviceInfo changes;
  if (!stored.UpdateFrom(&polled, mask, changes)) __builtin_trap();
  ctyx::ModifiedDeviceInfo again;
  if (!stored.UpdateFrom(&polled, mask, again) || !again.IsEmpty()) __builtin_trap();
  return 0;
}
