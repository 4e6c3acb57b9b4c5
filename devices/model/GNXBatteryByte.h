// The battery byte that the Rm block (byte 21) and the transmitter meta data
// (byte 1) share: alert in bits 7-6, level steps in bits 4-0.
#pragma once

#include <cstdint>

namespace ctyx {

// True when bits 7 and 6 are both set.
constexpr bool BatteryAlerm(std::uint8_t byte) { return (byte & 0xC0) == 0xC0; }

// Percent: with n = bits 4-0, (20 - n) x 5, and 0 beyond 20 steps.
constexpr std::uint8_t BatteryPercent(std::uint8_t byte) {
  const int n = byte & 0x1F;
  return n > 20 ? 0 : static_cast<std::uint8_t>((20 - n) * 5);
}

}  // namespace ctyx
