/*
 * Checks the log through its public calls: refusing records without a start, rolling over at
 * capacity, bulk appending, and copying ranges or the last record. Record puts a number into
 * RF_a_avg, and MakeLog numbers its records by index, so a test can tell from that field which
 * seconds survived or were copied. Times are compared as text, which makes a failure readable.
 * Output arguments often start with a wrong value to show that the call sets them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/recording/CLogSRData.h"
#include "testing/LogCapture.h"

namespace {

using ctyx::CLogSRData;
using ctyx::tagLogSRDataV5;
using ctyx::tagLogSRDateTime;

tagLogSRDataV5 Record(std::uint8_t n) {
  tagLogSRDataV5 r{};
  r.flag = 3;
  r.RF_a_avg = n;
  return r;
}

std::string Text(const tagLogSRDateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

// A log of count records from 10:00:00, record i carrying i in RF_a_avg.
CLogSRData MakeLog(std::uint32_t count) {
  CLogSRData log(0x21, ctyx::CH_2);
  log.SetTimeFrom({2024, 5, 17, 10, 0, 0});
  // The index is cut to eight bits, so numbers repeat after 256 records and identify a record only
  // in short logs.
  for (std::uint32_t i = 0; i < count; ++i) log.Add(Record(static_cast<std::uint8_t>(i)));
  return log;
}

TEST(CLogSRDataTest, RefusesRecordsUntilItHasATimeFrom) {
  tessaly::testing::LogCapture log(2);
  CLogSRData data;
  // Starts as true so that the check below proves a refused Add resets it.
  bool dropped = true;
  EXPECT_FALSE(data.Add(Record(1), dropped));
  EXPECT_FALSE(dropped);
  EXPECT_TRUE(data.IsEmpty());
  EXPECT_TRUE(log.Contains("<CLogSRData::Add> <Invalid time>"));
}

TEST(CLogSRDataTest, KeepsADayAndMovesTimeFromOnWithEveryDroppedRecord) {
  CLogSRData log(1, ctyx::CH_1);
  // Two seconds before the year's end, so the third dropped record has carried the start past
  // midnight into the new year.
  log.SetTimeFrom({2024, 12, 31, 23, 59, 58});
  bool dropped = true;
  for (std::size_t i = 0; i < CLogSRData::kMaxRecords; ++i) {
    ASSERT_TRUE(log.Add(Record(static_cast<std::uint8_t>(i)), dropped));
    ASSERT_FALSE(dropped);
  }
  tagLogSRDateTime to{};
  ASSERT_TRUE(log.GetTimeTo(to));
  // A full log spans exactly 86400 seconds, so its time to is the same clock time a day later.
  EXPECT_EQ(Text(to), "2025-01-01 23:59:58");
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(log.Add(Record(0xEE), dropped));
    EXPECT_TRUE(dropped);
  }
  EXPECT_EQ(log.GetTotalSeconds(), CLogSRData::kMaxRecords);
  EXPECT_EQ(Text(log.GetTimeFrom()), "2025-01-01 00:00:01");  // over the year's end
  // Records 0, 1 and 2 have gone. The last one of the filled day carries 86399 mod 256 = 127, so
  // 0xEE at the back must be new.
  EXPECT_EQ(log.GetDatas().front().RF_a_avg, 3);
  EXPECT_EQ(log.GetDatas().back().RF_a_avg, 0xEE);
}

TEST(CLogSRDataTest, AddsRepeatedRecordsAsOneAddEachWouldInOneStep) {
  struct Case {
    std::uint32_t before;
    std::uint64_t count;
  };
  // Below capacity, reaching it, dropping some old records, dropping all, and far beyond.
  const Case cases[] = {{0, 0}, {10, 5}, {86390, 10}, {86390, 20}, {5, 86400}, {86400, 1000000000ULL}};
  for (const Case& c : cases) {
    CLogSRData one = MakeLog(c.before);
    CLogSRData bulk = MakeLog(c.before);
    std::uint64_t droppedOne = 0, droppedBulk = 0;
    // Single adds are capped to keep the 10^9 case short; one is then no reference for bulk, and
    // that case is checked against computed values instead.
    for (std::uint64_t i = 0; i < std::min<std::uint64_t>(c.count, 200000); ++i) {
      bool dropped = false;
      one.Add(Record(0xAB), dropped);
      droppedOne += dropped;
    }
    ASSERT_TRUE(bulk.AddRepeated(Record(0xAB), c.count, droppedBulk));
    if (c.count <= 200000) {
      EXPECT_EQ(droppedBulk, droppedOne) << c.before << "+" << c.count;
      EXPECT_EQ(Text(bulk.GetTimeFrom()), Text(one.GetTimeFrom())) << c.before << "+" << c.count;
      // Passing both end iterators makes a difference in length fail too, not just a differing
      // record.
      EXPECT_TRUE(std::equal(bulk.GetDatas().begin(), bulk.GetDatas().end(), one.GetDatas().begin(),
                             one.GetDatas().end(),
                             [](const tagLogSRDataV5& a, const tagLogSRDataV5& b) {
                               // Comparing whole records as bytes also covers the fields that
                               // Record leaves at zero.
                               return std::memcmp(&a, &b, sizeof a) == 0;
                             }))
          << c.before << "+" << c.count;
    } else {
      // From a full log this is 86400 + 10^9 - 86400, so 10^9 records count as dropped although at
      // most 86400 are ever stored.
      EXPECT_EQ(droppedBulk, c.before + c.count - CLogSRData::kMaxRecords);
      EXPECT_EQ(bulk.GetTotalSeconds(), CLogSRData::kMaxRecords);
      tagLogSRDateTime to{};
      ASSERT_TRUE(bulk.GetTimeTo(to));
      // 10:00:00 plus 86400 + 10^9 seconds.
      EXPECT_EQ(Text(to), "2056-01-25 11:46:40");
    }
  }
  CLogSRData unset(1, ctyx::CH_1);
  std::uint64_t dropped = 7;
  EXPECT_FALSE(unset.AddRepeated(Record(1), 3, dropped));
  EXPECT_EQ(dropped, 0u);
  EXPECT_TRUE(unset.IsEmpty());
}

TEST(CLogSRDataTest, ToleratesATimeFromNoCalendarHolds) {
  CLogSRData log(1, ctyx::CH_1);
  log.SetTimeFrom({2024, 13, 40, 25, 0, 0});  // as a damaged file may bring it
  // Accepted because the year is not 0; the impossible month and day matter only once a time has
  // to be computed.
  EXPECT_TRUE(log.Add(Record(1)));
  tagLogSRDateTime to{};
  EXPECT_FALSE(log.GetTimeTo(to));
  CLogSRData out;
  log.CopyTo({2024, 5, 17, 10, 0, 0}, 10, out);
  // Without a usable start no record can be placed in the range, so nothing is copied.
  EXPECT_TRUE(out.IsEmpty());
}

TEST(CLogSRDataTest, CopiesTheSecondsOfARange) {
  // The log holds 10:00:00 to 10:00:09 (ten records, time to 10:00:10).
  struct Case {
    tagLogSRDateTime from;
    std::uint32_t seconds;
    std::vector<int> records;  // RF_a_avg of what is copied
    std::string timeFrom;
  } cases[] = {
      {{2024, 5, 17, 10, 0, 3}, 4, {3, 4, 5, 6}, "2024-05-17 10:00:03"},
      {{2024, 5, 17, 10, 0, 8}, 5, {8, 9}, "2024-05-17 10:00:08"},
      {{2024, 5, 17, 10, 0, 9}, 1, {9}, "2024-05-17 10:00:09"},  // the last second alone
      {{2024, 5, 17, 10, 0, 10}, 3, {}, "2024-05-17 10:00:10"},  // at time to
      {{2024, 5, 17, 10, 0, 3}, 0, {}, "2024-05-17 10:00:03"},
      // Starting before the log and reaching it: from the log's start, time from moved there.
      {{2024, 5, 17, 9, 59, 58}, 4, {0, 1, 2, 3}, "2024-05-17 10:00:00"},
      {{2024, 5, 17, 9, 59, 58}, 40, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "2024-05-17 10:00:00"},
      // Ending before it.
      {{2024, 5, 17, 9, 59, 50}, 5, {}, "2024-05-17 09:59:50"},
  };
  const CLogSRData log = MakeLog(10);
  for (const Case& c : cases) {
    CLogSRData out(99, ctyx::CH_1);
    // The target begins with a foreign handle, channel, start and record, so anything CopyTo
    // failed to replace would show up below.
    out.SetTimeFrom({2000, 1, 1, 0, 0, 0});
    out.Add(Record(0xAA));
    log.CopyTo(c.from, c.seconds, out);
    std::vector<int> got;
    for (const tagLogSRDataV5& r : out.GetDatas()) got.push_back(r.RF_a_avg);
    EXPECT_EQ(got, c.records) << Text(c.from) << " +" << c.seconds;
    EXPECT_EQ(Text(out.GetTimeFrom()), c.timeFrom) << Text(c.from) << " +" << c.seconds;
    // Holds for the empty results too, as handle and channel are set before any early return.
    EXPECT_TRUE(out.IsEqual(0x21, ctyx::CH_2));
  }
}

TEST(CLogSRDataTest, CopiesItsLastRecordStampedWithItsTimeTo) {
  const CLogSRData log = MakeLog(3);
  CLogSRData out;
  log.CopyLastTo(out);
  ASSERT_EQ(out.GetTotalSeconds(), 1u);
  EXPECT_EQ(out.GetDatas().front().RF_a_avg, 2);
  // The last record was stored for 10:00:02; its copy carries the time to, one second later.
  EXPECT_EQ(Text(out.GetTimeFrom()), "2024-05-17 10:00:03");
  EXPECT_TRUE(out.IsEqual(0x21, ctyx::CH_2));

  CLogSRData copy(log);
  copy.Cleanup();
  EXPECT_TRUE(copy.IsEmpty());
  // Cleanup leaves the start in place, so the emptied log can take records again without a new
  // SetTimeFrom.
  EXPECT_TRUE(copy.IsValidTimeFrom());
  // The copy owns its records, so emptying it leaves the source whole.
  EXPECT_EQ(log.GetTotalSeconds(), 3u);
}

}  // namespace
