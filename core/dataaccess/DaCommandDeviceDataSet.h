// An offline change of one setting of a stored device: the setting's number
// (its wire command code, or 7 and 257 for the two settings without one),
// the device handle and the values.  The charger's setting uses this class
// itself; receivers and hubs have their own subclasses.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "core/dataaccess/DaCommand.h"
#include "devices/model/CTyxBuffer.h"
#include "devices/model/tagGNXAlertFunctionSetting.h"

namespace ctyx {

class DaCommandDeviceDataSet : public DaCommand {
 public:
  DaCommandDeviceDataSet(std::uint32_t id, std::uint32_t dataType, std::uint32_t handle, std::uint8_t value1,
                         std::uint8_t value2)
      : DaCommand(id), dataType(dataType), handle(handle), value1(value1), value2(value2) {}
  DaCommandDeviceDataSet(std::uint32_t id, std::uint32_t dataType, std::uint32_t handle, const char* text)
      : DaCommand(id), dataType(dataType), handle(handle), text(text != nullptr ? text : "") {}
  // A copy failure leaves the block empty; the handler then refuses the setting.
  DaCommandDeviceDataSet(std::uint32_t id, std::uint32_t dataType, std::uint32_t handle,
                         const tagGNXAlertFunctionSetting* setting)
      : DaCommand(id), dataType(dataType), handle(handle) {
    if (setting != nullptr) block.Set(setting, sizeof *setting);
  }

  // The 20-byte alert-function setting; false when the block does not hold one.
  bool GetAlertFunctionSetting(tagGNXAlertFunctionSetting& out) const {
    if (block.GetData() == nullptr || block.GetSize() != sizeof out) return false;
    std::memcpy(&out, block.GetData(), sizeof out);
    return true;
  }

  const std::uint32_t dataType;
  const std::uint32_t handle;
  std::uint8_t value1 = 0;
  std::uint8_t value2 = 0;
  std::string text;
  CTyxBuffer block;
};

}  // namespace ctyx
