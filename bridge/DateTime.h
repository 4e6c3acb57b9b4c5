// A calendar date and time of day in 100-nanosecond ticks from 0001-01-01
// 00:00 (proleptic Gregorian calendar, years 1 to 9999), the bridge's
// date-time: recording starts, alert and mark times, message-log times.  It
// carries no time zone; "now" is the local time of the engine's clock.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>

#include "bridge/BridgeExport.h"
#include "bridge/TimeSpan.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API DateTime {
 public:
  // 0001-01-01 00:00:00, the zero date.
  constexpr DateTime() = default;
  // Throws std::out_of_range for a date or time the calendar does not have
  // (year 0, month 13, 31 April, hour 24, ...).  Values that come from files
  // or devices go through TryCreate instead.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
  static std::optional<DateTime> TryCreate(int year, int month, int day, int hour = 0, int minute = 0,
                                           int second = 0, int millisecond = 0);
  // Throws std::out_of_range outside MinValue..MaxValue.
  static DateTime FromTicks(std::int64_t ticks);

  static DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue();
  // The current local time, read from tyxglib::GetClock().
  static DateTime Now();

  static bool IsLeapYear(int year);
  // 0 for a year outside 1..9999 or a month outside 1..12.
  static int DaysInMonth(int year, int month);

  std::int64_t get_Ticks() const { return m_ticks; }
  int get_Year() const;
  int get_Month() const;
  int get_Day() const;
  int get_Hour() const;
  int get_Minute() const;
  int get_Second() const;
  int get_Millisecond() const;
  // 0 = Sunday.
  int get_DayOfWeek() const;
  // The same day at 00:00.
  DateTime get_Date() const;
  TimeSpan get_TimeOfDay() const;

  // Throw std::out_of_range when the result leaves MinValue..MaxValue.
  DateTime Add(const TimeSpan& span) const;
  DateTime AddSeconds(std::int64_t seconds) const;
  DateTime AddMilliseconds(std::int64_t milliseconds) const;

  friend bool operator==(const DateTime&, const DateTime&) = default;
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
  friend DateTime operator+(const DateTime& t, const TimeSpan& span) { return t.Add(span); }
  friend DateTime operator-(const DateTime& t, const TimeSpan& span) { return t.Add(-span); }
  friend TimeSpan operator-(const DateTime& a, const DateTime& b) { return TimeSpan(a.m_ticks - b.m_ticks); }

 private:
  constexpr explicit DateTime(std::int64_t ticks, int) : m_ticks(ticks) {}
  struct Civil {
    int year;
    int month;
    int day;
  };
  Civil ToCivil() const;
  DateTime AddTicks(std::int64_t count, std::int64_t ticksPerUnit) const;

  std::int64_t m_ticks = 0;
};

}  // namespace CorvaneTessalyEngine
