/*
 * Collects the changed properties of one device as an ordered list of owned items, each keyed by
 * prefix plus name. The typed Add overloads wrap their value and pass it to Append, which stamps
 * the item with the time the set has at that moment. Merge matches items by key through Find,
 * whereas MoveFrom hands them over without looking at keys.
 */
#include "devices/model/ModifiedDeviceInfo.h"

#include <cstring>
#include <string>

namespace ctyx {

namespace {

std::string MakeKey(const char* prefix, const char* name) {
  std::string key(prefix != nullptr ? prefix : "");
  if (name != nullptr) key += name;
  return key;
}

}  // namespace

ModifiedDeviceInfo::ModifiedDeviceInfo() : m_time(true, false) {}

ModifiedDeviceInfo::ModifiedDeviceInfo(DeviceType type, std::uint32_t handle, std::uint32_t mask,
                                       const tyxglib::DateTime& time)
    : m_deviceType(type), m_handle(handle), m_mask(mask), m_time(time) {}

// The time is set here because operator= leaves it out.
ModifiedDeviceInfo::ModifiedDeviceInfo(const ModifiedDeviceInfo& other) : m_time(true, false) {
  *this = other;
}

ModifiedDeviceInfo& ModifiedDeviceInfo::operator=(const ModifiedDeviceInfo& other) {
  if (&other == this) return *this;
  // Destroys the old items, so pointers obtained earlier from Find or GetItem end here.
  m_items.clear();
  m_items.reserve(other.m_items.size());
  for (const auto& item : other.m_items) m_items.push_back(std::make_unique<ModifiedItem>(*item));
  m_deviceType = other.m_deviceType;
  m_handle = other.m_handle;
  m_mask = other.m_mask;
  return *this;
}

ModifiedDeviceInfo::~ModifiedDeviceInfo() = default;

bool ModifiedDeviceInfo::Append(const char* prefix, const char* name, const ModifiedValue& value) {
  m_items.push_back(std::make_unique<ModifiedItem>(MakeKey(prefix, name), value, m_time));
  return true;
}

bool ModifiedDeviceInfo::Add(const char* prefix, const char* name, unsigned char value) {
  return Append(prefix, name, ModifiedValue(value));
}

bool ModifiedDeviceInfo::Add(const char* prefix, const char* name, unsigned short value) {
  return Append(prefix, name, ModifiedValue(value));
}

bool ModifiedDeviceInfo::Add(const char* prefix, const char* name, float value) {
  return Append(prefix, name, ModifiedValue(value));
}

bool ModifiedDeviceInfo::Add(const char* prefix, const char* name, const char* value) {
  return Append(prefix, name, ModifiedValue(value));
}

// A plain char picks this overload and loses its name, so byte values must be passed as unsigned
// char.
bool ModifiedDeviceInfo::Add(const char* prefix, const char* /*name*/, char value) {
  return Append(prefix, "ATT_Status", ModifiedValue(value));
}

ModifiedItem* ModifiedDeviceInfo::Find(const char* key) const {
  if (key == nullptr) return nullptr;
  for (const auto& item : m_items) {
    if (item->GetKey() == key) return item.get();
  }
  return nullptr;
}

bool ModifiedDeviceInfo::Merge(const ModifiedDeviceInfo* other) {
  if (other == nullptr) return false;
  // Merging a set into itself would only shuffle values between repeated keys.
  if (other == this) return true;
  for (const auto& item : other->m_items) {
    // Find sees items appended earlier in this loop, so a key repeated in other ends with its last
    // value: K=2 then K=3 leaves one K=3.
    if (ModifiedItem* own = Find(item->GetKey().c_str())) {
      own->SetValue(item->GetValue());
    } else {
      m_items.push_back(std::make_unique<ModifiedItem>(*item));
    }
  }
  return true;
}

bool ModifiedDeviceInfo::MoveFrom(ModifiedDeviceInfo& other) {
  if (&other == this) return true;
  // Reserving first means that a failed allocation throws before any item has moved.
  m_items.reserve(m_items.size() + other.m_items.size());
  for (auto& item : other.m_items) m_items.push_back(std::move(item));
  // The moved-from pointers are null; left in place they would still be counted as items.
  other.m_items.clear();
  return true;
}

}  // namespace ctyx
