// A receiver channel's scan result: the band and group scanned, the channel
// an active scan found (or its cancelled marker), and the levels a clear or
// spectrum scan measured, in the order the receiver gave them.
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedList.h"
#include "bridge/ManagedProperty.h"
#include "bridge/RFLevel.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API ChannelScanResult {
 public:
  TYX_PROPERTY(std::uint8_t, BAND, 0)
  TYX_PROPERTY(std::uint8_t, GP, 0)
  TYX_PROPERTY(std::uint16_t, CH, 0)
  TYX_PROPERTY(bool, Canceled, false)

  std::int32_t get_CountRFLevel() const { return m_levels.Count(); }
  // Null for an index out of range.
  RFLevel* GetAtRFLevel(std::int32_t index) { return m_levels.At(index); }
  const RFLevel* GetAtRFLevel(std::int32_t index) const { return m_levels.At(index); }
  bool AddRFLevel(std::uint16_t CH, std::uint8_t LEVEL) { return m_levels.Append(RFLevel(CH, LEVEL)); }

  bool operator==(const ChannelScanResult&) const = default;

 private:
  ManagedList<RFLevel> m_levels;
};

}  // namespace CorvaneTessalyEngine
