// One RF record on its way from a polling worker to the recorder thread.
#pragma once

#include <cstdint>

#include "devices/comm/tagLogSRDataV5.h"

struct GNXStatusSample {
  std::uint32_t handle = 0;
  std::uint32_t channel = 0;   // as the worker passed it
  std::int64_t time = 0;       // seconds since 1970-01-01 00:00:00 UTC
  std::uint32_t timeMode = 0;  // 1 zone unknown, 2 daylight time, 3 standard time
  ctyx::tagLogSRDataV5 record{};
};
