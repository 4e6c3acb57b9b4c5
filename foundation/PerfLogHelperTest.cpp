/*
 * Checks the start and end lines of timed sections, both as text and with the verbosity they reach
 * the log with. A manual clock replaces the real one where the exact time matters, and it moves
 * only when a test advances it. Many tests keep the helper in an inner block, because its
 * destructor writes the end line, which has to be in the log before the lines are compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/PerfLogHelper.h"
#include "foundation/platform/Clock.h"
#include "testing/LogCapture.h"

using tessaly::testing::LogCapture;
using tessaly::testing::LogEntry;

namespace {

// The log fields under test, without time and thread id, which differ from run to run. Comparison
// and stream output let the test library compare whole lists and print them on a mismatch.
struct Line {
  int verbosity;
  std::string category;
  std::string text;
  bool operator==(const Line& o) const {
    return verbosity == o.verbosity && category == o.category && text == o.text;
  }
};

std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << "[" << l.verbosity << "] " << l.category << " " << l.text;
}

std::vector<Line> LinesOf(LogCapture& log) {
  std::vector<Line> lines;
  for (const LogEntry& e : log.Entries()) {
    lines.push_back(Line{e.verbosity, e.category, e.text});
  }
  return lines;
}

// A counter that cannot be read, as where no high-resolution counter exists.
class NoCounterClock : public tyxglib::ManualClock {
 public:
  // A frequency of 0 stands for a missing counter; the rest of the manual clock works as usual.
  std::int64_t PerformanceFrequency() override { return 0; }
};

struct LevelCase {
  int level;
  int startVerbosity;
  int endVerbosity;
};

class PerfLogLevelTest : public ::testing::TestWithParam<LevelCase> {};

// The logger runs at level 2, so no line is filtered and the verbosities can be compared. 2500
// microseconds are 2.5 ms, printed as 2 because the fraction is cut, not rounded.
TEST_P(PerfLogLevelTest, LogsStartAndTruncatedElapsedTimeAtTheLevelsVerbosities) {
  const LevelCase& c = GetParam();
  tyxglib::ManualClock clock;
  tyxglib::ScopedClock use(clock);
  LogCapture log(2);
  {
    PerfLogHelper perf(c.level, 1);
    perf.Start("WM_KQVX_RESUME");
    clock.AdvanceMicroseconds(2500);
  }
  EXPECT_EQ(LinesOf(log),
            (std::vector<Line>{{c.startVerbosity, "INFO_", "PERF :   >>WM_KQVX_RESUME"},
                               {c.endVerbosity, "INFO_", "PERF :   <<WM_KQVX_RESUME time[2ms]"}}));
}

INSTANTIATE_TEST_SUITE_P(Levels, PerfLogLevelTest,
                         ::testing::Values(LevelCase{1, 0, 0}, LevelCase{2, 2, 1}, LevelCase{3, 2, 2}));

// A section of level 2 starts at verbosity 2, which a logger at level 1 drops, and ends at
// verbosity 1, which it writes.
TEST(PerfLogHelper, AtLogLevelOneASectionOfLevelTwoLeavesOnlyItsEndLine) {
  tyxglib::ManualClock clock;
  tyxglib::ScopedClock use(clock);
  LogCapture log(1);
  PerfLogHelper perf(2, 1);
  perf.Start("WM_KQVX_GET_DIRECTORY");
  clock.AdvanceMilliseconds(17);
  perf.End();
  EXPECT_EQ(LinesOf(log), (std::vector<Line>{{1, "INFO_", "PERF :   <<WM_KQVX_GET_DIRECTORY time[17ms]"}}));
}

// Level 4 reaches the default branch at both ends. The section still counts as open after the
// first warning, which is why the end warns as well.
TEST(PerfLogHelper, UnknownLevelLogsAWarningInsteadOfEachLine) {
  LogCapture log(2);
  {
    PerfLogHelper perf(4, 1);
    perf.Start("X");
  }
  EXPECT_EQ(LinesOf(log), (std::vector<Line>{{1, "WARN_", "<PerfLogHelper::Start> <unknown level[4]>"},
                                             {1, "WARN_", "<PerfLogHelper::End> <unknown level[4]>"}}));
}

// An empty name opens no section, so the first End has nothing to close. The same helper can then
// time a real section, and that section's second End finds the name cleared.
TEST(PerfLogHelper, EmptyNameLogsNothingAndASecondEndNothingMore) {
  tyxglib::ManualClock clock;
  tyxglib::ScopedClock use(clock);
  LogCapture log(2);
  PerfLogHelper perf(3, 1);
  perf.Start("");
  perf.End();
  EXPECT_TRUE(LinesOf(log).empty());

  perf.Start("<DataAccess::TryToAutoSave>");
  perf.End();
  perf.End();
  EXPECT_EQ(LinesOf(log).size(), 2u);
}

TEST(PerfLogHelper, WithoutACounterTheTimeIsZero) {
  NoCounterClock clock;
  tyxglib::ScopedClock use(clock);
  LogCapture log(2);
  PerfLogHelper perf(3, 1);
  perf.Start("NoCounter");
  clock.AdvanceMilliseconds(50);
  perf.End();
  const auto lines = LinesOf(log);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].text, "PERF :   <<NoCounter time[0ms]");
}

// The name travels as an argument of "%s"; used as the format itself, its "%n" and "%d" would be
// interpreted.
TEST(PerfLogHelper, NamesArePrintedAsTheyAreEvenWithPercentSigns) {
  LogCapture log(2);
  {
    PerfLogHelper perf(3, 1);
    perf.Start("100% %s%n%d");
  }
  const auto lines = LinesOf(log);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "PERF :   >>100% %s%n%d");
  // The real clock runs here, so the comparison stops before the number of milliseconds.
  EXPECT_EQ(lines[1].text.rfind("PERF :   <<100% %s%n%d time[", 0), 0u) << lines[1].text;
}

struct DepthCase {
  int depth;
  const char* start;
  const char* end;
};

class PerfLogDepthTest : public ::testing::TestWithParam<DepthCase> {};

// The texts are built directly, so no logger is needed; Start is called just to set the name.
TEST_P(PerfLogDepthTest, IndentsTwoBlanksPerDepth) {
  PerfLogHelper perf(2, GetParam().depth);
  perf.Start("N");
  EXPECT_EQ(perf.MakeStartText(), GetParam().start);
  EXPECT_EQ(perf.MakeEndText(42), GetParam().end);
}

// Depths below 1 give no indent. Depth 3 adds six blanks to the one that follows the colon.
INSTANTIATE_TEST_SUITE_P(Depths, PerfLogDepthTest,
                         ::testing::Values(DepthCase{-1, "PERF : >>N", "PERF : <<N time[42ms]"},
                                           DepthCase{0, "PERF : >>N", "PERF : <<N time[42ms]"},
                                           DepthCase{1, "PERF :   >>N", "PERF :   <<N time[42ms]"},
                                           DepthCase{3, "PERF :       >>N", "PERF :       <<N time[42ms]"}));

TEST(Stopwatch, TruncatesAndIgnoresTheDirectionOfTheCounter) {
  tyxglib::ManualClock clock;
  tyxglib::ScopedClock use(clock);
  tyxglib::Stopwatch watch;
  ASSERT_TRUE(watch.IsCounterAvailable());
  watch.Start();
  clock.AdvanceMicroseconds(999);
  EXPECT_EQ(watch.ElapsedMilliseconds(), 0);
  clock.AdvanceMicroseconds(1);
  EXPECT_EQ(watch.ElapsedMilliseconds(), 1);
  // 3,000,000,000 ms exceed the largest 32-bit value, 2,147,483,647, and the result has to stop
  // there instead of wrapping to a negative time.
  clock.AdvanceMilliseconds(3000000000LL);  // beyond what 32 bits of milliseconds hold
  EXPECT_EQ(watch.ElapsedMilliseconds(), INT32_MAX);
}

}  // namespace
