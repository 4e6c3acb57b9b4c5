// The change set of one device: which device, which parts (mask), when, and
// the changed properties in the order they were found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "devices/model/ModifiedInfoMask.h"
#include "devices/model/ModifiedItem.h"
#include "devices/model/ModifiedValue.h"
#include "devices/model/TyxTypes.h"
#include "foundation/DateTime.h"
#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API ModifiedDeviceInfo {
 public:
  using ItemList = std::vector<std::unique_ptr<ModifiedItem>>;

  // Receiver kind, no handle, no mask, the local time now.
  ModifiedDeviceInfo();
  ModifiedDeviceInfo(DeviceType type, std::uint32_t handle, std::uint32_t mask,
                     const tyxglib::DateTime& time);
  // A copy by operator=: the new set's time is the time of copying.
  ModifiedDeviceInfo(const ModifiedDeviceInfo& other);
  // Copies of the other's items, device type, handle and mask; the own time
  // stays. Self-assignment keeps the set.
  ModifiedDeviceInfo& operator=(const ModifiedDeviceInfo& other);
  ~ModifiedDeviceInfo();

  DeviceType GetDeviceType() const { return m_deviceType; }
  void SetDeviceType(DeviceType type) { m_deviceType = type; }
  std::uint32_t GetHandle() const { return m_handle; }
  void SetHandle(std::uint32_t handle) { m_handle = handle; }
  std::uint32_t GetMask() const { return m_mask; }
  void SetMask(std::uint32_t mask) { m_mask = mask; }
  const tyxglib::DateTime& GetTime() const { return m_time; }
  void SetTime(const tyxglib::DateTime& time) { m_time = time; }

  // Append one item keyed prefix + name, stamped with the set's time; no
  // check for an existing key. A null prefix or name counts as empty.
  bool Add(const char* prefix, const char* name, unsigned char value);
  bool Add(const char* prefix, const char* name, unsigned short value);
  bool Add(const char* prefix, const char* name, float value);
  bool Add(const char* prefix, const char* name, const char* value);
  // The transmitter attenuation: the key is always prefix + "ATT_Status".
  bool Add(const char* prefix, const char* name, char value);

  // First item whose key equals the text; null for a null text or none.
  ModifiedItem* Find(const char* key) const;
  // For each item of other in order: an item with the same key takes its value
  // in place, otherwise a copy is appended. False for null; a self-merge
  // changes nothing.
  bool Merge(const ModifiedDeviceInfo* other);
  // Moves every item of other to the end of this set; other is left without
  // items. Moving a set into itself changes nothing.
  bool MoveFrom(ModifiedDeviceInfo& other);

  std::size_t GetCount() const { return m_items.size(); }
  bool IsEmpty() const { return m_items.empty(); }
  const ModifiedItem* GetItem(std::size_t index) const {
    return index < m_items.size() ? m_items[index].get() : nullptr;
  }
  const ItemList& GetItems() const { return m_items; }
  void ClearItems() { m_items.clear(); }

 private:
  bool Append(const char* prefix, const char* name, const ModifiedValue& value);

  DeviceType m_deviceType = DT_GNX;
  std::uint32_t m_handle = 0;
  std::uint32_t m_mask = 0;
  tyxglib::DateTime m_time;
  ItemList m_items;
};

}  // namespace ctyx
