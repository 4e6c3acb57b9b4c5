/*
 * Runs device commands one at a time on a single thread, fed by a request queue and a notice
 * queue. The public methods fill in a command and either post it and return, or send it and wait
 * for its result. PostCommand wakes OnThreadRun, ExecuteCommand drains both queues, and
 * ExecDirectoryCommand picks the handler, which completes the command and so wakes a waiting
 * sender. Initialize starts the notifier and then the thread; Uninitialize stops the finder, the
 * notifier and the thread in that order before it clears the callback.
 */
#include "core/dataaccess/DataAccess.h"

#include <utility>

#include "core/dataaccess/DaCallback.h"
#include "core/dataaccess/DaCommandAutoSave.h"
#include "core/dataaccess/DaCommandDetectDevice.h"
#include "core/dataaccess/DaCommandDevice.h"
#include "core/dataaccess/DaCommandDeviceDataSet.h"
#include "core/dataaccess/DaCommandDirectory.h"
#include "core/dataaccess/DaCommandGNXDataSet.h"
#include "core/dataaccess/DaCommandRegisterDevice.h"
#include "core/dataaccess/DaCommandUpdateAttribute.h"
#include "core/dataaccess/DaCommandUpdateDevice.h"
#include "core/dataaccess/DaCommandZQ.h"
#include "core/dataaccess/DaCommandZQDataSet.h"
#include "core/engine/TessalyEngineLibrary.h"
#include "devices/model/CTyxDevice.h"
#include "foundation/Logger.h"
#include "foundation/PerfLogHelper.h"
#include "foundation/platform/Clock.h"

