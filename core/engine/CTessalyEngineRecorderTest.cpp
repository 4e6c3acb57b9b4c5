// The façade's status recorder, recording saves, auto-save and message log
// end to end: simulated receivers on this process's loopback segment, short
// polling, a wall clock the test moves by hand, and a client that records
// every callback.  Seconds pass only when the test moves the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/CTessalyEngine.h"
#include "core/engine/CTessalyEngineCallback.h"
#include "devices/comm/PollingWorkerGNX.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceZQ.h"
#include "files/CSRDFile.h"
#include "foundation/StringHelper.h"
#include "foundation/platform/Clock.h"
#include "foundation/platform/Socket.h"
#include "testing/EngineCallbackRecorder.h"
#include "testing/EngineTestBase.h"
#include "testing/LogCapture.h"
#include "testing/LoopbackSubnet.h"
#include "testing/SimHub.h"
#include "testing/SimReceiver.h"
#include "testing/TempDir.h"

namespace {

using ctyx::CH_1;
using ctyx::CH_2;
using ctyx::CLogSRData;
using ctyx::CTyxDevice;
using ctyx::DeviceType;
using ctyx::Model;
using sim::Match;
using sim::SimDevice;
using sim::SimReceiver;
using tessaly::testing::EngineCallbackRecorder;
using tessaly::testing::EngineEvent;
using tessaly::testing::LogCapture;
using tessaly::testing::TempDir;
namespace fs = std::filesystem;

// Counting these reads at the simulated receiver tells the tests that polling goes on, independent
// of the hand-driven clock.
constexpr std::uint8_t kRxStatusRead = ctyx::PollingWorkerGNX::kReadCurrentStatus;
// 2025-01-01 10:00:00 UTC, on a whole minute in any zone of whole-hour or half-hour offsets.
constexpr std::int64_t kStartSeconds = 1735725600;

// A 16-byte name field, space-padded.
sim::Bytes Field(const std::string& text) {
  // Starts from 16 spaces and copies at most 16 characters over them: "HUB A" becomes five letters
  // and eleven spaces, longer text is cut, and empty text gives an all-blank field.
  sim::Bytes field(16, ' ');
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(text.size(), 16)),
            field.begin());
  return field;
}

// "HHMMSS" of a second in local time, as save folders and file names carry it.
std::string TimeText(std::int64_t seconds) {
  // Uses the same local-time conversion as the rest of the tests, so expected names hold in any
  // zone: the start second reads "100000" in UTC and "190000" nine hours east of it.
  const tyxglib::TimeParts local = tyxglib::ToLocalTime(seconds);
  std::string text;
  StringHelper::Format(text, "%02d%02d%02d", local.hour, local.minute, local.second);
  return text;
}

// The way back from a recording date-time to the parts the façade takes, used to ask for a time
// that the recorder itself reported.
tyxglib::TimeParts Parts(const ctyx::tagLogSRDateTime& time) {
  tyxglib::TimeParts parts;
  parts.year = time.year;
  parts.month = time.month;
  parts.day = time.day;
  parts.hour = time.hour;
  parts.minute = time.minute;
  parts.second = time.second;
  return parts;
}

