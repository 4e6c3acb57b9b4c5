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
#include "bridge/MiscHelper.h"
#include "core/recording/CLogSRData.h"
#include "core/recording/CLogSRMark.h"
#include "files/CGNF3File.h"
#include "files/CSCDATFile.h"
#include "files/CSRDFile.h"
#include "files/CSRDSaveSetting.h"
#include "files/GNFRecords.h"
#include "foundation/Logger.h"

using nativeHelper::MiscHelper;

namespace CorvaneTessalyEngine {

namespace {

// The longest mark label a recording keeps: its length byte's range.
constexpr std::size_t kMaxMarkLabel = 255;

std::optional<DateTime> ToDateTime(const ctyx::tagLogSRDateTime& t, int millisecond = 0) {
  return DateTime::TryCreate(t.year, t.month, t.day, t.hour, t.minute, t.second, millisecond);
}

void LogInvalidDate(const char* what, const ctyx::tagLogSRDateTime& t) {
  Logger::Log0(
      Logger::ERROR,
      "<CTessalyEngineProxy::CreateSRDFormatData> <Invalid DateTime[%04u-%02u-%02u %02u:%02u:%02u] of %s>",
      static_cast<unsigned>(t.year), t.month, t.day, t.hour, t.minute, t.second, what);
}

// A recording's start: year 0 stands for "not set" and becomes the current
// local time, as the live recorder's logs have it.
std::optional<DateTime> StartOf(const ctyx::tagLogSRDateTime& t) {
  if (t.year == 0) return DateTime::Now();
  std::optional<DateTime> start = ToDateTime(t);
  if (!start) LogInvalidDate("the recording start", t);
  return start;
}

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
  return SRDRFStatisticalValue(average, minimum, maximum);
}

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
  for (const ctyx::CLogSRMark* mark : marks) {
    const ctyx::tagLogSRMarkHeader& h = mark->GetHeader();
    // The time without its milliseconds.
    const std::optional<DateTime> time = ToDateTime(h.time);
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
  MarkBatch(const SRDFormatData& data, bool markAll) {
    const int count = markAll ? data.CountMarkAll() : data.CountMark();
    for (int i = 0; i < count; ++i) {
      const SRDMark& source = markAll ? *data.GetAtMarkAll(i) : *data.GetAtMark(i);
      // A label longer than the length byte can say is cut to fit, so that
      // the file keeps as much of it as it can hold.
      const std::string label = MiscHelper::CutToBytes(source.get_Label(), kMaxMarkLabel);
      ctyx::tagLogSRMarkHeader header{};
      header.markNo = static_cast<std::uint8_t>(source.get_MarkNo());
      header.enable = source.get_EnableFlag() ? 1 : 0;
      CTessalyEngineProxy::SetDateTime(source.get_TimeMark(), header.time);
      header.commentLength = static_cast<std::uint8_t>(label.size());
      header.milliseconds = static_cast<std::uint16_t>(source.get_TimeMark().get_Millisecond());
      auto mark = std::make_unique<ctyx::CLogSRMark>(header);
      mark->SetComment(label.c_str());
      m_list.push_back(mark.get());
      m_owned.push_back(std::move(mark));
    }
  }
  const CSRDFile::MarkList& List() const { return m_list; }

 private:
  std::vector<std::unique_ptr<ctyx::CLogSRMark>> m_owned;
  CSRDFile::MarkList m_list;
};

}  // namespace

// ---- documents

std::unique_ptr<GNF2MiscData> CTessalyEngineProxy::LoadFromGNF2File(const char* path) {
  if (m_pEngine == nullptr) return nullptr;
  return CGNF3FileOperator(m_pEngine).Load(path);
}

bool CTessalyEngineProxy::SaveAsGNF2File(const GNF2MiscData& miscData, const char* path) {
  if (m_pEngine == nullptr) return false;
  return CGNF3FileOperator(m_pEngine).Save(miscData, path);
}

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

std::unique_ptr<CPAFormatData> CTessalyEngineProxy::LoadCPAFile(const char* path) {
  return CPAFileOperator().Load(path);
}

bool CTessalyEngineProxy::SaveCPAFile(const CPAFormatData& data, const char* path) {
  return CPAFileOperator().Save(data, path);
}

