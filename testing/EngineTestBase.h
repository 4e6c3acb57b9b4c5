// What the façade's end-to-end tests stand on: this process's loopback
// segment, short polling, a client that records every callback, and an
// engine initialised over them once a test's devices have started.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "core/engine/CTessalyEngine.h"
#include "devices/comm/CDeviceFinderParam.h"
#include "foundation/platform/Socket.h"
#include "testing/EngineCallbackRecorder.h"
#include "testing/LoopbackSubnet.h"
#include "testing/ShortPolling.h"
#include "testing/SimDevice.h"

namespace tessaly::testing {

class EngineTestBase : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kReplyTimeoutMs = 100;
  static constexpr std::uint32_t kCommandWaitMs = 1500;
  static constexpr std::uint32_t kWaitMs = 5000;

  EngineTestBase()
      : subnet_(sim::LoopbackSubnet::ForThisProcess()), wasLoopbackOnly_(tyxglib::IsLoopbackOnly()) {
    tyxglib::SetLoopbackOnly(true);
  }
  ~EngineTestBase() override {
    engine_.reset();
    tyxglib::SetLoopbackOnly(wasLoopbackOnly_);
  }

  void SetUp() override {
    if (!subnet_.IsBroadcastBound()) GTEST_SKIP() << "no loopback segment broadcast address could be bound";
    StartDevices();
    if (HasFatalFailure()) return;
    engine_ = std::make_unique<CTessalyEngine>();
    ASSERT_TRUE(engine_->Initialize(ctyx::Location::Japan, "", ShortPolling::Config(), &client_));
  }
  // The engine goes before the devices and anything else the test's own
  // members hold (a clock it reads).
  void TearDown() override { engine_.reset(); }

  // Starts the test's simulated devices.
  virtual void StartDevices() {}

  // A search of the test's segment, repeated the given number of rounds.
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
  // Registers by address and returns the handle the registration announced.
  std::uint32_t Register(ctyx::DeviceType type, ctyx::Model model, const sim::SimDevice& device) {
    const std::size_t before = client_.Count(EngineEvent::kRegister);
    if (!engine_->RegisterDevice(type, model, device.GetAddress().c_str())) return 0;
    if (!client_.WaitFor(EngineEvent::kRegister, before + 1, kWaitMs)) return 0;
    return client_.Of(EngineEvent::kRegister).back().handle;
  }

  sim::LoopbackSubnet& subnet_;
  const bool wasLoopbackOnly_;
  ShortPolling polling_{kCommandWaitMs};
  EngineCallbackRecorder client_;
  std::unique_ptr<CTessalyEngine> engine_;
};

}  // namespace tessaly::testing
