/*
 * Converts calendar dates to and from one count of 100-nanosecond ticks and does checked
 * arithmetic on that count. TryCreate validates the fields and counts days with DaysFromCivil;
 * ToCivil reverses this for the year, month and day getters, while the time-of-day getters divide
 * the ticks directly. Sums and raw tick counts pass through CheckedTicks, so a value stays within
 * 0..kMaxTicks.
 */
#include "bridge/DateTime.h"

#include <stdexcept>

#include "foundation/platform/Clock.h"

namespace CorvaneTessalyEngine {

namespace {

constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

// Days from 0001-01-01 to the given date (a valid one).
std::int64_t DaysFromCivil(int year, int month, int day) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last. 2000-02-29 gives y = 1999, era 4 and yearOfEra 399.
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  const std::int64_t era = y / 400;  // y >= 0 for every year from 1 on
  const std::int64_t yearOfEra = y - era * 400;
  // (153 * m + 2) / 5 is the number of days before month m counted from March = 0: 0, 31, 61 and
  // so on. For 29 February m is 11, giving 337 + 28 = 365.
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // Day 0 of this count is 0000-03-01; 0001-01-01 is day 306.
  return era * 146097 + dayOfEra - 306;
}

// Years 1 to 9999 have 3652059 days, so one tick less than that many days is the last tick of the
// last day.
constexpr std::int64_t kMaxTicks = 3652059LL * TimeSpan::TicksPerDay - 1;  // 9999-12-31 23:59:59.9999999

std::int64_t CheckedTicks(std::int64_t ticks) {
  if (ticks < 0 || ticks > kMaxTicks) throw std::out_of_range("DateTime outside 0001-01-01..9999-12-31");
  return ticks;
}

}  // namespace

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Tested before kDays is indexed with month - 1. The 0 is also how TryCreate learns that the
  // year or month is invalid.
  if (year < kMinYear || year > kMaxYear || month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<DateTime> DateTime::TryCreate(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
  const int days = DaysInMonth(year, month);
  if (days == 0 || day < 1 || day > days || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
    return std::nullopt;
  // Needs no CheckedTicks: the largest valid fields, 9999-12-31 23:59:59.999, end 9999 ticks below
  // kMaxTicks.
  const std::int64_t ticks = DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay +
                             hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
                             second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
  return DateTime(ticks, 0);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  const std::optional<DateTime> value = TryCreate(year, month, day, hour, minute, second, millisecond);
  if (!value) throw std::out_of_range("no such date or time of day");
  m_ticks = value->m_ticks;
}

DateTime DateTime::FromTicks(std::int64_t ticks) { return DateTime(CheckedTicks(ticks), 0); }

DateTime DateTime::MaxValue() { return DateTime(kMaxTicks, 0); }

DateTime DateTime::Now() {
  const std::int64_t us = tyxglib::GetClock().NowMicroseconds();
  std::int64_t seconds = us / 1000000;
  std::int64_t micro = us % 1000000;
  // Division truncates toward zero, so a clock before 1970 leaves a negative remainder. For us =
  // -1 this turns 0 s and -1 into -1 s and 999999.
  if (micro < 0) {
    micro += 1000000;
    --seconds;
  }
  // Only whole seconds are converted; the microseconds are added afterwards as ticks because
  // TryCreate resolves no finer than milliseconds.
  const tyxglib::TimeParts local = tyxglib::ToLocalTime(seconds);
  const std::optional<DateTime> whole =
      TryCreate(local.year, local.month, local.day, local.hour, local.minute, local.second);
  // A clock set outside the calendar's years gives the zero date.
  return whole ? DateTime(whole->m_ticks + micro * 10, 0) : DateTime();
}

DateTime::Civil DateTime::ToCivil() const {
  // The inverse of DaysFromCivil, on days counted from 0000-03-01.
  const std::int64_t z = m_ticks / TimeSpan::TicksPerDay + 306;
  const std::int64_t era = z / 146097;
  const std::int64_t dayOfEra = z - era * 146097;
  // Leap days are taken out before dividing by 365. On the era's last day, 146096, the sum is
  // 146096 - 100 + 4 - 1 = 145999, giving year 399; without the last term it would be 400.
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Inverts the month formula: dayOfYear 365 gives mp = 1827 / 153 = 11, then day 365 - 337 + 1 =
  // 29 and month 2.
  const std::int64_t mp = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

int DateTime::get_Year() const { return ToCivil().year; }
int DateTime::get_Month() const { return ToCivil().month; }
int DateTime::get_Day() const { return ToCivil().day; }
int DateTime::get_Hour() const { return static_cast<int>(m_ticks / TimeSpan::TicksPerHour % 24); }
int DateTime::get_Minute() const { return static_cast<int>(m_ticks / TimeSpan::TicksPerMinute % 60); }
int DateTime::get_Second() const { return static_cast<int>(m_ticks / TimeSpan::TicksPerSecond % 60); }
int DateTime::get_Millisecond() const {
  return static_cast<int>(m_ticks / TimeSpan::TicksPerMillisecond % 1000);
}
// 0001-01-01 was a Monday.
int DateTime::get_DayOfWeek() const { return static_cast<int>((m_ticks / TimeSpan::TicksPerDay + 1) % 7); }
DateTime DateTime::get_Date() const { return DateTime(m_ticks - m_ticks % TimeSpan::TicksPerDay, 0); }
TimeSpan DateTime::get_TimeOfDay() const { return TimeSpan(m_ticks % TimeSpan::TicksPerDay); }

DateTime DateTime::Add(const TimeSpan& span) const {
  std::int64_t ticks = 0;
  // Signed overflow is undefined, so it must be caught before CheckedTicks can compare the sum.
  if (__builtin_add_overflow(m_ticks, span.get_Ticks(), &ticks))
    throw std::out_of_range("DateTime outside 0001-01-01..9999-12-31");
  return DateTime(CheckedTicks(ticks), 0);
}

DateTime DateTime::AddTicks(std::int64_t count, std::int64_t ticksPerUnit) const {
  std::int64_t ticks = 0;
  // A large count can overflow before any date is involved; it throws the same exception as a
  // result outside the calendar.
  if (__builtin_mul_overflow(count, ticksPerUnit, &ticks))
    throw std::out_of_range("DateTime outside 0001-01-01..9999-12-31");
  return Add(TimeSpan(ticks));
}

DateTime DateTime::AddSeconds(std::int64_t seconds) const {
  return AddTicks(seconds, TimeSpan::TicksPerSecond);
}

DateTime DateTime::AddMilliseconds(std::int64_t milliseconds) const {
  return AddTicks(milliseconds, TimeSpan::TicksPerMillisecond);
}

}  // namespace CorvaneTessalyEngine
