// The polling worker of a receiver hub.  A poll reads the hub's model and
// version (first poll of a connection and once per basic-information
// interval), its 64-byte status and, on the first poll and on request, its
// slot table.  The worker owns one receiver worker per receiver mounted in
// the hub's slots and keeps them in step with the slot table: a receiver
// that stays (kept or moved to another slot, same handle) keeps its worker,
// one that leaves loses it, a new one gets one.  It also carries the hub's
// ten setting commands.
//
// The child workers are shared: the list holds one share of each, and a
// client that reaches a child through FindWorker holds another for the
// length of its command, so the hub thread cannot delete a child under it.
// A child is unlinked under the child-list lock and stopped and joined only
// after the lock is released, so a host that calls the engine from a
// child's callback never deadlocks against a thread that waits for that
// child.  Lock order: Poller lock, child-list lock, command-queue lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "devices/comm/PollingWorker.h"
#include "devices/comm/PollingWorkerGNX.h"
#include "devices/model/GNXTypes.h"
#include "devices/model/tagGNXAlertFunctionSetting.h"
#include "foundation/platform/Lock.h"

namespace ctyx {

class CDeviceGNX;
class CDeviceZQ;

class PollingWorkerZQ : public PollingWorker {
 public:
  using ChildWorker = std::shared_ptr<PollingWorkerGNX>;

  static constexpr std::uint8_t kUnit = 6;
  static constexpr std::uint8_t kReadModelCode = 1;
  static constexpr std::uint8_t kReadSystemVersion = 2;
  static constexpr std::uint8_t kReadReceiverInfo = 4;
  static constexpr std::uint8_t kReadCurrentStatus = 16;
  static constexpr std::uint16_t kModelReplySize = 1;
  static constexpr std::uint16_t kVersionReplySize = 8;
  static constexpr std::uint16_t kReceiverInfoReplySize = 16;
  static constexpr std::uint16_t kStatusReplySize = 64;
  // A slot table shorter than this is taken as no news.
  static constexpr std::uint32_t kMinReceiverInfoSize = 6;
  // One slot of the table: state and IPv4 address, behind the count byte.
  static constexpr std::uint32_t kReceiverInfoEntrySize = 5;

  static constexpr std::uint8_t kCmdAntAtt = 17;
  static constexpr std::uint8_t kCmdAntDcOutput = 18;
  static constexpr std::uint8_t kCmdAnalogOutputLevel = 19;
  static constexpr std::uint8_t kCmdAesEbuLvlMic = 20;
  static constexpr std::uint8_t kCmdWordSyncSource = 21;
  static constexpr std::uint8_t kCmdHpMonitorMode = 22;
  static constexpr std::uint8_t kCmdZQName = 23;
  static constexpr std::uint8_t kCmdAlertFunctionSetting = 24;
  static constexpr std::uint8_t kCmdSelectMonitor = 25;
  static constexpr std::uint8_t kCmdQLSensitivity = 26;
  static constexpr std::uint32_t kZQNameSize = 16;

  // The device must be a hub; a worker made for another kind never
  // completes a poll.
  explicit PollingWorkerZQ(const CTyxDevice* device);
  // Stops the hub's thread, then its children, then lets go of them.
  ~PollingWorkerZQ() override;

  // The base Start; when it succeeds, every child is started with the same
  // callback (their results are ignored).
  bool Start(PollerCallback* callback) override;
  // The hub's own thread first, so that no mount restarts a child after
  // it; then every child, outside the child-list lock.  True.
  bool Stop() override;
  // Every child, then the hub itself, all under the child-list lock.
  void SetAlwaysPolling(bool on) override;

  // The child worker of that receiver handle, or null.  The share keeps the
  // worker alive while the caller uses it, even when the hub drops it.
  ChildWorker FindWorker(std::uint32_t handle) const;
  // Shares of every child worker, in the order they were added.
  std::vector<ChildWorker> GetChildWorkers() const;
  std::size_t GetChildWorkerCount() const;

  // The next poll reads the slot table again and reports the hub's
  // receivers (the Poller's zq_TryToPollingReceiverInfo).
  void SetReceiverInfoRequested() { receiverInfoRequested_.store(true); }
  bool IsReceiverInfoRequested() const { return receiverInfoRequested_.load(); }

  // Setting commands, on a client thread: one write each (unit 6, channel
  // 0), true only when the hub acknowledged.  Arguments are sent as given.
  bool cmd_ANT_ATT(AntAtt a, AntAtt b);
  bool cmd_ANT_DC_OUTPUT(AntDcOut value);
  bool cmd_ANALOG_OUTPUT_LEVEL(AnalogOutputLevel level);
  bool cmd_AES_EBU_LVL_MIC(ModeAESEBU mode);
  bool cmd_WORD_SYNC_SOURCE(WordSyncSource source);
  bool cmd_HP_MONITOR_MODE(HpMonitorMode mode);
  // 16 bytes: the name's first 16 characters, blank-padded.
  bool cmd_ZQ_NAME(const char* name);
  bool cmd_ALERT_FUNCTION_SETTING(const tagGNXAlertFunctionSetting& setting);
  bool cmd_SELECT_MONITOR(std::uint8_t setting);
  bool cmd_QL_SENSITIVITY(QL_Sensitivity value);

 protected:
  bool OnPolling(std::uint64_t pollCounter) override;
  bool GetPollingSetting(CDevicePollingSetting& setting) override;

 private:
  CDeviceZQ* Hub() const;
  bool OnPollingBasicInfo();
  bool GetModelCode(Model& model);
  bool GetSystemVersion(std::string& version);
  bool GetCurrentStatus();
  bool OnPollingReceiverInfo();
  // Drops every child whose receiver is no longer an available receiver of
  // the hub copy's slots.
  void RemoveLeftReceivers();
  void OnRemoveAllReceivers();
  void OnMountReceiver(const CDeviceGNX& receiver);
  void OnPollReported() override;
  // Stops and lets go of workers already unlinked from the list.
  static void StopRemoved(std::vector<ChildWorker>& removed);

  bool RunWrite(const EthernetCommandPtr& command);
  bool WriteByte(std::uint8_t command, std::uint8_t value);
  void LogCommand(bool ok, const char* member, const char* detailFormat, ...)
      __attribute__((format(printf, 4, 5)));

  mutable tyxglib::CriticalSection childLock_;
  std::vector<ChildWorker> children_;
  std::atomic<bool> receiverInfoRequested_{false};
  bool mountPending_ = false;  // hub thread only: a slot table was read
};

}  // namespace ctyx
