// One RF branch of a recorded second: average, minimum and maximum level.
// The constructor takes them in that order, unlike the record, which stores
// average, maximum, minimum.
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API SRDRFStatisticalValue {
 public:
  SRDRFStatisticalValue() = default;
  SRDRFStatisticalValue(std::uint8_t btAve, std::uint8_t btMin, std::uint8_t btMax)
      : m_Ave(btAve), m_Min(btMin), m_Max(btMax) {}

  TYX_PROPERTY(std::uint8_t, Ave, 0)
  TYX_PROPERTY(std::uint8_t, Min, 0)
  TYX_PROPERTY(std::uint8_t, Max, 0)

  bool operator==(const SRDRFStatisticalValue&) const = default;
};

}  // namespace CorvaneTessalyEngine
