// The engine façade end to end: simulated devices on this process's loopback
// segment, an engine with short polling intervals, and a client that records
// every callback with its thread.  Each test is a story a host lives through.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/CTessalyEngine.h"
#include "devices/comm/PollingWorkerGNX.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/CTyxDevice.h"
#include "devices/model/ModifiedInfoMask.h"
#include "foundation/platform/Clock.h"
#include "foundation/platform/Socket.h"
#include "testing/EngineCallbackRecorder.h"
#include "testing/EngineSiteTest.h"
#include "testing/LogCapture.h"
#include "testing/LoopbackSubnet.h"
#include "testing/SettingFrames.h"
#include "testing/ShortPolling.h"
#include "testing/SimCharger.h"
#include "testing/SimHub.h"
#include "testing/SimReceiver.h"
#include "testing/SimRemoteUnit.h"
#include "testing/Waits.h"

namespace {

using ctyx::CTyxDevice;
using ctyx::DeviceType;
using ctyx::Model;
using sim::Fault;
using sim::Match;
using sim::SimDevice;
using sim::SimEvent;
using tessaly::testing::EngineCallbackRecorder;
using tessaly::testing::EngineEvent;
using tessaly::testing::LogCapture;
using tessaly::testing::ShortPolling;
using tessaly::testing::WithinOrAbort;

// Runs a CTessalyEngine through its public calls against simulated devices and judges it by three
// records: what a call returns, what the device's journal says came over the wire, and which
// callbacks the recording client received. The fixture's engine_, client_ and devices are shared
// by the helpers and the tests. A test usually registers or detects a device, goes online, waits
// for its first poll and only then provokes the behaviour it checks. The order of registering and
// OnLine matters: a device registered first is polled once, one registered while online is polled
// continuously. Where nothing is expected to happen, a test notes a count, sleeps some polling
// intervals and compares. Calls that could hang run under a time limit or on a second thread.
constexpr std::uint32_t kIntervalMs = tessaly::testing::ShortPolling::kIntervalMs;
// What a receiver worker reads at every poll.
constexpr std::uint8_t kRxStatusRead = ctyx::PollingWorkerGNX::kReadCurrentStatus;

// The site and the engine, and what the stories below ask of them.
class EngineTest : public tessaly::testing::EngineSiteTest {
 protected:
  // The device from GetDevice belongs to the caller, so the unique_ptr deletes it. A handle the
  // engine no longer knows gives an empty string, which matches no simulated device's address.
  std::string AddressOf(std::uint32_t handle) {
    std::unique_ptr<CTyxDevice> device(engine_->GetDevice(handle));
    return device ? device->GetIPAddress() : std::string();
  }
  // The handle a detection announced for the address, waiting for it; 0 when none came.
  std::uint32_t DetectedHandle(const SimDevice& device, std::uint32_t timeoutMs = kWaitMs,
                               std::uint32_t except = 0) {
    // Zero stands for not found here, and the tests treat a zero handle as a failed detection or
    // registration.
    std::uint32_t found = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Each pass walks the whole recorded list again, so handles already looked up are kept here
    // and GetDevice is called once for each. The excluded handle is skipped before it gets into
    // the set.
    std::set<std::uint32_t> asked;
    for (;;) {
      for (const EngineEvent& e : client_.Of(EngineEvent::kDetect)) {
        if (e.handle != except && asked.insert(e.handle).second &&
            AddressOf(e.handle) == device.GetAddress()) {
          // The loop goes on after a match, so if two new handles carry the address in one pass,
          // the later one in the list is returned.
          found = e.handle;
        }
      }
      // The deadline is tested after a pass, so a timeout of 0 still looks once through what has
      // been recorded.
      if (found != 0 || std::chrono::steady_clock::now() >= end) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  std::uint32_t RegisterRx() { return Register(ctyx::DT_GNX, Model::GNX_K20, rx_); }
  // The count is the total recorded for the handle, not the number still to come: after a
  // reconnect a test asks for 2, the first poll of the old worker and that of the new one.
  bool FirstPolled(std::uint32_t handle, std::size_t count = 1) {
    return client_.WaitFor(EngineEvent::kFirstPolling, count, kWaitMs, handle);
  }
  // Counts the status reads that reached the device. A poll makes one such read, so the growth of
  // this number over a few intervals tells continuous polling from a single poll.
  static std::size_t StatusReads(const SimDevice& device) {
    return device.Count(Match::TcpRead(kRxStatusRead));
  }

  // For a test to install; a worker that read it may still hold it until the
  // engine has gone in TearDown.
  tyxglib::ManualClock clock_;
};

// --- Lifecycle --------------------------------------------------------------------------

TEST_F(EngineTest, SecondInitializeFailsAndAnUninitializedEngineRefusesEveryMember) {
  // The second call is refused even with valid arguments and the same client, and the running
  // engine has to stay initialized.
  EXPECT_FALSE(engine_->Initialize(ctyx::Location::Japan, "", ShortPolling::Config(), &client_));
  EXPECT_TRUE(engine_->IsInitialized());

  CTessalyEngine idle;
  const std::uint32_t handle = 1;
  // Each member is wrapped to return a bool, so one loop can demand false from them all. GetDevice
  // is turned into a comparison with null to fit that shape.
  const std::vector<std::pair<const char*, std::function<bool(CTessalyEngine&)>>> members = {
      {"OnLine", [](CTessalyEngine& e) { return e.OnLine(); }},
      {"OffLine", [](CTessalyEngine& e) { return e.OffLine(); }},
      {"DetectDevice", [this](CTessalyEngine& e) { return e.DetectDevice(Param()); }},
      {"RegisterDevice(handle)", [&](CTessalyEngine& e) { return e.RegisterDevice(handle); }},
      {"RegisterDevice(address)",
       [&](CTessalyEngine& e) { return e.RegisterDevice(ctyx::DT_GNX, Model::GNX_K10, "127.0.0.9"); }},
      {"UnregisterDevice", [&](CTessalyEngine& e) { return e.UnregisterDevice(handle); }},
      {"GetDevice", [&](CTessalyEngine& e) { return e.GetDevice(handle) != nullptr; }},
      {"StartMonitor", [&](CTessalyEngine& e) { return e.StartMonitor(handle); }},
      {"EndMonitor", [&](CTessalyEngine& e) { return e.EndMonitor(handle); }},
      {"ChangeIpAddress", [&](CTessalyEngine& e) { return e.ChangeIpAddress(handle, "127.0.0.9"); }},
      {"ChangeModel", [&](CTessalyEngine& e) { return e.ChangeModel(handle, Model::GNX_K30); }},
      {"TryToReconnect", [&](CTessalyEngine& e) { return e.TryToReconnect(handle); }},
      {"SetReceiveChannelFrequency",
       [&](CTessalyEngine& e) { return e.SetReceiveChannelFrequency(handle, ctyx::CH_1, 500.0); }},
      {"zq_AddReceiver",
       [&](CTessalyEngine& e) { return e.zq_AddReceiver(handle, 0, Model::GNX_K10, "x", true); }},
      {"zq_RemoveReceiver", [&](CTessalyEngine& e) { return e.zq_RemoveReceiver(handle); }},
      {"zq_UpdateReceiverInfo", [&](CTessalyEngine& e) { return e.zq_UpdateReceiverInfo(handle); }},
      {"gnx_TX_ATT", [&](CTessalyEngine& e) { return e.gnx_TX_ATT(handle, ctyx::CH_1, -3); }},
      {"zq_ANT_ATT",
       [&](CTessalyEngine& e) { return e.zq_ANT_ATT(handle, ctyx::AntAtt::_0dB, ctyx::AntAtt::_5dB); }},
      {"gnx_PAIRING_COMPLE", [&](CTessalyEngine& e) { return e.gnx_PAIRING_COMPLE(handle, ctyx::CH_1); }},
      {"gnx_get_TX_LOCK",
       [&](CTessalyEngine& e) {
         ctyx::TxLock lock{};
         return e.gnx_get_TX_LOCK(handle, ctyx::CH_1, lock);
       }},
  };
  CTessalyEngine ended;
  // An engine may run without a client. Uninitialize is then called twice, because the second call
  // must be harmless.
  ASSERT_TRUE(ended.Initialize(ctyx::Location::Japan, "", ShortPolling::Config(), nullptr));
  ended.Uninitialize();
  ended.Uninitialize();
  for (const auto& [name, call] : members) {
    EXPECT_FALSE(call(idle)) << name << " before Initialize";
    EXPECT_FALSE(call(ended)) << name << " after Uninitialize";
  }
  // The recorder belongs to the fixture's engine, so this shows that the refused second Initialize
  // caused no callback there.
  EXPECT_EQ(client_.Snapshot().size(), 0u);
}

// --- Detection --------------------------------------------------------------------------

TEST_F(EngineTest, OfflineDetectionReportsItsStepsAndEachAddressOnceAtOnce) {
  Detect(2);
  // One segment, two rounds, four kinds.
  const std::vector<EngineEvent> steps = client_.Of(EngineEvent::kDetectProgress);
  // 1 segment times 2 rounds times 4 kinds makes 8 steps. In each report a is the step, counted
  // from 1, and b the total, so the last one reads 8 of 8.
  ASSERT_EQ(steps.size(), 8u);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].a, static_cast<int>(i + 1));
    EXPECT_EQ(steps[i].b, 8);
  }
  EXPECT_EQ(client_.Count(EngineEvent::kBeginDetect), 1u);
  const EngineCallbackRecorder::Events events = client_.Snapshot();
  // A host may prepare its display in the begin callback, so no other callback may come before it.
  EXPECT_EQ(events.front().slot, EngineEvent::kBeginDetect);

