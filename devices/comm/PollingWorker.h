// The thread that watches one device: it keeps its own copy of the device
// and one TCP connection, polls the device at the status interval, reports
// what changed and when the device goes dead or comes back, and executes the
// commands that client threads queue for it.  The device kinds' subclasses
// say what one poll reads.
//
// Client threads enter through Start, Stop, TryToReconnect, SetAlwaysPolling,
// ResetPollingCounter and SendCommand; the flags they change are atomics that
// the worker thread reads at its next tick.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "devices/comm/CDevicePollingSetting.h"
#include "devices/comm/EthernetCommand.h"
#include "devices/comm/EthernetCommandQueue.h"
#include "devices/comm/PollerCallback.h"
#include "devices/model/CTyxBuffer.h"
#include "devices/model/CTyxDevice.h"
#include "foundation/TCPSocket.h"
#include "foundation/TyxThread.h"
#include "foundation/platform/Event.h"
#include "foundation/platform/Socket.h"

namespace ctyx {

class PollingWorker : public tyxglib::TyxThread {
 public:
  // The worker of the device's kind, with its own copy of the device; null
  // for a null device or a kind without a worker.  The caller owns it.
  static PollingWorker* CreateInstance(const CTyxDevice* device);

  ~PollingWorker() override;

  // True at once while the thread runs; false without a device.  Otherwise
  // takes the kind's response time-out and retry count, stores the callback
  // and starts the thread.
  virtual bool Start(PollerCallback* callback);
  // Stops the thread (when it runs) and forgets the callback.  The device
  // copy and the queued commands stay.  True.
  virtual bool Stop();
  // Asks the next tick to reconnect; false unless the thread runs and the
  // connection is closed.
  virtual bool TryToReconnect();
  // Switching it on also asks for a reconnect.
  virtual void SetAlwaysPolling(bool on);
  void SignalStop() override;
  // The poll after the current tick counts as the first of a connection.
  void ResetPollingCounter();

  // Caller's thread: queues the command, wakes the worker and waits for the
  // completion, the worker's stop or the command wait of PollingTimings.
  // True when the command completed; its result and reply are then valid.
  bool SendCommand(const EthernetCommandPtr& command);

  bool IsAlwaysPolling() const { return alwaysPolling_.load(); }
  bool IsConnectionOpen() const { return connectionOpen_.load(); }
  std::uint32_t GetResponseTimeout() const { return responseTimeout_.load(); }
  std::uint32_t GetRetryCount() const { return retryCount_.load(); }
  // Fixed at construction, safe from any thread.
  DeviceType GetDeviceType() const { return deviceType_; }
  std::uint32_t GetDeviceHandle() const { return deviceHandle_; }
  const std::string& GetIPAddress() const { return ipAddress_; }
  // The worker's private copy; touch it only on the worker thread or while
  // the thread is stopped.
  CTyxDevice* GetDevice() const { return device_.get(); }
  std::uint32_t GetQueuedCommandCount() const { return queue_.GetCount(); }

 protected:
  explicit PollingWorker(const CTyxDevice* device);

  void OnThreadRun() override;
  bool OnThreadStart() override;
  void OnThreadEnd() override;
  // One poll; the counter is 0 for the first poll of a connection.
  virtual bool OnPolling(std::uint64_t pollCounter) = 0;
  // Copies the kind's row of CPollingConfig.
  virtual bool GetPollingSetting(CDevicePollingSetting& setting) = 0;
  // After a successful poll has been reported: work that must come after the
  // report reached the callback.
  virtual void OnPollReported() {}

  // For the subclasses, on the worker thread.
  tyxglib::TCPSocket& GetConnection() { return connection_; }
  CTyxBuffer& GetReplyBuffer() { return reply_; }
  std::uint32_t GetModifiedMask() const { return modifiedMask_; }
  void AddModifiedMask(std::uint32_t bits) { modifiedMask_ |= bits; }
  const CDevicePollingSetting& GetThreadPollingSetting() const { return pollingSetting_; }
  PollerCallback* GetCallback() const { return callback_.load(); }
  // Whole seconds of the monotonic clock since the last basic-information
  // time reach the basic-information interval.
  bool IsBasicInfoIntervalElapsed() const;
  void SetLastBasicInfoTime();

 private:
  bool TryToOpenSocket();
  void CloseConnection();
  enum class Tick { kStop, kCommand, kPoll };
  // Waits up to the time-out for the next thing to do; the stop wins.
  Tick WaitForTick(std::uint32_t timeoutMs);
  void DoPolling(std::uint64_t& pollCounter, std::uint32_t& errorCount);
  void OnNotifyDeviceInfo();
  void OnNotifyDeadOrAlive(bool alive);
  void ExecuteCommand();

  // Raised by SendCommand and by SignalStop: the worker thread's wait
  // between polls watches it together with its connection, in one poll.
  tyxglib::SocketWake wake_;
  // Set by SignalStop until the next Start: what the worker thread's wait
  // checks when it wakes.
  std::atomic<bool> stopping_{false};
  // Set by SignalStop until the next Start: what a sender's wait watches, so
  // that it never depends on the thread base's event coming and going.
  tyxglib::Event stopSignal_{true, false};
  // Set with the stop signal: the socket waits of the worker thread's
  // exchanges watch it, so a stop ends an exchange in progress at once.
  tyxglib::SocketInterrupt interrupt_;
  std::atomic<PollerCallback*> callback_{nullptr};
  std::atomic<std::uint32_t> responseTimeout_{1000};
  std::atomic<std::uint32_t> retryCount_{3};
  std::atomic<bool> alwaysPolling_{false};
  std::atomic<bool> resetPollCounter_{false};
  std::unique_ptr<CTyxDevice> device_;
  const DeviceType deviceType_;
  const std::uint32_t deviceHandle_;
  const std::string ipAddress_;
  std::uint32_t modifiedMask_ = 0;
  tyxglib::TCPSocket connection_;
  std::atomic<bool> connectionOpen_{false};
  CTyxBuffer reply_;
  EthernetCommandQueue queue_;
  CDevicePollingSetting pollingSetting_;
  std::uint32_t lastBasicInfoTick_ = 0;
  std::uint32_t basicInfoInterval_ = 0;
  std::atomic<bool> reconnectRequested_{false};
};

}  // namespace ctyx
