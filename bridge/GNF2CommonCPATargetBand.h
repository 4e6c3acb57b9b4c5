// A target band of a channel plan.
#pragma once

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

// Names one band by location, destination and band code together, compared as a whole.
// GNF2CommonCPASetting::AddTargetBand creates the entries.
class TESSALY_CLR_API GNF2CommonCPATargetBand {
 public:
  GNF2CommonCPATargetBand() = default;
  // Stores the three codes as given, without checking that the combination exists. Their
  // enumeration types differ, so the compiler rejects swapped arguments.
  GNF2CommonCPATargetBand(TypeOfLocation LOCATION_CODE, TypeOfDestination SIMUKE_CODE,
                          TypeOfBandCode BAND_CODE)
      : m_LOCATION_CODE(LOCATION_CODE), m_SIMUKE_CODE(SIMUKE_CODE), m_BAND_CODE(BAND_CODE) {}

  TYX_PROPERTY(TypeOfLocation, LOCATION_CODE, TypeOfLocation::Unknown)
  TYX_PROPERTY(TypeOfDestination, SIMUKE_CODE, TypeOfDestination::Unknown)
  TYX_PROPERTY(TypeOfBandCode, BAND_CODE, TypeOfBandCode::Unknown)

  bool operator==(const GNF2CommonCPATargetBand&) const = default;
};

}  // namespace CorvaneTessalyEngine
