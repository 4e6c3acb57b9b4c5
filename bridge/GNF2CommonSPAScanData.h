// One point of a stored spectrum scan: a frequency and its level.
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API GNF2CommonSPAScanData {
 public:
  GNF2CommonSPAScanData() = default;
  GNF2CommonSPAScanData(std::uint32_t Frequency, std::uint8_t Level)
      : m_Frequency(Frequency), m_Level(Level) {}

  TYX_PROPERTY(std::uint32_t, Frequency, 0)
  TYX_PROPERTY(std::uint8_t, Level, 0)

  bool operator==(const GNF2CommonSPAScanData&) const = default;
};

}  // namespace CorvaneTessalyEngine
