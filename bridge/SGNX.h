// A receiver setting file as the host sees it: the receiver's settings, both
// receive channels and its custom channel settings.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/AlertFunctionSetting.h"
#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"
#include "bridge/SGNXChannel.h"
#include "bridge/SGNXCustom.h"
#include "bridge/SingleLoadSetting.h"

namespace CorvaneTessalyEngine {

// Carries a receiver's settings in memory between the host and the code that loads and saves them.
// Simple values are properties that start as Unknown, NO_FUNCTION, zero, false or empty, except
// QL_Sensitivity, which starts as HIGH. The alert settings and the two channels are parts of the
// object that callers edit in place through references. Customs are added as clones, so the whole
// setting can be copied and compared as a value.
class TESSALY_CLR_API SGNX : public SingleLoadSetting {
 public:
  TYX_PROPERTY(TypeOfModel, MODEL_CODE, TypeOfModel::Unknown)
  TYX_PROPERTY(std::string, IP_ADDRESS, {})
  TYX_PROPERTY(TypeOfDestination, SIMUKE_CODE, TypeOfDestination::Unknown)
  TYX_PROPERTY(bool, SUB_FLAG, false)
  TYX_PROPERTY(std::string, RECEIVER_NAME, {})
  TYX_PROPERTY(TypeOfWordSyncSource, WORD_SYNC_SETTING, TypeOfWordSyncSource::Unknown)
  TYX_PROPERTY(TypeOfAntAtt, ANT_ATT_a, TypeOfAntAtt::Unknown)
  TYX_PROPERTY(TypeOfAntAtt, ANT_ATT_b, TypeOfAntAtt::Unknown)
  TYX_PROPERTY(TypeOfAntDcOut, ANT_DC_OUT, TypeOfAntDcOut::Unknown)
  TYX_PROPERTY(TypeOfBandCode, BAND_CODE, TypeOfBandCode::Unknown)
  TYX_PROPERTY(bool, DELAY_ADJUST, false)
  TYX_PROPERTY(TypeOfBandBlockCode, BAND_BLOCK_CODE, TypeOfBandBlockCode::Unknown)
  TYX_PROPERTY(TypeOfQL_Sensitivity, QL_Sensitivity, TypeOfQL_Sensitivity::HIGH)
  TYX_PROPERTY(std::string, DANTE_ID, {})
  TYX_PROPERTY(std::uint8_t, ANT_ATT_c, 0)
  TYX_PROPERTY(std::uint8_t, ANT_ATT_d, 0)
  TYX_PROPERTY(TypeOfDiversitySetting, DIVERSITY_SETTING, TypeOfDiversitySetting::NO_FUNCTION)
  TYX_PROPERTY(TypeOfMonitoringMode, MONITORING_MODE, TypeOfMonitoringMode::NO_FUNCTION)
  TYX_PROPERTY(TypeOfSuboutSelect, SUBOUT_SELECT, TypeOfSuboutSelect::NO_FUNCTION)
  TYX_PROPERTY(TypeOfSettingLock, RX_SETTING_LOCK, TypeOfSettingLock::NO_FUNCTION)
  TYX_PROPERTY(TypeOfOutputSwap, OUTPUT_SWAP, TypeOfOutputSwap::NO_FUNCTION)
  TYX_PROPERTY(TypeOfDanteIdMode, DANTE_ID_MODE, TypeOfDanteIdMode::NO_FUNCTION)

  AlertFunctionSetting& get_ALERT_FUNCTION_SETTING() { return m_alertFunctionSetting; }
  const AlertFunctionSetting& get_ALERT_FUNCTION_SETTING() const { return m_alertFunctionSetting; }
  // The reference points into this SGNX and must not outlive it. A write through it changes the
  // setting at once.
  SGNXChannel& get_CH1() { return m_ch1; }
  const SGNXChannel& get_CH1() const { return m_ch1; }
  SGNXChannel& get_CH2() { return m_ch2; }
  const SGNXChannel& get_CH2() const { return m_ch2; }

  int CountCustom() const { return m_customs.Count(); }
  // Null for a negative index or one at or past the count. The list keeps ownership of the result.
  SGNXCustom* GetAtCustom(int index) { return m_customs.At(index); }
  const SGNXCustom* GetAtCustom(int index) const { return m_customs.At(index); }
  // Later changes to the argument do not reach the stored clone, which is edited through
  // GetAtCustom.
  bool AddCustom(const SGNXCustom& custom) { return m_customs.Append(custom); }

  // Customs are compared pair by pair, so the same customs in another order make the settings
  // unequal.
  bool operator==(const SGNX&) const = default;

 private:
  AlertFunctionSetting m_alertFunctionSetting;
  SGNXChannel m_ch1;
  SGNXChannel m_ch2;
  // Elements may be of a derived class, which a list holding SGNXCustom by value would slice.
  SGNXCustomList m_customs;
};

}  // namespace CorvaneTessalyEngine
