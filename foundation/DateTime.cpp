/*
 * Builds date-times from the clock or from separate fields, splits them back into fields and
 * shifts them by seconds. Both the clock constructor and outside data pass through TryMake, which
 * checks each field before any narrowing; the six-field constructor throws instead. A value with
 * no time point is a normal state that Get and AddSeconds accept.
 */
#include "foundation/DateTime.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <stdexcept>

#include "foundation/platform/Clock.h"

namespace tyxglib {

namespace bg = boost::gregorian;
namespace bpt = boost::posix_time;

namespace {

constexpr int kMinYear = 1400;
constexpr int kMaxYear = 9999;

bool ValidDate(int year, int month, int day) {
  // The month must be known good before the month's length is looked up: 2023-02-29 passes this
  // line and fails below, as 29 > 28.
  if (year < kMinYear || year > kMaxYear || month < 1 || month > 12 || day < 1) {
    return false;
  }
  return day <= bg::gregorian_calendar::end_of_month_day(static_cast<unsigned short>(year),
                                                         static_cast<unsigned short>(month));
}

// Callers check the ranges first, since the casts would silently cut larger numbers to 16 bits.
bpt::ptime MakeTime(int year, int month, int day, int hour, int minute, int second) {
  return bpt::ptime(bg::date(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                             static_cast<unsigned short>(day)),
                    bpt::time_duration(hour, minute, second));
}

}  // namespace

DateTime::DateTime(bool setNow, bool utc) : utc_(utc) {
  if (!setNow) {
    return;
  }
  const std::int64_t seconds = GetClock().Time64();
  const TimeParts parts = utc ? ToUtcTime(seconds) : ToLocalTime(seconds);
  // Only the time point is copied, because TryMake marks its result as local; utc_ keeps the
  // caller's choice. If the parts are refused, the value stays unset.
  if (auto value = TryMake(parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second)) {
    time_ = value->time_;
  }
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second) : utc_(false) {
  // Range checks before the narrowing to the date library's 16-bit fields, so
  // that a year such as 67536 is refused instead of wrapping to 2000.
  if (year < kMinYear || year > kMaxYear) {
    throw bg::bad_year();
  }
  if (month < 1 || month > 12) {
    throw bg::bad_month();
  }
  if (day < 1 || day > 31) {
    throw bg::bad_day_of_month();
  }
  // A day missing from its month, such as April 31, gets past the checks above and makes the date
  // library throw here.
  time_ = MakeTime(year, month, day, hour, minute, second);
}

std::optional<DateTime> DateTime::TryMake(int year, int month, int day, int hour, int minute, int second) {
  if (!ValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59) {
    return std::nullopt;
  }
  // The explicit false matters: a default-constructed value would read the clock and call TryMake
  // again, without end.
  DateTime value(false, false);
  value.time_ = MakeTime(year, month, day, hour, minute, second);
  return value;
}

void DateTime::Get(std::uint16_t& year, std::uint8_t& month, std::uint8_t& day, std::uint8_t& hour,
                   std::uint8_t& minute, std::uint8_t& second) const {
  year = 0;
  month = day = hour = minute = second = 0;
  if (time_.is_special()) {
    return;
  }
  try {
    const bg::date::ymd_type ymd = time_.date().year_month_day();
    const std::int64_t micros = time_.time_of_day().total_microseconds();
    year = ymd.year;
    month = static_cast<std::uint8_t>(ymd.month.as_number());
    day = static_cast<std::uint8_t>(ymd.day.as_number());
    // For 15:09:26 the count is 54566000000: 15 whole hours, 909 minutes % 60 = 9, 54566 seconds %
    // 60 = 26.
    hour = static_cast<std::uint8_t>(micros / 3600000000LL);
    minute = static_cast<std::uint8_t>((micros / 60000000LL) % 60);
    second = static_cast<std::uint8_t>((micros / 1000000LL) % 60);
  } catch (const std::exception&) {
    // A value moved beyond the calendar's years reads as all zeros.
    year = 0;
    month = day = hour = minute = second = 0;
  }
}

DateTime DateTime::AddSeconds(std::int64_t seconds) const {
  DateTime result(false, utc_);
  if (!time_.is_special()) {
    // Far beyond the calendar either way; the clamp keeps the microsecond count from overflowing.
    constexpr std::int64_t kLimit = 1000000000000LL;
    // At the limit the shift is 10^18 microseconds, which fits in 64 bits (about 9.2 * 10^18).
    const std::int64_t moved = seconds > kLimit ? kLimit : (seconds < -kLimit ? -kLimit : seconds);
    result.time_ = time_ + bpt::seconds(static_cast<long>(moved));
  }
  return result;
}

}  // namespace tyxglib
