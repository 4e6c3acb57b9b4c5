// The registry of one engine's polling workers: one worker per watched
// device, and the routing of every online setting command and query to the
// worker of the device handle that the caller names, after checking the
// device kind.  Receivers mounted in a hub are reached through the hub
// worker's children.
//
// One lock (GetLock) serialises the registry and the whole exchange of each
// forwarded command, so one online command at a time runs for all devices.
// Lock order: this lock, then a hub worker's child-list lock, then a
// worker's command-queue lock.  Worker threads never take it.
//
// Workers are stopped and joined only after the lock is released: a worker
// may be inside a callback whose host calls back into the Poller, and that
// call must be able to take the lock for the worker to finish.  A removal
// asked for on such a callback (or by a thread holding the lock) cannot wait
// for the worker at all; the worker is then unlinked and told to stop, and
// the join happens on the next Poller call made from elsewhere, at the
// latest in Uninitialize or the destructor.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "devices/comm/PollerCallback.h"
#include "devices/comm/PollingWorker.h"
#include "devices/comm/tagChannelScanClearScanResult.h"
#include "devices/model/CGNZInformation.h"
#include "devices/model/GNXTypes.h"
#include "devices/model/TyxTypes.h"
#include "devices/model/tagGNXAlertFunctionSetting.h"
#include "foundation/platform/Lock.h"

namespace ctyx {

class CTyxDevice;
class PollingWorkerGNX;
class PollingWorkerQH;
class PollingWorkerZQ;

class Poller {
 public:
  // The Poller lock: recursive, and first come, first served, so that a
  // client that sends command after command cannot starve a Stop or an
  // AddDevice waiting behind it.  It knows which thread holds it, so that
  // an operation that would have to wait for a worker can tell when that
  // would block the thread that holds the lock.  Usable with
  // std::lock_guard and std::unique_lock.
  class Lock {
   public:
    void lock();
    bool try_lock();
    void unlock();
    bool IsHeldByCurrentThread() const;

   private:
    std::mutex mutex_;
    std::condition_variable turn_;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t serving_ = 0;  // the holder's ticket; equal to nextTicket_ when free
    int depth_ = 0;
    std::atomic<std::uint32_t> owner_{0};
  };

  Poller();
  ~Poller();
  Poller(const Poller&) = delete;
  Poller& operator=(const Poller&) = delete;

  void Initialize(PollerCallback* callback);
  // Removes every worker and forgets the callback.
  void Uninitialize();
  bool IsInitialized() const { return callback_.load() != nullptr; }

  // Starts every registered worker with the callback; always true.
  bool Start();
  // false: stops every worker, which stays registered; true: removes them all.
  void Stop(bool bRemoveAllDevice);
  // A worker of the device's kind with its own copy of the device, started
  // (in always-polling mode with monitor).  False when not initialised, for
  // a null device, a handle already registered, or a kind without a worker;
  // a worker that fails to start stays registered, stopped.
  bool AddDevice(const CTyxDevice* device, bool monitor);
  // Unlinks and deletes the top-level worker of the handle (a hub's worker
  // with its children).
  bool RemoveDevice(std::uint32_t handle);
  // Unlinks the top-level worker of the handle and tells it (a hub's with
  // its children) to stop, without waiting for it: for a thread that must
  // not wait for workers, whose own callbacks may wait for it.  The caller
  // stops the worker it gets, later, on a thread that may wait.  Null when
  // there is none, or when a stop in progress already ends it.
  std::shared_ptr<PollingWorker> Detach(std::uint32_t handle);
  // Top-level workers only.
  bool AlwaysPolling(std::uint32_t handle, bool on);
  bool TryToReconnect(std::uint32_t handle);
  // Top-level workers only: a hub-mounted receiver's worker is not counted.
  bool HasWorker(std::uint32_t handle);
  // Asks a hub's worker to read its slot information again at its next poll.
  bool zq_TryToPollingReceiverInfo(std::uint32_t handle);

