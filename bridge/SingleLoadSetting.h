// The base of the single-device setting classes (receiver, transmitter,
// hub): a version and date of the setting that no load fills and no save
// writes.
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API SingleLoadSetting {
 public:
  TYX_PROPERTY(std::uint8_t, MajorVersion, 5)
  TYX_PROPERTY(std::uint8_t, MinorVersion, 0)
  TYX_PROPERTY(std::uint8_t, Month, 3)
  TYX_PROPERTY(std::uint8_t, Day, 31)

  bool operator==(const SingleLoadSetting&) const = default;
};

}  // namespace CorvaneTessalyEngine
