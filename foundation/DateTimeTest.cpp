/*
 * Checks building, reading and shifting of date-times, mostly through tables of cases whose fields
 * are compared one by one after a round trip through Get. The current-time test swaps in a manual
 * clock, so its results don't depend on when it runs. Refusals are checked in both forms: an empty
 * optional from TryMake and an exception from the constructor.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/DateTime.h"
#include "foundation/platform/Clock.h"

namespace tyxglib {
namespace {

struct Parts {
  int year, month, day, hour, minute, second;
};

// Widens Get's small unsigned fields to int, so that they compare with the tables' values and
// print as numbers on a failure.
Parts PartsOf(const DateTime& value) {
  std::uint16_t y;
  std::uint8_t mo, d, h, mi, s;
  value.Get(y, mo, d, h, mi, s);
  return Parts{y, mo, d, h, mi, s};
}

// Uses EXPECT rather than ASSERT, so one run reports every field that differs.
void ExpectParts(const DateTime& value, const Parts& p) {
  const Parts got = PartsOf(value);
  EXPECT_EQ(got.year, p.year);
  EXPECT_EQ(got.month, p.month);
  EXPECT_EQ(got.day, p.day);
  EXPECT_EQ(got.hour, p.hour);
  EXPECT_EQ(got.minute, p.minute);
  EXPECT_EQ(got.second, p.second);
}

// For a refused case the parts are input only; there is no value to compare them with.
struct MakeCase {
  Parts parts;
  bool valid;
};

class DateTimeMakeTest : public ::testing::TestWithParam<MakeCase> {};

TEST_P(DateTimeMakeTest, TryMakeRefusesWhatTheCalendarHasNot) {
  const MakeCase& c = GetParam();
  const Parts& p = c.parts;
  const auto value = DateTime::TryMake(p.year, p.month, p.day, p.hour, p.minute, p.second);
  // ASSERT ends the case on a mismatch, so the optional is never dereferenced while empty.
  ASSERT_EQ(value.has_value(), c.valid);
  if (c.valid) {
    EXPECT_FALSE(value->IsUtc());
    ExpectParts(*value, p);
  }
}

// The rows sit on both sides of each limit: February 29 in a leap and a common year, years 1399
// and 1400, 9999 and 10000, and the first hour, minute and second past the end.
INSTANTIATE_TEST_SUITE_P(
    Table, DateTimeMakeTest,
    ::testing::Values(MakeCase{{2024, 2, 29, 23, 59, 59}, true}, MakeCase{{2023, 2, 29, 0, 0, 0}, false},
                      MakeCase{{2023, 4, 31, 0, 0, 0}, false}, MakeCase{{2023, 13, 1, 0, 0, 0}, false},
                      MakeCase{{2023, 0, 1, 0, 0, 0}, false}, MakeCase{{2023, 1, 0, 0, 0, 0}, false},
                      MakeCase{{1400, 1, 1, 0, 0, 0}, true}, MakeCase{{1399, 12, 31, 0, 0, 0}, false},
                      MakeCase{{9999, 12, 31, 0, 0, 0}, true}, MakeCase{{10000, 1, 1, 0, 0, 0}, false},
                      // Would wrap to 2000 in the calendar's 16-bit year.
                      MakeCase{{67536, 1, 1, 0, 0, 0}, false}, MakeCase{{2023, 1, 1, 24, 0, 0}, false},
                      MakeCase{{2023, 1, 1, 0, 60, 0}, false}, MakeCase{{2023, 1, 1, 0, 0, 60}, false},
                      MakeCase{{2023, 1, 1, -1, 0, 0}, false}, MakeCase{{0, 0, 0, 0, 0, 0}, false}));

TEST(DateTimeConstruct, FromPartsIsALocalTimeAndThrowsOnAnInvalidDate) {
  const DateTime value(2025, 3, 14, 15, 9, 26);
  EXPECT_FALSE(value.IsUtc());
  ExpectParts(value, {2025, 3, 14, 15, 9, 26});

  // The date library's bad_year, bad_month and bad_day_of_month all derive from std::out_of_range.
  // February 29 is refused by the library's own date type, the other rows by the constructor's
  // range checks.
  EXPECT_THROW(DateTime(2023, 2, 29, 0, 0, 0), std::out_of_range);
  EXPECT_THROW(DateTime(2023, 13, 1, 0, 0, 0), std::out_of_range);
  EXPECT_THROW(DateTime(2023, 1, 32, 0, 0, 0), std::out_of_range);
  EXPECT_THROW(DateTime(1399, 1, 1, 0, 0, 0), std::out_of_range);
  EXPECT_THROW(DateTime(67536, 1, 1, 0, 0, 0), std::out_of_range);
}

TEST(DateTimeConstruct, NowTakesWholeSecondsOfTheClockInUtcOrLocalTime) {
  // One microsecond short of second 46, so rounding instead of cutting off would show as 46.
  ManualClock clock(1735689600LL * 1000000 + 45 * 1000000 + 999999);  // 2025-01-01 00:00:45.999999 UTC
  ScopedClock use(clock);

  const DateTime utc(true, true);
  EXPECT_TRUE(utc.IsUtc());
  ExpectParts(utc, {2025, 1, 1, 0, 0, 45});
  EXPECT_EQ(utc.GetTime().time_of_day().fractional_seconds(), 0);

  const DateTime local(true, false);
  EXPECT_FALSE(local.IsUtc());
  // The expected parts come from the same conversion the constructor uses, so the test holds in
  // whatever time zone the machine has.
  const TimeParts expected = ToLocalTime(clock.Time64());
  ExpectParts(local,
              {expected.year, expected.month, expected.day, expected.hour, expected.minute, expected.second});

  // The UTC flag is kept even when there is no time point.
  const DateTime unset(false, true);
  EXPECT_FALSE(unset.IsSet());
  EXPECT_TRUE(unset.IsUtc());
  ExpectParts(unset, {0, 0, 0, 0, 0, 0});
}

// A result of all zeros stands for a time that Get can't express, not for a date.
struct AddCase {
  Parts start;
  std::int64_t seconds;
  Parts result;
};

class DateTimeAddTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(DateTimeAddTest, MovesAcrossDaysMonthsAndYearsKeepingTheUtcFlag) {
  const AddCase& c = GetParam();
  for (const bool utc : {false, true}) {
    // The six-field constructor gives a local value, so its time point is moved into a start that
    // carries the flag under test.
    DateTime start(false, utc);
    start.SetTime(
        DateTime(c.start.year, c.start.month, c.start.day, c.start.hour, c.start.minute, c.start.second)
            .GetTime());
    const DateTime moved = start.AddSeconds(c.seconds);
    EXPECT_EQ(moved.IsUtc(), utc);
    ExpectParts(moved, c.result);
  }
}

// The first two rows step back over the end of February in a common and a leap year. In the last,
// INT64_MAX is first clamped to 10^12 seconds, over 31000 years, which still lands past 9999.
INSTANTIATE_TEST_SUITE_P(Table, DateTimeAddTest,
                         ::testing::Values(AddCase{{2025, 3, 1, 0, 0, 0}, -1, {2025, 2, 28, 23, 59, 59}},
                                           AddCase{{2024, 3, 1, 0, 0, 0}, -1, {2024, 2, 29, 23, 59, 59}},
                                           AddCase{{2024, 12, 31, 23, 59, 59}, 1, {2025, 1, 1, 0, 0, 0}},
                                           AddCase{
                                               {2025, 1, 1, 12, 0, 0}, 86400 * 31, {2025, 2, 1, 12, 0, 0}},
                                           AddCase{{2025, 1, 1, 12, 0, 0}, 0, {2025, 1, 1, 12, 0, 0}},
                                           // Beyond the calendar: reads as zeros instead of throwing.
                                           AddCase{{9999, 12, 31, 23, 59, 59}, 1, {0, 0, 0, 0, 0, 0}},
                                           AddCase{{2025, 1, 1, 0, 0, 0}, INT64_MAX, {0, 0, 0, 0, 0, 0}}));

// Adding to a value without a time point must not invent one.
TEST(DateTimeAdd, AnUnsetValueStaysUnset) {
  const DateTime unset(false, false);
  EXPECT_FALSE(unset.AddSeconds(10).IsSet());
}

}  // namespace
}  // namespace tyxglib
