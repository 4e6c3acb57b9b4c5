/*
 * Drives the calculator with hand-built Rx blocks while a manual clock decides which second each
 * sample belongs to, then checks the reports a recording callback has collected. Most tests follow
 * one path: Start, samples through AddAt, then one sample in a later second, because a window is
 * reported only when such a sample finishes it. The zone answer and the polling interval are
 * process-wide state, so the fixture resets the first and the tests that change the second put it
 * back. The last test feeds from a second thread and reads the reports only after Stop has
 * returned.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/StRFValueCalculator.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CGNXRxStatus.h"
#include "foundation/platform/Clock.h"
#include "testing/LogCapture.h"

namespace {

using ctyx::CDeviceGNX;
using ctyx::CGNXRxStatus;
using ctyx::Channel;
using ctyx::tagLogSRDataV5;
using Zone = StRFValueCalculator::TimeZoneState;

constexpr std::int64_t kT0 = 1735689600;  // a whole second

// One polled reading: the fields the calculator reads, at their block offsets.
struct Reading {
  // Zero defaults let a test name just the fields it needs. Designated initializers must follow
  // the declaration order, so reordering these members breaks the tests that use them.
  std::uint8_t sel = 0, a = 0, b = 0, c = 0, d = 0;
  std::uint16_t ql = 0;
  std::uint8_t divMax = 0, divMin = 0, aMax = 0, aMin = 0, bMax = 0, bMin = 0, cMax = 0, cMin = 0, dMax = 0,
               dMin = 0;
};

// Builds a block in which every byte outside the listed offsets holds 0x5A. A calculator that read
// a wrong offset would then pick up 90 instead of the expected value.
CGNXRxStatus RxOf(const Reading& r) {
  ctyx::tagGNXRxStatusV3 raw{};
  std::memset(raw.raw, 0x5A, sizeof(raw.raw));  // bytes the calculator must not read
  raw.raw[4] = r.sel;
  raw.raw[5] = r.a;
  raw.raw[6] = r.b;
  raw.raw[7] = r.c;
  raw.raw[8] = r.d;
  // QL goes in high byte first, whatever the machine's order: 300 becomes 1 and 44.
  raw.raw[9] = static_cast<std::uint8_t>(r.ql >> 8);
  raw.raw[10] = static_cast<std::uint8_t>(r.ql & 0xFF);
  raw.raw[26] = r.divMax;
  raw.raw[27] = r.divMin;
  raw.raw[28] = r.aMax;
  raw.raw[29] = r.aMin;
  raw.raw[30] = r.bMax;
  raw.raw[31] = r.bMin;
  raw.raw[32] = r.cMax;
  raw.raw[33] = r.cMin;
  raw.raw[34] = r.dMax;
  raw.raw[35] = r.dMin;
  CGNXRxStatus rx;
  rx.SetRawData(raw);
  return rx;
}

// Leaves the other fields the calculator reads at 0, so tests built on it can judge a window by
// RF_a_avg alone.
CGNXRxStatus RxA(std::uint8_t a) {
  Reading r;
  r.a = a;
  return RxOf(r);
}

// Holds the time and the record by value, because the pointers passed to the callback are dead
// once it returns.
struct Report {
  CDeviceGNX* device;
  Channel channel;
  std::int64_t time;
  int timeMode;
  tagLogSRDataV5 record;
};

// Has no lock of its own. The calculator's lock serialises the appends, and a test may read the
// list only on the feeding thread or after Stop.
class Recorder : public ctyx::StRFValueCalculatorCallback {
 public:
  void OnStRFValueCalculated(CDeviceGNX* device, Channel channel, const std::int64_t* time, int timeMode,
                             const tagLogSRDataV5* record) override {
    reports.push_back({device, channel, *time, timeMode, *record});
  }
  std::vector<Report> reports;
};

// The zone the fake query answers; tests set it before each step.
std::atomic<Zone> g_zone{Zone::Standard};
// A plain function, since TimeZoneQuery is a function pointer and cannot carry captured state.
// That is why the answer lives in a global, atomic because a feeding thread may read it.
Zone FakeZone(std::int64_t) { return g_zone.load(); }

class StRFValueCalculatorTest : public ::testing::Test {
 protected:
  // The clock counts microseconds, hence the factor on kT0, which is in seconds.
  StRFValueCalculatorTest() : clock_(kT0 * 1000000), scoped_(clock_), calculator_(&FakeZone) {
    // A global outlives the fixture, so the value left by the previous test has to be overwritten
    // here.
    g_zone = Zone::Standard;
    device_.SetIPAddress("127.0.0.9");
  }

  // Moves the wall clock to second + ms.
  void At(std::int64_t second, int ms = 0) { clock_.SetWallMicroseconds(second * 1000000 + ms * 1000); }
  // A failed ASSERT_TRUE leaves only this helper, not the test that called it; the test goes on
  // with its next line.
  void AddAt(std::int64_t second, int ms, const CGNXRxStatus& rx) {
    At(second, ms);
    ASSERT_TRUE(calculator_.Add(rx));
  }

  // The order matters: the calculator comes last and is destroyed first, so the device and the
  // callback it points to, which it does not own, outlive it. The clock likewise outlives the
  // scope built on it.
  tyxglib::ManualClock clock_;
  tyxglib::ScopedClock scoped_;
  CDeviceGNX device_;
  Recorder recorder_;
  StRFValueCalculator calculator_;
};

TEST_F(StRFValueCalculatorTest, OneRecordPerSecondWithAveragesHoldExtremesAndLowestQL) {
  ASSERT_TRUE(calculator_.Start(&device_, ctyx::CH_2, &recorder_));
  // Three samples of one second, each field's extreme in a different sample.
  Reading r1{.sel = 40,
             .a = 10,
             .b = 100,
             .c = 7,
             .d = 200,
             .ql = 300,
             .divMax = 50,
             .divMin = 30,
             .aMax = 12,
             .aMin = 9,
             .bMax = 101,
             .bMin = 99,
             .cMax = 8,
             .cMin = 6,
             .dMax = 201,
             .dMin = 199};
  Reading r2{.sel = 41,
             .a = 20,
             .b = 110,
             .c = 8,
             .d = 210,
             .ql = 250,
             .divMax = 60,
             .divMin = 20,
             .aMax = 22,
             .aMin = 5,
             .bMax = 111,
             .bMin = 98,
             .cMax = 9,
             .cMin = 5,
             .dMax = 211,
             .dMin = 198};
  Reading r3{.sel = 43,
             .a = 31,
             .b = 121,
             .c = 10,
             .d = 221,
             .ql = 400,
             .divMax = 55,
             .divMin = 25,
             .aMax = 32,
             .aMin = 8,
             .bMax = 122,
             .bMin = 100,
             .cMax = 11,
             .cMin = 7,
             .dMax = 222,
             .dMin = 200};
  AddAt(kT0, 0, RxOf(r1));
  AddAt(kT0, 400, RxOf(r2));
  AddAt(kT0, 950, RxOf(r3));
  EXPECT_TRUE(recorder_.reports.empty());

  // Must finish the window without joining it. If it were counted, the average of a would be 62 /
  // 4 = 15 instead of 61 / 3 = 20, and the unset hold minima would pull every minimum to 0.
  Reading r4{.sel = 1, .a = 1, .b = 1, .c = 1, .d = 1, .ql = 1000};
  AddAt(kT0 + 1, 20, RxOf(r4));
  ASSERT_EQ(recorder_.reports.size(), 1u);
  const Report& rep = recorder_.reports[0];
  EXPECT_EQ(rep.device, &device_);
  EXPECT_EQ(rep.channel, ctyx::CH_2);
  EXPECT_EQ(rep.time, kT0 + 1);  // the finishing sample's second
  EXPECT_EQ(rep.timeMode, StRFValueCalculator::kTimeModeStandard);

  // The record's bytes, in file order; averages drop fractions (124/3, 61/3).
  const std::uint8_t expected[18] = {0, 20, 32, 5, 110, 122, 98, 41, 60, 20, 250, 0, 8, 11, 5, 210, 222, 198};
  std::uint8_t bytes[18];
  // Comparing raw bytes pins the field offsets as well as the values. QL fills bytes 10 and 11,
  // and its 250 appears as 250, 0, low byte first.
  std::memcpy(bytes, &rep.record, sizeof(bytes));
  for (int i = 0; i < 18; ++i) EXPECT_EQ(bytes[i], expected[i]) << "record byte " << i;

  // The fourth sample opened the next window alone.
  AddAt(kT0 + 2, 0, RxA(9));
  // An average of 1 and a QL of 1000 come from the fourth sample alone; nothing of the first three
  // was carried over, not even their lower QL of 250.
  ASSERT_EQ(recorder_.reports.size(), 2u);
  EXPECT_EQ(recorder_.reports[1].time, kT0 + 2);
  EXPECT_EQ(recorder_.reports[1].record.RF_a_avg, 1);
  EXPECT_EQ(recorder_.reports[1].record.QL, 1000);
}

TEST_F(StRFValueCalculatorTest, SamplesWithinOneSecondReportNothing) {
  ASSERT_TRUE(calculator_.Start(&device_, ctyx::CH_1, &recorder_));
  // Twenty samples from 0 to 950 ms with changing values: neither their number nor their content
  // may finish a window, only a new second.
  for (int ms = 0; ms < 1000; ms += 50) AddAt(kT0, ms, RxA(static_cast<std::uint8_t>(ms / 10)));
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(StRFValueCalculatorTest, ReportsEverySecondOfSteadyPolling) {
  ASSERT_TRUE(calculator_.Start(&device_, ctyx::CH_1, &recorder_));
  // Ten seconds at 50 ms: the last second stays open.
  for (int i = 0; i < 200; ++i) AddAt(kT0 + i / 20, (i % 20) * 50, RxA(static_cast<std::uint8_t>(i / 20)));
  ASSERT_EQ(recorder_.reports.size(), 9u);
  for (int s = 0; s < 9; ++s) {
    EXPECT_EQ(recorder_.reports[s].time, kT0 + s + 1);
    EXPECT_EQ(recorder_.reports[s].record.RF_a_avg, s);
  }
}

struct TimeModeCase {
  Zone atStart;
  Zone atFinish;
  int mode;
};

class StRFValueCalculatorTimeModeTest : public StRFValueCalculatorTest,
                                        public ::testing::WithParamInterface<TimeModeCase> {};

// The zone is switched between Start and the finishing sample, because the two moments are asked
// different things: Start notes whether the zone is known, the finish asks for the mode.
TEST_P(StRFValueCalculatorTimeModeTest, TimeModeFollowsTheZoneKnownAtStart) {
  const TimeModeCase& c = GetParam();
  g_zone = c.atStart;
  ASSERT_TRUE(calculator_.Start(&device_, ctyx::CH_1, &recorder_));
  AddAt(kT0, 0, RxA(1));
  g_zone = c.atFinish;
  AddAt(kT0 + 1, 0, RxA(1));
  ASSERT_EQ(recorder_.reports.size(), 1u);
  EXPECT_EQ(recorder_.reports[0].timeMode, c.mode);
  EXPECT_EQ(recorder_.reports[0].record.flag, 0);
}

// A zone known at Start still yields mode 1 if the answer at the finish is Unknown, while one
// unknown at Start yields 1 whatever is answered later.
INSTANTIATE_TEST_SUITE_P(Zones, StRFValueCalculatorTimeModeTest,
                         ::testing::Values(TimeModeCase{Zone::Standard, Zone::Standard, 3},
                                           TimeModeCase{Zone::Standard, Zone::Daylight, 2},
                                           TimeModeCase{Zone::Daylight, Zone::Standard, 3},
                                           TimeModeCase{Zone::Daylight, Zone::Unknown, 1},
                                           // Unknown at Start stays unknown.
                                           TimeModeCase{Zone::Unknown, Zone::Daylight, 1},
                                           TimeModeCase{Zone::Unknown, Zone::Standard, 1}));

TEST_F(StRFValueCalculatorTest, RestartTakesTheZoneAfresh) {
  g_zone = Zone::Standard;
  ASSERT_TRUE(calculator_.Start(&device_, ctyx::CH_1, &recorder_));
  ASSERT_TRUE(calculator_.Stop());
  // Unknown is in force only while the second Start runs. The report's mode 1, despite Standard at
  // the finish, shows that the mark from the first Start was replaced.
  g_zone = Zone::Unknown;
  ASSERT_TRUE(calculator_.Start(&device_, ctyx::CH_1, &recorder_));
  g_zone = Zone::Standard;
  AddAt(kT0, 0, RxA(1));
  AddAt(kT0 + 1, 0, RxA(1));
  ASSERT_EQ(recorder_.reports.size(), 1u);
  EXPECT_EQ(recorder_.reports[0].timeMode, 1);
}

TEST_F(StRFValueCalculatorTest, ClockSetBackMovesTheWindowStartAndReportsNothing) {
  ASSERT_TRUE(calculator_.Start(&device_, ctyx::CH_1, &recorder_));
  // The second of this sample lies far ahead of the later ones. If the window kept it as its
  // start, the sample at kT0 + 1 would not count as later and nothing would be reported.
  AddAt(kT0 + 100, 500, RxA(10));
  AddAt(kT0, 0, RxA(20));  // set back 100 seconds
  AddAt(kT0, 900, RxA(30));
  EXPECT_TRUE(recorder_.reports.empty());
  AddAt(kT0 + 1, 0, RxA(0));
  ASSERT_EQ(recorder_.reports.size(), 1u);
  EXPECT_EQ(recorder_.reports[0].time, kT0 + 1);
  EXPECT_EQ(recorder_.reports[0].record.RF_a_avg, 20);  // the window went on: (10 + 20 + 30) / 3
}

TEST_F(StRFValueCalculatorTest, DiscardedWindowIsNotReportedWithTheReconnectTime) {
  ASSERT_TRUE(calculator_.Start(&device_, ctyx::CH_1, &recorder_));
  AddAt(kT0, 0, RxA(99));
  AddAt(kT0, 500, RxA(99));
  calculator_.Discard();  // the polls failed and the connection was closed
  // Without the Discard this sample would finish the old window and report an average of 99.
  AddAt(kT0 + 1, 100, RxA(10));
  EXPECT_TRUE(recorder_.reports.empty());
  AddAt(kT0 + 2, 0, RxA(0));
  ASSERT_EQ(recorder_.reports.size(), 1u);
  EXPECT_EQ(recorder_.reports[0].time, kT0 + 2);
  EXPECT_EQ(recorder_.reports[0].record.RF_a_avg, 10);
}

// The silence is counted in second numbers, not elapsed time. The test puts the last sample at 900
// ms and the next at 0 ms, so a silence of 1 is really 100 ms.
struct GapCase {
  std::uint32_t statusIntervalMs;
  int silenceSeconds;  // from the window's last sample to the next one
  bool reported;
};

class StRFValueCalculatorGapTest : public StRFValueCalculatorTest,
                                   public ::testing::WithParamInterface<GapCase> {
 protected:
  // The interval has to be in place before the test body calls Start. The old value is kept
  // because the configuration is a singleton shared with other tests.
  void SetUp() override {
    saved_ = ctyx::CPollingConfig::GetInstance().GetStatusPollingInterval(ctyx::DT_GNX);
    ctyx::CPollingConfig::GetInstance().SetStatusPollingInterval(ctyx::DT_GNX, GetParam().statusIntervalMs);
  }
  void TearDown() override {
    ctyx::CPollingConfig::GetInstance().SetStatusPollingInterval(ctyx::DT_GNX, saved_);
  }
  std::uint32_t saved_ = 0;
};

TEST_P(StRFValueCalculatorGapTest, WindowCutOffByASilenceLongerThanPollingAllowsIsDropped) {
  const GapCase& c = GetParam();
  ASSERT_TRUE(calculator_.Start(&device_, ctyx::CH_1, &recorder_));
  AddAt(kT0, 900, RxA(50));
  AddAt(kT0 + c.silenceSeconds, 0, RxA(10));
  if (c.reported) {
    ASSERT_EQ(recorder_.reports.size(), 1u);
    EXPECT_EQ(recorder_.reports[0].record.RF_a_avg, 50);
  } else {
    EXPECT_TRUE(recorder_.reports.empty());
  }
  // Either way the new sample opened the next window.
  AddAt(kT0 + c.silenceSeconds + 1, 0, RxA(0));
  // The closing sample comes one second after the previous one, within every limit tested. A
  // reported case now holds two reports and a dropped one a single report, so the checks look at
  // the last.
  ASSERT_FALSE(recorder_.reports.empty());
  EXPECT_EQ(recorder_.reports.back().time, kT0 + c.silenceSeconds + 1);
  EXPECT_EQ(recorder_.reports.back().record.RF_a_avg, 10);
}

// Each interval is tested on both sides of its limit: at 50 and 1000 ms a step of 2 seconds is
// still reported and 3 is not, while at 2500 ms the limit moves to 4 and 5.
INSTANTIATE_TEST_SUITE_P(Intervals, StRFValueCalculatorGapTest,
                         ::testing::Values(GapCase{50, 1, true}, GapCase{50, 2, true}, GapCase{50, 3, false},
                                           GapCase{50, 40, false}, GapCase{1000, 2, true},
                                           GapCase{1000, 3, false}, GapCase{2500, 4, true},
                                           GapCase{2500, 5, false}));

TEST_F(StRFValueCalculatorTest, SlowPollingStillReportsItsWindows) {
  ctyx::CPollingConfig& config = ctyx::CPollingConfig::GetInstance();
  const std::uint32_t saved = config.GetStatusPollingInterval(ctyx::DT_GNX);
  config.SetStatusPollingInterval(ctyx::DT_GNX, 1500);
  ASSERT_TRUE(calculator_.Start(&device_, ctyx::CH_1, &recorder_));
  config.SetStatusPollingInterval(ctyx::DT_GNX, saved);
  // The nine samples fall in seconds 0, 1, 3, 4, 6, 7, 9, 10 and 12. Steps of 1 or 2 stay within
  // the allowed gap, so every sample after the first finishes a window, which makes 8.
  for (int i = 0; i <= 8; ++i)
    AddAt(kT0 + (i * 1500) / 1000, (i * 1500) % 1000, RxA(static_cast<std::uint8_t>(i)));
  EXPECT_EQ(recorder_.reports.size(), 8u);
}

TEST_F(StRFValueCalculatorTest, StartLeavesARunningCalculatorAsItIs) {
  ASSERT_TRUE(calculator_.Start(&device_, ctyx::CH_1, &recorder_));
  AddAt(kT0, 0, RxA(40));
  Recorder other;
  CDeviceGNX otherDevice;
  // True means only that the calculator is running, not that the new arguments were taken. The
  // next sample must still report to the first recorder, with the first device and channel.
  EXPECT_TRUE(calculator_.Start(&otherDevice, ctyx::CH_2, &other));
  AddAt(kT0 + 1, 0, RxA(0));
  EXPECT_TRUE(other.reports.empty());
  ASSERT_EQ(recorder_.reports.size(), 1u);
  EXPECT_EQ(recorder_.reports[0].device, &device_);
  EXPECT_EQ(recorder_.reports[0].channel, ctyx::CH_1);
  EXPECT_EQ(recorder_.reports[0].record.RF_a_avg, 40);
}

TEST_F(StRFValueCalculatorTest, StopDropsTheWindowInProgress) {
  ASSERT_TRUE(calculator_.Start(&device_, ctyx::CH_1, &recorder_));
  AddAt(kT0, 0, RxA(40));
  ASSERT_TRUE(calculator_.Stop());
  EXPECT_FALSE(calculator_.IsRunning());
  ASSERT_TRUE(calculator_.Start(&device_, ctyx::CH_1, &recorder_));
  // Had the window survived the restart, this sample would report its average of 40.
  AddAt(kT0 + 1, 0, RxA(0));
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(StRFValueCalculatorTest, RunsWithoutACallback) {
  ASSERT_TRUE(calculator_.Start(&device_, ctyx::CH_1, nullptr));
  AddAt(kT0, 0, RxA(1));
  // The clock has not moved, so this joins the open window; the next call finishes it with no
  // callback to report to.
  EXPECT_TRUE(calculator_.Add(RxA(1)));
  AddAt(kT0 + 1, 0, RxA(1));
}

TEST_F(StRFValueCalculatorTest, StartStopAndAddLogTheirLines) {
  tessaly::testing::LogCapture log(2);
  EXPECT_FALSE(calculator_.Add(RxA(1)));
  EXPECT_FALSE(calculator_.Start(nullptr, ctyx::CH_1, &recorder_));
  EXPECT_FALSE(calculator_.IsRunning());
  ASSERT_TRUE(calculator_.Start(&device_, ctyx::CH_2, &recorder_));
  EXPECT_TRUE(calculator_.Stop());
  EXPECT_TRUE(calculator_.Stop());  // a stopped calculator logs nothing more
  EXPECT_TRUE(log.Contains("<StRFValueCalculator::Add> <Not Start>"));
  EXPECT_TRUE(log.Contains("<StRFValueCalculator::Start> <IP[127.0.0.9] CH[2]>"));
  // The sum adds 1 for each line equal to the whole text, so a second stop line, even an identical
  // one, would raise it to 2.
  int stops = 0;
  for (const std::string& text : log.Texts())
    stops += text == "<StRFValueCalculator::Stop> <IP[127.0.0.9] CH[2]>";
  EXPECT_EQ(stops, 1);
}

TEST(StRFValueCalculatorSystemZoneTest, DaylightAnswerAgreesWithLocalTime) {
  // Two moments half a year apart, so that in a zone with a daylight rule they normally fall on
  // different sides of it.
  for (std::int64_t t : {kT0, kT0 + std::int64_t{182} * 86400}) {
    const bool daylight = tyxglib::ToLocalTime(t).daylight;
    const Zone zone = StRFValueCalculator::QuerySystemTimeZone(t);
    EXPECT_EQ(zone == Zone::Daylight, daylight);
    // Daylight time can only be in force in a zone that has a rule, so the following second must
    // not be answered with Unknown.
    if (daylight) {
      EXPECT_NE(StRFValueCalculator::QuerySystemTimeZone(t + 1), Zone::Unknown);
    }
  }
}

// The worker's thread feeds while the owner's thread calls Start (which must
// not touch the running window) and then Stop (after which no record comes).
TEST_F(StRFValueCalculatorTest, FeedingThreadAndOwnerThreadDoNotRace) {
  ASSERT_TRUE(calculator_.Start(&device_, ctyx::CH_1, &recorder_));
  // Advances 4000 times by 5 ms, 20 seconds in all. The result of Add is ignored because it turns
  // false as soon as the owner has stopped the calculator.
  std::thread feeder([&] {
    for (int i = 0; i < 4000; ++i) {
      clock_.AdvanceMilliseconds(5);
      calculator_.Add(RxA(static_cast<std::uint8_t>(i)));
    }
  });
  // Another channel and a null callback make any interference visible: reports would carry CH_2 or
  // cease.
  for (int i = 0; i < 200; ++i) calculator_.Start(&device_, ctyx::CH_2, nullptr);
  calculator_.Stop();
  // Read while the feeder may still be running, which is allowed only because no callback runs
  // once Stop has returned. The count must be the same after the join.
  const std::size_t atStop = recorder_.reports.size();
  feeder.join();
  EXPECT_EQ(recorder_.reports.size(), atStop);
  for (const Report& r : recorder_.reports) EXPECT_EQ(r.channel, ctyx::CH_1);
}

}  // namespace
