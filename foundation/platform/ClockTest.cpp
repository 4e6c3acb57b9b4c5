/*
 * Checks the clocks and the calendar conversions. SystemClock is compared with the standard
 * library's clock and a short real sleep, while ManualClock is moved by hand so that exact values
 * can be expected. The clock in force and the TZ variable are state of the whole process, so tests
 * that change either one put it back before they end.
 */
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "foundation/platform/Clock.h"

namespace tyxglib {
namespace {

TEST(SystemClock, FollowsTheSystemWallClockAndTicksMonotonically) {
  SystemClock clock;
  const auto system = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  // The two clocks are read at different moments, so up to 2 seconds (2e6 microseconds) of
  // difference is accepted.
  EXPECT_NEAR(static_cast<double>(clock.NowMicroseconds()), static_cast<double>(system), 2e6);
  EXPECT_NEAR(static_cast<double>(clock.Time64()), static_cast<double>(system / 1000000), 2);

  const std::uint32_t tick = clock.TickCount();
  const std::int64_t counter = clock.PerformanceCounter();
  clock.Sleep(25);
  const std::uint32_t waited = clock.TickCount() - tick;
  // Both readings are rounded down to whole milliseconds in the same way, so a sleep of at least
  // 25 ms cannot show up as 24.
  EXPECT_GE(waited, 25u);
  EXPECT_LT(waited, 5000u);
  EXPECT_EQ(clock.PerformanceFrequency(), 1000000000);
  EXPECT_GE(clock.PerformanceCounter() - counter, 25 * clock.PerformanceFrequency() / 1000);
}

TEST(ClockSeam, TheSystemClockIsInForceUntilATestInstallsOne) {
  EXPECT_NE(dynamic_cast<SystemClock*>(&GetClock()), nullptr);
  ManualClock manual;
  {
    // Leaving the scope installs the system clock, not whichever clock was in force before, so
    // nested ScopedClocks would not restore the outer one.
    ScopedClock scope(manual);
    EXPECT_EQ(&GetClock(), &manual);
    manual.AdvanceMilliseconds(1500);
    EXPECT_EQ(GetClock().TickCount(), 1500u);
  }
  EXPECT_NE(dynamic_cast<SystemClock*>(&GetClock()), nullptr);
  SetClock(&manual);
  EXPECT_EQ(&GetClock(), &manual);
  // Needed before manual goes out of scope, since the global pointer would otherwise refer to a
  // destroyed clock.
  SetClock(nullptr);
  EXPECT_NE(dynamic_cast<SystemClock*>(&GetClock()), nullptr);
}

TEST(ManualClock, MovesOnlyWhenToldAndSleepAdvancesItAtOnce) {
  // Starts at 1000.25 s; Time64 drops the quarter second.
  ManualClock clock(1000 * 1000000LL + 250000);
  EXPECT_EQ(clock.Time64(), 1000);
  EXPECT_EQ(clock.TickCount(), 0u);
  EXPECT_EQ(clock.NowMicroseconds(), 1000250000);

  const auto start = std::chrono::steady_clock::now();
  clock.Sleep(3600 * 1000);  // an hour, at once
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(clock.TickCount(), 3600u * 1000);
  EXPECT_EQ(clock.Time64(), 1000 + 3600);
  EXPECT_EQ(clock.PerformanceCounter(), 3600LL * 1000000);
  EXPECT_EQ(clock.PerformanceFrequency(), 1000000);

  clock.AdvanceMicroseconds(1500);
  // 1500 microseconds add one whole tick. The other 500 stay in the counter and count towards the
  // next one.
  EXPECT_EQ(clock.TickCount(), 3600u * 1000 + 1);
  EXPECT_EQ(clock.NowMicroseconds(), 1000250000 + 3600LL * 1000000 + 1500);

  // Setting the wall clock back (a user changing the time) leaves the ticks alone.
  clock.SetWallMicroseconds(5 * 1000000);
  EXPECT_EQ(clock.Time64(), 5);
  EXPECT_EQ(clock.TickCount(), 3600u * 1000 + 1);
  clock.AdvanceMicroseconds(-2000000);
  EXPECT_EQ(clock.Time64(), 3);
  EXPECT_EQ(clock.TickCount(), 3600u * 1000 + 1);
}

TEST(ManualClock, TickCountWrapsAtThirtyTwoBitsLikeGetTickCount) {
  ManualClock clock;
  clock.AdvanceMilliseconds(0xFFFFFFFFLL);
  const std::uint32_t before = clock.TickCount();
  EXPECT_EQ(before, 0xFFFFFFFFu);
  // The total is now 2^32 + 10 milliseconds, of which the 32-bit count keeps 10.
  clock.AdvanceMilliseconds(11);
  EXPECT_EQ(clock.TickCount(), 10u);
  EXPECT_EQ(clock.TickCount() - before, 11u);  // differences stay right across the wrap
}

TEST(ManualClock, Time64RoundsTimesBefore1970Down) {
  // Time64 computes -((1 + 999999) / 1000000) = -1 here. At -1000000 the quotient is still 1, and
  // one microsecond earlier it reaches 2.
  ManualClock clock(-1);  // one microsecond before the epoch
  EXPECT_EQ(clock.Time64(), -1);
  clock.SetWallMicroseconds(-1000000);
  EXPECT_EQ(clock.Time64(), -1);
  clock.SetWallMicroseconds(-1000001);
  EXPECT_EQ(clock.Time64(), -2);
}

struct UtcCase {
  std::int64_t seconds;
  int year, month, day, hour, minute, second, dayOfWeek;
};

class ToUtcTimeTest : public ::testing::TestWithParam<UtcCase> {};

TEST_P(ToUtcTimeTest, BreaksSecondsIntoCalendarParts) {
  const UtcCase& c = GetParam();
  const TimeParts p = ToUtcTime(c.seconds, 789);
  EXPECT_EQ(p.year, c.year);
  EXPECT_EQ(p.month, c.month);
  EXPECT_EQ(p.day, c.day);
  EXPECT_EQ(p.hour, c.hour);
  EXPECT_EQ(p.minute, c.minute);
  EXPECT_EQ(p.second, c.second);
  EXPECT_EQ(p.dayOfWeek, c.dayOfWeek);
  EXPECT_EQ(p.millisecond, 789);
  EXPECT_FALSE(p.daylight);
}

// The rows cover the epoch, the second before it, a leap day in a century year, and the first and
// last moments of a year. The last field counts from Sunday as 0, so 4 is a Thursday.
INSTANTIATE_TEST_SUITE_P(Dates, ToUtcTimeTest,
                         ::testing::Values(UtcCase{0, 1970, 1, 1, 0, 0, 0, 4},
                                           UtcCase{-1, 1969, 12, 31, 23, 59, 59, 3},
                                           UtcCase{951825599, 2000, 2, 29, 11, 59, 59, 2},
                                           UtcCase{1735689600, 2025, 1, 1, 0, 0, 0, 3},
                                           UtcCase{4102444799, 2099, 12, 31, 23, 59, 59, 4}));

// Runs a block with the process's time zone set to a POSIX rule, which needs
// no zone files.
class TimeZoneTest : public ::testing::Test {
 protected:
  // The tzset call is required: the conversion code calls it only once per process, so a later
  // zone would otherwise go unnoticed.
  void Use(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  void TearDown() override {
    if (had_) {
      ::setenv("TZ", saved_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  const char* old_ = std::getenv("TZ");
  // Distinguishes a TZ that was unset from one set to an empty string, as the two are restored
  // differently.
  bool had_ = old_ != nullptr;
  // A copy, because setenv may invalidate the pointer that getenv returned.
  std::string saved_ = old_ != nullptr ? old_ : "";
};

TEST_F(TimeZoneTest, LocalTimeAppliesTheZoneAndReportsDaylightSaving) {
  // POSIX rules count the offset westwards, so CET-1 is one hour ahead of UTC. Summer time runs
  // from the last Sunday in March to the last Sunday in October, so 12:00 UTC becomes 13:00 in
  // January and 14:00 in July.
  Use("CET-1CEST,M3.5.0,M10.5.0/3");
  const TimeParts winter = ToLocalTime(1704110400);  // 2024-01-01 12:00 UTC
  EXPECT_EQ(winter.hour, 13);
  EXPECT_FALSE(winter.daylight);
  const TimeParts summer = ToLocalTime(1719835200, 5);  // 2024-07-01 12:00 UTC
  EXPECT_EQ(summer.hour, 14);
  EXPECT_EQ(summer.day, 1);
  EXPECT_EQ(summer.month, 7);
  EXPECT_EQ(summer.millisecond, 5);
  EXPECT_TRUE(summer.daylight);
}

TEST_F(TimeZoneTest, LocalNowReadsTheInstalledClock) {
  Use("UTC0");
  ManualClock clock(1719835200LL * 1000000 + 123456);
  // Declared after clock and so destroyed first, which uninstalls the clock while it still exists.
  ScopedClock scope(clock);
  const TimeParts now = LocalNow();
  EXPECT_EQ(now.year, 2024);
  EXPECT_EQ(now.month, 7);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.hour, 12);
  EXPECT_EQ(now.millisecond, 123);
  clock.SetWallMicroseconds(-1);  // 1969-12-31 23:59:59.999
  const TimeParts before = LocalNow();
  EXPECT_EQ(before.year, 1969);
  EXPECT_EQ(before.second, 59);
  EXPECT_EQ(before.millisecond, 999);
}

}  // namespace
}  // namespace tyxglib
