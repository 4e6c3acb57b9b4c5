// Conversions between the host's enumerations and their engine twins.  Each
// is a lookup over the members of the source: a member with a twin gives the
// twin, anything else (any other integer, or a member without a twin such
// as Unknown or NO_FUNCTION) gives the target's fallback, so a conversion
// never fails.  Overloads by direction; some converters go one way only.
#pragma once

#include "bridge/Enumerations.h"
#include "devices/model/GNXTypes.h"
#include "devices/model/TyxTypes.h"

namespace CorvaneTessalyEngine {

// Groups the conversions as static functions that depend on nothing but their argument. The
// parameter type picks the direction, so a value has to be held in the right enumeration before
// the call. Which members convert is decided by the lists in the implementation, and a member
// added to an enumeration alone takes the fallback.
class CParamConverter {
 public:
  // There is nothing to construct; calls go through the class name.
  CParamConverter() = delete;

  // Identity on 1 to 4; to the engine everything else is 5, to the host 0.
  static ctyx::Location ConvertLocation(TypeOfLocation value);
  // Undoes the other direction for the unknown location as well: host 0 goes out as 5, and 5 is
  // not a listed location, so it comes back as 0.
  static TypeOfLocation ConvertLocation(ctyx::Location value);

  // GNX 1 .. QH 4 become 0 .. 3; anything else 4.
  static ctyx::DeviceType ConvertDeviceType(TypeOfDevice value);

  // Fallback 0.
  static ctyx::Model ConvertModel(TypeOfModel value);
  // In this group 0 stays 0 in both directions, while an unlisted number such as 200 is replaced
  // by 0 and cannot be recovered by converting back.
  static TypeOfModel ConvertModel(ctyx::Model value);
  static ctyx::Destination ConvertDestination(TypeOfDestination value);
  // Destinations fall back to 0, unlike the band block codes below, which share some member names
  // but fall back to 255.
  static TypeOfDestination ConvertDestination(ctyx::Destination value);
  static ctyx::Channel ConvertChannel(TypeOfChannel value);
  static TypeOfChannel ConvertChannel(ctyx::Channel value);
  static ctyx::TransmitterType ConvertTransmitterType(TypeOfTransmitter value);
  static TypeOfTransmitter ConvertTransmitterType(ctyx::TransmitterType value);
  // Has no counterpart towards the engine, so a host sampling frequency cannot be sent back
  // through this class.
  static TypeOfSamplingFrequency ConvertSamplingFrequency(ctyx::SamplingFrequency value);
  static ctyx::BatteryDisplayMode ConvertBatteryDisplayMode(TypeOfBatteryDisplayMode value);
  static TypeOfBatteryDisplayMode ConvertBatteryDisplayMode(ctyx::BatteryDisplayMode value);

