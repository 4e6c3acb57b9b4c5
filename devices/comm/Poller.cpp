/*
 * Keeps the registry of polling workers, starts and stops them, relays their reports to one
 * callback and forwards device commands to the worker that a handle names. Two locks divide the
 * work: lock_ guards the registry and may be re-entered, while lifecycle_ is held by calls that
 * join workers and is taken before lock_. A thread inside a worker callback, or already holding
 * lock_, must not join, so it only signals the workers and leaves them in retired_. A later Start,
 * Stop, removal or the destructor joins those through ReapRetired. Commands find their worker and
 * run under lock_.
 */
#include "devices/comm/Poller.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "devices/comm/PollingWorkerGNX.h"
#include "devices/comm/PollingWorkerQH.h"
#include "devices/comm/PollingWorkerZQ.h"
#include "devices/model/CTyxDevice.h"
#include "foundation/Logger.h"
#include "foundation/TyxThread.h"

namespace ctyx {

namespace {

// Depth of worker callbacks on this thread, over every Poller.
thread_local int t_callbackDepth = 0;

// Marks the current thread as being inside a callback for as long as the object lives, also when
// the callback throws. It counts instead of setting a flag, so the end of a nested callback does
// not clear the mark of the outer one.
class CallbackScope {
 public:
  CallbackScope() { ++t_callbackDepth; }
  ~CallbackScope() { --t_callbackDepth; }
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;
};

}  // namespace

// --- Lock -----------------------------------------------------------------------

void Poller::Lock::lock() {
  const std::uint32_t self = tyxglib::CurrentThreadId();
  std::unique_lock<std::mutex> guard(mutex_);
  // Re-entry by the owner must not draw a ticket: it would wait for a turn that comes only after
  // its own unlock.
  if (depth_ > 0 && owner_.load() == self) {
    ++depth_;
    return;
  }
  // Tickets are served in the order drawn. If A holds ticket 0 while B draws 1 and C draws 2, A's
  // unlock moves serving_ to 1 and B runs next, even if C wakes first. A thread arriving now draws
  // 3 and cannot overtake them.
  const std::uint64_t ticket = nextTicket_++;
  turn_.wait(guard, [&] { return serving_ == ticket; });
  depth_ = 1;
  owner_.store(self);
}

bool Poller::Lock::try_lock() {
  const std::uint32_t self = tyxglib::CurrentThreadId();
  std::lock_guard<std::mutex> guard(mutex_);
  if (depth_ > 0 && owner_.load() == self) {
    ++depth_;
    return true;
  }
  // The two counters are equal only when the lock is free and nobody queues. With serving_ 1 and
  // nextTicket_ 3, one ticket is being served or about to be, and another waits.
  if (serving_ != nextTicket_) return false;  // held, or waited for
  // The ticket is used up here as in lock(), so that the increment of serving_ in unlock() makes
  // the counters equal again.
  ++nextTicket_;
  depth_ = 1;
  owner_.store(self);
  return true;
}

void Poller::Lock::unlock() {
  std::lock_guard<std::mutex> guard(mutex_);
  // Only the outermost unlock gives up the turn; inner ones just undo their own re-entry.
  if (--depth_ > 0) return;
  owner_.store(0);
  ++serving_;
  // Every waiter must look, since just one of them has the ticket now served; waking a single
  // thread could pick the wrong one and leave the right one asleep.
  turn_.notify_all();
}

// Reads owner_ without the mutex. Other threads may change it at the same moment, but only the
// calling thread ever stores its own id there, so the answer about itself cannot go stale.
bool Poller::Lock::IsHeldByCurrentThread() const { return owner_.load() == tyxglib::CurrentThreadId(); }

// --- Relay ----------------------------------------------------------------------

void Poller::Relay::OnPollerNotifyFirstPolling(CTyxDevice* device) {
  // The pointer is loaded once and then used from the local copy. Uninitialize may store null
  // between the test and the call, and a second load could then yield null. The other relay
  // methods follow the same pattern.
  PollerCallback* callback = owner_.callback_.load();
  if (callback == nullptr) return;
  CallbackScope scope;
  callback->OnPollerNotifyFirstPolling(device);
}

void Poller::Relay::OnPollerNotifyDeviceInfo(CTyxDevice* device, std::uint32_t modifiedMask,
                                             const tyxglib::DateTime& time, bool initialReport) {
  PollerCallback* callback = owner_.callback_.load();
  if (callback == nullptr) return;
  // From here until the return, Poller calls made by the callback see IsInWorkerCallback() as true
  // and defer their joins instead of waiting for the very thread they run on.
  CallbackScope scope;
  callback->OnPollerNotifyDeviceInfo(device, modifiedMask, time, initialReport);
}

void Poller::Relay::OnPollerNotifyDeadOrAlive(CTyxDevice* device, bool alive, const tyxglib::DateTime& time,
                                              bool unreported) {
  PollerCallback* callback = owner_.callback_.load();
  if (callback == nullptr) return;
  CallbackScope scope;
  callback->OnPollerNotifyDeadOrAlive(device, alive, time, unreported);
}

void Poller::Relay::OnPollerNotifyRFValue(CTyxDevice* device, Channel channel, const std::int64_t* time,
                                          int timeMode, const tagLogSRDataV5* record) {
  PollerCallback* callback = owner_.callback_.load();
  if (callback == nullptr) return;
  CallbackScope scope;
  callback->OnPollerNotifyRFValue(device, channel, time, timeMode, record);
}

// --- Life cycle -----------------------------------------------------------------

Poller::Poller() = default;

Poller::~Poller() {
  if (IsInitialized()) {
    Uninitialize();
  } else {
    RemoveAll();
  }
  // Whatever could not be joined before (removals asked for on a worker
  // callback) is joined now.
  std::lock_guard<tyxglib::PlainLock> lifecycle(lifecycle_);
  // The relay reaches the callback through this Poller, so a retired worker still running after
  // the destructor would use a destroyed object.
  ReapRetired();
}

// The depth is shared by all Pollers, so a callback from one of them also defers joins asked of
// another. Otherwise two workers of different Pollers could end up waiting for each other.
bool Poller::IsInWorkerCallback() { return t_callbackDepth > 0; }

// Joining is refused in two cases. On a callback the thread could wait for itself; with lock_
// held, a worker whose callback calls back into the Poller would wait for the lock while this
// thread waits for the worker. Callers also use the answer to decide on taking lifecycle_, since
// its holder may be joining the current thread.
bool Poller::CanJoinHere() const { return !IsInWorkerCallback() && !lock_.IsHeldByCurrentThread(); }

void Poller::Initialize(PollerCallback* callback) {
  Logger::Log1(Logger::INFO_, "<Poller::Initialize>");
  callback_.store(callback);
}

void Poller::Uninitialize() {
  if (!IsInitialized()) return;
  Logger::Log2(Logger::INFO_, "<Poller::Uninitialize> <ENTER>");
  // The workers go first, so reports made while they are ending still reach the callback. When
  // called on a callback, the removal only signals them, and whatever they report after the null
  // store is dropped by the relay.
  RemoveAll();
  callback_.store(nullptr);
  Logger::Log1(Logger::INFO_, "<Poller::Uninitialize> <LEAVE>");
}

bool Poller::Start() {
  Logger::Log1(Logger::INFO_, "<Poller::Start>");
  // Left unlocked at first because a callback must skip it: another thread may hold lifecycle_
  // while joining the worker that runs this callback.
  std::unique_lock<tyxglib::PlainLock> lifecycle(lifecycle_, std::defer_lock);
  if (CanJoinHere()) {
    // After any stop in progress, so every worker ends up started.
    lifecycle.lock();
    // Joins workers left by a deferred Stop(false) and clears their stopping flag, so the loop
    // below starts them again. On a callback this step is skipped: Stop(false) followed by Start()
    // there leaves the flagged workers stopped.
    ReapRetired();
  }
  std::lock_guard<Lock> guard(lock_);
  for (const Entry& entry : workers_) {
    // A worker that a stop is ending outside the lock is left to that stop.
    if (!entry.stopping) entry.worker->Start(&relay_);
  }
  return true;
}

void Poller::Stop(bool bRemoveAllDevice) {
  // Removal goes through RemoveAll, which makes its own choice between joining and deferring.
  Logger::Log1(Logger::INFO_, "<Poller::Stop> <bRemoveAllDevice[%d]>", bRemoveAllDevice ? 1 : 0);
  if (bRemoveAllDevice) {
    RemoveAll();
    return;
  }
  if (!CanJoinHere()) {
    // The workers stay registered; they are told to stop now and joined by
    // the next call that can wait for them.
    std::lock_guard<Lock> guard(lock_);
    for (Entry& entry : workers_) {
      // Already claimed by another stop, which will join it; a second entry in retired_ would add
      // nothing.
      if (entry.stopping) continue;
      entry.stopping = true;
      SignalStopTree(*entry.worker);
      retired_.push_back(entry.worker);
    }
    hasRetired_.store(!retired_.empty());
    return;
  }
  std::lock_guard<tyxglib::PlainLock> lifecycle(lifecycle_);
  // Older deferred stops are finished first, so that their flags are cleared before this call sets
  // its own.
  ReapRetired();
  std::vector<std::shared_ptr<PollingWorker>> stopping;
  {
    std::lock_guard<Lock> guard(lock_);
    for (Entry& entry : workers_) {
      // While the flag is set, a callback that removes or detaches this worker only unlinks it and
      // leaves the join to this call. The share taken on the next line keeps the worker alive if
      // that happens.
      entry.stopping = true;
      stopping.push_back(entry.worker);
    }
  }
  // All told first, so that their polls in progress end side by side.
  for (const auto& worker : stopping) SignalStopTree(*worker);
  // Joined without lock_, since a poll in progress may be in a callback that needs the lock to
  // finish.
  for (const auto& worker : stopping) worker->Stop();
  {
    std::lock_guard<Lock> guard(lock_);
    for (Entry& entry : workers_) {
      // The registry may have changed while lock_ was free, so entries are matched by worker and
      // not by position. A worker added meanwhile is not in the list, and a flag set on it by a
      // deferred stop must stay for ReapRetired.
      if (std::find(stopping.begin(), stopping.end(), entry.worker) != stopping.end()) entry.stopping = false;
    }
  }
}

void Poller::RemoveAll() {
  // Decided before any lock is taken: asked while lock_ is held, CanJoinHere would always say no.
  const bool join = CanJoinHere();
  std::unique_lock<tyxglib::PlainLock> lifecycle(lifecycle_, std::defer_lock);
  if (join) {
    lifecycle.lock();
    ReapRetired();
  }
  std::vector<std::shared_ptr<PollingWorker>> removed = UnlinkAll(join);
  // When joining is not possible the list is empty, since UnlinkAll has retired the workers
  // instead, and this does nothing.
  StopAndRelease(removed);
}

// Empties the registry in one step under lock_. With join set, the workers are handed back for the
// caller to stop once the lock is free; without it they are signalled and moved to retired_, and
// the returned list is empty.
std::vector<std::shared_ptr<PollingWorker>> Poller::UnlinkAll(bool join) {
  std::vector<std::shared_ptr<PollingWorker>> removed;
  std::lock_guard<Lock> guard(lock_);
  for (Entry& entry : workers_) {
    if (entry.stopping) continue;  // its stop holds a share and ends it
    if (join) {
      removed.push_back(std::move(entry.worker));
    } else {
      Retire(entry.worker);
    }
  }
  // Also drops entries whose stop is under way. They are no longer found by handle, and with no
  // entry left their flag need not be cleared afterwards.
  workers_.clear();
  return removed;
}

// Must run without lock_, as it waits for the threads. Signalling all before joining the first
// keeps the total wait near that of the slowest worker: three polls with 1, 2 and 3 seconds left
// take about 3 seconds, not 6.
void Poller::StopAndRelease(std::vector<std::shared_ptr<PollingWorker>>& workers) {
  for (const auto& worker : workers) SignalStopTree(*worker);
  for (const auto& worker : workers) worker->Stop();
  // A worker still shared by a command in flight goes with that share.
  workers.clear();
}

// The caller must hold lock_, which guards retired_. The share stored there keeps the worker alive
// after its entry is gone, until ReapRetired has joined it.
void Poller::Retire(const std::shared_ptr<PollingWorker>& worker) {
  Logger::Log2(Logger::INFO_, "<Poller::Retire> <Stop deferred. IP[%s]>", worker->GetIPAddress().c_str());
  SignalStopTree(*worker);
  retired_.push_back(worker);
  hasRetired_.store(true);
}

// The caller must hold lifecycle_ and not lock_. Taking lifecycle_ first means that a second
// caller waits until these joins are over instead of finding an empty list and going on too early.
void Poller::ReapRetired() {
  // Spares the usual case, with nothing retired, from queueing for lock_.
  if (!hasRetired_.load()) return;
  std::vector<std::shared_ptr<PollingWorker>> retired;
  {
    std::lock_guard<Lock> guard(lock_);
    retired.swap(retired_);
    // Cleared under the same lock that empties the list, so a worker retired right afterwards sets
    // it again and is not forgotten.
    hasRetired_.store(false);
  }
  for (const auto& worker : retired) worker->Stop();
  {
    // A deferred Stop(false) left them registered: they may start again.
    std::lock_guard<Lock> guard(lock_);
    // Workers retired by a removal have no entry any more, so only those kept by a deferred
    // Stop(false) match here.
    for (Entry& entry : workers_) {
      if (std::find(retired.begin(), retired.end(), entry.worker) != retired.end()) entry.stopping = false;
    }
  }
  // Drops the shares after lock_ is released, so a worker destroyed here does not run its
  // destructor under the lock.
  retired.clear();
}

// Only signals and never waits, which is why it may be called with lock_ held or on a callback.
// For a hub the children are told as well, so that they wind down together with it.
void Poller::SignalStopTree(PollingWorker& worker) {
  worker.SignalStop();
  if (worker.GetDeviceType() != DT_ZQ) return;
  if (auto* hub = dynamic_cast<PollingWorkerZQ*>(&worker)) {
    for (const PollingWorkerZQ::ChildWorker& child : hub->GetChildWorkers()) child->SignalStop();
  }
}

// --- Registry -------------------------------------------------------------------

bool Poller::AddDevice(const CTyxDevice* device, bool monitor) {
  if (!IsInitialized() || device == nullptr) return false;
  Logger::Log1(Logger::INFO_, "<Poller::AddDevice> <Monitor[%d] %s>", monitor ? 1 : 0,
               device->GetIPAddress().c_str());
  std::lock_guard<Lock> guard(lock_);
  // The lock stays held from this test until the entry is added, so two threads adding the same
  // handle cannot both pass. Only top-level workers count: a device known as the child of a hub
  // can still be added by itself.
  if (FindTopLevel(device->GetHandle())) {
    Logger::Log1(Logger::WARN_, "<Poller::AddDevice> <Found same device.>");
    return false;
  }
  std::shared_ptr<PollingWorker> worker(PollingWorker::CreateInstance(device));
  if (!worker) {
    Logger::Log0(Logger::ERROR, "<Poller::AddDevice> <Failed to add worker.>");
    return false;
  }
  workers_.push_back(Entry{worker, false});
  // The mode is in place before the thread runs, so that the first poll of
  // a monitored device is never reported as that of a merely detected one.
  if (monitor) worker->SetAlwaysPolling(true);
  if (!worker->Start(&relay_)) {
    Logger::Log0(Logger::ERROR, "<Poller::AddDevice> <Failed to start worker.>");
    return false;
  }
  return true;
}

// Finds top-level workers only; the handle of a hub's child gives false. True means the worker is
// unlinked, and when joining was possible also that it has been stopped. On a callback it may
// still be finishing its poll.
bool Poller::RemoveDevice(std::uint32_t handle) {
  const bool join = CanJoinHere();
  std::unique_lock<tyxglib::PlainLock> lifecycle(lifecycle_, std::defer_lock);
  if (join) {
    lifecycle.lock();
    ReapRetired();
  }
  std::vector<std::shared_ptr<PollingWorker>> removed;
  {
    std::lock_guard<Lock> guard(lock_);
    auto it = std::find_if(workers_.begin(), workers_.end(),
                           [handle](const Entry& e) { return e.worker->GetDeviceHandle() == handle; });
    if (it == workers_.end()) {
      Logger::Log1(Logger::WARN_, "<Poller::RemoveDevice> <Not found worker[0x%08X]>", handle);
      return false;
    }
    Logger::Log1(Logger::INFO_, "<Poller::RemoveDevice> <0x%08X>", handle);
    // Moved out first, because erase destroys the element that the iterator points to.
    Entry entry = std::move(*it);
    workers_.erase(it);
    // A worker being stopped by a deferred stop is joined by that stop's reaping.
    if (!entry.stopping) {
      if (join) {
        removed.push_back(std::move(entry.worker));
      } else {
        Retire(entry.worker);
      }
    }
  }
  // Outside lock_ but still under lifecycle_ when joining, so a concurrent Start or Stop waits
  // until this worker has ended.
  StopAndRelease(removed);
  return true;
}

// Unlinks a worker and hands it to the caller, signalled but not joined, so the wait is left to
// whoever holds the result. Null means either an unknown handle or a worker that another stop is
// already ending; in the second case the entry is removed all the same.
std::shared_ptr<PollingWorker> Poller::Detach(std::uint32_t handle) {
  std::lock_guard<Lock> guard(lock_);
  auto it = std::find_if(workers_.begin(), workers_.end(),
                         [handle](const Entry& e) { return e.worker->GetDeviceHandle() == handle; });
  if (it == workers_.end()) return nullptr;
  Logger::Log1(Logger::INFO_, "<Poller::Detach> <0x%08X>", handle);
  Entry entry = std::move(*it);
  workers_.erase(it);
  if (entry.stopping) return nullptr;
  SignalStopTree(*entry.worker);
  // A member of a local object is not moved on return by itself; without the move, this would copy
  // the share.
  return std::move(entry.worker);
}

// Looks at top-level workers only, unlike TryToReconnect, which also reaches the children of a
// hub.
bool Poller::AlwaysPolling(std::uint32_t handle, bool on) {
  std::lock_guard<Lock> guard(lock_);
  std::shared_ptr<PollingWorker> worker = FindTopLevel(handle);
  if (!worker) {
    Logger::Log1(Logger::WARN_, "<Poller::AlwaysPolling> <Not found worker[0x%08X]>", handle);
    return false;
  }
  Logger::Log2(Logger::INFO_, "<Poller::AlwaysPolling> <Handle[0x%08X] bAlwaysPolling[%d]>", handle,
               on ? 1 : 0);
  worker->SetAlwaysPolling(on);
  return true;
}

bool Poller::TryToReconnect(std::uint32_t handle) {
  // Outlives the guard below, so that a child dropped by its hub in the meantime is not destroyed
  // under lock_.
  std::shared_ptr<PollingWorker> worker;
  std::lock_guard<Lock> guard(lock_);
  worker = FindWorker(handle);
  if (!worker) {
    Logger::Log1(Logger::WARN_, "<Poller::TryToReconnect> <Not found worker[0x%08X]>", handle);
    return false;
  }
  const bool result = worker->TryToReconnect();
  Logger::Log1(Logger::INFO_, "<Poller::TryToReconnect> <result[%d] device handle[0x%08X]>", result ? 1 : 0,
               handle);
  return result;
}

bool Poller::HasWorker(std::uint32_t handle) {
  std::lock_guard<Lock> guard(lock_);
  return FindTopLevel(handle) != nullptr;
}

// Counts registry entries, including stopped ones that are still registered; the children of a hub
// are not included.
std::size_t Poller::GetWorkerCount() {
  std::lock_guard<Lock> guard(lock_);
  return workers_.size();
}

bool Poller::zq_TryToPollingReceiverInfo(std::uint32_t handle) {
  Logger::Log1(Logger::INFO_, "<Poller::zq_TryToPollingReceiverInfo> <handle[0x%08X]>", handle);
  std::shared_ptr<PollingWorker> worker;
  std::lock_guard<Lock> guard(lock_);
  worker = FindWorker(handle);
  auto* hub =
      worker && worker->GetDeviceType() == DT_ZQ ? dynamic_cast<PollingWorkerZQ*>(worker.get()) : nullptr;
  if (hub == nullptr) {
    Logger::Log1(Logger::INFO_, "<Poller::zq_TryToPollingReceiverInfo> <Not found worker[0x%08X]>", handle);
    return false;
  }
  // Only leaves a request with the hub; true does not mean that the information has arrived.
  hub->SetReceiverInfoRequested();
  return true;
}

// Takes no lock itself, so the caller must hold lock_ while it walks the registry. It also logs
// nothing, which suits AddDevice, where finding no worker is the normal case.
std::shared_ptr<PollingWorker> Poller::FindTopLevel(std::uint32_t handle) const {
  for (const Entry& entry : workers_) {
    if (entry.worker->GetDeviceHandle() == handle) return entry.worker;
  }
  return nullptr;
}

std::shared_ptr<PollingWorker> Poller::FindWorker(std::uint32_t handle) {
  // Callers in this class already hold lock_; this raises the depth from 1 to 2 and back, without
  // waiting.
  std::lock_guard<Lock> guard(lock_);
  for (const Entry& entry : workers_) {
    if (entry.worker->GetDeviceHandle() == handle) return entry.worker;
    if (entry.worker->GetDeviceType() == DT_ZQ) {
      if (auto* hub = dynamic_cast<PollingWorkerZQ*>(entry.worker.get())) {
        // The share comes from the hub and not from the registry, so it may become the last one if
        // the hub drops the child.
        if (PollingWorkerZQ::ChildWorker child = hub->FindWorker(handle)) return child;
      }
    }
  }
  if (workers_.empty()) {
    Logger::Log0(Logger::WARN_, "<Poller::FindWorker> <The poller is not working.>");
  } else {
    Logger::Log0(Logger::WARN_, "<Poller::FindWorker> <Not found pollingworker[0x%08X].>", handle);
  }
  return nullptr;
}

// --- Forwarders -----------------------------------------------------------------

template <class W, class F>
bool Poller::Forward(std::uint32_t handle, DeviceType kind, F&& call) {
  // Declared before the guard: should this be the last share of a worker
  // that its hub dropped meanwhile, it goes after the lock is released.
  std::shared_ptr<PollingWorker> worker;
  std::lock_guard<Lock> guard(lock_);
  // Searches hubs too, so a command reaches a child worker by the child's own handle.
  worker = FindWorker(handle);
  // A handle of another kind of device is refused here, before the cast. The caller sees the same
  // false as for an unknown handle or a command that the worker turned down.
  if (!worker || worker->GetDeviceType() != kind) return false;
  W* typed = dynamic_cast<W*>(worker.get());
  if (typed == nullptr) return false;
  // Runs with lock_ held, so the worker cannot be unlinked halfway through; other registry calls
  // wait until the command method returns.
  return call(*typed);
}

// Both macros expect a parameter named handle in the function that uses them. The lambda captures
// by reference, which is sound because Forward calls it before returning and does not keep it.
#define POLLER_GNX(expr) \
  Forward<PollingWorkerGNX>(handle, DT_GNX, [&](PollingWorkerGNX& w) { return w.expr; })
#define POLLER_ZQ(expr) Forward<PollingWorkerZQ>(handle, DT_ZQ, [&](PollingWorkerZQ& w) { return w.expr; })

bool Poller::gnx_BAND_SELECT(std::uint32_t handle, Channel ch, BandCode band) {
  return POLLER_GNX(cmd_BAND_SELECT(ch, band));
}
bool Poller::gnx_ANT_ATT(std::uint32_t handle, AntAtt a, AntAtt b) { return POLLER_GNX(cmd_ANT_ATT(a, b)); }
bool Poller::gnx_ANT_DC_OUTPUT(std::uint32_t handle, AntDcOut value) {
  return POLLER_GNX(cmd_ANT_DC_OUTPUT(value));
}
bool Poller::gnx_WORD_SYNC_SOURCE(std::uint32_t handle, WordSyncSource source) {
  return POLLER_GNX(cmd_WORD_SYNC_SOURCE(source));
}
// Text pointers are passed on unchanged, null included, so checking them is up to the worker's
// command.
bool Poller::gnx_RECEIVER_NAME(std::uint32_t handle, const char* name) {
  return POLLER_GNX(cmd_RECEIVER_NAME(name));
}
bool Poller::gnx_DELAY_ADJUST(std::uint32_t handle, bool on) { return POLLER_GNX(cmd_DELAY_ADJUST(on)); }
bool Poller::gnx_ALERT_FUNCTION_SETTING(std::uint32_t handle, const tagGNXAlertFunctionSetting& setting) {
  return POLLER_GNX(cmd_ALERT_FUNCTION_SETTING(setting));
}
bool Poller::gnx_BAND_BLOCK_SELECT(std::uint32_t handle, BandBlockCode code) {
  return POLLER_GNX(cmd_BAND_BLOCK_SELECT(code));
}
bool Poller::gnx_QL_SENSITIVITY(std::uint32_t handle, QL_Sensitivity value) {
  return POLLER_GNX(cmd_QL_SENSITIVITY(value));
}
bool Poller::gnx_GP_CH(std::uint32_t handle, Channel ch, BandCode band, std::uint8_t group,
                       std::uint16_t channelNo) {
  return POLLER_GNX(cmd_GP_CH(ch, band, group, channelNo));
}
bool Poller::gnx_ENCRYPTION(std::uint32_t handle, Channel ch, EncryptionMode mode) {
  return POLLER_GNX(cmd_ENCRYPTION(ch, mode));
}
bool Poller::gnx_PASSWORD(std::uint32_t handle, Channel ch, const char* password) {
  return POLLER_GNX(cmd_PASSWORD(ch, password));
}
// As a parameter, key[7] is just a pointer: the compiler does not check the length, so the caller
// must supply seven readable bytes.
bool Poller::gnx_SECURE_KEY(std::uint32_t handle, Channel ch, const std::uint8_t key[7]) {
  return POLLER_GNX(cmd_SECURE_KEY(ch, key));
}
bool Poller::gnx_ANALOG_OUTPUT_LEVEL(std::uint32_t handle, Channel ch, AnalogOutputLevel level) {
  return POLLER_GNX(cmd_ANALOG_OUTPUT_LEVEL(ch, level));
}
// No levels come back from this call; they are read with gnx_CHANNEL_SCAN_SPECTRUM_SCAN_GetResult.
bool Poller::gnx_CHANNEL_SCAN_SPECTRUM_SCAN(std::uint32_t handle, Channel ch, std::uint8_t repeat,
                                            std::uint8_t band, std::uint8_t group, std::uint16_t startChannel,
                                            std::uint16_t endChannel) {
  return POLLER_GNX(cmd_CHANNEL_SCAN_SPECTRUM_SCAN(ch, repeat, band, group, startChannel, endChannel));
}
bool Poller::gnx_UNBAL_OUT_ATT(std::uint32_t handle, Channel ch, UnbalOutAtt att) {
  return POLLER_GNX(cmd_UNBAL_OUT_ATT(ch, att));
}
bool Poller::gnx_GROUND_LIFT(std::uint32_t handle, Channel ch, GroundLift lift) {
  return POLLER_GNX(cmd_GROUND_LIFT(ch, lift));
}
bool Poller::gnx_CODEC_MODE(std::uint32_t handle, Channel ch, CodecMode mode) {
  return POLLER_GNX(cmd_CODEC_MODE(ch, mode));
}
bool Poller::gnx_AF_OUTPUT(std::uint32_t handle, Channel ch, std::uint8_t value) {
  return POLLER_GNX(cmd_AF_OUTPUT(ch, value));
}
bool Poller::gnx_RF_REMOTE(std::uint32_t handle, Channel ch, RmSetting setting) {
  return POLLER_GNX(cmd_RF_REMOTE(ch, setting));
}
bool Poller::gnx_PAIRING_SELECT(std::uint32_t handle, Channel ch, std::uint8_t index, const char* txName) {
  return POLLER_GNX(cmd_PAIRING_SELECT(ch, index, txName));
}
bool Poller::gnx_TX_POWER_SAVE(std::uint32_t handle, Channel ch, PowerSave value) {
  return POLLER_GNX(cmd_TX_POWER_SAVE(ch, value));
}
bool Poller::gnx_TX_RF_POWER(std::uint32_t handle, Channel ch, RfPower power, std::uint16_t milliwatts) {
  return POLLER_GNX(cmd_TX_RF_POWER(ch, power, milliwatts));
}
bool Poller::gnx_TX_INPUT_LEVEL(std::uint32_t handle, Channel ch, InputLevelStatus level, bool audioPeak,
                                char att) {
  return POLLER_GNX(cmd_TX_INPUT_LEVEL(ch, level, audioPeak, att));
}
bool Poller::gnx_TX_LCF(std::uint32_t handle, Channel ch, std::uint16_t frequency) {
  return POLLER_GNX(cmd_TX_LCF(ch, frequency));
}
bool Poller::gnx_TX_48V(std::uint32_t handle, Channel ch, PhantomStatus status) {
  return POLLER_GNX(cmd_TX_48V(ch, status));
}
bool Poller::gnx_TX_ATT(std::uint32_t handle, Channel ch, char att) {
  return POLLER_GNX(cmd_TX_ATT(ch, att));
}
bool Poller::gnx_TX_NAME(std::uint32_t handle, Channel ch, const char* name) {
  return POLLER_GNX(cmd_TX_NAME(ch, name));
}
bool Poller::gnx_TX_MIC_LINE_SEL(std::uint32_t handle, Channel ch, InputLevelStatus level) {
  return POLLER_GNX(cmd_TX_MIC_LINE_SEL(ch, level));
}
bool Poller::gnx_TX_INTERNAL_SG(std::uint32_t handle, Channel ch, bool on) {
  return POLLER_GNX(cmd_TX_INTERNAL_SG(ch, on));
}
bool Poller::gnx_TX_POWER_SW_LOCK(std::uint32_t handle, Channel ch, bool on) {
  return POLLER_GNX(cmd_TX_POWER_SW_LOCK(ch, on));
}
bool Poller::gnx_DANTE_ID(std::uint32_t handle, const char* id) { return POLLER_GNX(cmd_DANTE_ID(id)); }
bool Poller::gnx_ANT_ATT_V2(std::uint32_t handle, std::uint8_t a, std::uint8_t b, std::uint8_t c,
                            std::uint8_t d) {
  return POLLER_GNX(cmd_ANT_ATT_V2(a, b, c, d));
}
bool Poller::gnx_DIVERSITY_SETTING(std::uint32_t handle, DiversitySetting value) {
  return POLLER_GNX(cmd_DIVERSITY_SETTING(value));
}
bool Poller::gnx_MONITORING_MODE(std::uint32_t handle, MonitoringMode mode) {
  return POLLER_GNX(cmd_MONITORING_MODE(mode));
}
bool Poller::gnx_SUBOUT_SELECT(std::uint32_t handle, SuboutSelect value) {
  return POLLER_GNX(cmd_SUBOUT_SELECT(value));
}
bool Poller::gnx_OUTPUT_SWAP(std::uint32_t handle, OutputSwap value) {
  return POLLER_GNX(cmd_OUTPUT_SWAP(value));
}
bool Poller::gnx_RX_SETTING_LOCK(std::uint32_t handle, SettingLock lock) {
  return POLLER_GNX(cmd_RX_SETTING_LOCK(lock));
}
bool Poller::gnx_MAIN_OUT_LEVEL(std::uint32_t handle, Channel ch, std::uint8_t level) {
  return POLLER_GNX(cmd_MAIN_OUT_LEVEL(ch, level));
}
bool Poller::gnx_TX_BATTERY_DISPLAY(std::uint32_t handle, Channel ch, BatteryDisplayMode mode) {
  return POLLER_GNX(cmd_TX_BATTERY_DISPLAY(ch, mode));
}
bool Poller::gnx_TX_LOCK(std::uint32_t handle, Channel ch, TxLock lock) {
  return POLLER_GNX(cmd_TX_LOCK(ch, lock));
}

// The output parameters are the caller's own variables, reached through the lambda's references.
// If no matching worker is found they keep their old values, so they mean something only after
// true. This holds for the other reading calls below as well.
bool Poller::gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult(std::uint32_t handle, Channel ch, std::uint8_t& band,
                                                   std::uint8_t& group,
                                                   std::vector<tagChannelScanClearScanResult>& results,
                                                   bool& cancelled) {
  return POLLER_GNX(get_CHANNEL_SCAN_CLEAR_SCAN_Result(ch, band, group, results, cancelled));
}
bool Poller::gnx_CHANNEL_SCAN_ACTIVE_SCAN_GetResult(std::uint32_t handle, Channel ch, std::uint8_t& band,
                                                    std::uint8_t& group, std::uint16_t& channelNo,
                                                    bool& cancelled) {
  return POLLER_GNX(get_CHANNEL_SCAN_ACTIVE_SCAN_Result(ch, band, group, channelNo, cancelled));
}
bool Poller::gnx_CHANNEL_SCAN_SPECTRUM_SCAN_GetResult(std::uint32_t handle, Channel ch, std::uint8_t& band,
                                                      std::uint8_t& group, std::uint16_t& startChannel,
                                                      std::uint16_t& endChannel,
                                                      std::vector<std::uint8_t>& levels) {
  return POLLER_GNX(get_CHANNEL_SCAN_SPECTRUM_SCAN_Result(ch, band, group, startChannel, endChannel, levels));
}
bool Poller::gnx_get_SECURE_KEY_STATUS(std::uint32_t handle, Channel ch, GNZCommandProcess& process,
                                       SecureKeyResult& result) {
  return POLLER_GNX(get_SECURE_KEY_STATUS(ch, process, result));
}
bool Poller::gnx_get_PAIRING_LIST(std::uint32_t handle, Channel ch, std::vector<std::string>& names) {
  return POLLER_GNX(get_PAIRING_LIST(ch, names));
}
bool Poller::gnx_get_GNZ_INFORMATION(std::uint32_t handle, Channel ch, CGNZInformation& information) {
  return POLLER_GNX(get_GNZ_INFORMATION(ch, information));
}
bool Poller::gnx_get_GP_CH_TO_TX_STATUS(std::uint32_t handle, Channel ch, GNZCommandProcess& process,
                                        GPCHtoTXResult& result) {
  return POLLER_GNX(get_GP_CH_TO_TX_STATUS(ch, process, result));
}
bool Poller::gnx_get_CODEC_MODE_TO_TX_STATUS(std::uint32_t handle, Channel ch, GNZCommandProcess& process,
                                             GNZCommandResult& result) {
  return POLLER_GNX(get_CODEC_MODE_TO_TX_STATUS(ch, process, result));
}
bool Poller::gnx_get_TX_LOCK(std::uint32_t handle, Channel ch, TxLock& lock) {
  return POLLER_GNX(get_TX_LOCK(ch, lock));
}
bool Poller::gnx_get_STATUS_FOR_SEARCH_TX(std::uint32_t handle, Channel ch, GNZCommandProcess& process,
                                          GNZCommandResult& result) {
  return POLLER_GNX(get_STATUS_FOR_SEARCH_TX(ch, process, result));
}

// These commands need the handle of the hub itself; a worker of another kind is refused by
// Forward.
bool Poller::zq_ANT_ATT(std::uint32_t handle, AntAtt a, AntAtt b) { return POLLER_ZQ(cmd_ANT_ATT(a, b)); }
bool Poller::zq_ANT_DC_OUTPUT(std::uint32_t handle, AntDcOut value) {
  return POLLER_ZQ(cmd_ANT_DC_OUTPUT(value));
}
bool Poller::zq_ANALOG_OUTPUT_LEVEL(std::uint32_t handle, AnalogOutputLevel level) {
  return POLLER_ZQ(cmd_ANALOG_OUTPUT_LEVEL(level));
}
bool Poller::zq_AES_EBU_LVL_MIC(std::uint32_t handle, ModeAESEBU mode) {
  return POLLER_ZQ(cmd_AES_EBU_LVL_MIC(mode));
}
bool Poller::zq_WORD_SYNC_SOURCE(std::uint32_t handle, WordSyncSource source) {
  return POLLER_ZQ(cmd_WORD_SYNC_SOURCE(source));
}
bool Poller::zq_HP_MONITOR_MODE(std::uint32_t handle, HpMonitorMode mode) {
  return POLLER_ZQ(cmd_HP_MONITOR_MODE(mode));
}
bool Poller::zq_ZQ_NAME(std::uint32_t handle, const char* name) { return POLLER_ZQ(cmd_ZQ_NAME(name)); }
bool Poller::zq_ALERT_FUNCTION_SETTING(std::uint32_t handle, const tagGNXAlertFunctionSetting& setting) {
  return POLLER_ZQ(cmd_ALERT_FUNCTION_SETTING(setting));
}
bool Poller::zq_SELECT_MONITOR(std::uint32_t handle, std::uint8_t setting) {
  return POLLER_ZQ(cmd_SELECT_MONITOR(setting));
}
bool Poller::zq_QL_SENSITIVITY(std::uint32_t handle, QL_Sensitivity value) {
  return POLLER_ZQ(cmd_QL_SENSITIVITY(value));
}

// Written out without a macro, as it is the only command for this kind of worker here.
bool Poller::qh_CHARGE_MODE(std::uint32_t handle, QHChargeMode mode) {
  return Forward<PollingWorkerQH>(handle, DT_QH, [&](PollingWorkerQH& w) { return w.cmd_CHARGE_MODE(mode); });
}

#undef POLLER_GNX
#undef POLLER_ZQ

}  // namespace ctyx