// Compares the raw bytes, so two times are equal only if every field is.
bool SameTime(const ctyx::tagLogSRDateTime& a, const ctyx::tagLogSRDateTime& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The flag is part of the bytes compared, so a filler record differs from the measured one it
// repeats until the expected copy's flag is cleared.
bool SameRecord(const ctyx::tagLogSRDataV5& a, const ctyx::tagLogSRDataV5& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Lists one level only, files and folders alike. With the error code a missing folder yields an
// empty set instead of an exception, so callers that must tell missing from empty check fs::exists
// as well.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.insert(entry.path().filename().string());
  return names;
}

// A receiver on the test's segment, the clock driven by hand, and an engine.
class RecorderEngineTest : public tessaly::testing::EngineTestBase {
 protected:
  void StartDevices() override { ASSERT_TRUE(rx_.Start()); }

  // Online, recording, and a registered receiver polled a few times.
  std::uint32_t RecordingReceiver(SimReceiver& receiver) {
    // The recorder is started before the engine goes online, so it is already running when the
    // first poll comes in. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value; callers test the handle instead.
    EXPECT_TRUE(engine_->gr_StartGNXStatusRecorder());
    EXPECT_TRUE(engine_->OnLine());
    const std::uint32_t handle = Register(ctyx::DT_GNX, Model::GNX_K20, receiver);
    EXPECT_TRUE(client_.WaitFor(EngineEvent::kFirstPolling, 1, kWaitMs, handle));
    // Reads have already happened by now, so the count is taken afresh and two more are awaited,
    // which shows that polling continues beyond the first callback.
    const std::size_t reads = receiver.Count(Match::TcpRead(kRxStatusRead));
    EXPECT_TRUE(receiver.WaitForCount(Match::TcpRead(kRxStatusRead), reads + 2, kWaitMs));
    return handle;
  }

  // Gives 0 both for a handle without a log and for an empty log, so waiting loops can ask before
  // anything has been recorded. Seconds and records are the same number, one record a second.
  std::uint32_t Records(std::uint32_t handle, ctyx::Channel ch) {
    CLogSRData log;
    return engine_->gr_GetGNXStatusLog(handle, ch, log) ? log.GetTotalSeconds() : 0;
  }
  bool WaitForRecords(const std::vector<std::uint32_t>& handles, std::uint32_t count,
                      std::uint32_t timeoutMs = kWaitMs) {
    // The deadline uses the steady clock because the engine's clock stands still while the test
    // waits.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      // All handles must have reached the count on both channels in the same pass; a receiver with
      // only one channel filed keeps the loop going.
      bool all = true;
      for (std::uint32_t handle : handles)
        all = all && Records(handle, CH_1) >= count && Records(handle, CH_2) >= count;
      if (all) return true;
      // Tested after the look at the records, so a timeout of 0 still makes one full check.
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // Moves the clock on second by second, each second once the receiver
  // has been polled in it; each of its channels files one record a second.
  void RunSeconds(int seconds, std::uint32_t handle, SimReceiver& receiver) {
    // The order within a step is fixed: wait for polls, note the count, move the clock, wait for
    // the new record. Moving the clock before the polls could let a second go by without a
    // measurement.
    for (int i = 0; i < seconds; ++i) {
      const std::size_t reads = receiver.Count(Match::TcpRead(kRxStatusRead));
      ASSERT_TRUE(receiver.WaitForCount(Match::TcpRead(kRxStatusRead), reads + 2, kWaitMs));
      // Channel 1 stands for both, since the two channels file their records in step; the wait
      // below then asks both for one more.
      const std::uint32_t before = Records(handle, CH_1);
      clock_.AdvanceMilliseconds(1000);
      ASSERT_TRUE(WaitForRecords({handle}, before + 1)) << "second " << i + 1;
    }
  }
  // A waited-for request: DataAccess has run everything posted before it.
  void Request() { delete engine_->GetDevice(0); }
  // DataAccess looks at the clock after each batch of commands and after
  // every tenth command of a batch, so eleven requests in a row see it done
  // at least once at the current time, with any save it started.
  void CheckNow() {
    // If the requests run one by one, each ends a batch and brings a look at the clock; if all
    // eleven land in one batch, the tenth does. The rest return only after that look and its save
    // are done.
    for (int i = 0; i < 11; ++i) Request();
  }
  bool SaveAndWait(const std::string& folder) {
    // The count is taken before the request, so the end of an earlier save cannot be mistaken for
    // this one. A failed save also raises the end callback, so true does not mean that files
    // exist.
    const std::size_t ends = client_.Count(EngineEvent::kEndSave);
    return engine_->gr_SaveAsSRDFile(folder.c_str()) &&
           client_.WaitFor(EngineEvent::kEndSave, ends + 1, kWaitMs);
  }
  std::int64_t Now() { return clock_.Time64(); }

  // The manual clock counts microseconds, hence the factor of a million.
  tyxglib::ManualClock clock_{kStartSeconds * 1000000};
  // Must stay below clock_: members are destroyed in reverse order, so the scoped clock lets go of
  // the manual one while that still exists.
  tyxglib::ScopedClock scopedClock_{clock_};
  SimReceiver rx_{sim::gnx::kModelK20};
};

// --- Recording ----------------------------------------------------------------------

TEST_F(RecorderEngineTest, EachPolledSecondIsOneRecordAChannelAndADeadReceiverRepeatsItsLastOne) {
  const std::uint32_t rx = RecordingReceiver(rx_);
  ASSERT_NE(rx, 0u);
  // Taken before the clock moves. Five steps from 10:00:00 UTC give records for 10:00:01 to
  // 10:00:05, so the log starts one second after the present time.
  const std::int64_t first = Now() + 1;  // a second's record is filed once the next one begins
  constexpr int kSeconds = 5;
  RunSeconds(kSeconds, rx, rx_);
  for (ctyx::Channel ch : {CH_1, CH_2}) {
    CLogSRData log;
    ASSERT_TRUE(engine_->gr_GetGNXStatusLog(rx, ch, log));
    EXPECT_EQ(log.GetTotalSeconds(), static_cast<std::uint32_t>(kSeconds)) << ch;
    const tyxglib::TimeParts local = tyxglib::ToLocalTime(first);
    EXPECT_EQ(log.GetTimeFrom().hour, local.hour);
    EXPECT_EQ(log.GetTimeFrom().minute, local.minute);
    EXPECT_EQ(log.GetTimeFrom().second, local.second);
    for (const ctyx::tagLogSRDataV5& record : log.GetDatas()) {
      EXPECT_GE(record.flag, 1);  // a measured second carries its time mode
      EXPECT_LE(record.flag, 3);
    }
  }

  // Dead: no more measurements, and each second that passes repeats the last
  // one, flagged as filler, up to the current second.
  rx_.Pause();
  // The clock stays put until the receiver has been declared dead; otherwise the next seconds
  // could still be measured ones and the filler comparison would fail.
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kDeadOrAlive, 1, kWaitMs, rx));
  CLogSRData before;
  ASSERT_TRUE(engine_->gr_GetGNXStatusLog(rx, CH_1, before));
  // Confirms that the death itself added no record, so that whatever follows the fifth record is
  // padding.
  ASSERT_EQ(before.GetTotalSeconds(), static_cast<std::uint32_t>(kSeconds));
  clock_.AdvanceMilliseconds(3000);
  // Three seconds pass but the log grows by two, from 5 to 7, because the latest second is not
  // filed yet.
  ASSERT_TRUE(WaitForRecords({rx}, kSeconds + 2));
  CLogSRData padded;
  ASSERT_TRUE(engine_->gr_GetGNXStatusLog(rx, CH_1, padded));
  ASSERT_EQ(padded.GetTotalSeconds(), static_cast<std::uint32_t>(kSeconds + 2));
  // The expected filler is the fifth record with its flag cleared. Records at index 5 and 6 must
  // equal it byte for byte, so the values are repeated and only the flag sets them apart.
  ctyx::tagLogSRDataV5 filler = before.GetDatas().back();
  filler.flag = 0;
  EXPECT_TRUE(SameRecord(padded.GetDatas()[kSeconds], filler));
  EXPECT_TRUE(SameRecord(padded.GetDatas()[kSeconds + 1], filler));

  // A live view asking for the current second still sees those values.
  ctyx::tagLogSRDateTime to{};
  // The end time comes from the log itself and goes back in as the start of a one-second range,
  // which must return exactly the last record's values under that very time.
  ASSERT_TRUE(padded.GetTimeTo(to));
  CLogSRData view;
  ASSERT_TRUE(engine_->gr_GetGNXStatusLog(rx, CH_1, Parts(to), 1, view));
  ASSERT_EQ(view.GetTotalSeconds(), 1u);
  EXPECT_TRUE(SameRecord(view.GetDatas().front(), padded.GetDatas().back()));
  EXPECT_TRUE(SameTime(view.GetTimeFrom(), to));
  // A start that is no calendar time is refused rather than wrapped into the 7-byte image.
  tyxglib::TimeParts bad = Parts(to);
  // 13 would fit the one-byte month without wrapping, so this covers the calendar check rather
  // than the field width.
  bad.month = 13;
  EXPECT_FALSE(engine_->gr_GetGNXStatusLog(rx, CH_1, bad, 1, view));
  bad = Parts(to);
  // This one exceeds the 16-bit year and would otherwise be searched for as 4464.
  bad.year = 70000;
  EXPECT_FALSE(engine_->gr_GetGNXStatusLog(rx, CH_1, bad, 1, view));

  // The recording goes with the device.
  ASSERT_TRUE(engine_->UnregisterDevice(rx));
  // False here means that no log is left for the handle; a known handle with nothing recorded
  // answers true with an empty log.
  EXPECT_FALSE(engine_->gr_GetGNXStatusLog(rx, CH_1, view));
}

