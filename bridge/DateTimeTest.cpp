/*
 * Checks DateTime against known tick counts, a day-by-day walk through a full 400-year cycle,
 * refused dates, arithmetic at both ends of the range, and Now under a manual clock.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "bridge/DateTime.h"
#include "foundation/platform/Clock.h"

namespace CorvaneTessalyEngine {
namespace {

struct Civil {
  int year, month, day, hour, minute, second, millisecond;
  std::int64_t ticks;
};

// Tick counts of the host platform's own date-time type for the same dates.
const Civil kKnown[] = {
    {1, 1, 1, 0, 0, 0, 0, 0},
    {1970, 1, 1, 0, 0, 0, 0, 621355968000000000},
    {2000, 1, 1, 0, 0, 0, 0, 630822816000000000},
    {2000, 2, 29, 12, 30, 15, 250, 630874242152500000},
    {9999, 12, 31, 23, 59, 59, 999, 3155378975999990000},
};

// Each row is checked both ways: fields to ticks through the constructor, and ticks back to an
// equal value through FromTicks.
TEST(DateTime, ComponentsAndTicksAgreeWithTheCalendar) {
  for (const Civil& c : kKnown) {
    SCOPED_TRACE(c.year);
    const DateTime t(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond);
    EXPECT_EQ(t.get_Ticks(), c.ticks);
    EXPECT_EQ(t.get_Year(), c.year);
    EXPECT_EQ(t.get_Month(), c.month);
    EXPECT_EQ(t.get_Day(), c.day);
    EXPECT_EQ(t.get_Hour(), c.hour);
    EXPECT_EQ(t.get_Minute(), c.minute);
    EXPECT_EQ(t.get_Second(), c.second);
    EXPECT_EQ(t.get_Millisecond(), c.millisecond);
    EXPECT_EQ(DateTime::FromTicks(c.ticks), t);
  }
}

// 146097 days is one full Gregorian cycle, so every leap-year case occurs. The expected date is
// stepped by hand with DaysInMonth, independently of the division in ToCivil.
TEST(DateTime, EveryDayOfFourHundredYearsRoundTrips) {
  DateTime t(1999, 12, 31);
  int year = 1999, month = 12, day = 31;
  for (int i = 0; i < 146097; ++i) {
    t = t.AddSeconds(86400);
    if (++day > DateTime::DaysInMonth(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
    // ASSERT stops at the first wrong day; EXPECT would go on and could report thousands of
    // follow-up failures.
    ASSERT_EQ(t.get_Year(), year);
    ASSERT_EQ(t.get_Month(), month);
    ASSERT_EQ(t.get_Day(), day);
  }
  EXPECT_EQ(t, DateTime(2399, 12, 31));
}

TEST(DateTime, DatesTheCalendarDoesNotHaveAreRefused) {
  // Each row breaks one field only, so a refusal points to that field's check. 1900 is divisible
  // by 100 but not by 400, hence no 29 February.
  const int bad[][7] = {
      {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0}, {2024, 0, 1, 0, 0, 0, 0},
      {2024, 13, 1, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0},
      {2023, 2, 29, 0, 0, 0, 0}, {2024, 1, 0, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0, 0},
      {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000},
      {2024, 1, 1, -1, 0, 0, 0},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(testing::Message() << b[0] << "-" << b[1] << "-" << b[2] << " " << b[3] << ":" << b[4]);
    // TryCreate and the constructor must agree on each row: one returns empty, the other throws.
    EXPECT_FALSE(DateTime::TryCreate(b[0], b[1], b[2], b[3], b[4], b[5], b[6]));
    EXPECT_THROW(DateTime(b[0], b[1], b[2], b[3], b[4], b[5], b[6]), std::out_of_range);
  }
  EXPECT_TRUE(DateTime::TryCreate(2000, 2, 29));
  EXPECT_TRUE(DateTime::TryCreate(2024, 2, 29, 23, 59, 59, 999));
  EXPECT_EQ(DateTime::DaysInMonth(0, 1), 0);
  EXPECT_EQ(DateTime::DaysInMonth(2024, 13), 0);
}

TEST(DateTime, ArithmeticStaysInsideTheCalendar) {
  const DateTime t(2024, 12, 31, 23, 59, 59);
  EXPECT_EQ(t.AddSeconds(1), DateTime(2025, 1, 1));
  // 59 seconds minus 58999 ms leaves 1 ms, so the step back stays within the same minute.
  EXPECT_EQ(t.AddMilliseconds(-58999), DateTime(2024, 12, 31, 23, 59, 0, 1));
  EXPECT_EQ(t - DateTime(2024, 12, 31), TimeSpan(23, 59, 59));
  EXPECT_EQ(t + TimeSpan(0, 0, 1), DateTime(2025, 1, 1));
  EXPECT_EQ(t.get_TimeOfDay(), TimeSpan(23, 59, 59));
  EXPECT_EQ(t.get_Date(), DateTime(2024, 12, 31));
  EXPECT_LT(DateTime(2024, 1, 1), DateTime(2024, 1, 2));
  EXPECT_EQ(DateTime(2025, 1, 1).get_DayOfWeek(), 3);  // a Wednesday
  EXPECT_EQ(DateTime(1, 1, 1).get_DayOfWeek(), 1);
  EXPECT_THROW(DateTime::MinValue().AddSeconds(-1), std::out_of_range);
  EXPECT_THROW(DateTime::MaxValue().AddMilliseconds(1), std::out_of_range);
  // INT64_MAX seconds already overflows when multiplied into ticks, whereas the two cases before
  // it fail the range check on the sum.
  EXPECT_THROW(DateTime::MaxValue().AddSeconds(INT64_MAX), std::out_of_range);
  EXPECT_THROW(DateTime::FromTicks(-1), std::out_of_range);
  EXPECT_EQ(DateTime(), DateTime::MinValue());
}

TEST(DateTime, NowIsTheLocalTimeOfTheEngineClock) {
  // 2025-03-04 05:06:07.890123 UTC.
  const std::int64_t seconds = 1741064767;
  tyxglib::ManualClock clock(seconds * 1000000 + 890123);
  // Has to be in place before Now is called, since Now reads whatever GetClock returns.
  tyxglib::ScopedClock scope(clock);
  // The expected fields come from the same local conversion that Now uses, so the test does not
  // depend on the machine's time zone.
  const tyxglib::TimeParts local = tyxglib::ToLocalTime(seconds);
  const DateTime now = DateTime::Now();
  // 890123 microseconds are 8901230 ticks, added separately because the constructor takes whole
  // milliseconds.
  EXPECT_EQ(now, DateTime(local.year, local.month, local.day, local.hour, local.minute, local.second)
                     .Add(TimeSpan(8901230)));
  clock.AdvanceMilliseconds(1500);
  EXPECT_EQ(DateTime::Now() - now, TimeSpan::FromMilliseconds(1500));
}

}  // namespace
}  // namespace CorvaneTessalyEngine
