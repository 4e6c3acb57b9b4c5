// The engine's command thread and the owner of its stored state: the two
// device directories, the notification thread and the device finder.  It is
// the only thread that touches the directories; every other thread hands it
// a command through one of two queues: requests (façade calls, device-finder
// results) and poller notices (updates and dead/alive changes from polling
// workers).  Requests come first: the thread goes back to them after every
// single notice.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/config/DeviceConfigManager.h"
#include "core/dataaccess/DaCommand.h"
#include "core/dataaccess/DaCommandQueue.h"
#include "core/dataaccess/DaDeviceFinderCallback.h"
#include "core/directory/TyxDirectory.h"
#include "core/messagelog/MessageLogFile.h"
#include "core/notify/DaNotifyMessage.h"
#include "core/recorder/GNXStatusRecorder.h"
#include "devices/comm/CDeviceFinderParam.h"
#include "devices/comm/DeviceFinder.h"
#include "devices/model/TyxTypes.h"
#include "foundation/DateTime.h"
#include "foundation/TyxThread.h"
#include "foundation/platform/Event.h"

namespace ctyx {

class CTyxDevice;
class DaCallback;
class DaCommandDevice;
class DaCommandDirectory;
class DaCommandRegisterDevice;
class DaCommandUpdateAttribute;
class DaCommandUpdateDevice;
class DaCommandZQ;
class DaCommandDetectDevice;
class ModifiedDeviceInfo;

class DataAccess : public tyxglib::TyxThread {
 public:
  enum QueueIndex { kRequestQueue = 0, kNoticeQueue = 1 };
  // The thread's idle wait, after which the clock check runs.
  static constexpr std::uint32_t kIdleWaitMs = 5000;
  // Executed commands of one batch between two clock checks.
  static constexpr std::uint32_t kClockCheckEvery = 10;
  // More than this many commands left in a queue is a backlog worth a line.
  static constexpr std::uint32_t kBacklogLimit = 100;

  DataAccess();
  ~DataAccess() override;

  bool Initialize(Location location, const char* configFolder, DaCallback* callback);
  // Stops the device finder, the notification thread and this thread, in
  // that order.  Queued commands stay until the destructor.
  void Uninitialize();
  bool IsInitialized() const { return initialized_.load(); }

  // Queues the command on the request queue and waits for it, without a
  // time-out, until it was executed or this thread stops.  True when it was
  // executed; the caller then reads its result.  Fails at once on this
  // thread, which would wait for itself.
  bool SendCommand(const DaCommandPtr& command);
  // Takes the command back from the request queue: a waited-for command
  // completes with false.  False when it is no longer queued.
  bool CancelCommand(const DaCommandPtr& command);
  // Queues without waiting; true when queued.
  bool PostCommand(DaCommandPtr command, QueueIndex queue = kRequestQueue);
  // Hands the message to the notification thread (DataAccess thread only).
  void PostNotifyMessage(const DaNotifyMessage::Message& message);
  void PostNotifyMessage(std::unique_ptr<DaNotifyMessage::Message> message);

  // Requests.
  // A copy of the stored device that the caller owns; null when not found.
  std::unique_ptr<CTyxDevice> GetDevice(std::uint32_t handle);
  bool RegisterDevice(DeviceType type, Model model, const char* ip);
  bool RegisterDevice(std::uint32_t handle);
  bool DetectDevice(const CDeviceFinderParam& param);
  bool UnregisterDevice(std::uint32_t handle);
  bool StartMonitor(std::uint32_t handle);
  bool ChangeIpAddress(std::uint32_t handle, const char* ip);
  bool ChangeModel(std::uint32_t handle, Model model);
  bool SetReceiveChannelFrequency(std::uint32_t handle, Channel channel, double mhz);
  bool zq_AddReceiver(std::uint32_t hubHandle, int slotIndex, Model model, const char* ip, bool last);
  bool zq_RemoveReceiver(std::uint32_t hubHandle);
  // Sets the online flag, then gives every registered device a worker.
  // The number of registered top-level devices; 0 when not executed.
  std::uint32_t GetDeviceCount();
  bool OnLine();
  void SetOnline(bool online) { online_.store(online); }
  bool IsOnline() const { return online_.load(); }

  // Poller notices, on worker threads.
  bool UpdateDevice(const CTyxDevice* polled, std::uint32_t mask, const tyxglib::DateTime& time,
                    bool initialReport);
  bool UpdateAttribute(const CTyxDevice* device, bool alive, const tyxglib::DateTime& time, bool unreported);
  // The finder hook, on the device-finder thread.
  bool OnDeviceDetected(DeviceType type, const char* ip);

