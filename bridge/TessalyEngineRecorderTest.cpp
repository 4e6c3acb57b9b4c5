// The host's status-recorder, message-log and configuration-lookup methods
// end to end: each makes its engine call with its arguments, a live
// recording reaches the host as its data, alerts and marks the host sets
// are saved with the recording, entries reach the message log, and lookups
// find what the configuration folder holds.  Seconds pass only when the
// test moves the clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bridge/BridgeTestFixture.h"
#include "bridge/TessalyEngine.h"
#include "foundation/platform/Clock.h"
#include "testing/DeviceConfigFiles.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace CorvaneTessalyEngine::testing {
namespace {

namespace fs = std::filesystem;
using sim::Match;
using tessaly::testing::LogCapture;
using tessaly::testing::TempDir;

constexpr TypeOfChannel CH1 = TypeOfChannel::CH_1;
constexpr TypeOfChannel CH2 = TypeOfChannel::CH_2;
// 2025-01-01 10:00:00 UTC, on a whole minute in any zone of whole-hour or half-hour offsets.
constexpr std::int64_t kStartSeconds = 1735725600;

// Builds the handle as the engine's log lines print it: 0x42 becomes 0x00000042, ten characters
// and a terminator, which fit the 16-byte buffer.
std::string Hex(std::uint32_t handle) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", handle);
  return text;
}

