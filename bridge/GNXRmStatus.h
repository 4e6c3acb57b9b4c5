// One receive channel's remote-link record as the host sees it.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

// A plain value holder whose fields are independent: each macro line expands to a private member
// with its starting value, a getter that returns a copy and a setter that stores without any
// check. A new record therefore reads Unknown, false, zero or empty text throughout.
class TESSALY_CLR_API GNXRmStatus {
 public:
  TYX_PROPERTY(TypeOfRmLinkMode, LinkMode, TypeOfRmLinkMode::Unknown)
  TYX_PROPERTY(bool, IsLink, false)
  TYX_PROPERTY(std::uint8_t, LQI, 0)
  TYX_PROPERTY(TypeOfRmSetting, Setting, TypeOfRmSetting::Unknown)
  TYX_PROPERTY(std::uint8_t, VERSION, 0)
  TYX_PROPERTY(bool, IsSleepDispEnabled, false)
  TYX_PROPERTY(std::string, TX_NAME, {})
  TYX_PROPERTY(bool, IsBatteryAlerm, false)
  TYX_PROPERTY(std::uint8_t, BatteryStatus, 0)
  TYX_PROPERTY(std::string, Battery_Voltage, {})
  TYX_PROPERTY(std::uint8_t, PARING_TX_VERSION, 0)
  TYX_PROPERTY(std::uint8_t, LINK_ZSN_VERSION, 0)
};

}  // namespace CorvaneTessalyEngine
