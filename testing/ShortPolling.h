// Polling short enough for a test, and the process-wide settings it changes
// given back when the test ends: the polling configuration (an engine's
// Initialize replaces it, a worker test sets it) and the workers' fixed waits.
#pragma once

#include <cstdint>

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/PollingTimings.h"

namespace tessaly::testing {

class ShortPolling {
 public:
  static constexpr std::uint32_t kIntervalMs = 20;
  static constexpr std::uint32_t kTimeoutMs = 60;

  // Every kind's status polled every 20 ms, replies waited for 60 ms, no
  // retry; basic information once an hour.
  static ctyx::CPollingConfig Config() {
    ctyx::CPollingConfig config;
    for (ctyx::DeviceType type : {ctyx::DT_GNX, ctyx::DT_ZSN, ctyx::DT_ZQ, ctyx::DT_QH}) {
      config.Set(type, ctyx::CDevicePollingSetting(3600, kIntervalMs, kTimeoutMs, 0));
    }
    return config;
  }

  // A command waited for commandWaitMs, 10 ms after each, the first tick at
  // once, and three failed polls to a dead device.
  explicit ShortPolling(std::uint32_t commandWaitMs = 1500)
      : timings_(ctyx::PollingTimings{commandWaitMs, 10, 1, 3}) {}
  ~ShortPolling() { ctyx::CPollingConfig::GetInstance() = saved_; }
  ShortPolling(const ShortPolling&) = delete;
  ShortPolling& operator=(const ShortPolling&) = delete;

  // Makes Config() the configuration in force, for tests without an engine.
  void Install() { ctyx::CPollingConfig::GetInstance() = Config(); }

 private:
  const ctyx::CPollingConfig saved_ = ctyx::CPollingConfig::GetInstance();
  ctyx::PollingTimings::Scope timings_;
};

}  // namespace tessaly::testing
