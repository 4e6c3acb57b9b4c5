// The engine's one source of time.  The system clock is the default; tests
// install a ManualClock and move it by hand.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "foundation/Export.h"

namespace tyxglib {

// Broken-down local or UTC time (GetLocalTime / localtime).
struct TimeParts {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int dayOfWeek = 4;      // 0 = Sunday
  bool daylight = false;  // daylight-saving time in force (local times only)
};

class TESSALY_API Clock {
 public:
  virtual ~Clock() = default;
  // Wall clock, microseconds since 1970-01-01 UTC.
  virtual std::int64_t NowMicroseconds() = 0;
  // Monotonic milliseconds (GetTickCount; also what elapsed-time clock() means).
  virtual std::uint32_t TickCount() = 0;
  // High-resolution counter and its counts per second.
  virtual std::int64_t PerformanceCounter() = 0;
  virtual std::int64_t PerformanceFrequency() = 0;
  virtual void Sleep(std::uint32_t ms) = 0;

  // Wall clock in whole seconds (_time64).
  std::int64_t Time64() {
    const std::int64_t us = NowMicroseconds();
    return us >= 0 ? us / 1000000 : -((-us + 999999) / 1000000);
  }
};

// The clock in force.  SetClock(nullptr) restores the system clock; the
// installed clock must outlive its use.
TESSALY_API Clock& GetClock();
TESSALY_API void SetClock(Clock* clock);

// Conversions of wall-clock seconds, using the process's time zone.
TESSALY_API TimeParts ToLocalTime(std::int64_t seconds, int millisecond = 0);
TESSALY_API TimeParts ToUtcTime(std::int64_t seconds, int millisecond = 0);
// The current local time (GetLocalTime).
TESSALY_API TimeParts LocalNow();

class TESSALY_API SystemClock : public Clock {
 public:
  std::int64_t NowMicroseconds() override;
  std::uint32_t TickCount() override;
  std::int64_t PerformanceCounter() override;
  std::int64_t PerformanceFrequency() override;
  void Sleep(std::uint32_t ms) override;
};

// A clock that moves only when told.  Sleep advances it and returns at once.
class TESSALY_API ManualClock : public Clock {
 public:
  explicit ManualClock(std::int64_t startMicroseconds = 1735689600LL * 1000000);  // 2025-01-01
  std::int64_t NowMicroseconds() override { return now_.load(); }
  std::uint32_t TickCount() override { return static_cast<std::uint32_t>(ticks_.load() / 1000); }
  std::int64_t PerformanceCounter() override { return ticks_.load(); }
  std::int64_t PerformanceFrequency() override { return 1000000; }
  void Sleep(std::uint32_t ms) override { AdvanceMilliseconds(ms); }

  void AdvanceMilliseconds(std::int64_t ms) { AdvanceMicroseconds(ms * 1000); }
  void AdvanceMicroseconds(std::int64_t us);
  // Moves the wall clock only (the tick counters stay monotonic).
  void SetWallMicroseconds(std::int64_t us) { now_.store(us); }

 private:
  std::atomic<std::int64_t> now_;
  std::atomic<std::int64_t> ticks_{0};  // microseconds
};

// Installs a clock for the lifetime of a scope (tests).
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock) { SetClock(&clock); }
  ~ScopedClock() { SetClock(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace tyxglib
