// Base of every long-lived engine thread: start, run and end steps on the
// new thread, a stop event for the run loop, and a start handshake.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "foundation/Export.h"
#include "foundation/platform/Event.h"
#include "foundation/platform/Lock.h"

namespace tyxglib {

class TESSALY_API TyxThread {
 public:
  explicit TyxThread(const char* name);
  // Stops the thread.  A subclass whose steps touch its own members must call
  // Stop() in its own destructor: by the time this one runs they are gone.
  virtual ~TyxThread();
  TyxThread(const TyxThread&) = delete;
  TyxThread& operator=(const TyxThread&) = delete;

  // Starts the thread and waits until OnThreadStart has decided.  True at
  // once when a thread is already held.
  bool Start();
  // Signals the stop event and waits for the thread to end.  Never call it
  // from the object's own thread.
  bool Stop();
  virtual void SignalStop();

  bool IsRunning() const { return running_.load(std::memory_order_acquire); }
  std::uint32_t GetThreadId() const { return threadId_.load(std::memory_order_acquire); }
  const std::string& GetThreadName() const { return name_; }

 protected:
  virtual void OnThreadRun() = 0;
  virtual bool OnThreadStart() = 0;
  virtual void OnThreadEnd() = 0;

  // Null while no thread is held (created by Start, released by Stop).
  Event* GetStopEvent() const { return stopEvent_.get(); }

 private:
  static unsigned ThreadProxy(TyxThread* self);

  std::string name_;
  std::thread thread_;
  std::atomic<std::uint32_t> threadId_{0};
  std::atomic<bool> running_{false};
  // Created by Start, released by Stop; the lock orders SignalStop from other
  // threads against both.
  PlainLock eventsLock_;
  std::unique_ptr<Event> stopEvent_;
  std::unique_ptr<Event> startedEvent_;
  std::atomic<bool> startResult_{false};
};

// A small number that names the calling thread in log lines (GetCurrentThreadId).
TESSALY_API std::uint32_t CurrentThreadId();

}  // namespace tyxglib
