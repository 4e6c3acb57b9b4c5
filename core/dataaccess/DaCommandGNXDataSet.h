// An offline change of a stored receiver: receiver-wide with channel 0,
// else of the channel the client named (2 selects channel 2, any other
// value channel 1).  The extras carry a third and fourth value.
#pragma once

#include <cstdint>

#include "core/dataaccess/DaCommandDeviceDataSet.h"

namespace ctyx {

class DaCommandGNXDataSet : public DaCommandDeviceDataSet {
 public:
  using DaCommandDeviceDataSet::DaCommandDeviceDataSet;

  std::uint32_t channel = 0;
  std::uint8_t extra1 = 0;
  std::uint8_t extra2 = 0;
};

}  // namespace ctyx
