// A date-time value: a UTC flag and a point in time with microseconds.
#pragma once

#include <cstdint>
#include <optional>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "foundation/Export.h"

namespace tyxglib {

class TESSALY_API DateTime {
 public:
  // setNow: the current time (whole seconds) in UTC or local time.
  explicit DateTime(bool setNow = true, bool utc = false);
  // A local time at that second; throws the date library's exception on an
  // invalid date (callers pass valid times; see TryMake for outside data).
  DateTime(int year, int month, int day, int hour, int minute, int second);
  // The non-throwing path for values that come from files or devices.
  static std::optional<DateTime> TryMake(int year, int month, int day, int hour, int minute, int second);

  // All zeros for a value without a time point or one moved beyond the calendar.
  void Get(std::uint16_t& year, std::uint8_t& month, std::uint8_t& day, std::uint8_t& hour,
           std::uint8_t& minute, std::uint8_t& second) const;
  // The same UTC flag; a value without a time point stays without one.
  DateTime AddSeconds(std::int64_t seconds) const;

  bool IsUtc() const { return utc_; }
  bool IsSet() const { return !time_.is_not_a_date_time(); }
  const boost::posix_time::ptime& GetTime() const { return time_; }
  void SetTime(const boost::posix_time::ptime& time) { time_ = time; }

  bool operator==(const DateTime& other) const { return utc_ == other.utc_ && time_ == other.time_; }

 private:
  bool utc_;
  boost::posix_time::ptime time_;
};

}  // namespace tyxglib