  // Everything that answered, each once, and no connection: offline nothing is polled.
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kDetect, 5, kWaitMs));
  // The wait above ends at the fifth announcement. This pause gives a surplus sixth the time to
  // arrive and spoil the comparison below.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // A multiset keeps duplicates, so a device announced twice would show up as an extra element
  // that a plain set would swallow.
  std::multiset<std::string> addresses;
  std::map<std::string, DeviceType> kinds;
  for (const EngineEvent& e : client_.Of(EngineEvent::kDetect)) {
    addresses.insert(AddressOf(e.handle));
    kinds[AddressOf(e.handle)] = e.type;
  }
  // The receiver mounted in the hub answers a detection itself, so it counts as a fifth address
  // beside the four separate devices.
  const std::multiset<std::string> expected = {rx_.GetAddress(), hub_.GetAddress(), qh_.GetAddress(),
                                               zsn_.GetAddress(), mounted_->GetAddress()};
  EXPECT_EQ(addresses, expected);
  EXPECT_EQ(kinds[hub_.GetAddress()], ctyx::DT_ZQ);
  EXPECT_EQ(kinds[qh_.GetAddress()], ctyx::DT_QH);
  EXPECT_EQ(kinds[zsn_.GetAddress()], ctyx::DT_ZSN);
  EXPECT_EQ(kinds[rx_.GetAddress()], ctyx::DT_GNX);
  for (const SimDevice* device : std::initializer_list<const SimDevice*>{&rx_, &hub_, &qh_, &zsn_}) {
    EXPECT_EQ(device->CountEvents(SimEvent::kConnect), 0u) << device->GetAddress();
  }
}

// A detection that starts drops the devices found by the one before. One that cannot start must
// leave them alone, since nothing would replace them.
TEST_F(EngineTest, DetectionWithoutASegmentFailsAtOnceAndKeepsTheDetectedDevices) {
  Detect();
  const std::uint32_t rx = DetectedHandle(rx_);
  ASSERT_NE(rx, 0u);
  client_.Clear();
  EXPECT_FALSE(engine_->DetectDevice(ctyx::CDeviceFinderParam()));
  // A detection thread started by mistake would report its beginning within this time.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Neither a begin nor an end is reported: the false result is all the host gets.
  EXPECT_EQ(client_.Snapshot().size(), 0u);
  EXPECT_EQ(AddressOf(rx), rx_.GetAddress());
}

TEST_F(EngineTest, OnlineDetectionAnnouncesAPolledDeviceOnceAndNeverOneThatRefusesItsConnection) {
  // The remote unit still answers the detection, but its TCP requests end in a closed connection,
  // so its first poll cannot succeed. Online, the announcement waits for that poll.
  zsn_.AddFault(Match::Tcp(), Fault::Close(), 0, 0);
  ASSERT_TRUE(engine_->OnLine());
  Detect();
  const std::uint32_t rx = DetectedHandle(rx_);
  const std::uint32_t hub = DetectedHandle(hub_);
  const std::uint32_t qh = DetectedHandle(qh_);
  ASSERT_NE(rx, 0u);
  ASSERT_NE(hub, 0u);
  ASSERT_NE(qh, 0u);
  for (std::uint32_t handle : {rx, hub, qh}) EXPECT_TRUE(FirstPolled(handle)) << handle;
  // The remote unit's polls fail until it is given up as dead: still no announcement, no dead event.
  ASSERT_TRUE(zsn_.WaitForCount(Match::Tcp(), 1, kWaitMs));
  // Time for the repeated failures to run their course, so that a late announcement or a dead
  // event would be recorded by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // With timeout 0 this is a single look at the recorded announcements.
  EXPECT_EQ(DetectedHandle(zsn_, 0), 0u);
  // The host was never told of this device, so a dead event would carry a handle it does not know.
  EXPECT_EQ(client_.Count(EngineEvent::kDeadOrAlive), 0u);
  for (std::uint32_t handle : {rx, hub, qh})
    EXPECT_EQ(client_.Count(EngineEvent::kDetect, handle), 1u) << handle;
  // Detected devices are polled once, not continuously.
  const std::size_t reads = StatusReads(rx_);
  // A continuous worker would add about ten status reads in this time.
  std::this_thread::sleep_for(std::chrono::milliseconds(10 * kIntervalMs));
  EXPECT_EQ(StatusReads(rx_), reads);
}

// --- Registration and polling modes -----------------------------------------------------

