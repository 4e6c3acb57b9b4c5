// A paired transmitter's information block as the host sees it.
#pragma once

#include <cstdint>
#include <vector>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

// A value record with defaulted equality: two blocks are equal only when the scalars match and
// both vectors agree in length, order and content. The table getters return copies, so an edited
// table takes effect only when passed back to its setter.
class TESSALY_CLR_API GnzInformation {
 public:
  TYX_PROPERTY(TypeOfBandCode, BAND_CODE, TypeOfBandCode::Unknown)
  TYX_PROPERTY(std::vector<std::uint16_t>, RF_POWER_TABLE, {})
  TYX_PROPERTY(std::uint8_t, INPUT_LEVEL_TABLE, 0)
  TYX_PROPERTY(std::uint8_t, ATT_STEP, 0)
  TYX_PROPERTY(std::uint8_t, ATT_MAX, 0)
  TYX_PROPERTY(std::uint8_t, ATT_MIN, 0)
  TYX_PROPERTY(std::vector<std::uint8_t>, LCF_TABLE, {})
  TYX_PROPERTY(std::uint8_t, PHANTOM_TABLE, 0)

  bool operator==(const GnzInformation&) const = default;
};

}  // namespace CorvaneTessalyEngine