// Recordings are stamped in local time, so expected stamps go through the same conversion. That
// keeps the comparisons independent of the zone the test machine is set to.
DateTime Local(std::int64_t seconds) {
  const tyxglib::TimeParts t = tyxglib::ToLocalTime(seconds);
  return DateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// Fixture that puts the engine on a hand-driven clock. The destructor body runs before the members
// declared here are destroyed, and those go before the base class's own members. Without the
// explicit reset, the engine would outlive clock_ and its threads could read a destroyed object.
class BridgeRecorder : public BridgeTest {
 protected:
  // The engine goes before the clock its threads read.
  ~BridgeRecorder() override { engine_.reset(); }

  // Recording, on-line, and a receiver registered on-line (polled all the time).
  std::uint32_t RecordingReceiver() {
    // The recorder is started before the receiver goes on-line, so recording is already on when
    // the first poll arrives. The EXPECT checks do not stop the helper, which is why callers test
    // the returned handle against 0.
    EXPECT_TRUE(engine_->gr_StartGNXStatusRecorder());
    EXPECT_TRUE(engine_->OnLine());
    const std::uint32_t handle = Register(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
    EXPECT_TRUE(recorder_.WaitFor(Notification::DeviceFirstPolling, 1, kWaitMs, static_cast<int>(handle)));
    return handle;
  }
  // Counts a missing recording as 0, so callers can compare counts before the first second has
  // been filed.
  int Records(std::uint32_t handle, TypeOfChannel channel) {
    const std::unique_ptr<SRDFormatData> data = engine_->gr_GetGNXStatusLog(handle, channel);
    return data ? data->CountData() : 0;
  }
  // Moves the clock on second by second, each once the receiver was polled in it.
  void RunSeconds(int seconds, std::uint32_t handle) {
    // An ASSERT that fails in here leaves only this helper, not the test that called it. The test
    // then runs on, and its own count checks fail as well.
    for (int i = 0; i < seconds; ++i) {
      // The wait is relative to the requests already counted: with 7 seen so far it continues
      // until 9, so polls from an earlier second cannot satisfy it.
      const std::size_t reads = rx_.Count(Match::Tcp());
      ASSERT_TRUE(rx_.WaitForCount(Match::Tcp(), reads + 2, kWaitMs));
      // The count is taken before the clock moves. Both channels then have to exceed it, since
      // they may be filed at slightly different moments; going on after the first would let the
      // next step start with one channel behind.
      const int before = Records(handle, CH2);
      clock_.AdvanceMilliseconds(1000);
      ASSERT_TRUE(Eventually([&] { return Records(handle, CH1) > before && Records(handle, CH2) > before; }))
          << "second " << i + 1;
    }
  }
  bool SaveAndWait(const std::string& folder) {
    // Ends are counted before the save is requested. Counting afterwards could include the end of
    // a quick save, and the wait for one more would then time out. Waiting for ends + 1 also keeps
    // an earlier save from satisfying it. A refused request returns at once through &&.
    const std::size_t ends = recorder_.Count(Notification::SaveSRDFileEnd);
    return engine_->gr_SaveAsSRDFile(folder) &&
           recorder_.WaitFor(Notification::SaveSRDFileEnd, ends + 1, kWaitMs);
  }
  // The saved file of the channel.
  static fs::path FileOf(const fs::path& folder, int channel) {
    // The closing bracket belongs to the tag, so channel 1 looks for [CH-1] and does not match a
    // name with [CH-10].
    const std::string tag = "[CH-" + std::to_string(channel) + "]";
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the method falls through to the empty path. Directory order is unspecified,
    // so the folder should hold one save when this is used.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (entry.path().filename().string().find(tag) != std::string::npos) return entry.path();
    }
    return {};
  }

  // The clock counts microseconds, hence the factor of 1000000 on the start seconds. It is
  // declared before scopedClock_, which refers to it and is destroyed first.
  tyxglib::ManualClock clock_{kStartSeconds * 1000000};
  tyxglib::ScopedClock scopedClock_{clock_};
};

// One recorder method: its call, its result and the engine's lines for it.
struct RecorderCase {
  const char* name;
  // The engine is a parameter so that the same call can run once on the initialized engine and
  // once on an idle one.
  std::function<bool(TessalyEngine&, std::uint32_t)> call;
  bool result;
  std::vector<std::string> lines;
};

// Runs a table of calls against one initialized engine, checking each result and the log lines
// that carry the arguments, and repeats each call on an engine that was never initialized, where
// false is expected even if the first gave true.
TEST_F(BridgeRecorder, EveryRecorderMethodMakesItsEngineCallWithItsArguments) {
  LogCapture log(2);
  Initialize();
  const std::uint32_t h = 0x42;
  const std::string handle = Hex(h);
  TempDir dir;
  const std::string folder = dir.path().string();
  const SRDAlert alert(DateTime(2025, 1, 1, 10, 0, 0), 7);
  const SRDMark mark(true, 3, DateTime(2025, 1, 1, 10, 0, 1), "MARK");
  // The cases share one engine and run in list order. The removal at index 1 with count 5 relies
  // on the two alerts set on CH1 just before it, and starting and stopping the recorder frame the
  // rest. A channel value of 9 is still accepted, and its log line shows CH[0]. The lambdas
  // capture alert, mark and folder by reference, so those have to be declared ahead of the table.
  const std::vector<RecorderCase> cases = {
      {"gr_StartGNXStatusRecorder",
       [](TessalyEngine& e, auto) { return e.gr_StartGNXStatusRecorder(); },
       true,
       {"<CTessalyEngineBody::gr_StartGNXStatusRecorder>"}},
      {"gr_AddAlert",
       [&](TessalyEngine& e, auto h) { return e.gr_AddAlert(h, CH2, alert); },
       true,
       {"<CTessalyEngineBody::gr_AddAlert> <HANDLE[" + handle + "] CH[2]>",
        "<DeviceLogManager::AddRFChartAlert> <Handle[" + handle + "] CH[2]>"}},
      {"gr_SetAlert",
       [&](TessalyEngine& e, auto h) {
         return e.gr_SetAlert(h, CH1, {alert, alert});
       },
       true,
       {"<CTessalyEngineBody::gr_SetAlert> <HANDLE[" + handle + "] CH[1]>"}},
      {"gr_SetAlert of none",
       [](TessalyEngine& e, auto h) { return e.gr_SetAlert(h, CH2, {}); },
       true,
       {"<CTessalyEngineBody::gr_SetAlert> <HANDLE[" + handle + "] CH[2]>"}},
      {"gr_RemoveAlert",
       [](TessalyEngine& e, auto h) { return e.gr_RemoveAlert(h, CH1, 1, 5); },
       true,
       {"<CTessalyEngineBody::gr_RemoveAlert> <HANDLE[" + handle + "] CH[1]>"}},
      {"gr_SetMark",
       [&](TessalyEngine& e, auto h) { return e.gr_SetMark(false, h, CH1, {mark}); },
       true,
       {"<CTessalyEngineBody::gr_SetMark> <MarkAll[0] HANDLE[" + handle + "] CH[1]>"}},
      {"gr_SetMark of all channels",
       [&](TessalyEngine& e, auto h) { return e.gr_SetMark(true, h, CH2, {mark}); },
       true,
       {"<CTessalyEngineBody::gr_SetMark> <MarkAll[1] HANDLE[" + handle + "] CH[2]>"}},
      {"a channel outside",
       [&](TessalyEngine& e, auto h) { return e.gr_AddAlert(h, static_cast<TypeOfChannel>(9), alert); },
       true,
       {"<CTessalyEngineBody::gr_AddAlert> <HANDLE[" + handle + "] CH[0]>"}},
      {"gr_ClearGNXStatusLog(handle)",
       [](TessalyEngine& e, auto h) { return e.gr_ClearGNXStatusLog(h); },
       true,
       {"<CTessalyEngineBody::gr_ClearGNXStatusLog> <HANDLE[" + handle + "]>"}},
      {"gr_ClearGNXStatusLog(unknown)",
       [](TessalyEngine& e, auto) { return e.gr_ClearGNXStatusLog(7); },
       false,
       {"<CTessalyEngineBody::gr_ClearGNXStatusLog> <HANDLE[0x00000007]>"}},
      {"gr_ClearGNXStatusLog",
       [](TessalyEngine& e, auto) { return e.gr_ClearGNXStatusLog(); },
       true,
       {"<CTessalyEngineBody::gr_ClearGNXStatusLog>"}},
      {"gr_SaveAsSRDFile",
       [&](TessalyEngine& e, auto) { return e.gr_SaveAsSRDFile(folder); },
       true,
       {"<CTessalyEngineBody::gr_SaveAsSRDFile> <" + folder + ">"}},
      {"gr_StopGNXStatusRecorder",
       [](TessalyEngine& e, auto) { return e.gr_StopGNXStatusRecorder(); },
       true,
       {"<CTessalyEngineBody::gr_StopGNXStatusRecorder>"}},
  };
  TessalyEngine idle;
  for (const RecorderCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(*engine_, h), c.result);
    for (const std::string& line : c.lines) EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_FALSE(c.call(idle, h)) << "without Initialize";
  }
  // Posted settings: a negative interval is refused before anything is sent.
  SRDSaveSetting setting;
  // A default setting is accepted first, so the later refusal can be put down to the interval of
  // minus one second and not to another field.
  EXPECT_TRUE(engine_->gr_SetAutoSaveSetting(setting));
  setting.set_Interval(TimeSpan(0, 0, -1));
  EXPECT_FALSE(engine_->gr_SetAutoSaveSetting(setting));
  EXPECT_FALSE(idle.gr_SetAutoSaveSetting(SRDSaveSetting()));
  EXPECT_EQ(idle.gr_GetGNXStatusLog(h, CH1), nullptr);
  EXPECT_EQ(idle.gr_GetGNXStatusLog(h, CH1, DateTime(2025, 1, 1), 1), nullptr);
}

