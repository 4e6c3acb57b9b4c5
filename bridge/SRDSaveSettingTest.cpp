/*
 * Checks how the host's auto-save setting is carried into the engine's CSRDSaveSetting. The tests
 * fill a source, convert it with SetAutoSaveSetting and read the result through the engine's
 * getters; no file is involved. The chosen timing decides whether the interval or the list of
 * times is checked, and a refused conversion must leave the target as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "bridge/CTessalyEngineProxy.h"
#include "bridge/SRDSaveSetting.h"
#include "files/CSRDSaveSetting.h"

namespace CorvaneTessalyEngine {
namespace {

TEST(SRDSaveSetting, DefaultsAreAMinuteIntervalWithoutAutoSave) {
  const SRDSaveSetting s;
  EXPECT_FALSE(s.get_AutoSave());
  EXPECT_EQ(s.get_SaveTiming(), TypeOfSaveTiming::Interval);
  EXPECT_EQ(s.get_Interval(), TimeSpan::FromMinutes(1));
  EXPECT_EQ(s.CountAbsoluteTime(), 0);
  // The zero span for a missing entry looks the same as a stored midnight, so the count is what
  // tells them apart.
  EXPECT_EQ(s.GetAtAbsoluteTime(0), TimeSpan());
}

TEST(SRDSaveSetting, IntervalsConvertToWholeHoursAndMinutesWithoutWrapping) {
  // Hours do not roll over into days, so 49:15 stays 49 and 15. Seconds are dropped: 0:30:59 gives
  // 30 minutes. Hours stop at 255, where a plain cast of 300 to a byte would give 44, and the
  // minutes beside them are kept.
  const struct {
    TimeSpan interval;
    std::uint8_t hours, minutes;
  } cases[] = {
      {TimeSpan(0, 1, 0), 0, 1},       {TimeSpan(1, 30, 0), 1, 30},
      {TimeSpan(0, 30, 59), 0, 30},    {TimeSpan(24, 0, 0), 24, 0},
      {TimeSpan(49, 15, 0), 49, 15},   {TimeSpan(255, 59, 0), 255, 59},
      {TimeSpan(300, 10, 0), 255, 10}, {TimeSpan(), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval.get_TotalMinutes());
    SRDSaveSetting source;
    source.set_AutoSave(true);
    source.set_Interval(c.interval);
    CSRDSaveSetting setting;
    ASSERT_TRUE(CTessalyEngineProxy::SetAutoSaveSetting(source, setting));
    std::uint8_t hours = 0, minutes = 0;
    setting.GetTimeInterval(hours, minutes);
    EXPECT_EQ(hours, c.hours);
    EXPECT_EQ(minutes, c.minutes);
    EXPECT_EQ(setting.GetSaveTiming(), ctyx::ST_INTERVAL);
    EXPECT_TRUE(setting.IsAutoSave());
  }
}

TEST(SRDSaveSetting, AbsoluteTimesFoldersAndFlagsCarryOver) {
  SRDSaveSetting source;
  source.set_SaveTiming(TypeOfSaveTiming::AbsoluteTime);
  source.AddAbsoluteTime(TimeSpan(6, 30, 0));
  // The seconds are cut off and not rounded, so this stays 23:59 and does not become midnight.
  source.AddAbsoluteTime(TimeSpan(23, 59, 59));
  source.set_ClearAfterSaving(true);
  source.set_SaveFolder("/data/rec");
  source.set_SaveDateFolder("2024-05-17");
  CSRDSaveSetting setting;
  ASSERT_TRUE(CTessalyEngineProxy::SetAutoSaveSetting(source, setting));
  EXPECT_EQ(setting.GetSaveTiming(), ctyx::ST_ABSOLUTE_TIME);
  ASSERT_EQ(setting.GetAbsoluteTimes().size(), 2u);
  EXPECT_EQ(setting.GetAbsoluteTimes()[0].hour, 6);
  EXPECT_EQ(setting.GetAbsoluteTimes()[0].minute, 30);
  EXPECT_EQ(setting.GetAbsoluteTimes()[1].hour, 23);
  EXPECT_EQ(setting.GetAbsoluteTimes()[1].minute, 59);
  EXPECT_TRUE(setting.IsClearAfterSaving());
  // The source never turned auto-save on; the other values carry over all the same.
  EXPECT_FALSE(setting.IsAutoSave());
  EXPECT_EQ(setting.GetFolder(), "/data/rec");
  EXPECT_EQ(setting.GetSaveDateFolder(), "2024-05-17");
}

TEST(SRDSaveSetting, NegativeSpansAreRefusedAndChangeNothing) {
  SRDSaveSetting interval;
  interval.set_AutoSave(true);
  interval.set_Interval(TimeSpan(0, -5, 0));
  SRDSaveSetting absolute;
  absolute.set_SaveTiming(TypeOfSaveTiming::AbsoluteTime);
  absolute.AddAbsoluteTime(TimeSpan(1, 0, 0));
  // The bad time comes after a good one, so the empty list expected below shows that nothing is
  // stored before all times are checked. Minus one second would also vanish if cut to whole
  // minutes, so the span itself has to be tested.
  absolute.AddAbsoluteTime(TimeSpan(0, 0, -1));
  for (const SRDSaveSetting* source : {&interval, &absolute}) {
    CSRDSaveSetting setting;
    setting.SetFolder("kept");
    EXPECT_FALSE(CTessalyEngineProxy::SetAutoSaveSetting(*source, setting));
    EXPECT_FALSE(setting.IsAutoSave());
    EXPECT_TRUE(setting.GetAbsoluteTimes().empty());
    EXPECT_EQ(setting.GetFolder(), "kept");
  }
  // The interval does not count while absolute times decide, and the reverse.
  interval.set_SaveTiming(TypeOfSaveTiming::AbsoluteTime);
  CSRDSaveSetting setting;
  // The same source, still holding minus five minutes, is accepted once its timing no longer uses
  // the interval.
  EXPECT_TRUE(CTessalyEngineProxy::SetAutoSaveSetting(interval, setting));
}

}  // namespace
}  // namespace CorvaneTessalyEngine
