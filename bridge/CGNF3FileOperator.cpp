/*
 * Moves a workspace between CGNF3File and its users: the engine gives and takes the devices, while
 * GNF2MiscData carries pages, omits, labels, customs and the common settings. Loading parses the
 * file, lets the engine adopt its devices and then builds the host's data; saving collects the
 * devices first, because the load-setting shortcuts are matched against the receivers already in
 * the file. Restore and store steps come in pairs that must agree on slots, indexes and codes.
 * Callers drop the steps' results, so a part cut short does not stop the parts after it.
 */
#include "bridge/CGNF3FileOperator.h"

#include <cstdint>
#include <string>

#include "bridge/CParamConverter.h"
#include "bridge/ChannelPlanMapping.h"
#include "bridge/CustomSettingMapping.h"
#include "bridge/MiscHelper.h"
#include "core/engine/CTessalyEngine.h"
#include "files/CGNF3File.h"

using nativeHelper::MiscHelper;

namespace CorvaneTessalyEngine {

namespace {

// The channel-plan setters of a workspace under the names of the
// channel-plan file's, for the shared mapping.
class WorkspaceChannelPlan {
 public:
  // Keeps a reference and copies nothing, so the file must outlive this object; each setter writes
  // straight into it.
  explicit WorkspaceChannelPlan(CGNF3File& file) : f(file) {}
  void SetLocation(ctyx::Location location) { f.SetCpaLocation(location); }
  void SetGcProgressStatus(bool s2, bool s3, bool s4, bool s5, bool s6, bool s7) {
    f.SetCpaGcProgressStatus(s2, s3, s4, s5, s6, s7);
  }
  void SetGcScanCondition(std::uint8_t repeat, std::uint16_t interval, std::uint8_t threshold, bool sleep) {
    f.SetCpaGcScanCondition(repeat, interval, threshold, sleep);
  }
  // After the type come three pairs of a switch and its guard value. bool and integers convert
  // silently, so swapped arguments would still compile.
  void SetGcAvoidCondition(std::uint8_t type, bool checkTV, std::uint16_t guardTV, bool checkOther,
                           std::uint16_t guardOther, bool checkScan, std::uint16_t guardScan) {
    f.SetCpaGcAvoidCondition(type, checkTV, guardTV, checkOther, guardOther, checkScan, guardScan);
  }
  void SetGcPlanType(int planType) { f.SetCpaGcPlanType(planType); }
  bool AddTargetBand(std::uint8_t l, std::uint8_t d, std::uint8_t b) { return f.AddCpaTargetBand(l, d, b); }
  bool AddTvChannel(std::uint8_t l, std::uint8_t tv) { return f.AddCpaTvChannel(l, tv); }
  bool AddOtherWirelessDevice(std::uint32_t frequency) { return f.AddCpaOtherWirelessDevice(frequency); }
  bool AddScanResult(std::uint32_t frequency, std::uint8_t level) {
    return f.AddCpaScanResult(frequency, level);
  }
  bool AddChannelPlanSummery(std::uint8_t l, std::uint8_t d, std::uint8_t b, std::uint8_t planGp,
                             std::uint16_t ch, std::uint8_t gp) {
    return f.AddCpaChannelPlanSummery(l, d, b, planGp, ch, gp);
  }
  void SetFileName(const char* name) { f.SetCpaFileName(name); }
  void SetUserDefineFileName(const char* name) { f.SetCpaUserDefineFileName(name); }
  bool AddUserDefineInformation(std::uint32_t frequency) { return f.AddCpaUserDefineInformation(frequency); }

