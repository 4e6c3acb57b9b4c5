// The pending small updates of one device, keyed by its handle: one element
// per distinct property path, in the order the paths first came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/DeviceElement.h"
#include "devices/model/ModifiedValue.h"
#include "devices/model/TyxTypes.h"

namespace nativeHelper {

class DeviceUpdateInfo {
 public:
  // A place in the element list: 0 past the end, otherwise index + 1.
  using Position = std::size_t;

  DeviceUpdateInfo(ctyx::DeviceType type, std::uint32_t handle) : m_type(type), m_handle(handle) {}
  ~DeviceUpdateInfo() { Cleanup(); }
  DeviceUpdateInfo(const DeviceUpdateInfo&) = delete;
  DeviceUpdateInfo& operator=(const DeviceUpdateInfo&) = delete;

  ctyx::DeviceType GetDeviceType() const { return m_type; }
  std::uint32_t GetHandle() const { return m_handle; }
  bool IsEqual(std::uint32_t handle) const { return m_handle == handle; }

  // Appends a new element.
  bool Add(const char* xpath, const ctyx::ModifiedValue& value);
  // Replaces the value of the element with that path in place, or appends.
  bool Merge(const char* xpath, const ctyx::ModifiedValue& value);
  DeviceElement* FindElement(const char* xpath);
  std::size_t GetCount() const { return m_elements.size(); }

  Position GetHeadUpdateInfoPos() const { return m_elements.empty() ? 0 : 1; }
  // The element at pos, moving pos on; null (pos unchanged) past the end.
  const DeviceElement* GetNextUpdateInfo(Position& pos) const;

  void Cleanup() { m_elements.clear(); }

 private:
  ctyx::DeviceType m_type;
  std::uint32_t m_handle;
  std::vector<std::unique_ptr<DeviceElement>> m_elements;
};

}  // namespace nativeHelper
