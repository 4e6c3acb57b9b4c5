/*
 * Runs the worker against a simulated remote unit and checks what it requests, reports and logs.
 * The fixture wires the simulator, device, recorder and worker together; a test starts polling,
 * changes the simulator's answers and waits for a report or for further status reads. The polling
 * configuration is a process-wide singleton, so the fixture saves it before each test and puts it
 * back afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/PollingTimings.h"
#include "devices/comm/PollingWorkerZSN.h"
#include "devices/model/CDeviceZSN.h"
#include "testing/LogCapture.h"
#include "testing/PollerCallbackRecorder.h"
#include "testing/SimRemoteUnit.h"

namespace ctyx {
namespace {

using sim::Bytes;
using sim::Fault;
using sim::Match;
using sim::SimEvent;
using sim::SimRemoteUnit;
using tessaly::testing::LogCapture;
using tessaly::testing::PollerCallbackRecorder;
using tessaly::testing::PollerReport;

constexpr std::uint32_t kHandle = 0x2106;
constexpr std::uint32_t kIntervalMs = 20;
constexpr std::uint32_t kTimeoutMs = 40;
// An upper bound for each wait, far above the 20 ms interval, so a slow machine doesn't fail a
// test; a wait that succeeds returns earlier.
constexpr std::uint32_t kWaitMs = 3000;

class PollingWorkerZSNTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = CPollingConfig::GetInstance();
    // An hour keeps the versions from being read again during a short test. Tests that want them
    // read repeatedly set 0 before they start polling.
    SetBasicInfoInterval(3600);
    ASSERT_TRUE(remote_.Start());
    device_ = CTyxDevice::CreateDevice(DT_ZSN, Model::ZSN_10, remote_.GetAddress().c_str());
    device_->SetHandle(kHandle);
    worker_ = std::make_unique<PollingWorkerZSN>(device_.get());
  }
  void TearDown() override {
    // The worker goes first, so polling has stopped before the shared configuration is written
    // back.
    worker_.reset();
    CPollingConfig::GetInstance() = saved_;
  }
  static void SetBasicInfoInterval(std::uint32_t seconds) {
    CPollingConfig::GetInstance().Set(DT_ZSN, CDevicePollingSetting(seconds, kIntervalMs, kTimeoutMs, 0));
  }
  // Returns once the first device report has arrived, so tests begin from a unit whose versions
  // and name are already stored. ASSERT failures here leave this helper but not the calling test.
  void StartPolling(bool always) {
    ASSERT_TRUE(worker_->Start(&recorder_));
    if (always) worker_->SetAlwaysPolling(true);
    ASSERT_TRUE(recorder_.WaitFor(PollerReport::kDeviceInfo, 1, kWaitMs));
  }
  std::shared_ptr<const CDeviceZSN> Latest() const {
    return std::static_pointer_cast<const CDeviceZSN>(recorder_.Latest(kHandle));
  }
  bool WaitForStatusReads(std::size_t more) {
    // The count is taken on entry, so reads made before the call don't satisfy the wait: with 7
    // reads so far and 5 more wanted, it waits for 12.
    const std::size_t now = remote_.Count(Match::TcpRead(SimRemoteUnit::kReadStatus));
    return remote_.WaitForCount(Match::TcpRead(SimRemoteUnit::kReadStatus), now + more, kWaitMs);
  }

  // Members are destroyed in reverse order, so the worker goes before the recorder, device and
  // simulator declared above it, and these timings go last.
  PollingTimings::Scope timings_{PollingTimings{2000, 10, 1, 3}};
  CPollingConfig saved_;
  SimRemoteUnit remote_;
  std::unique_ptr<CTyxDevice> device_;
  PollerCallbackRecorder recorder_;
  std::unique_ptr<PollingWorkerZSN> worker_;
};

TEST_F(PollingWorkerZSNTest, FirstPollReadsTheThreeVersionsThenTheNameBlock) {
  LogCapture log(2);
  StartPolling(false);

  const auto requests = remote_.Requests();
  // One UDP request comes before the two TCP reads, which makes three in all.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].transport, sim::Transport::kUdp);
  EXPECT_EQ(requests[0].unit, 2);
  EXPECT_EQ(requests[1].command, SimRemoteUnit::kReadVersion);
  EXPECT_EQ(requests[2].command, SimRemoteUnit::kReadStatus);
  EXPECT_EQ(requests[2].unit, 2);

  const PollerReport first = recorder_.Last(PollerReport::kDeviceInfo);
  EXPECT_TRUE(first.initial);
  // Both bits are expected because versions and name change from their initial state in the same
  // poll: 0x1 for the versions and 0x10 for the name, together 0x11.
  EXPECT_EQ(first.mask, 0x1u | 0x10u);
  auto remote = Latest();
  ASSERT_NE(remote, nullptr);
  // "1.00" fills its 4 bytes; the CPU versions end at their NULs.
  EXPECT_EQ(remote->GetSystemVersion(), "1.00");
  EXPECT_EQ(remote->GetMainCPUVersion(), "2.10");
  EXPECT_EQ(remote->GetRmCPUVersion(), "3.20");
  EXPECT_EQ(remote->GetCommonStatus().get_ZSN_NAME(), "ZSN-10");
  EXPECT_TRUE(log.Contains(
      "<PollingWorkerZSN::GetSystemVersion> <PackageVersion[1.00] MainCPUVersion[2.10] RmCPUVersion[3.20]>"));
  EXPECT_TRUE(log.Contains("<PollingWorkerZSN::OnPolling> <Name[ZSN-10] IP[" + remote_.GetAddress() + "]>"));
}

TEST_F(PollingWorkerZSNTest, ANewNameOrVersionIsReportedWithItsOwnBit) {
  SetBasicInfoInterval(0);
  StartPolling(true);
  // Taken before the change, so the wait below needs a report that arrives after this point.
  std::size_t reports = recorder_.Count(PollerReport::kDeviceInfo);

  remote_.SetName("Stage left");
  ASSERT_TRUE(recorder_.WaitFor(PollerReport::kDeviceInfo, reports + 1, kWaitMs));
  // The exact match also shows that versions read again with the same text don't set their bit.
  EXPECT_EQ(recorder_.Last(PollerReport::kDeviceInfo).mask, 0x10u);
  EXPECT_EQ(Latest()->GetCommonStatus().get_ZSN_NAME(), "Stage left");

  reports = recorder_.Count(PollerReport::kDeviceInfo);
  // Only the middle text differs, yet the expected bit is the one shared by all three versions.
  remote_.SetVersions("1.00", "2.11", "3.20");
  ASSERT_TRUE(recorder_.WaitFor(PollerReport::kDeviceInfo, reports + 1, kWaitMs));
  EXPECT_EQ(recorder_.Last(PollerReport::kDeviceInfo).mask, 0x1u);
  EXPECT_EQ(Latest()->GetMainCPUVersion(), "2.11");
}

// A reply fault on the polls after the first.  A bad version reply still
// counts as read and leaves three empty texts; a bad status reply fails the
// poll, and three of them in a row close the connection.
struct ReplyFaultCase {
  // Also becomes the test's name suffix, so it must be unique and use characters that GoogleTest
  // accepts.
  const char* name;
  std::function<void(SimRemoteUnit&)> apply;
  // Whether the connection is expected to survive the fault.
  bool alive;
  bool versionsEmpty;
  // Text that must appear somewhere in the captured log.
  const char* logLine;
};

class PollingWorkerZSNReplyFaultTest : public PollingWorkerZSNTest,
                                       public ::testing::WithParamInterface<ReplyFaultCase> {};

TEST_P(PollingWorkerZSNReplyFaultTest, BadVersionsReadAsEmptyAndBadStatusRepliesFailThePoll) {
  const ReplyFaultCase& c = GetParam();
  LogCapture log(2);
  SetBasicInfoInterval(0);  // every poll reads the versions too
  StartPolling(true);
  // Waits for a status read beyond the first report, so the fault hits a connection that is
  // already polling steadily.
  ASSERT_TRUE(WaitForStatusReads(1));

  c.apply(remote_);
  if (c.alive) {
    // Five further reads exceed the three failed polls that would close the connection, so a
    // version fault wrongly counted as a failure would show up here.
    ASSERT_TRUE(WaitForStatusReads(5));
    EXPECT_EQ(recorder_.Count(PollerReport::kDeadOrAlive), 0u);
    EXPECT_EQ(remote_.CountEvents(SimEvent::kDisconnect), 0u);
  } else {
    ASSERT_TRUE(recorder_.WaitFor(PollerReport::kDeadOrAlive, 1, kWaitMs));
    EXPECT_FALSE(recorder_.Last(PollerReport::kDeadOrAlive).alive);
    EXPECT_FALSE(worker_->IsConnectionOpen());
    EXPECT_TRUE(log.Contains("<PollingWorkerZSN::OnPolling> <IP[" + remote_.GetAddress() + "]>"));
  }
  // Polling is stopped before the worker's device is read, so the checks don't race with a poll
  // that is storing a reply.
  worker_->Stop();
  const auto* remote = static_cast<const CDeviceZSN*>(worker_->GetDevice());
  EXPECT_EQ(remote->GetSystemVersion(), c.versionsEmpty ? "" : "1.00");
  EXPECT_EQ(remote->GetMainCPUVersion(), c.versionsEmpty ? "" : "2.10");
  EXPECT_EQ(remote->GetRmCPUVersion(), c.versionsEmpty ? "" : "3.20");
  // The name survives every case: version faults don't touch it, and rejected status replies
  // aren't stored.
  EXPECT_EQ(remote->GetCommonStatus().get_ZSN_NAME(), "ZSN-10");
  EXPECT_TRUE(log.Contains(c.logLine)) << c.logLine;
  EXPECT_FALSE(log.Contains("Not acknowledged"));
}

// The status cases sit on either side of the 16-byte block: 15 bytes is one short, and one extra
// byte makes 17. Refused and unanswered reads differ in their log line but both end in a lost
// connection when they hit the status.
const ReplyFaultCase kReplyFaults[] = {
    {"VersionOf19Bytes", [](SimRemoteUnit& r) { r.SetVersionBlock(Bytes(19, '7')); }, true, true,
     "<PollingWorkerZSN::GetSystemVersion> <Invalid version data size[19bytes]>"},
    {"VersionRefused", [](SimRemoteUnit& r) { r.AddFault(Match::TcpRead(2), Fault::Refuse(), 0, 0); }, true,
     true, "<CommandHelper::SendCommand(TCP)> <NAK>"},
    {"StatusOf15Bytes", [](SimRemoteUnit& r) { r.SetStatus(Bytes(15, 'x')); }, false, false,
     "<PollingWorkerZSN::GetCurrentStatus> <Invalid status data size[15bytes]>"},
    {"StatusWithExtraBytes",
     [](SimRemoteUnit& r) { r.AddFault(Match::TcpRead(16), Fault::OverLong(1), 0, 0); }, false, false,
     "<PollingWorkerZSN::GetCurrentStatus> <Invalid status data size[17bytes]>"},
    {"StatusRefused", [](SimRemoteUnit& r) { r.AddFault(Match::TcpRead(16), Fault::Refuse(), 0, 0); }, false,
     false, "<CommandHelper::SendCommand(TCP)> <NAK>"},
    {"StatusUnanswered", [](SimRemoteUnit& r) { r.AddFault(Match::TcpRead(16), Fault::NoAnswer(), 0, 0); },
     false, false, "<PollingWorker::DoPolling> <ERROR Limit. Disconnected from the device["},
};

INSTANTIATE_TEST_SUITE_P(Faults, PollingWorkerZSNReplyFaultTest, ::testing::ValuesIn(kReplyFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ctyx