// --- Saving -------------------------------------------------------------------------

TEST_F(RecorderEngineTest, SavingWithoutARegisteredReceiverRaisesNoCallbackAndWritesNothing) {
  TempDir dir;
  ASSERT_TRUE(engine_->gr_StartGNXStatusRecorder());
  ASSERT_NE(Register(ctyx::DT_QH, Model::QH_HVM1, rx_), 0u);  // a charger, for all the engine knows
  // Accepted all the same: whether there is anything to save is found out later, on the DataAccess
  // thread.
  ASSERT_TRUE(engine_->gr_SaveAsSRDFile(dir.path().string().c_str()));
  // No end callback will come, so there is none to wait for. The request is queued behind the
  // save, and its return proves that the save has been dealt with before the counts are checked.
  Request();
  EXPECT_EQ(client_.Count(EngineEvent::kBeginSave), 0u);
  EXPECT_EQ(client_.Count(EngineEvent::kSaveProgress), 0u);
  EXPECT_EQ(client_.Count(EngineEvent::kEndSave), 0u);
  EXPECT_TRUE(Names(dir.path()).empty());
}

TEST_F(RecorderEngineTest, SavesReceiversByAddressThenEachHubsReceiversInSlotOrderIntoFilesThatLoadBack) {
  // Addresses: rx_, the hub, its receivers A then B, and last a second
  // stand-alone receiver; B sits in the hub's first slot.
  sim::SimHub hub;
  // Receivers hosted by the hub are another model than the stand-alone ones, so the save covers
  // both kinds.
  hub.SetReceiverFactory([](const std::string& address) -> std::shared_ptr<SimDevice> {
    return std::make_shared<SimReceiver>(address, sim::gnx::kModelK10);
  });
  ASSERT_TRUE(hub.Start());
  // Hosting order decides the addresses, so A gets the lower one. The slots below are filled the
  // other way round, which makes address order and slot order give different file numbers.
  auto& mountedA = static_cast<SimReceiver&>(hub.HostReceiver());
  auto& mountedB = static_cast<SimReceiver&>(hub.HostReceiver());
  hub.SetSlots({{true, mountedB.GetAddress()}, {true, mountedA.GetAddress()}});
  SimReceiver high(sim::gnx::kModelK20);
  ASSERT_TRUE(high.Start());
  rx_.PatchCommon(sim::gnx::kReceiverName, Field("RX LOW"));
  // A blank transmitter name on the second channel, to bring out the "NO DATA" placeholder in the
  // file name.
  rx_.PatchRm(2, sim::gnx::kRmTxName, Field(""));
  // The slash cannot stand in a file name; the expected names show it as an underscore.
  high.PatchCommon(sim::gnx::kReceiverName, Field("RX/HIGH"));
  mountedA.PatchCommon(sim::gnx::kReceiverName, Field("HUB A"));
  mountedB.PatchCommon(sim::gnx::kReceiverName, Field("HUB B"));

  ASSERT_TRUE(engine_->gr_StartGNXStatusRecorder());
  ASSERT_TRUE(engine_->OnLine());
  // Registered out of address order.
  const std::uint32_t rxHigh = Register(ctyx::DT_GNX, Model::GNX_K20, high);
  const std::uint32_t hubHandle = Register(ctyx::DT_ZQ, Model::ZQ_10, hub);
  const std::uint32_t rxLow = Register(ctyx::DT_GNX, Model::GNX_K20, rx_);
  ASSERT_NE(rxHigh, 0u);
  ASSERT_NE(hubHandle, 0u);
  ASSERT_NE(rxLow, 0u);
  // The hub, the stand-alone receivers and both mounted receivers poll.
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kFirstPolling, 5, kWaitMs));
  // GetDevice hands back an object that the caller must delete, hence the unique_ptr.
  std::unique_ptr<CTyxDevice> hubCopy(engine_->GetDevice(hubHandle));
  ASSERT_NE(hubCopy, nullptr);
  const auto& zq = static_cast<const ctyx::CDeviceZQ&>(*hubCopy);
  ASSERT_NE(zq.GetSlot(1), nullptr);
  ASSERT_NE(zq.GetSlot(0)->GetReceiver(), nullptr);
  ASSERT_NE(zq.GetSlot(1)->GetReceiver(), nullptr);
  // The mounted receivers were not registered by the test, so their handles have to be read from
  // the hub. Slot indexes count from 0: index 0 is the first slot and holds B.
  const std::uint32_t inSlot1 = zq.GetSlot(0)->GetReceiver()->GetHandle();
  const std::uint32_t inSlot2 = zq.GetSlot(1)->GetReceiver()->GetHandle();
  // The order the save must follow: stand-alone receivers by address, then those in the hub,
  // although the hub's address lies below that of the high receiver.
  const std::vector<std::uint32_t> order = {rxLow, rxHigh, inSlot1, inSlot2};
  // A receiver's first second may pass before its window opens.
  const auto ready = [&] {
    for (std::uint32_t handle : order) {
      // A fresh copy on each look, since an earlier one would not show a name that was read from
      // the receiver later.
      std::unique_ptr<CTyxDevice> device(engine_->GetDevice(handle));
      const auto* gnx = dynamic_cast<const ctyx::CDeviceGNX*>(device.get());
      // Names must have been read too, as they become part of the file names.
      if (gnx == nullptr || gnx->GetCommonStatus().get_RECEIVER_NAME().empty()) return false;
    }
    // Timeout 0 makes this a single look; the loop below does the waiting and moves the clock in
    // between.
    return WaitForRecords(order, 2, 0);
  };
  bool isReady = ready();
  // At most 20 steps of one clock second, each with up to 300 ms of real time for the receivers to
  // catch up, so a receiver that never gets ready ends the test after a few seconds.
  for (int i = 0; i < 20 && !isReady; ++i) {
    clock_.AdvanceMilliseconds(1000);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (!(isReady = ready()) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Prints name and record counts of each receiver before the assertion stops the test, to show
  // which one was holding it up.
  if (!isReady) {
    for (std::uint32_t handle : order) {
      std::unique_ptr<CTyxDevice> device(engine_->GetDevice(handle));
      const auto* gnx = dynamic_cast<const ctyx::CDeviceGNX*>(device.get());
      ADD_FAILURE() << "receiver " << handle << " name \""
                    << (gnx ? gnx->GetCommonStatus().get_RECEIVER_NAME() : "?") << "\" records "
                    << Records(handle, CH_1) << "/" << Records(handle, CH_2);
    }
  }
  ASSERT_TRUE(isReady);
  // Only this channel is given a frequency, so only the first file name has one; in the others the
  // two underscores meet.
  ASSERT_TRUE(engine_->SetReceiveChannelFrequency(rxLow, CH_1, 566.125));

  // Alerts, marks and marks on all channels of the first receiver.
  const ctyx::tagLogSRAlert alert{{2025, 1, 1, 10, 0, 1}, 3};
  ASSERT_TRUE(engine_->gr_AddAlert(rxLow, CH_1, alert));
  // Replaces the channel's list as a whole, giving channel 2 the codes 3 and 5 against the single
  // 3 on channel 1.
  ASSERT_TRUE(engine_->gr_SetAlert(rxLow, CH_2, {alert, ctyx::tagLogSRAlert{{2025, 1, 1, 10, 0, 2}, 5}}));
  ctyx::CLogSRMark mark(ctyx::tagLogSRMarkHeader{1, 1, {2025, 1, 1, 10, 0, 1}, 16, 250});
  mark.SetComment("cue 1");
  ctyx::CLogSRMark all(ctyx::tagLogSRMarkHeader{2, 1, {2025, 1, 1, 10, 0, 2}, 16, 0});
  all.SetComment("scene 2");
  // One mark for channel 1 alone and one for all channels, passed with the same handle and
  // channel; only the first argument separates them, and the files must keep them in different
  // lists.
  ASSERT_TRUE(engine_->gr_SetMark(false, rxLow, CH_1, {&mark}));
  ASSERT_TRUE(engine_->gr_SetMark(true, rxLow, CH_1, {&all}));

  TempDir dir;
  // Registration is announced on the notifier thread. Its id must be read before Clear drops the
  // recorded events.
  const std::uint32_t notifier = client_.Of(EngineEvent::kRegister).front().thread;
  client_.Clear();
  // The clock does not move during the save, so the time taken here is the one in the file names.
  const std::string t = TimeText(Now());
  ASSERT_TRUE(SaveAndWait(dir.path().string()));

  const EngineCallbackRecorder::Events events = client_.Snapshot();
  // One begin, four progress steps and one end: progress counts receivers, not the eight files, so
  // it runs from 1 of 4 to 4 of 4.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events.front().slot, EngineEvent::kBeginSave);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(events[i].slot, EngineEvent::kSaveProgress);
    EXPECT_EQ(events[i].a, i);
    EXPECT_EQ(events[i].b, 4);
  }
  EXPECT_EQ(events.back().slot, EngineEvent::kEndSave);
  // All on one engine thread, the DataAccess thread: not the caller's, not the notifier's.
  for (const EngineEvent& e : events) EXPECT_EQ(e.thread, events.front().thread);
  EXPECT_NE(events.front().thread, tyxglib::CurrentThreadId());
  EXPECT_NE(events.front().thread, notifier);

  // The parts are the running number, receiver name, channel, frequency, transmitter name and
  // time. The sets are compared without order, so it is the leading number that proves the order
  // of saving.
  const std::vector<std::string> names = {
      "1_RX LOW[CH-1]_566.125MHz_VOCAL 1_" + t + ".srd3",
      "2_RX LOW[CH-2]__NO DATA_" + t + ".srd3",
      "3_RX_HIGH[CH-1]__VOCAL 1_" + t + ".srd3",
      "4_RX_HIGH[CH-2]__VOCAL 2_" + t + ".srd3",
      "5_HUB B[CH-1]__VOCAL 1_" + t + ".srd3",
      "6_HUB B[CH-2]__VOCAL 2_" + t + ".srd3",
      "7_HUB A[CH-1]__VOCAL 1_" + t + ".srd3",
      "8_HUB A[CH-2]__VOCAL 2_" + t + ".srd3",
  };
  EXPECT_EQ(Names(dir.path()), std::set<std::string>(names.begin(), names.end()));

  // Each file holds its channel's log as the recorder has it (the clock
  // stands still, so the logs do too).
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Two files a receiver: index 5 gives order[2], the receiver in the first slot, and the odd
    // remainder channel 2, which matches "6_HUB B[CH-2]".
    const std::uint32_t handle = order[i / 2];
    const ctyx::Channel ch = i % 2 == 0 ? CH_1 : CH_2;
    CSRDFile file;
    ASSERT_TRUE(file.Load(dir.File(names[i]).c_str())) << names[i];
    CLogSRData log;
    ASSERT_TRUE(engine_->gr_GetGNXStatusLog(handle, ch, log));
    EXPECT_TRUE(SameTime(file.GetTimeFrom(), log.GetTimeFrom())) << names[i];
    // Asserted rather than expected, because the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(file.GetDatas().size(), log.GetDatas().size()) << names[i];
    for (std::size_t r = 0; r < log.GetDatas().size(); ++r)
      EXPECT_TRUE(SameRecord(file.GetDatas()[r], log.GetDatas()[r])) << names[i] << " record " << r;
    // Alerts and marks were set on the first receiver only; the other files must have none of
    // them.
    if (handle != rxLow) {
      EXPECT_TRUE(file.GetAlerts().empty() && file.GetMarks().empty() && file.GetMarkAlls().empty());
      continue;
    }
    const std::vector<std::uint8_t> codes =
        ch == CH_1 ? std::vector<std::uint8_t>{3} : std::vector<std::uint8_t>{3, 5};
    std::vector<std::uint8_t> loaded;
    for (const ctyx::tagLogSRAlert& a : file.GetAlerts()) loaded.push_back(a.code);
    EXPECT_EQ(loaded, codes) << names[i];
    EXPECT_TRUE(SameTime(file.GetAlerts().front().time, alert.time));
    // The plain mark stays on its channel, while the mark for all channels is required once in
    // each of the two files.
    ASSERT_EQ(file.GetMarks().size(), ch == CH_1 ? 1u : 0u) << names[i];
    if (ch == CH_1) {
      EXPECT_EQ(file.GetMarks().front()->GetComment(), "cue 1");
      EXPECT_EQ(file.GetMarks().front()->GetHeader().milliseconds, 250);
    }
    ASSERT_EQ(file.GetMarkAlls().size(), 1u) << names[i];
    EXPECT_EQ(file.GetMarkAlls().front()->GetComment(), "scene 2");
    EXPECT_EQ(file.GetMarkAlls().front()->GetHeader().markNo, 2);
  }
}

