// Chooses, for the façade's device settings, between the device (online:
// its polling worker through the Poller) and the stored device data
// (offline: a data-set command to DataAccess), and runs the transmitter
// actions and scans on a device's worker, online or under a forced
// monitor.
#pragma once

#include <atomic>
#include <cstdint>

#include "devices/model/GNXTypes.h"
#include "devices/model/TyxTypes.h"

namespace ctyx {
class DataAccess;
class Poller;
}  // namespace ctyx

class DeviceCommandRouter {
 public:
  DeviceCommandRouter(ctyx::DataAccess* dataAccess, ctyx::Poller* poller)
      : dataAccess_(dataAccess), poller_(poller) {}
  DeviceCommandRouter(const DeviceCommandRouter&) = delete;
  DeviceCommandRouter& operator=(const DeviceCommandRouter&) = delete;

  bool IsOnline() const { return online_.load(); }
  void SetOnline(bool online) { online_.store(online); }
  ctyx::DataAccess* GetDataAccess() const { return dataAccess_; }
  ctyx::Poller* GetPoller() const { return poller_; }

  bool zq_ANT_ATT(std::uint32_t handle, ctyx::AntAtt a, ctyx::AntAtt b);

  // Worker actions: under the Poller lock for the whole exchange, on the
  // worker of the handle (hub-mounted receivers included) whatever the
  // online state; false when there is none or it is of another kind.
  bool gnx_SECURE_KEY_USE_RF_REMOTE(std::uint32_t handle, ctyx::Channel ch, bool first, bool second);
  bool gnx_PAIRING_COMPLE(std::uint32_t handle, ctyx::Channel ch);
  bool gnx_TX_BATTERY_TIME_RESET(std::uint32_t handle, ctyx::Channel ch);
  bool gnx_CHANNEL_SCAN_CLEAR_SCAN(std::uint32_t handle, ctyx::Channel ch, std::uint8_t repeat,
                                   std::uint8_t band, std::uint8_t group);
  bool gnx_CHANNEL_SCAN_ACTIVE_SCAN(std::uint32_t handle, ctyx::Channel ch, std::uint8_t repeat,
                                    std::uint8_t band, std::uint8_t group);
  bool gnx_CHANNEL_SCAN_SCAN_STOP(std::uint32_t handle, ctyx::Channel ch, std::uint8_t band,
                                  std::uint8_t group);
  bool gnx_SEND_GP_CH_TO_TX(std::uint32_t handle, ctyx::Channel ch);
  bool gnx_SEND_RF_FREQ_TO_RM_CPU(std::uint32_t handle, ctyx::Channel ch);
  bool gnx_SEND_CODEC_MODE_TO_TX(std::uint32_t handle, ctyx::Channel ch);
  bool gnx_SEARCH_TX(std::uint32_t handle, ctyx::Channel ch);
  bool qh_IDENTIFICATION(std::uint32_t handle, ctyx::Channel slot, bool blink);

 private:
  std::atomic<bool> online_{false};
  ctyx::DataAccess* const dataAccess_;
  ctyx::Poller* const poller_;
};
