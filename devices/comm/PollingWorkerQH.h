// The polling worker of a battery charger: one poll reads the charger's
// version (first poll of a connection and once per basic-information
// interval) and its 128-byte status, the common record followed by the
// records of the two charging slots.  It also carries the charger's two
// setting commands.
#pragma once

#include <cstdint>

#include "devices/comm/PollingWorker.h"
#include "devices/model/GNXTypes.h"
#include "devices/model/TyxTypes.h"

namespace ctyx {

class CDeviceQH;

class PollingWorkerQH : public PollingWorker {
 public:
  static constexpr std::uint8_t kUnit = 8;
  static constexpr std::uint8_t kReadSystemVersion = 2;
  static constexpr std::uint8_t kReadCurrentStatus = 16;
  static constexpr std::uint8_t kCmdChargeMode = 17;
  static constexpr std::uint8_t kCmdIdentification = 32;

  // The device must be a charger; a worker made for another kind never
  // completes a poll.
  explicit PollingWorkerQH(const CTyxDevice* device);
  ~PollingWorkerQH() override;

  // Caller's thread.  True only when the charger acknowledged.  A charge
  // mode of 255 (unknown) is refused without an exchange.
  bool cmd_CHARGE_MODE(QHChargeMode mode);
  // Blinks (or stops blinking) the indicator of a charging slot (channel 1 or 2).
  bool cmd_IDENTIFICATION(Channel slot, bool blink);

 protected:
  bool OnPolling(std::uint64_t pollCounter) override;
  bool GetPollingSetting(CDevicePollingSetting& setting) override;

 private:
  CDeviceQH* Charger() const;
  bool OnPollingBasicInfo();
  // Answered reads succeed; only an acknowledged reply of the exact size is
  // stored, so a refusal or a short reply never blanks what the charger
  // last reported.
  bool GetSystemVersion();
  bool GetCurrentStatus();
};

}  // namespace ctyx
