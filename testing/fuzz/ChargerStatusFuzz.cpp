// Feeds arbitrary bytes to the charger's replies as a poll takes them.  Byte
// 0 picks the reply: the status (a reply of another length than the whole
// status gives fresh records, as the worker passes them) or the version
// text.  The stored charger then merges the polled copy with the mask the
// poll reported, and a second merge must find nothing to list.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "devices/model/CDeviceQH.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/ModifiedInfoMask.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  const bool version = (data[0] & 1) != 0;
  ++data;
  const auto n = static_cast<std::uint32_t>(size - 1);

  ctyx::CDeviceQH stored;
  stored.SetHandle(11);
  std::unique_ptr<ctyx::CTyxDevice> copy = ctyx::CTyxDevice::Clone(&stored);
  auto& polled = static_cast<ctyx::CDeviceQH&>(*copy);

  std::uint32_t mask = 0;
  if (version) {
    if (!polled.SetVersionData(data, n, mask)) __builtin_trap();
    if (polled.GetSystemVersion().size() > n) __builtin_trap();
  } else {
    static constexpr std::uint8_t kFresh[ctyx::CDeviceQH::kStatusDataSize] = {};
    const bool whole = n == ctyx::CDeviceQH::kStatusDataSize;
    if (polled.SetStatusData(data, n, mask) != whole) __builtin_trap();
    if (!whole && (mask != 0 || !polled.SetStatusData(kFresh, sizeof kFresh, mask))) __builtin_trap();
  }

  ctyx::ModifiedDeviceInfo changes;
  if (!stored.UpdateFrom(&polled, mask, changes)) __builtin_trap();
  ctyx::ModifiedDeviceInfo again;
  if (!stored.UpdateFrom(&polled, mask, again) || !again.IsEmpty()) __builtin_trap();
  if (stored.GetSystemVersion() != polled.GetSystemVersion()) __builtin_trap();
  return 0;
}
