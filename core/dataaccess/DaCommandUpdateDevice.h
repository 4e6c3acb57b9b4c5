// A polling worker's report: a copy of its device with the parts a poll
// found changed.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "core/dataaccess/DaCommand.h"
#include "devices/model/CTyxDevice.h"
#include "foundation/DateTime.h"

namespace ctyx {

class DaCommandUpdateDevice : public DaCommand {
 public:
  DaCommandUpdateDevice(std::unique_ptr<CTyxDevice> polled, std::uint32_t mask, const tyxglib::DateTime& time,
                        bool initialReport)
      : DaCommand(WM_KQVX_UPDATE_DEVICE),
        polled(std::move(polled)),
        mask(mask),
        time(time),
        initialReport(initialReport) {}

  std::unique_ptr<CTyxDevice> polled;
  std::uint32_t mask = 0;
  tyxglib::DateTime time;
  bool initialReport = false;
};

}  // namespace ctyx