TEST_F(EngineTest, RegistrationByAddressIsAnnouncedAndADuplicateAddressFails) {
  const std::uint32_t rx = RegisterRx();
  ASSERT_NE(rx, 0u);
  std::unique_ptr<CTyxDevice> device(engine_->GetDevice(rx));
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->GetType(), ctyx::DT_GNX);
  EXPECT_EQ(device->GetModel(), Model::GNX_K20);
  EXPECT_EQ(device->GetIPAddress(), rx_.GetAddress());
  // Registered devices count as monitored even while the engine is offline and no worker polls
  // them.
  EXPECT_TRUE(device->IsMonitoring());

  // Four refusals follow: an address already registered, an empty one, a null one and an unknown
  // device type. The single register event counted afterwards shows that none of them was
  // announced.
  EXPECT_FALSE(engine_->RegisterDevice(ctyx::DT_GNX, Model::GNX_K20, rx_.GetAddress().c_str()));
  EXPECT_FALSE(engine_->RegisterDevice(ctyx::DT_GNX, Model::GNX_K20, ""));
  EXPECT_FALSE(engine_->RegisterDevice(ctyx::DT_GNX, Model::GNX_K20, nullptr));
  EXPECT_FALSE(engine_->RegisterDevice(ctyx::DT_Unknown, Model::GNX_K20, "127.0.0.77"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(client_.Count(EngineEvent::kRegister), 1u);
  EXPECT_EQ(client_.Of(EngineEvent::kRegister)[0].type, ctyx::DT_GNX);
  // Offline nothing connects.
  EXPECT_EQ(rx_.CountEvents(SimEvent::kConnect), 0u);
}

// Registering by handle moves a device from the detected to the registered ones. A receiver inside
// a hub is managed through its hub and cannot be moved on its own.
TEST_F(EngineTest, RegistrationByHandleMovesADetectedDeviceButNotAHubMountedReceiver) {
  ASSERT_TRUE(engine_->OnLine());
  Detect();
  const std::uint32_t hub = DetectedHandle(hub_);
  ASSERT_NE(hub, 0u);
  // The hub's worker reads its slots and mounts the receiver it holds.
  std::uint32_t child = 0;
  // The other detected devices also report first polls, so a handle different from the hub's is
  // not enough. The stored device is asked whether it is a child, and it may be null if it has
  // gone in the meantime.
  ASSERT_TRUE(client_.WaitUntil(
      [&](const EngineCallbackRecorder::Events& events) {
        for (const EngineEvent& e : events) {
          if (e.slot == EngineEvent::kFirstPolling && e.handle != hub) {
            std::unique_ptr<CTyxDevice> device(engine_->GetDevice(e.handle));
            if (device && device->IsChild()) child = e.handle;
          }
        }
        return child != 0;
      },
      kWaitMs));
  EXPECT_FALSE(engine_->RegisterDevice(child));
  EXPECT_TRUE(engine_->RegisterDevice(hub));
  // The first call has moved the hub out of the detected devices, so the same handle is refused
  // the second time.
  EXPECT_FALSE(engine_->RegisterDevice(hub));
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kRegister, 1, kWaitMs));
  EXPECT_EQ(client_.Of(EngineEvent::kRegister)[0].handle, hub);
  EXPECT_EQ(client_.Of(EngineEvent::kRegister)[0].type, ctyx::DT_ZQ);
  std::unique_ptr<CTyxDevice> device(engine_->GetDevice(hub));
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->IsMonitoring());
  // Registered, its worker polls continuously.
  const std::size_t reads = hub_.Count(Match::TcpRead(sim::SimHub::kReadStatus));
  // A device that is merely detected is polled once, so three further reads prove that
  // registration changed the worker's mode.
  EXPECT_TRUE(hub_.WaitForCount(Match::TcpRead(sim::SimHub::kReadStatus), reads + 3, kWaitMs));
}

// Being registered before OnLine yields one poll. Hearing the device in a detection shows that it
// is there, and continuous polling follows from that.
TEST_F(EngineTest, ARegisteredDeviceIsPolledOnceOnlineAndContinuouslyOnceADetectionHearsIt) {
  const std::uint32_t rx = RegisterRx();
  ASSERT_NE(rx, 0u);
  ASSERT_TRUE(engine_->OnLine());
  ASSERT_TRUE(FirstPolled(rx));
  std::this_thread::sleep_for(std::chrono::milliseconds(10 * kIntervalMs));
  const std::size_t once = StatusReads(rx_);
  // Exactly one read after ten intervals: the first poll made it and nothing has been added since.
  EXPECT_EQ(once, 1u);
  // Its reply to a detection switches it to continuous polling, and no
  // second device is made of it.
  Detect();
  EXPECT_TRUE(rx_.WaitForCount(Match::TcpRead(kRxStatusRead), once + 5, kWaitMs));
  // The registered handle is excluded, so the search looks for a different handle with the same
  // address and has to run into its 200 ms limit without finding one.
  EXPECT_EQ(DetectedHandle(rx_, 200, rx), 0u);
  // Offline every worker goes.
  ASSERT_TRUE(engine_->OffLine());
  // The workers have ended by the time OffLine returns, so the count can be taken at once, without
  // letting a last poll finish first.
  const std::size_t stopped = StatusReads(rx_);
  std::this_thread::sleep_for(std::chrono::milliseconds(10 * kIntervalMs));
  EXPECT_EQ(StatusReads(rx_), stopped);
  EXPECT_EQ(rx_.GetOpenConnectionCount(), 0);
}

// StartMonitor gives a registered device a continuous worker without OnLine, and that worker stays
// until EndMonitor.
TEST_F(EngineTest, StartMonitorPollsARegisteredDeviceContinuouslyAlsoOfflineUntilEndMonitor) {
  const std::uint32_t rx = RegisterRx();
  ASSERT_NE(rx, 0u);
  EXPECT_TRUE(engine_->StartMonitor(rx));
  EXPECT_TRUE(rx_.WaitForCount(Match::TcpRead(kRxStatusRead), 5, kWaitMs));
  // Already watched: true at once.
  EXPECT_TRUE(engine_->StartMonitor(rx));
  EXPECT_TRUE(engine_->EndMonitor(rx));
  // EndMonitor promises that the handle is not being polled. For an unknown handle that already
  // holds, so the result is true.
  EXPECT_TRUE(engine_->EndMonitor(0xFFFF0000));
  // EndMonitor returns after the worker has stopped, so no read may be added to this count.
  const std::size_t stopped = StatusReads(rx_);
  std::this_thread::sleep_for(std::chrono::milliseconds(10 * kIntervalMs));
  EXPECT_EQ(StatusReads(rx_), stopped);
  // A detected device cannot be monitored.
  Detect();
  // The engine is still offline, so the announcement comes from the detection reply alone, without
  // a poll.
  const std::uint32_t qh = DetectedHandle(qh_);
  ASSERT_NE(qh, 0u);
  EXPECT_FALSE(engine_->StartMonitor(qh));
}

// --- Every setting, action and query through the façade --------------------------------

using namespace ctyx;
using sim::Bytes;
using sim::SimJournalEntry;

using Route = tessaly::testing::SettingFrame<CTessalyEngine>;
using tessaly::testing::kQuery;
using tessaly::testing::Text;

