/*
 * Moves settings, scan results and recordings between the host's objects and the records of the
 * engine's file classes. A load reads the file class, restores its record into a new object and
 * returns null on failure; a save fills a record from the object, hands it to the file class and
 * returns the result of its Save. Enumerations pass mostly through CParamConverter, texts through
 * MiscHelper. Only the GNF2 load and save need m_pEngine. The Store helpers zero their record
 * before they write, because PutUnless leaves skipped fields as they are.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <list>
#include <optional>
#include <vector>

#include "bridge/CGNF3FileOperator.h"
#include "bridge/CPAFileOperator.h"
#include "bridge/CParamConverter.h"
#include "bridge/CTessalyEngineProxy.h"
#include "bridge/CustomSettingMapping.h"
#include "bridge/MiscHelper.h"
#include "core/recording/CLogSRData.h"
#include "core/recording/CLogSRMark.h"
#include "devices/model/CGNXMetaData.h"
#include "devices/model/CGNZInformation.h"
#include "files/CGNF3File.h"
#include "files/CSCDATFile.h"
#include "files/CSGNX3File.h"
#include "files/CSGNZFile.h"
#include "files/CSRDFile.h"
#include "files/CSRDSaveSetting.h"
#include "files/CSZQFile.h"
#include "files/GNFRecords.h"
#include "foundation/Logger.h"

using nativeHelper::MiscHelper;

namespace CorvaneTessalyEngine {

namespace {

// The longest mark label a recording keeps: its length byte's range.
constexpr std::size_t kMaxMarkLabel = 255;

// Empty when TryCreate refuses the fields. Callers then log the record and give up the whole
// conversion instead of putting another time in its place. They all leave millisecond at 0.
std::optional<DateTime> ToDateTime(const ctyx::tagLogSRDateTime& t, int millisecond = 0) {
  return DateTime::TryCreate(t.year, t.month, t.day, t.hour, t.minute, t.second, millisecond);
}

// The text names CreateSRDFormatData because both of its overloads end here, through StartOf,
// AddMarks or the alert loop; the last argument says which part of the recording held the date.
void LogInvalidDate(const char* what, const ctyx::tagLogSRDateTime& t) {
  Logger::Log0(
      Logger::ERROR,
      "<CTessalyEngineProxy::CreateSRDFormatData> <Invalid DateTime[%04u-%02u-%02u %02u:%02u:%02u] of %s>",
      static_cast<unsigned>(t.year), t.month, t.day, t.hour, t.minute, t.second, what);
}

// A recording's start: year 0 stands for "not set" and becomes the current
// local time, as the live recorder's logs have it.
std::optional<DateTime> StartOf(const ctyx::tagLogSRDateTime& t) {
  // Tested before the date check, so that an unset start is not reported as invalid. The start
  // then depends on the moment of the call: converting the same unset recording twice gives two
  // different starts.
  if (t.year == 0) return DateTime::Now();
  std::optional<DateTime> start = ToDateTime(t);
  if (!start) LogInvalidDate("the recording start", t);
  return start;
}

// Bytes other than 1 to 3 count as Disable. A record with flag 7 is therefore kept, but comes back
// from FlagByteOf as 0 when it is saved again.
TypeOfStatusDataFlag DataFlagOf(std::uint8_t flag) {
  switch (flag) {
    case 1:
      return TypeOfStatusDataFlag::Enable;
    case 2:
      return TypeOfStatusDataFlag::EnableSummertimeStart;
    case 3:
      return TypeOfStatusDataFlag::EnableSummertimeEnd;
    default:
      return TypeOfStatusDataFlag::Disable;
  }
}

// The inverse of DataFlagOf for the values 0 to 3; a new flag needs a case in both. The switch
// keeps the stored bytes independent of the numbers behind the host's enumeration.
std::uint8_t FlagByteOf(TypeOfStatusDataFlag flag) {
  switch (flag) {
    case TypeOfStatusDataFlag::Enable:
      return 1;
    case TypeOfStatusDataFlag::EnableSummertimeStart:
      return 2;
    case TypeOfStatusDataFlag::EnableSummertimeEnd:
      return 3;
    default:
      return 0;
  }
}

// The record keeps average, maximum, minimum; the host's value is built
// from average, minimum, maximum.
SRDRFStatisticalValue Branch(std::uint8_t average, std::uint8_t maximum, std::uint8_t minimum) {
  // For an average of 10, a maximum of 20 and a minimum of 5 the host's value is built from (10,
  // 5, 20). All three are bytes, so the compiler does not notice a swapped pair.
  return SRDRFStatisticalValue(average, minimum, maximum);
}

// A template, so that the lists of both a live log and a loaded file can be passed. The record's
// order in the list becomes the data's order, and the diversity values go in after the four
// branches.
template <class Records>
void AddRecords(const Records& records, SRDFormatData& data) {
  for (const ctyx::tagLogSRDataV5& r : records) {
    data.AddData(DataFlagOf(r.flag), Branch(r.RF_a_avg, r.RF_a_max, r.RF_a_min),
                 Branch(r.RF_b_avg, r.RF_b_max, r.RF_b_min), Branch(r.RF_c_avg, r.RF_c_max, r.RF_c_min),
                 Branch(r.RF_d_avg, r.RF_d_max, r.RF_d_min), Branch(r.RF_div_avg, r.RF_div_max, r.RF_div_min),
                 r.QL);
  }
}

// False for a mark whose time is no calendar date.
bool AddMarks(const CSRDFile::MarkList& marks, SRDFormatData& data, bool markAll) {
  // Serves both kinds of mark; markAll only chooses the list that receives them and the wording of
  // the log entry.
  for (const ctyx::CLogSRMark* mark : marks) {
    const ctyx::tagLogSRMarkHeader& h = mark->GetHeader();
    // The time without its milliseconds.
    const std::optional<DateTime> time = ToDateTime(h.time);
    // One bad time ends the run with the earlier marks already added to data, so a caller that
    // gets false has to discard the object, as CreateSRDFormatData does.
    if (!time) {
      LogInvalidDate(markAll ? "a mark on all channels" : "a mark", h.time);
      return false;
    }
    if (markAll) {
      data.AddMarkAll(h.enable != 0, h.markNo, *time, mark->GetComment());
    } else {
      data.AddMark(h.enable != 0, h.markNo, *time, mark->GetComment());
    }
  }
  return true;
}

// Owned marks for the file, which keeps copies of its own.
class MarkBatch {
 public:
  // Builds one engine mark for each host mark of the chosen kind, in the same order.
  MarkBatch(const SRDFormatData& data, bool markAll) {
    const int count = markAll ? data.CountMarkAll() : data.CountMark();
    for (int i = 0; i < count; ++i) {
      const SRDMark& source = markAll ? *data.GetAtMarkAll(i) : *data.GetAtMark(i);
      // A label longer than the length byte can say is cut to fit, so that
      // the file keeps as much of it as it can hold.
      const std::string label = MiscHelper::CutToBytes(source.get_Label(), kMaxMarkLabel);
      // Braces zero the header, so that whatever is not set below is stored as 0.
      ctyx::tagLogSRMarkHeader header{};
      header.markNo = static_cast<std::uint8_t>(source.get_MarkNo());
      header.enable = source.get_EnableFlag() ? 1 : 0;
      CTessalyEngineProxy::SetDateTime(source.get_TimeMark(), header.time);
      // Relies on the cut above: a label of 300 bytes would wrap to a length of 44 here, while the
      // cut one is at most 255 and fits the byte.
      header.commentLength = static_cast<std::uint8_t>(label.size());
      // SetDateTime writes nothing finer than seconds, so the milliseconds need this field of
      // their own.
      header.milliseconds = static_cast<std::uint16_t>(source.get_TimeMark().get_Millisecond());
      auto mark = std::make_unique<ctyx::CLogSRMark>(header);
      mark->SetComment(label.c_str());
      // The plain pointer has to be taken before the move, which leaves mark empty. It stays good
      // while m_owned grows, since only the unique_ptr moves and not the mark it points to.
      m_list.push_back(mark.get());
      m_owned.push_back(std::move(mark));
    }
  }
  // The pointers in the list are valid only as long as this batch lives.
  const CSRDFile::MarkList& List() const { return m_list; }

 private:
  // Owns what m_list points to; both have the same length and order.
  std::vector<std::unique_ptr<ctyx::CLogSRMark>> m_owned;
  CSRDFile::MarkList m_list;
};

using C = CParamConverter;

// The enumerations of the setting records: each byte through the converter
// of its type.
template <class Engine>
Engine E(std::uint8_t code) {
  // The cast checks nothing, so what becomes of a code outside the enumeration is up to the
  // converter that receives it.
  return static_cast<Engine>(code);
}

// A field written only when the host's value is not the given one (0 or
// 255); otherwise the record's byte stays 0.
template <class Managed, class Convert>
void PutUnless(std::uint8_t& field, Managed value, std::int32_t skipped, Convert convert) {
  // The comparison uses the host's number, before conversion. With skipped at 255, a host value of
  // 255 writes nothing and any other value is converted and stored. The field must already be 0,
  // which the callers ensure by clearing the record first; otherwise a skipped value would leave
  // stray memory in the file.
  if (static_cast<std::int32_t>(value) != skipped) field = static_cast<std::uint8_t>(convert(value));
}

// The counterpart of StoreReceiver: a field added to one belongs in the other too, or it is lost
// between load and save.
void RestoreReceiver(const ctyx::tagDIOPropGNX3& record, SGNX& s) {
  const ctyx::tagDIOPropGNX3Common& h = record.Common;
  s.set_MODEL_CODE(C::ConvertModel(E<ctyx::Model>(h.MODEL_CODE)));
  s.set_IP_ADDRESS(MiscHelper::ToIPAddressText(h.IP_ADDRESS));
  s.set_SIMUKE_CODE(C::ConvertDestination(E<ctyx::Destination>(h.SIMUKE_CODE)));
  // Only the byte 1 counts as set here, whereas DELAY_ADJUST below takes any byte but 0 as set.
  s.set_SUB_FLAG(h.SUB_FLAG == 1);
  // The field's size goes along as the limit for reading. The sizeof is right only because the
  // member is an array; for a pointer it would give the pointer's size.
  s.set_RECEIVER_NAME(MiscHelper::GetValidText(h.RECEIVER_NAME, sizeof h.RECEIVER_NAME));
  s.set_WORD_SYNC_SETTING(C::ConvertWordSyncSource(E<ctyx::WordSyncSource>(h.WORD_SYNC_SETTING)));
  s.set_ANT_ATT_a(C::ConvertAntAtt(E<ctyx::AntAtt>(h.ANT_ATT_a)));
  s.set_ANT_ATT_b(C::ConvertAntAtt(E<ctyx::AntAtt>(h.ANT_ATT_b)));
  s.set_ANT_DC_OUT(C::ConvertAntDcOut(E<ctyx::AntDcOut>(h.ANT_DC_OUT)));
  s.set_BAND_CODE(C::ConvertBandCode(E<ctyx::BandCode>(h.BAND_CODE)));
  s.set_DELAY_ADJUST(h.DELAY_ADJUST != 0);
  // Fills the setting object that s already holds, through its accessor, instead of building one
  // and assigning it.
  CTessalyEngineProxy::SetAlertFunctionSetting(h.ALERT_FUNCTION_SETTING, s.get_ALERT_FUNCTION_SETTING());
  s.set_BAND_BLOCK_CODE(C::ConvertBandBlockCode(E<ctyx::BandBlockCode>(h.BAND_BLOCK_CODE)));
  s.set_QL_Sensitivity(C::ConvertQL_Sensitivity(E<ctyx::QL_Sensitivity>(h.QL_Sensitivity)));
  s.set_DANTE_ID(MiscHelper::GetValidText(h.DANTE_ID, sizeof h.DANTE_ID));
  // These two are carried as plain numbers, unlike ANT_ATT_a and ANT_ATT_b, which go through the
  // converter. StoreReceiver treats them the same way.
  s.set_ANT_ATT_c(h.ANT_ATT_c);
  s.set_ANT_ATT_d(h.ANT_ATT_d);
  s.set_DIVERSITY_SETTING(C::ConvertDiversitySetting(E<ctyx::DiversitySetting>(h.DIVERSITY_SETTING)));
  s.set_MONITORING_MODE(C::ConvertMonitoringMode(E<ctyx::MonitoringMode>(h.MONITORING_MODE)));
  s.set_SUBOUT_SELECT(C::ConvertSuboutSelect(E<ctyx::SuboutSelect>(h.SUBOUT_SELECT)));
  s.set_RX_SETTING_LOCK(C::ConvertSettingLock(E<ctyx::SettingLock>(h.RX_SETTING_LOCK)));
  s.set_OUTPUT_SWAP(C::ConvertOutputSwap(E<ctyx::OutputSwap>(h.OUTPUT_SWAP)));
  s.set_DANTE_ID_MODE(C::ConvertDanteIdMode(E<ctyx::DanteIdMode>(h.DANTE_ID_MODE)));
  // The record counts its channels from 0, the host from 1.
  CTessalyEngineProxy::SetSGNXChannel(record.Ch[0], s.get_CH1());
  CTessalyEngineProxy::SetSGNXChannel(record.Ch[1], s.get_CH2());
}

void StoreReceiver(const SGNX& s, ctyx::tagDIOPropGNX3& record) {
  // The caller passes an uninitialized record, so this has to come first: it gives the fields that
  // PutUnless skips their 0 and clears padding and unused bytes.
  std::memset(&record, 0, sizeof record);
  ctyx::tagDIOPropGNX3Common& h = record.Common;
  // The value left out is 0 for the model and the destination, and 255 for the other PutUnless
  // fields of this record.
  PutUnless(h.MODEL_CODE, s.get_MODEL_CODE(), 0, [](TypeOfModel v) { return C::ConvertModel(v); });
  MiscHelper::ToIPAddressBytes(s.get_IP_ADDRESS(), h.IP_ADDRESS);
  PutUnless(h.SIMUKE_CODE, s.get_SIMUKE_CODE(), 0,
            [](TypeOfDestination v) { return C::ConvertDestination(v); });
  h.SUB_FLAG = s.get_SUB_FLAG() ? 1 : 0;
  MiscHelper::SetFieldText(h.RECEIVER_NAME, sizeof h.RECEIVER_NAME, s.get_RECEIVER_NAME());
  PutUnless(h.WORD_SYNC_SETTING, s.get_WORD_SYNC_SETTING(), 255,
            [](TypeOfWordSyncSource v) { return C::ConvertWordSyncSource(v); });
  // Without PutUnless the converter's result is written whatever the host's value is, so no value
  // is held back as "not set" for these fields.
  h.ANT_ATT_a = static_cast<std::uint8_t>(C::ConvertAntAtt(s.get_ANT_ATT_a()));
  h.ANT_ATT_b = static_cast<std::uint8_t>(C::ConvertAntAtt(s.get_ANT_ATT_b()));
  PutUnless(h.ANT_DC_OUT, s.get_ANT_DC_OUT(), 255, [](TypeOfAntDcOut v) { return C::ConvertAntDcOut(v); });
  PutUnless(h.BAND_CODE, s.get_BAND_CODE(), 255, [](TypeOfBandCode v) { return C::ConvertBandCode(v); });
  h.DELAY_ADJUST = s.get_DELAY_ADJUST() ? 1 : 0;
  CTessalyEngineProxy::SetAlertFunctionSetting(s.get_ALERT_FUNCTION_SETTING(), h.ALERT_FUNCTION_SETTING);
  PutUnless(h.BAND_BLOCK_CODE, s.get_BAND_BLOCK_CODE(), 255,
            [](TypeOfBandBlockCode v) { return C::ConvertBandBlockCode(v); });
  h.QL_Sensitivity = static_cast<std::uint8_t>(C::ConvertQL_Sensitivity(s.get_QL_Sensitivity()));
  MiscHelper::SetFieldText(h.DANTE_ID, sizeof h.DANTE_ID, s.get_DANTE_ID());
  h.ANT_ATT_c = s.get_ANT_ATT_c();
  h.ANT_ATT_d = s.get_ANT_ATT_d();
  h.DIVERSITY_SETTING = static_cast<std::uint8_t>(C::ConvertDiversitySetting(s.get_DIVERSITY_SETTING()));
  h.MONITORING_MODE = static_cast<std::uint8_t>(C::ConvertMonitoringMode(s.get_MONITORING_MODE()));
  h.SUBOUT_SELECT = static_cast<std::uint8_t>(C::ConvertSuboutSelect(s.get_SUBOUT_SELECT()));
  h.RX_SETTING_LOCK = static_cast<std::uint8_t>(C::ConvertSettingLock(s.get_RX_SETTING_LOCK()));
  h.OUTPUT_SWAP = static_cast<std::uint8_t>(C::ConvertOutputSwap(s.get_OUTPUT_SWAP()));
  h.DANTE_ID_MODE = static_cast<std::uint8_t>(C::ConvertDanteIdMode(s.get_DANTE_ID_MODE()));
  // Each call clears its own channel block again before filling it, so it does not depend on the
  // memset above.
  CTessalyEngineProxy::SetSGNXChannel(s.get_CH1(), record.Ch[0]);
  CTessalyEngineProxy::SetSGNXChannel(s.get_CH2(), record.Ch[1]);
}

// Fills an object the caller has just created, so whatever is not set here keeps the value its
// constructor gave it.
void RestoreTransmitter(const ctyx::tagDIOPropGNXChTxSetting& r, SGNZ& s) {
  ctyx::CGNZInformation information;
  // A block that does not decode leaves the defaults.
  if (information.CreateFrom(r.reserved1, sizeof r.reserved1))
    CTessalyEngineProxy::SetGNZInformation(information, s.get_GNZ_INFORMATION());
  s.set_TransmitterType(C::ConvertTransmitterType(E<ctyx::TransmitterType>(r.TransmitterType)));
  s.set_TX_NAME(MiscHelper::GetValidText(r.TX_NAME, sizeof r.TX_NAME));
  s.set_POWER_SAVE(C::ConvertPowerSave(E<ctyx::PowerSave>(r.POWER_SAVE)));
  // The mode and the value share the one RF_POWER field of the record; CGNXMetaData takes them
  // apart here and ToRfPowerRawData joins them again in StoreTransmitter.
  s.set_RF_POWER_mode(C::ConvertRfPower(ctyx::CGNXMetaData::GetRfPowerMode(r.RF_POWER)));
  s.set_RF_POWER_value(ctyx::CGNXMetaData::GetRfPowerValue(r.RF_POWER));
  s.set_INPUT_LEVEL_Status(C::ConvertInputLevelStatus(E<ctyx::InputLevelStatus>(r.INPUT_LEVEL)));
  s.set_ATT_Status(static_cast<std::uint8_t>(r.ATT_Status));
  s.set_LCF(r.LCF);
  s.set_Phantom_Status(C::ConvertPhantomStatus(E<ctyx::PhantomStatus>(r.PHANTOM)));
  s.set_Time_hour(r.Time_hour);
  s.set_Time_minutes(r.Time_minutes);
  s.set_Internal_SG(r.Internal_SG != 0);
  s.set_Lock(C::ConvertTxLock(E<ctyx::TxLock>(r.Lock)));
  s.set_Power_SW_State(r.Power_SW_State != 0);
  s.set_BatteryDisplay(C::ConvertBatteryDisplayMode(E<ctyx::BatteryDisplayMode>(r.BatteryDisplay)));
}

void StoreTransmitter(const SGNZ& s, ctyx::tagDIOPropGNXChTxSetting& r) {
  // Needed before everything else, both for the fields PutUnless skips and for reserved1, which
  // has to read as zeros when the tables do not fit.
  std::memset(&r, 0, sizeof r);
  ctyx::CGNZInformation information;
  // The tables are first gathered in the engine's own type, because that type knows how to encode
  // itself into the record's bytes.
  CTessalyEngineProxy::SetGNZInformation(s.get_GNZ_INFORMATION(), information);
  // Tables too long for the 30 bytes leave them 0.
  information.Encode(r.reserved1, sizeof r.reserved1);
  PutUnless(r.TransmitterType, s.get_TransmitterType(), 0,
            [](TypeOfTransmitter v) { return C::ConvertTransmitterType(v); });
  MiscHelper::SetFieldText(r.TX_NAME, sizeof r.TX_NAME, s.get_TX_NAME());
  PutUnless(r.POWER_SAVE, s.get_POWER_SAVE(), 255, [](TypeOfPowerSave v) { return C::ConvertPowerSave(v); });
  // Writes the mode and the value together; setting only one of them would need the other one read
  // back first.
  ctyx::CGNXMetaData::ToRfPowerRawData(C::ConvertRfPower(s.get_RF_POWER_mode()), s.get_RF_POWER_value(),
                                       r.RF_POWER);
  PutUnless(r.INPUT_LEVEL, s.get_INPUT_LEVEL_Status(), 255,
            [](TypeOfInputLevelStatus v) { return C::ConvertInputLevelStatus(v); });
  // The host keeps this as an unsigned byte, the record takes it as a signed one. A host value of
  // 255 is stored as -1, and the opposite cast in RestoreTransmitter makes it 255 again.
  r.ATT_Status = static_cast<std::int8_t>(s.get_ATT_Status());
  r.LCF = s.get_LCF();
  PutUnless(r.PHANTOM, s.get_Phantom_Status(), 255,
            [](TypeOfPhantomStatus v) { return C::ConvertPhantomStatus(v); });
  r.Time_hour = s.get_Time_hour();
  r.Time_minutes = s.get_Time_minutes();
  r.Internal_SG = s.get_Internal_SG() ? 1 : 0;
  // These two go as the host's numbers, unconverted.
  r.Lock = static_cast<std::uint8_t>(s.get_Lock());
  r.Power_SW_State = s.get_Power_SW_State() ? 1 : 0;
  r.BatteryDisplay = static_cast<std::uint8_t>(s.get_BatteryDisplay());
}

// Mirrors StoreHub field by field, so the two have to be changed together.
void RestoreHub(const ctyx::tagDIOPropZQ& r, SZQ& s) {
  s.set_MODEL_CODE(C::ConvertModel(E<ctyx::Model>(r.MODEL_CODE)));
  s.set_IP_ADDRESS(MiscHelper::ToIPAddressText(r.IP_ADDRESS));
  s.set_ZQ_Name(MiscHelper::GetValidText(r.ZQ_Name, sizeof r.ZQ_Name));
  s.set_ANT_ATT_a(C::ConvertAntAtt(E<ctyx::AntAtt>(r.ANT_ATT_a)));
  s.set_ANT_ATT_b(C::ConvertAntAtt(E<ctyx::AntAtt>(r.ANT_ATT_b)));
  s.set_ANT_DC_OUT(C::ConvertAntDcOut(E<ctyx::AntDcOut>(r.ANT_DC_OUT)));
  s.set_ANALOG_OUTPUT_LEVEL(C::ConvertAnalogOutputLevel(E<ctyx::AnalogOutputLevel>(r.ANALOG_OUTPUT_LEVEL)));
  s.set_AESEBU_LVL_MIC(C::ConvertModeAESEBU(E<ctyx::ModeAESEBU>(r.AESEBU_LVL_MIC)));
  s.set_ZQ_Sync_Source(C::ConvertWordSyncSource(E<ctyx::WordSyncSource>(r.ZQ_Sync_Source)));
  s.set_HP_Monitor_mode(C::ConvertHpMonitorMode(E<ctyx::HpMonitorMode>(r.HP_Monitor_mode)));
  CTessalyEngineProxy::SetAlertFunctionSetting(r.ALERT_FUNCTION_SETTING, s.get_ALERT_FUNCTION_SETTING());
  s.set_HP_Monitor_setting(r.HP_Monitor_setting);
  s.set_QL_Sensitivity(C::ConvertQL_Sensitivity(E<ctyx::QL_Sensitivity>(r.QL_Sensitivity)));
}

void StoreHub(const SZQ& s, ctyx::tagDIOPropZQ& r) {
  // The record arrives uninitialized from SaveSingleZQSetting, and the PutUnless fields below
  // count on finding 0.
  std::memset(&r, 0, sizeof r);
  PutUnless(r.MODEL_CODE, s.get_MODEL_CODE(), 0, [](TypeOfModel v) { return C::ConvertModel(v); });
  MiscHelper::ToIPAddressBytes(s.get_IP_ADDRESS(), r.IP_ADDRESS);
  MiscHelper::SetFieldText(r.ZQ_Name, sizeof r.ZQ_Name, s.get_ZQ_Name());
  r.ANT_ATT_a = static_cast<std::uint8_t>(C::ConvertAntAtt(s.get_ANT_ATT_a()));
  r.ANT_ATT_b = static_cast<std::uint8_t>(C::ConvertAntAtt(s.get_ANT_ATT_b()));
  // Same rule as in the receiver record: a host value of 255 leaves the byte at 0, and a later
  // load converts that 0 like any other code.
  PutUnless(r.ANT_DC_OUT, s.get_ANT_DC_OUT(), 255, [](TypeOfAntDcOut v) { return C::ConvertAntDcOut(v); });
  PutUnless(r.ANALOG_OUTPUT_LEVEL, s.get_ANALOG_OUTPUT_LEVEL(), 255,
            [](TypeOfAnalogOutputLevel v) { return C::ConvertAnalogOutputLevel(v); });
  r.AESEBU_LVL_MIC = static_cast<std::uint8_t>(C::ConvertModeAESEBU(s.get_AESEBU_LVL_MIC()));
  r.ZQ_Sync_Source = static_cast<std::uint8_t>(C::ConvertWordSyncSource(s.get_ZQ_Sync_Source()));
  PutUnless(r.HP_Monitor_mode, s.get_HP_Monitor_mode(), 255,
            [](TypeOfHpMonitorMode v) { return C::ConvertHpMonitorMode(v); });
  CTessalyEngineProxy::SetAlertFunctionSetting(s.get_ALERT_FUNCTION_SETTING(), r.ALERT_FUNCTION_SETTING);
  r.HP_Monitor_setting = s.get_HP_Monitor_setting();
  r.QL_Sensitivity = static_cast<std::uint8_t>(C::ConvertQL_Sensitivity(s.get_QL_Sensitivity()));
}

}  // namespace

// ---- documents

std::unique_ptr<GNF2MiscData> CTessalyEngineProxy::LoadFromGNF2File(const char* path) {
  // Without an engine there is nothing to load into, so the result is null, the same as the other
  // loads give on failure.
  if (m_pEngine == nullptr) return nullptr;
  return CGNF3FileOperator(m_pEngine).Load(path);
}

bool CTessalyEngineProxy::SaveAsGNF2File(const GNF2MiscData& miscData, const char* path) {
  if (m_pEngine == nullptr) return false;
  // The operator lives for this one call only and borrows the engine pointer; it keeps no state
  // between a load and a save.
  return CGNF3FileOperator(m_pEngine).Save(miscData, path);
}

// Needs no engine. Whatever CheckGNFVersion returns besides the two known versions is reported as
// GNFUnknown, so callers have a single value to test for.
GNFVersion CTessalyEngineProxy::GetGNFVersionFromFile(const char* path) {
  switch (CGNF3File::CheckGNFVersion(path)) {
    case CGNFFile::GNF2:
      return GNFVersion::GNF2;
    case CGNFFile::GNF3:
      return GNFVersion::GNF3;
    default:
      return GNFVersion::GNFUnknown;
  }
}

// Works without an engine, as the operator is built without one.
std::unique_ptr<CPAFormatData> CTessalyEngineProxy::LoadCPAFile(const char* path) {
  return CPAFileOperator().Load(path);
}

bool CTessalyEngineProxy::SaveCPAFile(const CPAFormatData& data, const char* path) {
  return CPAFileOperator().Save(data, path);
}

std::unique_ptr<SCDATFormatData> CTessalyEngineProxy::LoadSCDATFile(const char* path) {
  CSCDATFile file;
  if (!file.Load(path)) return nullptr;
  // The location is a constructor argument, so it has to be converted before any scan point can be
  // added.
  auto data = std::make_unique<SCDATFormatData>(C::ConvertLocation(file.GetLocation()));
  for (const ctyx::tagCpaScanResult& point : file.GetScanData())
    data->AddScanData(point.Frequency, point.Level);
  return data;
}

bool CTessalyEngineProxy::SaveSCDATFile(const SCDATFormatData& data, const char* path) {
  CSCDATFile file;
  for (int i = 0; i < data.CountScanData(); ++i) {
    const GNF2CommonCPAScanResult& point = *data.GetAtScanData(i);
    file.AddScanData(point.get_Frequency(), point.get_Level());
  }
  // The location is not part of the file object's content here but goes along with Save, after all
  // the points have been added in their order.
  return file.Save(C::ConvertLocation(data.get_Location()), path);
}

std::unique_ptr<SGNX> CTessalyEngineProxy::LoadSingleGNXSetting(const char* path) {
  ctyx::CSGNX3File file;
  if (!file.LoadEx(path)) return nullptr;
  auto setting = std::make_unique<SGNX>();
  RestoreReceiver(file.GetSettingGNX(), *setting);
  for (const ctyx::CustomSettingIO* block : file.GetCUSTOMs()) {
    // A fresh object for each block, so that no entry of one custom setting carries over into the
    // next.
    SGNXCustom custom;
    CustomSettingMapping::Restore(*block, custom);
    setting->AddCustom(custom);
  }
  return setting;
}

bool CTessalyEngineProxy::SaveSingleGNXSetting(const char* path, const SGNX& setting) {
  ctyx::tagDIOPropGNX3 record;
  // Fills the whole record, the bytes left uninitialized above included, so it must run before
  // SetSettingGNX hands the record over.
  StoreReceiver(setting, record);
  ctyx::CSGNX3File file;
  file.SetSettingGNX(record);
  for (int i = 0; i < setting.CountCustom(); ++i) {
    const SGNXCustom& custom = *setting.GetAtCustom(i);
    // The block is created first because its index is what ties the entries to it in StoreEntries.
    const int index = CustomSettingMapping::AddUnnamed(custom, file);
    // A negative index means that no block was added. The loop ends there, and the file is saved
    // with the receiver and the blocks added so far.
    if (index < 0) break;
    CustomSettingMapping::StoreEntries(custom, index, file);
  }
  return file.Save(path);
}

std::unique_ptr<SGNZ> CTessalyEngineProxy::LoadSingleGNZSetting(const char* path) {
  ctyx::CSGNZFile file;
  if (!file.Load(path)) return nullptr;
  auto setting = std::make_unique<SGNZ>();
  // Starts from a newly made object, so a transmitter block that does not decode shows the
  // defaults and not the values of an earlier load.
  RestoreTransmitter(file.GetSettingGNZ(), *setting);
  return setting;
}

// The record is a local that StoreTransmitter clears and fills; nothing of an existing file at
// path is read or merged.
bool CTessalyEngineProxy::SaveSingleGNZSetting(const char* path, const SGNZ& setting) {
  ctyx::tagDIOPropGNXChTxSetting record;
  StoreTransmitter(setting, record);
  ctyx::CSGNZFile file;
  file.SetSettingGNZ(record);
  return file.Save(path);
}

std::unique_ptr<SZQ> CTessalyEngineProxy::LoadSingleZQSetting(const char* path) {
  ctyx::CSZQFile file;
  if (!file.Load(path)) return nullptr;
  auto setting = std::make_unique<SZQ>();
  // Reached only after a successful Load, so the record holds what the file held.
  RestoreHub(file.GetSettingZQ(), *setting);
  return setting;
}

bool CTessalyEngineProxy::SaveSingleZQSetting(const char* path, const SZQ& setting) {
  ctyx::tagDIOPropZQ record;
  StoreHub(setting, record);
  ctyx::CSZQFile file;
  file.SetSettingZQ(record);
  return file.Save(path);
}

// Null has two causes: the file did not load, or it holds a start, alert or mark whose time is no
// date. Only the second one is logged here.
std::unique_ptr<SRDFormatData> CTessalyEngineProxy::gr_LoadSRDFile(const char* path) {
  CSRDFile file;
  if (!file.Load(path)) return nullptr;
  return CreateSRDFormatData(file);
}

bool CTessalyEngineProxy::gr_SaveSRDFile(const char* path, const SRDFormatData& data) {
  CSRDFile file;
  // Must come before Save, since the file object starts out empty and gets all its content from
  // this call.
  SetSRDFormatData(data, file);
  return file.Save(path);
}

// ---- conversions

std::unique_ptr<SRDFormatData> CTessalyEngineProxy::CreateSRDFormatData(const ctyx::CLogSRData& log) {
  const std::optional<DateTime> start = StartOf(log.GetTimeFrom());
  if (!start) return nullptr;
  // The zeros stand where the file overload passes its numbers of alerts, marks and marks on all
  // channels; a live log adds only records here.
  auto data = std::make_unique<SRDFormatData>(*start, static_cast<int>(log.GetTotalSeconds()), 0, 0, 0);
  AddRecords(log.GetDatas(), *data);
  return data;
}

std::unique_ptr<SRDFormatData> CTessalyEngineProxy::CreateSRDFormatData(const CSRDFile& file) {
  const std::optional<DateTime> start = StartOf(file.GetTimeFrom());
  if (!start) return nullptr;
  // The numbers are taken from the same lists that are added below, so they agree with what the
  // object receives when the conversion succeeds.
  auto data = std::make_unique<SRDFormatData>(
      *start, static_cast<int>(file.GetDatas().size()), static_cast<int>(file.GetAlerts().size()),
      static_cast<int>(file.GetMarks().size()), static_cast<int>(file.GetMarkAlls().size()));
  AddRecords(file.GetDatas(), *data);
  for (const ctyx::tagLogSRAlert& alert : file.GetAlerts()) {
    const std::optional<DateTime> time = ToDateTime(alert.time);
    if (!time) {
      LogInvalidDate("an alert", alert.time);
      // The object with the records and alerts added so far is released here: a recording is
      // returned whole or not at all.
      return nullptr;
    }
    data->AddAlert(*time, alert.code);
  }
  if (!AddMarks(file.GetMarks(), *data, false) || !AddMarks(file.GetMarkAlls(), *data, true)) return nullptr;
  return data;
}

void CTessalyEngineProxy::SetSRDFormatData(const SRDFormatData& data, CSRDFile& file) {
  // The start goes into the file with or without data, so that a recording
  // without seconds keeps it too.
  ctyx::tagLogSRDateTime start{};
  // Sets only year to second, so a start with milliseconds is stored as its full second.
  SetDateTime(data.get_TimeFrom(), start);
  file.SetTimeFrom(start);
  if (data.CountData() > 0) {
    ctyx::CLogSRData log;
    // The log gets the same start as the file, so the two agree whichever of them SetData keeps.
    log.SetTimeFrom(start);
    for (int i = 0; i < data.CountData(); ++i) {
      const SRDRFData& d = *data.GetAtData(i);
      // Zeroed for each second, so that no value of the previous record remains.
      ctyx::tagLogSRDataV5 r{};
      r.flag = FlagByteOf(d.get_DataFlag());
      // The branch called d in the record is held in e, since d already names the host's data; v
      // holds the diversity values.
      const SRDRFStatisticalValue a = d.get_RF_a_branch(), b = d.get_RF_b_branch(), c = d.get_RF_c_branch(),
                                  e = d.get_RF_d_branch(), v = d.get_RF_diversity();
      // Assigned by name, because the record's order (average, maximum, minimum) differs from that
      // of the host's constructor. Branch does the matching step on loading.
      r.RF_a_avg = a.get_Ave();
      r.RF_a_max = a.get_Max();
      r.RF_a_min = a.get_Min();
      r.RF_b_avg = b.get_Ave();
      r.RF_b_max = b.get_Max();
      r.RF_b_min = b.get_Min();
      r.RF_div_avg = v.get_Ave();
      r.RF_div_max = v.get_Max();
      r.RF_div_min = v.get_Min();
      r.QL = d.get_QL();
      r.RF_c_avg = c.get_Ave();
      r.RF_c_max = c.get_Max();
      r.RF_c_min = c.get_Min();
      r.RF_d_avg = e.get_Ave();
      r.RF_d_max = e.get_Max();
      r.RF_d_min = e.get_Min();
      log.Add(r);
    }
    file.SetData(log);
  }
  // Without alerts SetAlerts is not called at all, so the file object keeps the alert part it had.
  if (data.CountAlert() > 0) {
    CSRDFile::AlertList alerts;
    for (int i = 0; i < data.CountAlert(); ++i) {
      const SRDAlert& source = *data.GetAtAlert(i);
      ctyx::tagLogSRAlert alert{};
      SetDateTime(source.get_TimeAlert(), alert.time);
      alert.code = static_cast<std::uint8_t>(source.get_AlertCode());
      alerts.push_back(alert);
    }
    file.SetAlerts(alerts);
  }
  // Empty lists leave the file's parts untouched.
  if (data.CountMark() > 0) file.SetMarks(MarkBatch(data, false).List());
  // The temporary batch lives until the end of this statement, so its marks exist while
  // SetMarkAlls copies them. Keeping only the list from List() for later use would leave dangling
  // pointers.
  if (data.CountMarkAll() > 0) file.SetMarkAlls(MarkBatch(data, true).List());
}

// Leaves out the milliseconds, for which the record type has no field set here; MarkBatch stores
// them separately. The calendar parts fit their bytes, the largest being 59.
void CTessalyEngineProxy::SetDateTime(const DateTime& time, ctyx::tagLogSRDateTime& record) {
  record.year = static_cast<std::uint16_t>(time.get_Year());
  record.month = static_cast<std::uint8_t>(time.get_Month());
  record.day = static_cast<std::uint8_t>(time.get_Day());
  record.hour = static_cast<std::uint8_t>(time.get_Hour());
  record.minute = static_cast<std::uint8_t>(time.get_Minute());
  record.second = static_cast<std::uint8_t>(time.get_Second());
}

bool CTessalyEngineProxy::SetAutoSaveSetting(const SRDSaveSetting& source, CSRDSaveSetting& setting) {
  // Checked before anything is set, so that a refused setting changes nothing.
  const bool absolute = source.get_SaveTiming() == TypeOfSaveTiming::AbsoluteTime;
  if (absolute) {
    for (int i = 0; i < source.CountAbsoluteTime(); ++i) {
      // Zero is allowed, as it means midnight; only negative times are refused. A single negative
      // entry refuses the whole setting.
      if (source.GetAtAbsoluteTime(i) < TimeSpan::Zero()) return false;
    }
  } else if (source.get_Interval() < TimeSpan::Zero()) {
    return false;
  }
  // From here on nothing fails, so setting is either changed completely or not at all.
  setting.AutoSave(source.get_AutoSave());
  if (absolute) {
    setting.SetSaveTiming(ctyx::ST_ABSOLUTE_TIME);
    for (int i = 0; i < source.CountAbsoluteTime(); ++i) {
      const TimeSpan time = source.GetAtAbsoluteTime(i);
      // Only hours and minutes are kept: 08:30:45 is stored as 8 and 30.
      setting.AddAbsoluteTime(static_cast<std::uint8_t>(time.get_Hours()),
                              static_cast<std::uint8_t>(time.get_Minutes()));
    }
  } else {
    setting.SetSaveTiming(ctyx::ST_INTERVAL);
    // The whole hours of the span, not its hour of the day, so that a day's
    // interval stays a day; beyond the field's range it holds its maximum.
    const TimeSpan interval = source.get_Interval();
    // An interval of 1 day, 2 hours and 30 minutes gives 26 hours here and 30 minutes below, where
    // get_Hours would give 2. One of 300 hours is held at 255; without the limit the cast would
    // wrap it to 44.
    const std::int64_t hours = std::min<std::int64_t>(interval.get_Ticks() / TimeSpan::TicksPerHour, 255);
    setting.SetTimeInterval(static_cast<std::uint8_t>(hours),
                            static_cast<std::uint8_t>(interval.get_Minutes()));
  }
  // These settings apply to both kinds of timing, so they stay outside the branches.
  setting.ClearAfterSaving(source.get_ClearAfterSaving());
  setting.SetFolder(source.get_SaveFolder().c_str());
  setting.SetSaveDateFolder(source.get_SaveDateFolder().c_str());
  return true;
}

// Used for both channels of a receiver. The values come from two parts of the block: nearly all
// from Rx, the last one from Rm.
void CTessalyEngineProxy::SetSGNXChannel(const ctyx::tagDIOPropGNXCh& block, SGNXChannel& channel) {
  const ctyx::tagDIOPropGNXChRxSetting& rx = block.Rx;
  channel.set_TUNER_NAME(MiscHelper::GetValidText(rx.TUNER_NAME, sizeof rx.TUNER_NAME));
  channel.set_GP(rx.GP);
  channel.set_CH(rx.CH);
  channel.set_ENCRYPTION_MODE(
      C::ConvertEncryptionMode(static_cast<ctyx::EncryptionMode>(rx.ENCRYPTION_MODE)));
  channel.set_PASSWORD(MiscHelper::GetValidText(rx.PASSWORD, sizeof rx.PASSWORD));
  channel.set_ANALOG_OUTPUT_LEVEL(
      C::ConvertAnalogOutputLevel(static_cast<ctyx::AnalogOutputLevel>(rx.ANALOG_OUTPUT_LEVEL)));
  channel.set_UNBAL_Out(C::ConvertUnbalOutAtt(static_cast<ctyx::UnbalOutAtt>(rx.UNBAL_Out)));
  channel.set_Grand_Lift(C::ConvertGroundLift(static_cast<ctyx::GroundLift>(rx.Grand_Lift)));
  channel.set_Codec(C::ConvertCodecMode(static_cast<ctyx::CodecMode>(rx.Codec)));
  channel.set_BAND_CODE(C::ConvertBandCode(static_cast<ctyx::BandCode>(rx.BAND_CODE)));
  channel.set_AF_Output(rx.AF_Output);
  channel.set_MAIN_OUT_LEVEL(rx.MAIN_OUT_LEVEL);
  channel.set_RM_SETTING(C::ConvertRmSetting(static_cast<ctyx::RmSetting>(block.Rm.RM_SETTING)));
}

void CTessalyEngineProxy::SetSGNXChannel(const SGNXChannel& channel, ctyx::tagDIOPropGNXCh& block) {
  // Clears the Rx and Rm parts and everything else in the block, as PutUnless writes nothing for a
  // host value of 255.
  std::memset(&block, 0, sizeof block);
  ctyx::tagDIOPropGNXChRxSetting& rx = block.Rx;
  MiscHelper::SetFieldText(rx.TUNER_NAME, sizeof rx.TUNER_NAME, channel.get_TUNER_NAME());
  // GP and CH are copied as plain numbers in both directions, with no converter and no value left
  // out.
  rx.GP = channel.get_GP();
  rx.CH = channel.get_CH();
  MiscHelper::SetFieldText(rx.PASSWORD, sizeof rx.PASSWORD, channel.get_PASSWORD());
  PutUnless(rx.ENCRYPTION_MODE, channel.get_ENCRYPTION_MODE(), 255,
            [](TypeOfEncryptionMode v) { return C::ConvertEncryptionMode(v); });
  PutUnless(rx.ANALOG_OUTPUT_LEVEL, channel.get_ANALOG_OUTPUT_LEVEL(), 255,
            [](TypeOfAnalogOutputLevel v) { return C::ConvertAnalogOutputLevel(v); });
  PutUnless(rx.UNBAL_Out, channel.get_UNBAL_Out(), 255,
            [](TypeOfUnbalOutAtt v) { return C::ConvertUnbalOutAtt(v); });
  PutUnless(rx.Grand_Lift, channel.get_Grand_Lift(), 255,
            [](TypeOfGroundLift v) { return C::ConvertGroundLift(v); });
  PutUnless(rx.Codec, channel.get_Codec(), 255, [](TypeOfCodecMode v) { return C::ConvertCodecMode(v); });
  PutUnless(rx.BAND_CODE, channel.get_BAND_CODE(), 255,
            [](TypeOfBandCode v) { return C::ConvertBandCode(v); });
  rx.AF_Output = channel.get_AF_Output();
  rx.MAIN_OUT_LEVEL = channel.get_MAIN_OUT_LEVEL();
  // Belongs to the Rm part, outside the rx reference used above, but follows the same rule for
  // 255.
  PutUnless(block.Rm.RM_SETTING, channel.get_RM_SETTING(), 255,
            [](TypeOfRmSetting v) { return C::ConvertRmSetting(v); });
}

}  // namespace CorvaneTessalyEngine