  // The worker of the handle, hub-mounted receivers included, or null.  The
  // share keeps it alive while the caller uses it, even when its hub drops
  // it meanwhile.  Callers that run a command on it hold GetLock() around
  // the whole exchange, as the forwarders do.
  std::shared_ptr<PollingWorker> FindWorker(std::uint32_t handle);
  Lock& GetLock() { return lock_; }

  // Number of top-level workers.
  std::size_t GetWorkerCount();
  // True on a thread that is inside a callback of a worker of any Poller.
  static bool IsInWorkerCallback();

  // Receiver setting commands (PollingWorkerGNX::cmd_*); false without a
  // receiver's worker for the handle.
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
  bool gnx_SECURE_KEY(std::uint32_t handle, Channel ch, const std::uint8_t key[7]);
  bool gnx_ANALOG_OUTPUT_LEVEL(std::uint32_t handle, Channel ch, AnalogOutputLevel level);
  bool gnx_CHANNEL_SCAN_SPECTRUM_SCAN(std::uint32_t handle, Channel ch, std::uint8_t repeat,
                                      std::uint8_t band, std::uint8_t group, std::uint16_t startChannel,
                                      std::uint16_t endChannel);
  bool gnx_UNBAL_OUT_ATT(std::uint32_t handle, Channel ch, UnbalOutAtt att);
  bool gnx_GROUND_LIFT(std::uint32_t handle, Channel ch, GroundLift lift);
  bool gnx_CODEC_MODE(std::uint32_t handle, Channel ch, CodecMode mode);
  bool gnx_AF_OUTPUT(std::uint32_t handle, Channel ch, std::uint8_t value);
  bool gnx_RF_REMOTE(std::uint32_t handle, Channel ch, RmSetting setting);
  bool gnx_PAIRING_SELECT(std::uint32_t handle, Channel ch, std::uint8_t index, const char* txName);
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

  // Receiver scan results and queries (PollingWorkerGNX::get_*).
  bool gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult(std::uint32_t handle, Channel ch, std::uint8_t& band,
                                             std::uint8_t& group,
                                             std::vector<tagChannelScanClearScanResult>& results,
                                             bool& cancelled);
  bool gnx_CHANNEL_SCAN_ACTIVE_SCAN_GetResult(std::uint32_t handle, Channel ch, std::uint8_t& band,
                                              std::uint8_t& group, std::uint16_t& channelNo, bool& cancelled);
  bool gnx_CHANNEL_SCAN_SPECTRUM_SCAN_GetResult(std::uint32_t handle, Channel ch, std::uint8_t& band,
                                                std::uint8_t& group, std::uint16_t& startChannel,
                                                std::uint16_t& endChannel, std::vector<std::uint8_t>& levels);
  bool gnx_get_SECURE_KEY_STATUS(std::uint32_t handle, Channel ch, GNZCommandProcess& process,
                                 SecureKeyResult& result);
  bool gnx_get_PAIRING_LIST(std::uint32_t handle, Channel ch, std::vector<std::string>& names);
  bool gnx_get_GNZ_INFORMATION(std::uint32_t handle, Channel ch, CGNZInformation& information);
  bool gnx_get_GP_CH_TO_TX_STATUS(std::uint32_t handle, Channel ch, GNZCommandProcess& process,
                                  GPCHtoTXResult& result);
  bool gnx_get_CODEC_MODE_TO_TX_STATUS(std::uint32_t handle, Channel ch, GNZCommandProcess& process,
                                       GNZCommandResult& result);
  bool gnx_get_TX_LOCK(std::uint32_t handle, Channel ch, TxLock& lock);
  bool gnx_get_STATUS_FOR_SEARCH_TX(std::uint32_t handle, Channel ch, GNZCommandProcess& process,
                                    GNZCommandResult& result);