// The rows the Poller shares, the façade's own forms of the scan results
// (without the cancelled marker), and the actions, which reach the worker
// without a Poller forwarder.
std::vector<Route> Routes() {
  constexpr std::uint8_t W = sim::kWrite;
  constexpr std::uint8_t R = sim::kRead;
  using E = CTessalyEngine;
  // A row holds the name, the device kind, the call, then the expected direction, command, channel
  // and payload, and for a query a step that loads the device's answer. The row for
  // gnx_PAIRING_COMPLE on CH_2 expects a write of command 52 on channel 2 with the single byte 1.
  std::vector<Route> routes = tessaly::testing::SharedSettingFrames<CTessalyEngine>();
  std::vector<Route> own = {
      {"gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult without the cancelled marker", DT_GNX,
       [](E& e, auto h) {
         // The outputs start at values that differ from the expected 49 and 1, so a call that
         // returns true without filling them still fails the row.
         std::uint8_t band = 0, group = 0;
         std::vector<tagChannelScanClearScanResult> results;
         return e.gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult(h, CH_1, band, group, results) && band == 49 &&
                group == 1 && results.size() == 2;
       },
       R, 37, 1, kQuery,
       [](SimDevice& d) {
         // Loads the answer the call has to decode: band 49, group 1 and two result pairs, which
         // is why the lambda above demands exactly two results.
         d.SetBlock(sim::SimReceiver::ScanResult(1),
                    sim::SimReceiver::ClearScanReply(49, 1, {{3, 42}, {7, 38}}));
       }},
      {"gnx_CHANNEL_SCAN_ACTIVE_SCAN_GetResult", DT_GNX,
       [](E& e, auto h) {
         std::uint8_t band = 0, group = 0;
         std::uint16_t channelNo = 0;
         // The answer ends in 0x00 0x07, which read high byte first is channel number 7. Read the
         // other way round it would be 1792.
         return e.gnx_CHANNEL_SCAN_ACTIVE_SCAN_GetResult(h, CH_2, band, group, channelNo) && channelNo == 7;
       },
       R, 37, 2, kQuery,
       [](SimDevice& d) {
         d.SetBlock(sim::SimReceiver::ScanResult(2), {2, 49, 1, 0x00, 0x07});
       }},
      {"gnx_SECURE_KEY_USE_RF_REMOTE",
       DT_GNX,
       [](E& e, auto h) { return e.gnx_SECURE_KEY_USE_RF_REMOTE(h, CH_1, true, false); },
       W,
       35,
       1,
       {3}},
      {"gnx_PAIRING_COMPLE",
       DT_GNX,
       [](E& e, auto h) { return e.gnx_PAIRING_COMPLE(h, CH_2); },
       W,
       52,
       2,
       {1}},
      {"gnx_TX_BATTERY_TIME_RESET",
       DT_GNX,
       [](E& e, auto h) { return e.gnx_TX_BATTERY_TIME_RESET(h, CH_1); },
       W,
       93,
       1,
       {0xFF}},
      {"gnx_CHANNEL_SCAN_CLEAR_SCAN",
       DT_GNX,
       [](E& e, auto h) { return e.gnx_CHANNEL_SCAN_CLEAR_SCAN(h, CH_2, 2, 49, 1); },
       W,
       37,
       2,
       {1, 2, 49, 1}},
      {"gnx_CHANNEL_SCAN_ACTIVE_SCAN",
       DT_GNX,
       [](E& e, auto h) { return e.gnx_CHANNEL_SCAN_ACTIVE_SCAN(h, CH_1, 3, 49, 2); },
       W,
       37,
       1,
       {2, 3, 49, 2}},
      {"gnx_CHANNEL_SCAN_SCAN_STOP",
       DT_GNX,
       [](E& e, auto h) { return e.gnx_CHANNEL_SCAN_SCAN_STOP(h, CH_2, 49, 1); },
       W,
       37,
       2,
       {4, 0, 49, 1}},
      {"gnx_SEND_GP_CH_TO_TX",
       DT_GNX,
       [](E& e, auto h) { return e.gnx_SEND_GP_CH_TO_TX(h, CH_1); },
       W,
       88,
       1,
       {0xFF}},
      {"gnx_SEND_RF_FREQ_TO_RM_CPU",
       DT_GNX,
       [](E& e, auto h) { return e.gnx_SEND_RF_FREQ_TO_RM_CPU(h, CH_2); },
       W,
       90,
       2,
       {0xFF}},
      {"gnx_SEND_CODEC_MODE_TO_TX",
       DT_GNX,
       [](E& e, auto h) { return e.gnx_SEND_CODEC_MODE_TO_TX(h, CH_1); },
       W,
       96,
       1,
       {0xFF}},
      {"gnx_SEARCH_TX", DT_GNX, [](E& e, auto h) { return e.gnx_SEARCH_TX(h, CH_2); }, W, 98, 2, {0xFF}},
      {"qh_IDENTIFICATION",
       DT_QH,
       [](E& e, auto h) { return e.qh_IDENTIFICATION(h, CH_2, true); },
       W,
       32,
       2,
       {1}},
  };
  routes.insert(routes.end(), own.begin(), own.end());
  return routes;
}

// Goes through the table with one device of each kind online. Every call must produce a single
// request, on the right device, with the expected frame, and the same call with a handle of
// another kind must be refused.
TEST_F(EngineTest, EveryOnlineSettingActionAndQueryReachesItsDeviceWithItsFrame) {
  std::map<DeviceType, std::uint32_t> handles;
  std::map<DeviceType, SimDevice*> targets = {{DT_GNX, &rx_}, {DT_ZQ, &hub_}, {DT_QH, &qh_}};
  // Registration comes before OnLine so that each worker polls once and then falls silent. Devices
  // registered online would be polled on, and their status reads would spoil the count of one
  // request below.
  handles[DT_GNX] = RegisterRx();
  handles[DT_ZQ] = Register(DT_ZQ, Model::ZQ_10, hub_);
  handles[DT_QH] = Register(DT_QH, Model::QH_HVM1, qh_);
  ASSERT_TRUE(engine_->OnLine());
  for (const auto& [kind, handle] : handles) ASSERT_TRUE(FirstPolled(handle)) << kind;
  // Three registered devices and the receiver mounted in the hub make four first polls.
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kFirstPolling, 4, kWaitMs));  // the hub's receiver too
  // Lets the remaining reads of the single polls finish, so they do not land in a journal that has
  // just been cleared.
  std::this_thread::sleep_for(std::chrono::milliseconds(5 * kIntervalMs));
  const std::vector<SimDevice*> all = {&rx_, &hub_, &qh_, mounted_};
  for (const Route& route : Routes()) {
    SCOPED_TRACE(route.name);
    SimDevice& target = *targets[route.kind];
    // A query needs its answer in place before the call. Settings and actions leave this step
    // empty.
    if (route.prepare) route.prepare(target);
    // All journals are emptied, not just the target's, because the request must also be shown not
    // to have reached another device.
    for (SimDevice* d : all) d->ClearJournal();
    EXPECT_TRUE(route.call(*engine_, handles[route.kind]));
    const std::vector<SimJournalEntry> requests = target.Requests(Match::Tcp());
    // An ASSERT, since the lines below index the first entry.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].direction, route.direction);
    EXPECT_EQ(requests[0].command, route.command);
    EXPECT_EQ(requests[0].channel, route.channel);
    EXPECT_EQ(requests[0].payload, route.payload);
    std::size_t elsewhere = 0;
    // The mounted receiver is in this list too, so a hub command that strayed to the receiver
    // inside it would be counted.
    for (SimDevice* d : all) elsewhere += d == &target ? 0 : d->Count(Match::Tcp());
    EXPECT_EQ(elsewhere, 0u);
    // Another kind's handle, or none, reaches nothing.
    for (const auto& [kind, handle] : handles) {
      if (kind != route.kind) {
        EXPECT_FALSE(route.call(*engine_, handle)) << kind;
      }
    }
    // A handle that was never given out must be refused as well.
    EXPECT_FALSE(route.call(*engine_, 0xFFFF0000));
  }
}

// --- The road of a setting --------------------------------------------------------------

TEST_F(EngineTest, ASettingIsAcknowledgedOnTheWireAndItsEchoReturnsAsSmallUpdates) {
  ASSERT_TRUE(engine_->OnLine());
  // Registered while online: polled continuously, so the echo comes back.
  const std::uint32_t rx = RegisterRx();
  ASSERT_TRUE(FirstPolled(rx));
  // Online, true means that the device has acknowledged the write, so the journal can be read
  // right after the call.
  ASSERT_TRUE(engine_->gnx_RECEIVER_NAME(rx, "DEMO RX"));
  const std::vector<SimJournalEntry> writes = rx_.Requests(Match::TcpWrite(22));
  ASSERT_EQ(writes.size(), 1u);
  // The name travels padded with blanks to 16 bytes: the 7 characters of DEMO RX and 9 blanks. The
  // update checked below carries it without the padding.
  EXPECT_EQ(writes[0].payload, Text("DEMO RX", 16, ' '));
  // The changed name comes back through a later poll, not through the acknowledgement, so it has
  // to be waited for.
  ASSERT_TRUE(client_.WaitUntil(
      [&](const EngineCallbackRecorder::Events& events) {
        for (const EngineEvent& e : events) {
          if (e.slot == EngineEvent::kSmall && e.path == "/device/GNX/CommonStatus/RECEIVER_NAME")
            return true;
        }
        return false;
      },
      kWaitMs));
  const std::vector<EngineEvent> small = client_.Of(EngineEvent::kSmall);
  // The wait above has already seen this path, so the search cannot run to the end of the list.
  const auto echo = std::find_if(small.begin(), small.end(), [](const EngineEvent& e) {
    return e.path == "/device/GNX/CommonStatus/RECEIVER_NAME";
  });
  EXPECT_EQ(echo->handle, rx);
  EXPECT_EQ(echo->type, DT_GNX);
  EXPECT_EQ(echo->value.Get(), "DEMO RX");
  // The flag marks the last item of a delivery, and a single changed field is its own last item.
  EXPECT_TRUE(echo->flag);

  // Two fields changed in one poll: one delivery, last on the final item only.
  client_.Clear();
  // Both patches go in through one WithState call so that one poll finds them together. Made
  // separately they could fall on either side of a poll and arrive as two deliveries, each with
  // its own last item.
  rx_.WithState([](sim::SimState& state) {
    state.Patch(sim::SimReceiver::kCommon, sim::gnx::kQLSensitivity, {2});
    state.Patch(sim::SimReceiver::kCommon, sim::gnx::kDelayAdjust, {1});
  });
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kSmall, 2, kWaitMs));
  const std::vector<EngineEvent> pair = client_.Of(EngineEvent::kSmall);
  EXPECT_FALSE(pair[0].flag);
  EXPECT_TRUE(pair[1].flag);
  // Which of the two fields comes first is left open; they just have to be different.
  EXPECT_NE(pair[0].path, pair[1].path);
}

