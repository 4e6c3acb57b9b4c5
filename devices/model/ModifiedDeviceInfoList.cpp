/*
 * Owns change sets of several devices in order of arrival and finds them by handle with a linear
 * search. GetOrAdd, Find and GetAt lend pointers that stay valid while the set is in the list,
 * whereas Remove passes ownership to the caller.
 */
#include "devices/model/ModifiedDeviceInfoList.h"

#include <algorithm>

namespace ctyx {

ModifiedDeviceInfoList::ModifiedDeviceInfoList(const ModifiedDeviceInfoList& other)
    : m_headerWord1(other.m_headerWord1), m_headerWord2(other.m_headerWord2) {
  *this = other;
}

ModifiedDeviceInfoList& ModifiedDeviceInfoList::operator=(const ModifiedDeviceInfoList& other) {
  if (&other == this) return *this;
  m_headerWord1 = other.m_headerWord1;
  m_headerWord2 = other.m_headerWord2;
  // Ends every set lent out from this list before the copies are made.
  Clear();
  m_sets.reserve(other.m_sets.size());
  for (const auto& set : other.m_sets) {
    auto copy = std::make_unique<ModifiedDeviceInfo>();  // the time of copying
    *copy = *set;
    m_sets.push_back(std::move(copy));
  }
  return *this;
}

ModifiedDeviceInfoList::~ModifiedDeviceInfoList() { Clear(); }

ModifiedDeviceInfo* ModifiedDeviceInfoList::GetOrAdd(DeviceType type, std::uint32_t handle,
                                                     std::uint32_t mask, const tyxglib::DateTime& time) {
  // The type plays no part in the search, so two devices of different kinds with equal handles
  // would share one set.
  if (ModifiedDeviceInfo* found = Find(handle)) return found;
  m_sets.push_back(std::make_unique<ModifiedDeviceInfo>(type, handle, mask, time));
  return m_sets.back().get();
}

ModifiedDeviceInfo* ModifiedDeviceInfoList::Find(std::uint32_t handle) const {
  for (const auto& set : m_sets) {
    if (set->GetHandle() == handle) return set.get();
  }
  return nullptr;
}

std::unique_ptr<ModifiedDeviceInfo> ModifiedDeviceInfoList::Remove(std::uint32_t handle) {
  auto it = std::find_if(m_sets.begin(), m_sets.end(),
                         [handle](const auto& s) { return s->GetHandle() == handle; });
  if (it == m_sets.end()) return nullptr;
  // Taken out before the erase, which would otherwise destroy the set with its slot. The remaining
  // sets keep their order.
  std::unique_ptr<ModifiedDeviceInfo> set = std::move(*it);
  m_sets.erase(it);
  return set;
}

void ModifiedDeviceInfoList::Append(std::unique_ptr<ModifiedDeviceInfo> set) {
  if (set) m_sets.push_back(std::move(set));
}

void ModifiedDeviceInfoList::Clear() { m_sets.clear(); }

}  // namespace ctyx
