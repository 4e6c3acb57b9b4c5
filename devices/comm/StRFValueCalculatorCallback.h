// Receives the per-second RF records of a receiver channel, on the thread
// that feeds the calculator (the receiver's polling worker).
#pragma once

#include <cstdint>

#include "devices/model/TyxTypes.h"

namespace ctyx {

class CDeviceGNX;
struct tagLogSRDataV5;

class StRFValueCalculatorCallback {
 public:
  // One finished window: time points to the second (since 1970) at which it
  // was finished, timeMode is 1 (time zone unknown), 2 (daylight time) or 3
  // (standard time). Both pointers are valid only during the call.
  virtual void OnStRFValueCalculated(CDeviceGNX* device, Channel channel, const std::int64_t* time,
                                     int timeMode, const tagLogSRDataV5* record) = 0;

 protected:
  // Never deleted through this interface.
  ~StRFValueCalculatorCallback() = default;
};

}  // namespace ctyx