TEST_F(EngineTest, ARefusedSettingIsFalseAndASilentOneIsFalseAfterTheCommandWait) {
  const std::uint32_t rx = RegisterRx();
  ASSERT_TRUE(engine_->OnLine());
  ASSERT_TRUE(FirstPolled(rx));
  // A fault added this way is used up by the first matching write: the first call is refused and
  // the identical call after it succeeds.
  rx_.AddFault(Match::TcpWrite(87), Fault::Refuse());
  EXPECT_FALSE(engine_->gnx_TX_ATT(rx, CH_1, -12));
  EXPECT_TRUE(engine_->gnx_TX_ATT(rx, CH_1, -12));
  // The write arrives but no reply follows, so the call has to give up by itself when its wait
  // ends.
  rx_.AddFault(Match::TcpWrite(87), Fault::NoAnswer(), 0, 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(engine_->gnx_TX_ATT(rx, CH_1, -6));
  // The bound is the command wait plus one second of slack for a loaded machine. No lower bound is
  // checked.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kCommandWaitMs + 1000));
  // Offline the settings change the stored device and do not reach the device.
  ASSERT_TRUE(engine_->OffLine());
  rx_.ClearJournal();
  // The same call that failed online succeeds here, because offline it is complete once the stored
  // device is changed.
  EXPECT_TRUE(engine_->gnx_TX_ATT(rx, CH_1, -6));
  EXPECT_EQ(rx_.Count(Match::Tcp()), 0u);
}

// Almost-all updates carry a mask that says which parts changed. The two halves check the bit for
// a hub's receivers and the bit for basic information.
TEST_F(EngineTest, ChangedHubSlotsAndChangedBasicInformationArriveAsAlmostAllUpdates) {
  ASSERT_TRUE(engine_->OnLine());
  const std::uint32_t hub = Register(DT_ZQ, Model::ZQ_10, hub_);
  ASSERT_TRUE(FirstPolled(hub));
  // The first report, a full one, has gone by.
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kAlmostAll, 1, kWaitMs, hub));
  // Lets stragglers of the first report arrive before the recorder is emptied, so that the first
  // event read below belongs to the change under test.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  client_.Clear();
  // A second receiver in the hub: the next slot read sees it.
  SimDevice& second = hub_.HostReceiver();
  // The existing receiver keeps slot 0 and the new one takes slot 1, so slot 1 is the one examined
  // afterwards.
  hub_.SetSlots({{true, mounted_->GetAddress()}, {true, second.GetAddress()}});
  // Asks the hub's worker to read the slots again. Without a worker the same call returns false,
  // as it does offline in a later test.
  ASSERT_TRUE(engine_->zq_UpdateReceiverInfo(hub));
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kAlmostAll, 1, kWaitMs, hub));
  EXPECT_NE(client_.Of(EngineEvent::kAlmostAll)[0].mask & MIM_ZQReceiver, 0u);
  std::unique_ptr<CTyxDevice> stored(engine_->GetDevice(hub));
  ASSERT_NE(stored, nullptr);
  auto& zq = static_cast<CDeviceZQ&>(*stored);
  // The stored hub has three slots although two are occupied, so the slot count does not tell how
  // many receivers are mounted.
  ASSERT_EQ(zq.GetSlotCount(), 3);
  ASSERT_NE(zq.GetMountedReceiver(1), nullptr);
  EXPECT_EQ(zq.GetMountedReceiver(1)->GetIPAddress(), second.GetAddress());

  // The basic information is read again once its interval has passed on
  // the engine's clock.
  const std::uint32_t rx = RegisterRx();
  ASSERT_TRUE(FirstPolled(rx));
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kAlmostAll, 1, kWaitMs, rx));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  client_.Clear();
  // The version block is 8 bytes, filled up with zeros after the 4 characters.
  rx_.SetBlock(sim::SimReceiver::kVersion, Text("9.99", 8, 0));
  {
    // The manual clock replaces the real one for this block only. The wait sits inside it because
    // the worker has to read the advanced time to find its interval expired.
    tyxglib::ScopedClock driven(clock_);
    // 3600 * 1000 * 1000 ms is 1000 hours. The product, 3,600,000,000, does not fit a signed
    // 32-bit integer, hence the LL on the first factor.
    clock_.AdvanceMilliseconds(3600LL * 1000 * 1000);
    ASSERT_TRUE(client_.WaitFor(EngineEvent::kAlmostAll, 1, kWaitMs, rx));
  }
  EXPECT_NE(client_.Of(EngineEvent::kAlmostAll)[0].mask & MIM_BasicInfo, 0u);
  std::unique_ptr<CTyxDevice> device(engine_->GetDevice(rx));
  EXPECT_EQ(device->GetSystemVersion(), "9.99");
}

// --- Dead and alive ---------------------------------------------------------------------

TEST_F(EngineTest, ASilentRegisteredDeviceIsDeadOnceAndAReconnectBringsItBack) {
  ASSERT_TRUE(engine_->OnLine());
  const std::uint32_t rx = RegisterRx();
  ASSERT_TRUE(FirstPolled(rx));
  // A paused device no longer answers, so the polls fail until the engine declares it dead.
  rx_.Pause();
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kDeadOrAlive, 1, kWaitMs, rx));
  // Twenty more intervals without an answer must not repeat the dead event: the change is
  // reported, not the state.
  std::this_thread::sleep_for(std::chrono::milliseconds(20 * kIntervalMs));
  ASSERT_EQ(client_.Count(EngineEvent::kDeadOrAlive, rx), 1u);
  EXPECT_FALSE(client_.Of(EngineEvent::kDeadOrAlive)[0].flag);
  EXPECT_EQ(client_.Of(EngineEvent::kDeadOrAlive)[0].type, DT_GNX);
  std::unique_ptr<CTyxDevice> dead(engine_->GetDevice(rx));
  EXPECT_FALSE(dead->IsAlive());

  rx_.Resume();
  // The device is resumed first, so that the new attempt meets one that answers.
  ASSERT_TRUE(engine_->TryToReconnect(rx));
  // The dead event is still recorded, so the alive event is the second for this handle and sits at
  // index 1.
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kDeadOrAlive, 2, kWaitMs, rx));
  EXPECT_TRUE(client_.Of(EngineEvent::kDeadOrAlive)[1].flag);
  // The reconnected device reports a first poll again, and a host can treat it like a new
  // connection.
  EXPECT_TRUE(FirstPolled(rx, 2));
  // Fetched anew, because the object obtained while the device was dead is the caller's own and
  // does not follow the engine's state.
  std::unique_ptr<CTyxDevice> alive(engine_->GetDevice(rx));
  EXPECT_TRUE(alive->IsAlive());
}

