// The start of a detection with its own copy of the search parameters.
#pragma once

#include "core/dataaccess/DaCommand.h"
#include "devices/comm/CDeviceFinderParam.h"

namespace ctyx {

class DaCommandDetectDevice : public DaCommand {
 public:
  explicit DaCommandDetectDevice(const CDeviceFinderParam& param)
      : DaCommand(WM_KQVX_DETECT_DEVICE), param(param) {}

  CDeviceFinderParam param;
};

}  // namespace ctyx