  DaCallback* GetCallback() const { return callback_.load(); }
  // Loaded at Initialize, only read afterwards.
  const DeviceConfigManager& GetConfigManager() const { return configManager_; }
  // Used on callers' threads under its own lock.
  MessageLogFile& GetMessageLog() { return messageLog_; }
  // Fed by polling workers, read and edited on callers' threads under its own locks.
  GNXStatusRecorder& GetRecorder() { return recorder_; }
  bool IsRecorderRunning() const { return recorderRunning_.load(); }
  void SetRecorderRunning(bool running) { recorderRunning_.store(running); }
  const DeviceFinder& GetDeviceFinder() const { return finder_; }
  std::uint32_t GetQueuedCount(QueueIndex queue) const { return queues_[queue]->GetCount(); }
  // How often the per-second check has run since the thread started.
  std::uint64_t GetClockCheckCount() const { return clockChecks_.load(); }

  void SignalStop() override;

 protected:
  bool OnThreadStart() override;
  void OnThreadRun() override;
  void OnThreadEnd() override {}

 private:
  // One batch over both queues; false when it saw the stop event.
  bool ExecuteCommand();
  void ExecDirectoryCommand(const DaCommandPtr& command);
  void ExecMiscCommand(const DaCommandPtr& command);
  // Runs the per-second work once the clock second has changed.
  void ClockCheck();
  void Notify(std::uint32_t messageClass, std::uint32_t kind, DeviceType type, std::uint32_t handle,
              std::uint32_t mask, const tyxglib::DateTime& time);
  // A waited-for request: built, sent, result read.
  bool SendAndGetResult(const DaCommandPtr& command);

  // Handlers; each completes its command.
  void Command_GetDeviceCount(DaCommandDevice& command);
  void Command_GetDirectory(DaCommandDirectory& command);
  void Command_ChangeModel(DaCommandDevice& command);
  void Command_RegisterDevice(DaCommandRegisterDevice& command);
  bool ExecRegisterDevice(bool detected, DeviceType type, Model model, const std::string& ip,
                          std::uint32_t handle);
  bool DoRegisterMonitoringDevice(std::unique_ptr<CTyxDevice>& device, std::uint32_t handle,
                                  const std::string& ip, DeviceType& kind);
  void Command_GetDevice(DaCommandDevice& command);
  void Command_DetectDevice(const DaCommandPtr& owner, DaCommandDetectDevice& command);
  void Command_RemoveDevice(DaCommandDevice& command);
  void Command_StartMonitoring(DaCommandDevice& command);
  void Command_MonitorDevice(DaCommandDevice& command);
  void Command_ChangeAddress(DaCommandDevice& command);
  void Command_SetGNXFrequency(DaCommandDevice& command);
  void Command_ZQ_AddReceiver(DaCommandZQ& command);
  void Command_ZQ_RemoveReceiver(DaCommandZQ& command);
  void Command_UpdateDevice(DaCommandUpdateDevice& command);
  void Command_ChangeDeviceDeadOrAlive(DaCommandUpdateAttribute& command);

  // By handle: the monitored directory first, then the detected one.
  CTyxDevice* FindDevice(std::uint32_t handle) const;

  std::atomic<bool> initialized_{false};
  std::atomic<bool> online_{false};
  // From the start of Uninitialize: no detection starts any more.  Set, and
  // read before a detection starts, under finderLock_, so that the finder is
  // never started and stopped at once.
  std::atomic<bool> closing_{false};
  std::mutex finderLock_;
  // Destroyed together, the monitored one first.
  TyxDirectory detected_;
  TyxDirectory monitored_;
  DeviceConfigManager configManager_;
  tyxglib::Event commandEvent_{false, false};
  std::unique_ptr<DaCommandQueue> queues_[2];
  DaNotifyMessage notifier_;
  DaDeviceFinderCallback finderCallback_{*this};
  // After the queues, so that it is gone before them.
  DeviceFinder finder_;
  GNXStatusRecorder recorder_;
  std::atomic<bool> recorderRunning_{false};
  // DataAccess thread only.
  std::int64_t lastClockSecond_ = 0;
  std::int64_t autoSaveReference_ = 0;
  std::atomic<std::uint64_t> clockChecks_{0};
  MessageLogFile messageLog_;
  std::atomic<DaCallback*> callback_{nullptr};
  // Set from a stop request until the next start, and while the thread
  // does not run: what waiting senders watch, as the thread base's own stop
  // event comes and goes with the thread.
  tyxglib::Event stopSignal_{true, true};
};

}  // namespace ctyx