// --- Threads ----------------------------------------------------------------------------

TEST_F(EngineTest, EachCallbackArrivesOnTheThreadItsSlotNames) {
  LogCapture log(2);
  // Started anew, so that the log names every engine thread.
  engine_->Uninitialize();
  ASSERT_TRUE(engine_->Initialize(ctyx::Location::Japan, "", ShortPolling::Config(), &client_));
  ASSERT_TRUE(engine_->OnLine());
  const std::uint32_t rx = RegisterRx();
  ASSERT_TRUE(FirstPolled(rx));
  Detect();
  ASSERT_NE(DetectedHandle(qh_), 0u);
  ASSERT_TRUE(engine_->gnx_RECEIVER_NAME(rx, "THREADS"));
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kSmall, 1, kWaitMs, rx));
  // Silence is the way to provoke the dead event, the last slot the table below needs.
  rx_.Pause();
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kDeadOrAlive, 1, kWaitMs, rx));
  rx_.Resume();
  ASSERT_TRUE(engine_->OffLine());
  // Thread ids to names, as the threads announce themselves in the log.
  std::map<std::uint32_t, std::string> names;
  // The thread id follows this text directly in hexadecimal, so the marker ends with 0x.
  const std::string marker = "<TyxThread::ThreadProxy> <Thread Start. threadID[0x";
  for (const std::string& text : log.Texts()) {
    if (text.rfind(marker, 0) != 0) continue;
    // stoul stops at the first character that is not a hex digit, so the rest of the line needs no
    // cutting off.
    const std::uint32_t id = static_cast<std::uint32_t>(std::stoul(text.substr(marker.size()), nullptr, 16));
    const std::size_t at = text.find("name[");
    // at + 5 skips the five characters of the opening text. In name[DeviceFinder] with at = 0 the
    // bracket closes at 17, and 17 - 0 - 5 leaves the 12 letters of the name.
    names[id] = text.substr(at + 5, text.find(']', at) - at - 5);
  }
  const std::map<EngineEvent::Slot, std::string> expected = {
      {EngineEvent::kBeginDetect, "DeviceFinder"},   {EngineEvent::kDetectProgress, "DeviceFinder"},
      {EngineEvent::kEndDetect, "DeviceFinder"},     {EngineEvent::kDetect, "DaNotifyMessage"},
      {EngineEvent::kRegister, "DaNotifyMessage"},   {EngineEvent::kSmall, "DaNotifyMessage"},
      {EngineEvent::kFirstPolling, "PollingWorker"}, {EngineEvent::kDeadOrAlive, "DaNotifyMessage"},
  };
  std::set<EngineEvent::Slot> seen;
  for (const EngineEvent& e : client_.Snapshot()) {
    const auto it = expected.find(e.slot);
    // Slots without an entry in the table are passed over, not failed.
    if (it == expected.end()) continue;
    seen.insert(e.slot);
    // A thread that never announced itself gets an empty name here, which equals none of the
    // expected ones.
    EXPECT_EQ(names[e.thread], it->second) << "slot " << e.slot;
  }
  // Without this check a slot that never fired would pass unnoticed. All eight slots of the table
  // must have been seen.
  EXPECT_EQ(seen.size(), expected.size());
  // One notification thread for them all.
  std::set<std::uint32_t> notifiers;
  // The same name could belong to several threads, so the ids are compared as well. One notifier
  // means that these callbacks never overlap for the client.
  for (const EngineEvent& e : client_.Snapshot()) {
    if (expected.count(e.slot) != 0 && expected.at(e.slot) == "DaNotifyMessage") notifiers.insert(e.thread);
  }
  EXPECT_EQ(notifiers.size(), 1u);
}

// --- Registry changes -------------------------------------------------------------------

TEST_F(EngineTest, UnregisteringRemovesTheDeviceWithItsWorkerAndAHubTakesItsReceiversAlong) {
  ASSERT_TRUE(engine_->OnLine());
  const std::uint32_t rx = RegisterRx();
  const std::uint32_t hub = Register(DT_ZQ, Model::ZQ_10, hub_);
  ASSERT_TRUE(FirstPolled(rx));
  ASSERT_TRUE(FirstPolled(hub));
  // Three first polls: the receiver, the hub and the receiver mounted in the hub, which the test
  // did not register itself.
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kFirstPolling, 3, kWaitMs));
  std::uint32_t child = 0;
  for (const EngineEvent& e : client_.Of(EngineEvent::kFirstPolling)) {
    if (e.handle != rx && e.handle != hub) child = e.handle;
  }
  ASSERT_NE(child, 0u);
  // A mounted receiver leaves with its hub or its slot, not by its own handle.
  EXPECT_FALSE(engine_->UnregisterDevice(child));
  EXPECT_TRUE(engine_->UnregisterDevice(rx));
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kUnregister, 1, kWaitMs, rx));
  EXPECT_EQ(engine_->GetDevice(rx), nullptr);
  // The first call has already removed the handle.
  EXPECT_FALSE(engine_->UnregisterDevice(rx));
  EXPECT_TRUE(engine_->UnregisterDevice(hub));
  // The child had its own handle and worker, and both have to go when the hub goes.
  EXPECT_EQ(engine_->GetDevice(child), nullptr);
  // No worker is left for either.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Open connections on the device side show whether a worker is still alive somewhere, even one
  // the engine no longer lists.
  EXPECT_EQ(rx_.GetOpenConnectionCount(), 0);
  EXPECT_EQ(hub_.GetOpenConnectionCount(), 0);
  EXPECT_EQ(mounted_->GetOpenConnectionCount(), 0);
}

// A new detection discards the devices found before. Their workers have to end with them, or each
// detection would leave another connection open on every device.
TEST_F(EngineTest, ANewDetectionOnlineTakesTheWorkersOfTheDevicesItDropsAlong) {
  ASSERT_TRUE(engine_->OnLine());
  Detect();
  const std::uint32_t first = DetectedHandle(rx_);
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(FirstPolled(first));
  // A detected device is polled once, but its worker keeps the connection open afterwards.
  ASSERT_EQ(rx_.GetOpenConnectionCount(), 1);
  Detect();
  // The first handle is excluded because its announcement is still recorded and could be taken for
  // the new one.
  const std::uint32_t second = DetectedHandle(rx_, kWaitMs, first);
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(FirstPolled(second));
  EXPECT_EQ(engine_->GetDevice(first), nullptr);
  // The first worker's connection is gone; only the new worker's remains.
  EXPECT_TRUE(rx_.WaitForEvent(SimEvent::kDisconnect, 1, kWaitMs));
  // Counting after the disconnect has been seen avoids catching the moment at which both workers
  // are connected.
  EXPECT_EQ(rx_.GetOpenConnectionCount(), 1);
  EXPECT_EQ(qh_.GetOpenConnectionCount(), 1);
}

