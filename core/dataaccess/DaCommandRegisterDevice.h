// Registration of a device: by address (from the client, or detected by the
// device finder) or, with an empty address, by the handle of a detected one.
#pragma once

#include <cstdint>
#include <string>

#include "core/dataaccess/DaCommand.h"
#include "devices/model/TyxTypes.h"

namespace ctyx {

class DaCommandRegisterDevice : public DaCommand {
 public:
  DaCommandRegisterDevice() : DaCommand(WM_KQVX_REGISTER_DEVICE) {}

  bool detected = false;
  DeviceType type = DT_Unknown;
  Model model = Model::Unknown;
  std::string ipAddress;
  std::uint32_t handle = 0;
};

}  // namespace ctyx
