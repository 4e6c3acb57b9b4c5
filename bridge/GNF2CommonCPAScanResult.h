// One scanned point: a frequency and its level.  Also the point of a
// scan-data file.
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API GNF2CommonCPAScanResult {
 public:
  GNF2CommonCPAScanResult() = default;
  GNF2CommonCPAScanResult(std::uint32_t Frequency, std::uint8_t Level)
      : m_Frequency(Frequency), m_Level(Level) {}

  TYX_PROPERTY(std::uint32_t, Frequency, 0)
  TYX_PROPERTY(std::uint8_t, Level, 0)

  bool operator==(const GNF2CommonCPAScanResult&) const = default;
};

}  // namespace CorvaneTessalyEngine
