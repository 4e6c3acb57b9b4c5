/*
 * Checks when an auto-save setting reports a save as due and what survives copying and assigning
 * it. IsAutoSaveTiming gets explicit last and now values, so the table of interval cases needs no
 * clock. Tests that look for a local hour install a ManualClock through ScopedClock first, because
 * NextLocal searches forward from the time GetClock gives. The long runs step that clock one
 * second at a time and collect the moments that fire.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "files/CSRDSaveSetting.h"
#include "foundation/platform/Clock.h"

namespace {

using tyxglib::GetClock;
using tyxglib::ManualClock;
using tyxglib::ScopedClock;

// Sets every field to something other than its default, so a copy that drops one shows up. The
// interval of 2:15 is 8100 seconds and stays stored although the timing is absolute.
CSRDSaveSetting MakeSetting() {
  CSRDSaveSetting s;
  s.AutoSave(true);
  s.SetSaveTiming(ctyx::ST_ABSOLUTE_TIME);
  s.ClearAfterSaving(true);
  s.SetTimeInterval(2, 15);
  s.AddAbsoluteTime(7, 30);
  s.SetFolder("/rec");
  s.SetDefaultFolder("/logs");
  s.SetSaveDateFolder("today");
  return s;
}

// The manual clock's seconds at the next local hh:mm:00 from its current time.
std::int64_t NextLocal(int hour, int minute) {
  std::int64_t t = GetClock().Time64();
  // Trying each second through ToLocalTime works in whatever time zone the test runs. Two days are
  // searched because a change to summer time can skip the wanted minute on one of them. A current
  // time already at hh:mm:00 is returned as it is.
  for (int i = 0; i < 2 * 86400; ++i, ++t) {
    const tyxglib::TimeParts p = tyxglib::ToLocalTime(t);
    if (p.hour == hour && p.minute == minute && p.second == 0) return t;
  }
  ADD_FAILURE() << "no local " << hour << ":" << minute;
  return t;
}

TEST(CSRDSaveSettingTest, StartsWithAutoSaveOffAndEverythingEmpty) {
  const CSRDSaveSetting s;
  EXPECT_FALSE(s.IsAutoSave());
  EXPECT_EQ(s.GetSaveTiming(), ctyx::ST_INTERVAL);
  EXPECT_FALSE(s.IsClearAfterSaving());
  // Starting from 9 shows that the zeros were written by GetTimeInterval.
  std::uint8_t h = 9, m = 9;
  s.GetTimeInterval(h, m);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(m, 0);
  EXPECT_TRUE(s.GetAbsoluteTimes().empty());
  EXPECT_EQ(s.GetFolder(), "");
  EXPECT_EQ(s.GetDefaultFolder(), "");
  EXPECT_EQ(s.GetSaveDateFolder(), "");
}

TEST(CSRDSaveSettingTest, CopyTakesTheDefaultFolderButAssignmentKeepsItsOwn) {
  CSRDSaveSetting source = MakeSetting();
  ManualClock clock;
  ScopedClock scoped(clock);
  const std::int64_t at = NextLocal(7, 30);
  // The 0 for last has no effect, as absolute timing looks only at now.
  ASSERT_TRUE(source.IsAutoSaveTiming(0, at));  // marks 7:30 done

  const CSRDSaveSetting copy(source);
  EXPECT_EQ(copy.GetDefaultFolder(), "/logs");

  CSRDSaveSetting target;
  target.SetDefaultFolder("/message-log");
  // The target must exist before this line: initialising it from source would run the copy
  // constructor and take "/logs" along.
  target = source;
  EXPECT_EQ(target.GetDefaultFolder(), "/message-log");
  // The cast gives both pointers one type, which the braced list needs.
  for (const CSRDSaveSetting* s : {&copy, static_cast<const CSRDSaveSetting*>(&target)}) {
    EXPECT_TRUE(s->IsAutoSave());
    EXPECT_EQ(s->GetSaveTiming(), ctyx::ST_ABSOLUTE_TIME);
    EXPECT_TRUE(s->IsClearAfterSaving());
    EXPECT_EQ(s->GetTimeIntervalAsSec(), (2u * 60 + 15) * 60);
    ASSERT_EQ(s->GetAbsoluteTimes().size(), 1u);
    EXPECT_EQ(s->GetAbsoluteTimes()[0].done, 1);  // done flags travel with the setting
    EXPECT_EQ(s->GetAbsoluteTimes()[0].hour, 7);
    EXPECT_EQ(s->GetAbsoluteTimes()[0].minute, 30);
    EXPECT_EQ(s->GetFolder(), "/rec");
    EXPECT_EQ(s->GetSaveDateFolder(), "today");
  }
}

TEST(CSRDSaveSettingTest, NeverDueWhileAutoSaveIsOff) {
  CSRDSaveSetting s = MakeSetting();
  s.AutoSave(false);
  s.AddAbsoluteTime(0, 0);
  const std::int64_t last = 0;
  // At 86400 the 8100-second interval has long passed, so only the switched-off auto-save holds
  // the firing back.
  for (std::int64_t now : {std::int64_t{0}, std::int64_t{86400}, std::int64_t{1} << 40}) {
    s.SetSaveTiming(ctyx::ST_ABSOLUTE_TIME);
    EXPECT_FALSE(s.IsAutoSaveTiming(last, now));
    s.SetSaveTiming(ctyx::ST_INTERVAL);
    EXPECT_FALSE(s.IsAutoSaveTiming(last, now));
  }
}

TEST(CSRDSaveSettingTest, IntervalIsDueOnceNowIsThatFarPastTheLastSave) {
  // An interval of 1:30 is 5400 seconds, so from 1000 it is due at 6400 and not at 6399. With last
  // 1000 and now 999 the difference is 4294967295, far above 60. In the last two rows the low
  // halves give 160 - 100 = 60, due, and 159 - 100 = 59, not due.
  struct Case {
    std::uint8_t hours, minutes;
    std::int64_t last, now;
    bool due;
  } cases[] = {
      {0, 0, 1000, 1000 + 86400, false},  // 0:00 never fires
      {1, 30, 1000, 6399, false},
      {1, 30, 1000, 6400, true},
      {0, 1, 1000, 1060, true},
      {255, 59, 0, 255 * 3600 + 59 * 60 - 1, false},
      {0, 1, 1000, 999, true},  // a clock set back wraps to a large difference
      // Only the low 32 bits count.
      {0, 1, (std::int64_t{1} << 32) + 100, 160, true},
      {0, 1, 100, (std::int64_t{1} << 32) + 159, false},
  };
  for (const Case& c : cases) {
    CSRDSaveSetting s;
    s.AutoSave(true);
    s.SetTimeInterval(c.hours, c.minutes);
    EXPECT_EQ(s.IsAutoSaveTiming(c.last, c.now), c.due)
        << int(c.hours) << ":" << int(c.minutes) << " last " << c.last << " now " << c.now;
  }
}

// DataAccess asks once per clock second and moves its last-save time on after
// every firing; a day of that with the manual clock.
TEST(CSRDSaveSettingTest, IntervalFiresEveryIntervalAcrossADay) {
  ManualClock clock;
  ScopedClock scoped(clock);
  CSRDSaveSetting s;
  s.AutoSave(true);
  s.SetTimeInterval(0, 30);
  std::int64_t last = GetClock().Time64();
  std::vector<std::int64_t> fired;
  const std::int64_t start = last;
  for (int i = 0; i < 86400; ++i) {
    clock.AdvanceMilliseconds(1000);
    const std::int64_t now = GetClock().Time64();
    if (s.IsAutoSaveTiming(last, now)) {
      fired.push_back(now - start);
      // The setting keeps no last-save time of its own; without this step every second after the
      // first 1800 would be due.
      last = now;
    }
  }
  ASSERT_EQ(fired.size(), 48u);
  for (std::size_t i = 0; i < fired.size(); ++i)
    EXPECT_EQ(fired[i], static_cast<std::int64_t>(1800 * (i + 1)));
}

TEST(CSRDSaveSettingTest, AbsoluteTimesFireOncePerSetting) {
  ManualClock clock;
  ScopedClock scoped(clock);
  // Starting at local midnight makes the loop below pass noon and 18:30 on both days. The clock
  // takes microseconds, hence the factor.
  clock.SetWallMicroseconds(NextLocal(0, 0) * 1000000);
  CSRDSaveSetting s;
  s.AutoSave(true);
  s.SetSaveTiming(ctyx::ST_ABSOLUTE_TIME);
  s.AddAbsoluteTime(12, 0);
  s.AddAbsoluteTime(12, 0);
  s.AddAbsoluteTime(18, 30);
  EXPECT_TRUE(s.AddAbsoluteTime(25, 0));  // accepted, never matches
  // Copied before anything fires, so its done flags are all still 0.
  const CSRDSaveSetting fresh = s;

  std::vector<std::pair<int, int>> fired;
  const std::int64_t last = GetClock().Time64();
  for (int i = 0; i < 2 * 86400; ++i) {
    const std::int64_t now = GetClock().Time64();
    if (s.IsAutoSaveTiming(last, now)) {
      const tyxglib::TimeParts p = tyxglib::ToLocalTime(now);
      fired.emplace_back(p.hour, p.minute);
      EXPECT_EQ(p.second, 0);  // the first second of the minute, not again within it
    }
    clock.AdvanceMilliseconds(1000);
  }
  // Two days, but each entry only once; both 12:00 entries at the one firing.
  EXPECT_EQ(fired, (std::vector<std::pair<int, int>>{{12, 0}, {18, 30}}));
  const auto& times = s.GetAbsoluteTimes();
  // Both 12:00 entries and 18:30 are done; 25:00 stays at 0.
  EXPECT_EQ(times[0].done + times[1].done + times[2].done + times[3].done, 3);

  // A new setting from the host arms the times again.
  s = fresh;
  const std::int64_t noon = NextLocal(12, 0);
  EXPECT_TRUE(s.IsAutoSaveTiming(last, noon));
  // Still within the 12:00 minute, but both entries were marked by the call before.
  EXPECT_FALSE(s.IsAutoSaveTiming(last, noon + 1));
}

TEST(CSRDSaveSettingTest, AbsoluteTimingIsNeverDueWithoutTimesOrForAnUnconvertibleTime) {
  CSRDSaveSetting s;
  s.AutoSave(true);
  s.SetSaveTiming(ctyx::ST_ABSOLUTE_TIME);
  EXPECT_FALSE(s.IsAutoSaveTiming(0, 86400 * 365));
  s.AddAbsoluteTime(0, 0);
  s.AddAbsoluteTime(1, 0);
  // Beyond what the calendar conversion can take: its failure must not look like midnight.
  EXPECT_FALSE(s.IsAutoSaveTiming(0, std::int64_t{1} << 62));
  // A failed conversion returns before the entries are looked at, so 0:00 is not used up.
  EXPECT_EQ(s.GetAbsoluteTimes()[0].done, 0);
}

}  // namespace