std::unique_ptr<SCDATFormatData> CTessalyEngineProxy::LoadSCDATFile(const char* path) {
  CSCDATFile file;
  if (!file.Load(path)) return nullptr;
  auto data = std::make_unique<SCDATFormatData>(CParamConverter::ConvertLocation(file.GetLocation()));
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
  return file.Save(CParamConverter::ConvertLocation(data.get_Location()), path);
}

std::unique_ptr<SRDFormatData> CTessalyEngineProxy::gr_LoadSRDFile(const char* path) {
  CSRDFile file;
  if (!file.Load(path)) return nullptr;
  return CreateSRDFormatData(file);
}

bool CTessalyEngineProxy::gr_SaveSRDFile(const char* path, const SRDFormatData& data) {
  CSRDFile file;
  SetSRDFormatData(data, file);
  return file.Save(path);
}

// ---- conversions

std::unique_ptr<SRDFormatData> CTessalyEngineProxy::CreateSRDFormatData(const ctyx::CLogSRData& log) {
  const std::optional<DateTime> start = StartOf(log.GetTimeFrom());
  if (!start) return nullptr;
  auto data = std::make_unique<SRDFormatData>(*start, static_cast<int>(log.GetTotalSeconds()), 0, 0, 0);
  AddRecords(log.GetDatas(), *data);
  return data;
}

