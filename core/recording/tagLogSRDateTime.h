// A local calendar date and time to the second, as recordings store it.
#pragma once

#include <cstdint>
#include <type_traits>

namespace ctyx {

#pragma pack(push, 1)
struct tagLogSRDateTime {
  std::uint16_t year;  // 0: not set
  std::uint8_t month;
  std::uint8_t day;
  std::uint8_t hour;
  std::uint8_t minute;
  std::uint8_t second;
};
#pragma pack(pop)

static_assert(sizeof(tagLogSRDateTime) == 7, "the recording date-time is a 7-byte image");
static_assert(std::is_trivially_copyable_v<tagLogSRDateTime>);

}  // namespace ctyx
