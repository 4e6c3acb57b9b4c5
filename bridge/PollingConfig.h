// The host's polling settings, one row per device kind, with the engine's
// own defaults.  The rows can be changed, not replaced.
#pragma once

#include "bridge/BridgeExport.h"
#include "bridge/DevicePollingSetting.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API PollingConfig {
 public:
  DevicePollingSetting& get_GNX() { return m_GNX; }
  const DevicePollingSetting& get_GNX() const { return m_GNX; }
  DevicePollingSetting& get_ZSN() { return m_ZSN; }
  const DevicePollingSetting& get_ZSN() const { return m_ZSN; }
  DevicePollingSetting& get_ZQ() { return m_ZQ; }
  const DevicePollingSetting& get_ZQ() const { return m_ZQ; }
  DevicePollingSetting& get_QH() { return m_QH; }
  const DevicePollingSetting& get_QH() const { return m_QH; }

 private:
  DevicePollingSetting m_GNX{50};
  DevicePollingSetting m_ZSN{2000};
  DevicePollingSetting m_ZQ;
  DevicePollingSetting m_QH;
};

}  // namespace CorvaneTessalyEngine
