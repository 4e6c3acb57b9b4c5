// A hub's common status as the host sees it (ALART spelled as the host
// knows it).
#pragma once

#include <cstdint>
#include <string>

#include "bridge/AlertFunctionSetting.h"
#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

// Groups plain values, enumerations and two bytes whose single bits have names of their own. Each
// TYX_BIT line gives the byte property it belongs to and a bit number, so the byte and its named
// bits describe the same state. The enumerations are declared with Unknown, except QL_Sensitivity,
// which has NO_FUNCTION.
class TESSALY_CLR_API ZQCommonStatus {
 public:
  // COMMON_ERROR has names for bits 0 to 2 and HP_MONITOR_SETTING for bits 0 to 5, where channel n
  // is bit n - 1: CH6 is bit 5.
  TYX_PROPERTY(std::uint8_t, COMMON_ALART, 0)
  TYX_PROPERTY(std::uint8_t, MASKED_COMMON_ALART, 0)
  TYX_PROPERTY(std::uint8_t, COMMON_ERROR, 0)
  TYX_BIT(Has_CPU_EEPROM_Error, COMMON_ERROR, 0)
  TYX_BIT(Has_ANT_a_OvercurrentError, COMMON_ERROR, 1)
  TYX_BIT(Has_ANT_b_OvercurrentError, COMMON_ERROR, 2)
  TYX_PROPERTY(std::uint8_t, ANT_ATT_a, 0)
  TYX_PROPERTY(std::uint8_t, ANT_ATT_b, 0)
  TYX_PROPERTY(TypeOfAntDcOut, ANT_DC_OUT, TypeOfAntDcOut::Unknown)
  TYX_PROPERTY(TypeOfAnalogOutputLevel, AnalogOutputLevel, TypeOfAnalogOutputLevel::Unknown)
  TYX_PROPERTY(TypeOfModeAESEBU, AES_EBU_LVL, TypeOfModeAESEBU::Unknown)
  TYX_PROPERTY(bool, IsWordSyncLock, false)
  TYX_PROPERTY(TypeOfWordSyncSource, WordSyncSetting, TypeOfWordSyncSource::Unknown)
  TYX_PROPERTY(TypeOfHpMonitorMode, HpMonitorMode, TypeOfHpMonitorMode::Unknown)
  TYX_PROPERTY(std::string, ZQ_NAME, {})
  TYX_OBJECT(AlertFunctionSetting, ALERT_FUNCTION_SETTING)
  TYX_PROPERTY(std::uint8_t, HP_MONITOR_SETTING, 0)
  TYX_BIT(IsEnableCH1, HP_MONITOR_SETTING, 0)
  TYX_BIT(IsEnableCH2, HP_MONITOR_SETTING, 1)
  TYX_BIT(IsEnableCH3, HP_MONITOR_SETTING, 2)
  TYX_BIT(IsEnableCH4, HP_MONITOR_SETTING, 3)
  TYX_BIT(IsEnableCH5, HP_MONITOR_SETTING, 4)
  TYX_BIT(IsEnableCH6, HP_MONITOR_SETTING, 5)
  TYX_PROPERTY(TypeOfQL_Sensitivity, QL_Sensitivity, TypeOfQL_Sensitivity::NO_FUNCTION)
};

}  // namespace CorvaneTessalyEngine
