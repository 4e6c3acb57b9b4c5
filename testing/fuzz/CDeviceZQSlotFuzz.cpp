// Feeds arbitrary bytes to a hub as two slot tables, read one after the other
// (the first byte says where the first ends). Every rebuild must keep the slot
// count within the block, mount only receivers with handles, keep every slot
// when the same table is read again, and survive a copy and a merge.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/CTyxBuffer.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/ModifiedInfoMask.h"

namespace {

std::vector<const ctyx::CDeviceGNX*> Receivers(const ctyx::CDeviceZQ& hub) {
  std::vector<const ctyx::CDeviceGNX*> out;
  for (int i = 0; i < hub.GetSlotCount(); ++i) out.push_back(hub.GetMountedReceiver(i));
  return out;
}

void Check(ctyx::CDeviceZQ& hub, const ctyx::CTyxBuffer& table) {
  std::vector<std::string> removed;
  ctyx::CDeviceZQ::SlotRebuild result;
  if (!hub.CreateSlot(table, removed, result)) __builtin_trap();  // handles never run out here
  const std::uint32_t size = table.GetSize();
  const std::uint32_t most = size == 0 ? 0 : std::min<std::uint32_t>(table.GetData()[0], (size - 1) / 5);
  if (static_cast<std::uint32_t>(hub.GetSlotCount()) != most) __builtin_trap();
  if (result.slots.size() != most) __builtin_trap();
  for (int i = 0; i < hub.GetSlotCount(); ++i) {
    const ctyx::CDeviceGNX* r = hub.GetMountedReceiver(i);
    if (r != nullptr && (r->GetHandle() == 0 || !hub.GetSlot(i)->IsEnable())) __builtin_trap();
    if (result.slots[static_cast<std::size_t>(i)].handle != (r != nullptr ? r->GetHandle() : 0))
      __builtin_trap();
  }
  if (size != 0 && !hub.IsEqualSlotInfo(table)) __builtin_trap();

  const std::vector<const ctyx::CDeviceGNX*> before = Receivers(hub);
  removed.clear();
  if (!hub.CreateSlot(table, removed, result) || !removed.empty() || !result.removedHandles.empty()) {
    __builtin_trap();
  }
  if (Receivers(hub) != before) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  ctyx::CTyxDevice::SetNextDeviceHandle(1);
  const std::size_t split = std::min<std::size_t>(1 + data[0] * 5u, size - 1);
  ctyx::CTyxBuffer first;
  ctyx::CTyxBuffer second;
  first.Set(data + 1, static_cast<std::uint32_t>(split));
  second.Set(data + 1 + split, static_cast<std::uint32_t>(size - 1 - split));

  ctyx::CDeviceZQ hub;
  hub.SetHandle(0xFFFF0000u);
  Check(hub, first);
  std::unique_ptr<ctyx::CTyxDevice> polled = ctyx::CTyxDevice::Clone(&hub);
  auto* copy = static_cast<ctyx::CDeviceZQ*>(polled.get());
  Check(*copy, second);

  ctyx::ModifiedDeviceInfo changes;
  if (!hub.UpdateFrom(copy, ctyx::MIM_ZQReceiver, changes)) __builtin_trap();
  if (hub.GetSlotCount() != copy->GetSlotCount()) __builtin_trap();
  for (int i = 0; i < hub.GetSlotCount(); ++i) {
    const ctyx::CDeviceGNX* a = hub.GetMountedReceiver(i);
    const ctyx::CDeviceGNX* b = copy->GetMountedReceiver(i);
    if ((a == nullptr) != (b == nullptr) || (a != nullptr && a->GetHandle() != b->GetHandle()))
      __builtin_trap();
  }
  return 0;
}
