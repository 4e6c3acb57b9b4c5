/*
 * Feeds GNXStatusLog hand-made samples and checks the start, end, flags and values of the
 * resulting day-long record store. Every case sets its own time zone rule, because a log starts at
 * the local time of its first record while gaps are measured in UTC seconds. The expected figures
 * follow from one rule: start second plus number of records is the next second expected, also
 * after gaps, padding and dropped records.
 */
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/recorder/GNXStatusLog.h"
#include "testing/LogCapture.h"

namespace {

using ctyx::tagLogSRDataV5;
using ctyx::tagLogSRDateTime;

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t k20250101 = 1735689600;  // 2025-01-01 00:00:00 UTC

std::string Text(const tagLogSRDateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

// The end is exclusive: a single record at 10:00:00 gives 10:00:01.
std::string TimeTo(const ctyx::CLogSRData& log) {
  tagLogSRDateTime to{};
  EXPECT_TRUE(log.GetTimeTo(to));
  return Text(to);
}

// Derives several fields from one value, so that a mixed-up or partly copied record shows: 10
// gives RF_a_avg 10, QL 30 and RF_d_min 11.
GNXStatusSample Sample(std::int64_t time, std::uint8_t value, std::uint32_t channel = ctyx::CH_1,
                       std::uint32_t timeMode = 3) {
  GNXStatusSample s;
  s.handle = 0x42;
  s.channel = channel;
  s.time = time;
  s.timeMode = timeMode;
  s.record.flag = 0x77;  // replaced by the time mode
  s.record.RF_a_avg = value;
  s.record.QL = static_cast<std::uint16_t>(value * 3);
  s.record.RF_d_min = static_cast<std::uint8_t>(value + 1);
  return s;
}

// The process's time zone set to a POSIX rule for one test.
class GNXStatusLogTest : public ::testing::Test {
 protected:
  void SetUp() override { Use("UTC0"); }
  void TearDown() override {
    // An unset TZ and an empty one are different settings, so each is restored as it was.
    if (had_) {
      ::setenv("TZ", saved_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  static void Use(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  const ctyx::CLogSRData& Ch1() const { return log_.Get(ctyx::CH_1).data; }

  GNXStatusLog log_{0x42};

 private:
  // Read while the fixture is constructed, before SetUp changes the zone. These three depend on
  // being initialised in this order.
  const char* old_ = std::getenv("TZ");
  bool had_ = old_ != nullptr;
  // A copy, because the text getenv points to may be gone after the next setenv.
  std::string saved_ = old_ != nullptr ? old_ : "";
};

TEST_F(GNXStatusLogTest, StartsAtTheLocalTimeOfTheFirstRecordAndKeepsItsBytesWithTheTimeMode) {
  // POSIX offsets count westwards, so JST-9 lies nine hours ahead of UTC, and 01:00 UTC becomes
  // 10:00 local.
  Use("JST-9");
  const std::int64_t t = k20250101 + 3600;  // 10:00:00 local
  log_.AddLog(Sample(t, 10, ctyx::CH_1, 1));
  EXPECT_EQ(Text(Ch1().GetTimeFrom()), "2025-01-01 10:00:00");
  EXPECT_EQ(TimeTo(Ch1()), "2025-01-01 10:00:01");
  EXPECT_EQ(log_.Get(ctyx::CH_1).startSecond, t);
  const tagLogSRDataV5& r = Ch1().GetDatas().front();
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(r.RF_a_avg, 10);
  EXPECT_EQ(r.QL, 30);
  EXPECT_EQ(r.RF_d_min, 11);
  EXPECT_TRUE(log_.Get(ctyx::CH_2).data.IsEmpty());
  // Any channel but 2 is channel 1.
  log_.AddLog(Sample(t + 1, 11, 0));
  log_.AddLog(Sample(t, 20, ctyx::CH_2));
  EXPECT_EQ(Ch1().GetTotalSeconds(), 2u);
  EXPECT_EQ(log_.Get(ctyx::CH_2).data.GetTotalSeconds(), 1u);
}

TEST_F(GNXStatusLogTest, FillsAGapWithTheNextRecordsValuesAndRefusesSecondsAlreadyFiled) {
  tessaly::testing::LogCapture capture(2);
  const std::int64_t t = k20250101 + 10 * 3600;
  log_.AddLog(Sample(t, 1));
  log_.AddLog(Sample(t + 1, 2));
  // Seconds t+2 to t+4 are missing, so three fillers come in and the record lands at index 5. The
  // fillers carry its value 6, and so QL 18, not the 2 from before the gap.
  log_.AddLog(Sample(t + 5, 6));
  ASSERT_EQ(Ch1().GetTotalSeconds(), 6u);
  const auto& d = Ch1().GetDatas();
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(d[i].flag, 0) << i;
    EXPECT_EQ(d[i].RF_a_avg, 6) << i;
    EXPECT_EQ(d[i].QL, 18) << i;
  }
  EXPECT_EQ(d[5].flag, 3);
  EXPECT_EQ(TimeTo(Ch1()), "2025-01-01 10:00:06");

  log_.AddLog(Sample(t + 1, 99));     // repeated second
  log_.AddLog(Sample(t - 3600, 99));  // the clock went back an hour
  EXPECT_EQ(Ch1().GetTotalSeconds(), 6u);
  EXPECT_EQ(d[1].RF_a_avg, 2);
  log_.AddLog(Sample(t + 6, 7));  // the next second is taken again
  EXPECT_EQ(Ch1().GetTotalSeconds(), 7u);

  int lines = 0;
  for (const std::string& text : capture.Texts()) {
    if (text == "<GNXStatusLog::AddLog> <Invalid data time! Handle[0x00000042] Channel[1]>") ++lines;
  }
  // One line for each of the two refused samples; the accepted ones log nothing.
  EXPECT_EQ(lines, 2);
}

TEST_F(GNXStatusLogTest, KeepsADayMovingItsStartOnWithEveryRecordDropped) {
  const std::int64_t t = k20250101;
  // The value is the second's number modulo 256, so the front record later tells how many were
  // dropped.
  for (std::int64_t i = 0; i < kDay; ++i) log_.AddLog(Sample(t + i, static_cast<std::uint8_t>(i)));
  ASSERT_EQ(Ch1().GetTotalSeconds(), 86400u);
  EXPECT_EQ(Text(Ch1().GetTimeFrom()), "2025-01-01 00:00:00");

  // The store is full, so record 86401 pushes out the first and both the calendar start and the
  // start second move on by one.
  log_.AddLog(Sample(t + kDay, 0xEE));
  EXPECT_EQ(Ch1().GetTotalSeconds(), 86400u);
  EXPECT_EQ(Text(Ch1().GetTimeFrom()), "2025-01-01 00:00:01");
  EXPECT_EQ(log_.Get(ctyx::CH_1).startSecond, t + 1);

  // A gap of 3: four appends, four records dropped.
  log_.AddLog(Sample(t + kDay + 4, 0xEF));
  EXPECT_EQ(Ch1().GetTotalSeconds(), 86400u);
  EXPECT_EQ(Text(Ch1().GetTimeFrom()), "2025-01-01 00:00:05");
  EXPECT_EQ(log_.Get(ctyx::CH_1).startSecond, t + 5);
  // The end has moved on by five seconds from midnight, just as the start has.
  EXPECT_EQ(TimeTo(Ch1()), "2025-01-02 00:00:05");
  EXPECT_EQ(Ch1().GetDatas().front().RF_a_avg, 5);
}

TEST_F(GNXStatusLogTest, AGapOfADayOrMoreLeavesADayOfFillersEndingInTheRecord) {
  const std::int64_t t = k20250101 + 12 * 3600;
  for (int i = 0; i < 10; ++i) log_.AddLog(Sample(t + i, 1));
  const std::int64_t later = t + 10 + 10 * 365 * kDay;  // a clock ten years ahead
  const auto started = std::chrono::steady_clock::now();
  log_.AddLog(Sample(later, 9));
  const auto took = std::chrono::steady_clock::now() - started;
  // The gap is 315,360,000 seconds long; appending that many fillers one by one would not fit into
  // this limit.
  EXPECT_LT(took, std::chrono::milliseconds(500));

  const auto& ch = log_.Get(ctyx::CH_1);
  ASSERT_EQ(ch.data.GetTotalSeconds(), 86400u);
  // One day ending in the record itself: 86399 fillers and then the sample at later.
  EXPECT_EQ(ch.startSecond, later - 86399);
  EXPECT_EQ(ch.startSecond + ch.data.GetTotalSeconds(), later + 1);
  EXPECT_EQ(Text(ch.data.GetTimeFrom()), "2034-12-29 12:00:11");  // later - 86399 s
  EXPECT_EQ(ch.data.GetDatas().front().flag, 0);
  EXPECT_EQ(ch.data.GetDatas().front().RF_a_avg, 9);
  EXPECT_EQ(ch.data.GetDatas().back().flag, 3);

  // The next second follows on.
  log_.AddLog(Sample(later + 1, 10));
  EXPECT_EQ(ch.startSecond, later - 86398);
}

TEST_F(GNXStatusLogTest, DaylightSavingEndsWithoutAGapOrALateRecord) {
  Use("CET-1CEST,M3.5.0,M10.5.0/3");
  // The third sample falls on 01:00:00 UTC, when local clocks go back from 03:00 to 02:00.
  // Comparing local times would make it an hour late and refuse it; in UTC the four seconds simply
  // follow each other.
  const std::int64_t t = 1729990798;  // 2024-10-27 00:59:58 UTC, 02:59:58 CEST
  const std::uint32_t modes[] = {2, 2, 3, 3};
  for (int i = 0; i < 4; ++i) log_.AddLog(Sample(t + i, static_cast<std::uint8_t>(i), ctyx::CH_1, modes[i]));
  ASSERT_EQ(Ch1().GetTotalSeconds(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Ch1().GetDatas()[i].flag, modes[i]);
  EXPECT_EQ(Text(Ch1().GetTimeFrom()), "2024-10-27 02:59:58");
  // Calendar seconds from the first record; the flags tell which rule was in force.
  EXPECT_EQ(TimeTo(Ch1()), "2024-10-27 03:00:02");
}

TEST_F(GNXStatusLogTest, CrossesMidnightOnTheCalendar) {
  Use("JST-9");
  const std::int64_t t = k20250101 + 15 * 3600 - 2;  // 23:59:58 local
  for (int i = 0; i < 4; ++i) log_.AddLog(Sample(t + i, 1));
  EXPECT_EQ(Text(Ch1().GetTimeFrom()), "2025-01-01 23:59:58");
  EXPECT_EQ(TimeTo(Ch1()), "2025-01-02 00:00:02");
}

TEST_F(GNXStatusLogTest, PadsChannelsWithRecordsUpToNowWithTheirLastRecord) {
  const std::int64_t t = k20250101;
  log_.AddLog(Sample(t, 5));
  log_.AddLog(Sample(t + 1, 6));
  log_.PadTo(t + 2);  // nothing missing yet
  EXPECT_EQ(Ch1().GetTotalSeconds(), 2u);
  // Now itself is left out: t+2 to t+5 are padded, which gives six records and leaves t+6 free for
  // a real one.
  log_.PadTo(t + 6);
  ASSERT_EQ(Ch1().GetTotalSeconds(), 6u);
  for (int i = 2; i < 6; ++i) {
    EXPECT_EQ(Ch1().GetDatas()[i].flag, 0);
    EXPECT_EQ(Ch1().GetDatas()[i].RF_a_avg, 6);
  }
  EXPECT_TRUE(log_.Get(ctyx::CH_2).data.IsEmpty());
  log_.PadTo(t + 3 * kDay);
  EXPECT_EQ(Ch1().GetTotalSeconds(), 86400u);
  // Padding up to three days after t keeps only the last day, so the first record left belongs to
  // t plus two days.
  EXPECT_EQ(log_.Get(ctyx::CH_1).startSecond, t + 2 * kDay);
  // Alive again: its record lands on its own second.
  log_.AddLog(Sample(t + 3 * kDay, 7));
  EXPECT_EQ(Ch1().GetDatas().back().flag, 3);
  EXPECT_EQ(log_.Get(ctyx::CH_1).startSecond, t + 2 * kDay + 1);
}

TEST_F(GNXStatusLogTest, ClearingKeepsAliveFlagAndTheNextRecordStartsAfresh) {
  const std::int64_t t = k20250101;
  log_.AddLog(Sample(t, 1));
  log_.Get(ctyx::CH_2).alerts.push_back({});
  GNXStatusLog::MarkList marks = {new ctyx::CLogSRMark()};
  // The log gets copies, so the test still owns its own mark and deletes it at the end.
  GNXStatusLog::ReplaceMarks(log_.Get(ctyx::CH_2).markAlls, marks);
  log_.SetAlive(false);
  log_.Clear();
  EXPECT_FALSE(log_.IsAlive());
  EXPECT_TRUE(Ch1().IsEmpty());
  EXPECT_TRUE(log_.Get(ctyx::CH_2).alerts.empty());
  EXPECT_TRUE(log_.Get(ctyx::CH_2).markAlls.empty());
  EXPECT_EQ(Text(Ch1().GetTimeFrom()), "2025-01-01 00:00:00");  // stays until the next record

  // An hour after the cleared record, yet no fillers: an empty channel has no expected second to
  // measure a gap from.
  log_.AddLog(Sample(t + 3600, 2));
  EXPECT_EQ(Text(Ch1().GetTimeFrom()), "2025-01-01 01:00:00");
  EXPECT_EQ(log_.Get(ctyx::CH_1).startSecond, t + 3600);
  GNXStatusLog::DeleteMarks(marks);
}

TEST_F(GNXStatusLogTest, ARecordOfNoCalendarTimeStartsNoLog) {
  tessaly::testing::LogCapture capture(2);
  log_.AddLog(Sample(400000000000LL, 1));  // past the year 9999
  EXPECT_TRUE(Ch1().IsEmpty());
  EXPECT_FALSE(Ch1().IsValidTimeFrom());
  EXPECT_TRUE(capture.Contains("<GNXStatusLog::AddLog> <Invalid data time! Handle[0x00000042] Channel[1]>"));
}

}  // namespace
