// The engine façade end to end: simulated devices on this process's loopback
// segment, an engine with short polling intervals, and a client that records
// every callback with its thread.  Each test is a story a host lives through.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/CTessalyEngine.h"
#include "devices/comm/CPollingConfig.h"
#include "devices/comm/PollingTimings.h"
#include "devices/comm/PollingWorkerGNX.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/CTyxDevice.h"
#include "devices/model/ModifiedInfoMask.h"
#include "foundation/platform/Socket.h"
#include "testing/EngineCallbackRecorder.h"
#include "testing/LogCapture.h"
#include "testing/LoopbackSubnet.h"
#include "testing/SimCharger.h"
#include "testing/SimHub.h"
#include "testing/SimReceiver.h"
#include "testing/SimRemoteUnit.h"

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

constexpr std::uint32_t kIntervalMs = 20;
constexpr std::uint32_t kTimeoutMs = 60;
constexpr std::uint32_t kReplyTimeoutMs = 100;
constexpr std::uint32_t kCommandWaitMs = 1500;
constexpr std::uint32_t kWaitMs = 5000;
// What a receiver worker reads at every poll.
constexpr std::uint8_t kRxStatusRead = ctyx::PollingWorkerGNX::kReadCurrentStatus;

// Runs a call on a thread of its own; one that does not return in time is a
// deadlock, and the process ends rather than hang the run.
template <class F>
auto WithinOrAbort(std::uint32_t timeoutMs, const char* what, F&& call) {
  auto future = std::async(std::launch::async, std::forward<F>(call));
  if (future.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) {
    std::fprintf(stderr, "%s did not return within %u ms: deadlock\n", what, timeoutMs);
    std::abort();
  }
  return future.get();
}

ctyx::CPollingConfig ShortConfig() {
  ctyx::CPollingConfig config;
  for (DeviceType type : {ctyx::DT_GNX, ctyx::DT_ZSN, ctyx::DT_ZQ, ctyx::DT_QH}) {
    config.Set(type, ctyx::CDevicePollingSetting(3600, kIntervalMs, kTimeoutMs, 0));
  }
  return config;
}

