// One channel found free by a receiver's clear scan: the channel number
// within the scanned band and group, and the RF level measured on it.
//
// A 3-byte image (channel number in the machine's byte order, unaligned, then
// the level): the managed side reads a list of them entry by entry.
#pragma once

#include <cstdint>

namespace ctyx {

#pragma pack(push, 1)
struct tagChannelScanClearScanResult {
  std::uint16_t ChannelNo = 0;
  std::uint8_t RFLevel = 0;

  bool operator==(const tagChannelScanClearScanResult&) const = default;
};
#pragma pack(pop)

static_assert(sizeof(tagChannelScanClearScanResult) == 3, "a clear-scan entry is a 3-byte image");

}  // namespace ctyx
