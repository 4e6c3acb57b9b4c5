// One receive channel's transmitter meta data as the host sees it.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

// Holds the transmitter's values for one channel, which GNXChannelStatus carries beside its Rx and
// remote-link records. Enumerations start at Unknown, numbers at 0 and texts empty, so a default
// record names no transmitter type. A 0 alone does not tell a reported zero from a value not yet
// set.
class TESSALY_CLR_API GNXMetaData {
 public:
  // BatteryVoltage and the version properties are text, so they need parsing before any numeric
  // comparison. OtherRemoteSettings and OtherRemoteSettings2 are whole bytes without TYX_BIT
  // names.
  TYX_PROPERTY(TypeOfInputLevelStatus, InputLevelStatus, TypeOfInputLevelStatus::Unknown)
  TYX_PROPERTY(bool, IsAudioPeak, false)
  TYX_PROPERTY(bool, IsBatteryAlerm, false)
  TYX_PROPERTY(std::uint8_t, BatteryStatus, 0)
  TYX_PROPERTY(std::string, BatteryVoltage, {})
  TYX_PROPERTY(std::uint16_t, LCF, 0)
  TYX_PROPERTY(std::uint8_t, Time_hour, 0)
  TYX_PROPERTY(std::uint8_t, Time_minutes, 0)
  TYX_PROPERTY(std::int32_t, ATT_Status, 0)
  TYX_PROPERTY(std::uint8_t, OtherRemoteSettings, 0)
  TYX_PROPERTY(TypeOfTransmitter, TransmitterType, TypeOfTransmitter::Unknown)
  TYX_PROPERTY(std::uint8_t, BatteryAlarmTime, 0)
  TYX_PROPERTY(TypeOfPhantomStatus, PhantomStatus, TypeOfPhantomStatus::Unknown)
  TYX_PROPERTY(TypeOfEncryptionMode, EncryptionMode, TypeOfEncryptionMode::Unknown)
  TYX_PROPERTY(TypeOfSamplingFrequency, SamplingFrequency, TypeOfSamplingFrequency::Unknown)
  TYX_PROPERTY(std::uint8_t, OtherRemoteSettings2, 0)
  TYX_PROPERTY(std::string, TransmitterName, {})
  TYX_PROPERTY(std::string, FirmwareVersion, {})
  TYX_PROPERTY(std::string, CODEC_Verion, {})
  TYX_PROPERTY(TypeOfRfPower, RF_POWER_mode, TypeOfRfPower::Unknown)
  TYX_PROPERTY(std::uint16_t, RF_POWER_value, 0)
  TYX_PROPERTY(TypeOfPowerSave, PowerSave, TypeOfPowerSave::Unknown)
  TYX_PROPERTY(bool, IsMetaSync, false)
};

}  // namespace CorvaneTessalyEngine
