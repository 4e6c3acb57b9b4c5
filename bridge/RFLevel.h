// The RF level a scan measured on one channel.
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API RFLevel {
 public:
  RFLevel() = default;
  RFLevel(std::uint16_t CH, std::uint8_t LEVEL) : m_CH(CH), m_LEVEL(LEVEL) {}

  TYX_PROPERTY(std::uint16_t, CH, 0)
  TYX_PROPERTY(std::uint8_t, LEVEL, 0)

  bool operator==(const RFLevel&) const = default;
};

}  // namespace CorvaneTessalyEngine
