// One channel of a channel plan's result.
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

// Holds one planned channel as a plain value: location, destination and band codes plus three
// indexes. GNF2CommonCPASetting builds it through the six-argument constructor and keeps it in a
// list.
class TESSALY_CLR_API GNF2CommonCPAChannelPlanSummery {
 public:
  GNF2CommonCPAChannelPlanSummery() = default;
  // The order is adviser group, channel, then group. All three are integers, so swapped arguments
  // still compile. Only CH_INDEX is 16 bits wide: 300 passed for GP_INDEX would be stored as 44
  // (300 - 256).
  GNF2CommonCPAChannelPlanSummery(TypeOfLocation LOCATION_CODE, TypeOfDestination SIMUKE_CODE,
                                  TypeOfBandCode BAND_CODE, std::uint8_t CPA_GP_INDEX, std::uint16_t CH_INDEX,
                                  std::uint8_t GP_INDEX)
      : m_LOCATION_CODE(LOCATION_CODE),
        m_SIMUKE_CODE(SIMUKE_CODE),
        m_BAND_CODE(BAND_CODE),
        m_CPA_GP_INDEX(CPA_GP_INDEX),
        m_CH_INDEX(CH_INDEX),
        m_GP_INDEX(GP_INDEX) {}

  TYX_PROPERTY(TypeOfLocation, LOCATION_CODE, TypeOfLocation::Unknown)
  TYX_PROPERTY(TypeOfDestination, SIMUKE_CODE, TypeOfDestination::Unknown)
  TYX_PROPERTY(TypeOfBandCode, BAND_CODE, TypeOfBandCode::Unknown)
  TYX_PROPERTY(std::uint8_t, CPA_GP_INDEX, 0)
  TYX_PROPERTY(std::uint16_t, CH_INDEX, 0)
  TYX_PROPERTY(std::uint8_t, GP_INDEX, 0)

  bool operator==(const GNF2CommonCPAChannelPlanSummery&) const = default;
};

}  // namespace CorvaneTessalyEngine
