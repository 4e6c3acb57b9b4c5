// What the device finder reports to DataAccess: start, progress and end go
// on to the engine body on the finder's thread; each detected device is
// posted to the DataAccess thread as a registration.
#pragma once

#include <cstdint>

#include "devices/comm/DeviceFinderCallback.h"

namespace ctyx {

class DataAccess;

class DaDeviceFinderCallback : public DeviceFinderCallback {
 public:
  explicit DaDeviceFinderCallback(DataAccess& owner) : owner_(owner) {}

  void OnDeviceFinderStart() override;
  void OnDeviceFinderProgress(std::int32_t step, std::int32_t total) override;
  bool OnDeviceFinderDetectDevice(DeviceType type, const char* ipAddress) override;
  void OnDeviceFinderEnd(std::int32_t found) override;

 private:
  DataAccess& owner_;
};

}  // namespace ctyx
