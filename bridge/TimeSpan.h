// A signed length of time in 100-nanosecond ticks, the bridge's time span:
// intervals and times of day that the host hands over (auto-save interval,
// absolute save times) and the difference of two date-times.
#pragma once

#include <compare>
#include <cstdint>

#include "bridge/BridgeExport.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API TimeSpan {
 public:
  static constexpr std::int64_t TicksPerMillisecond = 10000;
  static constexpr std::int64_t TicksPerSecond = TicksPerMillisecond * 1000;
  static constexpr std::int64_t TicksPerMinute = TicksPerSecond * 60;
  static constexpr std::int64_t TicksPerHour = TicksPerMinute * 60;
  static constexpr std::int64_t TicksPerDay = TicksPerHour * 24;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(std::int64_t ticks) : m_ticks(ticks) {}
  // The components may be of any sign; a total beyond the tick range throws
  // std::overflow_error.
  TimeSpan(int hours, int minutes, int seconds);
  TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

  static TimeSpan Zero() { return TimeSpan(); }
  static TimeSpan MinValue();
  static TimeSpan MaxValue();
  // Whole units; std::overflow_error beyond the tick range.
  static TimeSpan FromDays(std::int64_t days);
  static TimeSpan FromHours(std::int64_t hours);
  static TimeSpan FromMinutes(std::int64_t minutes);
  static TimeSpan FromSeconds(std::int64_t seconds);
  static TimeSpan FromMilliseconds(std::int64_t milliseconds);
  static TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }

  std::int64_t get_Ticks() const { return m_ticks; }
  // Components, each with the span's sign: days, then hours 0..23, minutes
  // and seconds 0..59 and milliseconds 0..999 in magnitude.
  int get_Days() const;
  int get_Hours() const;
  int get_Minutes() const;
  int get_Seconds() const;
  int get_Milliseconds() const;
  double get_TotalDays() const;
  double get_TotalHours() const;
  double get_TotalMinutes() const;
  double get_TotalSeconds() const;
  double get_TotalMilliseconds() const;

  // std::overflow_error when the result leaves the tick range.
  TimeSpan Add(const TimeSpan& other) const;
  TimeSpan Subtract(const TimeSpan& other) const;
  TimeSpan Negate() const;
  TimeSpan Duration() const;

  friend bool operator==(const TimeSpan&, const TimeSpan&) = default;
  friend auto operator<=>(const TimeSpan&, const TimeSpan&) = default;
  friend TimeSpan operator+(const TimeSpan& a, const TimeSpan& b) { return a.Add(b); }
  friend TimeSpan operator-(const TimeSpan& a, const TimeSpan& b) { return a.Subtract(b); }
  TimeSpan operator-() const { return Negate(); }

 private:
  std::int64_t m_ticks = 0;
};

}  // namespace CorvaneTessalyEngine
