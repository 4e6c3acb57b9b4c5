/*
 * Runs a recorder with its real thread under a clock that the tests move by hand, and checks what
 * its logs and saved files then hold. Records go in through AddData and are filed later by that
 * thread, so the tests wait for a queue or log length before they look at the contents. Records
 * carry a pattern derived from their second, which shows a misplaced one, and saved files are read
 * back through CSRDFile. The file-name rules are static and are tested without a recorder; the
 * last test lets workers, callers and removals compete.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <thread>
#include <vector>

#include "core/recorder/GNXStatusRecorder.h"
#include "devices/model/CDeviceGNX.h"
#include "files/CSRDFile.h"
#include "foundation/platform/Clock.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace {

using ctyx::CH_1;
using ctyx::CH_2;
using ctyx::CLogSRData;
using ctyx::CLogSRMark;
using ctyx::GNXStatusRecorder;
using ctyx::tagLogSRAlert;
using ctyx::tagLogSRDataV5;
using ctyx::tagLogSRDateTime;
using tessaly::testing::LogCapture;
using tessaly::testing::TempDir;

constexpr std::int64_t kStart = 1735689600;  // 2025-01-01 00:00:00 UTC

// Time-outs only bound a hang; every wait ends as soon as its condition holds.
bool WaitUntil(const std::function<bool()>& done) {
  // The steady clock is independent of the ManualClock, so a test that holds its own time still
  // can yet time out here.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The condition is tested before the deadline, so it gets at least one look however late the
  // thread is scheduled.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Comparing times as text makes a failed expectation print both of them readably.
std::string Text(const tagLogSRDateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

// The logs hold local time, so expected times are converted from epoch seconds the same way and
// the tests pass in any time zone. Times written out as literals, such as 09:00:00, go in and come
// back without a conversion.
tagLogSRDateTime Local(std::int64_t seconds) {
  const tyxglib::TimeParts t = tyxglib::ToLocalTime(seconds);
  return {static_cast<std::uint16_t>(t.year),  static_cast<std::uint8_t>(t.month),
          static_cast<std::uint8_t>(t.day),    static_cast<std::uint8_t>(t.hour),
          static_cast<std::uint8_t>(t.minute), static_cast<std::uint8_t>(t.second)};
}

// Derives three fields from one byte, so a record filed at the wrong second or with mixed-up
// fields does not match. Value 1 gives RF_b_max 0x5B and QL 257; 255 gives QL 65535, which still
// fits 16 bits. The other fields stay zero, flag among them, so a test sets the expected flag
// itself. The pattern repeats after 256 values.
tagLogSRDataV5 Record(std::uint8_t value) {
  tagLogSRDataV5 r{};
  r.RF_a_avg = value;
  r.RF_b_max = static_cast<std::uint8_t>(value ^ 0x5A);
  r.QL = static_cast<std::uint16_t>(value * 257);
  return r;
}

// Compares the whole record, so a change in a field that Record leaves at zero is caught too.
bool SameBytes(const tagLogSRDataV5& a, const tagLogSRDataV5& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class GNXStatusRecorderTest : public ::testing::Test {
 protected:
  // A failed assertion here makes the framework skip the test body, so no test runs against a
  // recorder whose thread did not start.
  void SetUp() override { ASSERT_TRUE(recorder_.Start()); }

  // Gives 0 both for a receiver without logs and for an empty log; tests that must tell them apart
  // use GetLogCount or the result of GetGNXStatusLog. Each call copies the whole log.
  std::uint32_t Seconds(std::uint32_t handle, ctyx::Channel channel) {
    CLogSRData log;
    return recorder_.GetGNXStatusLog(handle, channel, log) ? log.GetTotalSeconds() : 0;
  }
  // Feeds seconds [from, from + count) of both channels and waits until they are filed.
  void Feed(std::uint32_t handle, std::int64_t from, std::uint32_t count) {
    // Taken before anything is queued, since the recorder thread may file the first records while
    // the loop is still adding more.
    const std::uint32_t before = Seconds(handle, CH_1);
    for (std::uint32_t i = 0; i < count; ++i) {
      // The low byte of the second: kStart ends in 128, so the first record has value 128 on
      // channel 1 and 228 on channel 2. The cast wraps after 255.
      const auto value = static_cast<std::uint8_t>(from + i);
      ASSERT_TRUE(recorder_.AddData(handle, CH_1, from + i, 3, Record(value)));
      ASSERT_TRUE(
          recorder_.AddData(handle, CH_2, from + i, 2, Record(static_cast<std::uint8_t>(value + 100))));
    }
    // An empty queue alone is not enough, because the thread takes the records out before it files
    // them. Channel 2 is the one watched because its record is queued last in each second. The
    // length is capped at 86400, the most a log holds: 86400 + 2 records still give 86400.
    ASSERT_TRUE(WaitUntil([&] {
      return recorder_.GetQueuedCount() == 0 &&
             Seconds(handle, CH_2) >= std::min<std::uint32_t>(before + count, 86400);
    }));
  }

  // The order of these members matters: the recorder is destroyed first, which stops its thread
  // while the clock it reads is still in place. The clock takes microseconds and stands at kStart
  // until a test advances it.
  tyxglib::ManualClock clock_{kStart * 1000000};
  tyxglib::ScopedClock scope_{clock_};
  GNXStatusRecorder recorder_{2};  // ticks every 2 ms
};

// 300 seconds take the one-byte pattern past its wrap: record 128 has value 0 again. Receiver 8
// starts five seconds later and has its own length, so the two logs do not affect each other.
TEST_F(GNXStatusRecorderTest, FilesOneRecordPerChannelPerSecondOfPolling) {
  Feed(7, kStart, 300);
  Feed(8, kStart + 5, 10);
  CLogSRData log;
  ASSERT_TRUE(recorder_.GetGNXStatusLog(7, CH_1, log));
  EXPECT_EQ(log.GetTotalSeconds(), 300u);
  EXPECT_TRUE(log.IsEqual(7, CH_1));
  EXPECT_EQ(Text(log.GetTimeFrom()), Text(Local(kStart)));
  for (std::uint32_t i = 0; i < 300; ++i) {
    tagLogSRDataV5 expected = Record(static_cast<std::uint8_t>(kStart + i));
    // AddData's time mode ends up in the record's flag: 3 for channel 1 here, 2 for channel 2.
    expected.flag = 3;
    ASSERT_TRUE(SameBytes(log.GetDatas()[i], expected)) << i;
  }
  ASSERT_TRUE(recorder_.GetGNXStatusLog(7, CH_2, log));
  EXPECT_EQ(log.GetDatas().front().flag, 2);
  EXPECT_EQ(log.GetDatas().front().RF_a_avg, static_cast<std::uint8_t>(kStart + 100));
  EXPECT_EQ(Seconds(8, CH_1), 10u);
  EXPECT_EQ(recorder_.GetLogCount(), 2u);
  EXPECT_FALSE(recorder_.GetGNXStatusLog(9, CH_1, log));
}

// Two records past a full day push out the two oldest: the length stays 86400 and the time from
// moves to kStart + 2.
TEST_F(GNXStatusRecorderTest, FilesAWholeDayAndDropsTheOldestAfterIt) {
  const auto started = std::chrono::steady_clock::now();
  Feed(1, kStart, 86400);
  EXPECT_EQ(Seconds(1, CH_1), 86400u);
  Feed(1, kStart + 86400, 2);
  CLogSRData log;
  ASSERT_TRUE(recorder_.GetGNXStatusLog(1, CH_1, log));
  EXPECT_EQ(log.GetTotalSeconds(), 86400u);
  EXPECT_EQ(Text(log.GetTimeFrom()), Text(Local(kStart + 2)));
  // Each channel gets 86402 records, and Feed queues a whole day before it waits. The bound is
  // real time and catches filing whose cost grows with the length of the log.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST_F(GNXStatusRecorderTest, PadsADeadReceiverEachSecondAndShowsItsLastValuesAtTheEnd) {
  Feed(1, kStart, 10);
  Feed(2, kStart, 10);
  // The log already reaches kStart + 10 while the clock still shows kStart, so being dead adds
  // nothing until the clock passes the log's end.
  EXPECT_TRUE(recorder_.AliveGNX(1, false));
  EXPECT_FALSE(recorder_.AliveGNX(3, false));  // no logs, none made
  EXPECT_EQ(recorder_.GetLogCount(), 2u);

  clock_.AdvanceMilliseconds(15000);  // now: kStart + 15
  // Padding stops before the clock's current second: 10 recorded seconds plus seconds 10 to 14
  // make 15.
  ASSERT_TRUE(WaitUntil([&] { return Seconds(1, CH_2) == 15; }));
  EXPECT_EQ(Seconds(1, CH_1), 15u);
  EXPECT_EQ(Seconds(2, CH_1), 10u);  // alive: no padding

  CLogSRData log;
  ASSERT_TRUE(recorder_.GetGNXStatusLog(1, CH_1, log));
  for (std::uint32_t i = 10; i < 15; ++i) {
    // Each padded second repeats the last real record, the one of kStart + 9 with value 137, but
    // with flag 0, which tells padding from received data.
    tagLogSRDataV5 expected = Record(static_cast<std::uint8_t>(kStart + 9));
    expected.flag = 0;
    EXPECT_TRUE(SameBytes(log.GetDatas()[i], expected)) << i;
  }

  // One second at or after the end: the last record, stamped with the log's time to.
  CLogSRData live;
  ASSERT_TRUE(recorder_.GetGNXStatusLog(1, CH_1, Local(kStart + 20), 1, live));
  ASSERT_EQ(live.GetTotalSeconds(), 1u);
  EXPECT_EQ(Text(live.GetTimeFrom()), Text(Local(kStart + 15)));
  EXPECT_TRUE(SameBytes(live.GetDatas().front(), log.GetDatas().back()));
  ASSERT_TRUE(recorder_.GetGNXStatusLog(2, CH_1, Local(kStart + 10), 1, live));
  EXPECT_TRUE(live.IsEmpty());
  EXPECT_EQ(Text(live.GetTimeFrom()), Text(Local(kStart + 10)));
  // Inside the log the range is as it is.
  ASSERT_TRUE(recorder_.GetGNXStatusLog(1, CH_1, Local(kStart + 2), 3, live));
  EXPECT_EQ(live.GetTotalSeconds(), 3u);
  EXPECT_EQ(live.GetDatas().front().RF_a_avg, static_cast<std::uint8_t>(kStart + 2));

  // Alive again: its next record lands on its own second.
  EXPECT_TRUE(recorder_.AliveGNX(1, true));
  // The padding ended just before kStart + 15, so this record follows it without a gap and the
  // length grows by one, to 16.
  ASSERT_TRUE(recorder_.AddData(1, CH_1, kStart + 15, 3, Record(1)));
  ASSERT_TRUE(WaitUntil([&] { return Seconds(1, CH_1) == 16; }));
  clock_.AdvanceMilliseconds(5000);
  // That nothing happens cannot be waited for, so a fixed 20 ms gives the thread, which waits at
  // most 2 ms between ticks, time to pad if it wrongly would.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Seconds(1, CH_1), 16u);
}

TEST_F(GNXStatusRecorderTest, KeepsLogsOverAStopAndDiscardsThemAtTheNextStart) {
  Feed(1, kStart, 5);
  recorder_.SignalStop();
  ASSERT_TRUE(recorder_.tyxglib::TyxThread::Stop());
  // With the thread stopped the record is refused and not queued, while the logs can still be
  // read.
  EXPECT_FALSE(recorder_.AddData(1, CH_1, kStart + 5, 3, Record(1)));
  EXPECT_EQ(Seconds(1, CH_1), 5u);
  EXPECT_EQ(recorder_.GetQueuedCount(), 0u);

  ASSERT_TRUE(recorder_.Start());
  EXPECT_EQ(recorder_.GetLogCount(), 0u);
  // These seconds lie 95 past the end of the old log. Were that log still there, the gap would be
  // filled; now a new one begins.
  Feed(1, kStart + 100, 3);
  ASSERT_TRUE(recorder_.Start());  // while running: logs go, the thread stays
  EXPECT_EQ(recorder_.GetLogCount(), 0u);
  EXPECT_TRUE(recorder_.AddData(1, CH_1, kStart, 3, Record(1)));
}

TEST_F(GNXStatusRecorderTest, KeepsAlertsAndMarksPerChannel) {
  tagLogSRAlert a1{{2025, 1, 1, 9, 0, 0}, 1};
  tagLogSRAlert a2{{2025, 1, 1, 9, 0, 5}, 2};
  tagLogSRAlert a3{{2025, 1, 1, 9, 0, 9}, 3};
  CLogSRData log;

  // An alert before any record gives the log its time from.
  EXPECT_TRUE(recorder_.AddRFChartAlert(5, CH_2, a1));
  ASSERT_TRUE(recorder_.GetGNXStatusLog(5, CH_2, log));
  EXPECT_EQ(Text(log.GetTimeFrom()), "2025-01-01 09:00:00");
  EXPECT_TRUE(log.IsEmpty());
  // The alerts are out of time order on purpose: the log takes its time from out of the first in
  // the list, a2 at 09:00:05, not out of the earliest, a1 at 09:00:00.
  EXPECT_TRUE(recorder_.SetRFChartAlert(6, CH_1, {a2, a1, a3}));
  ASSERT_TRUE(recorder_.GetGNXStatusLog(6, CH_1, log));
  EXPECT_EQ(Text(log.GetTimeFrom()), "2025-01-01 09:00:05");

  // The range is clipped to the list. Of three alerts, count 5 from position 1 takes two, so the
  // same call then finds nothing and returns false. A start of -1 with count 2 covers positions -1
  // and 0, of which 0 exists.
  EXPECT_TRUE(recorder_.RemoveRFChartAlert(6, CH_1, 1, 5));  // erases positions 1 and 2
  EXPECT_FALSE(recorder_.RemoveRFChartAlert(6, CH_1, 1, 5));
  EXPECT_TRUE(recorder_.RemoveRFChartAlert(6, CH_1, -1, 2));   // position 0
  EXPECT_FALSE(recorder_.RemoveRFChartAlert(6, CH_1, 0, 1));   // empty now
  EXPECT_FALSE(recorder_.RemoveRFChartAlert(99, CH_1, 0, 1));  // no logs
  // Setting an empty list succeeds even though there is nothing left to replace.
  EXPECT_TRUE(recorder_.SetRFChartAlert(6, CH_1, {}));

  tessaly::testing::TempDir dir;
  Feed(5, kStart, 3);  // a file needs a time from, which records give both channels
  CLogSRMark m1({1, 1, {2025, 1, 1, 9, 0, 1}, 5, 0});
  m1.SetComment("first mark");  // longer than its length byte allows
  CLogSRMark m2({2, 1, {2025, 1, 1, 9, 0, 2}, 6, 0});
  m2.SetComment("second");
  // The null entry must not make the call fail.
  std::list<CLogSRMark*> marks = {&m1, nullptr, &m2};
  EXPECT_TRUE(recorder_.SetRFChartMark(false, 5, CH_1, marks));
  EXPECT_TRUE(recorder_.SetRFChartMark(true, 5, CH_2, {&m2}));
  EXPECT_TRUE(recorder_.SetRFChartMark(false, 5, CH_1, {&m2}));  // replaces the channel's marks
  // Changed after the marks were handed over: the saved file must still read "second", which shows
  // that the recorder keeps copies and not the caller's pointers.
  m2.SetComment("changed by the caller");

  // What the logs hold shows in the saved files.
  const std::string p1 = dir.File("ch1.srd3"), p2 = dir.File("ch2.srd3");
  ASSERT_TRUE(recorder_.SaveAsSRDFile(5, p1, p2));
  CSRDFile f1, f2;
  ASSERT_TRUE(f1.Load(p1.c_str()));
  ASSERT_TRUE(f2.Load(p2.c_str()));
  ASSERT_EQ(f1.GetMarks().size(), 1u);
  EXPECT_EQ(f1.GetMarks().front()->GetComment(), "second");
  ASSERT_EQ(f1.GetMarkAlls().size(), 1u);  // every channel has its own copy
  ASSERT_EQ(f2.GetMarkAlls().size(), 1u);
  EXPECT_EQ(f2.GetMarkAlls().front()->GetHeader().markNo, 2);
  // The mark-all call named channel 2, yet that channel's own marks stay empty: the two lists are
  // separate.
  EXPECT_TRUE(f2.GetMarks().empty());
  ASSERT_EQ(f2.GetAlerts().size(), 1u);
  EXPECT_EQ(f2.GetAlerts().front().code, 1);

  // The comment has 10 characters and a length byte of 5, so the file gives back "first".
  EXPECT_TRUE(recorder_.SetRFChartMark(false, 5, CH_2, {&m1}));
  ASSERT_TRUE(recorder_.SaveAsSRDFile(5, "", p2));
  ASSERT_TRUE(f2.Load(p2.c_str()));
  ASSERT_EQ(f2.GetMarks().size(), 1u);
  EXPECT_EQ(f2.GetMarks().front()->GetComment(), "first");  // cut to its length byte
}

TEST_F(GNXStatusRecorderTest, ClearsAndRemovesLogs) {
  Feed(1, kStart, 5);
  Feed(2, kStart, 5);
  // Receiver 1 stays dead for the rest of the test; clearing its log does not remove the receiver.
  EXPECT_TRUE(recorder_.AliveGNX(1, false));
  EXPECT_TRUE(recorder_.ClearGNXStatusLog(1));
  EXPECT_FALSE(recorder_.ClearGNXStatusLog(3));
  EXPECT_EQ(Seconds(1, CH_1), 0u);
  EXPECT_EQ(Seconds(2, CH_1), 5u);
  clock_.AdvanceMilliseconds(60000);  // dead, but no record to repeat
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Seconds(1, CH_1), 0u);
  // The old records ended at kStart + 5. With the log cleared, the hour up to this record is not
  // filled as a gap.
  Feed(1, kStart + 3600, 2);  // a cleared log restarts at its next record
  CLogSRData log;
  ASSERT_TRUE(recorder_.GetGNXStatusLog(1, CH_1, log));
  EXPECT_EQ(Text(log.GetTimeFrom()), Text(Local(kStart + 3600)));

  recorder_.ClearGNXStatusLog();
  EXPECT_EQ(Seconds(2, CH_1), 0u);
  // Clearing empties the logs but keeps the receivers; removing takes the receiver's entry away as
  // well.
  EXPECT_EQ(recorder_.GetLogCount(), 2u);
  EXPECT_TRUE(recorder_.RemoveGNXStatusLog(2));
  // Removing a receiver that has no logs also returns true, unlike clearing one.
  EXPECT_TRUE(recorder_.RemoveGNXStatusLog(2));
  EXPECT_EQ(recorder_.GetLogCount(), 1u);
  EXPECT_FALSE(recorder_.GetGNXStatusLog(2, CH_1, log));
}

TEST_F(GNXStatusRecorderTest, AnnouncesEachOperationInTheLog) {
  LogCapture capture(2);
  recorder_.AliveGNX(0x1A, true);
  recorder_.ClearGNXStatusLog();
  recorder_.ClearGNXStatusLog(0x1A);
  recorder_.AddRFChartAlert(0x1A, CH_2, {});
  recorder_.SetRFChartAlert(0x1A, CH_1, {});
  recorder_.RemoveRFChartAlert(0x1A, CH_2, 0, 1);
  recorder_.SetRFChartMark(true, 0x1A, CH_2, {});
  // Comes before the save so that the save finds no logs: it then logs its warning and touches
  // neither path.
  recorder_.RemoveGNXStatusLog(0x1A);
  recorder_.SaveAsSRDFile(0x1A, "/x/one.srd3", "/x/two.srd3");
  std::vector<std::string> texts;
  for (const std::string& text : capture.Texts()) {
    // The thread base writes messages of its own, which would upset the exact comparison below.
    if (text.find("<TyxThread::") == std::string::npos) texts.push_back(text);
  }
  // Compares the full texts in order, so a reworded, missing or additional message fails the test.
  // The handle is printed with eight hexadecimal digits.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "<DeviceLogManager::AliveGNX> <Handle[0x0000001A] Alive[1]>",
                       "<DeviceLogManager::ClearGNXStatusLog>",
                       "<DeviceLogManager::ClearGNXStatusLog> <Handle[0x0000001A]>",
                       "<DeviceLogManager::AddRFChartAlert> <Handle[0x0000001A] CH[2]>",
                       "<DeviceLogManager::SetRFChartAlert> <Handle[0x0000001A] CH[1]>",
                       "<DeviceLogManager::RemoveRFChartAlert> <Handle[0x0000001A] CH[2]>",
                       "<DeviceLogManager::SetRFChartMark> <MarkAll[1] Handle[0x0000001A] CH[2]>",
                       "<DeviceLogManager::RemoveGNXStatusLog> <Handle[0x0000001A]>",
                       "<GNXStatusLog::SaveAsSRDFile> <Not found log. Handle[0x0000001A] CH1[/x/one.srd3]>",
                   }));
}

TEST_F(GNXStatusRecorderTest, SavesEachChannelIntoAFileThatLoadsBackTheSame) {
  TempDir dir;
  Feed(1, kStart, 120);
  // Added to channel 1 alone, so the two files must differ: one alert in the first, none in the
  // second.
  recorder_.AddRFChartAlert(1, CH_1, {{2025, 1, 1, 0, 0, 30}, 4});
  const std::string p1 = dir.File("a.srd3"), p2 = dir.File("b.srd3");
  ASSERT_TRUE(recorder_.SaveAsSRDFile(1, p1, p2));
  for (ctyx::Channel ch : {CH_1, CH_2}) {
    CSRDFile file;
    ASSERT_TRUE(file.Load((ch == CH_1 ? p1 : p2).c_str()));
    CLogSRData log;
    ASSERT_TRUE(recorder_.GetGNXStatusLog(1, ch, log));
    EXPECT_EQ(Text(file.GetTimeFrom()), Text(log.GetTimeFrom()));
    ASSERT_EQ(file.GetDatas().size(), 120u);
    // The log was read after the save, so equal bytes also show that saving left the recording as
    // it was.
    for (std::size_t i = 0; i < 120; ++i) ASSERT_TRUE(SameBytes(file.GetDatas()[i], log.GetDatas()[i])) << i;
    EXPECT_EQ(file.GetAlerts().size(), ch == CH_1 ? 1u : 0u);
  }

  // Channel 2 skipped by an empty path.
  std::filesystem::remove(p2);
  ASSERT_TRUE(recorder_.SaveAsSRDFile(1, p1, ""));
  // The file of the first save was deleted just above, so finding one here would mean that the
  // empty path was not skipped.
  EXPECT_FALSE(std::filesystem::exists(p2));
  // A receiver without logs counts as saved and writes nothing.
  EXPECT_TRUE(recorder_.SaveAsSRDFile(42, dir.File("none.srd3"), dir.File("none2.srd3")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("none.srd3")));
}

TEST_F(GNXStatusRecorderTest, AFailedSaveLeavesNoFileAndKeepsTheRecording) {
  TempDir dir;
  Feed(1, kStart, 30);
  LogCapture capture(2);
  // Channel 1 into a folder that does not exist; channel 2 is still written.
  const std::string missing = dir.File("missing/a.srd3"), good = dir.File("b.srd3");
  EXPECT_FALSE(recorder_.SaveAsSRDFile(1, missing, good));
  EXPECT_TRUE(capture.Contains("<CSRDFile::Save> <Can't open file. File[" + missing + "]>"));
  EXPECT_TRUE(std::filesystem::exists(good));

  // A target that cannot be replaced keeps what it held; nothing half-written is left beside it.
  const std::string blocked = dir.File("blocked.srd3");
  // A folder standing at the target path makes the replacement fail whatever rights the test runs
  // with.
  std::filesystem::create_directory(blocked);
  EXPECT_FALSE(recorder_.SaveAsSRDFile(1, blocked, ""));
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
  std::size_t entries = 0;
  // Counts what is in the folder, so a temporary file left by the failed save would show as a
  // third entry.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2u);  // b.srd3 and the folder
  EXPECT_EQ(Seconds(1, CH_1), 30u);
}

TEST(GNXStatusRecorderNameTest, MakesNamesSafeForAPathAndLeavesOtherNamesAsTheyAre) {
  struct Case {
    std::string name, safe;
  };
  // Replacement by example: in "../../etc/passwd" each ".." and each "/" becomes one "_", four
  // before "etc" and one after it. In "..." the first two dots form a pair and the third stays, as
  // does the single dot of "a.b".
  const Case cases[] = {
      {"STAGE L", "STAGE L"},
      {"VOCAL 1 (spare) #2 [A] & B; ~x", "VOCAL 1 (spare) #2 [A] & B; ~x"},
      {"\x83\x5B\x83\x8B", "\x83\x5B\x83\x8B"},  // bytes of the ANSI code page stay
      {"a.b", "a.b"},
      {"../../etc/passwd", "____etc_passwd"},
      {"..\\..\\win", "____win"},
      {"...", "_."},
      {"C:x", "C_x"},
      {"a<b>c\"d|e?f*g", "a_b_c_d_e_f_g"},
      {std::string("tab\there\nnl") + '\x7F', "tab_here_nl_"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GNXStatusRecorder::MakeSafeName(c.name), c.safe) << c.name;

  EXPECT_EQ(GNXStatusRecorder::MakeFileName(3, "STAGE L", CH_1, 566.125, "VOCAL 1", "184501"),
            "3_STAGE L[CH-1]_566.125MHz_VOCAL 1_184501.srd3");
  // The spaces after the receiver name are trimmed, a frequency below 1 MHz leaves its place
  // empty, hence the two underscores in a row, and the empty transmitter name becomes NO DATA.
  EXPECT_EQ(GNXStatusRecorder::MakeFileName(2, "RX 1   ", CH_2, 0.999, "", "000000"),
            "2_RX 1[CH-2]__NO DATA_000000.srd3");
  // Exactly 1 MHz is already printed. The name "../up" becomes "__up", which together with the
  // separator gives three underscores.
  EXPECT_EQ(GNXStatusRecorder::MakeFileName(11, "../up", CH_1, 1.0, "tx/1", "120000"),
            "11___up[CH-1]_1.000MHz_tx_1_120000.srd3");
}

// Sets up the state that the file names are built from. Channel 1 gets a printable frequency and a
// transmitter name; channel 2 gets 0.5 MHz and no name, so its file name has an empty frequency
// and NO DATA.
void MakeReceiver(ctyx::CDeviceGNX& receiver, std::uint32_t handle, const char* name, ctyx::Model model,
                  const char* tx) {
  receiver.SetHandle(handle);
  receiver.SetModel(model);
  receiver.GetCommonStatus().SetReceiverName(name);
  receiver.SetFrequency(CH_1, 566.125);
  receiver.SetFrequency(CH_2, 0.5);
  ctyx::tagGNXRmStatusV2 rm{};
  // The transmitter name takes 16 bytes from offset 5, padded with spaces, so tx may have at most
  // 16 characters. The padding does not reach the file name: "VOCAL/1" comes out as "VOCAL_1".
  std::memset(rm.raw + 5, ' ', 16);
  std::memcpy(rm.raw + 5, tx, std::strlen(tx));
  receiver.GetChannelStatus(CH_1).SetRmStatusRawData(&rm, sizeof rm);
}

TEST_F(GNXStatusRecorderTest, SavesAReceiverUnderTheNamesOfTheSchemeInsideItsFolder) {
  TempDir dir;
  Feed(1, kStart, 3);
  Feed(2, kStart, 3);
  ctyx::CDeviceGNX k20, k30;
  // The handles 1 and 2 tie these receivers to the logs fed above; without matching logs a save
  // would succeed and write nothing.
  MakeReceiver(k20, 1, "../RX 1", ctyx::Model::GNX_K20, "VOCAL/1");
  MakeReceiver(k30, 2, "K30", ctyx::Model::GNX_K30, "");
  k30.GetCommonStatus().SetDiversitySetting(ctyx::DiversitySetting::_4_ANTENNA);
  ASSERT_TRUE(recorder_.SaveAsSRDFile(dir.path().string(), k20, 1, "184501"));
  ASSERT_TRUE(recorder_.SaveAsSRDFile(dir.path().string(), k30, 3, "184501"));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{
                       "1___RX 1[CH-1]_566.125MHz_VOCAL_1_184501.srd3",
                       "2___RX 1[CH-2]__NO DATA_184501.srd3",
                       "3_K30[CH-1]_566.125MHz_NO DATA_184501.srd3",
                   }));
  // In two-antenna diversity a K30 saves both channels.
  k30.GetCommonStatus().SetDiversitySetting(ctyx::DiversitySetting::_2_ANTENNA);
  // The index counts on from 3, so channel 2 gets 4. The new time text keeps these names apart
  // from those already saved.
  ASSERT_TRUE(recorder_.SaveAsSRDFile(dir.path().string(), k30, 3, "184502"));
  EXPECT_TRUE(std::filesystem::exists(dir.File("4_K30[CH-2]__NO DATA_184502.srd3")));
}

TEST_F(GNXStatusRecorderTest, WorkersCallersAndRemovalsRunTogether) {
  constexpr int kWorkers = 4;
  constexpr std::uint32_t kSeconds = 400;
  std::atomic<bool> done{false};
  std::vector<std::thread> threads;
  for (int w = 0; w < kWorkers; ++w) {
    threads.emplace_back([&, w] {
      for (std::uint32_t s = 0; s < kSeconds; ++s) {
        // Worker 0 feeds receivers 1 and 2, worker 3 feeds 7 and 8. No receiver has two workers,
        // so its seconds arrive in order and its final length is known.
        for (std::uint32_t handle = 1 + 2 * w; handle <= 2u + 2 * w; ++handle) {
          recorder_.AddData(handle, CH_1, kStart + s, 3, Record(1));
          recorder_.AddData(handle, CH_2, kStart + s, 3, Record(2));
        }
        // All workers feed receiver 100, each with seconds of its own: s = 1 in worker 2 gives
        // kStart + 6.
        recorder_.AddData(100, CH_1, kStart + s * kWorkers + w, 3, Record(3));  // removed meanwhile
      }
    });
  }
  TempDir dir;
  threads.emplace_back([&] {
    CLogSRData log;
    while (!done) {
      recorder_.GetGNXStatusLog(1, CH_1, log);
      recorder_.GetGNXStatusLog(3, CH_2, tagLogSRDateTime{2025, 1, 1, 0, 0, 5}, 10, log);
      recorder_.AddRFChartAlert(5, CH_1, {});
      recorder_.AliveGNX(7, true);
      recorder_.RemoveGNXStatusLog(100);
      recorder_.SaveAsSRDFile(2, dir.File("x.srd3"), "");
    }
  });
  // Joins the workers alone; the last thread keeps calling the recorder until done is set.
  for (int w = 0; w < kWorkers; ++w) threads[w].join();
  ASSERT_TRUE(WaitUntil([&] { return recorder_.GetQueuedCount() == 0; }));
  done = true;
  threads.back().join();
  // No more records for receiver 100 will come, but the thread may still hold some in a batch it
  // has taken and not yet filed. Those must not bring the logs back.
  ASSERT_TRUE(recorder_.RemoveGNXStatusLog(100));
  ASSERT_TRUE(WaitUntil([&] {
    for (std::uint32_t handle = 1; handle <= 2 * kWorkers; ++handle) {
      // Exactly 400 seconds are required, so a lost record and an extra one both fail. Waiting for
      // this also gives a batch still under way time to be filed before receiver 100 is looked up.
      if (Seconds(handle, CH_1) != kSeconds || Seconds(handle, CH_2) != kSeconds) return false;
    }
    return true;
  }));
  CLogSRData log;
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(recorder_.GetGNXStatusLog(100, CH_1, log));
}

}  // namespace
