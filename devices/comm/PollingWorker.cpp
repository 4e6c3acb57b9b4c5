/*
 * Runs the polls and commands of one device in turn on a single thread and a single connection.
 * After a first attempt to connect, the loop waits for a stop, a command or a time-out and deals
 * with one of them before it waits again. Client threads leave their requests in atomics, events
 * and the queue, and the worker picks them up between steps. During a run, a closed connection is
 * reopened only on request. What a stop leaves set must be cleared before the next run.
 */
#include "devices/comm/PollingWorker.h"

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/PollingTimings.h"
#include "devices/comm/PollingWorkerGNX.h"
#include "devices/comm/PollingWorkerQH.h"
#include "devices/comm/PollingWorkerZQ.h"
#include "devices/comm/PollingWorkerZSN.h"
#include "foundation/DateTime.h"
#include "foundation/Logger.h"
#include "foundation/platform/Clock.h"
#include "foundation/platform/Socket.h"

namespace ctyx {

PollingWorker* PollingWorker::CreateInstance(const CTyxDevice* device) {
  if (device == nullptr) return nullptr;
  switch (device->GetType()) {
    case DT_GNX:
      return new PollingWorkerGNX(device);
    case DT_ZSN:
      return new PollingWorkerZSN(device);
    case DT_ZQ:
      return new PollingWorkerZQ(device);
    case DT_QH:
      return new PollingWorkerQH(device);
    default:
      return nullptr;
  }
}

PollingWorker::PollingWorker(const CTyxDevice* device)
    : tyxglib::TyxThread("PollingWorker"),
      device_(CTyxDevice::Clone(device)),
      deviceType_(device != nullptr ? device->GetType() : DT_Unknown),
      deviceHandle_(device != nullptr ? device->GetHandle() : 0),
      ipAddress_(device != nullptr ? device->GetIPAddress() : std::string()) {
  // Makes OnNotifyDeviceInfo take this worker's first successful poll for the initial one,
  // whatever mark the clone brings along.
  if (device_) device_->Polled(false);
}

PollingWorker::~PollingWorker() {
  // Comes first because the thread uses the queue, the connection and the device released below.
  PollingWorker::Stop();
  callback_.store(nullptr);
  queue_.Clear();
  CloseConnection();
  device_.reset();
}

bool PollingWorker::Start(PollerCallback* callback) {
  if (IsRunning()) return true;
  if (!device_) return false;
  Logger::Log1(Logger::INFO_, "<PollingWorker::Start>");
  // A thread that ended on its own is still held: release it first.
  tyxglib::TyxThread::Stop();
  const CPollingConfig& config = CPollingConfig::GetInstance();
  responseTimeout_.store(config.GetWaitResponseTimeout(deviceType_));
  retryCount_.store(config.GetRequestRetryCount(deviceType_));
  callback_.store(callback);
  // The marks of the last stop must go before the thread starts: with stopping_ still true, the
  // first WaitForTick would return kStop and end the run at once.
  stopSignal_.Reset();
  interrupt_.Reset();
  stopping_.store(false);
  // The last run's stop raised the wake; a command that is still queued
  // keeps it raised.
  wake_.Take();
  if (queue_.GetCount() != 0) wake_.Raise();
  return tyxglib::TyxThread::Start();
}

bool PollingWorker::Stop() {
  if (IsRunning()) {
    Logger::Log1(Logger::INFO_, "<PollingWorker::Stop>");
  }
  tyxglib::TyxThread::Stop();
  // Cleared only after the base's Stop returns, so a report made while the run winds down still
  // finds its callback.
  callback_.store(nullptr);
  return true;
}

void PollingWorker::SignalStop() {
  // Stored before the wake is raised. The other way round, the worker could use up the wake, still
  // read false here and sleep for a whole status interval.
  stopping_.store(true);
  stopSignal_.Set();
  if (PollingTimings::Get().stopEndsExchange) interrupt_.Set();
  wake_.Raise();
  tyxglib::TyxThread::SignalStop();
}

bool PollingWorker::TryToReconnect() {
  if (!IsRunning() || connectionOpen_.load()) return false;
  Logger::Log1(Logger::INFO_, "<PollingWorker::TryToReconnect>");
  // Only leaves a note and raises no wake: DoPolling acts on it at the next poll tick, up to a
  // status interval later.
  reconnectRequested_.store(true);
  return true;
}

void PollingWorker::SetAlwaysPolling(bool on) {
  alwaysPolling_.store(on);
  if (on) TryToReconnect();
}

void PollingWorker::ResetPollingCounter() {
  Logger::Log1(Logger::INFO_, "<PollingWorker::ResetPollingCounter> <IP[%s]>", ipAddress_.c_str());
  resetPollCounter_.store(true);
}

bool PollingWorker::IsBasicInfoIntervalElapsed() const {
  // Unsigned difference: correct across a wrap of the 32-bit tick count.
  const std::uint32_t elapsedMs = tyxglib::GetClock().TickCount() - lastBasicInfoTick_;
  // The division drops the part second: with an interval of 2, 1999 ms gives 1 and is too soon,
  // while 2000 ms gives 2 and counts. An interval of 0 has always elapsed.
  return elapsedMs / 1000 >= basicInfoInterval_;
}

void PollingWorker::SetLastBasicInfoTime() { lastBasicInfoTick_ = tyxglib::GetClock().TickCount(); }

bool PollingWorker::OnThreadStart() {
  if (!device_) return false;
  // A run starts from a first poll anyway; a reset asked for in the last
  // run and not yet honoured would repeat it.
  resetPollCounter_.store(false);
  GetPollingSetting(pollingSetting_);
  basicInfoInterval_ = pollingSetting_.GetBasicInfoPollingInterval();
  SetLastBasicInfoTime();
  return true;
}

void PollingWorker::OnThreadEnd() { CloseConnection(); }

bool PollingWorker::TryToOpenSocket() {
  if (!device_->BeginCommunication()) return false;
  const int port = device_->GetPortTCP();
  // Read afresh for each connection, whereas responseTimeout_ keeps the value taken at Start.
  const std::uint32_t timeout = CPollingConfig::GetInstance().GetWaitResponseTimeout(deviceType_);
  const bool opened = connection_.Open(ipAddress_.c_str(), port, timeout);
  if (opened) {
    connectionOpen_.store(true);
    // A reconnect asked for while this connection was being made is met by
    // it; kept, it would reopen the next closed connection unasked.
    reconnectRequested_.store(false);
    Logger::Log2(Logger::INFO_, "<PollingWorker::TryToOpenSocket> <Connect device(%s:%u)>",
                 ipAddress_.c_str(), static_cast<unsigned>(port));
  }
  return opened;
}

void PollingWorker::CloseConnection() {
  connection_.Close();
  connectionOpen_.store(false);
}

PollingWorker::Tick PollingWorker::WaitForTick(std::uint32_t timeoutMs) {
  // The stop comes first, so it wins when both are there; a command that
  // came before the wait is taken without one.
  if (stopping_.load()) return Tick::kStop;
  if (wake_.Take()) return Tick::kCommand;
  const bool woken = connection_.WaitForWake(timeoutMs, wake_);
  // Checked again because SignalStop raises the same wake as a new command.
  if (stopping_.load()) return Tick::kStop;
  return woken ? Tick::kCommand : Tick::kPoll;
}

void PollingWorker::OnThreadRun() {
  const tyxglib::ScopedSocketInterrupt interruptible(&interrupt_);
  std::uint64_t pollCounter = 0;
  std::uint32_t errorCount = 0;

  // A failed first connection is reported only as a change, so a device already held dead gives no
  // report here.
  const bool wasAlive = device_->IsAlive();
  // A connection that a stop cut short says nothing about the device.
  if (!TryToOpenSocket() && wasAlive && !interrupt_.IsSet()) OnNotifyDeadOrAlive(false);

  std::uint32_t wait = PollingTimings::Get().firstWaitMs;
  for (;;) {
    const Tick tick = WaitForTick(wait);
    if (tick == Tick::kStop) break;
    if (tick == Tick::kCommand) {
      // On a closed connection the command stays queued although its wake is used up. Its sender
      // takes it back when the wait in SendCommand ends.
      if (connectionOpen_.load()) ExecuteCommand();
    } else {
      const std::uint64_t before = pollCounter;
      DoPolling(pollCounter, errorCount);
      // Only a successful poll moves the counter from 0 to 1, so this runs once for each
      // connection or counter reset. A failed first poll leaves 0, and the next poll tick tries
      // again.
      if (before == 0 && pollCounter == 1) {
        if (!device_->IsAlive()) OnNotifyDeadOrAlive(true);
        if (PollerCallback* callback = callback_.load()) callback->OnPollerNotifyFirstPolling(device_.get());
      }
      if (resetPollCounter_.exchange(false)) pollCounter = 0;
    }
    // The full interval starts anew after a command too, so commands that come faster than it put
    // off the next poll.
    wait = CPollingConfig::EffectiveStatusInterval(pollingSetting_.GetStatusPollingInterval());
  }
}

void PollingWorker::DoPolling(std::uint64_t& pollCounter, std::uint32_t& errorCount) {
  if (!connectionOpen_.load()) {
    // The request is taken whether or not the attempt succeeds, so a failed reconnect is not
    // repeated until it is asked for again. Polling starts at the following tick.
    if (reconnectRequested_.exchange(false)) {
      Logger::Log2(Logger::INFO_, "<PollingWorker::DoPolling> <Try to connect. device[%s]>",
                   ipAddress_.c_str());
      if (TryToOpenSocket()) {
        OnNotifyDeadOrAlive(true);
        Logger::Log0(Logger::INFO_, "<PollingWorker::DoPolling> <Reconnected to the device[%s]>",
                     ipAddress_.c_str());
      }
    }
    return;
  }
  if (alwaysPolling_.load()) {
    if (!device_->IsMonitoring()) {
      device_->Monitoring(true);
      Logger::Log2(Logger::INFO_, "<PollingWorker::CanPolling> <Always polling>");
    }
  } else {
    if (device_->IsMonitoring()) {
      device_->Monitoring(false);
      Logger::Log2(Logger::INFO_, "<PollingWorker::CanPolling> <Initial polling only>");
    }
    // Without always polling, one success is enough: later ticks return here until the counter is
    // back at 0. Failed polls leave it at 0, so they are repeated and count towards the limit.
    if (pollCounter != 0) return;
  }

  // OnPolling adds its changes to this mask; bits left from an earlier poll would be reported
  // again.
  modifiedMask_ = 0;
  if (OnPolling(pollCounter)) {
    ++pollCounter;
    errorCount = 0;
    OnNotifyDeviceInfo();
    OnPollReported();
    return;
  }
  // A poll that a stop cut short is no failure of the device.
  if (interrupt_.IsSet()) return;
  const std::uint32_t limit = PollingTimings::Get().failedPollLimit;
  // With a limit of 3, the first two failures in a row leave the connection open and the third
  // closes it; a success in between starts the count again. A limit of 0 acts as 1.
  if (++errorCount >= (limit == 0 ? 1 : limit)) {
    CloseConnection();
    errorCount = 0;
    pollCounter = 0;
    OnNotifyDeadOrAlive(false);
    Logger::Log0(Logger::WARN_, "<PollingWorker::DoPolling> <ERROR Limit. Disconnected from the device[%s]>",
                 ipAddress_.c_str());
  }
}

void PollingWorker::OnNotifyDeviceInfo() {
  PollerCallback* callback = callback_.load();
  if (callback == nullptr) return;
  bool initialReport = false;
  if (!device_->IsPolled()) {
    Logger::Log2(Logger::INFO_, "<PollingWorker::OnNotifyDeviceInfo> <Initial polling.>");
    initialReport = !device_->IsMonitoring() && !device_->IsChild();
  }
  // A poll that changed nothing is not reported, except for the initial report, which goes out
  // even with an empty mask.
  if (modifiedMask_ != 0 || initialReport) {
    callback->OnPollerNotifyDeviceInfo(device_.get(), modifiedMask_, tyxglib::DateTime(), initialReport);
  }
  // Set after the callback, which therefore still sees the device as unpolled. Without a callback
  // this line is not reached, and the initial report stays due.
  if (!device_->IsPolled()) device_->Polled(true);
}

void PollingWorker::OnNotifyDeadOrAlive(bool alive) {
  PollerCallback* callback = callback_.load();
  if (callback == nullptr) return;
  if (alive) {
    device_->Alive(true);
    Logger::Log1(Logger::INFO_, "<PollingWorker::OnNotifyDeadOrAlive> <Alive. IP[%s]>", ipAddress_.c_str());
    callback->OnPollerNotifyDeadOrAlive(device_.get(), true, tyxglib::DateTime(), false);
  } else {
    device_->Alive(false);
    // True for a device that dies before its first successful poll was reported and is not being
    // monitored.
    const bool unreported = !device_->IsPolled() && !device_->IsMonitoring();
    Logger::Log0(Logger::INFO_, "<PollingWorker::OnNotifyDeadOrAlive> <Dead. IP[%s]>", ipAddress_.c_str());
    callback->OnPollerNotifyDeadOrAlive(device_.get(), false, tyxglib::DateTime(), unreported);
  }
}

void PollingWorker::ExecuteCommand() {
  tyxglib::Event* const stop = GetStopEvent();
  // Drains the whole queue, since one wake can stand for several commands.
  while (queue_.GetCount() != 0) {
    EthernetCommandPtr command = queue_.Pop();
    // A sender that gave up may have removed its command between the count and the pop.
    if (!command) continue;
    if (!connectionOpen_.load()) {
      command->Complete(false);
      continue;
    }
    const bool ok = command->Execute(connection_, retryCount_.load());
    command->Complete(ok);
    if (!ok) {
      if (connection_.GetLastError() == tyxglib::WSAECONNABORTED) {
        Logger::Log0(Logger::ERROR, "<PollingWorker::ExecuteCommand> <Send failed by WSAECONNABORTED Error>");
      }
      continue;
    }
    // The worker's share ends here; a sender that gave up no longer reads it.
    command.reset();
    // Result 0 means the stop event. Commands still queued are left to their senders, which wake
    // on stopSignal_ and take them back.
    if (tyxglib::WaitForEvents({stop}, PollingTimings::Get().pauseAfterCommandMs) == 0) return;
  }
}

bool PollingWorker::SendCommand(const EthernetCommandPtr& command) {
  if (!command) return false;
  // Both events must exist before the push, because the worker may execute and complete the
  // command as soon as it is queued.
  if (!command->CreateDoneEvent()) return false;
  if (!command->HasCancelEvent() && !command->CreateCancelEvent()) return false;
  // Pushed before the wake: raised first, the wake could be used up on an empty queue and the
  // command left waiting.
  queue_.Push(command);
  wake_.Raise();

  // Completion first: a command that is done counts even when a stop came too.
  const int woke =
      tyxglib::WaitForEvents({command->GetDoneEvent(), &stopSignal_}, PollingTimings::Get().commandWaitMs);
  if (woke == 0) return true;
  // Result 1, the worker's stop, passes both branches and goes on to give up. stopSignal_ stays
  // set until the next Start, so a command sent after a stop ends at once.
  if (woke == tyxglib::kWaitTimeout) {
    Logger::Log0(Logger::WARN_, "<PollingWorker::SendCommand> <Timeout>");
  } else if (woke != 1) {
    Logger::Log0(Logger::ERROR, "<PollingWorker::SendCommand> <Internal Error>");
    return false;
  }
  // Give up: take the command back if the worker has not taken it yet,
  // otherwise let the worker finish it, bounded by the response time-out.
  if (queue_.Remove(command.get())) {
    // Once removed, the command can no longer reach the worker, so it has to be completed here.
    command->CancelAndWait(0);
    command->Complete(false);
  } else {
    command->CancelAndWait(responseTimeout_.load());
  }
  // A command that finishes during the wait above still counts as given up.
  return false;
}

}  // namespace ctyx
