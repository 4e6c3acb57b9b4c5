/*
 * Runs a Poller against simulated devices (a receiver, a hub with a second receiver mounted in it,
 * a charger and a remote unit) and checks which frames reach which device, what the callback hears
 * and how workers end. The fixture starts the simulators before it initialises the poller; AddAll
 * then registers the four devices and waits until each worker, the mounted receiver's too, has
 * polled once. Without monitoring the workers then fall quiet, so a test that clears the journals
 * can count exactly the requests it causes itself. The routing tests drive one table of forwarders
 * through matching, foreign and hub-mounted handles. The later tests stop, remove and restart
 * workers while callbacks, clients or slot changes run on other threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/Poller.h"
#include "devices/comm/PollingTimings.h"
#include "devices/comm/PollingWorkerGNX.h"
#include "devices/comm/PollingWorkerZQ.h"
#include "devices/model/CTyxDevice.h"
#include "foundation/platform/Event.h"
#include "testing/LogCapture.h"
#include "testing/PollerCallbackRecorder.h"
#include "testing/SettingFrames.h"
#include "testing/ShortPolling.h"
#include "testing/SimCharger.h"
#include "testing/SimHub.h"
#include "testing/SimReceiver.h"
#include "testing/SimRemoteUnit.h"
#include "testing/Waits.h"

namespace ctyx {
namespace {

using sim::Bytes;
using sim::Fault;
using sim::Match;
using sim::SimDevice;
using sim::SimEvent;
using sim::SimHub;
using sim::SimJournalEntry;
using tessaly::testing::Eventually;
using tessaly::testing::LogCapture;
using tessaly::testing::PollerCallbackRecorder;
using tessaly::testing::PollerReport;
using tessaly::testing::ShortPolling;
using tessaly::testing::WithinOrAbort;

// The handles are distinct, and kNoSuchHandle is never registered. Some expected log texts spell a
// handle out in full, such as 0x00005199, so a changed value has to be changed there too.
constexpr std::uint32_t kRx = 0x5101;
constexpr std::uint32_t kHub = 0x5102;
constexpr std::uint32_t kQH = 0x5103;
constexpr std::uint32_t kZSN = 0x5104;
constexpr std::uint32_t kNoSuchHandle = 0x5199;
constexpr std::uint32_t kIntervalMs = ShortPolling::kIntervalMs;
constexpr std::uint32_t kTimeoutMs = ShortPolling::kTimeoutMs;
// The limit of a wait, not a delay: a wait whose condition comes true earlier returns earlier.
constexpr std::uint32_t kWaitMs = 5000;

// Gives the eight-digit, zero-padded, upper-case form that the Poller uses in its log lines:
// 0x5102 becomes 0x00005102. The ten characters and the terminator fit in the buffer.
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

using Route = tessaly::testing::SettingFrame<Poller>;
using tessaly::testing::kQuery;

// The shared rows, and the active scan's result, whose Poller form also
// reports a cancelled scan.
std::vector<Route> Routes() {
  using P = Poller;
  constexpr std::uint8_t R = sim::kRead;
  std::vector<Route> routes = tessaly::testing::SharedSettingFrames<Poller>();
  std::vector<Route> own = {
      {"gnx_CHANNEL_SCAN_ACTIVE_SCAN_GetResult", DT_GNX,
       [](P& p, auto h) {
         std::uint8_t band = 0, group = 0;
         std::uint16_t channelNo = 0;
         bool cancelled = true;
         // The decoded values are part of the result, so a call that succeeds with a wrong channel
         // number fails the test as well. The flag starts as true so that the call has to clear
         // it.
         return p.gnx_CHANNEL_SCAN_ACTIVE_SCAN_GetResult(h, CH_2, band, group, channelNo, cancelled) &&
                channelNo == 7 && !cancelled;
       },
       R, 37, 2, kQuery,
       [](SimDevice& d) {
         // The last two bytes, high byte first, are the channel number that the call above
         // expects: 0x00 0x07 gives 7.
         d.SetBlock(sim::SimReceiver::ScanResult(2), {2, 49, 1, 0x00, 0x07});
       }},
  };
  routes.insert(routes.end(), own.begin(), own.end());
  return routes;
}

// Every simulated device a test uses, and a poller whose callback records.
class PollerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before any worker exists, so that no worker starts on other polling settings.
    polling_.Install();
    // Set before HostReceiver is called below, which is where the mounted receiver comes from.
    hub_.SetReceiverFactory([](const std::string& address) -> std::unique_ptr<SimDevice> {
      return std::make_unique<sim::SimReceiver>(address, sim::gnx::kModelK10);
    });
    ASSERT_TRUE(rx_.Start());
    ASSERT_TRUE(hub_.Start());
    ASSERT_TRUE(qh_.Start());
    ASSERT_TRUE(zsn_.Start());
    mounted_ = &hub_.HostReceiver();
    // The hub announces the mounted receiver by its address; the hub's worker makes the child
    // worker from this slot, and no test adds that receiver itself.
    hub_.SetSlots({{true, mounted_->GetAddress()}});
    poller_.Initialize(&recorder_);
  }
  // Ends every worker while the recorder and the simulators still exist, also when a test returned
  // early on a failed assertion. A test that left the poller uninitialised loses nothing by the
  // second call.
  void TearDown() override { poller_.Uninitialize(); }

  static std::unique_ptr<CTyxDevice> Device(DeviceType type, const SimDevice& at, std::uint32_t handle) {
    // Indexed by the DeviceType value, so the order must follow that enumeration: receiver, remote
    // unit, hub, charger.
    static const Model models[] = {Model::GNX_K10, Model::ZSN_10, Model::ZQ_10, Model::QH_HVM1};
    std::unique_ptr<CTyxDevice> device =
        CTyxDevice::CreateDevice(type, models[type], at.GetAddress().c_str());
    device->SetHandle(handle);
    return device;
  }
  bool Add(DeviceType type, const SimDevice& at, std::uint32_t handle, bool monitor = false) {
    // The temporary device is deleted at the end of this statement; the worker goes on with its
    // own copy.
    return poller_.AddDevice(Device(type, at, handle).get(), monitor);
  }
  // Counts the reports held by the recorder, old ones included. A test that waits for a worker to
  // poll anew must clear the recorder first, or this returns at once on the earlier report.
  bool FirstPolled(std::uint32_t handle, std::size_t count = 1) const {
    return recorder_.WaitFor(PollerReport::kFirstPolling, count, kWaitMs, handle);
  }
  // The handle of the receiver mounted in the hub, once its worker polled it.
  std::uint32_t MountedHandle() const {
    // The hub's worker gives the child its handle, so the test cannot know it beforehand. It is
    // recognised as the first poll of a receiver under a handle other than kRx; 0 means that none
    // came in time.
    std::uint32_t handle = 0;
    recorder_.WaitUntil(
        [&](const PollerCallbackRecorder::Reports& reports) {
          // There is no early exit, so with several matches the latest report wins.
          for (const PollerReport& r : reports) {
            if (r.kind == PollerReport::kFirstPolling && r.type == DT_GNX && r.handle != kRx)
              handle = r.handle;
          }
          return handle != 0;
        },
        kWaitMs);
    return handle;
  }
  // All four devices under watch, each polled once, the mounted receiver too.
  void AddAll(bool monitor = false) {
    // With monitor off each device is polled once and then left alone, which the tests that count
    // requests rely on.
    ASSERT_TRUE(Add(DT_GNX, rx_, kRx, monitor));
    ASSERT_TRUE(Add(DT_ZQ, hub_, kHub, monitor));
    ASSERT_TRUE(Add(DT_QH, qh_, kQH, monitor));
    ASSERT_TRUE(Add(DT_ZSN, zsn_, kZSN, monitor));
    for (std::uint32_t handle : {kRx, kHub, kQH, kZSN}) ASSERT_TRUE(FirstPolled(handle)) << handle;
    // Taken only now because the child exists only after the hub's worker has read its slots.
    child_ = MountedHandle();
    ASSERT_NE(child_, 0u);
  }
  // The mounted receiver is listed too, so that sums and clean-ups over this list also cover a
  // frame that went through the hub's child.
  std::vector<SimDevice*> Sims() { return {&rx_, &hub_, &qh_, &zsn_, mounted_}; }
  void ClearJournals() {
    for (SimDevice* d : Sims()) d->ClearJournal();
  }
  // Adds up the requests of all five devices since their journals were last cleared. A sum of 1
  // together with one request at the target proves that no other device was reached.
  std::size_t TcpRequests() {
    std::size_t n = 0;
    for (SimDevice* d : Sims()) n += d->Count(Match::Tcp());
    return n;
  }
  // Maps a route's kind to the simulator that must receive its frame. It must agree with HandleOf,
  // which names the handle the forwarder is called with.
  SimDevice& Target(DeviceType kind) {
    switch (kind) {
      case DT_ZQ:
        return hub_;
      case DT_QH:
        return qh_;
      default:
        return rx_;
    }
  }
  static std::uint32_t HandleOf(DeviceType kind) {
    switch (kind) {
      case DT_GNX:
        return kRx;
      case DT_ZSN:
        return kZSN;
      case DT_ZQ:
        return kHub;
      default:
        return kQH;
    }
  }
  // The one request a forwarder sent to a device, checked against its route.
  static void ExpectOneFrame(SimDevice& device, const Route& route) {
    // The count is asserted before the first entry is read, because an empty journal has no entry
    // 0.
    const std::vector<SimJournalEntry> requests = device.Requests(Match::Tcp());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].unit, device.GetUnit());
    EXPECT_EQ(requests[0].direction, route.direction);
    EXPECT_EQ(requests[0].command, route.command);
    EXPECT_EQ(requests[0].channel, route.channel);
    EXPECT_EQ(requests[0].payload, route.payload);
  }
  std::shared_ptr<PollingWorkerZQ> HubWorker() {
    // Null when the hub has no worker or the worker is of another kind. The returned share keeps
    // the worker alive, so it must be dropped before a test expects the worker to be deleted.
    return std::dynamic_pointer_cast<PollingWorkerZQ>(poller_.FindWorker(kHub));
  }

  // The order of the members matters: they are destroyed from the last to the first, so the poller
  // goes before the recorder it reports to, then the simulators, and the polling settings go last.
  ShortPolling polling_{2000};
  sim::SimReceiver rx_;
  SimHub hub_;
  sim::SimCharger qh_;
  sim::SimRemoteUnit zsn_;
  SimDevice* mounted_ = nullptr;
  std::uint32_t child_ = 0;
  PollerCallbackRecorder recorder_;
  Poller poller_;
};

// --- Routing ----------------------------------------------------------------------

TEST_F(PollerTest, EveryForwarderReachesItsKindWithItsFrame) {
  AddAll();
  for (const Route& route : Routes()) {
    SCOPED_TRACE(route.name);
    SimDevice& target = Target(route.kind);
    // A query needs its answer in place before the call. The journals are cleared after this step,
    // so that only the forwarder's own frame is counted.
    if (route.prepare) route.prepare(target);
    ClearJournals();
    EXPECT_TRUE(route.call(poller_, HandleOf(route.kind)));
    ExpectOneFrame(target, route);
    EXPECT_EQ(TcpRequests(), 1u) << "a frame reached another device";
  }
}

TEST_F(PollerTest, EveryForwarderRefusesAnotherKindWithoutAFrame) {
  AddAll();
  LogCapture log(1);
  ClearJournals();
  // A charger route, for example, is tried with the unknown handle, the receiver, the hub, the
  // remote unit and the mounted receiver: five refusals. A receiver route gets four, since the
  // mounted receiver would rightly accept it.
  for (const Route& route : Routes()) {
    SCOPED_TRACE(route.name);
    std::vector<std::uint32_t> others = {kNoSuchHandle};
    for (std::uint32_t handle : {kRx, kHub, kQH, kZSN}) {
      if (handle != HandleOf(route.kind)) others.push_back(handle);
    }
    // The hub-mounted receiver is a receiver, whatever its hub is.
    if (route.kind != DT_GNX) others.push_back(child_);
    for (std::uint32_t handle : others) EXPECT_FALSE(route.call(poller_, handle)) << std::hex << handle;
  }
  // The journals were cleared once before the loop, so a frame sent by any route in any round
  // would still show here.
  EXPECT_EQ(TcpRequests(), 0u);
  EXPECT_TRUE(log.Contains("<Poller::FindWorker> <Not found pollingworker[0x00005199].>"));
}

TEST_F(PollerTest, ReceiverForwardersReachAHubMountedReceiverThroughItsHub) {
  AddAll();
  // HasWorker looks at top-level workers only, while FindWorker also searches the children of
  // hubs. The forwarders depend on the second.
  EXPECT_FALSE(poller_.HasWorker(child_));
  const std::shared_ptr<PollingWorker> worker = poller_.FindWorker(child_);
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(worker->GetIPAddress(), mounted_->GetAddress());
  for (const Route& route : Routes()) {
    if (route.kind != DT_GNX) continue;
    SCOPED_TRACE(route.name);
    if (route.prepare) route.prepare(*mounted_);
    ClearJournals();
    EXPECT_TRUE(route.call(poller_, child_));
    ExpectOneFrame(*mounted_, route);
    EXPECT_EQ(TcpRequests(), 1u) << "a frame reached another device";
  }
}

TEST_F(PollerTest, FindWorkerLogsWhetherThePollerHasWorkers) {
  LogCapture log(0);
  EXPECT_EQ(poller_.FindWorker(kRx), nullptr);
  EXPECT_FALSE(poller_.gnx_TX_ATT(kRx, CH_1, 0));
  ASSERT_TRUE(Add(DT_GNX, rx_, kRx));
  EXPECT_EQ(poller_.FindWorker(kNoSuchHandle), nullptr);
  EXPECT_NE(poller_.FindWorker(kRx), nullptr);
  // Two, because the forwarder looks its worker up through FindWorker as well. Both calls came
  // before the first device was added; once the registry holds a worker, an unknown handle gives
  // the other message.
  EXPECT_EQ(log.Count("<Poller::FindWorker> <The poller is not working.>"), 2u);
  EXPECT_EQ(log.Count("<Poller::FindWorker> <Not found pollingworker[0x00005199].>"), 1u);
}

// --- Registry ---------------------------------------------------------------------

TEST_F(PollerTest, AddDeviceRefusesWithoutCallbackDeviceOrAFreeHandle) {
  LogCapture log(1);
  Poller uninitialised;
  EXPECT_FALSE(uninitialised.AddDevice(Device(DT_GNX, rx_, kRx).get(), false));
  EXPECT_EQ(uninitialised.GetWorkerCount(), 0u);
  EXPECT_FALSE(poller_.AddDevice(nullptr, false));

  ASSERT_TRUE(Add(DT_GNX, rx_, kRx));
  const std::shared_ptr<PollingWorker> first = poller_.FindWorker(kRx);
  // Another device at another address, but the same handle.
  EXPECT_FALSE(Add(DT_QH, qh_, kRx));
  EXPECT_EQ(poller_.GetWorkerCount(), 1u);
  // Comparing the worker itself shows that the refused call neither replaced nor restarted it
  // under the same handle.
  EXPECT_EQ(poller_.FindWorker(kRx), first);
  EXPECT_TRUE(log.Contains("<Poller::AddDevice> <Found same device.>"));
  EXPECT_TRUE(log.Contains("<Poller::AddDevice> <Monitor[0] " + rx_.GetAddress() + ">"));
}

TEST_F(PollerTest, EachKindGetsItsOwnWorker) {
  AddAll();
  EXPECT_NE(std::dynamic_pointer_cast<PollingWorkerGNX>(poller_.FindWorker(kRx)), nullptr);
  EXPECT_NE(HubWorker(), nullptr);
  EXPECT_EQ(poller_.FindWorker(kQH)->GetDeviceType(), DT_QH);
  EXPECT_EQ(poller_.FindWorker(kZSN)->GetDeviceType(), DT_ZSN);
  // Four and not five: the mounted receiver's worker belongs to the hub's worker and is not
  // counted.
  EXPECT_EQ(poller_.GetWorkerCount(), 4u);
  for (std::uint32_t handle : {kRx, kHub, kQH, kZSN}) EXPECT_TRUE(poller_.HasWorker(handle));
  EXPECT_EQ(PollingWorker::CreateInstance(nullptr), nullptr);
}

TEST_F(PollerTest, AMonitoredDeviceIsPolledInAlwaysPollingModeFromItsFirstPoll) {
  ASSERT_TRUE(Add(DT_GNX, rx_, kRx, true));
  ASSERT_TRUE(Add(DT_QH, qh_, kQH, false));
  ASSERT_TRUE(recorder_.WaitFor(PollerReport::kDeviceInfo, 1, kWaitMs, kRx));
  ASSERT_TRUE(recorder_.WaitFor(PollerReport::kDeviceInfo, 1, kWaitMs, kQH));
  // Returns the earliest device report of the handle. The waits above make sure that there is one,
  // so the empty report at the end is never what gets compared.
  auto first = [&](std::uint32_t handle) {
    for (const PollerReport& r : recorder_.Get()) {
      if (r.kind == PollerReport::kDeviceInfo && r.handle == handle) return r;
    }
    return PollerReport{};
  };
  // A watched device's first report is never taken for a detected one's.
  EXPECT_TRUE(first(kRx).monitoring);
  EXPECT_FALSE(first(kRx).initial);
  EXPECT_FALSE(first(kQH).monitoring);
  EXPECT_TRUE(first(kQH).initial);
  // It keeps polling; the other one polled once.
  const std::size_t reads = rx_.Count(Match::TcpRead(16));
  EXPECT_TRUE(Eventually([&] { return rx_.Count(Match::TcpRead(16)) >= reads + 3; }));
  // The receiver has been read at least three more times by now, so a charger that kept polling
  // would have shown more than one read.
  EXPECT_EQ(qh_.Count(Match::TcpRead(16)), 1u);
}

TEST_F(PollerTest, AlwaysPollingSwitchesTopLevelWorkersOnly) {
  AddAll();
  LogCapture log(1);
  EXPECT_FALSE(poller_.AlwaysPolling(child_, true));
  EXPECT_FALSE(poller_.AlwaysPolling(kNoSuchHandle, true));
  EXPECT_TRUE(log.Contains("<Poller::AlwaysPolling> <Not found worker[0x00005199]>"));

  // The count before the switch is the base: with 1 read so far, the wait below needs 4, which a
  // single extra poll cannot give.
  const std::size_t reads = qh_.Count(Match::TcpRead(16));
  EXPECT_TRUE(poller_.AlwaysPolling(kQH, true));
  EXPECT_TRUE(poller_.FindWorker(kQH)->IsAlwaysPolling());
  EXPECT_TRUE(Eventually([&] { return qh_.Count(Match::TcpRead(16)) >= reads + 3; }));
  // A hub passes the mode to its receivers.
  EXPECT_TRUE(poller_.AlwaysPolling(kHub, true));
  // Checked without waiting, because the hub hands the mode to its children before the call
  // returns.
  EXPECT_TRUE(poller_.FindWorker(child_)->IsAlwaysPolling());

  // Off again: the polls stop once the tick in progress is over.
  EXPECT_TRUE(poller_.AlwaysPolling(kQH, false));
  EXPECT_FALSE(poller_.FindWorker(kQH)->IsAlwaysPolling());
  // Three intervals let a poll already under way finish before the count is taken. The five
  // intervals after it would show any poll that still followed.
  std::this_thread::sleep_for(std::chrono::milliseconds(kIntervalMs * 3));
  const std::size_t settled = qh_.Count(Match::TcpRead(16));
  std::this_thread::sleep_for(std::chrono::milliseconds(kIntervalMs * 5));
  EXPECT_EQ(qh_.Count(Match::TcpRead(16)), settled);
}

TEST_F(PollerTest, RemoveDeviceStopsAndDropsTheWorkerAndAHubsChildren) {
  AddAll();
  LogCapture log(1);
  EXPECT_FALSE(poller_.RemoveDevice(child_));  // not a top-level worker
  EXPECT_TRUE(log.Contains("<Poller::RemoveDevice> <Not found worker[" + Hex(child_) + "]>"));

  // Weak references, because a share held by the test would keep the workers alive and the checks
  // for their deletion would fail.
  std::weak_ptr<PollingWorker> hub = poller_.FindWorker(kHub);
  std::weak_ptr<PollingWorker> child = poller_.FindWorker(child_);
  EXPECT_TRUE(poller_.RemoveDevice(kHub));
  EXPECT_TRUE(log.Contains("<Poller::RemoveDevice> <0x00005102>"));
  // Deleted by the time the call returns, its children with it.
  EXPECT_TRUE(hub.expired());
  EXPECT_TRUE(child.expired());
  // The worker is gone already, but the simulator sees the closed connection on its own thread a
  // little later, hence the wait.
  EXPECT_TRUE(Eventually([&] { return hub_.GetOpenConnectionCount() == 0; }));
  EXPECT_TRUE(Eventually([&] { return mounted_->GetOpenConnectionCount() == 0; }));
  EXPECT_FALSE(poller_.HasWorker(kHub));
  EXPECT_EQ(poller_.FindWorker(child_), nullptr);
  EXPECT_FALSE(poller_.zq_ANT_ATT(kHub, AntAtt::_0dB, AntAtt::_0dB));
  EXPECT_FALSE(poller_.RemoveDevice(kHub));
  EXPECT_EQ(poller_.GetWorkerCount(), 3u);
}

TEST_F(PollerTest, StopKeepsTheWorkersAndStartRestartsThemWithTheStoredCallback) {
  AddAll();
  poller_.Stop(false);
  EXPECT_EQ(poller_.GetWorkerCount(), 4u);
  for (std::uint32_t handle : {kRx, kHub, kQH, kZSN, child_}) {
    const auto worker = poller_.FindWorker(handle);
    ASSERT_NE(worker, nullptr);
    EXPECT_FALSE(worker->IsRunning()) << handle;
  }
  // A stopped worker executes no command.
  EXPECT_FALSE(poller_.qh_CHARGE_MODE(kQH, QHChargeMode::SLOW));

  // Drops the first-poll reports from AddAll; otherwise the waits after Start would be met by them
  // without any worker having polled again.
  recorder_.Clear();
  EXPECT_TRUE(poller_.Start());
  // The child keeps its handle over the stop and the restart, because the hub's worker stayed
  // registered together with its children.
  for (std::uint32_t handle : {kRx, kHub, kQH, kZSN, child_}) EXPECT_TRUE(FirstPolled(handle)) << handle;
  EXPECT_TRUE(poller_.qh_CHARGE_MODE(kQH, QHChargeMode::SLOW));

  poller_.Stop(true);
  EXPECT_EQ(poller_.GetWorkerCount(), 0u);
  for (SimDevice* d : Sims()) EXPECT_TRUE(Eventually([&] { return d->GetOpenConnectionCount() == 0; }));
}

TEST_F(PollerTest, UninitializeRemovesEverythingAndRefusesNewDevices) {
  AddAll();
  LogCapture log(2);
  poller_.Uninitialize();
  EXPECT_FALSE(poller_.IsInitialized());
  EXPECT_EQ(poller_.GetWorkerCount(), 0u);
  // Refused because the callback is gone: a poller without one takes no devices.
  EXPECT_FALSE(Add(DT_GNX, rx_, kRx));
  EXPECT_TRUE(log.Contains("<Poller::Uninitialize> <ENTER>"));
  EXPECT_TRUE(log.Contains("<Poller::Uninitialize> <LEAVE>"));
  // A second time does nothing.
  poller_.Uninitialize();
  // The second call leaves before it logs, so the message still stands once.
  EXPECT_EQ(log.Count("<Poller::Uninitialize> <LEAVE>"), 1u);
}

TEST_F(PollerTest, TryToReconnectReachesHubChildrenAndNeedsAClosedConnection) {
  AddAll();
  EXPECT_FALSE(poller_.TryToReconnect(kRx));  // connected
  EXPECT_FALSE(poller_.TryToReconnect(child_));
  EXPECT_FALSE(poller_.TryToReconnect(kNoSuchHandle));

  // Three failed polls close the receiver's connection.
  ASSERT_TRUE(poller_.AlwaysPolling(kRx, true));
  rx_.Pause();
  const auto worker = poller_.FindWorker(kRx);
  ASSERT_TRUE(Eventually([&] { return !worker->IsConnectionOpen(); }));
  rx_.Resume();
  // Cleared after the connection was lost, so that a report of the device being alive must come
  // from the reconnection.
  recorder_.Clear();
  EXPECT_TRUE(poller_.TryToReconnect(kRx));
  EXPECT_TRUE(recorder_.WaitUntil(
      [](const PollerCallbackRecorder::Reports& reports) {
        for (const PollerReport& r : reports) {
          if (r.kind == PollerReport::kDeadOrAlive && r.handle == kRx && r.alive) return true;
        }
        return false;
      },
      kWaitMs));
}

TEST_F(PollerTest, ReceiverInformationIsRequestedFromHubsOnly) {
  AddAll();
  LogCapture log(1);
  // The hub's slots were read once already, when the mounted receiver was found. Clearing the
  // journals makes the count of 1 below mean a new read.
  ClearJournals();
  EXPECT_FALSE(poller_.zq_TryToPollingReceiverInfo(kRx));
  EXPECT_FALSE(poller_.zq_TryToPollingReceiverInfo(child_));
  EXPECT_TRUE(log.Contains("<Poller::zq_TryToPollingReceiverInfo> <Not found worker[0x00005101]>"));
  // The hub polls once only without always polling: switch it on to see the read.
  EXPECT_TRUE(poller_.zq_TryToPollingReceiverInfo(kHub));
  const auto hub = HubWorker();
  ASSERT_NE(hub, nullptr);
  // The request is still pending here because the hub is not polling; it is served by the next
  // poll, after the mode is switched on.
  EXPECT_TRUE(hub->IsReceiverInfoRequested());
  ASSERT_TRUE(poller_.AlwaysPolling(kHub, true));
  EXPECT_TRUE(hub_.WaitForCount(Match::TcpRead(SimHub::kReadSlots), 1, kWaitMs));
}

// --- Threads ------------------------------------------------------------------------

// Stopping while every device answers late: commands in flight end, every
// worker is joined, and nothing is left connected.
TEST_F(PollerTest, StopWhileDevicesAnswerLateEndsEveryWorker) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Without this a later round would take the first polls of the round before for its own, and
    // could pick up the handle of a child that no longer exists.
    recorder_.Clear();
    AddAll(true);
    // Half the time-out: each answer is slow but still counts as an answer, so exchanges are in
    // progress whenever the stop comes without being failures.
    for (SimDevice* d : Sims()) d->AddFault(Match::Tcp(), Fault::Late(kTimeoutMs / 2), 0, 0);
    std::atomic<bool> done{false};
    std::atomic<int> sent{0};
    // Keeps sending to all kinds of workers before, during and after the stop, since done is set
    // only once Stop has returned. The results are ignored, because commands rightly fail once the
    // workers stop.
    std::thread client([&] {
      while (!done.load()) {
        poller_.gnx_TX_ATT(kRx, CH_1, -3);
        poller_.gnx_TX_ATT(child_, CH_2, -3);
        poller_.zq_QL_SENSITIVITY(kHub, QL_Sensitivity::MID);
        poller_.qh_CHARGE_MODE(kQH, QHChargeMode::NORMAL);
        poller_.HasWorker(kZSN);
        sent.fetch_add(1);
      }
    });
    ASSERT_TRUE(Eventually([&] { return sent.load() >= 1; }));
    const auto start = std::chrono::steady_clock::now();
    // Rounds 0 and 2 remove the workers. Round 1 keeps them registered, checks that none runs and
    // removes them afterwards, so both ways end with an empty registry.
    WithinOrAbort(10000, "Poller::Stop", [&] { poller_.Stop(round % 2 == 0); });
    const auto took = std::chrono::steady_clock::now() - start;
    // Bounded by the exchanges in flight, far below a command's wait.
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    done.store(true);
    client.join();
    if (round % 2 != 0) {
      for (std::uint32_t handle : {kRx, kHub, kQH, kZSN})
        EXPECT_FALSE(poller_.FindWorker(handle)->IsRunning());
      poller_.Stop(true);
    }
    EXPECT_EQ(poller_.GetWorkerCount(), 0u);
    for (SimDevice* d : Sims()) {
      EXPECT_TRUE(Eventually([&] { return d->GetOpenConnectionCount() == 0; }));
      // The next round adds the same simulators again and must start with devices that answer
      // normally.
      d->ClearFaults();
    }
  }
}

// Every device falls silent in the middle of its polls, at the default
// response time-out and retry count (12 s before an exchange gives up).
// RemoveDevice and Stop, called without the Poller lock as the engine core
// calls them, end the exchanges at once and report no device dead.
TEST_F(PollerTest, RemoveDeviceAndStopEndSilentExchangesAtOnce) {
  for (DeviceType type : {DT_GNX, DT_ZSN, DT_ZQ, DT_QH}) {
    // One exchange runs for 4 attempts of 3 waits of 1000 ms, that is 12 s. A stop that waited for
    // it could not stay under the 500 ms allowed below.
    CPollingConfig::GetInstance().Set(type, CDevicePollingSetting(3600, kIntervalMs, 1000, 3));
  }
  AddAll(true);
  ClearJournals();
  for (SimDevice* d : Sims()) d->AddFault(Match::Tcp(), Fault::NoAnswer(), 0, 0);
  // Every worker has sent something by now, so the stop meets workers that are busy talking to
  // their devices.
  for (SimDevice* d : Sims()) ASSERT_TRUE(d->WaitForCount(Match::Tcp(), 1, kWaitMs));

  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(poller_.RemoveDevice(kZSN));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  start = std::chrono::steady_clock::now();
  poller_.Stop(false);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  for (std::uint32_t handle : {kRx, kHub, kQH}) EXPECT_FALSE(poller_.FindWorker(handle)->IsRunning());
  // An exchange cut short by a stop says nothing about the device, so it must not be reported as a
  // death.
  EXPECT_EQ(recorder_.Count(PollerReport::kDeadOrAlive), 0u);
  const std::size_t sent = TcpRequests();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(TcpRequests(), sent) << "nothing is sent after the stop";
}

// The host of a worker's callback calls the Poller while another thread
// removes that worker: the removal waits for the worker without holding the
// lock, so the callback's calls go through and the worker can end.
TEST_F(PollerTest, ACallbackCallingThePollerDoesNotBlockTheRemovalOfItsWorker) {
  // The hub is added and polled first, so that the callback below has a second, working device to
  // send a command to.
  ASSERT_TRUE(Add(DT_ZQ, hub_, kHub));
  ASSERT_TRUE(FirstPolled(kHub));

  struct Reentrant : PollerCallback {
    Poller* poller = nullptr;
    tyxglib::Event inside{true, false};
    tyxglib::Event go{true, false};
    std::atomic<bool> entered{false};
    // The value -1 means that the call was never made, which keeps a callback that did not run
    // apart from one whose call returned false.
    std::atomic<int> hubCommand{-1}, ownCommand{-1}, stillListed{-1};
    void OnPollerNotifyFirstPolling(CTyxDevice* device) override {
      // Only the first poll of kRx blocks, and only once; the hub's and its child's reports pass
      // through.
      if (device->GetHandle() != kRx || entered.exchange(true)) return;
      // Tells the test that the worker is inside its callback, then holds it there until the
      // removal is waiting.
      inside.Set();
      go.Wait(kWaitMs);
      stillListed.store(poller->HasWorker(kRx) ? 1 : 0);
      hubCommand.store(poller->zq_ANT_ATT(kHub, AntAtt::_5dB, AntAtt::_5dB) ? 1 : 0);
      ownCommand.store(poller->gnx_TX_ATT(kRx, CH_1, 0) ? 1 : 0);
    }
    void OnPollerNotifyDeviceInfo(CTyxDevice*, std::uint32_t, const tyxglib::DateTime&, bool) override {}
    void OnPollerNotifyDeadOrAlive(CTyxDevice*, bool, const tyxglib::DateTime&, bool) override {}
    void OnPollerNotifyRFValue(CTyxDevice*, Channel, const std::int64_t*, int,
                               const tagLogSRDataV5*) override {}
  } callback;
  callback.poller = &poller_;
  poller_.Initialize(&callback);
  ASSERT_TRUE(Add(DT_GNX, rx_, kRx));
  ASSERT_TRUE(callback.inside.Wait(kWaitMs));

  std::atomic<bool> removed{false};
  auto remover = std::async(std::launch::async, [&] {
    const bool ok = poller_.RemoveDevice(kRx);
    removed.store(true);
    return ok;
  });
  // Let the removal reach its wait for the worker.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The worker is still held in its callback, so a removal that had already returned would not
  // have waited for it.
  EXPECT_FALSE(removed.load());
  callback.go.Set();
  // Aborts instead of failing, because the destructor of a future from std::async waits for its
  // thread and would hang the test run.
  if (remover.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    std::fprintf(stderr, "RemoveDevice did not return: deadlock\n");
    std::abort();
  }
  EXPECT_TRUE(remover.get());
  // The handle is already unlisted while the removal still waits: the worker is unlinked first and
  // joined afterwards.
  EXPECT_EQ(callback.stillListed.load(), 0);
  EXPECT_EQ(callback.hubCommand.load(), 1);
  EXPECT_EQ(callback.ownCommand.load(), 0);  // its worker is unlinked
  EXPECT_TRUE(Eventually([&] { return rx_.GetOpenConnectionCount() == 0; }));
  // Every worker ends before the callback does.
  poller_.Stop(true);
  // The local callback ends with this function, before TearDown runs, so the poller must not keep
  // pointing to it.
  poller_.Initialize(&recorder_);
}

// Removals asked for where nothing may wait for a worker: on a worker's own
// callback, and by a thread that holds the Poller lock.  The workers are
// unlinked at once and joined by a later call.
TEST_F(PollerTest, RemovalsThatCannotWaitAreJoinedByALaterCall) {
  struct SelfRemoving : PollerCallback {
    Poller* poller = nullptr;
    std::atomic<int> removedSelf{-1}, removedHub{-1};
    void OnPollerNotifyFirstPolling(CTyxDevice* device) override {
      EXPECT_TRUE(Poller::IsInWorkerCallback());
      // Asked for on the worker's own thread, which cannot join itself. The call therefore has to
      // return with the worker only unlinked and told to stop.
      if (device->GetHandle() == kRx && removedSelf.load() < 0)
        removedSelf.store(poller->RemoveDevice(kRx) ? 1 : 0);
      // A mounted receiver removes its own hub, children and all.
      if (device->GetHandle() != kRx && device->GetType() == DT_GNX && removedHub.load() < 0) {
        removedHub.store(poller->RemoveDevice(kHub) ? 1 : 0);
      }
    }
    void OnPollerNotifyDeviceInfo(CTyxDevice*, std::uint32_t, const tyxglib::DateTime&, bool) override {}
    void OnPollerNotifyDeadOrAlive(CTyxDevice*, bool, const tyxglib::DateTime&, bool) override {}
    void OnPollerNotifyRFValue(CTyxDevice*, Channel, const std::int64_t*, int,
                               const tagLogSRDataV5*) override {}
  } callback;
  callback.poller = &poller_;
  poller_.Initialize(&callback);
  EXPECT_FALSE(Poller::IsInWorkerCallback());

  ASSERT_TRUE(Add(DT_GNX, rx_, kRx));
  ASSERT_TRUE(Add(DT_ZQ, hub_, kHub));
  ASSERT_TRUE(
      Eventually([&] { return callback.removedSelf.load() >= 0 && callback.removedHub.load() >= 0; }));
  EXPECT_EQ(callback.removedSelf.load(), 1);
  EXPECT_EQ(callback.removedHub.load(), 1);
  // The count covers registered workers only; those that are unlinked but not yet joined no longer
  // belong to it.
  EXPECT_EQ(poller_.GetWorkerCount(), 0u);
  // Told to stop, they end on their own.
  for (SimDevice* d : {static_cast<SimDevice*>(&rx_), static_cast<SimDevice*>(&hub_), mounted_}) {
    EXPECT_TRUE(Eventually([&] { return d->GetOpenConnectionCount() == 0; }));
  }

  // A thread holding the lock stops everything.
  poller_.Initialize(&recorder_);
  ASSERT_TRUE(Add(DT_QH, qh_, kQH, true));
  ASSERT_TRUE(FirstPolled(kQH));
  // A weak reference, so that the test can watch the moment of deletion without delaying it.
  std::weak_ptr<PollingWorker> charger = poller_.FindWorker(kQH);
  WithinOrAbort(10000, "Stop under the lock", [&] {
    // The lock is recursive, so Stop can take it again on this thread. Waiting for the worker here
    // could block it for good if its callback needed the lock, so Stop leaves the join for later.
    std::lock_guard<Poller::Lock> guard(poller_.GetLock());
    poller_.Stop(true);
    EXPECT_EQ(poller_.GetWorkerCount(), 0u);
  });
  // No call to the poller may be added between the stop and the check that follows, because such a
  // call would join and delete the charger's worker and the check would fail.
  EXPECT_TRUE(Eventually([&] { return qh_.GetOpenConnectionCount() == 0; }));
  // The next call from elsewhere joins and deletes them.
  EXPECT_FALSE(charger.expired());
  // The registry is empty, so there is nothing to start; the call matters only for joining the
  // worker set aside before.
  poller_.Start();
  EXPECT_TRUE(charger.expired());
}

// Commands to a hub's receivers while the hub's slot table flips: a receiver
// that leaves takes its worker with it, one that stays keeps answering, and a
// command never outlives the worker it runs on.
TEST_F(PollerTest, CommandsToHubReceiversWhileTheSlotTableFlips) {
  SimDevice& second = hub_.HostReceiver();
  hub_.SetSlots({{true, mounted_->GetAddress()}, {true, second.GetAddress()}});
  // Monitored, so that the hub's worker keeps polling and acts on the slot reads that the flipper
  // asks for.
  ASSERT_TRUE(Add(DT_ZQ, hub_, kHub, true));
  ASSERT_TRUE(Eventually([&] { return HubWorker() && HubWorker()->GetChildWorkerCount() == 2; }));
  // Finds the handle of the receiver that is never taken out of the slot table by its address; 0
  // when it has no worker.
  const std::uint32_t stays = [&] {
    for (const auto& c : HubWorker()->GetChildWorkers()) {
      if (c->GetIPAddress() == mounted_->GetAddress()) return c->GetDeviceHandle();
    }
    return 0u;
  }();
  ASSERT_NE(stays, 0u);

  std::atomic<bool> done{false};
  std::atomic<int> staysOk{0};
  std::thread flipper([&] {
    // Even rounds leave only the first receiver in the table and odd ones list both. The last
    // round, 29, is odd, so the test ends with both slots filled.
    for (int i = 0; i < 30; ++i) {
      if (i % 2 == 0) {
        hub_.SetSlots({{true, mounted_->GetAddress()}});
      } else {
        hub_.SetSlots({{true, mounted_->GetAddress()}, {true, second.GetAddress()}});
      }
      // Makes the next poll of the hub read the table again. The pause of one interval after it
      // gives that poll a chance to happen before the next flip.
      poller_.zq_TryToPollingReceiverInfo(kHub);
      std::this_thread::sleep_for(std::chrono::milliseconds(kIntervalMs));
    }
    done.store(true);
  });
  std::thread client([&] {
    while (!done.load()) {
      std::vector<std::uint32_t> handles;
      // Only the handles are kept; the shares of the hub and its children are released before the
      // commands run. A handle may thus have lost its worker by the time it is used, and its
      // command then simply returns false.
      if (auto hub = HubWorker()) {
        for (const auto& c : hub->GetChildWorkers()) handles.push_back(c->GetDeviceHandle());
      }
      for (std::uint32_t handle : handles) {
        const bool ok = poller_.gnx_TX_ATT(handle, CH_1, -3);
        // Only the receiver that stays is counted, since a failed command to the other one is
        // expected while it is out of the table.
        if (handle == stays && ok) staysOk.fetch_add(1);
      }
    }
  });
  flipper.join();
  client.join();
  EXPECT_GT(staysOk.load(), 0);
  // The worker of the receiver that stayed must still be found under its old handle after all the
  // flips.
  EXPECT_NE(poller_.FindWorker(stays), nullptr);
  WithinOrAbort(10000, "Poller::Stop", [&] { poller_.Stop(true); });
  EXPECT_TRUE(Eventually([&] { return second.GetOpenConnectionCount() == 0; }));
}

}  // namespace
}  // namespace ctyx
