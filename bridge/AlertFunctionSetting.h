// The eight enable bytes of a receiver's or hub's alert function, in the
// order of the device's record.
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API AlertFunctionSetting {
 public:
  TYX_PROPERTY(std::uint8_t, RF_low, 2)
  TYX_PROPERTY(std::uint8_t, RF_over, 2)
  TYX_PROPERTY(std::uint8_t, QL_low, 2)
  TYX_PROPERTY(std::uint8_t, AF_peak, 2)
  TYX_PROPERTY(std::uint8_t, Transmitter_battery_low, 2)
  TYX_PROPERTY(std::uint8_t, Encryption_unmatch, 2)
  TYX_PROPERTY(std::uint8_t, External_word_sync, 2)
  TYX_PROPERTY(std::uint8_t, Codec_mode_unmatch, 255)

  bool operator==(const AlertFunctionSetting&) const = default;
};

}  // namespace CorvaneTessalyEngine
