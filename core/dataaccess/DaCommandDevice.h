// A command about one device: lookups, removal, address, model, frequency,
// monitoring and the count of registered devices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/dataaccess/DaCommand.h"
#include "devices/model/CTyxDevice.h"
#include "devices/model/TyxTypes.h"

namespace ctyx {

class DaCommandDevice : public DaCommand {
 public:
  DaCommandDevice(std::uint32_t id, std::uint32_t handle) : DaCommand(id), handle(handle) {}

  std::uint32_t handle = 0;
  DeviceType kindFilter = DT_Unknown;
  Model model = Model::Unknown;
  Channel channel = CH_Unspecified;
  std::string ipAddress;
  double frequencyMHz = 0;
  // A copy that the sender takes over.
  std::unique_ptr<CTyxDevice> resultDevice;
  std::uint32_t resultCount = 0;
};

}  // namespace ctyx
