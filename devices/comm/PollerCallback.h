// What a polling worker reports.  Every call comes on the worker's thread;
// the device passed is the worker's private copy, valid only during the
// call (the callee copies what it keeps).  Implementations must not wait for
// the Poller lock.
#pragma once

#include <cstdint>

#include "devices/model/TyxTypes.h"
#include "foundation/DateTime.h"

namespace ctyx {

class CTyxDevice;
struct tagLogSRDataV5;

class PollerCallback {
 public:
  virtual ~PollerCallback() = default;
  // After the first successful poll of a connection.
  virtual void OnPollerNotifyFirstPolling(CTyxDevice* device) = 0;
  // After a successful poll whose mask is not 0, or on the initial report.
  virtual void OnPollerNotifyDeviceInfo(CTyxDevice* device, std::uint32_t modifiedMask,
                                        const tyxglib::DateTime& time, bool initialReport) = 0;
  // When the device is found dead, or alive again.
  virtual void OnPollerNotifyDeadOrAlive(CTyxDevice* device, bool alive, const tyxglib::DateTime& time,
                                         bool unreported) = 0;
  // Once per receiver channel per second: the 18-byte RF record finished at
  // *time (seconds since 1970), with its time mode.
  virtual void OnPollerNotifyRFValue(CTyxDevice* device, Channel channel, const std::int64_t* time, int timeMode,
                                     const tagLogSRDataV5* record) = 0;
};

}  // namespace ctyx
