// One pending property value of a device: a copy of its property path and
// of its value.
#pragma once

#include <string>

#include "devices/model/ModifiedValue.h"

namespace nativeHelper {

class DeviceElement {
 public:
  DeviceElement(const char* xpath, const ctyx::ModifiedValue& value)
      : m_xpath(xpath != nullptr ? xpath : ""), m_value(value) {}

  void SetValue(const ctyx::ModifiedValue& value) { m_value = value; }
  // Byte-wise, case-sensitive.
  bool IsEqual(const char* xpath) const { return m_xpath == (xpath != nullptr ? xpath : ""); }
  const std::string& GetXPath() const { return m_xpath; }
  const ctyx::ModifiedValue& GetValue() const { return m_value; }

 private:
  std::string m_xpath;
  ctyx::ModifiedValue m_value;
};

}  // namespace nativeHelper
