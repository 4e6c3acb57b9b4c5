// One charging slot of a charger as the host sees it (Temperture spelled as
// the host knows it).
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API QHSlotStatus {
 public:
  TYX_PROPERTY(bool, BLINK_STATUS, false)
  TYX_PROPERTY(std::uint8_t, SLOT_ERROR, 0)
  TYX_BIT(Has_LowTemperature_Error, SLOT_ERROR, 0)
  TYX_BIT(Has_HighTemperature_Error, SLOT_ERROR, 1)
  TYX_BIT(Has_OverVoltage_Error, SLOT_ERROR, 2)
  TYX_BIT(Has_Err1_Error, SLOT_ERROR, 6)
  TYX_PROPERTY(std::int32_t, PERCENT, 0)
  TYX_PROPERTY(float, BatteryVoltage1, 0.0f)
  TYX_PROPERTY(float, BatteryVoltage2, 0.0f)
  TYX_PROPERTY(float, TempertureVoltage, 0.0f)
  TYX_PROPERTY(bool, Battery, false)
};

}  // namespace CorvaneTessalyEngine
