// The proxy's status-recorder and message-log members: the host's times,
// alerts and marks as the engine's records, the recorder's logs back as the
// host's recordings.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "bridge/CParamConverter.h"
#include "bridge/CTessalyEngineProxy.h"
#include "bridge/MiscHelper.h"
#include "core/engine/CTessalyEngine.h"
#include "core/recording/CLogSRData.h"
#include "core/recording/CLogSRMark.h"
#include "core/recording/tagLogSRAlert.h"
#include "core/recording/tagLogSRMarkHeader.h"
#include "files/CSRDSaveSetting.h"
#include "foundation/platform/Clock.h"

namespace CorvaneTessalyEngine {

namespace {

// The longest mark label the mark header's length byte can say.
constexpr std::size_t kMaxMarkLabel = 255;

// Short form for the channel conversion, which nearly every recorder call below needs.
ctyx::Channel Engine(TypeOfChannel channel) { return CParamConverter::ConvertChannel(channel); }

// A time of the host as the engine's time record: day of week 0.
tyxglib::TimeParts TimeOf(const DateTime& time, bool withMilliseconds) {
  tyxglib::TimeParts parts;
  parts.year = time.get_Year();
  parts.month = time.get_Month();
  parts.day = time.get_Day();
  parts.hour = time.get_Hour();
  parts.minute = time.get_Minute();
  parts.second = time.get_Second();
  // The caller decides about the milliseconds: message-log entries keep them, while the start of a
  // log query is cut to the whole second.
  parts.millisecond = withMilliseconds ? time.get_Millisecond() : 0;
  parts.dayOfWeek = 0;
  return parts;
}

ctyx::tagLogSRAlert AlertOf(const SRDAlert& alert) {
  // Zeroed first, so that a byte not set below has a defined value when the record is handed on.
  ctyx::tagLogSRAlert record{};
  CTessalyEngineProxy::SetDateTime(alert.get_TimeAlert(), record.time);
  // The record keeps the code in one byte, so codes have to stay within 0 to 255 to arrive
  // unchanged.
  record.code = static_cast<std::uint8_t>(alert.get_AlertCode());
  return record;
}

}  // namespace

bool CTessalyEngineProxy::gr_StartGNXStatusRecorder() {
  return m_pEngine != nullptr && m_pEngine->gr_StartGNXStatusRecorder();
}

bool CTessalyEngineProxy::gr_StopGNXStatusRecorder() {
  return m_pEngine != nullptr && m_pEngine->gr_StopGNXStatusRecorder();
}

bool CTessalyEngineProxy::gr_ClearGNXStatusLog() {
  return m_pEngine != nullptr && m_pEngine->gr_ClearGNXStatusLog();
}

// The overload with a handle clears the log of that one device; the one above names no device.
bool CTessalyEngineProxy::gr_ClearGNXStatusLog(std::uint32_t handle) {
  return m_pEngine != nullptr && m_pEngine->gr_ClearGNXStatusLog(handle);
}

std::unique_ptr<SRDFormatData> CTessalyEngineProxy::gr_GetGNXStatusLog(std::uint32_t handle,
                                                                       TypeOfChannel channel) {
  ctyx::CLogSRData log;
  // The engine fills its own log object, which is then turned into the host's format. Null means
  // no engine or a refused request; an accepted one gives an object that the caller owns.
  if (m_pEngine == nullptr || !m_pEngine->gr_GetGNXStatusLog(handle, Engine(channel), log)) return nullptr;
  return CreateSRDFormatData(log);
}

std::unique_ptr<SRDFormatData> CTessalyEngineProxy::gr_GetGNXStatusLog(std::uint32_t handle,
                                                                       TypeOfChannel channel,
                                                                       const DateTime& timeFrom,
                                                                       std::uint32_t seconds) {
  ctyx::CLogSRData log;
  if (m_pEngine == nullptr ||
      !m_pEngine->gr_GetGNXStatusLog(handle, Engine(channel), TimeOf(timeFrom, false), seconds, log)) {
    return nullptr;
  }
  return CreateSRDFormatData(log);
}

bool CTessalyEngineProxy::gr_AddAlert(std::uint32_t handle, TypeOfChannel channel, const SRDAlert& alert) {
  return m_pEngine != nullptr && m_pEngine->gr_AddAlert(handle, Engine(channel), AlertOf(alert));
}

bool CTessalyEngineProxy::gr_RemoveAlert(std::uint32_t handle, TypeOfChannel channel, int index, int count) {
  // Index and count go through as they are; judging whether they fit the list of alerts is left to
  // the engine.
  return m_pEngine != nullptr && m_pEngine->gr_RemoveAlert(handle, Engine(channel), index, count);
}

bool CTessalyEngineProxy::gr_SetAlert(std::uint32_t handle, TypeOfChannel channel,
                                      const std::vector<SRDAlert>& alerts) {
  if (m_pEngine == nullptr) return false;
  std::list<ctyx::tagLogSRAlert> records;
  // Keeps the host's order. An empty vector is no error here: the engine receives an empty list.
  for (const SRDAlert& alert : alerts) records.push_back(AlertOf(alert));
  return m_pEngine->gr_SetAlert(handle, Engine(channel), records);
}

bool CTessalyEngineProxy::gr_SetMark(bool markAll, std::uint32_t handle, TypeOfChannel channel,
                                     const std::vector<SRDMark>& marks) {
  if (m_pEngine == nullptr) return false;
  // The engine copies the marks; these go when the call returns.
  std::vector<std::unique_ptr<ctyx::CLogSRMark>> owned;
  // The engine wants plain pointers, so two containers run side by side: owned keeps the marks
  // alive, list points at them. Growth of the vector moves the owners and not the marks, so the
  // pointers stay valid until the call returns.
  std::list<ctyx::CLogSRMark*> list;
  for (const SRDMark& source : marks) {
    // A label longer than the length byte can say is cut to fit, at a
    // character boundary, as a saved recording keeps it.
    const std::string label = nativeHelper::MiscHelper::CutToBytes(source.get_Label(), kMaxMarkLabel);
    ctyx::tagLogSRMarkHeader header{};
    header.markNo = static_cast<std::uint8_t>(source.get_MarkNo());
    header.enable = source.get_EnableFlag() ? 1 : 0;
    SetDateTime(source.get_TimeMark(), header.time);
    header.commentLength = static_cast<std::uint8_t>(label.size());
    // The milliseconds have a header field of their own beside the time record.
    header.milliseconds = static_cast<std::uint16_t>(source.get_TimeMark().get_Millisecond());
    auto mark = std::make_unique<ctyx::CLogSRMark>(header);
    mark->SetComment(label.c_str());
    // Before the move below, which leaves mark empty; in the other order the list would receive a
    // null pointer.
    list.push_back(mark.get());
    owned.push_back(std::move(mark));
  }
  return m_pEngine->gr_SetMark(markAll, handle, Engine(channel), list);
}

bool CTessalyEngineProxy::gr_SaveAsSRDFile(const char* folder) {
  return m_pEngine != nullptr && m_pEngine->gr_SaveAsSRDFile(folder);
}

bool CTessalyEngineProxy::gr_SetAutoSaveSetting(const SRDSaveSetting& setting) {
  if (m_pEngine == nullptr) return false;
  CSRDSaveSetting engine;
  // The conversion can refuse the setting, and then the engine is not called and keeps what it
  // has.
  return SetAutoSaveSetting(setting, engine) && m_pEngine->gr_SetAutoSaveSetting(engine);
}

bool CTessalyEngineProxy::InitializeMessageLog(const char* folder, const char* title) {
  return m_pEngine != nullptr && m_pEngine->InitializeMessageLog(folder, title);
}

bool CTessalyEngineProxy::AddMessageLog(const MessageLogItem& item) {
  // An entry without any message line is refused here and does not reach the engine.
  if (m_pEngine == nullptr || item.get_CountMessage() == 0) return false;
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(item.get_CountMessage()));
  for (std::int32_t i = 0; i < item.get_CountMessage(); ++i) lines.push_back(item.GetAtMessage(i));
  // The time keeps its milliseconds, unlike in the log query. The two text pointers are good for
  // the duration of this call only, so the engine has to copy what it keeps.
  return m_pEngine->AddMessageLog(TimeOf(item.get_LogTime(), true), item.get_DeviceName().c_str(),
                                  item.get_Channel().c_str(), lines);
}

}  // namespace CorvaneTessalyEngine
