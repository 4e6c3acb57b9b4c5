// What the device finder reports.  Every call comes on the finder's thread;
// implementations must not wait for the Poller lock.
#pragma once

#include <cstdint>

#include "devices/model/TyxTypes.h"

namespace ctyx {

class DeviceFinderCallback {
 public:
  // Before the first pass of a detection.
  virtual void OnDeviceFinderStart() = 0;
  // After each pass: step counts from 1 up to total.
  virtual void OnDeviceFinderProgress(std::int32_t step, std::int32_t total) = 0;
  // A device answered; `ipAddress` is the dotted address its reply carries,
  // valid during the call.  The finder ignores the result.
  virtual bool OnDeviceFinderDetectDevice(DeviceType type, const char* ipAddress) = 0;
  // After the last pass, also of a stopped detection.
  virtual void OnDeviceFinderEnd(std::int32_t found) = 0;

 protected:
  // Not deleted through this interface.
  ~DeviceFinderCallback() = default;
};

}  // namespace ctyx
