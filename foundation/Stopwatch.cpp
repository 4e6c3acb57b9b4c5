#include "foundation/Stopwatch.h"

#include <cmath>
#include <limits>

#include "foundation/platform/Clock.h"

namespace tyxglib {

Stopwatch::Stopwatch() {
  frequency_ = GetClock().PerformanceFrequency();
  counterAvailable_ = frequency_ > 0;
}

void Stopwatch::Start() {
  if (counterAvailable_) {
    start_ = GetClock().PerformanceCounter();
  }
}

std::int32_t Stopwatch::ElapsedMilliseconds() const {
  if (!counterAvailable_) {
    return 0;
  }
  const std::int64_t now = GetClock().PerformanceCounter();
  const double difference = std::fabs(static_cast<double>(now) - static_cast<double>(start_));
  const double ms = difference / static_cast<double>(frequency_) * 1000.0;
  // Converting a double beyond the int range is undefined; such a section reads as the maximum.
  if (ms >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(ms);
}

}  // namespace tyxglib
