// A hub setting file as the host sees it.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/AlertFunctionSetting.h"
#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"
#include "bridge/SingleLoadSetting.h"

namespace CorvaneTessalyEngine {

// Holds a hub's settings as typed properties on top of SingleLoadSetting. Most enumerations start
// as Unknown, which a save leaves unwritten in some fields and converts in others, so a loaded and
// saved setting need not compare equal. The alert settings have no setter: callers change them in
// place through the reference they are given.
class TESSALY_CLR_API SZQ : public SingleLoadSetting {
 public:
  TYX_PROPERTY(TypeOfModel, MODEL_CODE, TypeOfModel::Unknown)
  TYX_PROPERTY(std::string, IP_ADDRESS, {})
  TYX_PROPERTY(std::string, ZQ_Name, {})
  TYX_PROPERTY(TypeOfAntAtt, ANT_ATT_a, TypeOfAntAtt::Unknown)
  TYX_PROPERTY(TypeOfAntAtt, ANT_ATT_b, TypeOfAntAtt::Unknown)
  TYX_PROPERTY(TypeOfAntDcOut, ANT_DC_OUT, TypeOfAntDcOut::Unknown)
  TYX_PROPERTY(TypeOfAnalogOutputLevel, ANALOG_OUTPUT_LEVEL, TypeOfAnalogOutputLevel::Unknown)
  TYX_PROPERTY(TypeOfModeAESEBU, AESEBU_LVL_MIC, TypeOfModeAESEBU::Unknown)
  TYX_PROPERTY(TypeOfWordSyncSource, ZQ_Sync_Source, TypeOfWordSyncSource::Unknown)
  TYX_PROPERTY(TypeOfHpMonitorMode, HP_Monitor_mode, TypeOfHpMonitorMode::Unknown)
  TYX_PROPERTY(std::uint8_t, HP_Monitor_setting, 0)
  TYX_PROPERTY(TypeOfQL_Sensitivity, QL_Sensitivity, TypeOfQL_Sensitivity::HIGH)

  AlertFunctionSetting& get_ALERT_FUNCTION_SETTING() { return m_alertFunctionSetting; }
  const AlertFunctionSetting& get_ALERT_FUNCTION_SETTING() const { return m_alertFunctionSetting; }

  // The defaulted comparison takes in the base class as well as the members, so a difference in
  // either makes two settings unequal.
  bool operator==(const SZQ&) const = default;

 private:
  AlertFunctionSetting m_alertFunctionSetting;
};

}  // namespace CorvaneTessalyEngine
