// Feeds arbitrary bytes to the remote unit's replies as a poll takes them.
// Byte 0 picks the reply: the 16-byte name block (any other length is
// refused) or the three version texts (any other length than 20 bytes
// leaves them empty, as the worker passes zeros).  The stored unit then
// merges the polled copy with the mask the poll reported, and a second merge
// must find nothing to list.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "devices/model/CDeviceZSN.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/ModifiedInfoMask.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  const bool version = (data[0] & 1) != 0;
  ++data;
  const auto n = static_cast<std::uint32_t>(size - 1);

  ctyx::CDeviceZSN stored;
  stored.SetHandle(13);
  std::unique_ptr<ctyx::CTyxDevice> copy = ctyx::CTyxDevice::Clone(&stored);
  auto& polled = static_cast<ctyx::CDeviceZSN&>(*copy);

  std::uint32_t mask = 0;
  if (version) {
    static constexpr std::uint8_t kNone[ctyx::CDeviceZSN::kVersionDataSize] = {};
    const bool whole = n == ctyx::CDeviceZSN::kVersionDataSize;
    if (polled.SetVersionData(data, n, mask) != whole) __builtin_trap();
    if (!whole && !polled.SetVersionData(kNone, sizeof kNone, mask)) __builtin_trap();
    if (polled.GetSystemVersion().size() > 4 || polled.GetMainCPUVersion().size() > 8 ||
        polled.GetRmCPUVersion().size() > 8) {
      __builtin_trap();
    }
  } else if (polled.SetStatusData(data, n, mask) != (n == ctyx::CDeviceZSN::kStatusDataSize)) {
    __builtin_trap();
  }

  ctyx::ModifiedDeviceInfo changes;
  if (!stored.UpdateFrom(&polled, mask, changes)) __builtin_trap();
  ctyx::ModifiedDeviceInfo again;
  if (!stored.UpdateFrom(&polled, mask, again) || !again.IsEmpty()) __builtin_trap();
  if (stored.GetMainCPUVersion() != polled.GetMainCPUVersion()) __builtin_trap();
  return 0;
}
