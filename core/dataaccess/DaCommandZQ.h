// The offline set-up of a hub's slots: one receiver per command, or every
// slot removed.
#pragma once

#include <cstdint>
#include <string>

#include "core/dataaccess/DaCommand.h"
#include "devices/model/TyxTypes.h"

namespace ctyx {

class DaCommandZQ : public DaCommand {
 public:
  DaCommandZQ(std::uint32_t id, std::uint32_t hubHandle) : DaCommand(id), hubHandle(hubHandle) {}

  std::uint32_t hubHandle = 0;
  int slotIndex = -1;  // -1: every slot
  Model model = Model::Unknown;
  std::string ipAddress;
  bool lastSlot = false;
};

}  // namespace ctyx