std::unique_ptr<SRDFormatData> CTessalyEngineProxy::CreateSRDFormatData(const CSRDFile& file) {
  const std::optional<DateTime> start = StartOf(file.GetTimeFrom());
  if (!start) return nullptr;
  auto data = std::make_unique<SRDFormatData>(
      *start, static_cast<int>(file.GetDatas().size()), static_cast<int>(file.GetAlerts().size()),
      static_cast<int>(file.GetMarks().size()), static_cast<int>(file.GetMarkAlls().size()));
  AddRecords(file.GetDatas(), *data);
  for (const ctyx::tagLogSRAlert& alert : file.GetAlerts()) {
    const std::optional<DateTime> time = ToDateTime(alert.time);
    if (!time) {
      LogInvalidDate("an alert", alert.time);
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
  SetDateTime(data.get_TimeFrom(), start);
  file.SetTimeFrom(start);
  if (data.CountData() > 0) {
    ctyx::CLogSRData log;
    log.SetTimeFrom(start);
    for (int i = 0; i < data.CountData(); ++i) {
      const SRDRFData& d = *data.GetAtData(i);
      ctyx::tagLogSRDataV5 r{};
      r.flag = FlagByteOf(d.get_DataFlag());
      const SRDRFStatisticalValue a = d.get_RF_a_branch(), b = d.get_RF_b_branch(), c = d.get_RF_c_branch(),
                                  e = d.get_RF_d_branch(), v = d.get_RF_diversity();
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
  if (data.CountMarkAll() > 0) file.SetMarkAlls(MarkBatch(data, true).List());
}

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
      if (source.GetAtAbsoluteTime(i) < TimeSpan::Zero()) return false;
    }
  } else if (source.get_Interval() < TimeSpan::Zero()) {
    return false;
  }
  setting.AutoSave(source.get_AutoSave());
  if (absolute) {
    setting.SetSaveTiming(ctyx::ST_ABSOLUTE_TIME);
    for (int i = 0; i < source.CountAbsoluteTime(); ++i) {
      const TimeSpan time = source.GetAtAbsoluteTime(i);
      setting.AddAbsoluteTime(static_cast<std::uint8_t>(time.get_Hours()),
                              static_cast<std::uint8_t>(time.get_Minutes()));
    }
  } else {
    setting.SetSaveTiming(ctyx::ST_INTERVAL);
    // The whole hours of the span, not its hour of the day, so that a day's
    // interval stays a day; beyond the field's range it holds its maximum.
    const TimeSpan interval = source.get_Interval();
    const std::int64_t hours = std::min<std::int64_t>(interval.get_Ticks() / TimeSpan::TicksPerHour, 255);
    setting.SetTimeInterval(static_cast<std::uint8_t>(hours),
                            static_cast<std::uint8_t>(interval.get_Minutes()));
  }
  setting.ClearAfterSaving(source.get_ClearAfterSaving());
  setting.SetFolder(source.get_SaveFolder().c_str());
  setting.SetSaveDateFolder(source.get_SaveDateFolder().c_str());
  return true;
}

void CTessalyEngineProxy::SetSGNXChannel(const ctyx::tagDIOPropGNXCh& block, SGNXChannel& channel) {
  const ctyx::tagDIOPropGNXChRxSetting& rx = block.Rx;
  channel.set_TUNER_NAME(MiscHelper::GetValidText(rx.TUNER_NAME, sizeof rx.TUNER_NAME));
  channel.set_GP(rx.GP);
  channel.set_CH(rx.CH);
  channel.set_ENCRYPTION_MODE(
      CParamConverter::ConvertEncryptionMode(static_cast<ctyx::EncryptionMode>(rx.ENCRYPTION_MODE)));
  channel.set_PASSWORD(MiscHelper::GetValidText(rx.PASSWORD, sizeof rx.PASSWORD));
  channel.set_ANALOG_OUTPUT_LEVEL(CParamConverter::ConvertAnalogOutputLevel(
      static_cast<ctyx::AnalogOutputLevel>(rx.ANALOG_OUTPUT_LEVEL)));
  channel.set_UNBAL_Out(CParamConverter::ConvertUnbalOutAtt(static_cast<ctyx::UnbalOutAtt>(rx.UNBAL_Out)));
  channel.set_Grand_Lift(CParamConverter::ConvertGroundLift(static_cast<ctyx::GroundLift>(rx.Grand_Lift)));
  channel.set_Codec(CParamConverter::ConvertCodecMode(static_cast<ctyx::CodecMode>(rx.Codec)));
  channel.set_BAND_CODE(CParamConverter::ConvertBandCode(static_cast<ctyx::BandCode>(rx.BAND_CODE)));
  channel.set_AF_Output(rx.AF_Output);
  channel.set_MAIN_OUT_LEVEL(rx.MAIN_OUT_LEVEL);
  channel.set_RM_SETTING(
      CParamConverter::ConvertRmSetting(static_cast<ctyx::RmSetting>(block.Rm.RM_SETTING)));
}

namespace {

// An enumeration of a channel block is written only when the host's value
// is not 255 (unknown or no function); otherwise its byte stays 0.
template <class Managed, class Convert>
void PutKnown(std::uint8_t& field, Managed value, Convert convert) {
  if (static_cast<std::int32_t>(value) != 255) field = static_cast<std::uint8_t>(convert(value));
}

}  // namespace

void CTessalyEngineProxy::SetSGNXChannel(const SGNXChannel& channel, ctyx::tagDIOPropGNXCh& block) {
  std::memset(&block, 0, sizeof block);
  ctyx::tagDIOPropGNXChRxSetting& rx = block.Rx;
  MiscHelper::SetFieldText(rx.TUNER_NAME, sizeof rx.TUNER_NAME, channel.get_TUNER_NAME());
  rx.GP = channel.get_GP();
  rx.CH = channel.get_CH();
  MiscHelper::SetFieldText(rx.PASSWORD, sizeof rx.PASSWORD, channel.get_PASSWORD());
  PutKnown(rx.ENCRYPTION_MODE, channel.get_ENCRYPTION_MODE(),
           [](TypeOfEncryptionMode v) { return CParamConverter::ConvertEncryptionMode(v); });
  PutKnown(rx.ANALOG_OUTPUT_LEVEL, channel.get_ANALOG_OUTPUT_LEVEL(),
           [](TypeOfAnalogOutputLevel v) { return CParamConverter::ConvertAnalogOutputLevel(v); });
  PutKnown(rx.UNBAL_Out, channel.get_UNBAL_Out(),
           [](TypeOfUnbalOutAtt v) { return CParamConverter::ConvertUnbalOutAtt(v); });
  PutKnown(rx.Grand_Lift, channel.get_Grand_Lift(),
           [](TypeOfGroundLift v) { return CParamConverter::ConvertGroundLift(v); });
  PutKnown(rx.Codec, channel.get_Codec(),
           [](TypeOfCodecMode v) { return CParamConverter::ConvertCodecMode(v); });
  PutKnown(rx.BAND_CODE, channel.get_BAND_CODE(),
           [](TypeOfBandCode v) { return CParamConverter::ConvertBandCode(v); });
  rx.AF_Output = channel.get_AF_Output();
  rx.MAIN_OUT_LEVEL = channel.get_MAIN_OUT_LEVEL();
  PutKnown(block.Rm.RM_SETTING, channel.get_RM_SETTING(),
           [](TypeOfRmSetting v) { return CParamConverter::ConvertRmSetting(v); });
}

}  // namespace CorvaneTessalyEngine
