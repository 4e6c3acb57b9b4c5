// The polling worker of a remote unit: one poll reads the unit's three
// versions (first poll of a connection and once per basic-information
// interval) and its 16-byte status, the unit's name block.  A remote unit
// has no commands.
#pragma once

#include <cstdint>

#include "devices/comm/PollingWorker.h"

namespace ctyx {

class CDeviceZSN;

class PollingWorkerZSN : public PollingWorker {
 public:
  static constexpr std::uint8_t kUnit = 2;
  static constexpr std::uint8_t kReadSystemVersion = 2;
  static constexpr std::uint8_t kReadCurrentStatus = 16;

  // The device must be a remote unit; a worker made for another kind never
  // completes a poll.
  explicit PollingWorkerZSN(const CTyxDevice* device);
  ~PollingWorkerZSN() override;

 protected:
  bool OnPolling(std::uint64_t pollCounter) override;
  bool GetPollingSetting(CDevicePollingSetting& setting) override;

 private:
  CDeviceZSN* RemoteUnit() const;
  bool OnPollingBasicInfo();
  // Answered reads succeed; only an acknowledged reply of the exact size is
  // stored, so a refusal or a reply of another size never blanks the
  // versions or the name the unit last reported.
  bool GetSystemVersion();
  bool GetCurrentStatus();
};

}  // namespace ctyx
