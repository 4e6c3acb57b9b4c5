// Feeds arbitrary bytes to the hub's status reply as a poll takes it: the
// polled copy takes a reply of the right length and refuses any other; the
// stored hub then merges the copy with the mask the poll reported, and a
// second merge must find nothing to list.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "devices/model/CDeviceZQ.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/ModifiedInfoMask.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const auto n = static_cast<std::uint32_t>(size);
  ctyx::CDeviceZQ stored;
  stored.SetHandle(9);
  std::unique_ptr<ctyx::CTyxDevice> copy = ctyx::CTyxDevice::Clone(&stored);
  auto& polled = static_cast<ctyx::CDeviceZQ&>(*copy);

  std::uint32_t mask = 0;
  const bool taken = polled.SetStatusData(data, n, mask);
  if (taken != (n == ctyx::CZQCommonStatus::kSize)) __builtin_trap();
  std::uint32_t twice = 0;
  if (taken && (!polled.SetStatusData(data, n, twice) || twice != 0)) __builtin_trap();

  ctyx::ModifiedDeviceInfo changes;
  if (!stored.UpdateFrom(&polled, mask, changes)) __builtin_trap();
  ctyx::ModifiedDeviceInfo again;
  if (!stored.UpdateFrom(&polled, mask, again) || !again.IsEmpty()) __builtin_trap();
  return 0;
}
