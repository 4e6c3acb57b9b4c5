// What the bridge's end-to-end tests share: simulated devices on this
// process's loopback segment (a free receiver, a hub with receivers in its
// slots 0 and 2, a charger and a remote unit), polling rows short enough for
// tests, the host's recorded notification function, and helpers that find
// devices through the host's façade.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bridge/CClientCallback.h"
#include "bridge/DeviceFinderParam.h"
#include "bridge/PollingConfig.h"
#include "bridge/TessalyEngine.h"
#include "foundation/platform/Socket.h"
#include "testing/HostNotificationRecorder.h"
#include "testing/LoopbackSubnet.h"
#include "testing/ShortPolling.h"
#include "testing/SimCharger.h"
#include "testing/SimHub.h"
#include "testing/SimReceiver.h"
#include "testing/SimRemoteUnit.h"
#include "testing/Waits.h"

namespace CorvaneTessalyEngine::testing {

using tessaly::testing::HostNotification;
using tessaly::testing::HostNotificationRecorder;

constexpr std::int32_t kIntervalMs = tessaly::testing::ShortPolling::kIntervalMs;
constexpr std::int32_t kTimeoutMs = tessaly::testing::ShortPolling::kTimeoutMs;
constexpr std::int32_t kReplyTimeoutMs = 100;
constexpr std::uint32_t kWaitMs = 5000;

using tessaly::testing::Eventually;
using tessaly::testing::WithinOrAbort;

// The host's form of the short polling rows.
inline PollingConfig ShortPolling() {
  PollingConfig config;
  for (DevicePollingSetting* row :
       {&config.get_GNX(), &config.get_ZSN(), &config.get_ZQ(), &config.get_QH()}) {
    row->set_StatusPollingInterval(kIntervalMs);
    row->set_Timeout(kTimeoutMs);
    row->set_RetryCount(0);
  }
  return config;
}

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() : subnet_(sim::LoopbackSubnet::ForThisProcess()), wasLoopbackOnly_(tyxglib::IsLoopbackOnly()) {
    tyxglib::SetLoopbackOnly(true);
    recorder_.Clear();
    TYXLIB_SetCallbackProc(&HostNotificationRecorder::Proc);
  }
  ~BridgeTest() override {
    engine_.reset();
    TYXLIB_SetCallbackProc(nullptr);
    recorder_.Clear();
    tyxglib::SetLoopbackOnly(wasLoopbackOnly_);
  }

  void SetUp() override {
    if (!subnet_.IsBroadcastBound()) GTEST_SKIP() << "no loopback segment broadcast address could be bound";
    hub_.SetReceiverFactory([](const std::string& address) -> std::shared_ptr<sim::SimDevice> {
      return std::make_shared<sim::SimReceiver>(address, sim::gnx::kModelK10);
    });
    for (sim::SimDevice* device : std::initializer_list<sim::SimDevice*>{&rx_, &hub_, &qh_, &zsn_}) {
      ASSERT_TRUE(device->Start()) << device->GetAddress();
    }
    slot0_ = &static_cast<sim::SimReceiver&>(hub_.HostReceiver());
    slot2_ = &static_cast<sim::SimReceiver&>(hub_.HostReceiver());
    hub_.SetSlots({{true, slot0_->GetAddress()}, {false, ""}, {true, slot2_->GetAddress()}});
    engine_ = std::make_unique<TessalyEngine>();
  }

  void Initialize() { ASSERT_TRUE(engine_->Initialize(TypeOfLocation::Japan, "", ShortPolling())); }

  DeviceFinderParam Param() const {
    DeviceFinderParam param;
    param.set_WaitResponseTimeout(kReplyTimeoutMs);
    param.AddNetworkSegment(subnet_.LocalAddress(), sim::LoopbackSubnet::Mask());
    return param;
  }
  // One detection to its end.
  void Detect() {
    const std::size_t ends = recorder_.Count(Notification::DetectDeviceEnd);
    ASSERT_TRUE(engine_->DetectDevice(Param()));
    ASSERT_TRUE(recorder_.WaitFor(Notification::DetectDeviceEnd, ends + 1, kWaitMs)) << "no detection end";
  }
  // The handle announced (detected or registered) for the device's address;
  // 0 when none came in time.
  std::uint32_t HandleOf(const sim::SimDevice& device, Notification code = Notification::DeviceDetected) {
    std::uint32_t found = 0;
    Eventually([&] {
      for (const HostNotification& n : recorder_.Of(code)) {
        const auto handle = static_cast<std::uint32_t>(n.param2);
        const std::unique_ptr<TyxDevice> snapshot = engine_->GetDevice(handle);
        if (snapshot && snapshot->get_IPAddress() == device.GetAddress()) found = handle;
      }
      return found != 0;
    });
    return found;
  }
  // Registers by address and returns the handle the registration announced.
  std::uint32_t Register(TypeOfDevice type, TypeOfModel model, const sim::SimDevice& device) {
    if (!engine_->RegisterDevice(type, model, device.GetAddress())) return 0;
    return HandleOf(device, Notification::DeviceRegistered);
  }

  sim::LoopbackSubnet& subnet_;
  const bool wasLoopbackOnly_;
  tessaly::testing::ShortPolling polling_{1500};
  HostNotificationRecorder& recorder_ = HostNotificationRecorder::Instance();
  sim::SimReceiver rx_{sim::gnx::kModelK20V};
  sim::SimHub hub_;
  sim::SimCharger qh_;
  sim::SimRemoteUnit zsn_;
  sim::SimReceiver* slot0_ = nullptr;
  sim::SimReceiver* slot2_ = nullptr;
  std::unique_ptr<TessalyEngine> engine_;
};

}  // namespace CorvaneTessalyEngine::testing
