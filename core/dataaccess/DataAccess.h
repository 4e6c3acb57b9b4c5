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
#include <string>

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
#include "devices/model/GNXTypes.h"
#include "devices/model/TyxTypes.h"
#include "devices/model/tagGNXAlertFunctionSetting.h"
#include "files/CSRDSaveSetting.h"
#include "foundation/DateTime.h"
#include "foundation/TyxThread.h"
#include "foundation/platform/Event.h"

class CGNF3File;

namespace ctyx {

class CDeviceGNX;
class CDeviceZQ;
class CTyxDevice;
class DaCallback;
class DaCommandDeviceDataSet;
class DaCommandGNXDataSet;
class DaCommandZQDataSet;
class DaCommandAutoSave;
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
  // Returns once every notice queued before the call has been executed and
  // every notification it raised has been delivered to the callback.  False
  // at once on this thread or the notification thread, which would wait for
  // themselves, and when either thread stops first.
  bool DrainNotices();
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

  // Workspaces.  Store: the registered devices, and only those.  Restore:
  // both directories replaced by the workspace's devices, as detected
  // devices; a workspace that CheckGNF3Format refuses changes nothing.
  bool StoreTo(CGNF3File* workspace);
  bool RestoreFrom(CGNF3File* workspace);
  // Whether every count, hub slot count and slot byte of the workspace fits
  // its record lists; a misfit is logged, once.  Reads the caller's object.
  static bool CheckGNF3Format(const CGNF3File& workspace);

