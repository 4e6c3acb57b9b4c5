// The host's status-recorder, message-log and configuration-lookup methods.
// Without a proxy: false, null, an empty text or empty arrays, and the out
// value of the integer lookup untouched.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/CTessalyEngineProxy.h"
#include "bridge/TessalyEngine.h"

namespace CorvaneTessalyEngine {

// Proxy() is read once into a local, so the pointer that is tested is also the pointer that is
// called, and && skips the call when it is null. False can mean an engine that was not initialized
// or a refusal by the proxy; the caller cannot tell these apart.
bool TessalyEngine::gr_StartGNXStatusRecorder() {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gr_StartGNXStatusRecorder();
}

bool TessalyEngine::gr_StopGNXStatusRecorder() {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gr_StopGNXStatusRecorder();
}

bool TessalyEngine::gr_ClearGNXStatusLog() {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gr_ClearGNXStatusLog();
}

// The handle picks the recording to clear. An unknown handle is refused with false, as the test
// shows with handle 7, while the overload without a handle gives true on the same engine.
bool TessalyEngine::gr_ClearGNXStatusLog(std::uint32_t unDeviceHandle) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gr_ClearGNXStatusLog(unDeviceHandle);
}

// Null means either no proxy or no recording under this handle, so callers check the pointer
// before reading counts from it. Ownership of the returned data passes to the caller.
std::unique_ptr<SRDFormatData> TessalyEngine::gr_GetGNXStatusLog(std::uint32_t unDeviceHandle,
                                                                 TypeOfChannel eChannel) {
  CTessalyEngineProxy* proxy = Proxy();
  // The nullptr branch converts to the unique_ptr type of the other branch, so both leave the
  // method as the same owning type.
  return proxy != nullptr ? proxy->gr_GetGNXStatusLog(unDeviceHandle, eChannel) : nullptr;
}

std::unique_ptr<SRDFormatData> TessalyEngine::gr_GetGNXStatusLog(std::uint32_t unDeviceHandle,
                                                                 TypeOfChannel eChannel,
                                                                 const DateTime& timeFrom,
                                                                 std::uint32_t unDurationSec) {
  CTessalyEngineProxy* proxy = Proxy();
  // The window is a start and a length in seconds, not a start and an end: a start of 10:00:02
  // with length 2 yields two records, the first stamped 10:00:02.
  return proxy != nullptr ? proxy->gr_GetGNXStatusLog(unDeviceHandle, eChannel, timeFrom, unDurationSec)
                          : nullptr;
}

bool TessalyEngine::gr_AddAlert(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, const SRDAlert& alert) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gr_AddAlert(unDeviceHandle, eChannel, alert);
}

// The index counts from zero: removing 1 alert at index 0 from a list of two leaves the second. A
// count past the end is accepted, so index 1 with count 5 on two alerts still gives true.
bool TessalyEngine::gr_RemoveAlert(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, int index,
                                   int count) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gr_RemoveAlert(unDeviceHandle, eChannel, index, count);
}

bool TessalyEngine::gr_SetAlert(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                const std::vector<SRDAlert>& listAlert) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gr_SetAlert(unDeviceHandle, eChannel, listAlert);
}

// With bMarkAll true the marks land in the mark-all list of the saved data, although a channel is
// passed too; with false they go to the channel's own list.
bool TessalyEngine::gr_SetMark(bool bMarkAll, std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                               const std::vector<SRDMark>& listMark) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gr_SetMark(bMarkAll, unDeviceHandle, eChannel, listMark);
}

// True means that the save was accepted, not that it is complete. The SaveSRDFileEnd notification
// tells the host when the files can be read.
bool TessalyEngine::gr_SaveAsSRDFile(const std::string& strFolderPath) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gr_SaveAsSRDFile(strFolderPath.c_str());
}

bool TessalyEngine::gr_SetAutoSaveSetting(const SRDSaveSetting& setting) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gr_SetAutoSaveSetting(setting);
}

// This has to succeed before AddMessageLog can, because an entry is refused while no series is
// open.
bool TessalyEngine::InitializeMessageLog(const std::string& strLogFolder, const std::string& strLogTitle) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->InitializeMessageLog(strLogFolder.c_str(), strLogTitle.c_str());
}

bool TessalyEngine::AddMessageLog(const MessageLogItem& item) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->AddMessageLog(item);
}

// A failed lookup leaves rOutValue as it came in, so the caller can preset a fallback: -7 is still
// -7 after a miss.
bool TessalyEngine::FindDeviceConfigValueAsInt(const std::string& strConfigFileName,
                                               const std::string& strTagName, std::int32_t& rOutValue) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr &&
         proxy->FindDeviceConfigValueAsInt(strConfigFileName.c_str(), strTagName.c_str(), rOutValue);
}

// Spaces around a stored value are kept, so callers that compare the text have to allow for them.
std::string TessalyEngine::FindDeviceConfigValueAsString(const std::string& strConfigFileName,
                                                         const std::string& strTagName) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr
             ? proxy->FindDeviceConfigValueAsString(strConfigFileName.c_str(), strTagName.c_str())
             : std::string();
}

std::vector<std::int32_t> TessalyEngine::FindDeviceConfigValueAsIntArrray(
    const std::string& strConfigFileName, const std::string& strTagName) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr
             ? proxy->FindDeviceConfigValueAsIntArrray(strConfigFileName.c_str(), strTagName.c_str())
             : std::vector<std::int32_t>();
}

// A missing file gives the same empty array as a missing proxy, so emptiness alone does not tell
// the caller why nothing was found.
std::vector<std::string> TessalyEngine::FindDeviceConfigValueAsStringArray(
    const std::string& strConfigFileName, const std::string& strTagName) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr
             ? proxy->FindDeviceConfigValueAsStringArray(strConfigFileName.c_str(), strTagName.c_str())
             : std::vector<std::string>();
}

}  // namespace CorvaneTessalyEngine
