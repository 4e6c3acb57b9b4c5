// One entry of the operator's message log: when, for which device and
// channel, and its message lines in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bridge/BridgeExport.h"
#include "bridge/DateTime.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API MessageLogItem {
 public:
  TYX_PROPERTY(DateTime, LogTime, {})
  TYX_PROPERTY(std::string, DeviceName, {})
  TYX_PROPERTY(std::string, Channel, {})

  std::int32_t get_CountMessage() const { return static_cast<std::int32_t>(m_messages.size()); }
  // Empty for an index out of range.
  std::string GetAtMessage(std::int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_messages.size()
               ? m_messages[static_cast<std::size_t>(index)]
               : std::string();
  }
  bool AddMessage(std::string message) {
    m_messages.push_back(std::move(message));
    return true;
  }

  bool operator==(const MessageLogItem&) const = default;

 private:
  std::vector<std::string> m_messages;
};

}  // namespace CorvaneTessalyEngine
