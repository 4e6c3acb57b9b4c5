// A charger's common status as the host sees it.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

// Independent values stored unchecked, except Has_EEPROM_Error, which is computed on each call
// from bit 0 of COMMON_ERROR; the other seven bits can be read only through the raw byte.
class TESSALY_CLR_API QHCommonStatus {
 public:
  TYX_PROPERTY(std::string, QH_NAME, {})
  TYX_PROPERTY(std::string, VERSION, {})
  TYX_PROPERTY(TypeOfQHChargeMode, CHARGE_MODE, TypeOfQHChargeMode::Unknown)
  TYX_PROPERTY(std::uint8_t, COMMON_ERROR, 0)
  TYX_BIT(Has_EEPROM_Error, COMMON_ERROR, 0)
  TYX_PROPERTY(std::string, IP_ADDRESS, {})
  TYX_PROPERTY(std::string, SUBNETMASK, {})
};

}  // namespace CorvaneTessalyEngine
