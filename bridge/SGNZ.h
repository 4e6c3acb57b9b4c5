// A transmitter setting file as the host sees it.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/GnzInformation.h"
#include "bridge/ManagedProperty.h"
#include "bridge/SingleLoadSetting.h"

namespace CorvaneTessalyEngine {

// Carries a transmitter's settings in memory between the host and the code that loads and saves
// them. The values are separate properties, except for the GnzInformation block, which callers
// edit in place through a reference. RF power is split into a mode and a value here, though a
// saved record packs the two together. A save keeps the first 16 characters of TX_NAME.
class TESSALY_CLR_API SGNZ : public SingleLoadSetting {
 public:
  TYX_PROPERTY(TypeOfTransmitter, TransmitterType, TypeOfTransmitter::Unknown)
  TYX_PROPERTY(std::string, TX_NAME, {})
  TYX_PROPERTY(TypeOfPowerSave, POWER_SAVE, TypeOfPowerSave::Unknown)
  TYX_PROPERTY(TypeOfRfPower, RF_POWER_mode, TypeOfRfPower::Unknown)
  TYX_PROPERTY(std::uint16_t, RF_POWER_value, 0)
  TYX_PROPERTY(TypeOfInputLevelStatus, INPUT_LEVEL_Status, TypeOfInputLevelStatus::Unknown)
  TYX_PROPERTY(std::uint8_t, ATT_Status, 0)
  TYX_PROPERTY(std::uint8_t, LCF, 0)
  TYX_PROPERTY(TypeOfPhantomStatus, Phantom_Status, TypeOfPhantomStatus::Unknown)
  TYX_PROPERTY(std::uint8_t, Time_hour, 0)
  TYX_PROPERTY(std::uint8_t, Time_minutes, 0)
  TYX_PROPERTY(bool, Internal_SG, false)
  TYX_PROPERTY(TypeOfTxLock, Lock, TypeOfTxLock::NO_FUNCTION)
  TYX_PROPERTY(bool, Power_SW_State, false)
  TYX_PROPERTY(TypeOfBatteryDisplayMode, BatteryDisplay, TypeOfBatteryDisplayMode::ICON)

  GnzInformation& get_GNZ_INFORMATION() { return m_gnzInformation; }
  // The reference points into this SGNZ and must not outlive it.
  const GnzInformation& get_GNZ_INFORMATION() const { return m_gnzInformation; }

  bool operator==(const SGNZ&) const = default;

 private:
  GnzInformation m_gnzInformation;
};

}  // namespace CorvaneTessalyEngine