TEST_F(RecorderEngineTest, AFailedSaveIsReportedWithoutProgressLeavesNoFileAndKeepsTheRecording) {
  LogCapture log(1);
  const std::uint32_t rx = RecordingReceiver(rx_);
  ASSERT_NE(rx, 0u);
  RunSeconds(2, rx, rx_);
  TempDir dir;
  // Only the path is built; the folder is deliberately not created.
  const fs::path missing = dir.path() / "missing";
  client_.Clear();
  // Passes although the save fails, because the helper waits for the end callback alone. The
  // failure shows in the missing progress and in the log line.
  ASSERT_TRUE(SaveAndWait(missing.string()));
  EXPECT_EQ(client_.Count(EngineEvent::kBeginSave), 1u);
  EXPECT_EQ(client_.Count(EngineEvent::kSaveProgress), 0u);
  EXPECT_TRUE(
      log.Contains("<DataAccess::DoSaveAsSRDFile> <Failed to save SRD File. IP[" + rx_.GetAddress() + "]>"));
  // A manual save creates no folder, and nothing was left behind.
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(Names(dir.path()).empty());

  // The recording is still whole: the next save into a folder that exists writes it.
  EXPECT_EQ(Records(rx, CH_1), 2u);
  client_.Clear();
  ASSERT_TRUE(SaveAndWait(dir.path().string()));
  ASSERT_EQ(client_.Count(EngineEvent::kSaveProgress), 1u);
  EXPECT_EQ(client_.Of(EngineEvent::kSaveProgress)[0].a, 1);
  EXPECT_EQ(client_.Of(EngineEvent::kSaveProgress)[0].b, 1);
  const std::set<std::string> saved = Names(dir.path());
  ASSERT_EQ(saved.size(), 2u);
  CSRDFile file;
  // The set is sorted, so its first name is the one starting with "1_", the file of channel 1.
  ASSERT_TRUE(file.Load((dir.path() / *saved.begin()).string().c_str()));
  EXPECT_EQ(file.GetDatas().size(), 2u);
}

