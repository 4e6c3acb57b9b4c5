// The COMMON block of a workspace as the host sees it: load-setting
// shortcuts, the GP/CH display setting, the channel-plan adviser setting and
// the spectrum-analyser setting.
#pragma once

#include "bridge/BridgeExport.h"
#include "bridge/GNF2CommonCPASetting.h"
#include "bridge/GNF2CommonLoadSettingShortcut.h"
#include "bridge/GNF2CommonSPASetting.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API GNF2Common {
 public:
  TYX_PROPERTY(int, GPCHDisplaySetting, 1)

  GNF2CommonLoadSettingShortcut& get_LoadSettingShortcut() { return m_loadSettingShortcut; }
  const GNF2CommonLoadSettingShortcut& get_LoadSettingShortcut() const { return m_loadSettingShortcut; }
  GNF2CommonCPASetting& get_ChannelPlanAdviserSetting() { return m_channelPlanAdviserSetting; }
  const GNF2CommonCPASetting& get_ChannelPlanAdviserSetting() const { return m_channelPlanAdviserSetting; }
  GNF2CommonSPASetting& get_SpectrumAnalyzerSetting() { return m_spectrumAnalyzerSetting; }
  const GNF2CommonSPASetting& get_SpectrumAnalyzerSetting() const { return m_spectrumAnalyzerSetting; }

  bool operator==(const GNF2Common&) const = default;

 private:
  GNF2CommonLoadSettingShortcut m_loadSettingShortcut;
  GNF2CommonCPASetting m_channelPlanAdviserSetting;
  GNF2CommonSPASetting m_spectrumAnalyzerSetting;
};

}  // namespace CorvaneTessalyEngine