// Records four seconds on both channels, reads them back whole, then as a window, and last after a
// clear.
TEST_F(BridgeRecorder, ALiveRecordingAndAWindowOfItReachTheHostAsItsData) {
  Initialize();
  const std::uint32_t rx = RecordingReceiver();
  ASSERT_NE(rx, 0u);
  // If the clock stands at s when RunSeconds begins, the earliest record is stamped s + 1, and
  // four steps leave four records. The value has to be taken before the clock is moved.
  const std::int64_t first = clock_.Time64() + 1;  // a second is filed once the next begins
  RunSeconds(4, rx);
  for (TypeOfChannel channel : {CH1, CH2}) {
    const std::unique_ptr<SRDFormatData> data = engine_->gr_GetGNXStatusLog(rx, channel);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->CountData(), 4);
    EXPECT_EQ(data->get_TimeFrom(), Local(first));
  }
  // Two seconds from the second one.
  const std::unique_ptr<SRDFormatData> window = engine_->gr_GetGNXStatusLog(rx, CH2, Local(first + 1), 2);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->CountData(), 2);
  EXPECT_EQ(window->get_TimeFrom(), Local(first + 1));
  // This handle was not given out by Register here, so null stands for an unknown recording on a
  // working engine, unlike the idle engine's null in the test above.
  EXPECT_EQ(engine_->gr_GetGNXStatusLog(0xFFFF0000u, CH1), nullptr) << "no recording";
  // Cleared, the recording holds no seconds.
  EXPECT_TRUE(engine_->gr_ClearGNXStatusLog(rx));
  EXPECT_EQ(Records(rx, CH1), 0);
}

