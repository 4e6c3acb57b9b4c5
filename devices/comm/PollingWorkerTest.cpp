/*
 * Drives PollingWorker through a small subclass against a simulated device, and checks the
 * connection sequence, the polls, the reports, the command queue and stopping. The worker runs on
 * its own thread and is judged from two sides: what the recording callback was told, and what the
 * simulator's journal says arrived. Most tests start the worker, wait for its first-polling report
 * and then add a fault, a command or a stop. The device copy is read before a start or after a
 * stop, because the worker's thread changes it in between.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/CommandHelper.h"
#include "devices/comm/PollingTimings.h"
#include "devices/comm/PollingWorker.h"
#include "devices/model/CDeviceGNX.h"
#include "foundation/platform/Clock.h"
#include "testing/LogCapture.h"
#include "testing/SimDevice.h"

namespace ctyx {
namespace {

using sim::Bytes;
using sim::Fault;
using sim::Match;
using sim::SimDevice;
using sim::SimEvent;
using sim::SimKind;

constexpr std::uint8_t kVersionRead = 2;
constexpr std::uint8_t kStatusRead = 16;
constexpr std::uint8_t kSettingWrite = 87;
// A response is waited for three times, so a silent device holds one attempt for about 3 * 40 =
// 120 ms.
constexpr std::uint32_t kTimeoutMs = 40;
constexpr std::uint32_t kIntervalMs = 20;

// A worker whose poll reads a version (first poll of a connection and when
// the basic-information interval has passed) and a 4-byte status block.
class TestWorker : public PollingWorker {
 public:
  explicit TestWorker(const CTyxDevice* device) : PollingWorker(device) {}
  // Must stop here and not leave it to the base class: a poll still running would otherwise call
  // OnPolling after status_ is gone.
  ~TestWorker() override { Stop(); }

  std::uint64_t LastPollCounter() const { return lastCounter_.load(); }

 protected:
  bool OnPolling(std::uint64_t pollCounter) override {
    lastCounter_.store(pollCounter);
    // A first poll without a version fails at once and skips the status read.
    if (pollCounter == 0 && !ReadVersion()) return false;
    bool acknowledged = false;
    if (!CommandHelper::SendReadCommand(GetConnection(), GetRetryCount(), kStatusRead, 1, acknowledged,
                                        GetReplyBuffer(), 4, 0)) {
      return false;
    }
    // Copied out before ReadVersion below can reuse the same reply buffer.
    Bytes status(GetReplyBuffer().GetData(), GetReplyBuffer().GetData() + GetReplyBuffer().GetSize());
    // status_ starts empty, so the first answered status counts as a change and the first report
    // carries 0x10. It is not cleared by a reconnect.
    if (status != status_) {
      status_ = status;
      AddModifiedMask(0x10);
    }
    if (pollCounter != 0 && IsBasicInfoIntervalElapsed()) {
      // Set before the read, whose result is ignored: a missing version neither fails the poll nor
      // is asked for again until the next interval.
      SetLastBasicInfoTime();
      ReadVersion();
    }
    return true;
  }
  bool GetPollingSetting(CDevicePollingSetting& setting) override {
    CPollingConfig::GetInstance().Get(GetDeviceType(), setting);
    return true;
  }

 private:
  bool ReadVersion() {
    bool acknowledged = false;
    return CommandHelper::SendReadCommand(GetConnection(), GetRetryCount(), kVersionRead, 1, acknowledged,
                                          GetReplyBuffer(), 8, 0);
  }

  Bytes status_;
  // Atomic because the worker's thread writes it while a test may read it.
  std::atomic<std::uint64_t> lastCounter_{0};
};

// One record for all kinds: mask and initial are filled in for kDeviceInfo, alive and unreported
// for kDeadOrAlive, and the rest keep their defaults.
struct Report {
  enum Kind { kFirstPolling, kDeviceInfo, kDeadOrAlive, kRFValue } kind;
  std::uint32_t mask = 0;
  bool initial = false;
  bool alive = false;
  bool unreported = false;
  bool polled = false;  // the device copy's Polled attribute at the call
};

class RecordingCallback : public PollerCallback {
 public:
  void OnPollerNotifyFirstPolling(CTyxDevice* device) override { Add({Report::kFirstPolling}, device); }
  void OnPollerNotifyDeviceInfo(CTyxDevice* device, std::uint32_t mask, const tyxglib::DateTime&,
                                bool initial) override {
    Report r{Report::kDeviceInfo};
    r.mask = mask;
    r.initial = initial;
    Add(r, device);
  }
  void OnPollerNotifyDeadOrAlive(CTyxDevice* device, bool alive, const tyxglib::DateTime&,
                                 bool unreported) override {
    Report r{Report::kDeadOrAlive};
    r.alive = alive;
    r.unreported = unreported;
    Add(r, device);
  }
  void OnPollerNotifyRFValue(CTyxDevice*, Channel, const std::int64_t*, int, const tagLogSRDataV5*) override {
    // Passes no device, so polled stays false for RF values.
    Add({Report::kRFValue}, nullptr);
  }

  std::vector<Report> Reports() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
  }
  std::size_t Count(Report::Kind kind) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(reports_.begin(), reports_.end(), [kind](const Report& r) { return r.kind == kind; }));
  }
  // The count is the total since the callback was made. The predicate runs with mutex_ held, so it
  // counts reports_ directly; calling Count() here would lock the mutex a second time.
  bool WaitFor(Report::Kind kind, std::size_t count, std::uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
      return static_cast<std::size_t>(std::count_if(reports_.begin(), reports_.end(),
                                                    [kind](const Report& r) { return r.kind == kind; })) >=
             count;
    });
  }

 private:
  // Reads the attribute during the call, because the worker goes on to change its copy afterwards.
  void Add(Report r, CTyxDevice* device) {
    if (device != nullptr) r.polled = device->IsPolled();
    std::lock_guard<std::mutex> lock(mutex_);
    reports_.push_back(r);
    changed_.notify_all();
  }
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Report> reports_;
};

// Counts in a copy of the list, so that several checks in a test look at the same moment.
std::size_t CountOf(const std::vector<Report>& reports, Report::Kind kind) {
  return static_cast<std::size_t>(
      std::count_if(reports.begin(), reports.end(), [kind](const Report& r) { return r.kind == kind; }));
}

class PollingWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = CPollingConfig::GetInstance();
    CPollingConfig::GetInstance().Set(DT_GNX, CDevicePollingSetting(3600, kIntervalMs, kTimeoutMs, 0));
    // The replies are set up before the device starts, so the worker's first poll already finds
    // them.
    device_.OnRead(kVersionRead, 0, Bytes{'1', '.', '0', '0', 0, 0, 0, 0});
    device_.SetBlock("status", Bytes{1, 2, 3, 4});
    device_.OnReadBlock(kStatusRead, 0, "status");
    // A setting write on any channel puts its value into byte 3 of the status block, so a command
    // also shows in the next status read.
    device_.OnWritePatch(kSettingWrite, -1, "status", 3);
    ASSERT_TRUE(device_.Start());
    object_ = CTyxDevice::CreateDevice(DT_GNX, Model::GNX_K10, device_.GetAddress().c_str());
    // The worker works on a copy of this object, so the handle has to be set before MakeWorker.
    object_->SetHandle(42);
  }
  void TearDown() override {
    // The worker goes first, so that it neither polls under the restored settings nor reports to a
    // callback that is gone.
    worker_.reset();
    CPollingConfig::GetInstance() = saved_;
  }

  TestWorker& MakeWorker() {
    worker_ = std::make_unique<TestWorker>(object_.get());
    return *worker_;
  }
  // A write command as the kinds' cmd_ operations build them.
  static EthernetCommandPtr Write(std::uint8_t value, std::uint32_t channel = 1) {
    return std::make_shared<EthernetCommand>(EthernetCommand::kWrite, kSettingWrite, 1, value, channel, 1);
  }
  std::size_t StatusReads() const { return device_.Count(Match::TcpRead(kStatusRead)); }

  // Short fixed waits; one test uses the real ones (PollingWorkerSlowTest).
  PollingTimings::Scope timings_{PollingTimings{2000, 10, 1, 3}};
  CPollingConfig saved_;
  SimDevice device_{SimKind::kReceiver};
  std::unique_ptr<CTyxDevice> object_;
  RecordingCallback callback_;
  // Last in the list, so it is destroyed before the callback, the object and the simulated device
  // that it uses.
  std::unique_ptr<TestWorker> worker_;
};

TEST_F(PollingWorkerTest, ConnectsThroughTheFullSequencePollsOnceAndReportsTheFirstPoll) {
  TestWorker& worker = MakeWorker();
  EXPECT_FALSE(worker.GetDevice()->IsPolled());
  ASSERT_TRUE(worker.Start(&callback_));
  ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, 1, 2000));
  // Without always polling nothing follows the first poll.
  std::this_thread::sleep_for(std::chrono::milliseconds(kIntervalMs * 6));

  const auto journal = device_.Journal();
  // At least four entries make the indexing below valid; the exact count at the end then shows
  // that nothing came after the first poll.
  ASSERT_GE(journal.size(), 4u);
  EXPECT_EQ(journal[0].transport, sim::Transport::kUdp);
  EXPECT_EQ(journal[0].command, CommandHelper::kConnectionRequest);
  EXPECT_EQ(journal[0].outcome, "ack");
  EXPECT_EQ(journal[1].event, SimEvent::kConnect);
  EXPECT_EQ(journal[2].command, kVersionRead);
  // The version was read over the connection just opened.
  EXPECT_EQ(journal[2].connection, journal[1].connection);
  EXPECT_EQ(journal[3].command, kStatusRead);
  EXPECT_EQ(journal.size(), 4u);

  const auto reports = callback_.Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].kind, Report::kDeviceInfo);
  EXPECT_TRUE(reports[0].initial);  // neither monitoring nor mounted in a hub
  EXPECT_EQ(reports[0].mask, 0x10u);
  EXPECT_FALSE(reports[0].polled);  // set after the report
  EXPECT_EQ(reports[1].kind, Report::kFirstPolling);
  EXPECT_TRUE(worker.IsConnectionOpen());
  // There is nothing to reconnect while the connection is open, so the request is turned down.
  EXPECT_FALSE(worker.TryToReconnect());  // the connection is open
}

TEST_F(PollingWorkerTest, AlwaysPollingPollsOnItsIntervalAndReportsOnlyChanges) {
  TestWorker& worker = MakeWorker();
  worker.SetAlwaysPolling(true);
  ASSERT_TRUE(worker.Start(&callback_));
  // Six unchanged reads should have led to one report, so the change made next brings the second.
  ASSERT_TRUE(device_.WaitForCount(Match::TcpRead(kStatusRead), 6, 3000));
  device_.SetBlock("status", Bytes{9, 9, 9, 9});
  ASSERT_TRUE(callback_.WaitFor(Report::kDeviceInfo, 2, 2000));
  worker.Stop();  // before the device copy is read

  const auto reads = device_.Requests(Match::TcpRead(kStatusRead));
  for (std::size_t i = 1; i < reads.size(); ++i) {
    // Allows 2 ms for the rounding of the two times: at an interval of 20 ms, 18 still passes.
    EXPECT_GE(reads[i].atMs - reads[i - 1].atMs, static_cast<std::int64_t>(kIntervalMs) - 2);
  }
  const auto reports = callback_.Reports();
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports[0].kind, Report::kDeviceInfo);
  EXPECT_FALSE(reports[0].initial);                      // the copy is monitoring
  EXPECT_EQ(CountOf(reports, Report::kDeviceInfo), 2u);  // the first poll and the one change
  EXPECT_EQ(CountOf(reports, Report::kFirstPolling), 1u);
  EXPECT_TRUE(worker.GetDevice()->IsMonitoring());
  EXPECT_EQ(device_.Count(Match::TcpRead(kVersionRead)), 1u);  // basic information: an hour away
}

// The first write is answered 2 * 40 + 20 = 100 ms late, inside the 120 ms that three waits of 40
// ms allow, so it succeeds and holds the worker long enough for the others to queue.
TEST_F(PollingWorkerTest, ExecutesQueuedCommandsInOrderOverTheConnection) {
  TestWorker& worker = MakeWorker();
  ASSERT_TRUE(worker.Start(&callback_));
  ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, 1, 2000));

  // The first write answers late (within the socket's response waits), so
  // the other two queue up behind it.
  device_.AddFault(Match::TcpWrite(kSettingWrite), Fault::Late(kTimeoutMs * 2 + 20));
  std::vector<EthernetCommandPtr> commands{Write(0xA1), Write(0xB2, 2), Write(0xC3)};
  std::vector<std::thread> senders;
  std::atomic<int> succeeded{0};
  for (std::size_t i = 0; i < commands.size(); ++i) {
    senders.emplace_back([&, i] {
      if (worker.SendCommand(commands[i]) && commands[i]->GetResult()) succeeded.fetch_add(1);
    });
    if (i == 0) {
      // Once the device has the first write, that command is off the queue and holds the worker.
      ASSERT_TRUE(device_.WaitForCount(Match::TcpWrite(kSettingWrite), 1, 2000));
    } else {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      // Each later sender starts after the one before it is queued (1, then 2 waiting), which
      // fixes the order that is checked below.
      while (worker.GetQueuedCommandCount() < i && std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
      }
      ASSERT_EQ(worker.GetQueuedCommandCount(), i);
    }
  }
  for (auto& t : senders) t.join();
  EXPECT_EQ(succeeded.load(), 3);

  const auto writes = device_.Requests(Match::TcpWrite(kSettingWrite));
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].payload, Bytes{0xA1});
  EXPECT_EQ(writes[1].payload, Bytes{0xB2});
  EXPECT_EQ(writes[1].channel, 2);
  EXPECT_EQ(writes[2].payload, Bytes{0xC3});
  // A 10 ms pause follows each successful command.
  EXPECT_GE(writes[2].atMs - writes[1].atMs, 9);
  // All three writes change the same byte, so the value left there is that of the last command
  // executed.
  EXPECT_EQ(device_.GetBlock("status"), (Bytes{1, 2, 3, 0xC3}));
  EXPECT_EQ(StatusReads(), 1u);  // still polled only once
}

TEST_F(PollingWorkerTest, ThreeFailedPollsCloseTheConnectionAndReportDeadOnce) {
  TestWorker& worker = MakeWorker();
  worker.SetAlwaysPolling(true);
  ASSERT_TRUE(worker.Start(&callback_));
  ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, 1, 2000));
  const std::size_t before = StatusReads();
  // The 0, 0 makes the fault begin at once and last, so no later poll can succeed.
  device_.AddFault(Match::TcpRead(kStatusRead), Fault::NoAnswer(), 0, 0);
  ASSERT_TRUE(callback_.WaitFor(Report::kDeadOrAlive, 1, 3000));
  ASSERT_TRUE(device_.WaitForEvent(SimEvent::kDisconnect, 1, 1000));
  // Five intervals in which a worker that kept polling or reported twice would show up in the
  // counts below.
  std::this_thread::sleep_for(std::chrono::milliseconds(kIntervalMs * 5));

  // Retry count 0: one read per failed poll, three polls, then nothing.
  EXPECT_EQ(StatusReads() - before, 3u);
  const auto journal = device_.Journal();
  EXPECT_EQ(journal.back().event, SimEvent::kDisconnect);
  EXPECT_EQ(journal.back().outcome, "closed by peer");
  const auto reports = callback_.Reports();
  ASSERT_EQ(CountOf(reports, Report::kDeadOrAlive), 1u);
  EXPECT_FALSE(reports.back().alive);
  EXPECT_FALSE(reports.back().unreported);  // it had been polled
  EXPECT_FALSE(worker.IsConnectionOpen());
  worker.Stop();
  // The stop before this keeps the dead mark: IsAlive reflects the report, not the end of the run.
  EXPECT_FALSE(worker.GetDevice()->IsAlive());
}

TEST_F(PollingWorkerTest, FailedPollLimitComesFromTheTimingProfile) {
  // Replaces the fixture's timings until the test ends. It comes before the worker is made and
  // differs in the last value, the number of failed polls in a row that closes the connection.
  PollingTimings::Scope limit{PollingTimings{2000, 10, 1, 2}};
  TestWorker& worker = MakeWorker();
  worker.SetAlwaysPolling(true);
  ASSERT_TRUE(worker.Start(&callback_));
  ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, 1, 2000));
  const std::size_t before = StatusReads();
  device_.AddFault(Match::TcpRead(kStatusRead), Fault::NoAnswer(), 0, 0);
  ASSERT_TRUE(callback_.WaitFor(Report::kDeadOrAlive, 1, 3000));
  EXPECT_EQ(StatusReads() - before, 2u);
}

TEST_F(PollingWorkerTest, TwoFailedPollsAndASuccessStartTheCountAgain) {
  TestWorker& worker = MakeWorker();
  worker.SetAlwaysPolling(true);
  ASSERT_TRUE(worker.Start(&callback_));
  ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, 1, 2000));
  // fail, fail, pass, fail, fail, pass: never three in a row
  device_.AddFault(Match::TcpRead(kStatusRead), Fault::NoAnswer(), 0, 2);
  // This fault lets three reads go by, the two that fail under the first fault and the one that
  // passes, and then fails two more.
  device_.AddFault(Match::TcpRead(kStatusRead), Fault::NoAnswer(), 3, 2);
  const std::size_t before = StatusReads();
  // Eight further reads cover the whole pattern and leave polls after it, so a count that was not
  // started again would have reached three by then.
  ASSERT_TRUE(device_.WaitForCount(Match::TcpRead(kStatusRead), before + 8, 3000));
  EXPECT_EQ(callback_.Count(Report::kDeadOrAlive), 0u);
  EXPECT_TRUE(worker.IsConnectionOpen());
  EXPECT_EQ(device_.CountEvents(SimEvent::kDisconnect), 0u);
}

TEST_F(PollingWorkerTest, ComesBackAliveAfterTryToReconnectAndPollsAsAFirstPollAgain) {
  TestWorker& worker = MakeWorker();
  worker.SetAlwaysPolling(true);
  ASSERT_TRUE(worker.Start(&callback_));
  ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, 1, 2000));
  // Exactly three reads fail, enough to close the connection, so the device answers again by the
  // time of the reconnect.
  device_.AddFault(Match::TcpRead(kStatusRead), Fault::NoAnswer(), 0, 3);
  ASSERT_TRUE(callback_.WaitFor(Report::kDeadOrAlive, 1, 3000));
  ASSERT_TRUE(device_.WaitForEvent(SimEvent::kDisconnect, 1, 1000));
  // A dead device is left alone until asked.
  std::this_thread::sleep_for(std::chrono::milliseconds(kIntervalMs * 4));
  EXPECT_EQ(device_.Count(Match::Udp(CommandHelper::kConnectionRequest)), 1u);

  // True means that the request was taken; the connection itself is made later, on the worker's
  // thread.
  ASSERT_TRUE(worker.TryToReconnect());
  ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, 2, 3000));
  const auto reports = callback_.Reports();
  ASSERT_EQ(CountOf(reports, Report::kDeadOrAlive), 2u);
  // Searched from the back, as the dead report comes first and the alive one is wanted.
  const auto alive = std::find_if(reports.rbegin(), reports.rend(),
                                  [](const Report& r) { return r.kind == Report::kDeadOrAlive; });
  EXPECT_TRUE(alive->alive);
  // The alive report comes before the poll on the new connection, and the first-polling report
  // ends the sequence.
  EXPECT_EQ(reports.back().kind, Report::kFirstPolling);

  // The device saw a second connection sequence and a first poll on the new connection.
  EXPECT_EQ(device_.Count(Match::Udp(CommandHelper::kConnectionRequest)), 2u);
  ASSERT_EQ(device_.CountEvents(SimEvent::kConnect), 2u);
  const auto versions = device_.Requests(Match::TcpRead(kVersionRead));
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_NE(versions[0].connection, versions[1].connection);
  EXPECT_FALSE(worker.TryToReconnect());
  worker.Stop();
  EXPECT_TRUE(worker.GetDevice()->IsAlive());
}

TEST_F(PollingWorkerTest, AReconnectRequestMetByTheConnectionInProgressIsNotKeptForALaterClose) {
  // The connection request is answered late, so the request below comes
  // while the worker is still connecting; the connection it gets meets it.
  CPollingConfig::GetInstance().SetWaitResponseTimeout(DT_GNX, 800);
  // The answer comes after 300 ms, which the longer time-out of 800 ms allows for; the fixture's
  // 40 ms would have given up on it.
  device_.AddFault(Match::Udp(CommandHelper::kConnectionRequest), Fault::Late(300));
  TestWorker& worker = MakeWorker();
  worker.SetAlwaysPolling(true);
  ASSERT_TRUE(worker.Start(&callback_));
  ASSERT_TRUE(device_.WaitForCount(Match::Udp(CommandHelper::kConnectionRequest), 1, 2000));
  // Makes sure that the request falls into the time when the worker is still connecting, the case
  // under test.
  ASSERT_FALSE(worker.IsConnectionOpen());
  EXPECT_TRUE(worker.TryToReconnect());
  ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, 1, 3000));

  // Closed after three failed polls: left alone until asked again.
  device_.AddFault(Match::TcpRead(kStatusRead), Fault::Close(), 0, 0);
  ASSERT_TRUE(callback_.WaitFor(Report::kDeadOrAlive, 1, 3000));
  ASSERT_FALSE(worker.IsConnectionOpen());
  std::this_thread::sleep_for(std::chrono::milliseconds(kIntervalMs * 6));
  // A request kept from before would have reconnected by itself after the close, making this count
  // 2.
  EXPECT_EQ(device_.Count(Match::Udp(CommandHelper::kConnectionRequest)), 1u);
  EXPECT_EQ(callback_.Count(Report::kDeadOrAlive), 1u);
  EXPECT_FALSE(worker.IsConnectionOpen());

  // The close fault lasts until cleared and would fail the polls of the new connection too.
  device_.ClearFaults();
  ASSERT_TRUE(worker.TryToReconnect());
  EXPECT_TRUE(callback_.WaitFor(Report::kFirstPolling, 2, 3000));
  EXPECT_EQ(device_.Count(Match::Udp(CommandHelper::kConnectionRequest)), 2u);
}

TEST_F(PollingWorkerTest, FirstConnectionFailureReportsDeadUnreportedAndCommandsWaitInTheQueue) {
  // The first connection attempt has to fail, so listening is turned off before the worker starts.
  ASSERT_TRUE(device_.SetListening(false));
  PollingTimings::Scope shortWait{PollingTimings{150, 10, 1, 3}};
  TestWorker& worker = MakeWorker();
  ASSERT_TRUE(worker.Start(&callback_));
  ASSERT_TRUE(callback_.WaitFor(Report::kDeadOrAlive, 1, 3000));
  auto reports = callback_.Reports();
  EXPECT_FALSE(reports[0].alive);
  EXPECT_TRUE(reports[0].unreported);  // never polled, not monitoring

  // The connection is closed: the command is not executed and times out.
  const auto start = std::chrono::steady_clock::now();
  auto command = Write(0x55);
  EXPECT_FALSE(worker.SendCommand(command));
  const auto waited = std::chrono::steady_clock::now() - start;
  // A little under the 150 ms command wait, to leave room for timer granularity.
  EXPECT_GE(waited, std::chrono::milliseconds(140));
  // The command wait, one response time-out and slack: 150 + 40 + 500 = 690 ms.
  EXPECT_LT(waited, std::chrono::milliseconds(150 + kTimeoutMs + 500));
  EXPECT_FALSE(command->GetResult());
  EXPECT_EQ(worker.GetQueuedCommandCount(), 0u);  // taken back by its sender
  // One owner is left: neither the queue nor the worker still shares the command.
  EXPECT_EQ(command.use_count(), 1);

  ASSERT_TRUE(device_.SetListening(true));
  ASSERT_TRUE(worker.TryToReconnect());
  ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, 1, 3000));
  // The command that timed out must not be sent after all once the connection is back.
  EXPECT_EQ(device_.Count(Match::TcpWrite(kSettingWrite)), 0u);
  reports = callback_.Reports();
  // Dead after the failed first connection, then alive after the reconnect.
  EXPECT_EQ(CountOf(reports, Report::kDeadOrAlive), 2u);
}

// The numbers make the sender lose: it gives up after at most 60 + 100 = 160 ms, while the reply
// comes after 250 ms, still inside the worker's 3 * 100 = 300 ms.
TEST_F(PollingWorkerTest, SenderThatGivesUpWhileTheWorkerExecutesLeavesNothingDangling) {
  // Sender: 60 ms wait, then up to the 100 ms response time-out for the
  // worker.  Worker: three response waits of 100 ms for the reply.
  PollingTimings::Scope shortWait{PollingTimings{60, 10, 1, 3}};
  CPollingConfig::GetInstance().SetWaitResponseTimeout(DT_GNX, 100);
  TestWorker& worker = MakeWorker();
  ASSERT_TRUE(worker.Start(&callback_));
  ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, 1, 2000));
  device_.AddFault(Match::TcpWrite(kSettingWrite), Fault::Late(250));
  {
    auto command = Write(0x11);
    // Watches the command without owning it, so the test can see when the last share is dropped.
    std::weak_ptr<EthernetCommand> watch = command;
    EXPECT_FALSE(worker.SendCommand(command));
    EXPECT_FALSE(command->GetDoneEvent()->IsSet());  // the worker still has it
    EXPECT_TRUE(command->IsCancelled());
    // Drops the sender's share; from here on the worker alone keeps the command alive.
    command.reset();
    EXPECT_FALSE(watch.expired());  // the worker's share keeps it alive
    ASSERT_TRUE(device_.WaitForCount(Match::TcpWrite(kSettingWrite), 1, 1000));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!watch.expired() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(watch.expired());  // released once the worker completed it
  }
  // The abandoned command must leave the worker and the connection fit for the next one.
  auto next = Write(0x22);
  EXPECT_TRUE(worker.SendCommand(next));
  EXPECT_TRUE(next->GetResult());
}

TEST_F(PollingWorkerTest, StopEndsASendersWaitAtOnce) {
  ASSERT_TRUE(device_.SetListening(false));
  // With a wait of 10 seconds, a return within the 2 seconds checked below can only come from the
  // stop.
  PollingTimings::Scope longWait{PollingTimings{10000, 10, 1, 3}};
  TestWorker& worker = MakeWorker();
  ASSERT_TRUE(worker.Start(&callback_));
  // The dead report means that the connection is closed, so the command below stays in the queue
  // until the stop.
  ASSERT_TRUE(callback_.WaitFor(Report::kDeadOrAlive, 1, 3000));
  auto command = Write(0x33);
  std::atomic<bool> returned{false};
  std::thread sender([&] {
    EXPECT_FALSE(worker.SendCommand(command));
    returned.store(true);
  });
  while (worker.GetQueuedCommandCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(worker.Stop());
  // Joined before the time is taken, so the limit covers the sender's return as well as the stop.
  sender.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(returned.load());
  EXPECT_FALSE(command->GetResult());
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_TRUE(worker.Stop());  // stopping a stopped worker only forgets the callback
  // A stopped worker's sender gives up at once.
  auto late = Write(0x44);
  EXPECT_FALSE(worker.SendCommand(late));
}

// A stop in the middle of an exchange with a device that stays silent, at
// the default response time-out and retry count (12 s for the exchange):
// the exchange ends at once, fails, and the device is not reported dead.
struct SilentExchangeCase {
  const char* name;
  Match silent;
  // False for the connection request, which can fall silent only before the first connection is
  // made.
  bool polledFirst;  // the worker is polling when the device falls silent
  bool command;      // a sender waits for a command meanwhile
};

class PollingWorkerStopTest : public PollingWorkerTest,
                              public ::testing::WithParamInterface<SilentExchangeCase> {};

TEST_P(PollingWorkerStopTest, AStopEndsTheExchangeInProgressAtOnceAndReportsNoFault) {
  const SilentExchangeCase& c = GetParam();
  tessaly::testing::LogCapture log(1);
  // Three waits of 1000 ms for each of 1 + 3 attempts make the 12 seconds that the exchange would
  // last without the stop.
  CPollingConfig::GetInstance().Set(DT_GNX, CDevicePollingSetting(3600, kIntervalMs, 1000, 3));
  TestWorker& worker = MakeWorker();
  worker.SetAlwaysPolling(true);
  if (c.polledFirst) {
    ASSERT_TRUE(worker.Start(&callback_));
    ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, 1, 3000));
  }
  // The journal is emptied so that the wait below sees the silent exchange itself and not a status
  // read from before the fault.
  device_.ClearJournal();
  device_.AddFault(c.silent, Fault::NoAnswer(), 0, 0);
  if (!c.polledFirst) {
    // For the connection request the fault is in place before the worker starts, so the very first
    // exchange goes unanswered.
    ASSERT_TRUE(worker.Start(&callback_));
  }
  EthernetCommandPtr command;
  std::thread sender;
  if (c.command) {
    command = Write(0x66);
    // Sent from another thread, because SendCommand does not return before the stop.
    sender = std::thread([&] { worker.SendCommand(command); });
  }
  ASSERT_TRUE(device_.WaitForCount(c.silent, 1, 3000));
  const std::size_t before = device_.Count(c.silent);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // well inside the first response wait

  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(worker.Stop());
  const auto took = std::chrono::steady_clock::now() - start;
  if (sender.joinable()) sender.join();
  // Half of the first response wait of 1000 ms, so the stop cannot have waited even for that to
  // run out.
  EXPECT_LT(took, std::chrono::milliseconds(500));
  EXPECT_EQ(device_.Count(c.silent), before) << "no attempt after the stop";
  EXPECT_EQ(callback_.Count(Report::kDeadOrAlive), 0u);
  if (command) {
    EXPECT_FALSE(command->GetResult());
  }
  // An exchange ended by the stop must not be logged as an unanswered one.
  EXPECT_FALSE(log.Contains("Failed to receive response"));

  // The next run starts afresh: the stop does not stay set.
  device_.ClearFaults();
  ASSERT_TRUE(worker.Start(&callback_));
  // The callback counts over both runs, so the cases that had polled before need a second
  // first-polling report.
  ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, c.polledFirst ? 2 : 1, 3000));
}

INSTANTIATE_TEST_SUITE_P(
    Exchanges, PollingWorkerStopTest,
    ::testing::Values(SilentExchangeCase{"StatusRead", Match::TcpRead(kStatusRead), true, false},
                      SilentExchangeCase{"Command", Match::TcpWrite(kSettingWrite), true, true},
                      SilentExchangeCase{"ConnectionRequest", Match::Udp(CommandHelper::kConnectionRequest),
                                         false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Three senders queue a new command as soon as the last one ends, so the queue hardly runs empty;
// the stop must take precedence over what is left in it.
TEST_F(PollingWorkerTest, StopWinsOverCommandsThatKeepArriving) {
  TestWorker& worker = MakeWorker();
  ASSERT_TRUE(worker.Start(&callback_));
  ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, 1, 2000));
  std::atomic<bool> stopped{false};
  std::atomic<int> sent{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < 3; ++t) {
    senders.emplace_back([&, t] {
      while (!stopped.load()) {
        if (worker.SendCommand(Write(static_cast<std::uint8_t>(t)))) sent.fetch_add(1);
      }
    });
  }
  // Ten writes show that the senders are well under way when the stop comes.
  ASSERT_TRUE(device_.WaitForCount(Match::TcpWrite(kSettingWrite), 10, 3000));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(worker.Stop());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  // Set after the stop, so the senders also call SendCommand on a stopped worker for a while;
  // those calls have to fail at once.
  stopped.store(true);
  for (auto& t : senders) t.join();  // every sender's wait ends with the stop
  EXPECT_GT(sent.load(), 0);
  const std::size_t writes = device_.Count(Match::TcpWrite(kSettingWrite));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Nothing may reach the device any more after Stop has returned.
  EXPECT_EQ(device_.Count(Match::TcpWrite(kSettingWrite)), writes);
}

// A minute between polls: a command or a stop ends the wait at once, whether
// or not a stop also ends the exchange in progress.
struct LongWaitCase {
  const char* name;
  bool command;
  // Goes into the timing profile; the wait between polls has to end at once with either value.
  bool stopEndsExchange;
};

class PollingWorkerLongWaitTest : public PollingWorkerTest,
                                  public ::testing::WithParamInterface<LongWaitCase> {};

TEST_P(PollingWorkerLongWaitTest, ACommandOrAStopEndsTheWaitBetweenPollsAtOnce) {
  const LongWaitCase& c = GetParam();
  PollingTimings timings{2000, 10, 1, 3};
  // Set by name on top of the four usual values, before the scope installs the profile and the
  // worker is made.
  timings.stopEndsExchange = c.stopEndsExchange;
  PollingTimings::Scope scope{timings};
  // An interval of 60000 ms: an operation that ends within the second allowed below cannot have
  // waited for the next poll.
  CPollingConfig::GetInstance().Set(DT_GNX, CDevicePollingSetting(3600, 60000, kTimeoutMs, 0));
  TestWorker& worker = MakeWorker();
  worker.SetAlwaysPolling(true);
  ASSERT_TRUE(worker.Start(&callback_));
  ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, 1, 2000));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // well inside the wait

  const auto start = std::chrono::steady_clock::now();
  if (c.command) {
    auto command = Write(0x5A);
    EXPECT_TRUE(worker.SendCommand(command));
    EXPECT_TRUE(command->GetResult());
  } else {
    EXPECT_TRUE(worker.Stop());
    EXPECT_FALSE(worker.IsRunning());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_EQ(device_.Count(Match::TcpWrite(kSettingWrite)), c.command ? 1u : 0u);
  // The first poll's read is still the only one, so a wake-up for a command does not count as an
  // interval that has passed.
  EXPECT_EQ(StatusReads(), 1u);  // neither brings the next poll forward
}

INSTANTIATE_TEST_SUITE_P(Wakes, PollingWorkerLongWaitTest,
                         ::testing::Values(LongWaitCase{"Command", true, true},
                                           LongWaitCase{"Stop", false, true},
                                           LongWaitCase{"StopThatLetsExchangesRunOut", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PollingWorkerTest, ResetPollingCounterMakesTheNextPollAFirstPollAgain) {
  TestWorker& worker = MakeWorker();
  worker.SetAlwaysPolling(true);
  ASSERT_TRUE(worker.Start(&callback_));
  ASSERT_TRUE(device_.WaitForCount(Match::TcpRead(kStatusRead), 3, 2000));
  // The reset takes effect at the next poll, which then gets the counter 0 and ends in a second
  // first-polling report.
  worker.ResetPollingCounter();
  ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, 2, 2000));
  // Same connection, basic information read again.
  EXPECT_EQ(device_.CountEvents(SimEvent::kConnect), 1u);
  EXPECT_EQ(device_.Count(Match::TcpRead(kVersionRead)), 2u);
}

TEST_F(PollingWorkerTest, AResetPendingWhenTheWorkerStopsIsNotCarriedIntoItsNextRun) {
  // A long interval: the reset below is still pending when the stop comes.
  CPollingConfig::GetInstance().SetStatusPollingInterval(DT_GNX, 60000);
  TestWorker& worker = MakeWorker();
  ASSERT_TRUE(worker.Start(&callback_));
  ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, 1, 2000));
  worker.ResetPollingCounter();
  // Stops the worker with the reset still waiting; the minute between polls keeps it from being
  // used up first.
  worker.Stop();

  // The next run starts from a first poll of its own; nothing is left to reset.
  CPollingConfig::GetInstance().SetStatusPollingInterval(DT_GNX, kIntervalMs);
  ASSERT_TRUE(worker.Start(&callback_));
  ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, 2, 2000));
  // Always polling is off, so a reset carried over would show in this time as a third first poll.
  std::this_thread::sleep_for(std::chrono::milliseconds(kIntervalMs * 6));
  EXPECT_EQ(callback_.Count(Report::kFirstPolling), 2u);
  EXPECT_EQ(device_.Count(Match::TcpRead(kVersionRead)), 2u);
  EXPECT_EQ(StatusReads(), 2u);
}

TEST_F(PollingWorkerTest, ZeroStatusIntervalIsUsedAsOneMillisecond) {
  CPollingConfig::GetInstance().SetStatusPollingInterval(DT_GNX, 0);
  TestWorker& worker = MakeWorker();
  worker.SetAlwaysPolling(true);
  ASSERT_TRUE(worker.Start(&callback_));
  // Ticks keep coming (a literal 0 would have made the wait spin, a wrap would stall it).
  EXPECT_TRUE(device_.WaitForCount(Match::TcpRead(kStatusRead), 20, 2000));
  // The 1 ms is put in where the interval is used; the stored setting stays 0.
  EXPECT_EQ(CPollingConfig::GetInstance().GetStatusPollingInterval(DT_GNX), 0u);
}

// The clock here moves only when the test moves it, while status polls go on in real time. That
// separates the basic-information interval from the polling interval.
TEST_F(PollingWorkerTest, BasicInformationIntervalRunsOnThePlatformsMonotonicClock) {
  tyxglib::ManualClock clock;
  tyxglib::ScopedClock scoped(clock);
  CPollingConfig::GetInstance().SetBasicInfoPollingInterval(DT_GNX, 2);
  TestWorker& worker = MakeWorker();
  worker.SetAlwaysPolling(true);
  ASSERT_TRUE(worker.Start(&callback_));
  ASSERT_TRUE(device_.WaitForCount(Match::TcpRead(kStatusRead), 5, 2000));
  EXPECT_EQ(device_.Count(Match::TcpRead(kVersionRead)), 1u);
  // One millisecond short of the 2 seconds; the three further status reads then give the worker
  // its chance to read the version too early.
  clock.AdvanceMilliseconds(1999);
  const std::size_t reads = StatusReads();
  ASSERT_TRUE(device_.WaitForCount(Match::TcpRead(kStatusRead), reads + 3, 2000));
  EXPECT_EQ(device_.Count(Match::TcpRead(kVersionRead)), 1u);
  // Brings the total to 2000 ms, at which the interval counts as passed.
  clock.AdvanceMilliseconds(1);
  EXPECT_TRUE(device_.WaitForCount(Match::TcpRead(kVersionRead), 2, 2000));
  // The worker belongs to the fixture and would outlive the manual clock, so it is stopped before
  // the clock leaves scope.
  worker.Stop();
}

TEST_F(PollingWorkerTest, SetAlwaysPollingOnReconnectsADeadDevice) {
  ASSERT_TRUE(device_.SetListening(false));
  TestWorker& worker = MakeWorker();
  ASSERT_TRUE(worker.Start(&callback_));
  ASSERT_TRUE(callback_.WaitFor(Report::kDeadOrAlive, 1, 3000));
  ASSERT_TRUE(device_.SetListening(true));
  // Turning on always polling is itself the request to reconnect; the test makes no call to
  // TryToReconnect.
  worker.SetAlwaysPolling(true);
  ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, 1, 3000));
  EXPECT_TRUE(device_.WaitForCount(Match::TcpRead(kStatusRead), 3, 2000));
}

TEST_F(PollingWorkerTest, MountedReceiverPreConnectsAndMakesNoInitialReport) {
  device_.SetMountedInHub(true);
  // Both sides must agree on the mounting, and the object must have it before the worker copies
  // the object.
  static_cast<CDeviceGNX*>(object_.get())->SetParentZQ(7);
  TestWorker& worker = MakeWorker();
  ASSERT_TRUE(worker.Start(&callback_));
  ASSERT_TRUE(callback_.WaitFor(Report::kFirstPolling, 1, 2000));
  const auto udp = device_.Requests(Match::Udp());
  // The mounted receiver needs two UDP requests where others need one, and their order matters.
  ASSERT_EQ(udp.size(), 2u);
  EXPECT_EQ(udp[0].command, CommandHelper::kPreConnectionRequest);
  EXPECT_EQ(udp[1].command, CommandHelper::kConnectionRequest);
  const auto reports = callback_.Reports();
  ASSERT_EQ(reports[0].kind, Report::kDeviceInfo);
  EXPECT_FALSE(reports[0].initial);
}

TEST(PollingWorker, StartNeedsADeviceAndTheFactoryNeedsOne) {
  // A worker without a device can be made but not started; the calls below must still return, with
  // Stop reporting success as there is nothing to end.
  TestWorker worker(nullptr);
  RecordingCallback callback;
  EXPECT_FALSE(worker.Start(&callback));
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_TRUE(worker.Stop());
  EXPECT_FALSE(worker.TryToReconnect());
  EXPECT_EQ(PollingWorker::CreateInstance(nullptr), nullptr);
  EXPECT_FALSE(worker.SendCommand(nullptr));
}

}  // namespace
}  // namespace ctyx
