// One alert attached to a recorded channel: when, and which.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/recording/tagLogSRDateTime.h"

namespace ctyx {

#pragma pack(push, 1)
struct tagLogSRAlert {
  tagLogSRDateTime time;
  std::uint8_t code;
};
#pragma pack(pop)

static_assert(sizeof(tagLogSRAlert) == 8, "the alert record is an 8-byte image");
static_assert(std::is_trivially_copyable_v<tagLogSRAlert>);

}  // namespace ctyx
