/*
 * Turns days, hours and smaller units into one signed tick count and back again. Creation from
 * units and arithmetic are checked for overflow and throw std::overflow_error rather than wrap.
 * The component getters divide the count down to their unit and take the remainder within the next
 * larger one, while the total getters divide as double and keep the fraction.
 */
#include "bridge/TimeSpan.h"

#include <limits>
#include <stdexcept>

namespace CorvaneTessalyEngine {

namespace {

// The builtin reports whether the product fits; testing after a plain signed multiplication would
// come too late, since that overflow is undefined.
std::int64_t Scaled(std::int64_t count, std::int64_t ticksPerUnit) {
  std::int64_t ticks = 0;
  if (__builtin_mul_overflow(count, ticksPerUnit, &ticks)) throw std::overflow_error("TimeSpan too long");
  return ticks;
}

std::int64_t Sum(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) throw std::overflow_error("TimeSpan too long");
  return sum;
}

}  // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds) {
  // No int component can overflow the millisecond total on its own.
  const std::int64_t ms =
      ((static_cast<std::int64_t>(days) * 86400 + static_cast<std::int64_t>(hours) * 3600 +
        static_cast<std::int64_t>(minutes) * 60 + seconds) *
       1000) +
      milliseconds;
  // Components of mixed sign have already cancelled out in ms: 1 h and -30 min give 1800000 ms, so
  // 18000000000 ticks. Only this last scaling can leave the range.
  m_ticks = Scaled(ms, TicksPerMillisecond);
}

TimeSpan TimeSpan::MinValue() { return TimeSpan(std::numeric_limits<std::int64_t>::min()); }
TimeSpan TimeSpan::MaxValue() { return TimeSpan(std::numeric_limits<std::int64_t>::max()); }
TimeSpan TimeSpan::FromDays(std::int64_t days) { return TimeSpan(Scaled(days, TicksPerDay)); }
TimeSpan TimeSpan::FromHours(std::int64_t hours) { return TimeSpan(Scaled(hours, TicksPerHour)); }
TimeSpan TimeSpan::FromMinutes(std::int64_t minutes) { return TimeSpan(Scaled(minutes, TicksPerMinute)); }
TimeSpan TimeSpan::FromSeconds(std::int64_t seconds) { return TimeSpan(Scaled(seconds, TicksPerSecond)); }
TimeSpan TimeSpan::FromMilliseconds(std::int64_t milliseconds) {
  return TimeSpan(Scaled(milliseconds, TicksPerMillisecond));
}

// The cast cannot lose anything: the full tick range is under 10675200 days either way.
int TimeSpan::get_Days() const { return static_cast<int>(m_ticks / TicksPerDay); }
// Division and remainder both truncate toward zero, so parts keep the span's sign: -90 minutes
// gives -1 here and -30 in get_Minutes.
int TimeSpan::get_Hours() const { return static_cast<int>(m_ticks / TicksPerHour % 24); }
int TimeSpan::get_Minutes() const { return static_cast<int>(m_ticks / TicksPerMinute % 60); }
int TimeSpan::get_Seconds() const { return static_cast<int>(m_ticks / TicksPerSecond % 60); }
int TimeSpan::get_Milliseconds() const { return static_cast<int>(m_ticks / TicksPerMillisecond % 1000); }
double TimeSpan::get_TotalDays() const { return static_cast<double>(m_ticks) / TicksPerDay; }
double TimeSpan::get_TotalHours() const { return static_cast<double>(m_ticks) / TicksPerHour; }
double TimeSpan::get_TotalMinutes() const { return static_cast<double>(m_ticks) / TicksPerMinute; }
double TimeSpan::get_TotalSeconds() const { return static_cast<double>(m_ticks) / TicksPerSecond; }
double TimeSpan::get_TotalMilliseconds() const { return static_cast<double>(m_ticks) / TicksPerMillisecond; }

TimeSpan TimeSpan::Add(const TimeSpan& other) const { return TimeSpan(Sum(m_ticks, other.m_ticks)); }

// Subtracts directly instead of adding Negate(), which would throw for MinValue even where the
// difference fits, as in -1 tick minus MinValue.
TimeSpan TimeSpan::Subtract(const TimeSpan& other) const {
  std::int64_t difference = 0;
  if (__builtin_sub_overflow(m_ticks, other.m_ticks, &difference))
    throw std::overflow_error("TimeSpan too long");
  return TimeSpan(difference);
}

TimeSpan TimeSpan::Negate() const {
  // The minimum has no positive counterpart in 64 bits. Duration passes through here too, so it
  // also throws for MinValue.
  if (m_ticks == std::numeric_limits<std::int64_t>::min()) throw std::overflow_error("TimeSpan too long");
  return TimeSpan(-m_ticks);
}

TimeSpan TimeSpan::Duration() const { return m_ticks < 0 ? Negate() : *this; }

}  // namespace CorvaneTessalyEngine