namespace ctyx {

namespace {

// Runs the handler on the command when it is of the handler's class; any
// other command with that id completes as failed.
template <class T, class F>
void Run(const DaCommandPtr& command, F&& handler) {
  // Only the mismatch is completed here. A handler that gets its command must complete it on every
  // path, or a synchronous sender goes on waiting.
  if (auto* typed = dynamic_cast<T*>(command.get())) {
    handler(*typed);
  } else {
    command->Complete(false);
  }
}

const char* Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// The queues exist from here to the destructor, so a command posted before Initialize stays queued
// until the thread runs.
DataAccess::DataAccess() : TyxThread("DataAccess") {
  queues_[kRequestQueue] = std::make_unique<DaCommandQueue>();
  queues_[kNoticeQueue] = std::make_unique<DaCommandQueue>();
}

DataAccess::~DataAccess() {
  Uninitialize();
  // Uninitialize returns at once when the thread failed to start, although the notifier was
  // started before it, so the parts are stopped here as well.
  finder_.Stop();
  notifier_.Stop();
  // The thread has to be gone before the queues are, because ExecuteCommand uses them without a
  // null test.
  Stop();
  // Waiting senders complete with false; the rest go.
  queues_[kRequestQueue].reset();
  queues_[kNoticeQueue].reset();
}

// --- Life cycle -----------------------------------------------------------------

bool DataAccess::Initialize(Location location, const char* configFolder, DaCallback* callback) {
  if (initialized_.load()) {
    Logger::Log0(Logger::WARN_, "<DataAccess::Initialize> <Already initialized>");
    return false;
  }
  Logger::Log2(Logger::INFO_, "<DataAccess::Initialize> <ENTER>");
  callback_.store(callback);
  closing_.store(false);
  // A missing folder loads nothing and is no failure.
  configManager_.Initialize(location, configFolder != nullptr ? configFolder : "");
  notifier_.SetCallback(callback);
  notifier_.Start();
  Logger::Log2(Logger::INFO_, "<DeviceLogManager::Initialize>");
  // Senders wait on this signal beside their done event. Left set from an earlier run, it would
  // make them give up on commands that the new thread could run.
  stopSignal_.Reset();
  const bool started = Start();
  // No thread will run commands now, so a sender must find the signal set instead of waiting
  // without end.
  if (!started) stopSignal_.Set();
  initialized_.store(started);
  Logger::Log2(Logger::INFO_, "<DataAccess::Initialize> <LEAVE>");
  return started;
}

void DataAccess::Uninitialize() {
  // Makes a second call, or one after a failed start, do nothing.
  if (!initialized_.load()) return;
  Logger::Log2(Logger::INFO_, "<DataAccess::Uninitialize> <ENTER>");
  // A detection still running reports its end while the callback is set,
  // and posts nothing once the queues go; none starts after this.
  {
    std::lock_guard<std::mutex> guard(finderLock_);
    closing_.store(true);
  }
  finder_.Stop();
  notifier_.Stop();
  notifier_.Clear();
  // A command in execution completes first.
  Stop();
  messageLog_.Uninitialize();
  recorder_.Stop();
  recorderRunning_.store(false);
  Logger::Log2(Logger::INFO_, "<DeviceLogManager::Uninitialize>");
  initialized_.store(false);
  // Cleared after the stops above, so that a detection's last report still finds the callback.
  callback_.store(nullptr);
  notifier_.SetCallback(nullptr);
  Logger::Log2(Logger::INFO_, "<DataAccess::Uninitialize> <LEAVE>");
}

// stopSignal_ releases the senders blocked in SendCommandOn; the base class's signal is for the
// thread itself.
void DataAccess::SignalStop() {
  stopSignal_.Set();
  TyxThread::SignalStop();
}

// Both times start at the present second, so a clock check within that second does nothing and the
// auto-save reference is the thread's start, not zero.
bool DataAccess::OnThreadStart() {
  const std::int64_t now = tyxglib::GetClock().Time64();
  lastClockSecond_ = now;
  autoSaveReference_ = now;
  return true;
}

void DataAccess::OnThreadRun() {
  for (;;) {
    // The result is the index in the list: 0 for the stop event, 1 for a queued command. The
    // time-out lets the clock check run when no command comes.
    const int which = tyxglib::WaitForEvents({GetStopEvent(), &commandEvent_}, kIdleWaitMs);
    if (which == 0) return;
    if (which == 1) {
      // False means that the stop event was seen set during the drain; the next wait then returns
      // 0 and ends the loop.
      if (!ExecuteCommand()) continue;
    } else if (which != tyxglib::kWaitTimeout) {
      Logger::Log0(Logger::PANIC, "<DataAccess::OnThreadRun> <Invalid event handle.>");
      return;
    }
    ClockCheck();
  }
}

void DataAccess::ClockCheck() {
  const std::int64_t now = tyxglib::GetClock().Time64();
  // Lets the work below run at most once for each clock second. If the last check was at second
  // 100, a call at 100 returns here, and a call at 103 makes one check, not three. The test is for
  // equality, so a clock that was set back also counts as a change.
  if (now == lastClockSecond_) return;
  clockChecks_.fetch_add(1);
  TryToAutoSave(now);
  lastClockSecond_ = now;
}

// --- Queues ---------------------------------------------------------------------

bool DataAccess::PostCommand(DaCommandPtr command, QueueIndex queue) {
  if (!command || !queues_[queue]) return false;
  // The push comes before the event, so that the woken thread finds the command.
  if (!queues_[queue]->Push(std::move(command))) return false;
  commandEvent_.Set();
  return true;
}

bool DataAccess::SendCommand(const DaCommandPtr& command) { return SendCommandOn(command, kRequestQueue); }

// Queues the command and blocks until it completes or the thread is told to stop. True says only
// that it completed; whether it succeeded is in GetResult, which SendAndGetResult adds.
bool DataAccess::SendCommandOn(const DaCommandPtr& command, QueueIndex queue) {
  if (!command) return false;
  const std::uint32_t self = GetThreadId();
  if (self != 0 && self == tyxglib::CurrentThreadId()) {
    // The thread would wait for itself for ever.
    Logger::Log0(Logger::ERROR,
                 "<DataAccess::SendCommand> <Called on the DataAccess thread. Command[0x%04X]>",
                 command->GetId());
    return false;
  }
  if (!command->CreateDoneEvent()) {
    command->CloseCancelEvent();
    Logger::Log0(Logger::ERROR, "<DataAccess::SendCommand> <Internal Error>");
    return false;
  }
  // Both events must exist before the push, since the thread may take and complete the command as
  // soon as it is queued.
  if (!command->CreateCancelEvent() || !PostCommand(command, queue)) return false;
  const int which = tyxglib::WaitForEvents({&stopSignal_, command->GetDoneEvent()}, tyxglib::kInfinite);
  if (which == 1) return true;
  if (which != 0) Logger::Log0(Logger::ERROR, "<DataAccess::SendCommand> <Internal Error>");
  // A time-out of 0 sets the cancel event without waiting. A command that was popped but not yet
  // begun then fails at its cancel test instead of running.
  command->CancelAndWait(0);
  // Already taken by the thread: it finishes before the caller goes on.
  const bool withdrawn = queues_[queue] && queues_[queue]->Remove(command.get());
  if (withdrawn) {
    command->Complete(false);
  } else {
    command->CancelAndWait(tyxglib::kInfinite);
  }
  // The answer is false here even if the command ran to its end in the meantime.
  return false;
}

bool DataAccess::DrainNotices() {
  const std::uint32_t self = tyxglib::CurrentThreadId();
  // On either of these threads the call would wait for work that only the calling thread can do.
  if (self == GetThreadId() || self == notifier_.GetThreadId()) return false;
  // Notices run in queue order: once this no-op has run, every earlier one
  // has, and has queued its notification.
  auto barrier = std::make_shared<DaCommand>(WM_KQVX_RESUME);
  // While command execution is disabled the barrier completes with false, as do the notices around
  // it, so its result is needed as well as its completion.
  if (!SendCommandOn(barrier, kNoticeQueue) || !barrier->GetResult()) return false;
  return notifier_.WaitUntilDelivered();
}

// Looks in the request queue only, and only at commands not yet taken: one that is already running
// goes on, and the call returns false.
bool DataAccess::CancelCommand(const DaCommandPtr& command) {
  if (!command || !queues_[kRequestQueue] || !queues_[kRequestQueue]->Remove(command.get())) return false;
  // A posted command has no done event and no one waiting, so dropping it is enough.
  if (command->HasDoneEvent()) command->Complete(false);
  return true;
}

bool DataAccess::SendAndGetResult(const DaCommandPtr& command) {
  return SendCommand(command) && command->GetResult();
}

void DataAccess::PostNotifyMessage(const DaNotifyMessage::Message& message) {
  PostNotifyMessage(std::make_unique<DaNotifyMessage::Message>(message));
}

void DataAccess::PostNotifyMessage(std::unique_ptr<DaNotifyMessage::Message> message) {
  notifier_.Post(std::move(message));
}

void DataAccess::Notify(std::uint32_t messageClass, std::uint32_t kind, DeviceType type, std::uint32_t handle,
                        std::uint32_t mask, const tyxglib::DateTime& time) {
  auto message = std::make_unique<DaNotifyMessage::Message>(messageClass, kind);
  message->GetOrAdd(type, handle, mask, time);
  PostNotifyMessage(std::move(message));
}

// --- Execution ------------------------------------------------------------------

bool DataAccess::ExecuteCommand() {
  // Read once for the whole drain. While it is false, commands are still taken out and completed
  // as failed, so that their senders do not hang.
  const bool enabled = IsCommandExecutionEnabled();
  std::uint32_t executed = 0;
  QueueIndex current = kRequestQueue;
  for (;;) {
    std::uint32_t remaining = 0;
    DaCommandPtr command = queues_[current]->Pop(remaining);
    if (!command) {
      if (current == kRequestQueue) {
        current = kNoticeQueue;
        continue;
      }
      // Reached only from the notice queue, after the request queue was found empty.
      return true;
    }
    const std::uint32_t id = command->GetId();
    if (enabled && id >= WM_KQVX_NONE && id <= WM_KQVX_MONITOR_DEVICE) {
      ExecDirectoryCommand(command);
      ++executed;
    } else if (enabled && id == WM_KQVX_RESUME) {
      ExecMiscCommand(command);
      ++executed;
    } else {
      if (enabled) Logger::Log1(Logger::WARN_, "<DataAccess::ExecuteCommand> <Invalid Command! [%u]>", id);
      command->Complete(false);
    }
    // Gives up the thread's share before the clock check below, which may take the time of an
    // auto-save.
    command.reset();
    if (GetStopEvent()->IsSet()) return false;
    // Every single notice yields to waiting requests.
    if (current == kNoticeQueue && !queues_[kRequestQueue]->IsEmpty()) current = kRequestQueue;
    // Keeps a long drain from holding up the once-a-second work. The count starts again at 0,
    // which also opens the next round for the backlog warning.
    if (executed == kClockCheckEvery) {
      ClockCheck();
      executed = 0;
    } else if (executed == 1 && remaining > kBacklogLimit) {
      Logger::Log1(Logger::WARN_, "<DataAccess::ExecuteCommand> <Number of unprocessed command[%u]>",
                   remaining);
    }
  }
}

void DataAccess::ExecDirectoryCommand(const DaCommandPtr& command) {
  PerfLogHelper perf(2, 1);
  const std::uint32_t id = command->GetId();
  // ExecuteCommand also sends 0x8000 here; it has no handler and fails at this test. The accepted
  // range is 0x8001 to 0x8016.
  if (id < WM_KQVX_GET_DEVICE_COUNT || id > WM_KQVX_MONITOR_DEVICE) {
    Logger::Log0(Logger::WARN_, "<DataAccess::ExecDirectoryCommand> <Invalid Command>");
    command->Complete(false);
    return;
  }
  if (id != WM_KQVX_GET_DEVICE && id != WM_KQVX_UPDATE_DEVICE) perf.Start(GetDaCommandName(id));
  // The dispatcher's only cancel test, made before the handler starts.
  if (command->IsCanceled()) {
    command->Complete(false);
    return;
  }
  switch (id) {
    case WM_KQVX_GET_DEVICE_COUNT:
      Run<DaCommandDevice>(command, [this](DaCommandDevice& c) { Command_GetDeviceCount(c); });
      break;
    case WM_KQVX_GET_DIRECTORY:
      Run<DaCommandDirectory>(command, [this](DaCommandDirectory& c) { Command_GetDirectory(c); });
      break;
    case WM_KQVX_GET_DEVICE:
      Run<DaCommandDevice>(command, [this](DaCommandDevice& c) { Command_GetDevice(c); });
      break;
    case WM_KQVX_START_MONITORING:
      Run<DaCommandDevice>(command, [this](DaCommandDevice& c) { Command_StartMonitoring(c); });
      break;
    case WM_KQVX_REGISTER_DEVICE:
      Run<DaCommandRegisterDevice>(command,
                                   [this](DaCommandRegisterDevice& c) { Command_RegisterDevice(c); });
      break;
    case WM_KQVX_DETECT_DEVICE:
      // This handler also gets the shared pointer, with which it can keep the command alive beyond
      // this call.
      Run<DaCommandDetectDevice>(command,
                                 [&](DaCommandDetectDevice& c) { Command_DetectDevice(command, c); });
      break;
    case WM_KQVX_REMOVE_DEVICE:
      Run<DaCommandDevice>(command, [this](DaCommandDevice& c) { Command_RemoveDevice(c); });
      break;
    case WM_KQVX_CHANGE_ADDRESS:
      Run<DaCommandDevice>(command, [this](DaCommandDevice& c) { Command_ChangeAddress(c); });
      break;
    case WM_KQVX_CHANGE_MODEL:
      Run<DaCommandDevice>(command, [this](DaCommandDevice& c) { Command_ChangeModel(c); });
      break;
    case WM_KQVX_UPDATE_DEVICE:
      Run<DaCommandUpdateDevice>(command, [this](DaCommandUpdateDevice& c) { Command_UpdateDevice(c); });
      break;
    case WM_KQVX_CHANGE_DEVICE_DEADORALIVE:
      Run<DaCommandUpdateAttribute>(
          command, [this](DaCommandUpdateAttribute& c) { Command_ChangeDeviceDeadOrAlive(c); });
      break;
    case WM_KQVX_SET_GNX_FREQUENCY:
      Run<DaCommandDevice>(command, [this](DaCommandDevice& c) { Command_SetGNXFrequency(c); });
      break;
    case WM_KQVX_ZQ_ADD_RECEIVER:
      Run<DaCommandZQ>(command, [this](DaCommandZQ& c) { Command_ZQ_AddReceiver(c); });
      break;
    case WM_KQVX_ZQ_REMOVE_RECEIVER:
      Run<DaCommandZQ>(command, [this](DaCommandZQ& c) { Command_ZQ_RemoveReceiver(c); });
      break;
    case WM_KQVX_MONITOR_DEVICE:
      Run<DaCommandDevice>(command, [this](DaCommandDevice& c) { Command_MonitorDevice(c); });
      break;
    case WM_KQVX_STORE_TO_GNF3FORMAT:
      Run<DaCommandDirectory>(command, [this](DaCommandDirectory& c) { Command_StoreToGNF3Format(c); });
      break;
    case WM_KQVX_RESTORE_FROM_GNF3FORMAT:
      Run<DaCommandDirectory>(command, [this](DaCommandDirectory& c) { Command_RestoreFromGNF3Format(c); });
      break;
    case WM_KQVX_UPDATE_GNX_DATASET:
      Run<DaCommandGNXDataSet>(command, [this](DaCommandGNXDataSet& c) { Command_UpdateGNXDataSet(c); });
      break;
    case WM_KQVX_UPDATE_ZQ_DATASET:
      Run<DaCommandZQDataSet>(command, [this](DaCommandZQDataSet& c) { Command_UpdateZQDataSet(c); });
      break;
    case WM_KQVX_UPDATE_QH_DATASET:
      Run<DaCommandDeviceDataSet>(command, [this](DaCommandDeviceDataSet& c) { Command_UpdateQHDataSet(c); });
      break;
    case WM_KQVX_SAVE_SRDFILE:
      Run<DaCommandAutoSave>(command, [this](DaCommandAutoSave& c) { Command_SaveSRDFile(c); });
      break;
    case WM_KQVX_AUTOSAVE_SETTING:
      Run<DaCommandAutoSave>(command, [this](DaCommandAutoSave& c) { Command_AutoSaveSetting(c); });
      break;
    default:
      command->Complete(false);
      break;
  }
  perf.End();
}

void DataAccess::ExecMiscCommand(const DaCommandPtr& command) {
  PerfLogHelper perf(2, 1);
  if (command->GetId() == WM_KQVX_RESUME) {
    perf.Start("WM_KQVX_RESUME");
    // A barrier that was withdrawn in time reports false, so DrainNotices does not take it for a
    // finished drain.
    command->Complete(!command->IsCanceled());
  } else {
    Logger::Log0(Logger::WARN_, "<DataAccess::ExecMiscCommand> <Invalid Command>");
    command->Complete(false);
  }
  perf.End();
}

// --- Dispatcher handlers --------------------------------------------------------

CTyxDevice* DataAccess::FindDevice(std::uint32_t handle) const {
  if (CTyxDevice* device = monitored_.FindByHandle(handle)) return device;
  return detected_.FindByHandle(handle);
}

void DataAccess::Command_GetDeviceCount(DaCommandDevice& command) {
  // Detected devices that are not yet monitored are left out of the count.
  command.resultCount = static_cast<std::uint32_t>(monitored_.GetCount());
  command.Complete(true);
}

void DataAccess::Command_GetDirectory(DaCommandDirectory& command) {
  // The copy must be in place before Complete, because the woken sender may take it at once.
  command.SetDirectory(monitored_);
  command.Complete(true);
}

void DataAccess::Command_ChangeModel(DaCommandDevice& command) {
  CTyxDevice* device = FindDevice(command.handle);
  if (device == nullptr) {
    Logger::Log0(Logger::ERROR, "<DataAccess::Command_ChangeModel> <Not found device>");
    command.Complete(false);
    return;
  }
  // FindDevice covers both directories, so the model of a device that is only detected can be
  // changed too.
  device->SetModel(command.model);
  command.Complete(true);
}

// --- Requests -------------------------------------------------------------------

std::unique_ptr<CTyxDevice> DataAccess::GetDevice(std::uint32_t handle) {
  auto command = std::make_shared<DaCommandDevice>(WM_KQVX_GET_DEVICE, handle);
  // Null covers a failed lookup as well as a command that was refused or withdrawn during a stop.
  if (!SendAndGetResult(command)) return nullptr;
  return std::move(command->resultDevice);
}

bool DataAccess::RegisterDevice(DeviceType type, Model model, const char* ip) {
  // An empty address would turn the command into a registration by handle, and the handle here is
  // still 0.
  if (ip == nullptr || *ip == '\0') return false;
  auto command = std::make_shared<DaCommandRegisterDevice>();
  command->type = type;
  command->model = model;
  command->ipAddress = ip;
  return SendAndGetResult(command);
}

bool DataAccess::RegisterDevice(std::uint32_t handle) {
  auto command = std::make_shared<DaCommandRegisterDevice>();
  command->handle = handle;
  return SendAndGetResult(command);
}

bool DataAccess::DetectDevice(const CDeviceFinderParam& param) {
  // True means only that the search was queued. Devices found later arrive through
  // OnDeviceDetected.
  return PostCommand(std::make_shared<DaCommandDetectDevice>(param));
}

bool DataAccess::UnregisterDevice(std::uint32_t handle) {
  const bool removed = SendAndGetResult(std::make_shared<DaCommandDevice>(WM_KQVX_REMOVE_DEVICE, handle));
  Logger::Log2(Logger::INFO_, "<DeviceLogManager::RemoveGNXStatusLog> <Handle[0x%08X]>", handle);
  // Runs on the caller's thread after the command has ended, whether or not the device was
  // removed.
  recorder_.RemoveGNXStatusLog(handle);
  return removed;
}

bool DataAccess::StartMonitor(std::uint32_t handle) {
  Logger::Log1(Logger::INFO_, "<DataAccess::StartMonitor> <handle[0x%08X]>", handle);
  return SendAndGetResult(std::make_shared<DaCommandDevice>(WM_KQVX_MONITOR_DEVICE, handle));
}

bool DataAccess::ChangeIpAddress(std::uint32_t handle, const char* ip) {
  Logger::Log1(Logger::INFO_, "<DataAccess::ChangeIpAddress> <handle[0x%08X] address[%s]>", handle, Text(ip));
  auto command = std::make_shared<DaCommandDevice>(WM_KQVX_CHANGE_ADDRESS, handle);
  command->ipAddress = Text(ip);
  return SendAndGetResult(command);
}

bool DataAccess::ChangeModel(std::uint32_t handle, Model model) {
  Logger::Log1(Logger::INFO_, "<DataAccess::ChangeModel> <handle[0x%08X] model[%d]>", handle,
               static_cast<int>(model));
  auto command = std::make_shared<DaCommandDevice>(WM_KQVX_CHANGE_MODEL, handle);
  command->model = model;
  return SendAndGetResult(command);
}

bool DataAccess::SetReceiveChannelFrequency(std::uint32_t handle, Channel channel, double mhz) {
  Logger::Log2(Logger::INFO_,
               "<DataAccess::SetReceiveChannelFrequency> <handle[0x%08X] CH[%d] Freq[%.3fMHz]>", handle,
               static_cast<int>(channel), mhz);
  auto command = std::make_shared<DaCommandDevice>(WM_KQVX_SET_GNX_FREQUENCY, handle);
  command->channel = channel;
  command->frequencyMHz = mhz;
  // Posted, so true says that the change was queued, not that it was made.
  return PostCommand(std::move(command));
}

bool DataAccess::zq_AddReceiver(std::uint32_t hubHandle, int slotIndex, Model model, const char* ip,
                                bool last) {
  auto command = std::make_shared<DaCommandZQ>(WM_KQVX_ZQ_ADD_RECEIVER, hubHandle);
  command->slotIndex = slotIndex;
  command->model = model;
  command->ipAddress = Text(ip);
  // Each call waits for its slot's command, so one caller's slots are handled in call order and
  // the one marked last comes after the others.
  command->lastSlot = last;
  return SendAndGetResult(command);
}

bool DataAccess::zq_RemoveReceiver(std::uint32_t hubHandle) {
  // The slot index keeps its default of -1, which stands for every slot.
  return SendAndGetResult(std::make_shared<DaCommandZQ>(WM_KQVX_ZQ_REMOVE_RECEIVER, hubHandle));
}

std::uint32_t DataAccess::GetDeviceCount() {
  auto command = std::make_shared<DaCommandDevice>(WM_KQVX_GET_DEVICE_COUNT, 0);
  // 0 can mean no monitored devices or a command that failed; the caller cannot tell which.
  return SendAndGetResult(command) ? command->resultCount : 0;
}

bool DataAccess::OnLine() {
  // Set before the command is queued, so the flag is already true when the handler runs. It is not
  // taken back if the command fails.
  online_.store(true);
  return SendAndGetResult(std::make_shared<DaCommandDevice>(WM_KQVX_START_MONITORING, 0));
}

// --- Notices --------------------------------------------------------------------

bool DataAccess::UpdateDevice(const CTyxDevice* polled, std::uint32_t mask, const tyxglib::DateTime& time,
                              bool initialReport) {
  if (polled == nullptr || mask == 0) return false;
  // The command outlives this call, so it carries its own clone and the worker keeps the device it
  // polled. A mask of 0 reports no change and is refused above.
  std::unique_ptr<CTyxDevice> copy = CTyxDevice::Clone(polled);
  if (!copy) return false;
  return PostCommand(std::make_shared<DaCommandUpdateDevice>(std::move(copy), mask, time, initialReport),
                     kNoticeQueue);
}

bool DataAccess::UpdateAttribute(const CTyxDevice* device, bool alive, const tyxglib::DateTime& time,
                                 bool unreported) {
  if (device == nullptr) return false;
  // Only the type and handle are copied out, so the command does not depend on the device after
  // this call.
  return PostCommand(std::make_shared<DaCommandUpdateAttribute>(device->GetType(), device->GetHandle(), alive,
                                                                time, unreported),
                     kNoticeQueue);
}

bool DataAccess::OnDeviceDetected(DeviceType type, const char* ip) {
  auto command = std::make_shared<DaCommandRegisterDevice>();
  // Marks the registration as coming from the finder; RegisterDevice leaves the flag false. It is
  // posted, so the finder's thread does not wait for the outcome.
  command->detected = true;
  command->type = type;
  command->ipAddress = Text(ip);
  return PostCommand(std::move(command));
}

}  // namespace ctyx
