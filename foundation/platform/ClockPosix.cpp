// The system clock and the time-zone conversions on POSIX.
#include <time.h>

#include <cerrno>
#include <mutex>

#include "foundation/platform/Clock.h"

namespace tyxglib {

namespace {

// unitNs must divide 1000000000 evenly. The remainder is cut off: 2 s and 345678901 ns with unit
// 1000000 give 2 * 1000 + 345 = 2345.
std::int64_t Read(clockid_t id, std::int64_t unitNs) {
  timespec ts{};
  ::clock_gettime(id, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * (1000000000 / unitNs) + ts.tv_nsec / unitNs;
}

// Never destroyed: threads may read the clock during static destruction.
Clock& System() {
  static Clock* const clock = new SystemClock;
  return *clock;
}

// Null stands for the system clock. The pointer is not owned.
std::atomic<Clock*> g_clock{nullptr};

// localtime_r does not read TZ again by itself; do it once.
void InitTimeZone() {
  // After the first conversion, code that changes TZ has to call tzset itself.
  static std::once_flag once;
  std::call_once(once, [] { ::tzset(); });
}

TimeParts FromTm(const tm& t, int millisecond, bool local) {
  TimeParts p;
  p.year = t.tm_year + 1900;
  p.month = t.tm_mon + 1;
  p.day = t.tm_mday;
  p.hour = t.tm_hour;
  p.minute = t.tm_min;
  p.second = t.tm_sec;
  p.millisecond = millisecond;
  p.dayOfWeek = t.tm_wday;
  // A negative tm_isdst means unknown and is reported as false.
  p.daylight = local && t.tm_isdst > 0;
  return p;
}

TimeParts Convert(std::int64_t seconds, int millisecond, bool local) {
  const time_t t = static_cast<time_t>(seconds);
  tm parts{};
  if (local) {
    InitTimeZone();
    // On failure the caller gets the default 1970-01-01 and loses its milliseconds.
    if (::localtime_r(&t, &parts) == nullptr) return TimeParts{};
  } else if (::gmtime_r(&t, &parts) == nullptr) {
    return TimeParts{};
  }
  return FromTm(parts, millisecond, local);
}

}  // namespace

Clock& GetClock() {
  // Acquire pairs with the release in SetClock, so a thread that sees the new pointer also sees
  // the clock fully built.
  Clock* c = g_clock.load(std::memory_order_acquire);
  return c != nullptr ? *c : System();
}

void SetClock(Clock* clock) { g_clock.store(clock, std::memory_order_release); }

std::int64_t SystemClock::NowMicroseconds() { return Read(CLOCK_REALTIME, 1000); }

// The cast keeps the low 32 bits, so the count wraps after about 49.7 days.
std::uint32_t SystemClock::TickCount() { return static_cast<std::uint32_t>(Read(CLOCK_MONOTONIC, 1000000)); }

std::int64_t SystemClock::PerformanceCounter() { return Read(CLOCK_MONOTONIC, 1); }

std::int64_t SystemClock::PerformanceFrequency() { return 1000000000; }

void SystemClock::Sleep(std::uint32_t ms) {
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
  // nanosleep writes the time remaining into left, so a signal resumes the wait instead of
  // restarting it.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

ManualClock::ManualClock(std::int64_t startMicroseconds) : now_(startMicroseconds) {}

void ManualClock::AdvanceMicroseconds(std::int64_t us) {
  now_.fetch_add(us);
  if (us > 0) ticks_.fetch_add(us);  // the tick counters never run backwards
}

TimeParts ToLocalTime(std::int64_t seconds, int millisecond) { return Convert(seconds, millisecond, true); }

TimeParts ToUtcTime(std::int64_t seconds, int millisecond) { return Convert(seconds, millisecond, false); }

TimeParts LocalNow() {
  const std::int64_t us = GetClock().NowMicroseconds();
  std::int64_t seconds = us / 1000000;
  std::int64_t rest = us % 1000000;
  // For -1 the division gives 0 and -1, corrected to second -1 and 999999, hence millisecond 999.
  if (rest < 0) {  // times before 1970 round down
    --seconds;
    rest += 1000000;
  }
  return ToLocalTime(seconds, static_cast<int>(rest / 1000));
}

}  // namespace tyxglib