// --- Auto-save ----------------------------------------------------------------------

TEST_F(RecorderEngineTest, AutoSavesEveryIntervalIntoAFolderOfItsTimeAndFallsBackToTheMessageLogFolder) {
  LogCapture log(0);
  TempDir dir;
  const fs::path messages = dir.path() / "messages";
  // Gives DataAccess its fallback folder, which the second half of this test relies on.
  ASSERT_TRUE(engine_->InitializeMessageLog(messages.string().c_str(), "Operation"));
  const std::uint32_t rx = RecordingReceiver(rx_);
  ASSERT_NE(rx, 0u);
  // One recorded second, so that the saves have data to write.
  RunSeconds(1, rx, rx_);

  const fs::path base = dir.path() / "recordings";
  fs::create_directories(base);
  CSRDSaveSetting setting;
  setting.AutoSave(true);
  setting.SetSaveTiming(ctyx::ST_INTERVAL);
  setting.SetTimeInterval(0, 30);
  setting.SetFolder(base.string().c_str());
  // Goes between the folder of the setting and the folder named after the time: recordings, then
  // 20250101, then HHMMSS.
  setting.SetSaveDateFolder("20250101");
  // A path that must have no effect: the fallback saves below land in the message-log folder
  // instead.
  setting.SetDefaultFolder("/not/taken/from/the/client");
  ASSERT_TRUE(engine_->gr_SetAutoSaveSetting(setting));
  // Makes sure the setting is in force at the present time, because the first interval is counted
  // from there and the expected folder names from the value read next.
  CheckNow();
  const std::int64_t applied = Now();
  constexpr std::int64_t kHalfHourMs = 30 * 60 * 1000;

  // Not a second early.
  clock_.AdvanceMilliseconds(kHalfHourMs - 1000);
  CheckNow();
  EXPECT_EQ(client_.Count(EngineEvent::kBeginSave), 0u);
  clock_.AdvanceMilliseconds(1000);
  CheckNow();
  ASSERT_EQ(client_.Count(EngineEvent::kEndSave), 1u);
  const std::string first = TimeText(applied + 30 * 60);
  // Exactly one entry, so the repeated looks at the clock within this second started no further
  // save.
  EXPECT_EQ(Names(base / "20250101"), std::set<std::string>{first});
  EXPECT_EQ(Names(base / "20250101" / first),
            (std::set<std::string>{"1_STAGE LEFT[CH-1]__VOCAL 1_" + first + ".srd3",
                                   "2_STAGE LEFT[CH-2]__VOCAL 2_" + first + ".srd3"}));

  // Again an interval later, into a new folder; with the setting's folder
  // gone, under the message-log folder.
  fs::remove_all(base);
  // The interval runs from the previous save, so the second one falls 60 minutes after the setting
  // was applied.
  clock_.AdvanceMilliseconds(kHalfHourMs);
  CheckNow();
  ASSERT_EQ(client_.Count(EngineEvent::kEndSave), 2u);
  const std::string second = TimeText(applied + 60 * 60);
  EXPECT_FALSE(fs::exists(base));
  // Under the fallback folder the time folder comes directly, without the date folder in between,
  // next to the log file itself.
  EXPECT_EQ(Names(messages), (std::set<std::string>{"Operation.csv", second}));
  EXPECT_EQ(Names(messages / second).size(), 2u);

  // A clock set back saves nothing and counts the interval from the new time.
  clock_.AdvanceMilliseconds(-10 * 60 * 1000);
  CheckNow();
  clock_.AdvanceMilliseconds(kHalfHourMs - 1000);
  CheckNow();
  EXPECT_EQ(client_.Count(EngineEvent::kEndSave), 2u);
  clock_.AdvanceMilliseconds(1000);
  CheckNow();
  ASSERT_EQ(client_.Count(EngineEvent::kEndSave), 3u);
  EXPECT_TRUE(fs::is_directory(messages / TimeText(applied + 80 * 60)));

  // A target folder that cannot be made: the line, and no save at all.
  fs::remove_all(messages);
  { std::ofstream(messages.string()) << "in the way"; }
  // 30 minutes after the save at minute 80, hence the time of minute 110 in the expected line. A
  // plain file now sits where the parent folder should be, so no folder can be made under it.
  clock_.AdvanceMilliseconds(kHalfHourMs);
  CheckNow();
  EXPECT_TRUE(log.Contains("<DataAccess::TryToAutoSave> <Failed to create folder[" +
                           (messages / TimeText(applied + 110 * 60)).string() + "]>"));
  // Still 3: unlike a manual save into a missing folder, this one gives up before the begin
  // callback.
  EXPECT_EQ(client_.Count(EngineEvent::kBeginSave), 3u);
}