// Offline these calls edit the stored device directly. The last part goes online and shows what is
// refused there and what makes the worker move.
TEST_F(EngineTest, ModelAddressFrequencyAndHubSlotsChangeTheStoredDevice) {
  const std::uint32_t rx = RegisterRx();
  const std::uint32_t hub = Register(DT_ZQ, Model::ZQ_10, hub_);
  EXPECT_TRUE(engine_->ChangeModel(rx, Model::GNX_K30));
  EXPECT_FALSE(engine_->ChangeModel(0xFFFF0000, Model::GNX_K30));
  EXPECT_TRUE(engine_->SetReceiveChannelFrequency(rx, CH_2, 512.125));
  // Reading the slots is work for the hub's worker, and offline there is none.
  EXPECT_FALSE(engine_->zq_UpdateReceiverInfo(hub));
  EXPECT_TRUE(engine_->zq_AddReceiver(hub, 0, Model::GNX_K10, mounted_->GetAddress().c_str(), false));
  // Slot numbers run from 0, so 3 lies past a hub with three slots. The next call fails for
  // another reason: its handle belongs to a receiver, which has no slots.
  EXPECT_FALSE(engine_->zq_AddReceiver(hub, 3, Model::GNX_K10, "127.0.0.9", true));
  EXPECT_FALSE(engine_->zq_AddReceiver(rx, 0, Model::GNX_K10, "127.0.0.9", true));
  std::unique_ptr<CTyxDevice> device(engine_->GetDevice(rx));
  EXPECT_EQ(device->GetModel(), Model::GNX_K30);
  EXPECT_DOUBLE_EQ(static_cast<CDeviceGNX&>(*device).GetChannelStatus(CH_2).GetFrequency(), 512.125);
  std::unique_ptr<CTyxDevice> zq(engine_->GetDevice(hub));
  ASSERT_NE(static_cast<CDeviceZQ&>(*zq).GetMountedReceiver(0), nullptr);
  EXPECT_TRUE(engine_->zq_RemoveReceiver(hub));
  EXPECT_FALSE(engine_->zq_RemoveReceiver(rx));
  zq.reset(engine_->GetDevice(hub));
  // Removal takes no slot number: it clears the hub's whole slot list.
  EXPECT_EQ(static_cast<CDeviceZQ&>(*zq).GetSlotCount(), 0);

  // Online the model stays; a new address moves the worker to it.
  ASSERT_TRUE(engine_->OnLine());
  ASSERT_TRUE(FirstPolled(rx));
  // The model can be changed offline only. Online the same call is refused.
  EXPECT_FALSE(engine_->ChangeModel(rx, Model::GNX_K10));
  sim::SimReceiver moved(sim::gnx::kModelK20);
  ASSERT_TRUE(moved.Start());
  ASSERT_TRUE(engine_->ChangeIpAddress(rx, moved.GetAddress().c_str()));
  // The worker starts over at the new address, so the handle reports a second first poll.
  ASSERT_TRUE(FirstPolled(rx, 2));
  EXPECT_EQ(AddressOf(rx), moved.GetAddress());
  EXPECT_GE(moved.CountEvents(SimEvent::kConnect), 1u);
  // The simulated receiver is a local and is destroyed before TearDown runs, so the engine has to
  // let go of it here, while it still exists.
  engine_->Uninitialize();
}

// --- Shutdown ---------------------------------------------------------------------------

TEST_F(EngineTest, ShutdownDuringADetectionStillReportsItsEnd) {
  ASSERT_TRUE(engine_->OnLine());
  ASSERT_TRUE(engine_->DetectDevice(Param(100)));
  // Two progress reports prove that the detection is under way and not just accepted.
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kDetectProgress, 2, kWaitMs));
  CTessalyEngine* engine = engine_.get();
  // A hang would block the whole test run, so the call is given 10 seconds and the process is
  // aborted after that.
  WithinOrAbort(10000, "Uninitialize during a detection", [engine] { engine->Uninitialize(); });
  // A host that was told of a beginning relies on exactly one end, also when the detection is cut
  // short.
  EXPECT_EQ(client_.Count(EngineEvent::kEndDetect), 1u);
  const std::size_t events = client_.Snapshot().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Once Uninitialize has returned the client may be destroyed, so no callback may come after it.
  EXPECT_EQ(client_.Snapshot().size(), events);
}

TEST_F(EngineTest, ShutdownWhileAnOnlineCommandWaitsForASilentDevice) {
  const std::uint32_t rx = RegisterRx();
  ASSERT_TRUE(engine_->OnLine());
  ASSERT_TRUE(FirstPolled(rx));
  rx_.AddFault(Match::TcpWrite(87), Fault::NoAnswer(), 0, 0);
  CTessalyEngine* engine = engine_.get();
  // The call blocks until it gets an answer, so it runs on its own thread while this one shuts the
  // engine down.
  auto blocked = std::async(std::launch::async, [engine, rx] { return engine->gnx_TX_ATT(rx, CH_1, -3); });
  // Once the device has seen the write, the command is waiting for its reply. Shutting down
  // earlier could miss the situation altogether.
  ASSERT_TRUE(rx_.WaitForCount(Match::TcpWrite(87), 1, kWaitMs));
  WithinOrAbort(10000, "Uninitialize behind an online command", [engine] { engine->Uninitialize(); });
  // The interrupted command returns false instead of waiting forever, and its thread comes back.
  EXPECT_FALSE(blocked.get());
  EXPECT_FALSE(engine_->IsInitialized());
}

TEST_F(EngineTest, AClientReadingItsDeviceOnItsFirstPollNeverDeadlocksAgainstOffLineOrShutdown) {
  CTessalyEngine* engine = engine_.get();
  std::atomic<int> reads{0};
  // First polls are reported on the polling worker's own thread. If OffLine held a lock that
  // GetDevice needs while it waited for that worker to end, neither could go on.
  client_.SetHook([engine, &reads](const EngineEvent& e) {
    if (e.slot != EngineEvent::kFirstPolling) return;
    std::unique_ptr<CTyxDevice> device(engine->GetDevice(e.handle));
    if (device) ++reads;
    // Keeps the worker in its callback a little longer, so that OffLine is more likely to meet it
    // there.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  const std::uint32_t rx = RegisterRx();
  const std::uint32_t hub = Register(DT_ZQ, Model::ZQ_10, hub_);
  Register(DT_QH, Model::QH_HVM1, qh_);
  Register(DT_ZSN, Model::ZSN_10, zsn_);
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(engine->OnLine());
    // Five devices can report in a round: the four registered and the hub's receiver. Waiting for
    // round * 5 + 1, that is 1, 6 and 11, therefore proves that at least one report came from the
    // present round.
    ASSERT_TRUE(
        client_.WaitFor(EngineEvent::kFirstPolling, static_cast<std::size_t>(round) * 5 + 1, kWaitMs));
    WithinOrAbort(10000, "OffLine while first polls read their devices",
                  [engine] { return engine->OffLine(); });
  }
  ASSERT_TRUE(engine->OnLine());
  // Three rounds give at most 15 first polls, so the sixteenth must come from this last OnLine.
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kFirstPolling, 16, kWaitMs));
  WithinOrAbort(10000, "UnregisterDevice", [engine, rx] { return engine->UnregisterDevice(rx); });
  // Either result is accepted here, as what counts is that the call returns.
  ASSERT_TRUE(engine->TryToReconnect(hub) || true);
  WithinOrAbort(10000, "Uninitialize while first polls read their devices",
                [engine] { engine->Uninitialize(); });
  // Shows that the hook did reach a stored device, without which the rounds would have tested
  // nothing.
  EXPECT_GT(reads.load(), 0);
  // The hook refers to the local counter, so it is taken out before the counter goes.
  client_.SetHook(nullptr);
}

TEST_F(EngineTest, DeletingAnOnlineEngineStopsEveryThreadAndNoCallbackFollows) {
  const std::uint32_t rx = RegisterRx();
  ASSERT_TRUE(engine_->OnLine());
  ASSERT_TRUE(engine_->StartMonitor(rx) || true);
  ASSERT_TRUE(FirstPolled(rx));
  // With a detection running beside an online, monitored device, the destructor has finder, worker
  // and notification threads to stop.
  ASSERT_TRUE(engine_->DetectDevice(Param()));
  // Deletes the engine without calling Uninitialize first, so the destructor has to do the whole
  // shutdown.
  engine_.reset();
  const std::size_t events = client_.Snapshot().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(client_.Snapshot().size(), events);
  EXPECT_EQ(rx_.GetOpenConnectionCount(), 0);
}

}  // namespace

