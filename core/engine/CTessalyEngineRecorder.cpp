// The façade's message-log and status-recorder members.  They run on the
// caller's thread under the locks of the message log and the recorder,
// except the save and the auto-save setting, which are posted to DataAccess.
#include <string>

#include "core/dataaccess/DataAccess.h"
#include "core/engine/CTessalyEngine.h"
#include "core/engine/CTessalyEngineBody.h"
#include "foundation/Logger.h"

namespace {

// Turns a null C string into an empty one, so optional arguments can go into std::string
// parameters and "%s" formatting, where null is not allowed.
const char* Text(const char* text) { return text != nullptr ? text : ""; }

// Each member loads body_ once and works with that one pointer. A null body and a body without a
// DataAccess both come back as null, so callers need a single test; an engine that was not
// initialized therefore answers false.
ctyx::DataAccess* DataAccessOf(CTessalyEngineBody* body) {
  return body != nullptr ? body->GetDataAccess() : nullptr;
}

// The calendar part of a time as a recording date-time; false for parts
// that name no such time, which the 7-byte image would silently wrap.
bool ToLogTime(const tyxglib::TimeParts& time, ctyx::tagLogSRDateTime& out) {
  // The upper bounds matter because the fields are narrower than int: year 70000 would wrap to
  // 4464 in 16 bits, and month 257 to 1 in 8 bits. Milliseconds are neither checked nor carried
  // over.
  if (time.year < 1 || time.year > 0xFFFF || time.month < 1 || time.month > 12 || time.day < 1 ||
      time.day > 31 || time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 ||
      time.second < 0 || time.second > 59) {
    // The output is left as the caller had it; fields are written only after the whole check has
    // passed.
    return false;
  }
  // The casts lose nothing here, since each value was checked against a range that fits its field.
  out.year = static_cast<std::uint16_t>(time.year);
  out.month = static_cast<std::uint8_t>(time.month);
  out.day = static_cast<std::uint8_t>(time.day);
  out.hour = static_cast<std::uint8_t>(time.hour);
  out.minute = static_cast<std::uint8_t>(time.minute);
  out.second = static_cast<std::uint8_t>(time.second);
  return true;
}

}  // namespace

// --- Message log ------------------------------------------------------------------

bool CTessalyEngine::InitializeMessageLog(const char* folder, const char* baseName) {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  if (dataAccess == nullptr) return false;
  // The log folder doubles as the fallback folder for auto-saves. It is set before the log opens,
  // so it takes effect even when Initialize then returns false.
  dataAccess->SetAutoSaveDefaultFolder(Text(folder));
  return dataAccess->GetMessageLog().Initialize(Text(folder), Text(baseName));
}

bool CTessalyEngine::AddMessageLog(const tyxglib::TimeParts& time, const char* receiverName, const char* channel,
                                   const std::vector<std::string>& lines) {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  // The null test has to come first: && stops there when no DataAccess exists, and the call
  // answers false.
  return dataAccess != nullptr &&
         dataAccess->GetMessageLog().Add(time, Text(receiverName), Text(channel), lines);
}

// --- Status recorder --------------------------------------------------------------

bool CTessalyEngine::gr_StartGNXStatusRecorder() {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  if (dataAccess == nullptr) return false;
  // The class name in this text is part of what the tests compare character by character, so
  // rewording a log line here means changing the expected lines with it.
  Logger::Log1(Logger::INFO_, "<CTessalyEngineBody::gr_StartGNXStatusRecorder>");
  const bool started = dataAccess->GetRecorder().Start();
  // The flag follows the result of Start, so a start that fails leaves DataAccess with the
  // recorder marked as not running.
  dataAccess->SetRecorderRunning(started);
  return started;
}

bool CTessalyEngine::gr_StopGNXStatusRecorder() {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  if (dataAccess == nullptr) return false;
  Logger::Log1(Logger::INFO_, "<CTessalyEngineBody::gr_StopGNXStatusRecorder>");
  // Reverse order of the start: the flag drops first, so DataAccess does not go on seeing a
  // running recorder once it has stopped.
  dataAccess->SetRecorderRunning(false);
  return dataAccess->GetRecorder().Stop();
}

bool CTessalyEngine::gr_GetGNXStatusLog(std::uint32_t handle, ctyx::Channel ch, ctyx::CLogSRData& log) {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  return dataAccess != nullptr && dataAccess->GetRecorder().GetGNXStatusLog(handle, ch, log);
}