TEST_F(RecorderEngineTest, AutoSavesOnceAtEachListedTimeAndOnlyWhileRecording) {
  TempDir dir;
  const std::uint32_t rx = RecordingReceiver(rx_);
  ASSERT_NE(rx, 0u);
  RunSeconds(1, rx, rx_);
  // The helper moved the clock by one second, so the offsets 59, 179 and 299 used below are the
  // full minutes 1, 3 and 5 after the starting minute.
  const std::int64_t start = Now();  // hh:mm:01 local
  ASSERT_EQ(tyxglib::ToLocalTime(start + 59).second, 0) << "the clock starts on a whole minute";
  CSRDSaveSetting setting;
  setting.AutoSave(true);
  setting.SetSaveTiming(ctyx::ST_ABSOLUTE_TIME);
  for (std::int64_t at : {start + 59, start + 179, start + 299}) {
    const tyxglib::TimeParts local = tyxglib::ToLocalTime(at);
    // Listed times have hour and minute only and are read in local time, as the conversion above
    // shows.
    setting.AddAbsoluteTime(static_cast<std::uint8_t>(local.hour), static_cast<std::uint8_t>(local.minute));
  }
  setting.SetFolder(dir.path().string().c_str());
  ASSERT_TRUE(engine_->gr_SetAutoSaveSetting(setting));
  CheckNow();

  // The first listed minute fires once, however often it is looked at.
  clock_.AdvanceMilliseconds(59 * 1000);
  CheckNow();
  EXPECT_EQ(client_.Count(EngineEvent::kEndSave), 1u);
  // Now 30 seconds into the listed minute, which still matches by hour and minute; the count must
  // stay at 1.
  clock_.AdvanceMilliseconds(30 * 1000);
  CheckNow();
  EXPECT_EQ(client_.Count(EngineEvent::kEndSave), 1u);
  // The second comes while the recorder is stopped: nothing is saved, and
  // the time is used up.
  ASSERT_TRUE(engine_->gr_StopGNXStatusRecorder());
  // From 1:30 to 3:00 after the starting minute, right on the second listed time.
  clock_.AdvanceMilliseconds(90 * 1000);
  CheckNow();
  ASSERT_TRUE(engine_->gr_StartGNXStatusRecorder());
  // Leads to 3:01, still within the listed minute and recording again. A time that was merely
  // postponed by the stop would fire now.
  RunSeconds(1, rx, rx_);
  CheckNow();
  EXPECT_EQ(client_.Count(EngineEvent::kEndSave), 1u);
  // Computed from the present time instead of a fixed number: from 3:01 to 5:00 this is 119
  // seconds.
  clock_.AdvanceMilliseconds((start + 299 - Now()) * 1000);
  CheckNow();
  EXPECT_EQ(client_.Count(EngineEvent::kEndSave), 2u);
  // Two folders, for the first and third times. No date folder was set, so they lie directly in
  // the target folder.
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{TimeText(start + 59), TimeText(start + 299)}));
}