 private:
  CGNF3File& f;
};

}  // namespace

std::unique_ptr<GNF2MiscData> CGNF3FileOperator::Load(const char* path) {
  CGNF3File file;
  // Parsing comes first, so an unreadable file returns before the engine is asked to change
  // anything.
  if (!file.LoadEx(path)) return nullptr;
  // Past this line the engine holds the file's devices, and nothing below can turn the call into a
  // failure: RestoreMiscData returns an object even when its steps stop early.
  if (!RestoreDevices(file)) return nullptr;
  return RestoreMiscData(file);
}

bool CGNF3FileOperator::Save(const GNF2MiscData& miscData, const char* path) {
  CGNF3File file;
  // Receivers must be in the file before StoreMiscData runs: a shortcut whose address matches no
  // stored receiver is refused and would be missing from the saved workspace.
  if (!StoreDevices(file)) return false;
  StoreMiscData(miscData, file);
  return file.Save(path);
}

// The engine replaces its registry by the file's devices (and notifies as
// it does so) before the host gets the rest.
bool CGNF3FileOperator::RestoreDevices(CGNF3File& file) {
  // Without an engine the test ends before the call and reports failure, which makes Load return
  // null.
  return m_pEngine != nullptr && m_pEngine->RestoreFrom(&file);
}

bool CGNF3FileOperator::StoreDevices(CGNF3File& file) {
  return m_pEngine != nullptr && m_pEngine->StoreTo(&file);
}

std::unique_ptr<GNF2MiscData> CGNF3FileOperator::RestoreMiscData(const CGNF3File& file) {
  // Starts from a default object, so a part the file lacks keeps the values of a new GNF2MiscData.
  auto miscData = std::make_unique<GNF2MiscData>();
  RestorePage(file, *miscData);
  RestoreOmit(file, *miscData);
  RestoreLabel(file, *miscData);
  RestoreCustom(file, *miscData);
  RestoreCommon(file, *miscData);
  return miscData;
}

void CGNF3FileOperator::StoreMiscData(const GNF2MiscData& miscData, CGNF3File& file) {
  StorePage(miscData, file);
  StoreOmit(miscData, file);
  StoreLabel(miscData, file);
  StoreCustom(miscData, file);
  StoreCommon(miscData, file);
}

// ---- restore

bool CGNF3FileOperator::RestorePage(const CGNF3File& file, GNF2MiscData& miscData) {
  bool ok = true;
  for (const ctyx::tagGNF2PAGE* record : file.GetPAGEs()) {
    GNF2Page page;
    page.set_PageName(MiscHelper::GetValidText(record->PAGE_NAME, sizeof record->PAGE_NAME));
    // Every slot, empty ones too, so that a line keeps its position.
    for (const ctyx::tagGNF2PAGELine& line : record->Lines) {
      const TypeOfChannel channel = CParamConverter::ConvertChannel(static_cast<ctyx::Channel>(line.CHANNEL));
      if (!page.AddLine(GNF2PageLine(MiscHelper::ToIPAddressText(line.IP_ADDRESS), channel))) {
        ok = false;
        // Leaves the line loop only: the page keeps the lines taken so far and is added below.
        break;
      }
    }
    miscData.AddPage(page);
  }
  return ok;
}

bool CGNF3FileOperator::RestoreOmit(const CGNF3File& file, GNF2MiscData& miscData) {
  for (const ctyx::tagGNF2OMIT* record : file.GetOMITIPs()) {
    if (!miscData.AddOmit(MiscHelper::ToIPAddressText(record->IP_ADDRESS))) return false;
  }
  return true;
}

bool CGNF3FileOperator::RestoreLabel(const CGNF3File& file, GNF2MiscData& miscData) {
  for (const ctyx::tagGNF2LABEL* record : file.GetLABELs()) {
    // A label's channel byte counts by parity: even is channel 1, odd channel 2.
    const TypeOfChannel channel = (record->CHANNEL & 1) == 0 ? TypeOfChannel::CH_1 : TypeOfChannel::CH_2;
    // Page channels go through ConvertChannel, label channels do not: bytes 2, 3 and 255 give
    // CH_1, CH_2 and CH_2. A label never comes back as CH_Unspecified; one stored that way is
    // written as 0 and returns as CH_1.
    if (!miscData.AddLabel(
            GNF2Label(MiscHelper::ToIPAddressText(record->IP_ADDRESS), channel,
                      MiscHelper::GetValidText(record->LABEL_NAME, sizeof record->LABEL_NAME))))
      return false;
  }
  return true;
}

bool CGNF3FileOperator::RestoreCustom(const CGNF3File& file, GNF2MiscData& miscData) {
  for (const ctyx::CustomSettingIO* block : file.GetCUSTOMs()) {
    GNF2Custom custom;
    // Each block fills a fresh GNF2Custom, so no setting carries over from the block before. The
    // name is set after the mapping and therefore has the last word.
    CustomSettingMapping::Restore(*block, custom);
    custom.set_CustomName(block->GetCustomName());
    if (!miscData.AddCustom(custom)) return false;
  }
  return true;
}

bool CGNF3FileOperator::RestoreCommon(const CGNF3File& file, GNF2MiscData& miscData) {
  // The results of the common steps are dropped here and true is returned regardless, so a
  // shortcut list that stops early does not keep the channel-plan and spectrum parts from being
  // read.
  RestoreCommonLoadSettingShortcut(file, miscData);
  miscData.get_COMMON().set_GPCHDisplaySetting(file.GetCommon().GetGPCHDisplaySetting().GetSetting());
  RestoreCommonCPASetting(file, miscData);
  RestoreCommonSPASetting(file, miscData);
  return true;
}

bool CGNF3FileOperator::RestoreCommonLoadSettingShortcut(const CGNF3File& file, GNF2MiscData& miscData) {
  const ctyx::GNF2FileCommonLoadSettingShortcut& part = file.GetCommon().GetLoadSettingShortcut();
  GNF2CommonLoadSettingShortcut& shortcut = miscData.get_COMMON().get_LoadSettingShortcut();
  shortcut.set_Load_setting_mode(part.GetMode());
  for (const ctyx::tagGNF2COMMONItem1Data& entry : part.GetInfos()) {
    // The entry names the receiver by its position in the file's receiver list.
    ctyx::Model model;
    // GetAddressOfGNX also fills model, which goes unused because a shortcut keeps just the
    // address and three switches. A non-zero check byte counts as on, so a 2 in the file reads as
    // true.
    if (!shortcut.AddData(file.GetAddressOfGNX(entry.Index, model), entry.GNX_Check != 0,
                          entry.CH1_Check != 0, entry.CH2_Check != 0))
      return false;
  }
  return true;
}

bool CGNF3FileOperator::RestoreCommonCPASetting(const CGNF3File& file, GNF2MiscData& miscData) {
  ChannelPlanMapping::Restore(file.GetCommon().GetCPASetting(),
                              miscData.get_COMMON().get_ChannelPlanAdviserSetting());
  return true;
}

bool CGNF3FileOperator::RestoreCommonSPASetting(const CGNF3File& file, GNF2MiscData& miscData) {
  const ctyx::GNF2FileCommonSPASetting& part = file.GetCommon().GetSPASetting();
  GNF2CommonSPASetting& spa = miscData.get_COMMON().get_SpectrumAnalyzerSetting();
  spa.set_Location(CParamConverter::ConvertLocation(part.GetLocation()));
  const ctyx::tagGNF2SPAParameter& p = part.GetSPAParameter();
  spa.set_ScanCondition_ScanMode(p.ScanCondition_ScanMode);
  spa.set_ScanCondition_RepeatCount(p.ScanCondition_RepeatCount);
  spa.set_ScanCondition_FrequencyInterval(p.ScanCondition_FrequencyInterval);
  spa.set_ScanCondition_SleepEnable(p.ScanCondition_SleepEnable != 0);
  spa.set_ScanCondition_PeakHold(p.ScanCondition_PeakHold);
  spa.set_Other_TopLayer(p.Other_TopLayer);
  spa.set_Other_Data1_Index(p.Other_Data1_Index);
  spa.set_Other_Data2_Index(p.Other_Data2_Index);
  // From here on refusals are gathered with &=, which evaluates its right side every time; a
  // short-circuiting && would skip the entries after the first refusal.
  bool ok = true;
  for (const ctyx::GNF2FileCommonSPAScanData* scan : part.GetScanLists()) {
    // AddScan returns the place in the host's list, and points are attached by that place. The
    // scan's own index cannot serve, since two scans may carry the same one, such as 5 and 5.
    const int position = spa.AddScan(scan->GetIndex(), scan->GetName());
    for (const ctyx::tagCpaScanResult& point : scan->GetDatas())
      ok &= spa.AddScanData(position, point.Frequency, point.Level);
  }
  // Files use the same record type as scans but a list of their own, so a position from AddFile
  // belongs to AddFileData and not to AddScanData.
  for (const ctyx::GNF2FileCommonSPAScanData* scan : part.GetFileLists()) {
    const int position = spa.AddFile(scan->GetIndex(), scan->GetName());
    for (const ctyx::tagCpaScanResult& point : scan->GetDatas())
      ok &= spa.AddFileData(position, point.Frequency, point.Level);
  }
  // A band code without a member of its own reaches the host as Unknown; the entry is still added
  // with its address.
  for (const ctyx::tagGNF2SPABandAndReceiver& entry : part.GetBandAandReceivers())
    ok &= spa.AddBandAndReceiver(ChannelPlanMapping::BandCode(entry.BandCode),
                                 MiscHelper::ToIPAddressText(entry.IPAddress));
  return ok;
}

// ---- store

bool CGNF3FileOperator::StorePage(const GNF2MiscData& miscData, CGNF3File& file) {
  for (int p = 0; p < miscData.CountPage(); ++p) {
    const GNF2Page& page = *miscData.GetAtPage(p);
    // index is the file's number for the new page and p the host's; the lines have to follow
    // index, as the two may differ when the file already holds pages.
    const int index = file.AddPage(page.get_PageName().c_str());
    if (index < 0) return false;
    // The file takes line slots 0 to 81; a longer page stops the step there.
    for (int i = 0; i < page.CountLine(); ++i) {
      const GNF2PageLine& line = *page.GetAtLine(i);
      if (!file.AddPageLine(index, i, line.get_IP_ADDRESS().c_str(),
                            CParamConverter::ConvertChannel(line.get_CH())))
        return false;
    }
  }
  return true;
}

bool CGNF3FileOperator::StoreOmit(const GNF2MiscData& miscData, CGNF3File& file) {
  for (int i = 0; i < miscData.CountOmit(); ++i) {
    if (!file.AddOmitIpAddress(miscData.GetAtOmit(i).c_str())) return false;
  }
  return true;
}

bool CGNF3FileOperator::StoreLabel(const GNF2MiscData& miscData, CGNF3File& file) {
  for (int i = 0; i < miscData.CountLabel(); ++i) {
    const GNF2Label& label = *miscData.GetAtLabel(i);
    if (!file.AddLabel(label.get_IP_ADDRESS().c_str(), CParamConverter::ConvertChannel(label.get_CH()),
                       label.get_LABEL_NAME().c_str()))
      return false;
  }
  return true;
}

bool CGNF3FileOperator::StoreCustom(const GNF2MiscData& miscData, CGNF3File& file) {
  for (int i = 0; i < miscData.CountCustom(); ++i) {
    const GNF2Custom& custom = *miscData.GetAtCustom(i);
    const int index = file.AddCustom(custom.get_CustomFlag(), custom.get_CustomName().c_str(),
                                     CParamConverter::ConvertLocation(custom.get_Location()),
                                     CParamConverter::ConvertDestination(custom.get_Destination()),
                                     custom.get_CustomType());
    // A negative index is a refusal; stopping here keeps StoreEntries from running with an index
    // that names no custom.
    if (index < 0) return false;
    CustomSettingMapping::StoreEntries(custom, index, file);
  }
  return true;
}

bool CGNF3FileOperator::StoreCommon(const GNF2MiscData& miscData, CGNF3File& file) {
  StoreCommonLoadSettingShortcut(miscData, file);
  // Values wider than the field lose their high bits: 0x1FF is stored as 0xFF.
  file.SetGPCH_DisplaySetting(miscData.get_COMMON().get_GPCHDisplaySetting());
  StoreCommonCPASetting(miscData, file);
  StoreCommonSPASetting(miscData, file);
  return true;
}

bool CGNF3FileOperator::StoreCommonLoadSettingShortcut(const GNF2MiscData& miscData, CGNF3File& file) {
  const GNF2CommonLoadSettingShortcut& shortcut = miscData.get_COMMON().get_LoadSettingShortcut();
  file.SetLoadSettingMode(shortcut.get_Load_setting_mode());
  bool ok = true;
  for (int i = 0; i < shortcut.CountData(); ++i) {
    // A refused entry clears ok and the loop goes on, whereas the restore step stops at its first
    // refusal.
    const GNF2CommonLoadSettingShortcutData& entry = *shortcut.GetAtData(i);
    // The file finds the receiver's position by its address among the stored receivers.
    ok &= file.AddLoadSettingOfGNX(entry.get_IPAddressOfGNX().c_str(), entry.get_GNX_Check(),
                                   entry.get_CH1_Check(), entry.get_CH2_Check());
  }
  return ok;
}

bool CGNF3FileOperator::StoreCommonCPASetting(const GNF2MiscData& miscData, CGNF3File& file) {
  WorkspaceChannelPlan target(file);
  return ChannelPlanMapping::Store(miscData.get_COMMON().get_ChannelPlanAdviserSetting(), target);
}

bool CGNF3FileOperator::StoreCommonSPASetting(const GNF2MiscData& miscData, CGNF3File& file) {
  const GNF2CommonSPASetting& spa = miscData.get_COMMON().get_SpectrumAnalyzerSetting();
  file.SetSpaLocation(CParamConverter::ConvertLocation(spa.get_Location()));
  // The host keeps the numbers as int; each cast keeps the low 8 or 16 bits. A repeat count of
  // 0x102 becomes 2, and an interval of -2 becomes 0xFFFE.
  file.SetSpaScanConditionParam(static_cast<std::uint8_t>(spa.get_ScanCondition_ScanMode()),
                                static_cast<std::uint8_t>(spa.get_ScanCondition_RepeatCount()),
                                static_cast<std::uint16_t>(spa.get_ScanCondition_FrequencyInterval()),
                                spa.get_ScanCondition_SleepEnable(),
                                static_cast<std::uint8_t>(spa.get_ScanCondition_PeakHold()));
  file.SetSpaOtherParam(static_cast<std::uint8_t>(spa.get_Other_TopLayer()),
                        static_cast<std::uint8_t>(spa.get_Other_Data1_Index()),
                        static_cast<std::uint8_t>(spa.get_Other_Data2_Index()));
  bool ok = true;
  // A refused scan (its index outside 0..255) ends its list.
  for (int i = 0; i < spa.CountScan(); ++i) {
    const GNF2CommonSPAScan& scan = *spa.GetAtScan(i);
    // The host's index is stored as data; the returned position is what AddSpaScanData needs, and
    // it is negative when the index is refused, as for 256.
    const int position = file.AddSpaScan(scan.get_Index_Scan_and_File(), scan.get_NAME().c_str());
    if (position < 0) {
      ok = false;
      // Ends the scans alone. Files and band entries are still stored, while ok keeps the refusal
      // for the caller.
      break;
    }
    for (int k = 0; k < scan.CountData(); ++k)
      file.AddSpaScanData(position, scan.GetAtData(k)->get_Frequency(), scan.GetAtData(k)->get_Level());
  }
  for (int i = 0; i < spa.CountFile(); ++i) {
    const GNF2CommonSPAScan& scan = *spa.GetAtFile(i);
    const int position = file.AddSpaFile(scan.get_Index_Scan_and_File(), scan.get_NAME().c_str());
    if (position < 0) {
      ok = false;
      break;
    }
    for (int k = 0; k < scan.CountData(); ++k)
      file.AddSpaFileData(position, scan.GetAtData(k)->get_Frequency(), scan.GetAtData(k)->get_Level());
  }
  for (int i = 0; i < spa.CountBandAndReceiver(); ++i) {
    const GNF2CommonSPABandAndReceiver& entry = *spa.GetAtBandAndReceiver(i);
    ok &= file.AddSpaBandAndReceiver(ChannelPlanMapping::Code(entry.get_BandCode()),
                                     entry.get_ReceiverIPAddress().c_str());
  }
  return ok;
}

}  // namespace CorvaneTessalyEngine
