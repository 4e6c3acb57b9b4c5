/*
 * Runs the charger's polling worker against a simulated charger and checks the frames it sends,
 * the parts it reports as changed and what its copy holds after odd replies. The fixture shortens
 * the shared polling settings, starts the simulator and makes a worker that reports into a
 * recorder. A test starts polling, changes the simulator or gives it a fault, and then waits for a
 * report or for further status reads rather than for a fixed time. Two tables drive the reply
 * faults and the setting commands.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/PollingTimings.h"
#include "devices/comm/PollingWorkerQH.h"
#include "devices/model/CDeviceQH.h"
#include "testing/LogCapture.h"
#include "testing/PollerCallbackRecorder.h"
#include "testing/SimCharger.h"

namespace ctyx {
namespace {

using sim::Bytes;
using sim::Fault;
using sim::Match;
using sim::SimCharger;
using sim::SimEvent;
using tessaly::testing::LogCapture;
using tessaly::testing::PollerCallbackRecorder;
using tessaly::testing::PollerReport;

// Latest() asks the recorder for the charger under this handle, so the device must have it before
// the worker is made.
constexpr std::uint32_t kHandle = 0x3107;
constexpr std::uint32_t kIntervalMs = 20;
constexpr std::uint32_t kTimeoutMs = 40;
// An upper bound for waits that normally end much sooner; it costs time only when a test fails.
constexpr std::uint32_t kWaitMs = 3000;

class PollingWorkerQHTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the first change, so that TearDown can give the next test the settings as they
    // were.
    saved_ = CPollingConfig::GetInstance();
    SetBasicInfoInterval(3600);
    ASSERT_TRUE(charger_.Start());
    device_ = CTyxDevice::CreateDevice(DT_QH, Model::QH_HVM1, charger_.GetAddress().c_str());
    device_->SetHandle(kHandle);
    worker_ = std::make_unique<PollingWorkerQH>(device_.get());
  }
  void TearDown() override {
    // The worker is destroyed before the settings are restored, so it does not poll under them.
    worker_.reset();
    CPollingConfig::GetInstance() = saved_;
  }
  // Changes the basic-information interval alone; the other values are the same each time. The
  // retry count of 0 makes one unanswered read one failed poll.
  static void SetBasicInfoInterval(std::uint32_t seconds) {
    CPollingConfig::GetInstance().Set(DT_QH, CDevicePollingSetting(seconds, kIntervalMs, kTimeoutMs, 0));
  }

  // Starts the worker and waits for its first report.
  void StartPolling(bool always) {
    // An ASSERT in a helper returns from the helper, not from the test, so a test goes on after a
    // failed start.
    ASSERT_TRUE(worker_->Start(&recorder_));
    if (always) worker_->SetAlwaysPolling(true);
    ASSERT_TRUE(recorder_.WaitFor(PollerReport::kDeviceInfo, 1, kWaitMs));
  }
  std::shared_ptr<const CDeviceQH> Latest() const {
    return std::static_pointer_cast<const CDeviceQH>(recorder_.Latest(kHandle));
  }
  bool WaitForStatusReads(std::size_t more) {
    // The count is taken now, so reads made before the call do not satisfy the wait.
    const std::size_t now = charger_.Count(Match::TcpRead(SimCharger::kReadStatus));
    return charger_.WaitForCount(Match::TcpRead(SimCharger::kReadStatus), now + more, kWaitMs);
  }
  // The mask of the next device-information report after `after` reports.
  std::uint32_t NextMask(std::size_t after) {
    EXPECT_TRUE(recorder_.WaitFor(PollerReport::kDeviceInfo, after + 1, kWaitMs));
    std::size_t seen = 0;
    for (const PollerReport& r : recorder_.Get()) {
      // The kind is tested first, so seen counts device-information reports alone. With after = 1
      // the first such report is passed over (seen is 0) and the second one's mask is returned; 0
      // means that it did not come.
      if (r.kind == PollerReport::kDeviceInfo && seen++ == after) return r.mask;
    }
    return 0;
  }

  PollingTimings::Scope timings_{PollingTimings{2000, 10, 1, 3}};
  CPollingConfig saved_;
  SimCharger charger_;
  std::unique_ptr<CTyxDevice> device_;
  PollerCallbackRecorder recorder_;
  // Declared last and so destroyed first, before the recorder it reports to and the charger it
  // talks to.
  std::unique_ptr<PollingWorkerQH> worker_;
};

TEST_F(PollingWorkerQHTest, FirstPollReadsVersionThenStatusAndReportsEveryPart) {
  LogCapture log(2);
  StartPolling(false);

  const auto requests = charger_.Requests();
  // One connection request over UDP and two reads: without always polling nothing follows the
  // first poll.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].transport, sim::Transport::kUdp);
  EXPECT_EQ(requests[0].command, 11);
  EXPECT_EQ(requests[1].command, SimCharger::kReadVersion);
  EXPECT_EQ(requests[2].command, SimCharger::kReadStatus);
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(requests[i].unit, 8);
    EXPECT_EQ(requests[i].channel, 0);
  }

  const PollerReport first = recorder_.Last(PollerReport::kDeviceInfo);
  EXPECT_TRUE(first.initial);
  // The three bits are the version (0x1), the common record (0x10) and the slots (0x100000). The
  // tests below bring each of them up alone.
  EXPECT_EQ(first.mask, 0x1u | 0x10u | 0x100000u);
  auto charger = Latest();
  ASSERT_NE(charger, nullptr);
  EXPECT_EQ(charger->GetSystemVersion(), "1.02");
  EXPECT_EQ(charger->GetCommonStatus().get_QH_NAME(), "QH-HVM1");
  EXPECT_EQ(charger->GetCommonStatus().get_IP_ADDRESS(), charger_.GetAddress());
  ASSERT_EQ(charger->GetSlotCount(), 2);
  EXPECT_EQ(charger->GetSlotStatus(0)->GetPercent(), 50);
  EXPECT_EQ(charger->GetSlotStatus(1)->GetPercent(), 50);
  EXPECT_TRUE(log.Contains("<PollingWorkerQH::GetSystemVersion> <System Version: 1.02>"));
  EXPECT_TRUE(log.Contains("<PollingWorkerQH::OnPolling> <Name[QH-HVM1] IP[" + charger_.GetAddress() + "]>"));
}

TEST_F(PollingWorkerQHTest, LaterPollsReportOnlyThePartsThatChanged) {
  StartPolling(true);
  const std::size_t reports = recorder_.Count(PollerReport::kDeviceInfo);

  // The raw byte 12 reads back as 60 percent. The other slot must keep its 50, although one bit
  // stands for a change in this slot or in both.
  charger_.SetSlotByte(1, SimCharger::kPercentOffset, 12);
  EXPECT_EQ(NextMask(reports), 0x100000u);
  EXPECT_EQ(Latest()->GetSlotStatus(1)->GetPercent(), 60);
  EXPECT_EQ(Latest()->GetSlotStatus(0)->GetPercent(), 50);

  charger_.SetName("Bay 2");
  // One report further on, because the slot change has already taken the one at index reports.
  EXPECT_EQ(NextMask(reports + 1), 0x10u);
  EXPECT_EQ(Latest()->GetCommonStatus().get_QH_NAME(), "Bay 2");

  // The hour-long basic-information interval has not passed: one version read.
  EXPECT_EQ(charger_.Count(Match::TcpRead(SimCharger::kReadVersion)), 1u);
}

TEST_F(PollingWorkerQHTest, ANewVersionIsReportedOnceTheBasicInformationIntervalHasPassed) {
  // An interval of 0 has passed at each later poll, so the version is read again right after every
  // status. The status stays the same, which leaves 0x1 alone in the mask.
  SetBasicInfoInterval(0);
  StartPolling(true);
  const std::size_t reports = recorder_.Count(PollerReport::kDeviceInfo);
  charger_.SetVersion("1.10");
  EXPECT_EQ(NextMask(reports), 0x1u);
  EXPECT_EQ(Latest()->GetSystemVersion(), "1.10");
}

// A reply fault on the polls after the first, and what the charger's copy
// holds while it lasts.
struct ReplyFaultCase {
  const char* name;
  std::function<void(SimCharger&)> apply;
  bool alive;           // the charger still counts as answering
  const char* version;  // the copy's version text
  bool fresh;           // the status holds fresh records: no name, empty slots
  const char* logLine;  // a line the fault leaves in the log
};

class PollingWorkerQHReplyFaultTest : public PollingWorkerQHTest,
                                      public ::testing::WithParamInterface<ReplyFaultCase> {};

TEST_P(PollingWorkerQHReplyFaultTest, AnsweredRepliesKeepTheChargerAliveAndAreTakenAsTheyCame) {
  const ReplyFaultCase& c = GetParam();
  LogCapture log(2);
  SetBasicInfoInterval(0);  // every poll reads the version too
  StartPolling(true);
  // A further status read shows that polling goes on normally before the fault comes in.
  ASSERT_TRUE(WaitForStatusReads(1));
  const std::size_t reports = recorder_.Count(PollerReport::kDeviceInfo);

  c.apply(charger_);
  if (c.alive) {
    // Five reads are more than the three failed polls that close a connection, so a fault that
    // counted as a failure would have been reported as dead by now.
    ASSERT_TRUE(WaitForStatusReads(5));
    EXPECT_EQ(recorder_.Count(PollerReport::kDeadOrAlive), 0u);
    EXPECT_EQ(charger_.CountEvents(SimEvent::kDisconnect), 0u);
  } else {
    ASSERT_TRUE(recorder_.WaitFor(PollerReport::kDeadOrAlive, 1, kWaitMs));
    EXPECT_FALSE(recorder_.Last(PollerReport::kDeadOrAlive).alive);
    EXPECT_FALSE(worker_->IsConnectionOpen());
  }
  // The copy belongs to the worker's thread while it runs, so polling must end before the copy is
  // read here.
  worker_->Stop();
  const auto* charger = static_cast<const CDeviceQH*>(worker_->GetDevice());
  EXPECT_EQ(charger->GetSystemVersion(), c.version);
  EXPECT_EQ(charger->GetCommonStatus().get_QH_NAME(), c.fresh ? "" : "QH-HVM1");
  EXPECT_EQ(charger->GetSlotStatus(1)->GetPercent(), c.fresh ? 0 : 50);
  if (c.fresh) {
    // Fresh records differ from what the charger sent before in every part.
    std::uint32_t mask = 0;
    const auto all = recorder_.Get();
    for (std::size_t i = 0, seen = 0; i < all.size(); ++i) {
      // Passes over the reports from before the fault and joins the masks of the rest, since the
      // changes may be spread over several reports.
      if (all[i].kind == PollerReport::kDeviceInfo && seen++ >= reports) mask |= all[i].mask;
    }
    EXPECT_EQ(mask & (0x10u | 0x100000u), 0x10u | 0x100000u);
  }
  EXPECT_TRUE(log.Contains(c.logLine)) << c.logLine;
  EXPECT_FALSE(log.Contains("Not acknowledged"));
}

// The 0, 0 after a fault makes it start at once and last until it is cleared. An unanswered
// version leaves the charger alive, because later polls ignore that result, while an unanswered
// status ends in a dead report. A status of the wrong size is an answer, so the charger stays
// alive with fresh records.
const ReplyFaultCase kReplyFaults[] = {
    {"StatusOf100Bytes",
     [](SimCharger& c) {
       Bytes status = c.GetStatus();
       status.resize(100);
       c.SetStatus(status);
     },
     true, "1.02", true, "<PollingWorkerQH::GetCurrentStatus> <Invalid status data size[100bytes]>"},
    {"StatusWithExtraBytes", [](SimCharger& c) { c.AddFault(Match::TcpRead(16), Fault::OverLong(4), 0, 0); },
     true, "1.02", true, "<PollingWorkerQH::GetCurrentStatus> <Invalid status data size[132bytes]>"},
    {"StatusRefusedWithTheWholeStatus",
     [](SimCharger& c) { c.AddFault(Match::TcpRead(16), Fault::Refuse(), 0, 0); }, true, "1.02", false,
     "<CommandHelper::SendCommand(TCP)> <NAK>"},
    {"StatusCutToFiveBytes", [](SimCharger& c) { c.AddFault(Match::TcpRead(16), Fault::Short(5), 0, 0); },
     true, "1.02", true, "<PollingWorkerQH::GetCurrentStatus> <Invalid status data size[0bytes]>"},
    {"VersionRefusedWithAText",
     [](SimCharger& c) {
       // The refusal carries a text of its own, and the worker stores it as the version without
       // looking at the acknowledgement.
       c.AddFault(Match::TcpRead(2), Fault::Raw(sim::SimFrame::Make(8, 0, 0, 'N', 2, {'E', '1', 0})), 0, 0);
     },
     true, "E1", false, "<PollingWorkerQH::GetSystemVersion> <System Version: E1>"},
    {"VersionOfSevenBytes",
     [](SimCharger& c) {
       // Unlike the status, the version is not held to an exact size: the seven bytes are stored
       // and the text ends at the first zero.
       c.SetBlock("version", Bytes{'9', '.', '9', 0, 0, 0, 0});
     },
     true, "9.9", false, "<PollingWorkerQH::GetSystemVersion> <System Version: 9.9>"},
    {"VersionUnanswered", [](SimCharger& c) { c.AddFault(Match::TcpRead(2), Fault::NoAnswer(), 0, 0); }, true,
     "1.02", false, "<CommandHelper::SendCommand(TCP)> <Failed to receive response"},
    {"StatusUnanswered", [](SimCharger& c) { c.AddFault(Match::TcpRead(16), Fault::NoAnswer(), 0, 0); },
     false, "1.02", false, "<PollingWorker::DoPolling> <ERROR Limit. Disconnected from the device["},
};

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Faults, PollingWorkerQHReplyFaultTest, ::testing::ValuesIn(kReplyFaults),
                         [](const auto& info) { return std::string(info.param.name); });

struct CommandCase {
  const char* name;
  std::function<bool(PollingWorkerQH&)> call;
  Bytes frame;            // the request exactly, checksum included
  std::size_t stateByte;  // where the simulator keeps the setting
  std::uint8_t stateValue;
  const char* logLine;
};

class PollingWorkerQHCommandTest : public PollingWorkerQHTest,
                                   public ::testing::WithParamInterface<CommandCase> {};

TEST_P(PollingWorkerQHCommandTest, SendsItsExactFrameAndTheChargerTakesIt) {
  const CommandCase& c = GetParam();
  LogCapture log(1);
  StartPolling(false);
  charger_.SetSlotByte(0, SimCharger::kBlinkOffset, 1);  // identification off must clear it

  ASSERT_TRUE(c.call(*worker_));
  // The -1 values match any command and any channel, so a count of one also proves that no other
  // write went out.
  const auto writes = charger_.Requests(Match{sim::Transport::kTcp, sim::kWrite, -1, -1});
  ASSERT_EQ(writes.size(), 1u);
  // Compared as hex text so that a mismatch prints readably.
  EXPECT_EQ(sim::SimFrame::Hex(writes[0].raw), sim::SimFrame::Hex(c.frame));
  EXPECT_EQ(charger_.GetStatus()[c.stateByte], c.stateValue);
  EXPECT_TRUE(log.Contains(c.logLine + std::string(" IP[") + charger_.GetAddress() + "]>"));
}

// The state bytes follow the status layout: the first slot's record starts at byte 64 and the
// second's 32 bytes later, so blinking slot two shows at 64 + 32 = 96.
const CommandCase kCommands[] = {
    {"ChargeModeSlow",
     [](PollingWorkerQH& w) { return w.cmd_CHARGE_MODE(QHChargeMode::SLOW); },
     {0x08, 0x00, 0x00, 0x01, 0x11, 0x00, 0x01, 0x01, 0xFF, 0xE4},
     SimCharger::kChargeModeOffset,
     1,
     "<PollingWorkerQH::cmd_CHARGE_MODE> <CHARGE_MODE[1]"},
    {"IdentificationOfSlotTwo",
     [](PollingWorkerQH& w) { return w.cmd_IDENTIFICATION(CH_2, true); },
     {0x08, 0x00, 0x02, 0x01, 0x20, 0x00, 0x01, 0x01, 0xFF, 0xD3},
     64 + 32,
     1,
     "<PollingWorkerQH::cmd_IDENTIFICATION> <BLINK_STATUS[1]"},
    {"IdentificationOffOfSlotOne",
     [](PollingWorkerQH& w) { return w.cmd_IDENTIFICATION(CH_1, false); },
     {0x08, 0x00, 0x01, 0x01, 0x20, 0x00, 0x01, 0x00, 0xFF, 0xD5},
     64,
     0,
     "<PollingWorkerQH::cmd_IDENTIFICATION> <BLINK_STATUS[0]"},
};

INSTANTIATE_TEST_SUITE_P(Commands, PollingWorkerQHCommandTest, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PollingWorkerQHTest, AnUnknownChargeModeIsRefusedWithoutAnExchange) {
  LogCapture log(1);
  StartPolling(false);
  EXPECT_FALSE(worker_->cmd_CHARGE_MODE(QHChargeMode::Unknown));
  // Counted over all TCP writes: the mode is turned down before a command is even built.
  EXPECT_EQ(charger_.Count(Match{sim::Transport::kTcp, sim::kWrite, -1, -1}), 0u);
  EXPECT_TRUE(log.Contains("<PollingWorkerQH::cmd_CHARGE_MODE> <Invalid CHARGE_MODE[255]>"));
}

// The refusal lasts, so a second attempt would be refused and counted as well; the count of one
// shows that none was made. The failure is logged with the mode's value, 0 for NORMAL, at
// verbosity 0.
TEST_F(PollingWorkerQHTest, ARefusedCommandFailsAfterOneExchange) {
  LogCapture log(1);
  StartPolling(false);
  charger_.AddFault(Match::TcpWrite(SimCharger::kWriteChargeMode), Fault::Refuse(), 0, 0);
  EXPECT_FALSE(worker_->cmd_CHARGE_MODE(QHChargeMode::NORMAL));
  EXPECT_EQ(charger_.Count(Match::TcpWrite(SimCharger::kWriteChargeMode)), 1u);
  const auto entries = log.Entries();
  bool found = false;
  for (const auto& e : entries) {
    if (e.text == "<PollingWorkerQH::cmd_CHARGE_MODE> <CHARGE_MODE[0] IP[" + charger_.GetAddress() + "]>") {
      found = true;
      EXPECT_EQ(e.verbosity, 0);
      EXPECT_EQ(e.category, "ERROR");
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace ctyx