// Reads a stretch of the recording by start time and length in seconds. The start is converted to
// the recorder's date-time first, and an impossible one is logged and refused before the recorder
// is asked.
bool CTessalyEngine::gr_GetGNXStatusLog(std::uint32_t handle, ctyx::Channel ch, const tyxglib::TimeParts& start,
                                        std::uint32_t seconds, ctyx::CLogSRData& log) {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  if (dataAccess == nullptr) return false;
  ctyx::tagLogSRDateTime from{};
  // On refusal the caller's log is not touched, as the recorder has not been called yet.
  if (!ToLogTime(start, from)) {
    Logger::Log1(Logger::WARN_,
                 "<CTessalyEngine::gr_GetGNXStatusLog> <Invalid start time %04d/%02d/%02d %02d:%02d:%02d>",
                 start.year, start.month, start.day, start.hour, start.minute, start.second);
    return false;
  }
  return dataAccess->GetRecorder().GetGNXStatusLog(handle, ch, from, seconds, log);
}

// Clears the logs of all handles. The recorder's call reports nothing back, so true means only
// that the engine was there to ask.
bool CTessalyEngine::gr_ClearGNXStatusLog() {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  if (dataAccess == nullptr) return false;
  Logger::Log1(Logger::INFO_, "<CTessalyEngineBody::gr_ClearGNXStatusLog>");
  dataAccess->GetRecorder().ClearGNXStatusLog();
  return true;
}

// Clears one handle's log; here the result is the recorder's own, false for a handle it has no log
// for.
bool CTessalyEngine::gr_ClearGNXStatusLog(std::uint32_t handle) {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  if (dataAccess == nullptr) return false;
  Logger::Log1(Logger::INFO_, "<CTessalyEngineBody::gr_ClearGNXStatusLog> <HANDLE[0x%08X]>", handle);
  return dataAccess->GetRecorder().ClearGNXStatusLog(handle);
}

bool CTessalyEngine::gr_AddAlert(std::uint32_t handle, ctyx::Channel ch, const ctyx::tagLogSRAlert& alert) {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  if (dataAccess == nullptr) return false;
  Logger::Log1(Logger::INFO_, "<CTessalyEngineBody::gr_AddAlert> <HANDLE[0x%08X] CH[%d]>", handle,
               static_cast<int>(ch));
  return dataAccess->GetRecorder().AddRFChartAlert(handle, ch, alert);
}

// Takes a start position and a count, passed on unchecked; the log line carries only handle and
// channel.
bool CTessalyEngine::gr_RemoveAlert(std::uint32_t handle, ctyx::Channel ch, int first, int count) {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  if (dataAccess == nullptr) return false;
  Logger::Log1(Logger::INFO_, "<CTessalyEngineBody::gr_RemoveAlert> <HANDLE[0x%08X] CH[%d]>", handle,
               static_cast<int>(ch));
  return dataAccess->GetRecorder().RemoveRFChartAlert(handle, ch, first, count);
}

bool CTessalyEngine::gr_SetAlert(std::uint32_t handle, ctyx::Channel ch,
                                 const std::list<ctyx::tagLogSRAlert>& alerts) {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  if (dataAccess == nullptr) return false;
  Logger::Log1(Logger::INFO_, "<CTessalyEngineBody::gr_SetAlert> <HANDLE[0x%08X] CH[%d]>", handle,
               static_cast<int>(ch));
  return dataAccess->GetRecorder().SetRFChartAlert(handle, ch, alerts);
}

// With markAll set, the marks belong to the whole receiver and turn up in the files of both
// channels, whichever channel is passed.
bool CTessalyEngine::gr_SetMark(bool markAll, std::uint32_t handle, ctyx::Channel ch,
                                const std::list<ctyx::CLogSRMark*>& marks) {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  if (dataAccess == nullptr) return false;
  Logger::Log1(Logger::INFO_, "<CTessalyEngineBody::gr_SetMark> <MarkAll[%d] HANDLE[0x%08X] CH[%d]>",
               markAll ? 1 : 0, handle, static_cast<int>(ch));
  return dataAccess->GetRecorder().SetRFChartMark(markAll, handle, ch, marks);
}

// True says the save was accepted, not that files were written: a save into a missing folder also
// answers true, and its outcome arrives through the save callbacks.
bool CTessalyEngine::gr_SaveAsSRDFile(const char* folder) {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  if (dataAccess == nullptr) return false;
  Logger::Log1(Logger::INFO_, "<CTessalyEngineBody::gr_SaveAsSRDFile> <%s>", Text(folder));
  return dataAccess->SaveAsSRDFile(Text(folder));
}

// Unlike its neighbours this member writes no log line of its own.
bool CTessalyEngine::gr_SetAutoSaveSetting(const CSRDSaveSetting& setting) {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  return dataAccess != nullptr && dataAccess->SetAutoSaveSetting(setting);
}
