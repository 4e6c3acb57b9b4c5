// Told by a receiver channel status, while it takes over a newer one, about
// property changes that need action beyond the merge.
#pragma once

#include "devices/model/GNXTypes.h"
#include "devices/model/TyxTypes.h"

namespace ctyx {

class DevicePropertyCallback {
 public:
  // The channel's codec mode changed; both modes decoded (0 to 3, else 255).
  virtual void OnChangeCodecMode(Channel channel, CodecMode oldMode, CodecMode newMode) = 0;

 protected:
  // Never deleted through this interface.
  ~DevicePropertyCallback() = default;
};

}  // namespace ctyx
