// One pending property value handed to the host: its property path and an
// integer or a text.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API DeviceUpdateValue {
 public:
  TYX_PROPERTY(std::string, XPath, {})
  TYX_PROPERTY(bool, IsInteger, true)
  bool get_IsString() const { return !m_IsInteger; }

  std::int32_t get_ValueInteger() const { return m_ValueInteger; }
  void set_ValueInteger(std::int32_t value) {
    m_ValueInteger = value;
    m_IsInteger = true;
  }
  std::string get_ValueString() const { return m_ValueString; }
  void set_ValueString(std::string value) {
    m_ValueString = std::move(value);
    m_IsInteger = false;
  }

 private:
  std::int32_t m_ValueInteger = 0;
  std::string m_ValueString;
};

}  // namespace CorvaneTessalyEngine