// Sets alerts and marks on a recording, saves it, and loads the files again, so the checks cover
// what was written to disk and not just what the engine holds in memory.
TEST_F(BridgeRecorder, AlertsAndMarksOfTheHostAreSavedWithTheRecordingAndALongLabelIsCutToFit) {
  Initialize();
  const std::uint32_t rx = RecordingReceiver();
  ASSERT_NE(rx, 0u);
  const std::int64_t first = clock_.Time64() + 1;
  RunSeconds(3, rx);
  // An alert code keeps its low eight bits.
  ASSERT_TRUE(engine_->gr_AddAlert(rx, CH1, SRDAlert(Local(first), 0x1FF)));
  ASSERT_TRUE(engine_->gr_SetAlert(rx, CH2, {SRDAlert(Local(first + 1), 2), SRDAlert(Local(first + 2), 3)}));
  // Index 0 drops the alert with code 2, so the one with code 3 is expected to be the sole alert
  // in the CH2 file.
  ASSERT_TRUE(engine_->gr_RemoveAlert(rx, CH2, 0, 1));
  // 300 bytes of two-byte characters: 127 of them fit in 255 bytes.
  std::string label;
  for (int i = 0; i < 150; ++i) label += "\xC3\xA9";
  ASSERT_TRUE(engine_->gr_SetMark(
      false, rx, CH1,
      {SRDMark(true, 1, Local(first + 1), "ONE"), SRDMark(false, 2, Local(first + 2), label)}));
  ASSERT_TRUE(engine_->gr_SetMark(true, rx, CH2, {SRDMark(true, 9, Local(first), "ALL")}));

  TempDir dir;
  ASSERT_TRUE(SaveAndWait(dir.path().string()));
  const std::unique_ptr<SRDFormatData> one = engine_->gr_LoadSRDFile(FileOf(dir.path(), 1).string());
  const std::unique_ptr<SRDFormatData> two = engine_->gr_LoadSRDFile(FileOf(dir.path(), 2).string());
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  ASSERT_EQ(one->CountAlert(), 1);
  // 0x1FF is 511; its low eight bits are 255, or 0xFF.
  EXPECT_EQ(*one->GetAtAlert(0), SRDAlert(Local(first), 0xFF));
  ASSERT_EQ(two->CountAlert(), 1);
  EXPECT_EQ(*two->GetAtAlert(0), SRDAlert(Local(first + 2), 3));
  ASSERT_EQ(one->CountMark(), 2);
  EXPECT_EQ(*one->GetAtMark(0), SRDMark(true, 1, Local(first + 1), "ONE"));
  // 127 characters of two bytes take 254 bytes. Byte 255 would be the first half of the next
  // character, so the cut falls at 254 and not at the limit.
  EXPECT_EQ(*one->GetAtMark(1), SRDMark(false, 2, Local(first + 2), label.substr(0, 254)));
  // The mark sent with bMarkAll true named CH2, yet it is absent from that channel's own marks and
  // appears in the mark-all list instead.
  EXPECT_EQ(two->CountMark(), 0);
  ASSERT_EQ(two->CountMarkAll(), 1);
  EXPECT_EQ(*two->GetAtMarkAll(0), SRDMark(true, 9, Local(first), "ALL"));
}