  // Hub setting commands (PollingWorkerZQ::cmd_*).
  bool zq_ANT_ATT(std::uint32_t handle, AntAtt a, AntAtt b);
  bool zq_ANT_DC_OUTPUT(std::uint32_t handle, AntDcOut value);
  bool zq_ANALOG_OUTPUT_LEVEL(std::uint32_t handle, AnalogOutputLevel level);
  bool zq_AES_EBU_LVL_MIC(std::uint32_t handle, ModeAESEBU mode);
  bool zq_WORD_SYNC_SOURCE(std::uint32_t handle, WordSyncSource source);
  bool zq_HP_MONITOR_MODE(std::uint32_t handle, HpMonitorMode mode);
  bool zq_ZQ_NAME(std::uint32_t handle, const char* name);
  bool zq_ALERT_FUNCTION_SETTING(std::uint32_t handle, const tagGNXAlertFunctionSetting& setting);
  bool zq_SELECT_MONITOR(std::uint32_t handle, std::uint8_t setting);
  bool zq_QL_SENSITIVITY(std::uint32_t handle, QL_Sensitivity value);

  // Charger command (PollingWorkerQH::cmd_CHARGE_MODE).
  bool qh_CHARGE_MODE(std::uint32_t handle, QHChargeMode mode);

 private:
  struct Entry {
    std::shared_ptr<PollingWorker> worker;
    // Being stopped outside the lock by a Stop that keeps it registered.
    bool stopping = false;
  };
  // What the workers are given as their callback: it marks the thread as
  // inside a worker callback and hands the call to the stored callback.
  class Relay : public PollerCallback {
   public:
    explicit Relay(Poller& owner) : owner_(owner) {}
    void OnPollerNotifyFirstPolling(CTyxDevice* device) override;
    void OnPollerNotifyDeviceInfo(CTyxDevice* device, std::uint32_t modifiedMask,
                                  const tyxglib::DateTime& time, bool initialReport) override;
    void OnPollerNotifyDeadOrAlive(CTyxDevice* device, bool alive, const tyxglib::DateTime& time,
                                   bool unreported) override;
    void OnPollerNotifyRFValue(CTyxDevice* device, Channel channel, const std::int64_t* time, int timeMode,
                               const tagLogSRDataV5* record) override;

   private:
    Poller& owner_;
  };

  // Whether this thread may wait for workers to end: not inside a worker
  // callback and not holding the Poller lock.
  bool CanJoinHere() const;
  // With the lock held.
  std::shared_ptr<PollingWorker> FindTopLevel(std::uint32_t handle) const;
  // Unlinks every worker (lock held) and hands back those this call must stop.
  std::vector<std::shared_ptr<PollingWorker>> UnlinkAll(bool join);
  // Stops workers that are no longer registered and drops the shares; no
  // lock held.
  static void StopAndRelease(std::vector<std::shared_ptr<PollingWorker>>& workers);
  // Hands an unlinked worker to a later join (lock held).
  void Retire(const std::shared_ptr<PollingWorker>& worker);
  // Joins retired workers; the caller holds lifecycle_ and may join.
  void ReapRetired();
  // Tells a worker, and a hub's children, to end, without waiting.
  static void SignalStopTree(PollingWorker& worker);
  void RemoveAll();

  template <class W, class F>
  bool Forward(std::uint32_t handle, DeviceType kind, F&& call);

  std::atomic<PollerCallback*> callback_{nullptr};
  std::vector<Entry> workers_;
  Lock lock_;
  // Orders the stops and starts of registered workers made outside the lock;
  // taken before lock_, never on a worker callback.
  tyxglib::PlainLock lifecycle_;
  // Unlinked workers still to be joined (guarded by lock_).
  std::vector<std::shared_ptr<PollingWorker>> retired_;
  std::atomic<bool> hasRetired_{false};
  Relay relay_{*this};
};

}  // namespace ctyx
