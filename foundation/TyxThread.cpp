#include "foundation/TyxThread.h"

#include <system_error>

#include "foundation/Logger.h"
#include "foundation/platform/CrashPosix.h"

namespace tyxglib {

TyxThread::TyxThread(const char* name) : name_(name != nullptr ? name : "") {}

TyxThread::~TyxThread() { Stop(); }

bool TyxThread::Start() {
  if (thread_.joinable()) return true;  // counts as started, even if it has ended by itself
  {
    ScopedPlainLock lock(eventsLock_);
    if (!startedEvent_) startedEvent_ = std::make_unique<Event>(false, false);
    if (!stopEvent_) stopEvent_ = std::make_unique<Event>(true, false);
  }
  startResult_.store(false);
  try {
    thread_ = std::thread(&TyxThread::ThreadProxy, this);
  } catch (const std::system_error&) {
    return false;  // the events stay for a later attempt
  }
  startedEvent_->Wait(kInfinite);
  if (startResult_.load(std::memory_order_acquire)) return true;
  // The refused thread still runs its end step: wait for it, so that nothing
  // it uses is freed under it.
  thread_.join();
  threadId_.store(0);
  return false;
}

bool TyxThread::Stop() {
  bool ok = true;
  if (thread_.joinable()) {
    SignalStop();
    if (thread_.get_id() == std::this_thread::get_id()) {
      // A thread cannot wait for itself: let it run out and keep its events.
      thread_.detach();
      return false;
    }
    try {
      thread_.join();
    } catch (const std::system_error&) {
      thread_.detach();
      ok = false;
    }
  }
  {
    ScopedPlainLock lock(eventsLock_);
    startedEvent_.reset();
    stopEvent_.reset();
  }
  threadId_.store(0);
  return ok;
}

void TyxThread::SignalStop() {
  ScopedPlainLock lock(eventsLock_);
  if (stopEvent_) stopEvent_->Set();
}

unsigned TyxThread::ThreadProxy(TyxThread* self) {
  // The crash report must be able to run on this thread even after a stack
  // overflow, so it gets a signal stack of its own.
  InstallSignalStack();
  const std::uint32_t id = CurrentThreadId();
  Logger::Log2(Logger::INFO_, "<TyxThread::ThreadProxy> <Thread Start. threadID[0x%X] name[%s]>", id,
               self->name_.c_str());
  self->running_.store(true, std::memory_order_release);
  self->threadId_.store(id, std::memory_order_release);
  const bool started = self->OnThreadStart();
  // Start waits on this event, so the pointer cannot change meanwhile.
  if (self->startedEvent_) {
    self->startResult_.store(started, std::memory_order_release);
    self->startedEvent_->Set();
  }
  if (started) self->OnThreadRun();
  self->OnThreadEnd();
  self->running_.store(false, std::memory_order_release);
  Logger::Log2(Logger::INFO_, "<TyxThread::ThreadProxy> <Thread End. threadID[0x%X] name[%s]>", id,
               self->name_.c_str());
  return 0;
}

}  // namespace tyxglib