// --- Message log --------------------------------------------------------------------

TEST_F(RecorderEngineTest, MessageLogEntriesGoIntoTheSeriesAndTheEngineClosesItOnShutdown) {
  LogCapture log(1);
  TempDir dir;
  // The last value is milliseconds and appears as ".010" in the file.
  const tyxglib::TimeParts at{2024, 5, 6, 7, 8, 9, 10};
  // The engine is running but the log has not been opened, which is enough for a refusal.
  EXPECT_FALSE(engine_->AddMessageLog(at, "RX-A", "CH-1", {"before"}));
  // Neither folder level exists yet; initializing the log has to create both.
  const fs::path folder = dir.path() / "log" / "day";
  ASSERT_TRUE(engine_->InitializeMessageLog(folder.string().c_str(), "Operation.csv"));
  // A log that is already open cannot be opened again, and the refused name leaves no trace in the
  // entries that follow.
  EXPECT_FALSE(engine_->InitializeMessageLog(folder.string().c_str(), "Again"));
  EXPECT_TRUE(engine_->AddMessageLog(at, "RX-A", "CH-1", {"first", "second"}));
  // Covers two edge cases in one row: a comma in the name, which must be quoted to stay one
  // column, and a null channel, which becomes an empty column.
  EXPECT_TRUE(engine_->AddMessageLog(at, "RX, B", nullptr, {"third"}));
  // An entry without lines is refused, and the file below has no row for it.
  EXPECT_FALSE(engine_->AddMessageLog(at, "RX-A", "CH-1", {}));
  // The file is read only after the shutdown has closed it, so the comparison sees the complete
  // content.
  engine_->Uninitialize();
  EXPECT_TRUE(log.Contains("<MessageLogFile::Uninitialize>"));
  // Only the first line of an entry carries time, receiver and channel; the second has three empty
  // columns before its text.
  EXPECT_EQ(TempDir::Read(folder / "Operation.csv"),
            "Date - Time, RECEIVER NAME, CHANNEL, MESSAGE\n"
            "2024/05/06 - 07:08:09.010,RX-A,CH-1,first\n"
            ",,,second\n"
            "2024/05/06 - 07:08:09.010,\"RX, B\",,third\n");
  EXPECT_FALSE(engine_->AddMessageLog(at, "RX-A", "CH-1", {"after"}));
}

// --- Members and their log lines ----------------------------------------------------

