// DataAccess's side of the recordings: the save and auto-save-setting
// requests, their handlers, the once-a-second auto-save check and the save
// loop that writes every registered receiver's channel logs through the
// status recorder, with begin, progress and end reported on this thread.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/dataaccess/DaCallback.h"
#include "core/dataaccess/DaCommandAutoSave.h"
#include "core/dataaccess/DataAccess.h"
#include "devices/model/CDeviceGNX.h"
#include "foundation/FileHelper.h"
#include "foundation/Logger.h"
#include "foundation/PerfLogHelper.h"
#include "foundation/StringHelper.h"
#include "foundation/platform/Clock.h"

namespace ctyx {

namespace {

// The local time of a second; false when it cannot be converted (the
// conversion then gives the epoch's parts for a time far from it).
bool ToLocalParts(std::int64_t seconds, tyxglib::TimeParts& parts) {
  parts = tyxglib::ToLocalTime(seconds);
  const tyxglib::TimeParts epoch{};
  const bool epochParts = parts.year == epoch.year && parts.month == epoch.month && parts.day == epoch.day &&
                          parts.hour == 0 && parts.minute == 0 && parts.second == 0;
  return !(epochParts && (seconds > 86400 || seconds < -86400));
}

// "HHMMSS", the time text of a save's folder and file names.
std::string TimeText(const tyxglib::TimeParts& local) {
  std::string text;
  StringHelper::Format(text, "%02d%02d%02d", local.hour, local.minute, local.second);
  return text;
}

bool FolderExists(const std::string& folder) {
  std::error_code ec;
  return std::filesystem::is_directory(folder, ec);
}

}  // namespace

// --- Requests ---------------------------------------------------------------------

bool DataAccess::SaveAsSRDFile(const char* folder) {
  return PostCommand(std::make_shared<DaCommandAutoSave>(std::string(folder != nullptr ? folder : "")));
}

bool DataAccess::SetAutoSaveSetting(const CSRDSaveSetting& setting) {
  return PostCommand(std::make_shared<DaCommandAutoSave>(setting));
}

void DataAccess::SetAutoSaveDefaultFolder(const char* folder) {
  std::lock_guard<std::mutex> guard(autoSaveLock_);
  autoSaveSetting_.SetDefaultFolder(folder);
}

// --- Handlers ---------------------------------------------------------------------

void DataAccess::Command_SaveSRDFile(DaCommandAutoSave& command) {
  // The folder is used as it is: a manual save creates nothing, and logs
  // kept after the recorder stopped can still be saved.
  DoSaveAsSRDFile(command.folder, monitored_, TimeText(tyxglib::LocalNow()));
  command.Complete(true);
}

void DataAccess::Command_AutoSaveSetting(DaCommandAutoSave& command) {
  {
    std::lock_guard<std::mutex> guard(autoSaveLock_);
    // The assignment keeps the default folder.
    autoSaveSetting_ = command.setting;
  }
  autoSaveReference_ = tyxglib::GetClock().Time64();
  command.Complete(true);
}

// --- Auto-save --------------------------------------------------------------------

void DataAccess::TryToAutoSave(std::int64_t now) {
  std::string folder;
  std::string saveDateFolder;
  std::string defaultFolder;
  {
    std::lock_guard<std::mutex> guard(autoSaveLock_);
    if (!autoSaveSetting_.IsAutoSave()) return;
    if (now < autoSaveReference_) {
      // The clock went back: the interval counts from the new time.
      autoSaveReference_ = now;
      return;
    }
    // Marks a listed time done when it fires, hence under the lock.
    if (!autoSaveSetting_.IsAutoSaveTiming(autoSaveReference_, now)) return;
    folder = autoSaveSetting_.GetFolder();
    saveDateFolder = autoSaveSetting_.GetSaveDateFolder();
    defaultFolder = autoSaveSetting_.GetDefaultFolder();
  }
  if (recorderRunning_.load()) {
    PerfLogHelper perf(2, 1);
    perf.Start("<DataAccess::TryToAutoSave>");
    tyxglib::TimeParts local;
    if (ToLocalParts(now, local)) {
      const std::string base = !folder.empty() && FolderExists(folder)
                                   ? FileHelper::Combine(folder, saveDateFolder)
                                   : defaultFolder;
      const std::string timeText = TimeText(local);
      const std::string target = FileHelper::Combine(base, timeText);
      if (!FileHelper::CreateFolder(target)) {
        Logger::Log0(Logger::ERROR, "<DataAccess::TryToAutoSave> <Failed to create folder[%s]>", target.c_str());
      } else {
        DoSaveAsSRDFile(target, monitored_, timeText);
      }
    }
    perf.End();
  }
  // Also when nothing was saved: a stopped recorder makes up for nothing later.
  autoSaveReference_ = now;
}

// --- Save loop --------------------------------------------------------------------

void DataAccess::DoSaveAsSRDFile(const std::string& folder, const TyxDirectory& directory,
                                 const std::string& timeText) {
  std::vector<CTyxDevice*> receivers;
  directory.GetReceiverList(receivers);
  const int count = static_cast<int>(receivers.size());
  if (count == 0) return;
  DaCallback* callback = callback_.load();
  if (callback != nullptr) callback->OnDaBeginSaveSRDFile();
  int index = 1;
  for (int position = 1; position <= count; ++position, index += 2) {
    const CTyxDevice* device = receivers[static_cast<std::size_t>(position - 1)];
    const auto* receiver = dynamic_cast<const CDeviceGNX*>(device);
    // Each file is written whole or not at all, and the logs stay: a
    // failure costs this receiver's files only.
    if (receiver != nullptr && recorder_.SaveAsSRDFile(folder, *receiver, index, timeText)) {
      if (callback != nullptr) callback->OnDaSaveSRDFileProgress(position, count);
    } else {
      Logger::Log0(Logger::ERROR, "<DataAccess::DoSaveAsSRDFile> <Failed to save SRD File. IP[%s]>",
                   device->GetIPAddress().c_str());
    }
  }
  if (callback != nullptr) callback->OnDaEndSaveSRDFile();
}

}  // namespace ctyx
