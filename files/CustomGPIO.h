// One custom group (GP) of a custom channel setting: enabled flag, band code
// and a fixed number of frequencies.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/Export.h"

namespace ctyx {

class BinaryReader;
class BinaryWriter;

class TESSALY_API CustomGPIO {
 public:
  CustomGPIO() = default;
  CustomGPIO(bool enabled, std::uint8_t bandCode, const std::vector<std::uint16_t>& frequencies)
      : m_enabled(enabled), m_bandCode(bandCode), m_frequencies(frequencies) {}
  CustomGPIO(const CustomGPIO&) = default;
  CustomGPIO& operator=(const CustomGPIO&) = default;
  ~CustomGPIO() = default;

  bool IsEnabled() const { return m_enabled; }
  std::uint8_t GetBandCode() const { return m_bandCode; }
  const std::vector<std::uint16_t>& GetFrequency() const { return m_frequencies; }

  // Enabled byte (exactly 1 is enabled), band code, then count u16 frequencies.
  bool Load(BinaryReader& in, int count);
  bool Save(BinaryWriter& out) const;

  bool operator==(const CustomGPIO&) const = default;

 private:
  bool m_enabled = false;
  std::uint8_t m_bandCode = 0;
  std::vector<std::uint16_t> m_frequencies;
};

}  // namespace ctyx