// Walks the order the message log needs: an entry before the series is opened is refused, then one
// without a message, and then a full item is written. The expected text has no row for either
// refusal.
TEST_F(BridgeRecorder, MessageLogEntriesReachTheSeriesAndAnItemWithoutMessagesWritesNothing) {
  Initialize();
  TempDir dir;
  MessageLogItem item;
  item.set_LogTime(DateTime(2024, 5, 6, 7, 8, 9, 10));
  // The comma in the name forces quotes in the written row; without them the name would spread
  // over two columns.
  item.set_DeviceName("RX, A");
  item.set_Channel("CH-2");
  EXPECT_FALSE(engine_->AddMessageLog(item)) << "no series yet";
  const fs::path folder = dir.path() / "log";
  ASSERT_TRUE(engine_->InitializeMessageLog(folder.string(), "Operation.csv"));
  EXPECT_FALSE(engine_->AddMessageLog(item)) << "no message";
  item.AddMessage("first");
  item.AddMessage("second");
  EXPECT_TRUE(engine_->AddMessageLog(item));
  engine_->Uninitialize();  // closes the series
  // The second message gets a row of its own with time, name and channel left blank. The last
  // DateTime argument, 10, is milliseconds and is printed as .010.
  EXPECT_EQ(TempDir::Read(folder / "Operation.csv"),
            "Date - Time, RECEIVER NAME, CHANNEL, MESSAGE\n"
            "2024/05/06 - 07:08:09.010,\"RX, A\",CH-2,first\n"
            ",,,second\n");
  TessalyEngine idle;
  EXPECT_FALSE(idle.InitializeMessageLog(folder.string(), "Other"));
  EXPECT_FALSE(idle.AddMessageLog(item));
}

TEST(TessalyEngineConfiguration, LookupsFindWhatTheFolderHoldsAndAMissOrNoProxyGivesTheEmptyResult) {
  TempDir folder;
  tessaly::testing::WriteLookupSamples(folder.path());
  // Initialize loads the folder into a configuration shared by the whole process, so a copy is
  // kept and put back once the engines have gone out of scope. Later tests would otherwise see
  // these samples.
  const ctyx::CPollingConfig saved = ctyx::CPollingConfig::GetInstance();
  {
    TessalyEngine idle;
    // The value -7 is a marker: finding it unchanged after a failed lookup shows that the out
    // value was not written.
    std::int32_t value = -7;
    EXPECT_FALSE(idle.FindDeviceConfigValueAsInt("K20.gnx", "MODEL_CODE", value));
    EXPECT_EQ(value, -7);
    EXPECT_EQ(idle.FindDeviceConfigValueAsString("K20.gnx", "TYPE_NAME"), "");
    EXPECT_TRUE(idle.FindDeviceConfigValueAsIntArrray("TX1.GNZ", "RF_POWER_TABLE").empty());
    EXPECT_TRUE(idle.FindDeviceConfigValueAsStringArray("Other.egn", "TRANSMITTER_TYPE_TABLE").empty());

    TessalyEngine engine;
    ASSERT_TRUE(engine.Initialize(TypeOfLocation::Japan, folder.path().string()));
    // The file is named here as k20.GNX and below as K20.gnx, and both lookups succeed.
    EXPECT_TRUE(engine.FindDeviceConfigValueAsInt("k20.GNX", "MODEL_CODE", value));
    EXPECT_EQ(value, 16);
    EXPECT_EQ(engine.FindDeviceConfigValueAsString("K20.gnx", "TYPE_NAME"), " GNX K20 ");
    EXPECT_EQ(engine.FindDeviceConfigValueAsIntArrray("TX1.GNZ", "RF_POWER_TABLE"),
              (std::vector<std::int32_t>{10, 20, 30}));
    EXPECT_EQ(engine.FindDeviceConfigValueAsStringArray("Other.egn", "TRANSMITTER_TYPE_TABLE"),
              (std::vector<std::string>{"TYPEA", "TYPEB"}));
    // A file the folder does not hold, and a key of no form.
    value = -7;
    EXPECT_FALSE(engine.FindDeviceConfigValueAsInt("Missing.gnx", "MODEL_CODE", value));
    EXPECT_EQ(value, -7);
    EXPECT_EQ(engine.FindDeviceConfigValueAsString("Missing.gnx", "TYPE_NAME"), "");
    EXPECT_TRUE(engine.FindDeviceConfigValueAsIntArrray("Missing.gnz", "RF_POWER_TABLE").empty());
    // The file exists this time and just the key is unknown, which separates a missing key from a
    // missing file.
    EXPECT_TRUE(engine.FindDeviceConfigValueAsIntArrray("TX1.GNZ", "NO_SUCH_KEY").empty());
    EXPECT_TRUE(engine.FindDeviceConfigValueAsStringArray("Missing.egn", "TRANSMITTER_TYPE_TABLE").empty());
  }
  ctyx::CPollingConfig::GetInstance() = saved;
}

}  // namespace
}  // namespace CorvaneTessalyEngine::testing
