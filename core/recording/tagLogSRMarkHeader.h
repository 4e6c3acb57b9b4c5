// The fixed part of a recording mark; the comment bytes follow it in a file.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/recording/tagLogSRDateTime.h"

namespace ctyx {

#pragma pack(push, 1)
struct tagLogSRMarkHeader {
  std::uint8_t markNo;
  std::uint8_t enable;  // 0 or 1
  tagLogSRDateTime time;
  std::uint8_t commentLength;  // bytes of comment that follow in a file
  std::uint16_t milliseconds;  // of the mark time
};
#pragma pack(pop)

static_assert(sizeof(tagLogSRMarkHeader) == 12, "the mark header is a 12-byte image");
static_assert(std::is_trivially_copyable_v<tagLogSRMarkHeader>);

}  // namespace ctyx
