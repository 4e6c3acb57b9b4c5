// Events with manual or automatic reset and a wait on several of them.
//
// All events share one process-wide mutex, so a wait on several events sees
// a consistent picture of all of them; Set wakes only the threads waiting on
// that event.  An event must outlive every wait on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "foundation/Export.h"

namespace tyxglib {

struct EventWaiter;

constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

class TESSALY_API Event {
 public:
  explicit Event(bool manualReset, bool initiallySet = false);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  bool IsSet() const;
  // True when the event was set within the time-out (an auto-reset event is
  // consumed by a successful wait).
  bool Wait(std::uint32_t timeoutMs = kInfinite);
  bool IsManualReset() const { return manual_; }

 private:
  friend int WaitForEvents(Event* const*, std::size_t, std::uint32_t);
  // The lowest index whose event is set, consuming it if auto-reset; -1 if none.
  static int TakeFirstSet(Event* const* events, std::size_t count);
  const bool manual_;
  // Guarded by the shared event mutex.
  bool signalled_;
  std::vector<EventWaiter*> waiters_;
};

// Results of WaitForEvents besides the index of the event that fired.
constexpr int kWaitTimeout = -1;
constexpr int kWaitFailed = -2;

// Waits until one of the events is set or the time-out passes.  Returns the
// lowest index whose event is set, kWaitTimeout, or kWaitFailed at once when
// the list is empty or holds a null event.  Only the returned auto-reset
// event is consumed.
TESSALY_API int WaitForEvents(Event* const* events, std::size_t count, std::uint32_t timeoutMs);
inline int WaitForEvents(std::initializer_list<Event*> events, std::uint32_t timeoutMs) {
  return WaitForEvents(events.begin(), events.size(), timeoutMs);
}

}  // namespace tyxglib
