// Small enumerations shared by the device model, the wire exchange, the
// documents and the engine core: device kinds, models, channels, sampling
// frequencies and the region.
#pragma once

#include <cstdint>

namespace ctyx {

// Kind of a unit; 4 stands for no particular kind (and, as a directory
// filter, for every kind).
enum DeviceType : std::uint32_t {
  DT_GNX = 0,  // receiver
  DT_ZSN = 1,  // remote unit
  DT_ZQ = 2,   // receiver hub
  DT_QH = 3,   // battery charger
  DT_Unknown = 4,
};

enum class Model : std::uint32_t {
  Unknown = 0,
  GNX_K10 = 1,
  ZSN_10 = 2,
  GNX_K20 = 3,
  GNX_K20V = 4,
  ZQ_10 = 5,
  GNX_J10V = 6,
  GNX_K30 = 7,
  QH_HVM1 = 8,
};

// 0 the whole device; 1 and 2 a receiver's receive channels or a charger's
// charging slots.
enum Channel : std::uint32_t {
  CH_Unspecified = 0,
  CH_1 = 1,
  CH_2 = 2,
};

enum class SamplingFrequency : std::uint32_t {
  Unknown = 0,
  sf48kHz = 1,
  sf96kHz = 2,
  sf32kHz = 3,
  sf44_1kHz = 4,
};

// The region the engine works in, as the host gives it and the documents
// store it (one byte, kept as read: the fixed underlying type also holds
// unnamed codes).
enum class Location : std::uint32_t {
  Japan = 1,
  NorthAmerica = 2,
  Europe = 3,
  China = 4,
  Other = 5,  // none of these
};

// TCP ports of the setting and query traffic, by kind.
constexpr int kPortTCPGNX = 51000;
constexpr int kPortTCPZSN = 51001;
constexpr int kPortTCPZQ = 51002;
constexpr int kPortTCPQH = 51003;

}  // namespace ctyx
