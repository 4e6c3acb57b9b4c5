/*
 * Keeps a device's pending property values in arrival order; Merge overwrites the value for a
 * known path, so that path keeps its place.
 */
#include "bridge/DeviceUpdateInfo.h"

namespace nativeHelper {

bool DeviceUpdateInfo::Add(const char* xpath, const ctyx::ModifiedValue& value) {
  m_elements.push_back(std::make_unique<DeviceElement>(xpath, value));
  return true;
}

bool DeviceUpdateInfo::Merge(const char* xpath, const ctyx::ModifiedValue& value) {
  if (DeviceElement* element = FindElement(xpath)) {
    element->SetValue(value);
    return true;
  }
  return Add(xpath, value);
}

DeviceElement* DeviceUpdateInfo::FindElement(const char* xpath) {
  for (const auto& element : m_elements) {
    if (element->IsEqual(xpath)) return element.get();
  }
  return nullptr;
}

const DeviceElement* DeviceUpdateInfo::GetNextUpdateInfo(Position& pos) const {
  if (pos == 0 || pos > m_elements.size()) return nullptr;
  const DeviceElement* element = m_elements[pos - 1].get();
  // After the last element pos becomes 0, which ends the walk: with two elements it goes 1, 2, 0.
  pos = pos < m_elements.size() ? pos + 1 : 0;
  return element;
}

}  // namespace nativeHelper
