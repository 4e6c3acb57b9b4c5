// The delay samples a receiver reports for its outputs, one per channel
// number (0 the whole receiver, 1 and 2 the receive channels).
#pragma once

#include <cstdint>

#include "devices/model/TyxTypes.h"
#include "foundation/Export.h"

namespace ctyx {

// A plain value: copies are independent, and the delay counts stay in received byte order until a
// getter combines them. A count has no unit of time by itself; the device class turns it into
// milliseconds with the sampling frequency stored beside it.
class TESSALY_API CDelaySample {
 public:
  CDelaySample() = default;
  explicit CDelaySample(Channel channel) : m_channel(channel) {}
  CDelaySample(const CDelaySample&) = default;
  CDelaySample& operator=(const CDelaySample&) = default;

  Channel GetChannel() const { return m_channel; }
  void SetChannel(Channel channel) { m_channel = channel; }
  // Looks at the channel alone, so a list can be searched for a channel's entry; operator== also
  // compares the values.
  bool IsEqual(Channel channel) const { return m_channel == channel; }

  SamplingFrequency GetDigitalSamplingFrequency() const { return m_digitalFrequency; }
  void SetDigitalSamplingFrequency(SamplingFrequency f) { m_digitalFrequency = f; }
  SamplingFrequency GetAnalogSamplingFrequency() const { return m_analogFrequency; }
  void SetAnalogSamplingFrequency(SamplingFrequency f) { m_analogFrequency = f; }

  // Two bytes as received, high byte first.
  void SetDigitalDelaySamples(const std::uint8_t samples[2]);
  // Copies two bytes, so the caller's array must hold at least two and may go away afterwards.
  void SetAnalogDelaySamples(const std::uint8_t samples[2]);
  std::uint16_t GetDigitalDelaySamples() const;
  std::uint16_t GetAnalogDelaySamples() const;

  bool operator==(const CDelaySample& other) const;
  bool operator!=(const CDelaySample& other) const { return !(*this == other); }

 private:
  // The default channel is a real key, not just a placeholder: number 0 stands for the whole
  // receiver.
  Channel m_channel = CH_Unspecified;
  SamplingFrequency m_digitalFrequency = SamplingFrequency::Unknown;
  std::uint8_t m_digitalDelay[2] = {0, 0};
  SamplingFrequency m_analogFrequency = SamplingFrequency::Unknown;
  std::uint8_t m_analogDelay[2] = {0, 0};
};

}  // namespace ctyx