  // Fallback 255.
  static ctyx::BandCode ConvertBandCode(TypeOfBandCode value);
  // In this group 255 stays 255 in both directions whether or not it is a listed member, because a
  // listed twin has the same number and the fallback is 255 too. Other unlisted numbers are lost
  // on the first conversion.
  static TypeOfBandCode ConvertBandCode(ctyx::BandCode value);
  static ctyx::BandBlockCode ConvertBandBlockCode(TypeOfBandBlockCode value);
  static TypeOfBandBlockCode ConvertBandBlockCode(ctyx::BandBlockCode value);
  static ctyx::QL_Sensitivity ConvertQL_Sensitivity(TypeOfQL_Sensitivity value);
  static TypeOfQL_Sensitivity ConvertQL_Sensitivity(ctyx::QL_Sensitivity value);
  static ctyx::AntAtt ConvertAntAtt(TypeOfAntAtt value);
  static TypeOfAntAtt ConvertAntAtt(ctyx::AntAtt value);
  static ctyx::AntDcOut ConvertAntDcOut(TypeOfAntDcOut value);
  static TypeOfAntDcOut ConvertAntDcOut(ctyx::AntDcOut value);
  static ctyx::WordSyncSource ConvertWordSyncSource(TypeOfWordSyncSource value);
  static TypeOfWordSyncSource ConvertWordSyncSource(ctyx::WordSyncSource value);
  static ctyx::EncryptionMode ConvertEncryptionMode(TypeOfEncryptionMode value);
  // An engine mode that is not listed arrives as 255 and is not mapped to a listed mode such as
  // OFF or PASSWORD, so code that switches on the result should expect that number.
  static TypeOfEncryptionMode ConvertEncryptionMode(ctyx::EncryptionMode value);
  static ctyx::BalOutLevel ConvertBalOutLevel(TypeOfBalOutLevel value);
  static TypeOfBalOutLevel ConvertBalOutLevel(ctyx::BalOutLevel value);
  static ctyx::AnalogOutputLevel ConvertAnalogOutputLevel(TypeOfAnalogOutputLevel value);
  // A separate type from the balanced output level, although both list MIC and LINE; the overloads
  // do not accept one for the other.
  static TypeOfAnalogOutputLevel ConvertAnalogOutputLevel(ctyx::AnalogOutputLevel value);
  static ctyx::UnbalOutAtt ConvertUnbalOutAtt(TypeOfUnbalOutAtt value);
  static TypeOfUnbalOutAtt ConvertUnbalOutAtt(ctyx::UnbalOutAtt value);
  static ctyx::GroundLift ConvertGroundLift(TypeOfGroundLift value);
  static TypeOfGroundLift ConvertGroundLift(ctyx::GroundLift value);
  static ctyx::CodecMode ConvertCodecMode(TypeOfCodecMode value);
  // The reserved mode has a twin and is passed on as itself, so it can be told from an unlisted
  // number.
  static TypeOfCodecMode ConvertCodecMode(ctyx::CodecMode value);
  static ctyx::RmSetting ConvertRmSetting(TypeOfRmSetting value);
  static TypeOfRmSetting ConvertRmSetting(ctyx::RmSetting value);
  static ctyx::PowerSave ConvertPowerSave(TypeOfPowerSave value);
  static TypeOfPowerSave ConvertPowerSave(ctyx::PowerSave value);
  static ctyx::RfPower ConvertRfPower(TypeOfRfPower value);
  // The numbers are carried over as they are and need not rise with the power, so compare the
  // result with members and not by size.
  static TypeOfRfPower ConvertRfPower(ctyx::RfPower value);
  static ctyx::InputLevelStatus ConvertInputLevelStatus(TypeOfInputLevelStatus value);
  static TypeOfInputLevelStatus ConvertInputLevelStatus(ctyx::InputLevelStatus value);
  static ctyx::PhantomStatus ConvertPhantomStatus(TypeOfPhantomStatus value);
  static TypeOfPhantomStatus ConvertPhantomStatus(ctyx::PhantomStatus value);
  static ctyx::ModeAESEBU ConvertModeAESEBU(TypeOfModeAESEBU value);
  static TypeOfModeAESEBU ConvertModeAESEBU(ctyx::ModeAESEBU value);
  static ctyx::HpMonitorMode ConvertHpMonitorMode(TypeOfHpMonitorMode value);
  static TypeOfHpMonitorMode ConvertHpMonitorMode(ctyx::HpMonitorMode value);
  static ctyx::QHChargeMode ConvertQHChargeMode(TypeOfQHChargeMode value);
  static TypeOfQHChargeMode ConvertQHChargeMode(ctyx::QHChargeMode value);
  static ctyx::DiversitySetting ConvertDiversitySetting(TypeOfDiversitySetting value);
  static TypeOfDiversitySetting ConvertDiversitySetting(ctyx::DiversitySetting value);
  static ctyx::MonitoringMode ConvertMonitoringMode(TypeOfMonitoringMode value);
  static TypeOfMonitoringMode ConvertMonitoringMode(ctyx::MonitoringMode value);
  static ctyx::SuboutSelect ConvertSuboutSelect(TypeOfSuboutSelect value);
  static TypeOfSuboutSelect ConvertSuboutSelect(ctyx::SuboutSelect value);
  static ctyx::OutputSwap ConvertOutputSwap(TypeOfOutputSwap value);
  // AUTO is passed on as a third state beside OFF and ON, so the result does not fit a bool.
  static TypeOfOutputSwap ConvertOutputSwap(ctyx::OutputSwap value);
  static ctyx::SettingLock ConvertSettingLock(TypeOfSettingLock value);
  static TypeOfSettingLock ConvertSettingLock(ctyx::SettingLock value);
  static ctyx::NetworkMode ConvertNetworkMode(TypeOfNetworkMode value);
  static TypeOfNetworkMode ConvertNetworkMode(ctyx::NetworkMode value);
  static ctyx::AutoFreqChangeSetup ConvertAutoFreqChangeSetup(TypeOfAutoFreqChangeSetup value);
  static TypeOfAutoFreqChangeSetup ConvertAutoFreqChangeSetup(ctyx::AutoFreqChangeSetup value);
  static ctyx::DanteIdMode ConvertDanteIdMode(TypeOfDanteIdMode value);
  // FREE_ID is the single mode that converts; everything else gives 255 in both directions.
  static TypeOfDanteIdMode ConvertDanteIdMode(ctyx::DanteIdMode value);
  static ctyx::TxLock ConvertTxLock(TypeOfTxLock value);
  static TypeOfTxLock ConvertTxLock(ctyx::TxLock value);

  // To the host only; fallback 255.
  static TypeOfRmLinkMode ConvertRmLinkMode(ctyx::RmLinkMode value);
  static TypeOfScanMode ConvertScanMode(ctyx::ScanMode value);
  static TypeOfIpMode ConvertIpMode(ctyx::IpMode value);
  // Like the three above it, this has no overload that takes the host's type. Adding one needs a
  // declaration here and the two-way macro in the implementation, whose compile-time number check
  // already covers these enumerations.
  static TypeOfDiversitySel ConvertDiversitySel(ctyx::DiversitySel value);
};

}  // namespace CorvaneTessalyEngine