  // Offline settings: each has the DataAccess thread change the stored
  // registered device (hub-mounted receivers included) and waits for it; no
  // notification follows.  False when the device is not there or not of the kind, or the
  // setting is not valid for it.
  bool gnx_DESTINATION(std::uint32_t handle, Destination destination);
  bool gnx_BAND_SELECT(std::uint32_t handle, Channel ch, BandCode band);
  bool gnx_ANT_ATT(std::uint32_t handle, AntAtt a, AntAtt b);
  bool gnx_ANT_DC_OUTPUT(std::uint32_t handle, AntDcOut value);
  bool gnx_WORD_SYNC_SOURCE(std::uint32_t handle, WordSyncSource source);
  bool gnx_RECEIVER_NAME(std::uint32_t handle, const char* name);
  bool gnx_DELAY_ADJUST(std::uint32_t handle, bool on);
  bool gnx_ALERT_FUNCTION_SETTING(std::uint32_t handle, const tagGNXAlertFunctionSetting& setting);
  bool gnx_BAND_BLOCK_SELECT(std::uint32_t handle, BandBlockCode code);
  bool gnx_QL_SENSITIVITY(std::uint32_t handle, QL_Sensitivity value);
  bool gnx_GP_CH(std::uint32_t handle, Channel ch, BandCode band, std::uint8_t group,
                 std::uint16_t channelNo);
  bool gnx_ENCRYPTION(std::uint32_t handle, Channel ch, EncryptionMode mode);
  bool gnx_PASSWORD(std::uint32_t handle, Channel ch, const char* password);
  bool gnx_ANALOG_OUTPUT_LEVEL(std::uint32_t handle, Channel ch, AnalogOutputLevel level);
  bool gnx_UNBAL_OUT_ATT(std::uint32_t handle, Channel ch, UnbalOutAtt att);
  bool gnx_GROUND_LIFT(std::uint32_t handle, Channel ch, GroundLift lift);
  bool gnx_CODEC_MODE(std::uint32_t handle, Channel ch, CodecMode mode);
  bool gnx_AF_OUTPUT(std::uint32_t handle, Channel ch, std::uint8_t value);
  bool gnx_RF_REMOTE(std::uint32_t handle, Channel ch, RmSetting setting);
  bool gnx_TX_POWER_SAVE(std::uint32_t handle, Channel ch, PowerSave value);
  bool gnx_TX_RF_POWER(std::uint32_t handle, Channel ch, RfPower power, std::uint16_t milliwatts);
  bool gnx_TX_INPUT_LEVEL(std::uint32_t handle, Channel ch, InputLevelStatus level, bool audioPeak, char att);
  bool gnx_TX_LCF(std::uint32_t handle, Channel ch, std::uint16_t frequency);
  bool gnx_TX_48V(std::uint32_t handle, Channel ch, PhantomStatus status);
  bool gnx_TX_ATT(std::uint32_t handle, Channel ch, char att);
  bool gnx_TX_NAME(std::uint32_t handle, Channel ch, const char* name);
  bool gnx_TX_MIC_LINE_SEL(std::uint32_t handle, Channel ch, InputLevelStatus level);
  bool gnx_TX_INTERNAL_SG(std::uint32_t handle, Channel ch, bool on);
  bool gnx_TX_POWER_SW_LOCK(std::uint32_t handle, Channel ch, bool on);
  bool gnx_DANTE_ID(std::uint32_t handle, const char* id);
  bool gnx_ANT_ATT_V2(std::uint32_t handle, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
  bool gnx_DIVERSITY_SETTING(std::uint32_t handle, DiversitySetting value);
  bool gnx_MONITORING_MODE(std::uint32_t handle, MonitoringMode mode);
  bool gnx_SUBOUT_SELECT(std::uint32_t handle, SuboutSelect value);
  bool gnx_OUTPUT_SWAP(std::uint32_t handle, OutputSwap value);
  bool gnx_RX_SETTING_LOCK(std::uint32_t handle, SettingLock lock);
  bool gnx_MAIN_OUT_LEVEL(std::uint32_t handle, Channel ch, std::uint8_t level);
  bool gnx_TX_BATTERY_DISPLAY(std::uint32_t handle, Channel ch, BatteryDisplayMode mode);
  bool gnx_TX_LOCK(std::uint32_t handle, Channel ch, TxLock lock);
  bool gnx_TX_TYPE(std::uint32_t handle, Channel ch, TransmitterType type);
  bool zq_ANT_DC_OUTPUT(std::uint32_t handle, AntDcOut value);
  bool zq_ANALOG_OUTPUT_LEVEL(std::uint32_t handle, AnalogOutputLevel level);
  bool zq_AES_EBU_LVL_MIC(std::uint32_t handle, ModeAESEBU mode);
  bool zq_WORD_SYNC_SOURCE(std::uint32_t handle, WordSyncSource source);
  bool zq_HP_MONITOR_MODE(std::uint32_t handle, HpMonitorMode mode);
  bool zq_ZQ_NAME(std::uint32_t handle, const char* name);
  bool zq_ALERT_FUNCTION_SETTING(std::uint32_t handle, const tagGNXAlertFunctionSetting& setting);
  bool zq_SELECT_MONITOR(std::uint32_t handle, std::uint8_t setting);
  bool zq_QL_SENSITIVITY(std::uint32_t handle, QL_Sensitivity value);
  bool qh_CHARGE_MODE(std::uint32_t handle, QHChargeMode mode);
  void SetOnline(bool online) { online_.store(online); }
  bool IsOnline() const { return online_.load(); }

  // Recordings, posted: save every registered receiver's recording into
  // folder (which must exist), or take a new auto-save setting (its default
  // folder stays this object's own).  True when queued.
  bool SaveAsSRDFile(const char* folder);
  bool SetAutoSaveSetting(const CSRDSaveSetting& setting);
  // Where auto-saves go when the setting names no existing folder (the
  // message-log folder); any thread.
  void SetAutoSaveDefaultFolder(const char* folder);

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
  // SendCommand on either queue.
  bool SendCommandOn(const DaCommandPtr& command, QueueIndex queue);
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
  void Command_StoreToGNF3Format(DaCommandDirectory& command);
  void Command_RestoreFromGNF3Format(DaCommandDirectory& command);
  // Adds a restored device to the detected directory and announces it; on
  // false the caller keeps (and deletes) the device.
  bool DoRegisterDetectedDevice(std::unique_ptr<CTyxDevice>& device);
  void Command_UpdateGNXDataSet(DaCommandGNXDataSet& command);
  bool DoUpdateGNXDataSet(CDeviceGNX& receiver, const DaCommandGNXDataSet& command);
  void Command_UpdateZQDataSet(DaCommandZQDataSet& command);
  bool DoUpdateZQDataSet(CDeviceZQ& hub, const DaCommandZQDataSet& command);
  void Command_UpdateQHDataSet(DaCommandDeviceDataSet& command);
  // An offline setting sent and waited for: its result, false when not executed.
  bool SendDataSet(const std::shared_ptr<DaCommandDeviceDataSet>& command);

  // Recordings (DataAccessRecorder.cpp).
  void Command_SaveSRDFile(DaCommandAutoSave& command);
  void Command_AutoSaveSetting(DaCommandAutoSave& command);
  void TryToAutoSave(std::int64_t now);
  void DoSaveAsSRDFile(const std::string& folder, const TyxDirectory& directory, const std::string& timeText);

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
  // The auto-save setting, read and changed on the DataAccess thread, its
  // default folder also set on callers' threads: one lock for both.
  std::mutex autoSaveLock_;
  CSRDSaveSetting autoSaveSetting_;
  MessageLogFile messageLog_;
  std::atomic<DaCallback*> callback_{nullptr};
  // Set from a stop request until the next start, and while the thread
  // does not run: what waiting senders watch, as the thread base's own stop
  // event comes and goes with the thread.
  tyxglib::Event stopSignal_{true, true};
};

}  // namespace ctyx
