/*
 * Checks the time span from three sides: how a length splits into signed components, how
 * factories, constructors and operators agree with each other, and where the tick range ends. The
 * component cases run from a table through one loop; the rest are single expectations.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "bridge/TimeSpan.h"

namespace CorvaneTessalyEngine {
namespace {

// One table row: a span and what each getter must return for it.
struct Components {
  TimeSpan span;
  int days, hours, minutes, seconds, milliseconds;
  double totalHours;
};

TEST(TimeSpan, ComponentsCarryTheSpansSign) {
  const Components cases[] = {
      {TimeSpan(), 0, 0, 0, 0, 0, 0.0},
      {TimeSpan(1, 30, 0), 0, 1, 30, 0, 0, 1.5},
      {TimeSpan(24, 0, 0), 1, 0, 0, 0, 0, 24.0},
      {TimeSpan(0, 90, 0), 0, 1, 30, 0, 0, 1.5},
      {TimeSpan(2, 3, 4, 5, 6), 2, 3, 4, 5, 6, 51.0 + (4 * 60 + 5.006) / 3600},
      {TimeSpan(-1, -30, 0), 0, -1, -30, 0, 0, -1.5},
      {TimeSpan(0, 0, -1), 0, 0, 0, -1, 0, -1.0 / 3600},
      {TimeSpan(1, -30, 0), 0, 0, 30, 0, 0, 0.5},
  };
  for (const Components& c : cases) {
    // Adds the tick count to a failure message, which tells the rows apart.
    SCOPED_TRACE(c.span.get_Ticks());
    EXPECT_EQ(c.span.get_Days(), c.days);
    EXPECT_EQ(c.span.get_Hours(), c.hours);
    EXPECT_EQ(c.span.get_Minutes(), c.minutes);
    EXPECT_EQ(c.span.get_Seconds(), c.seconds);
    EXPECT_EQ(c.span.get_Milliseconds(), c.milliseconds);
    EXPECT_DOUBLE_EQ(c.span.get_TotalHours(), c.totalHours);
  }
}

TEST(TimeSpan, FactoriesAndArithmetic) {
  EXPECT_EQ(TimeSpan::FromMinutes(1).get_Ticks(), 600000000);
  // Hours past 23 carry into days: 25 hours equal 1 day and 1 hour.
  EXPECT_EQ(TimeSpan::FromHours(25), TimeSpan(1, 1, 0, 0));
  EXPECT_EQ(TimeSpan::FromDays(1), TimeSpan::FromSeconds(86400));
  EXPECT_EQ(TimeSpan::FromMilliseconds(1500), TimeSpan(0, 0, 1) + TimeSpan(0, 0, 0, 0, 500));
  EXPECT_EQ(TimeSpan(0, 0, 1) - TimeSpan(0, 0, 2), -TimeSpan(0, 0, 1));
  EXPECT_EQ((-TimeSpan(0, 0, 1)).Duration(), TimeSpan(0, 0, 1));
  EXPECT_LT(TimeSpan(0, 0, -1), TimeSpan::Zero());
  EXPECT_DOUBLE_EQ(TimeSpan::FromSeconds(90).get_TotalMinutes(), 1.5);
  EXPECT_DOUBLE_EQ(TimeSpan::FromMilliseconds(250).get_TotalSeconds(), 0.25);
}

TEST(TimeSpan, LengthsBeyondTheTickRangeThrow) {
  // The division rounds down to 10675199, the last day count that fits, so adding 1 gives the
  // first that does not.
  EXPECT_THROW(TimeSpan::FromDays(std::numeric_limits<std::int64_t>::max() / TimeSpan::TicksPerDay + 1),
               std::overflow_error);
  EXPECT_THROW(TimeSpan::FromHours(std::numeric_limits<std::int64_t>::min()), std::overflow_error);
  // The millisecond total still fits in 64 bits here; the scaling to ticks is what throws.
  EXPECT_THROW(TimeSpan(std::numeric_limits<int>::max(), 0, 0, 0), std::overflow_error);
  // A single argument is a raw tick count, so this goes one tick past the end.
  EXPECT_THROW(TimeSpan::MaxValue() + TimeSpan(1), std::overflow_error);
  EXPECT_THROW(TimeSpan::MinValue() - TimeSpan(1), std::overflow_error);
  EXPECT_THROW(-TimeSpan::MinValue(), std::overflow_error);
  EXPECT_THROW(TimeSpan(std::numeric_limits<int>::max(), 0, 0), std::overflow_error);
  EXPECT_NO_THROW(TimeSpan(2562047, 0, 0));  // the longest whole-hour span
}

}  // namespace
}  // namespace CorvaneTessalyEngine
