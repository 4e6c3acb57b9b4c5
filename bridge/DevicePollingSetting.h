// The polling row of one device kind: basic-information interval (s),
// status interval (ms), reply time-out (ms) and request retries.
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API DevicePollingSetting {
 public:
  DevicePollingSetting() = default;
  explicit DevicePollingSetting(std::int32_t statusPollingInterval)
      : m_StatusPollingInterval(statusPollingInterval) {}

  TYX_PROPERTY(std::int32_t, BasicInfoPollingInterval, 3600)
  TYX_PROPERTY(std::int32_t, StatusPollingInterval, 1000)
  TYX_PROPERTY(std::int32_t, Timeout, 1000)
  TYX_PROPERTY(std::int32_t, RetryCount, 3)
};

}  // namespace CorvaneTessalyEngine
