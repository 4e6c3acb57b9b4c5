// The engine's region code as the documents store it: one byte, kept as read,
// so the fixed underlying type also holds unnamed codes.  A receiver's
// Destination comes from the device model.
#pragma once

#include <cstdint>

#include "devices/model/GNXTypes.h"

namespace ctyx {

enum class Location : std::uint32_t {
  Japan = 1,
  NorthAmerica = 2,
  Europe = 3,
  China = 4,
  Other = 5,  // none of these
};

}  // namespace ctyx
