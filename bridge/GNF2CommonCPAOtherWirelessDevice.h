// The frequency of another wireless device a channel plan avoids.
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API GNF2CommonCPAOtherWirelessDevice {
 public:
  GNF2CommonCPAOtherWirelessDevice() = default;
  explicit GNF2CommonCPAOtherWirelessDevice(std::uint32_t Frequency) : m_Frequency(Frequency) {}

  TYX_PROPERTY(std::uint32_t, Frequency, 0)

  bool operator==(const GNF2CommonCPAOtherWirelessDevice&) const = default;
};

}  // namespace CorvaneTessalyEngine
