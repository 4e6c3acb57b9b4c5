// One channel found free by a receiver's clear scan: the channel number
// within the scanned band and group, and the RF level measured on it.
#pragma once

#include <cstdint>

namespace ctyx {

struct tagChannelScanClearScanResult {
  std::uint16_t ChannelNo = 0;
  std::uint8_t RFLevel = 0;

  bool operator==(const tagChannelScanClearScanResult&) const = default;
};

}  // namespace ctyx
