/*
 * Checks the value behaviour of a delay sample: how its byte pairs become numbers, what equality
 * takes into account and what a default object holds.
 */
#include <gtest/gtest.h>

#include "devices/model/CDelaySample.h"

namespace ctyx {
namespace {

TEST(CDelaySample, DelaySamplesReadHighByteFirst) {
  CDelaySample s(CH_1);
  const std::uint8_t digital[2] = {0x01, 0x02};
  const std::uint8_t analog[2] = {0xFF, 0x00};
  s.SetDigitalDelaySamples(digital);
  s.SetAnalogDelaySamples(analog);
  // 1 x 256 + 2 = 258; the opposite order would give 513. The analog pair checks that a high byte
  // of 0xFF is not taken as negative.
  EXPECT_EQ(s.GetDigitalDelaySamples(), 258);
  EXPECT_EQ(s.GetAnalogDelaySamples(), 0xFF00);
  EXPECT_TRUE(s.IsEqual(CH_1));
  EXPECT_FALSE(s.IsEqual(CH_2));
}

TEST(CDelaySample, EqualityCoversEveryField) {
  CDelaySample base(CH_1);
  const std::uint8_t bytes[2] = {3, 4};
  base.SetDigitalDelaySamples(bytes);
  base.SetAnalogDelaySamples(bytes);
  base.SetDigitalSamplingFrequency(SamplingFrequency::sf48kHz);
  base.SetAnalogSamplingFrequency(SamplingFrequency::sf96kHz);
  EXPECT_EQ(base, CDelaySample(base));

  CDelaySample other = base;
  other.SetChannel(CH_2);
  EXPECT_NE(base, other);  // same values, another channel
  // Starting again from base before each change leaves exactly one difference, so a failure points
  // to one field.
  other = base;
  other.SetDigitalSamplingFrequency(SamplingFrequency::sf32kHz);
  EXPECT_NE(base, other);
  other = base;
  other.SetAnalogSamplingFrequency(SamplingFrequency::sf44_1kHz);
  EXPECT_NE(base, other);
  // Each differs from base's 3, 4 in one byte only, low in the second and high in the first.
  const std::uint8_t low[2] = {3, 5};
  const std::uint8_t high[2] = {2, 4};
  other = base;
  other.SetDigitalDelaySamples(low);
  EXPECT_NE(base, other);
  other = base;
  other.SetAnalogDelaySamples(high);
  EXPECT_NE(base, other);
}

TEST(CDelaySample, DefaultIsChannelZeroWithNothingSet) {
  CDelaySample s;
  EXPECT_EQ(s.GetChannel(), CH_Unspecified);
  EXPECT_EQ(s.GetDigitalSamplingFrequency(), SamplingFrequency::Unknown);
  EXPECT_EQ(s.GetAnalogDelaySamples(), 0);
  // A default object equals one explicitly built for channel 0.
  EXPECT_EQ(s, CDelaySample(CH_Unspecified));
}

}  // namespace
}  // namespace ctyx
