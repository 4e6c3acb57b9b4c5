// A receiver's common status as the host sees it.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/AlertFunctionSetting.h"
#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

// Collects a receiver's shared state in one record: alert and error bytes, switch and word-sync
// state, antenna settings, names and network settings. Conditions packed into a byte are kept as
// that byte, and TYX_BIT gives names to its single bits, so a reader can take the whole byte or
// one flag. Enumerations start at Unknown or at NO_FUNCTION depending on the property, so a test
// for an unset value must use the right one of the two.
class TESSALY_CLR_API GNXCommonStatus {
 public:
  // The last argument of TYX_BIT is a bit number counted from 0, not a mask. For example, a
  // COMMON_ERROR of 0x42 has bits 1 and 6 set, which are Has_RF_EEPROM_Error and HasFanError. Bits
  // 0 and 7 of that byte have no named flag and show only in the byte itself. COMMON_ALERT and
  // MASKED_COMMON_ALERT are separate bytes, so their word-sync flags can differ.
  TYX_PROPERTY(std::uint8_t, COMMON_ALERT, 0)
  TYX_BIT(HasWordSyncAlert, COMMON_ALERT, 0)
  TYX_PROPERTY(std::uint8_t, COMMON_ERROR, 0)
  TYX_BIT(Has_RF_EEPROM_Error, COMMON_ERROR, 1)
  TYX_BIT(Has_CPU_EEPROM_Error, COMMON_ERROR, 2)
  TYX_BIT(Has_HP_R_OvercurrentError, COMMON_ERROR, 3)
  TYX_BIT(Has_HP_L_OvercurrentError, COMMON_ERROR, 4)
  TYX_BIT(Has_ANT_OvercurrentError, COMMON_ERROR, 5)
  TYX_BIT(HasFanError, COMMON_ERROR, 6)
  TYX_PROPERTY(std::uint8_t, MASKED_COMMON_ALERT, 0)
  TYX_BIT(HasWordSyncMaskedAlert, MASKED_COMMON_ALERT, 0)
  TYX_PROPERTY(std::uint8_t, POWER_SW_STATE, 0)
  TYX_BIT(IsPowerSwCH1, POWER_SW_STATE, 0)
  TYX_BIT(IsPowerSwCH2, POWER_SW_STATE, 1)
  TYX_PROPERTY(bool, IsWordSyncLock, false)
  TYX_PROPERTY(TypeOfWordSyncSource, WordSyncSetting, TypeOfWordSyncSource::Unknown)
  TYX_PROPERTY(std::uint8_t, ANT_ATT_a, 0)
  TYX_PROPERTY(std::uint8_t, ANT_ATT_b, 0)
  TYX_PROPERTY(std::uint8_t, ANT_ATT_c, 0)
  TYX_PROPERTY(std::uint8_t, ANT_ATT_d, 0)
  TYX_PROPERTY(TypeOfAntDcOut, ANT_DC_OUT, TypeOfAntDcOut::Unknown)
  TYX_PROPERTY(TypeOfBandCode, BandCode, TypeOfBandCode::Unknown)
  TYX_PROPERTY(bool, IsDelayAdjust, false)
  TYX_PROPERTY(std::string, RECEIVER_NAME, {})
  TYX_OBJECT(AlertFunctionSetting, ALERT_FUNCTION_SETTING)
  TYX_PROPERTY(TypeOfBandBlockCode, BandBlockCode, TypeOfBandBlockCode::Unknown)
  TYX_PROPERTY(TypeOfQL_Sensitivity, QL_Sensitivity, TypeOfQL_Sensitivity::NO_FUNCTION)
  TYX_PROPERTY(std::string, DANTE_ID, {})
  TYX_PROPERTY(TypeOfDiversitySetting, DIVERSITY_SETTING, TypeOfDiversitySetting::NO_FUNCTION)
  TYX_PROPERTY(TypeOfMonitoringMode, MONITORING_MODE, TypeOfMonitoringMode::NO_FUNCTION)
  TYX_PROPERTY(TypeOfSuboutSelect, SUBOUT_SELECT, TypeOfSuboutSelect::NO_FUNCTION)
  TYX_PROPERTY(TypeOfOutputSwap, OUTPUT_SWAP, TypeOfOutputSwap::NO_FUNCTION)
  TYX_PROPERTY(TypeOfSettingLock, RX_SETTING_LOCK, TypeOfSettingLock::NO_FUNCTION)
  TYX_PROPERTY(TypeOfNetworkMode, NETWORK_MODE, TypeOfNetworkMode::NO_FUNCTION)
  TYX_PROPERTY(TypeOfIpMode, RX_IP_MODE, TypeOfIpMode::NO_FUNCTION)
  TYX_PROPERTY(std::string, RX_IP_ADDRESS, {})
  TYX_PROPERTY(std::string, RX_SUBNETMASK, {})
  TYX_PROPERTY(TypeOfIpMode, DANTE_IP_MODE, TypeOfIpMode::NO_FUNCTION)
  TYX_PROPERTY(std::string, DANTE_IP_ADDRESS, {})
  TYX_PROPERTY(std::string, DANTE_SUBNETMASK, {})
  TYX_PROPERTY(TypeOfIpMode, REDUNDANT_IP_MODE, TypeOfIpMode::NO_FUNCTION)
  TYX_PROPERTY(std::string, REDUNDANT_IP_ADDRESS, {})
  TYX_PROPERTY(std::string, REDUNDANT_SUBNETMASK, {})
  TYX_PROPERTY(TypeOfAutoFreqChangeSetup, AUTO_FREQ_CHANGE_SETUP, TypeOfAutoFreqChangeSetup::NO_FUNCTION)
  TYX_PROPERTY(TypeOfDanteIdMode, DANTE_ID_MODE, TypeOfDanteIdMode::NO_FUNCTION)
};

}  // namespace CorvaneTessalyEngine
