// One TV band of a custom channel setting: enabled, and its guard bands.
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API SGNXCustomTvBand {
 public:
  SGNXCustomTvBand() = default;
  SGNXCustomTvBand(bool Enabled, std::uint8_t Guard_Band_Lower, std::uint8_t Guard_Band_Upper)
      : m_Enabled(Enabled), m_Guard_Band_Lower(Guard_Band_Lower), m_Guard_Band_Upper(Guard_Band_Upper) {}

  TYX_PROPERTY(bool, Enabled, false)
  TYX_PROPERTY(std::uint8_t, Guard_Band_Lower, 0)
  TYX_PROPERTY(std::uint8_t, Guard_Band_Upper, 0)

  bool operator==(const SGNXCustomTvBand&) const = default;
};

}  // namespace CorvaneTessalyEngine
