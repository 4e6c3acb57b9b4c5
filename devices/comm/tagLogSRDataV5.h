// The per-second RF record of one receiver channel: what the RF calculator
// condenses from a second of polled Rx records, what the status recorder
// files and what a status-recording file stores, byte for byte.
#pragma once

#include <cstdint>
#include <type_traits>

namespace ctyx {

#pragma pack(push, 1)
struct tagLogSRDataV5 {
  // 0 from the calculator; the recorder stores the time mode of a measured
  // second here (1 zone unknown, 2 daylight time, 3 standard time) and 0 in
  // records that fill gaps.
  std::uint8_t flag;
  std::uint8_t RF_a_avg;
  std::uint8_t RF_a_max;  // highest RSSI_a_MAX_HOLD
  std::uint8_t RF_a_min;  // lowest RSSI_a_MIN_HOLD
  std::uint8_t RF_b_avg;
  std::uint8_t RF_b_max;
  std::uint8_t RF_b_min;
  std::uint8_t RF_div_avg;  // RSSI_SEL
  std::uint8_t RF_div_max;  // RSSI_DIVER_MAX_HOLD
  std::uint8_t RF_div_min;  // RSSI_DIVER_MIN_HOLD
  std::uint16_t QL;         // lowest QL, machine byte order
  std::uint8_t RF_c_avg;
  std::uint8_t RF_c_max;
  std::uint8_t RF_c_min;
  std::uint8_t RF_d_avg;
  std::uint8_t RF_d_max;
  std::uint8_t RF_d_min;
};
#pragma pack(pop)

static_assert(sizeof(tagLogSRDataV5) == 18, "the RF record is an 18-byte image");
static_assert(std::is_trivially_copyable_v<tagLogSRDataV5>);

}  // namespace ctyx