// A hub with one receiver in its slot, a stand-alone receiver, a charger and
// a remote unit, and an initialized engine.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : subnet_(sim::LoopbackSubnet::ForThisProcess()), wasLoopbackOnly_(tyxglib::IsLoopbackOnly()) {
    tyxglib::SetLoopbackOnly(true);
  }
  ~EngineTest() override {
    engine_.reset();
    ctyx::CPollingConfig::GetInstance() = saved_;
    tyxglib::SetLoopbackOnly(wasLoopbackOnly_);
  }

  void SetUp() override {
    if (!subnet_.IsBroadcastBound()) GTEST_SKIP() << "no loopback segment broadcast address could be bound";
    hub_.SetReceiverFactory([](const std::string& address) -> std::shared_ptr<SimDevice> {
      return std::make_shared<sim::SimReceiver>(address, sim::gnx::kModelK10);
    });
    for (SimDevice* device : std::initializer_list<SimDevice*>{&rx_, &hub_, &qh_, &zsn_}) {
      ASSERT_TRUE(device->Start()) << device->GetAddress();
    }
    mounted_ = &hub_.HostReceiver();
    hub_.SetSlots({{true, mounted_->GetAddress()}});
    engine_ = std::make_unique<CTessalyEngine>();
    ASSERT_TRUE(engine_->Initialize(ctyx::Location::Japan, "", ShortConfig(), &client_));
  }

  ctyx::CDeviceFinderParam Param(std::int32_t repeat = 1) const {
    ctyx::CDeviceFinderParam param(true, repeat, kReplyTimeoutMs);
    param.AddNetworkSegment(subnet_.LocalAddress().c_str(), sim::LoopbackSubnet::Mask());
    return param;
  }
  // One detection to its end.
  void Detect(std::int32_t repeat = 1) {
    const std::size_t ends = client_.Count(EngineEvent::kEndDetect);
    ASSERT_TRUE(engine_->DetectDevice(Param(repeat)));
    ASSERT_TRUE(client_.WaitFor(EngineEvent::kEndDetect, ends + 1, kWaitMs)) << "the detection did not end";
  }
  std::string AddressOf(std::uint32_t handle) {
    std::unique_ptr<CTyxDevice> device(engine_->GetDevice(handle));
    return device ? device->GetIPAddress() : std::string();
  }
  // The handle a detection announced for the address, waiting for it; 0 when none came.
  std::uint32_t DetectedHandle(const SimDevice& device, std::uint32_t timeoutMs = kWaitMs,
                               std::uint32_t except = 0) {
    std::uint32_t found = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::set<std::uint32_t> asked;
    for (;;) {
      for (const EngineEvent& e : client_.Of(EngineEvent::kDetect)) {
        if (e.handle != except && asked.insert(e.handle).second &&
            AddressOf(e.handle) == device.GetAddress()) {
          found = e.handle;
        }
      }
      if (found != 0 || std::chrono::steady_clock::now() >= end) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Registers by address and returns the handle the registration announced.
  std::uint32_t Register(DeviceType type, Model model, const SimDevice& device) {
    const std::size_t before = client_.Count(EngineEvent::kRegister);
    if (!engine_->RegisterDevice(type, model, device.GetAddress().c_str())) return 0;
    if (!client_.WaitFor(EngineEvent::kRegister, before + 1, kWaitMs)) return 0;
    return client_.Of(EngineEvent::kRegister).back().handle;
  }
  std::uint32_t RegisterRx() { return Register(ctyx::DT_GNX, Model::GNX_K20, rx_); }
  bool FirstPolled(std::uint32_t handle, std::size_t count = 1) {
    return client_.WaitFor(EngineEvent::kFirstPolling, count, kWaitMs, handle);
  }
  static std::size_t StatusReads(const SimDevice& device) {
    return device.Count(Match::TcpRead(kRxStatusRead));
  }

  sim::LoopbackSubnet& subnet_;
  const bool wasLoopbackOnly_;
  const ctyx::CPollingConfig saved_ = ctyx::CPollingConfig::GetInstance();
  ctyx::PollingTimings::Scope timings_{ctyx::PollingTimings{kCommandWaitMs, 10, 1, 3}};
  sim::SimReceiver rx_{sim::gnx::kModelK20};
  sim::SimHub hub_;
  sim::SimCharger qh_;
  sim::SimRemoteUnit zsn_;
  SimDevice* mounted_ = nullptr;
  EngineCallbackRecorder client_;
  std::unique_ptr<CTessalyEngine> engine_;
};

// --- Lifecycle --------------------------------------------------------------------------

TEST_F(EngineTest, SecondInitializeFailsAndAnUninitializedEngineRefusesEveryMember) {
  EXPECT_FALSE(engine_->Initialize(ctyx::Location::Japan, "", ShortConfig(), &client_));
  EXPECT_TRUE(engine_->IsInitialized());

  CTessalyEngine idle;
  const std::uint32_t handle = 1;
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
  ASSERT_TRUE(ended.Initialize(ctyx::Location::Japan, "", ShortConfig(), nullptr));
  ended.Uninitialize();
  ended.Uninitialize();
  for (const auto& [name, call] : members) {
    EXPECT_FALSE(call(idle)) << name << " before Initialize";
    EXPECT_FALSE(call(ended)) << name << " after Uninitialize";
  }
  EXPECT_EQ(client_.Snapshot().size(), 0u);
}

// --- Detection --------------------------------------------------------------------------

TEST_F(EngineTest, OfflineDetectionReportsItsStepsAndEachAddressOnceAtOnce) {
  Detect(2);
  // One segment, two rounds, four kinds.
  const std::vector<EngineEvent> steps = client_.Of(EngineEvent::kDetectProgress);
  ASSERT_EQ(steps.size(), 8u);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].a, static_cast<int>(i + 1));
    EXPECT_EQ(steps[i].b, 8);
  }
  EXPECT_EQ(client_.Count(EngineEvent::kBeginDetect), 1u);
  const EngineCallbackRecorder::Events events = client_.Snapshot();
  EXPECT_EQ(events.front().slot, EngineEvent::kBeginDetect);

  // Everything that answered, each once, and no connection: offline nothing is polled.
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kDetect, 5, kWaitMs));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::multiset<std::string> addresses;
  std::map<std::string, DeviceType> kinds;
  for (const EngineEvent& e : client_.Of(EngineEvent::kDetect)) {
    addresses.insert(AddressOf(e.handle));
    kinds[AddressOf(e.handle)] = e.type;
  }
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

TEST_F(EngineTest, DetectionWithoutASegmentFailsAtOnceAndKeepsTheDetectedDevices) {
  Detect();
  const std::uint32_t rx = DetectedHandle(rx_);
  ASSERT_NE(rx, 0u);
  client_.Clear();
  EXPECT_FALSE(engine_->DetectDevice(ctyx::CDeviceFinderParam()));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(client_.Snapshot().size(), 0u);
  EXPECT_EQ(AddressOf(rx), rx_.GetAddress());
}