namespace {

// --- Going offline drains what the workers reported --------------------------------------

TEST_F(EngineTest, OffLineReturnsOnlyOnceWhatTheWorkersReportedIsDeliveredAndNothingFollowsIt) {
  ASSERT_TRUE(engine_->OnLine());
  const std::uint32_t rx = RegisterRx();  // registered online: polled all the time
  ASSERT_TRUE(FirstPolled(rx));
  // The first full report must be through, so that the change made below arrives as a small
  // update.
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kAlmostAll, 1, kWaitMs, rx));
  // The client holds the notification thread in its first small update
  // while a newer one queues up behind it.
  std::promise<void> held;
  // Two promises form the handshake: held tells the test that the notification thread is inside
  // the hook, release lets it go on.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // A once_flag can be neither copied nor moved, while the hook has to be copyable, so the flag
  // lives behind a shared_ptr.
  auto once = std::make_shared<std::once_flag>();
  client_.SetHook([&, once, released](const EngineEvent& e) {
    if (e.slot != EngineEvent::kSmall) return;
    // Only the first small update is held. Later ones pass straight through, or the queued report
    // could not be delivered after the release.
    std::call_once(*once, [&] {
      held.set_value();
      // The wait has a limit so that a test that fails before the release does not block the
      // notification thread for good.
      released.wait_for(std::chrono::milliseconds(kWaitMs));
    });
  });
  rx_.PatchRx(1, sim::gnx::kRxRssiA, {44});
  ASSERT_EQ(held.get_future().wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
  const std::size_t reads = StatusReads(rx_);
  rx_.PatchRx(2, sim::gnx::kRxRssiA, {45});
  // The first of these reads may have begun before the patch. Four of them make sure that a
  // complete poll has seen the 45 and queued its report.
  ASSERT_TRUE(rx_.WaitForCount(Match::TcpRead(kRxStatusRead), reads + 4, kWaitMs));

  CTessalyEngine* engine = engine_.get();
  // OffLine is expected to block here, so it runs on another thread and this one can watch it and
  // then release the client.
  std::future<bool> offline = std::async(std::launch::async, [engine] { return engine->OffLine(); });
  // A timeout is the success: OffLine is still waiting while a delivery is held up.
  EXPECT_EQ(offline.wait_for(std::chrono::milliseconds(5 * kIntervalMs)), std::future_status::timeout)
      << "OffLine returned while a report of its workers was still undelivered";
  release.set_value();
  ASSERT_EQ(offline.wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
  EXPECT_TRUE(offline.get());
  // Taken right after OffLine has returned. The queued value must already be in it, and its size
  // is the mark against which late arrivals are measured.
  const std::vector<EngineEvent> delivered = client_.Of(EngineEvent::kSmall);
  EXPECT_TRUE(std::any_of(delivered.begin(), delivered.end(), [](const EngineEvent& e) {
    return e.path == "/device/GNX/ChannelStatus[2]/RxStatus/RSSI_a" && e.value.GetValueAsInt32() == 45;
  })) << "the queued report arrives before OffLine returns";
  std::this_thread::sleep_for(std::chrono::milliseconds(5 * kIntervalMs));
  EXPECT_EQ(client_.Count(EngineEvent::kSmall), delivered.size()) << "a report arrived after OffLine";
  client_.SetHook(nullptr);
}

// Normally OffLine waits until the reported updates are delivered. Called from within such a
// delivery it would wait for itself, so on that thread it has to return without that wait.
TEST_F(EngineTest, OffLineOnTheNotificationThreadDoesNotWaitForItsOwnDeliveries) {
  ASSERT_TRUE(engine_->OnLine());
  const std::uint32_t rx = RegisterRx();
  ASSERT_TRUE(FirstPolled(rx));
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kAlmostAll, 1, kWaitMs, rx));
  CTessalyEngine* engine = engine_.get();
  std::promise<bool> result;
  auto once = std::make_shared<std::once_flag>();
  client_.SetHook([&, once, engine](const EngineEvent& e) {
    if (e.slot != EngineEvent::kSmall) return;
    // Only the first small update calls OffLine, and a promise can be given its value just once.
    std::call_once(*once, [&] { result.set_value(engine->OffLine()); });
  });
  rx_.PatchRx(1, sim::gnx::kRxRssiA, {46});
  std::future<bool> inside = result.get_future();
  // Aborts instead of failing, because TearDown would then have to stop an engine whose
  // notification thread is stuck, and would hang in turn.
  if (inside.wait_for(std::chrono::milliseconds(kWaitMs)) != std::future_status::ready) {
    std::fprintf(stderr, "OffLine on the notification thread waited for itself: deadlock\n");
    std::abort();
  }
  EXPECT_TRUE(inside.get());
  client_.SetHook(nullptr);
}

}  // namespace

namespace {

// A host that changes a hub's slots loses its worker. It can note the mode with IsPolled
// beforehand and hand it to RestartPolling afterwards.
TEST_F(EngineTest, APollingWorkerRemovedWithTheHubsSlotsCanBeRestartedInTheModeItHad) {
  const std::uint32_t hub = Register(DT_ZQ, Model::ZQ_10, hub_);
  ASSERT_NE(hub, 0u);
  // Starts as true, so the false found after OnLine must have been written by IsPolled.
  bool always = true;
  EXPECT_FALSE(engine_->IsPolled(hub, always)) << "offline, no worker";
  EXPECT_FALSE(engine_->RestartPolling(hub, false)) << "offline, polling as OnLine does has no worker";
  // OnLine polls a device registered before it; a detection that hears it
  // switches it to polling all the time.
  ASSERT_TRUE(engine_->OnLine());
  ASSERT_TRUE(FirstPolled(hub));
  // The result says whether a worker exists, the second argument whether it polls all the time.
  ASSERT_TRUE(engine_->IsPolled(hub, always));
  EXPECT_FALSE(always);
  // Clearing the slots also removes the hub's worker, which the next line confirms.
  ASSERT_TRUE(engine_->zq_RemoveReceiver(hub));
  EXPECT_FALSE(engine_->IsPolled(hub, always));
  ASSERT_TRUE(engine_->RestartPolling(hub, false));
  ASSERT_TRUE(engine_->IsPolled(hub, always));
  EXPECT_FALSE(always);
  // True means that a worker is there, not that it took the requested mode: the existing one keeps
  // polling in its own way.
  EXPECT_TRUE(engine_->RestartPolling(hub, true)) << "a worker is there already: nothing changes";
  ASSERT_TRUE(engine_->IsPolled(hub, always));
  EXPECT_FALSE(always);

  // The worker has to be removed before another mode can take effect.
  ASSERT_TRUE(engine_->EndMonitor(hub));
  ASSERT_TRUE(engine_->RestartPolling(hub, true));
  ASSERT_TRUE(engine_->IsPolled(hub, always));
  EXPECT_TRUE(always);
  // A worker in the single-poll mode would have gone quiet, so three more requests confirm the
  // mode on the wire.
  const std::size_t reads = hub_.Count(Match::Tcp());
  EXPECT_TRUE(hub_.WaitForCount(Match::Tcp(), reads + 3, kWaitMs)) << "polled all the time";

  // Offline, polling all the time is a forced monitor.
  ASSERT_TRUE(engine_->OffLine());
  // This is the counterpart of the refusal at the start: offline, the single-poll mode has no
  // worker, but continuous polling works just as it does through StartMonitor.
  ASSERT_TRUE(engine_->RestartPolling(hub, true));
  ASSERT_TRUE(engine_->IsPolled(hub, always));
  EXPECT_TRUE(always);
  EXPECT_FALSE(engine_->RestartPolling(0xFFFF0000, true)) << "an unknown handle";
}

}  // namespace
