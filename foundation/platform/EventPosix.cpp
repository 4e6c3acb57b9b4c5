// Events on one process-wide mutex.  Each waiting thread has its own
// condition variable and registers it with every event it waits on, so that
// Set wakes only the threads that wait on that event, and a wait on several
// events sees all of them under the same lock.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "foundation/platform/Event.h"

namespace tyxglib {

struct EventWaiter {
  std::condition_variable cv;
};

namespace {

// Never destroyed: events may be set or waited on during static destruction.
std::mutex& EventMutex() {
  static std::mutex* const m = new std::mutex;
  return *m;
}

using Steady = std::chrono::steady_clock;

}  // namespace

int Event::TakeFirstSet(Event* const* events, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (events[i]->signalled_) {
      if (!events[i]->manual_) events[i]->signalled_ = false;
      return static_cast<int>(i);
    }
  }
  return -1;
}

Event::Event(bool manualReset, bool initiallySet) : manual_(manualReset), signalled_(initiallySet) {}

Event::~Event() = default;

void Event::Set() {
  std::lock_guard<std::mutex> lock(EventMutex());
  signalled_ = true;
  // An auto-reset event wakes every waiter too: the one that takes it first
  // consumes it, the others find it clear and wait on.
  for (EventWaiter* w : waiters_) w->cv.notify_one();
}

void Event::Reset() {
  std::lock_guard<std::mutex> lock(EventMutex());
  signalled_ = false;
}

bool Event::IsSet() const {
  std::lock_guard<std::mutex> lock(EventMutex());
  return signalled_;
}

bool Event::Wait(std::uint32_t timeoutMs) {
  Event* self = this;
  return WaitForEvents(&self, 1, timeoutMs) == 0;
}

int WaitForEvents(Event* const* events, std::size_t count, std::uint32_t timeoutMs) {
  if (events == nullptr || count == 0) return kWaitFailed;
  for (std::size_t i = 0; i < count; ++i) {
    if (events[i] == nullptr) return kWaitFailed;
  }
  std::unique_lock<std::mutex> lock(EventMutex());
  int index = Event::TakeFirstSet(events, count);
  if (index >= 0 || timeoutMs == 0) return index >= 0 ? index : kWaitTimeout;

  EventWaiter waiter;
  for (std::size_t i = 0; i < count; ++i) events[i]->waiters_.push_back(&waiter);
  const bool infinite = timeoutMs == kInfinite;
  const auto deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (infinite) {
      waiter.cv.wait(lock);
    } else if (waiter.cv.wait_until(lock, deadline) == std::cv_status::timeout) {
      index = Event::TakeFirstSet(events, count);
      break;
    }
    index = Event::TakeFirstSet(events, count);
    if (index >= 0) break;
  }
  for (std::size_t i = 0; i < count; ++i) std::erase(events[i]->waiters_, &waiter);
  return index >= 0 ? index : kWaitTimeout;
}

}  // namespace tyxglib