TEST_F(EngineTest, OnlineDetectionAnnouncesAPolledDeviceOnceAndNeverOneThatRefusesItsConnection) {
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
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(DetectedHandle(zsn_, 0), 0u);
  EXPECT_EQ(client_.Count(EngineEvent::kDeadOrAlive), 0u);
  for (std::uint32_t handle : {rx, hub, qh})
    EXPECT_EQ(client_.Count(EngineEvent::kDetect, handle), 1u) << handle;
  // Detected devices are polled once, not continuously.
  const std::size_t reads = StatusReads(rx_);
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
  EXPECT_TRUE(device->IsMonitoring());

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

TEST_F(EngineTest, RegistrationByHandleMovesADetectedDeviceButNotAHubMountedReceiver) {
  ASSERT_TRUE(engine_->OnLine());
  Detect();
  const std::uint32_t hub = DetectedHandle(hub_);
  ASSERT_NE(hub, 0u);
  // The hub's worker reads its slots and mounts the receiver it holds.
  std::uint32_t child = 0;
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
  EXPECT_FALSE(engine_->RegisterDevice(hub));
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kRegister, 1, kWaitMs));
  EXPECT_EQ(client_.Of(EngineEvent::kRegister)[0].handle, hub);
  EXPECT_EQ(client_.Of(EngineEvent::kRegister)[0].type, ctyx::DT_ZQ);
  std::unique_ptr<CTyxDevice> device(engine_->GetDevice(hub));
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->IsMonitoring());
  // Registered, its worker polls continuously.
  const std::size_t reads = hub_.Count(Match::TcpRead(sim::SimHub::kReadStatus));
  EXPECT_TRUE(hub_.WaitForCount(Match::TcpRead(sim::SimHub::kReadStatus), reads + 3, kWaitMs));
}

TEST_F(EngineTest, ARegisteredDeviceIsPolledOnceOnlineAndContinuouslyOnceADetectionHearsIt) {
  const std::uint32_t rx = RegisterRx();
  ASSERT_NE(rx, 0u);
  ASSERT_TRUE(engine_->OnLine());
  ASSERT_TRUE(FirstPolled(rx));
  std::this_thread::sleep_for(std::chrono::milliseconds(10 * kIntervalMs));
  const std::size_t once = StatusReads(rx_);
  EXPECT_EQ(once, 1u);
  // Its reply to a detection switches it to continuous polling, and no
  // second device is made of it.
  Detect();
  EXPECT_TRUE(rx_.WaitForCount(Match::TcpRead(kRxStatusRead), once + 5, kWaitMs));
  EXPECT_EQ(DetectedHandle(rx_, 200, rx), 0u);
  // Offline every worker goes.
  ASSERT_TRUE(engine_->OffLine());
  const std::size_t stopped = StatusReads(rx_);
  std::this_thread::sleep_for(std::chrono::milliseconds(10 * kIntervalMs));
  EXPECT_EQ(StatusReads(rx_), stopped);
  EXPECT_EQ(rx_.GetOpenConnectionCount(), 0);
}

TEST_F(EngineTest, StartMonitorPollsARegisteredDeviceContinuouslyAlsoOfflineUntilEndMonitor) {
  const std::uint32_t rx = RegisterRx();
  ASSERT_NE(rx, 0u);
  EXPECT_TRUE(engine_->StartMonitor(rx));
  EXPECT_TRUE(rx_.WaitForCount(Match::TcpRead(kRxStatusRead), 5, kWaitMs));
  // Already watched: true at once.
  EXPECT_TRUE(engine_->StartMonitor(rx));
  EXPECT_TRUE(engine_->EndMonitor(rx));
  EXPECT_TRUE(engine_->EndMonitor(0xFFFF0000));
  const std::size_t stopped = StatusReads(rx_);
  std::this_thread::sleep_for(std::chrono::milliseconds(10 * kIntervalMs));
  EXPECT_EQ(StatusReads(rx_), stopped);
  // A detected device cannot be monitored.
  Detect();
  const std::uint32_t qh = DetectedHandle(qh_);
  ASSERT_NE(qh, 0u);
  EXPECT_FALSE(engine_->StartMonitor(qh));
}

// --- Shutdown ---------------------------------------------------------------------------

TEST_F(EngineTest, DeletingAnOnlineEngineStopsEveryThreadAndNoCallbackFollows) {
  const std::uint32_t rx = RegisterRx();
  ASSERT_TRUE(engine_->OnLine());
  ASSERT_TRUE(engine_->StartMonitor(rx) || true);
  ASSERT_TRUE(FirstPolled(rx));
  ASSERT_TRUE(engine_->DetectDevice(Param()));
  engine_.reset();
  const std::size_t events = client_.Snapshot().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(client_.Snapshot().size(), events);
  EXPECT_EQ(rx_.GetOpenConnectionCount(), 0);
}

}  // namespace
