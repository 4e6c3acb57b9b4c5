// One custom group of a custom channel setting: enabled, its band code and
// its frequencies.
#pragma once

#include <cstdint>
#include <vector>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API SGNXCustomGP {
 public:
  SGNXCustomGP() = default;
  SGNXCustomGP(bool Enabled, std::uint8_t Band, std::vector<std::uint16_t> Frequencies)
      : m_Enabled(Enabled), m_Band(Band), m_Frequencies(std::move(Frequencies)) {}

  TYX_PROPERTY(bool, Enabled, false)
  TYX_PROPERTY(std::uint8_t, Band, 0)
  TYX_PROPERTY(std::vector<std::uint16_t>, Frequencies, {})

  bool operator==(const SGNXCustomGP&) const = default;
};

}  // namespace CorvaneTessalyEngine
