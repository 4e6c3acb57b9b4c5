/*
 * Stores the two delay counts of an output as the raw byte pairs received and turns them into
 * numbers only when read. Equality compares the stored bytes together with channel and
 * frequencies.
 */
#include "devices/model/CDelaySample.h"

namespace ctyx {

void CDelaySample::SetDigitalDelaySamples(const std::uint8_t samples[2]) {
  m_digitalDelay[0] = samples[0];
  m_digitalDelay[1] = samples[1];
}

void CDelaySample::SetAnalogDelaySamples(const std::uint8_t samples[2]) {
  m_analogDelay[0] = samples[0];
  m_analogDelay[1] = samples[1];
}

std::uint16_t CDelaySample::GetDigitalDelaySamples() const {
  // The bytes 1 and 2 give 1 x 256 + 2 = 258; the largest pair gives 65535, which still fits.
  return static_cast<std::uint16_t>(m_digitalDelay[0] * 256 + m_digitalDelay[1]);
}

std::uint16_t CDelaySample::GetAnalogDelaySamples() const {
  return static_cast<std::uint16_t>(m_analogDelay[0] * 256 + m_analogDelay[1]);
}

// Arrays are compared element by element, since == on them would compare addresses.
bool CDelaySample::operator==(const CDelaySample& other) const {
  return m_channel == other.m_channel && m_digitalFrequency == other.m_digitalFrequency &&
         m_analogFrequency == other.m_analogFrequency && m_digitalDelay[0] == other.m_digitalDelay[0] &&
         m_digitalDelay[1] == other.m_digitalDelay[1] && m_analogDelay[0] == other.m_analogDelay[0] &&
         m_analogDelay[1] == other.m_analogDelay[1];
}

}  // namespace ctyx