TEST_F(RecorderEngineTest, EveryRecorderMemberLogsItsLinesAndNeedsAnInitializedEngine) {
  LogCapture log(2);
  // No device is registered under this handle. The recorder accepts alerts and marks for it all
  // the same.
  constexpr std::uint32_t kHandle = 0x42;
  const ctyx::tagLogSRAlert alert{{2025, 1, 1, 10, 0, 0}, 1};
  ctyx::CLogSRMark mark;
  TempDir dir;
  const std::string folder = dir.path().string();
  // One façade call with its expected result on a running engine. On an engine that was not
  // initialized, each call must give false instead.
  struct Member {
    const char* name;
    std::function<bool(CTessalyEngine&)> call;
    bool result;
    std::vector<std::string> lines;  // the façade's, then the recorder's
  };
  // The entries run in order on one engine and build on each other: the recorder starts first and
  // stops after the calls that use it, and handle 0x42 is known to the recorder by the time its
  // log is read and cleared, while handle 7 is not.
  const std::vector<Member> members = {
      {"gr_StartGNXStatusRecorder",
       [](CTessalyEngine& e) { return e.gr_StartGNXStatusRecorder(); },
       true,
       {"<CTessalyEngineBody::gr_StartGNXStatusRecorder>"}},
      {"gr_AddAlert",
       [&](CTessalyEngine& e) { return e.gr_AddAlert(kHandle, CH_2, alert); },
       true,
       {"<CTessalyEngineBody::gr_AddAlert> <HANDLE[0x00000042] CH[2]>",
        "<DeviceLogManager::AddRFChartAlert> <Handle[0x00000042] CH[2]>"}},
      {"gr_SetAlert",
       [&](CTessalyEngine& e) {
         // The same alert twice is accepted; the list is not required to be free of duplicates.
         return e.gr_SetAlert(kHandle, CH_1, {alert, alert});
       },
       true,
       {"<CTessalyEngineBody::gr_SetAlert> <HANDLE[0x00000042] CH[1]>",
        "<DeviceLogManager::SetRFChartAlert> <Handle[0x00000042] CH[1]>"}},
      {"gr_RemoveAlert",
       [](CTessalyEngine& e) { return e.gr_RemoveAlert(kHandle, CH_1, 1, 5); },
       true,
       {"<CTessalyEngineBody::gr_RemoveAlert> <HANDLE[0x00000042] CH[1]>",
        "<DeviceLogManager::RemoveRFChartAlert> <Handle[0x00000042] CH[1]>"}},
      {"gr_SetMark",
       [&](CTessalyEngine& e) { return e.gr_SetMark(true, kHandle, CH_1, {&mark}); },
       true,
       {"<CTessalyEngineBody::gr_SetMark> <MarkAll[1] HANDLE[0x00000042] CH[1]>",
        "<DeviceLogManager::SetRFChartMark> <MarkAll[1] Handle[0x00000042] CH[1]>"}},
      {"gr_GetGNXStatusLog",
       [](CTessalyEngine& e) {
         // The handle has alerts and marks but no measured seconds, so its log is found and is
         // empty.
         CLogSRData out;
         return e.gr_GetGNXStatusLog(kHandle, CH_1, out) && out.IsEmpty();
       },
       true,
       {}},
      {"gr_GetGNXStatusLog(range)",
       [](CTessalyEngine& e) {
         CLogSRData out;
         // The range form gives true for the known handle even though nothing was recorded in
         // those ten seconds.
         return e.gr_GetGNXStatusLog(kHandle, CH_1, tyxglib::TimeParts{2025, 1, 1, 10, 0, 0, 0}, 10, out);
       },
       true,
       {}},
      {"gr_ClearGNXStatusLog(handle)",
       [](CTessalyEngine& e) { return e.gr_ClearGNXStatusLog(kHandle); },
       true,
       {"<CTessalyEngineBody::gr_ClearGNXStatusLog> <HANDLE[0x00000042]>",
        "<DeviceLogManager::ClearGNXStatusLog> <Handle[0x00000042]>"}},
      {"gr_ClearGNXStatusLog(unknown)",
       [](CTessalyEngine& e) { return e.gr_ClearGNXStatusLog(7); },
       false,
       {"<CTessalyEngineBody::gr_ClearGNXStatusLog> <HANDLE[0x00000007]>"}},
      {"gr_ClearGNXStatusLog",
       [](CTessalyEngine& e) { return e.gr_ClearGNXStatusLog(); },
       true,
       {"<CTessalyEngineBody::gr_ClearGNXStatusLog>", "<DeviceLogManager::ClearGNXStatusLog>"}},
      {"gr_SaveAsSRDFile",
       [&](CTessalyEngine& e) { return e.gr_SaveAsSRDFile(folder.c_str()); },
       true,
       {"<CTessalyEngineBody::gr_SaveAsSRDFile> <" + folder + ">"}},
      {"gr_SetAutoSaveSetting",
       [](CTessalyEngine& e) { return e.gr_SetAutoSaveSetting(CSRDSaveSetting()); },
       true,
       {}},
      {"gr_StopGNXStatusRecorder",
       [](CTessalyEngine& e) { return e.gr_StopGNXStatusRecorder(); },
       true,
       {"<CTessalyEngineBody::gr_StopGNXStatusRecorder>"}},
      {"InitializeMessageLog",
       [&](CTessalyEngine& e) { return e.InitializeMessageLog(folder.c_str(), "Operation"); },
       true,
       {}},
      {"AddMessageLog",
       [](CTessalyEngine& e) { return e.AddMessageLog(tyxglib::TimeParts{}, "RX", "CH", {"text"}); },
       true,
       {}},
  };
  // Never initialized, so it has no DataAccess to pass a call on to.
  CTessalyEngine idle;
  for (const Member& member : members) {
    EXPECT_EQ(member.call(*engine_), member.result) << member.name;
    // A snapshot taken after the call, holding the entries of earlier members as well; the texts
    // are therefore searched for, not expected at a position.
    const std::vector<tessaly::testing::LogEntry> entries = log.Entries();
    for (std::size_t i = 0; i < member.lines.size(); ++i) {
      bool found = false;
      for (const auto& entry : entries) {
        if (entry.text == member.lines[i]) {
          found = true;
          // The façade's line comes first in each list and is logged at level 1, the recorder's
          // own at level 2.
          EXPECT_EQ(entry.verbosity, i == 0 ? 1 : 2) << member.lines[i];
          EXPECT_EQ(entry.category, "INFO_") << member.lines[i];
        }
      }
      EXPECT_TRUE(found) << member.name << ": " << member.lines[i];
    }
    // Runs after the log lines were checked, so nothing the idle engine does can supply a line
    // that the real call failed to write.
    EXPECT_FALSE(member.call(idle)) << member.name << " without an engine";
  }
}

}  // namespace
