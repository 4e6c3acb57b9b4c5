// A TV channel of a channel plan.
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

// Pairs a location code with a TV index as a comparable value, the entry that
// GNF2CommonCPASetting::AddTVChannel builds.
class TESSALY_CLR_API GNF2CommonCPATVChannel {
 public:
  // Declared because the constructor below would otherwise suppress it; it gives Unknown and index
  // 0.
  GNF2CommonCPATVChannel() = default;
  GNF2CommonCPATVChannel(TypeOfLocation LOCATION_CODE, std::uint8_t TV_INDEX)
      : m_LOCATION_CODE(LOCATION_CODE), m_TV_INDEX(TV_INDEX) {}

  TYX_PROPERTY(TypeOfLocation, LOCATION_CODE, TypeOfLocation::Unknown)
  TYX_PROPERTY(std::uint8_t, TV_INDEX, 0)

  bool operator==(const GNF2CommonCPATVChannel&) const = default;
};

}  // namespace CorvaneTessalyEngine
