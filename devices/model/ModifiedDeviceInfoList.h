// A carrier of change sets of several devices, in order, with two header words
// whose meaning the user gives (a notification keeps class and kind in them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/TyxTypes.h"
#include "foundation/DateTime.h"
#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API ModifiedDeviceInfoList {
 public:
  using SetList = std::vector<std::unique_ptr<ModifiedDeviceInfo>>;

  explicit ModifiedDeviceInfoList(std::uint32_t headerWord1 = 0, std::uint32_t headerWord2 = 0)
      : m_headerWord1(headerWord1), m_headerWord2(headerWord2) {}
  ModifiedDeviceInfoList(const ModifiedDeviceInfoList& other);
  // Header words, then a copy of every set (each by the set's operator=, so
  // it carries the time of copying). Self-assignment keeps the list.
  ModifiedDeviceInfoList& operator=(const ModifiedDeviceInfoList& other);
  virtual ~ModifiedDeviceInfoList();

  std::uint32_t GetHeaderWord1() const { return m_headerWord1; }
  void SetHeaderWord1(std::uint32_t value) { m_headerWord1 = value; }
  std::uint32_t GetHeaderWord2() const { return m_headerWord2; }
  void SetHeaderWord2(std::uint32_t value) { m_headerWord2 = value; }

  // The first set with the handle (type not compared, mask untouched), or a new
  // empty set with the four fields appended at the end.
  ModifiedDeviceInfo* GetOrAdd(DeviceType type, std::uint32_t handle, std::uint32_t mask,
                               const tyxglib::DateTime& time);
  // The first set with the handle, or null.
  ModifiedDeviceInfo* Find(std::uint32_t handle) const;
  // Unlinks the first set with the handle and hands it to the caller; null when none.
  std::unique_ptr<ModifiedDeviceInfo> Remove(std::uint32_t handle);
  // Appends a set; the list owns it. Null is ignored.
  void Append(std::unique_ptr<ModifiedDeviceInfo> set);
  void Clear();

  std::size_t GetCount() const { return m_sets.size(); }
  bool IsEmpty() const { return m_sets.empty(); }
  ModifiedDeviceInfo* GetAt(std::size_t index) const {
    return index < m_sets.size() ? m_sets[index].get() : nullptr;
  }
  const SetList& GetSets() const { return m_sets; }

 private:
  std::uint32_t m_headerWord1;
  std::uint32_t m_headerWord2;
  SetList m_sets;
};

}  // namespace ctyx
