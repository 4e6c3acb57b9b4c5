// A polling worker's report that its device went dead or came back.
#pragma once

#include <cstdint>

#include "core/dataaccess/DaCommand.h"
#include "devices/model/TyxTypes.h"
#include "foundation/DateTime.h"

namespace ctyx {

class DaCommandUpdateAttribute : public DaCommand {
 public:
  DaCommandUpdateAttribute(DeviceType type, std::uint32_t handle, bool alive, const tyxglib::DateTime& time,
                           bool unreported)
      : DaCommand(WM_KQVX_CHANGE_DEVICE_DEADORALIVE),
        type(type),
        handle(handle),
        alive(alive),
        time(time),
        unreported(unreported) {}

  DeviceType type;
  std::uint32_t handle;
  bool alive;
  tyxglib::DateTime time;
  // The device was never reported: announce it as detected first.
  bool unreported;
};

}  // namespace ctyx
