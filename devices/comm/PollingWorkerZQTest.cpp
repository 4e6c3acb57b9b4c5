/*
 * Runs the hub's polling worker against a simulated hub and three simulated receivers, and checks
 * both what goes over the wire and what reaches the host. The fixture builds the simulators, the
 * hub device and the worker; a test sets a slot table, starts the worker and then waits on the
 * recorder, the simulators' journals or the child list, because the polls run on the worker's own
 * threads. Slot-table tests change the table, request a read, wait for the hub's report and then
 * look at the children. Two parameterised suites cover the setting commands and odd replies to the
 * version and status reads. Later slot reads need always-polling mode, which has to be switched on
 * first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/PollingTimings.h"
#include "devices/comm/PollingWorkerZQ.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceZQ.h"
#include "testing/LogCapture.h"
#include "testing/PollerCallbackRecorder.h"
#include "testing/SimHub.h"
#include "testing/Waits.h"

namespace ctyx {
namespace {

using sim::Bytes;
using sim::Fault;
using sim::Match;
using sim::SimDevice;
using sim::SimEvent;
using sim::SimFrame;
using sim::SimHub;
using tessaly::testing::Eventually;
using tessaly::testing::LogCapture;
using tessaly::testing::PollerCallbackRecorder;
using tessaly::testing::PollerReport;

// The recorder receives the reports of the hub and of its receivers alike; this handle is what
// tells them apart.
constexpr std::uint32_t kHubHandle = 0x7A01;
constexpr std::uint32_t kIntervalMs = 20;
constexpr std::uint32_t kTimeoutMs = 40;
constexpr std::uint32_t kWaitMs = 3000;

// The members are destroyed in reverse order, so the worker goes before the recorder it calls
// back, the device it was made for and the simulators it talks to.
class PollingWorkerZQTest : public ::testing::Test {
 protected:
  // Saves the process-wide polling configuration before changing it, so that TearDown can put it
  // back for other tests.
  void SetUp() override {
    saved_ = CPollingConfig::GetInstance();
    for (DeviceType type : {DT_ZQ, DT_GNX}) {
      // The first argument governs how often the basic information is read again. With 3600 the
      // model and version are read on the first poll and then stay out of a test's way; the reply
      // tests set it to 0 to read them on each poll.
      CPollingConfig::GetInstance().Set(type, CDevicePollingSetting(3600, kIntervalMs, kTimeoutMs, 0));
    }
    ASSERT_TRUE(hub_.Start());
    // Three receivers are hosted whatever the test mounts. The pointers are borrowed, and an index
    // into this list names a receiver, not a slot.
    for (int i = 0; i < 3; ++i) receivers_.push_back(&hub_.HostReceiver());
    device_ = CTyxDevice::CreateDevice(DT_ZQ, Model::ZQ_10, hub_.GetAddress().c_str());
    device_->SetHandle(kHubHandle);
    worker_ = std::make_unique<PollingWorkerZQ>(device_.get());
  }
  // The worker goes first: its destructor joins the polling threads, so none of them still runs
  // while the configuration is written back.
  void TearDown() override {
    worker_.reset();
    CPollingConfig::GetInstance() = saved_;
  }

  // The slot is given by the position in the list passed to SetSlots: {In(1), Empty(), In(2)} puts
  // receiver 1 in slot 0 and receiver 2 in slot 2.
  SimHub::Slot In(int receiver) const { return {true, receivers_[receiver]->GetAddress()}; }
  static SimHub::Slot Empty() { return {}; }

  // The child worker polling the receiver at that simulator, or null.
  PollingWorkerZQ::ChildWorker ChildAt(int receiver) const {
    // Matches by address because the tests do not choose the receivers' handles. The result is a
    // share, so a test can go on asking a worker about its state after the hub has dropped it.
    for (const auto& child : worker_->GetChildWorkers()) {
      if (child->GetIPAddress() == receivers_[receiver]->GetAddress()) return child;
    }
    return nullptr;
  }
  // The children are running and answered their first poll, one per receiver.
  bool ChildrenPolling(std::initializer_list<int> receivers) const {
    // The count must match exactly, so a child that should have left makes this false, not just
    // one that is missing. The receivers listed must be distinct.
    if (worker_->GetChildWorkerCount() != receivers.size()) return false;
    for (int r : receivers) {
      const auto child = ChildAt(r);
      // The first-poll count is cumulative and comes from the fixture's recorder. A child that
      // answered earlier passes at once, and a test that starts the worker with another recorder
      // cannot use this check.
      if (!child || !child->IsRunning() ||
          recorder_.Count(PollerReport::kFirstPolling, child->GetDeviceHandle()) == 0) {
        return false;
      }
    }
    return true;
  }
  // The device-info reports of mounted receivers reach the same recorder, so both the kind and the
  // handle are tested.
  std::size_t HubReports() const {
    std::size_t n = 0;
    for (const PollerReport& r : recorder_.Get()) {
      if (r.kind == PollerReport::kDeviceInfo && r.handle == kHubHandle) ++n;
    }
    return n;
  }
  // Returns a default report when the hub has not reported yet, so callers first wait until
  // HubReports has grown.
  PollerReport LastHubReport() const {
    PollerReport last;
    for (const PollerReport& r : recorder_.Get()) {
      if (r.kind == PollerReport::kDeviceInfo && r.handle == kHubHandle) last = r;
    }
    return last;
  }
  // Sets the table and asks for it to be read; true once the hub reported
  // the read (its receivers bit).
  bool ReadSlots(const std::vector<SimHub::Slot>& slots) {
    // The table is in place before the request is made; the other way round, the poll could answer
    // the request with the old table.
    hub_.SetSlots(slots);
    // Counted before the request, so that a fast poll cannot report unnoticed. A larger count
    // alone could come from an ordinary status poll, hence the test of the receivers bit as well.
    const std::size_t before = HubReports();
    // Needs a worker in always-polling mode, or no further poll picks the request up. Success
    // means that the read was reported, not that the children are in step: mounting follows the
    // report, so callers wait for the children separately.
    worker_->SetReceiverInfoRequested();
    return Eventually([&] { return HubReports() > before && (LastHubReport().mask & 0x10000u) != 0; });
  }

  // Declared first and so destroyed last: these timings stay in force until the worker and the
  // simulator are gone.
  PollingTimings::Scope timings_{PollingTimings{2000, 10, 1, 3}};
  CPollingConfig saved_;
  SimHub hub_;
  std::vector<SimDevice*> receivers_;
  std::unique_ptr<CTyxDevice> device_;
  // Stands before worker_ so that it outlives the threads that call it.
  PollerCallbackRecorder recorder_;
  std::unique_ptr<PollingWorkerZQ> worker_;
};

TEST_F(PollingWorkerZQTest, FirstPollReadsTheHubThenMountsAChildWorkerPerReceiver) {
  LogCapture log(2);
  // The gap in slot 1 separates slot numbers from receiver numbers: receiver 1 sits in slot 2, and
  // a worker that closed gaps would fail the slot checks below.
  hub_.SetSlots({In(0), Empty(), In(1)});
  ASSERT_TRUE(worker_->Start(&recorder_));
  ASSERT_TRUE(Eventually([&] { return ChildrenPolling({0, 1}); }));

  const auto requests = hub_.Requests(Match::Tcp());
  // The order of the first four requests is fixed: model, version, status, slot table. Later
  // requests may already have followed, so the size is only bounded from below.
  ASSERT_GE(requests.size(), 4u);
  EXPECT_EQ(requests[0].command, SimHub::kReadModel);
  EXPECT_EQ(requests[1].command, SimHub::kReadVersion);
  EXPECT_EQ(requests[2].command, SimHub::kReadStatus);
  EXPECT_EQ(requests[3].command, SimHub::kReadSlots);
  for (const auto& r : requests) EXPECT_EQ(r.unit, 6);

  const PollerReport report = LastHubReport();
  EXPECT_TRUE(report.initial);
  // Compared exactly: 0x1 + 0x10 + 0x10000 = 0x10011 has to arrive in a single report, and one bit
  // missing or too many fails.
  EXPECT_EQ(report.mask, 0x1u | 0x10u | 0x10000u);
  auto hub = std::static_pointer_cast<const CDeviceZQ>(recorder_.Latest(kHubHandle));
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->GetSystemVersion(), "2.00");
  EXPECT_EQ(hub->GetModel(), Model::ZQ_10);
  EXPECT_EQ(hub->GetCommonStatus().get_ZQ_NAME(), "ZQ-10");
  // Empty slots count too: three slots, two of them occupied.
  ASSERT_EQ(hub->GetSlotCount(), 3);
  ASSERT_NE(hub->GetMountedReceiver(0), nullptr);
  EXPECT_EQ(hub->GetMountedReceiver(1), nullptr);
  ASSERT_NE(hub->GetMountedReceiver(2), nullptr);

  // Each child polls the receiver object of its slot: same handle, the hub as parent.
  for (int slot : {0, 2}) {
    // The handle from the reported hub must lead to the child polling the same address. This is
    // the link a client depends on when it goes from a slot to a worker.
    const CDeviceGNX* receiver = hub->GetMountedReceiver(slot);
    const auto child = worker_->FindWorker(receiver->GetHandle());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetIPAddress(), receiver->GetIPAddress());
    EXPECT_EQ(receiver->GetParentZQ(), kHubHandle);
  }
  // A mounted receiver's first poll is no initial report of its own.
  for (const PollerReport& r : recorder_.Get()) {
    if (r.type == DT_GNX && r.kind == PollerReport::kDeviceInfo) {
      EXPECT_FALSE(r.initial);
    }
  }
  // The lookup covers the children alone; the hub's own handle finds nothing.
  EXPECT_EQ(worker_->FindWorker(kHubHandle), nullptr);
  EXPECT_TRUE(
      log.Contains("<PollingWorkerZQ::OnMountReceiver> <Address[" + receivers_[0]->GetAddress() + "]>"));
  EXPECT_TRUE(log.Contains("<PollingWorkerZQ::OnPolling> <Name[ZQ-10] IP[" + hub_.GetAddress() + "]>"));
}

// Holds the hub's report of a slot table for a while, and notes any report of
// a mounted receiver that comes before that report has returned.
class SlowSlotReportRecorder : public PollerCallbackRecorder {
 public:
  // Runs on the hub's thread and on those of the children, which is why both flags are atomic.
  void OnPollerNotifyDeviceInfo(CTyxDevice* device, std::uint32_t mask, const tyxglib::DateTime& time,
                                bool initial) override {
    // Checked on entry, before the base class records anything, so a receiver's report that
    // arrives while the hub's callback is still sleeping counts as early.
    if (device->GetType() == DT_GNX && !slotsReported_.load()) early_.store(true);
    PollerCallbackRecorder::OnPollerNotifyDeviceInfo(device, mask, time, initial);
    if (device->GetType() == DT_ZQ && (mask & 0x10000u) != 0) {
      // Keeps the hub's callback from returning for 150 ms, against a polling interval of 20 ms.
      // Children started before the report had returned would have that long to report and be
      // caught; the flag is set only after the sleep.
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      slotsReported_.store(true);
    }
  }
  bool ReceiverReportedEarly() const { return early_.load(); }

 private:
  std::atomic<bool> slotsReported_{false};
  std::atomic<bool> early_{false};
};

TEST_F(PollingWorkerZQTest, MountedReceiversReportOnlyAfterTheHubReportedTheirSlots) {
  // Otherwise a receiver's first report can reach the client before the hub's
  // new slots do, find no receiver there and be lost.
  SlowSlotReportRecorder recorder;
  hub_.SetSlots({In(0), In(1), Empty()});
  ASSERT_TRUE(worker_->Start(&recorder));
  // Counts first polls of any handle. The hub contributes one, so two or more means that at least
  // one mounted receiver has polled.
  ASSERT_TRUE(Eventually([&] { return recorder.Count(PollerReport::kFirstPolling) >= 2; }));
  // The recorder is local to the test while the worker belongs to the fixture. Stopping here ends
  // the callbacks before the recorder goes out of scope, and makes the flag read below final.
  worker_->Stop();
  EXPECT_FALSE(recorder.ReceiverReportedEarly());
}

TEST_F(PollingWorkerZQTest, AHubThatAnswersEveryReadTwiceAndLateStillGetsEachValueInItsPlace) {
  LogCapture log(1);
  hub_.SetSlots({In(0), Empty(), In(1)});
  // The first answer after the first response wait, the duplicate while the
  // next read waits: every read of the poll meets the previous one's copy.
  hub_.AddFault(Match{sim::Transport::kTcp, sim::kRead, -1, -1}, Fault::Twice(kTimeoutMs + 10, 20), 0, 0);
  worker_->SetAlwaysPolling(true);
  ASSERT_TRUE(worker_->Start(&recorder_));
  ASSERT_TRUE(recorder_.WaitFor(PollerReport::kFirstPolling, 1, kWaitMs, kHubHandle));
  // Three status reads take the test beyond the first poll, so leftovers carried from one poll
  // into the next are covered too.
  ASSERT_TRUE(hub_.WaitForCount(Match::TcpRead(SimHub::kReadStatus), 3, kWaitMs));
  worker_->Stop();

  EXPECT_EQ(recorder_.Count(PollerReport::kDeadOrAlive, kHubHandle), 0u);
  // The worker's device can be read directly here because Stop has joined the threads that write
  // it.
  const auto* hub = static_cast<const CDeviceZQ*>(worker_->GetDevice());
  EXPECT_EQ(hub->GetModel(), Model::ZQ_10);
  EXPECT_EQ(hub->GetSystemVersion(), "2.00");
  EXPECT_EQ(hub->GetCommonStatus().get_ZQ_NAME(), "ZQ-10");
  ASSERT_EQ(hub->GetSlotCount(), 3);
  EXPECT_EQ(hub->GetMountedReceiver(0)->GetIPAddress(), receivers_[0]->GetAddress());
  EXPECT_EQ(hub->GetMountedReceiver(2)->GetIPAddress(), receivers_[1]->GetAddress());
  EXPECT_TRUE(log.Contains("<CommandHelper::SendCommand(TCP)> <Discarded a reply to another request [" +
                           hub_.GetAddress() + "]."));
}

TEST_F(PollingWorkerZQTest, AChildSendsThePreConnectionRequestBeforeItsConnectionRequest) {
  hub_.SetSlots({In(0)});
  ASSERT_TRUE(worker_->Start(&recorder_));
  ASSERT_TRUE(Eventually([&] { return ChildrenPolling({0}); }));

  const auto journal = receivers_[0]->Journal();
  // The journal keeps the order of arrival: command 12 over UDP, then command 11 over UDP, then
  // the TCP connection. The higher number comes first, so sorting the steps by command number
  // would break the handshake.
  ASSERT_GE(journal.size(), 3u);
  EXPECT_EQ(journal[0].transport, sim::Transport::kUdp);
  EXPECT_EQ(journal[0].unit, 1);
  EXPECT_EQ(journal[0].direction, 0);
  EXPECT_EQ(journal[0].command, 12);
  EXPECT_EQ(journal[0].outcome, "ack");
  EXPECT_EQ(journal[1].transport, sim::Transport::kUdp);
  EXPECT_EQ(journal[1].command, 11);
  EXPECT_EQ(journal[1].outcome, "ack");
  EXPECT_EQ(journal[2].event, SimEvent::kConnect);
}

TEST_F(PollingWorkerZQTest, ChildrenInheritAlwaysPollingAtMountAndWhenItIsSwitched) {
  hub_.SetSlots({In(0)});
  worker_->SetAlwaysPolling(true);
  ASSERT_TRUE(worker_->Start(&recorder_));
  ASSERT_TRUE(Eventually([&] { return ChildrenPolling({0}); }));
  const auto first = ChildAt(0);
  EXPECT_TRUE(first->IsAlwaysPolling());
  // An always-polling child keeps reading its receiver's status.
  const std::size_t reads = receivers_[0]->Count(Match::TcpRead(16));
  EXPECT_TRUE(receivers_[0]->WaitForCount(Match::TcpRead(16), reads + 3, kWaitMs));

  // A receiver mounted later inherits it too.
  ASSERT_TRUE(ReadSlots({In(0), In(1)}));
  ASSERT_TRUE(Eventually([&] { return ChildrenPolling({0, 1}); }));
  EXPECT_TRUE(ChildAt(1)->IsAlwaysPolling());

  // No waiting is needed after this call: it switches the children itself before it returns.
  worker_->SetAlwaysPolling(false);
  EXPECT_FALSE(ChildAt(0)->IsAlwaysPolling());
  EXPECT_FALSE(ChildAt(1)->IsAlwaysPolling());
}

// The switch and the mounts of the hub thread take turns on the child list,
// so a child mounted while the hub is switched never keeps the old mode.
TEST_F(PollingWorkerZQTest, AlwaysPollingSwitchedWhileTheHubMountsReachesEveryChild) {
  // An interval of 1 instead of 20 makes the hub poll, and so mount, as often as it can, which
  // gives the switch more chances to fall into a mount.
  CPollingConfig::GetInstance().SetStatusPollingInterval(DT_ZQ, 1);
  hub_.SetSlots({In(0), In(1), In(2)});
  worker_->SetAlwaysPolling(true);
  ASSERT_TRUE(worker_->Start(&recorder_));
  ASSERT_TRUE(Eventually([&] { return ChildrenPolling({0, 1, 2}); }));
  std::atomic<bool> done{false};
  // Renews the request all the time, so that the polls keep reading the slot table and going
  // through the mount step.
  std::thread requester([&] {
    while (!done.load()) {
      worker_->SetReceiverInfoRequested();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  for (int i = 0; i < 40; ++i) {
    // The first new read may have begun before the switch below. By the second one, the hub thread
    // has finished the first one's poll, so mounting is under way in always-polling mode when the
    // mode is switched off.
    const std::size_t reads = hub_.Count(Match::TcpRead(SimHub::kReadSlots));
    worker_->SetAlwaysPolling(true);
    // Mounting again, in always-polling mode.
    ASSERT_TRUE(hub_.WaitForCount(Match::TcpRead(SimHub::kReadSlots), reads + 2, kWaitMs));
    worker_->SetAlwaysPolling(false);
    // The poll in progress ends; without always polling no other follows.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (const auto& child : worker_->GetChildWorkers()) {
      ASSERT_FALSE(child->IsAlwaysPolling()) << "switch " << i << " child " << child->GetIPAddress();
    }
  }
  done.store(true);
  requester.join();
}

TEST_F(PollingWorkerZQTest, SlotRebuildKeepsTheWorkerOfAReceiverThatStaysAndDropsTheOneThatLeft) {
  LogCapture log(1);
  hub_.SetSlots({In(0), In(1), Empty()});
  worker_->SetAlwaysPolling(true);
  ASSERT_TRUE(worker_->Start(&recorder_));
  ASSERT_TRUE(Eventually([&] { return ChildrenPolling({0, 1}); }));
  // Both shares are taken before the table changes: one to see the dropped worker stopped, the
  // other to recognise the worker that has to survive the move.
  const auto left = ChildAt(0);
  const auto moved = ChildAt(1);

  // Receiver 1 moves to slot 0, receiver 0 leaves, receiver 2 arrives.
  ASSERT_TRUE(ReadSlots({In(1), Empty(), In(2)}));
  ASSERT_TRUE(Eventually([&] { return ChildrenPolling({1, 2}); }));
  // Compares the objects, not the addresses: a new worker for the same receiver would poll just as
  // well but would have lost its connection and state.
  EXPECT_EQ(ChildAt(1), moved);
  EXPECT_TRUE(moved->IsRunning());
  EXPECT_EQ(ChildAt(0), nullptr);
  EXPECT_FALSE(left->IsRunning());
  EXPECT_EQ(worker_->FindWorker(left->GetDeviceHandle()), nullptr);
  // The simulator notices the closed connection in its own time, so this is a wait and not a plain
  // check.
  EXPECT_TRUE(receivers_[0]->WaitForEvent(SimEvent::kDisconnect, 1, kWaitMs));
  EXPECT_TRUE(
      log.Contains("<PollingWorkerZQ::RemoveGNXPollingWorker> <IP[" + receivers_[0]->GetAddress() + "]>"));
  auto hub = std::static_pointer_cast<const CDeviceZQ>(recorder_.Latest(kHubHandle));
  ASSERT_NE(hub->GetMountedReceiver(0), nullptr);
  // The handle moved with the receiver from slot 1 to slot 0; it belongs to the receiver, not to
  // the slot.
  EXPECT_EQ(hub->GetMountedReceiver(0)->GetHandle(), moved->GetDeviceHandle());

  // The same table again changes nothing, is still reported, and restarts
  // the children's poll counters: each reports a first poll again.
  const auto added = ChildAt(2);
  // Taken before the repeated read, because the count only grows: one more first poll than this
  // shows that the poll counter was reset.
  const std::size_t firsts = recorder_.Count(PollerReport::kFirstPolling, moved->GetDeviceHandle());
  ASSERT_TRUE(ReadSlots({In(1), Empty(), In(2)}));
  EXPECT_TRUE(recorder_.WaitFor(PollerReport::kFirstPolling, firsts + 1, kWaitMs, moved->GetDeviceHandle()));
  EXPECT_EQ(ChildAt(1), moved);
  EXPECT_EQ(ChildAt(2), added);
  EXPECT_EQ(worker_->GetChildWorkerCount(), 2u);
  const std::string reset = "<PollingWorker::ResetPollingCounter> <IP[" + receivers_[1]->GetAddress() + "]>";
  // Searches the entries instead of using Contains because the line's verbosity and category
  // matter here as well as its text.
  const auto entries = log.Entries();
  const auto line = std::find_if(entries.begin(), entries.end(),
                                 [&](const tessaly::testing::LogEntry& e) { return e.text == reset; });
  ASSERT_NE(line, entries.end()) << reset;
  EXPECT_EQ(line->verbosity, 1);
  EXPECT_EQ(line->category, "INFO_");

  // Every slot emptied: every child goes.
  ASSERT_TRUE(ReadSlots({Empty(), Empty(), Empty()}));
  EXPECT_TRUE(Eventually([&] { return worker_->GetChildWorkerCount() == 0; }));
  EXPECT_FALSE(moved->IsRunning());
  EXPECT_FALSE(added->IsRunning());
}

TEST_F(PollingWorkerZQTest, AFailedRebuildEmptiesTheSlotsAndTheSameTableReadAgainRebuildsThem) {
  LogCapture log(1);
  hub_.SetSlots({In(0), Empty(), Empty()});
  worker_->SetAlwaysPolling(true);
  ASSERT_TRUE(worker_->Start(&recorder_));
  ASSERT_TRUE(Eventually([&] { return ChildrenPolling({0}); }));
  const auto before = ChildAt(0);

  // No handle left for a new receiver: the rebuild fails.
  const std::uint32_t next = CTyxDevice::GetNextDeviceHandle();
  CTyxDevice::SetNextDeviceHandle(0xFFFFFFFF);
  // The result is kept and asserted only after the counter is restored. An ASSERT here would leave
  // the test at once on failure and hand the exhausted counter to the tests that follow.
  const bool failedRead = ReadSlots({In(0), In(1), Empty()});
  CTyxDevice::SetNextDeviceHandle(next + 1);
  ASSERT_TRUE(failedRead);
  // Receiver 0 was mounted and is in the new table as well, yet its worker goes too: a failed
  // rebuild leaves no slots at all, not the part that worked.
  EXPECT_TRUE(Eventually([&] { return worker_->GetChildWorkerCount() == 0; }));
  EXPECT_FALSE(before->IsRunning());
  EXPECT_TRUE(
      log.Contains("<CDeviceZQ::DoAddSlot> <Enable[1] Address[" + receivers_[1]->GetAddress() + "]>"));
  auto hub = std::static_pointer_cast<const CDeviceZQ>(recorder_.Latest(kHubHandle));
  // Zero slots, not three empty ones. The stored slot information is cleared with them, which is
  // why the same table counts as a change when it is read again below.
  EXPECT_EQ(hub->GetSlotCount(), 0);
  EXPECT_TRUE(hub->GetSlotInfo().IsEmpty());

  // The table that failed, read again, is news again.
  ASSERT_TRUE(ReadSlots({In(0), In(1), Empty()}));
  ASSERT_TRUE(Eventually([&] { return ChildrenPolling({0, 1}); }));
  // The test still holds the old worker, so a new one cannot reuse its memory, and different
  // pointers do mean a different worker.
  EXPECT_NE(ChildAt(0), before);
}

// One setting command: how to call it, the frame it must send, what the hub's status must hold
// afterwards and the start of its log line. Payload and state are separate because the hub need
// not store a value just as it was sent.
struct HubCommandCase {
  const char* name;
  std::function<bool(PollingWorkerZQ&)> call;
  std::uint8_t command;
  Bytes payload;          // the frame is built from it by the simulator's own framing
  std::size_t offset;     // where the hub keeps the setting in its status
  Bytes state;            // the status bytes there afterwards
  const char* logDetail;  // before "IP[...]>"
};

class PollingWorkerZQCommandTest : public PollingWorkerZQTest,
                                   public ::testing::WithParamInterface<HubCommandCase> {};

TEST_P(PollingWorkerZQCommandTest, SendsItsExactFrameAndTheHubTakesIt) {
  const HubCommandCase& c = GetParam();
  LogCapture log(1);
  Bytes status = hub_.GetStatus();
  // In the word sync case the payload is 2 and the status byte must end as 0x12: the 0x10 set here
  // survives and the source joins it.
  status[SimHub::kWordSyncOffset] = 0x10;  // word sync locked: the source write keeps it
  hub_.SetStatus(status);
  ASSERT_TRUE(worker_->Start(&recorder_));
  ASSERT_TRUE(recorder_.WaitFor(PollerReport::kFirstPolling, 1, kWaitMs, kHubHandle));

  ASSERT_TRUE(c.call(*worker_));
  // Selects writes of any command, so the size check also catches a second or stray write.
  const auto writes = hub_.Requests(Match{sim::Transport::kTcp, sim::kWrite, -1, -1});
  ASSERT_EQ(writes.size(), 1u);
  // Compared as hex text, so that a failure shows both frames. The expected one is built by the
  // simulator, not by the worker's own code.
  EXPECT_EQ(SimFrame::Hex(writes[0].raw), SimFrame::Hex(SimFrame::Make(6, 0, 0, 1, c.command, c.payload)));
  const Bytes after = hub_.GetStatus();
  EXPECT_EQ(SimFrame::Hex(Bytes(after.begin() + static_cast<std::ptrdiff_t>(c.offset),
                                after.begin() + static_cast<std::ptrdiff_t>(c.offset + c.state.size()))),
            SimFrame::Hex(c.state));
  // A line with no detail of its own, as for the alert setting, has "IP[" directly after its
  // opening bracket.
  EXPECT_TRUE(log.Contains(std::string(c.logDetail) + "IP[" + hub_.GetAddress() + "]>")) << c.logDetail;
}

// Text of up to 16 characters, filled up with blanks: "XYZ" becomes three letters and 13 blanks.
// Longer text would be copied past the end, so the callers cut it first.
Bytes NameBytes(const std::string& text) {
  Bytes bytes(16, ' ');
  std::copy(text.begin(), text.end(), bytes.begin());
  return bytes;
}

// Each byte gets its own value, 0xA0, 0xA1 and so on, so a field that is swapped, shifted or left
// out shows up in the frame and in the status.
tagGNXAlertFunctionSetting AlertSetting() {
  tagGNXAlertFunctionSetting afs{};
  auto* bytes = reinterpret_cast<std::uint8_t*>(&afs);
  for (std::size_t i = 0; i < sizeof afs; ++i) bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
  return afs;
}

// The same bytes serve as payload and as stored state: the setting travels as it lies in memory.
Bytes AlertBytes() {
  const tagGNXAlertFunctionSetting afs = AlertSetting();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&afs);
  return Bytes(bytes, bytes + sizeof afs);
}

// Covers commands 17 to 26, the name twice. The name of 17 characters shows where the cut falls:
// the frame and the hub get 16, "A" to "P", while the log line keeps the caller's whole text.
const HubCommandCase kHubCommands[] = {
    {"AntAtt",
     [](PollingWorkerZQ& w) { return w.cmd_ANT_ATT(AntAtt::_5dB, AntAtt::_10dB); },
     17,
     {1, 2},
     2,
     {1, 2},
     "<PollingWorkerZQ::cmd_ANT_ATT> <a[1] b[2] "},
    {"AntDcOutput",
     [](PollingWorkerZQ& w) { return w.cmd_ANT_DC_OUTPUT(AntDcOut::_12V); },
     18,
     {2},
     4,
     {2},
     "<PollingWorkerZQ::cmd_ANT_DC_OUTPUT> <ANT DC OUTPUT[2] "},
    {"AnalogOutputLevel",
     [](PollingWorkerZQ& w) { return w.cmd_ANALOG_OUTPUT_LEVEL(AnalogOutputLevel::LINE); },
     19,
     {1},
     5,
     {1},
     "<PollingWorkerZQ::cmd_ANALOG_OUTPUT_LEVEL> <ANALOG OUTPUT LEVEL[1] "},
    {"AesEbu",
     [](PollingWorkerZQ& w) { return w.cmd_AES_EBU_LVL_MIC(static_cast<ModeAESEBU>(2)); },
     20,
     {2},
     6,
     {2},
     "<PollingWorkerZQ::cmd_AES_EBU_LVL_MIC> <AES/EBU[2] "},
    {"WordSyncSource",
     [](PollingWorkerZQ& w) { return w.cmd_WORD_SYNC_SOURCE(WordSyncSource::EXTERNAL); },
     21,
     {2},
     7,
     {0x12},
     "<PollingWorkerZQ::cmd_WORD_SYNC_SOURCE> <WORD SYNC SOURCE[2] "},
    {"HpMonitorMode",
     [](PollingWorkerZQ& w) { return w.cmd_HP_MONITOR_MODE(HpMonitorMode::SOLO); },
     22,
     {1},
     8,
     {1},
     "<PollingWorkerZQ::cmd_HP_MONITOR_MODE> <HP MONITOR MODE[1] "},
    {"NameOfThreeLetters", [](PollingWorkerZQ& w) { return w.cmd_ZQ_NAME("XYZ"); }, 23, NameBytes("XYZ"), 9,
     NameBytes("XYZ"), "<PollingWorkerZQ::cmd_ZQ_NAME> <Name[XYZ] "},
    {"NameOfSeventeenCharacters", [](PollingWorkerZQ& w) { return w.cmd_ZQ_NAME("ABCDEFGHIJKLMNOPQ"); }, 23,
     NameBytes("ABCDEFGHIJKLMNOP"), 9, NameBytes("ABCDEFGHIJKLMNOP"),
     "<PollingWorkerZQ::cmd_ZQ_NAME> <Name[ABCDEFGHIJKLMNOPQ] "},
    {"AlertFunctionSetting", [](PollingWorkerZQ& w) { return w.cmd_ALERT_FUNCTION_SETTING(AlertSetting()); },
     24, AlertBytes(), 25, AlertBytes(), "<PollingWorkerZQ::cmd_ALERT_FUNCTION_SETTING> <"},
    {"SelectMonitor",
     [](PollingWorkerZQ& w) { return w.cmd_SELECT_MONITOR(0x2A); },
     25,
     {0x2A},
     45,
     {0x2A},
     "<PollingWorkerZQ::cmd_SELECT_MONITOR> <HP MONITOR SETTING[0x2A] "},
    {"QLSensitivity",
     [](PollingWorkerZQ& w) { return w.cmd_QL_SENSITIVITY(QL_Sensitivity::LOW); },
     26,
     {2},
     47,
     {2},
     "<PollingWorkerZQ::cmd_QL_SENSITIVITY> <QL SENSITIVITY[0x02] "},
};

// The case names become part of the test names, which googletest limits to letters, digits and
// underscores and requires to be unique.
INSTANTIATE_TEST_SUITE_P(Commands, PollingWorkerZQCommandTest, ::testing::ValuesIn(kHubCommands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PollingWorkerZQTest, AHubCommandFrameMatchesTheWireBytes) {
  ASSERT_TRUE(worker_->Start(&recorder_));
  ASSERT_TRUE(recorder_.WaitFor(PollerReport::kFirstPolling, 1, kWaitMs, kHubHandle));
  ASSERT_TRUE(worker_->cmd_ANT_DC_OUTPUT(AntDcOut::_12V));
  const auto writes = hub_.Requests(Match::TcpWrite(18));
  ASSERT_EQ(writes.size(), 1u);
  // Written out by hand, so a mistake shared by the worker and the simulator's framing would still
  // show. 0x12 is command 18 and 02 the value sent. The first eight bytes add up to 0x1C, and the
  // closing FF E4 is 0x10000 - 0x1C.
  EXPECT_EQ(SimFrame::Hex(writes[0].raw), "06 00 00 01 12 00 01 02 FF E4 ");
}

TEST_F(PollingWorkerZQTest, ARefusedHubCommandFailsAndLogsTheError) {
  LogCapture log(1);
  ASSERT_TRUE(worker_->Start(&recorder_));
  ASSERT_TRUE(recorder_.WaitFor(PollerReport::kFirstPolling, 1, kWaitMs, kHubHandle));
  hub_.AddFault(Match::TcpWrite(23), Fault::Refuse(), 0, 0);
  EXPECT_FALSE(worker_->cmd_ZQ_NAME("Rack A"));
  // Exactly one write: a refusal is final and the command is not sent again.
  EXPECT_EQ(hub_.Count(Match::TcpWrite(23)), 1u);
  bool found = false;
  for (const auto& e : log.Entries()) {
    if (e.text == "<PollingWorkerZQ::cmd_ZQ_NAME> <Name[Rack A] IP[" + hub_.GetAddress() + "]>") {
      // A command that succeeds logs a line of the same form, so the text alone proves nothing;
      // verbosity 0 and the ERROR category mark the failure.
      found = e.verbosity == 0 && e.category == "ERROR";
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(PollingWorkerZQTest, AStatusOf63BytesFailsThePoll) {
  LogCapture log(1);
  // The short status is set up after a good first poll, so another poll has to follow to meet it.
  worker_->SetAlwaysPolling(true);
  ASSERT_TRUE(worker_->Start(&recorder_));
  ASSERT_TRUE(recorder_.WaitFor(PollerReport::kFirstPolling, 1, kWaitMs, kHubHandle));
  Bytes status = hub_.GetStatus();
  // One byte below the required 64, the closest size that must be turned down.
  status.resize(63);
  hub_.SetStatus(status);
  ASSERT_TRUE(recorder_.WaitFor(PollerReport::kDeadOrAlive, 1, kWaitMs, kHubHandle));
  EXPECT_FALSE(recorder_.Last(PollerReport::kDeadOrAlive).alive);
  EXPECT_TRUE(log.Contains("<PollingWorkerZQ::GetCurrentStatus> <Invalid status data size[63bytes]>"));
  EXPECT_TRUE(log.Contains("<PollingWorkerZQ::OnPolling> <IP[" + hub_.GetAddress() + "]>"));
}

// What the hub's version and status reads take from a reply on the polls
// after the first, and whether the hub still counts as answering.
struct HubReplyCase {
  const char* name;
  // Runs while the worker is polling and after a complete first poll, so a value that a reply
  // fails to replace is still the one from that poll.
  std::function<void(SimHub&)> apply;
  bool alive;
  const char* version;  // the copy's version text
  const char* hubName;  // the copy's hub name
  const char* logLine;  // a line the reply leaves in the log
};

// Adds the reply cases to the shared fixture; each case gets a fresh hub and worker.
class PollingWorkerZQReplyTest : public PollingWorkerZQTest,
                                 public ::testing::WithParamInterface<HubReplyCase> {};

TEST_P(PollingWorkerZQReplyTest, VersionIsThePayloadsTextAndStatusIsExactlySixtyFourBytes) {
  const HubReplyCase& c = GetParam();
  LogCapture log(2);
  // Every poll reads the basic information too.
  CPollingConfig::GetInstance().Set(DT_ZQ, CDevicePollingSetting(0, kIntervalMs, kTimeoutMs, 0));
  worker_->SetAlwaysPolling(true);
  ASSERT_TRUE(worker_->Start(&recorder_));
  ASSERT_TRUE(recorder_.WaitFor(PollerReport::kFirstPolling, 1, kWaitMs, kHubHandle));
  c.apply(hub_);
  if (c.alive) {
    // Counted after the fault is in place. Five more status reads mean that the hub kept being
    // polled through several of the odd replies and was neither reported dead nor disconnected.
    const std::size_t reads = hub_.Count(Match::TcpRead(SimHub::kReadStatus));
    ASSERT_TRUE(hub_.WaitForCount(Match::TcpRead(SimHub::kReadStatus), reads + 5, kWaitMs));
    EXPECT_EQ(recorder_.Count(PollerReport::kDeadOrAlive), 0u);
    EXPECT_EQ(hub_.CountEvents(SimEvent::kDisconnect), 0u);
  } else {
    ASSERT_TRUE(recorder_.WaitFor(PollerReport::kDeadOrAlive, 1, kWaitMs, kHubHandle));
    EXPECT_FALSE(recorder_.Last(PollerReport::kDeadOrAlive).alive);
  }
  // Ends the threads before the device's fields are read below.
  worker_->Stop();
  const auto* hub = static_cast<const CDeviceZQ*>(worker_->GetDevice());
  EXPECT_EQ(hub->GetSystemVersion(), c.version);
  EXPECT_EQ(hub->GetCommonStatus().get_ZQ_NAME(), c.hubName);
  EXPECT_TRUE(log.Contains(c.logLine)) << c.logLine;
  // An odd reply to a read must leave its own log line and not this general one.
  EXPECT_FALSE(log.Contains("Not acknowledged"));
}

// For these reads the payload decides, not the acknowledgement. A refused version with 'E', '2',
// 0, 'x' still gives "E2", and "2.1", two blanks, a NUL and "zz" gives "2.1". A refused status of
// full size is taken over, while one of a single byte fails the poll.
const HubReplyCase kHubReplies[] = {
    {"VersionRefusedWithAText",
     [](SimHub& h) {
       h.AddFault(Match::TcpRead(SimHub::kReadVersion),
                  Fault::Raw(SimFrame::Make(6, 0, 0, 'N', SimHub::kReadVersion, {'E', '2', 0, 'x'})), 0, 0);
     },
     true, "E2", "ZQ-10", "<PollingWorkerZQ::GetSystemVersion> <System Version: E2>"},
    {"VersionUpToTheFirstNulWithoutTrailingBlanks",
     [](SimHub& h) {
       h.SetBlock("version", Bytes{'2', '.', '1', ' ', ' ', 0, 'z', 'z'});
     },
     true, "2.1", "ZQ-10", "<PollingWorkerZQ::GetSystemVersion> <System Version: 2.1>"},
    {"StatusRefusedWithTheWholeStatus",
     [](SimHub& h) {
       // The new name is what shows that the refused reply was used: "STAGE HUB" can reach the
       // copy only through that status.
       h.SetName("STAGE HUB");
       h.AddFault(Match::TcpRead(SimHub::kReadStatus), Fault::Refuse(), 0, 0);
     },
     true, "2.00", "STAGE HUB", "<CommandHelper::SendCommand(TCP)> <NAK>"},
    {"StatusRefusedWithOneByte",
     [](SimHub& h) {
       // The hub is renamed here as well, but the one-byte reply cannot carry the name, so the
       // copy must keep "ZQ-10".
       h.SetName("STAGE HUB");
       h.AddFault(Match::TcpRead(SimHub::kReadStatus),
                  Fault::Raw(SimFrame::Make(6, 0, 0, 'N', SimHub::kReadStatus, {0x01})), 0, 0);
     },
     false, "2.00", "ZQ-10", "<PollingWorkerZQ::GetCurrentStatus> <Invalid status data size[1bytes]>"},
};

INSTANTIATE_TEST_SUITE_P(Replies, PollingWorkerZQReplyTest, ::testing::ValuesIn(kHubReplies),
                         [](const ::testing::TestParamInfo<HubReplyCase>& info) { return info.param.name; });

TEST_F(PollingWorkerZQTest, RefusedOrShortSlotTablesChangeNothingButTheRequestIsStillReported) {
  hub_.SetSlots({In(0)});
  worker_->SetAlwaysPolling(true);
  ASSERT_TRUE(worker_->Start(&recorder_));
  ASSERT_TRUE(Eventually([&] { return ChildrenPolling({0}); }));
  const auto child = ChildAt(0);

  hub_.AddFault(Match::TcpRead(SimHub::kReadSlots), Fault::Refuse(), 0, 1);
  // The refused read is still reported with the receivers bit, which is why this returns true
  // although receiver 1 is never mounted.
  ASSERT_TRUE(ReadSlots({In(1)}));
  hub_.SetSlotTable({0x01, 0x01, 0x7F, 0x00, 0x00});  // five bytes: no room for an entry
  // The request is made by hand because ReadSlots would replace the raw table with a well-formed
  // one.
  const std::size_t before = HubReports();
  worker_->SetReceiverInfoRequested();
  ASSERT_TRUE(Eventually([&] { return HubReports() > before; }));
  EXPECT_EQ(LastHubReport().mask & 0x10000u, 0x10000u);
  // Still the same worker for receiver 0, although the refused table named receiver 1 in its
  // place.
  EXPECT_EQ(ChildAt(0), child);
  EXPECT_EQ(worker_->GetChildWorkerCount(), 1u);
  worker_->Stop();
  auto* hub = static_cast<CDeviceZQ*>(worker_->GetDevice());
  ASSERT_EQ(hub->GetSlotCount(), 3);
  EXPECT_EQ(hub->GetMountedReceiver(0)->GetIPAddress(), receivers_[0]->GetAddress());
}

// A slot table: the count byte, then `entries` enabled slots of receivers at
// 127.0.0.10 and up, then `extraBytes` zero bytes.
Bytes SlotTable(std::uint8_t count, std::size_t entries, std::size_t extraBytes = 0) {
  // The count byte is independent of the entries that follow, so a table can promise more than it
  // holds. The size is 1 + 5 * entries + extraBytes, and with 200 entries the last address byte
  // reaches 209, which still fits.
  Bytes table{count};
  for (std::size_t i = 0; i < entries; ++i) {
    const Bytes entry{0x01, 127, 0, 0, static_cast<std::uint8_t>(10 + i)};
    table.insert(table.end(), entry.begin(), entry.end());
  }
  table.insert(table.end(), extraBytes, 0x00);
  return table;
}

TEST_F(PollingWorkerZQTest, ATableBeyondThreeSlotsOrPromisingMoreThanItHoldsChangesNothing) {
  hub_.SetSlots({In(0)});
  worker_->SetAlwaysPolling(true);
  ASSERT_TRUE(worker_->Start(&recorder_));
  ASSERT_TRUE(Eventually([&] { return ChildrenPolling({0}); }));
  const auto child = ChildAt(0);
  // The limits are at most three slots, at most 16 bytes and no fewer entries than the count says.
  // Three slots and a spare byte make 17, too long; a count of 5 in 16 bytes would need 26; a
  // count of 2 in 6 bytes would need 11, though 6 passes the minimum size.
  const struct {
    Bytes table;
    const char* line;
  } cases[] = {
      {SlotTable(200, 200), "[1001bytes] RECEIVER NUM[200]>"},  // would start 200 workers
      {SlotTable(4, 4), "[21bytes] RECEIVER NUM[4]>"},
      {SlotTable(3, 3, 1), "[17bytes] RECEIVER NUM[3]>"},
      {SlotTable(5, 3), "[16bytes] RECEIVER NUM[5]>"},
      {SlotTable(2, 1), "[6bytes] RECEIVER NUM[2]>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A new capture for each case, so the expected line cannot come from an earlier one.
    LogCapture log(1);
    hub_.SetSlotTable(c.table);
    const std::size_t before = HubReports();
    worker_->SetReceiverInfoRequested();
    ASSERT_TRUE(Eventually([&] { return HubReports() > before; }));
    EXPECT_EQ(LastHubReport().mask & 0x10000u, 0x10000u);
    EXPECT_TRUE(log.Contains(
        std::string("<PollingWorkerZQ::OnPollingReceiverInfo> <Invalid receiver information") + c.line));
    EXPECT_EQ(worker_->GetChildWorkerCount(), 1u);
    EXPECT_EQ(ChildAt(0), child);
  }
  worker_->Stop();
  auto* hub = static_cast<CDeviceZQ*>(worker_->GetDevice());
  ASSERT_EQ(hub->GetSlotCount(), 3);
  EXPECT_EQ(hub->GetMountedReceiver(0)->GetIPAddress(), receivers_[0]->GetAddress());
}

TEST_F(PollingWorkerZQTest, StopEndsTheHubThenItsChildrenAndStartBringsThemBack) {
  hub_.SetSlots({In(0), In(1)});
  ASSERT_TRUE(worker_->Start(&recorder_));
  ASSERT_TRUE(Eventually([&] { return ChildrenPolling({0, 1}); }));
  // Holds the workers across the stop, to show that the restart uses these same objects and not
  // new ones.
  const auto children = worker_->GetChildWorkers();

  EXPECT_TRUE(worker_->Stop());
  EXPECT_FALSE(worker_->IsRunning());
  for (const auto& child : children) EXPECT_FALSE(child->IsRunning());
  // Stopping leaves the children in the list; the next Start depends on finding them there.
  EXPECT_EQ(worker_->GetChildWorkerCount(), 2u);

  ASSERT_TRUE(worker_->Start(&recorder_));
  // No wait: Start has already started the children when it returns.
  for (const auto& child : children) EXPECT_TRUE(child->IsRunning());
  // Exactly two, one first poll for each Start: a restarted worker begins its poll count anew.
  EXPECT_TRUE(Eventually([&] { return recorder_.Count(PollerReport::kFirstPolling, kHubHandle) == 2; }));
}

// Client calls are serialised as the Poller serialises them; the hub's own
// thread rebuilds its slots and drops children at the same time.
TEST_F(PollingWorkerZQTest, CommandsToMountedReceiversWhileTheSlotTableFlips) {
  PollingTimings::Scope fast{PollingTimings{500, 1, 1, 3}};
  hub_.SetSlots({In(0), In(1), Empty()});
  worker_->SetAlwaysPolling(true);
  ASSERT_TRUE(worker_->Start(&recorder_));
  ASSERT_TRUE(Eventually([&] { return ChildrenPolling({0, 1}); }));

  // Takes the place of the Poller lock, which clients hold around a whole call. The hub's thread
  // does not take it, so slots are rebuilt while commands are running.
  std::mutex pollerLock;
  std::atomic<bool> done{false};
  std::atomic<int> sent{0};
  std::atomic<int> acknowledged{0};
  auto client = [&](int receiver) {
    while (!done.load()) {
      std::lock_guard<std::mutex> lock(pollerLock);
      // As the Poller routes it: find the child by handle, keep the share
      // for the whole command.
      PollingWorkerZQ::ChildWorker child;
      // Finds the handle by address, then asks for the worker by handle as a client would. The hub
      // may drop the child between the two steps; FindWorker then returns null and the round is
      // skipped.
      for (const auto& c : worker_->GetChildWorkers()) {
        if (c->GetIPAddress() == receivers_[receiver]->GetAddress())
          child = worker_->FindWorker(c->GetDeviceHandle());
      }
      if (!child) continue;
      ++sent;
      // The hub may stop this child during the command, so a failure is allowed and counted apart.
      // What must hold is that the share keeps the worker alive until the call returns.
      if (child->cmd_RECEIVER_NAME("Stress")) ++acknowledged;
    }
  };
  std::thread a(client, 0);
  std::thread b(client, 1);
  std::thread c([&] {
    while (!done.load()) {
      {
        std::lock_guard<std::mutex> lock(pollerLock);
        // A third client that visits every child under the child-list lock, competing with the hub
        // thread's unlinking and mounting.
        worker_->SetAlwaysPolling(true);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  });
  // Going round these tables makes receivers stay, move, leave and arrive, empties the hub and
  // fills it again. Twelve rounds are three passes over the four tables, and round 11 (11 % 4 = 3)
  // ends on the full one.
  const std::vector<std::vector<SimHub::Slot>> tables = {
      {In(0), In(1), Empty()}, {In(1), Empty(), In(2)}, {Empty(), Empty(), Empty()}, {In(2), In(0), In(1)}};
  for (int round = 0; round < 12; ++round) {
    ASSERT_TRUE(ReadSlots(tables[static_cast<std::size_t>(round) % tables.size()]));
  }
  done.store(true);
  a.join();
  b.join();
  c.join();
  // How many commands get through depends on timing, so the test asks only that some were sent and
  // some acknowledged.
  EXPECT_GT(sent.load(), 0);
  EXPECT_GT(acknowledged.load(), 0);
  // The last table mounts all three.
  EXPECT_TRUE(Eventually([&] { return ChildrenPolling({0, 1, 2}); }));
}

}  // namespace
}  // namespace ctyx
