// The pending property values of one device, in the order they were first
// kept (name spelled as the host knows it).
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/DeviceUpdateValue.h"
#include "bridge/ManagedList.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API DeviceUpdateInfomation {
 public:
  std::int32_t get_Count() const { return m_list.Count(); }
  bool IsEmpty() const { return m_list.Count() == 0; }
  // Null for an index out of range.
  DeviceUpdateValue* Item(std::int32_t index) { return m_list.At(index); }
  const DeviceUpdateValue* Item(std::int32_t index) const { return m_list.At(index); }
  bool Add(const DeviceUpdateValue& value) { return m_list.Append(value); }

 private:
  ManagedList<DeviceUpdateValue> m_list;
};

}  // namespace CorvaneTessalyEngine
