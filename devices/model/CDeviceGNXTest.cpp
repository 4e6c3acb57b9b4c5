/*
 * Tests the receiver model as a set of raw byte blocks plus a few plain values. Most cases load a
 * device with a known byte image, run one operation, read the whole image back and compare it with
 * an expected image built by hand from offsets, so a stray write shows as well as a missing one.
 * Parameterised tables cover the channel count, delay arithmetic, offline setters and masked
 * updates. The masked-update cases also compare the ordered list of reported changes. The
 * remaining tests cover the full update, copies, and records taken over from a poll.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceQH.h"
#include "devices/model/DevicePropertyCallback.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/ModifiedInfoMask.h"
#include "devices/model/StatusChangeTestHelper.h"

namespace ctyx {
namespace {

using statustest::ChangeList;
using statustest::Changes;

// Every raw block of a receiver, for whole-image comparisons.
struct Blocks {
  // In the two-element arrays, index 0 holds channel 1 and index 1 holds channel 2.
  std::uint8_t common[CGNXCommonStatus::kSize];
  std::uint8_t rx[2][CGNXRxStatus::kSize];
  std::uint8_t rm[2][CGNXRmStatus::kSize];
  std::uint8_t meta[2][CGNXMetaData::kSize];

  // Comparing the struct as plain memory works because its members are all byte arrays, which
  // leave no padding between them. A wider member could bring in padding with indeterminate values
  // and make equal images differ.
  bool operator==(const Blocks& o) const { return std::memcmp(this, &o, sizeof(Blocks)) == 0; }
};

// The struct starts uninitialised and the copies fill all of its arrays. A block added to the
// struct has to be copied here and in the matching writer too, or comparisons would read
// indeterminate bytes.
Blocks Read(const CDeviceGNX& d) {
  Blocks b;
  std::memcpy(b.common, d.GetCommonStatus().GetRawData().raw, sizeof(b.common));
  for (int i = 0; i < 2; ++i) {
    const CGNXChannelStatus& c = d.GetChannelStatus(i == 0 ? CH_1 : CH_2);
    std::memcpy(b.rx[i], c.GetRxStatus().GetRawData().raw, sizeof(b.rx[i]));
    std::memcpy(b.rm[i], c.GetRmStatus().GetRawData().raw, sizeof(b.rm[i]));
    std::memcpy(b.meta[i], c.GetMetaData().GetRawData().raw, sizeof(b.meta[i]));
  }
  return b;
}

// The assertions need a function returning void, and a failing one leaves only this helper: the
// calling test goes on with its device partly loaded, though the failure is recorded. The blocks
// are replaced whole, so callers that want to alter one byte read the image first, patch it and
// write it back.
void Write(CDeviceGNX& d, const Blocks& b) {
  ASSERT_TRUE(d.GetCommonStatus().SetRawData(b.common, sizeof(b.common)));
  for (int i = 0; i < 2; ++i) {
    CGNXChannelStatus& c = d.GetChannelStatus(i == 0 ? CH_1 : CH_2);
    ASSERT_TRUE(c.SetRxStatusRawData(b.rx[i], sizeof(b.rx[i])));
    ASSERT_TRUE(c.SetRmStatusRawData(b.rm[i], sizeof(b.rm[i])));
    ASSERT_TRUE(c.SetMetaDataRawData(b.meta[i], sizeof(b.meta[i])));
  }
}

// A different byte pattern in each block, so a write to the wrong block or
// channel shows.
Blocks Patterned() {
  Blocks b;
  auto fill = [](std::uint8_t* p, std::size_t n, unsigned seed) {
    // The sum is cut to its low eight bits. With seed 0x11 (17), byte 2 is 2 x 37 + 17 = 91 and
    // byte 7 is 276 - 256 = 20. Since 37 is odd, no value repeats within 256 bytes, so a write
    // shifted by a few bytes is visible.
    for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(i * 37 + seed);
  };
  fill(b.common, sizeof(b.common), 0x11);
  for (int i = 0; i < 2; ++i) {
    // The 0x40 step separates the channels: the receive blocks start at 0x23 and 0x63, the next
    // pair at 0x35 and 0x75, the metadata at 0x47 and 0x87.
    fill(b.rx[i], sizeof(b.rx[i]), 0x23 + i * 0x40);
    fill(b.rm[i], sizeof(b.rm[i]), 0x35 + i * 0x40);
    fill(b.meta[i], sizeof(b.meta[i]), 0x47 + i * 0x40);
  }
  return b;
}

// Builds the expected form of a text field: blanks to the full width, no terminating zero, and
// longer text cut. "AB" in a field of 16 becomes the two letters and 14 blanks.
void Text(std::uint8_t* field, std::size_t width, const char* text) {
  std::memset(field, ' ', width);
  std::memcpy(field, text, std::min(width, std::strlen(text)));
}

// Keeps the notifications in the order they arrive, so a test can check both how many there were
// and what they carried. The modes are stored as plain numbers and compare directly with raw codec
// bytes.
class RecordingCallback : public DevicePropertyCallback {
 public:
  void OnChangeCodecMode(Channel channel, CodecMode oldMode, CodecMode newMode) override {
    calls.emplace_back(channel, static_cast<unsigned>(oldMode), static_cast<unsigned>(newMode));
  }
  std::vector<std::tuple<Channel, unsigned, unsigned>> calls;
};

// ---- construction and structure

TEST(CDeviceGNX, NewReceiverHasDefaultsAndIsStandAlone) {
  CDeviceGNX d;
  EXPECT_EQ(d.GetType(), DT_GNX);
  EXPECT_EQ(d.GetModel(), Model::Unknown);
  EXPECT_EQ(d.GetDestination(), Destination::Unknown);
  EXPECT_TRUE(d.GetDelaySamples().empty());
  EXPECT_EQ(d.GetParentZQ(), 0u);
  EXPECT_FALSE(d.IsChild());
  EXPECT_EQ(d.GetPortTCP(), 51000);
  EXPECT_EQ(d.GetChannelStatus(CH_1).GetChannel(), CH_1);
  EXPECT_EQ(d.GetChannelStatus(CH_2).GetChannel(), CH_2);
  EXPECT_TRUE(d.GetCommonStatus() == CGNXCommonStatus());
  // Being mounted is derived from the parent handle alone, so any value other than 0 is enough; no
  // hub object is needed.
  d.SetParentZQ(5);
  EXPECT_TRUE(d.IsChild());
}

TEST(CDeviceGNX, ChannelSelectorsPickChannelTwoOnlyForTwo) {
  CDeviceGNX d;
  d.SetFrequency(CH_2, 700.5);
  // This and the next call both land on channel 1, since neither selector is channel 2. The second
  // overwrites 600.25, which is why 610.0 is expected below while channel 2 keeps 700.5.
  d.SetFrequency(CH_Unspecified, 600.25);
  d.SetFrequency(static_cast<Channel>(7), 610.0);
  EXPECT_EQ(d.GetChannelStatus(CH_1).GetFrequency(), 610.0);
  EXPECT_EQ(d.GetChannelStatus(CH_2).GetFrequency(), 700.5);
  // Comparing addresses shows that both selectors give the same record, not two records that
  // happen to be equal.
  EXPECT_EQ(&d.GetChannelStatus(CH_Unspecified), &d.GetChannelStatus(CH_1));
}

struct ChannelCountCase {
  Model model;
  // Value put into common byte 84.
  std::uint8_t diversityByte;
  int channels;
};

// Empty fixture; it exists only to tie the test body to its table of cases.
class CDeviceGNXChannelCount : public ::testing::TestWithParam<ChannelCountCase> {};

TEST_P(CDeviceGNXChannelCount, OnlyAFourAntennaK30HasOneChannel) {
  const ChannelCountCase& c = GetParam();
  CDeviceGNX d;
  d.SetModel(c.model);
  Blocks b = Read(d);
  // Patching the raw byte lets the table hold values such as 2 and 255 without going through the
  // enum setter.
  b.common[84] = c.diversityByte;
  Write(d, b);
  EXPECT_EQ(d.GetChannelCount(), c.channels);
}

// One channel takes both conditions. The K30 rows vary the byte and only 1 gives one channel; the
// other rows hold the byte at 1 and vary the model, and they all stay at two.
INSTANTIATE_TEST_SUITE_P(
    Models, CDeviceGNXChannelCount,
    ::testing::Values(ChannelCountCase{Model::GNX_K30, 1, 1}, ChannelCountCase{Model::GNX_K30, 0, 2},
                      ChannelCountCase{Model::GNX_K30, 2, 2}, ChannelCountCase{Model::GNX_K30, 255, 2},
                      ChannelCountCase{Model::GNX_K10, 1, 2}, ChannelCountCase{Model::GNX_K20, 1, 2},
                      ChannelCountCase{Model::GNX_K20V, 1, 2}, ChannelCountCase{Model::GNX_J10V, 1, 2},
                      ChannelCountCase{Model::Unknown, 1, 2}));

// ---- delay samples

CDelaySample Sample(Channel ch, std::uint16_t digital, std::uint32_t digitalCode, std::uint16_t analog,
                    std::uint32_t analogCode) {
  CDelaySample s(ch);
  // The counts are handed over high byte first: 1930 is 0x078A and becomes 0x07, 0x8A.
  const std::uint8_t d[2] = {static_cast<std::uint8_t>(digital >> 8), static_cast<std::uint8_t>(digital)};
  const std::uint8_t a[2] = {static_cast<std::uint8_t>(analog >> 8), static_cast<std::uint8_t>(analog)};
  s.SetDigitalDelaySamples(d);
  s.SetAnalogDelaySamples(a);
  // The cast lets the tables pass codes 0 and 9, which the delay cases use to show how an unknown
  // rate is treated.
  s.SetDigitalSamplingFrequency(static_cast<SamplingFrequency>(digitalCode));
  s.SetAnalogSamplingFrequency(static_cast<SamplingFrequency>(analogCode));
  return s;
}

TEST(CDeviceGNX, DelaySamplesAreKeptOnePerChannelNumber) {
  CDeviceGNX d;
  d.SetDelaySample(Sample(CH_1, 1, 1, 2, 1));
  d.SetDelaySample(Sample(CH_2, 3, 1, 4, 1));
  // The list stays at two entries, and channel 2's sample is unaffected by the replacement.
  d.SetDelaySample(Sample(CH_1, 5, 2, 6, 2));  // overwrites channel 1's
  ASSERT_EQ(d.GetDelaySamples().size(), 2u);
  ASSERT_NE(d.GetDelaySample(CH_1), nullptr);
  EXPECT_TRUE(*d.GetDelaySample(CH_1) == Sample(CH_1, 5, 2, 6, 2));
  EXPECT_TRUE(*d.GetDelaySample(CH_2) == Sample(CH_2, 3, 1, 4, 1));
  // The lookup matches the channel number exactly. Unlike the channel status accessors, it does
  // not fall back to channel 1.
  EXPECT_EQ(d.GetDelaySample(CH_Unspecified), nullptr);
  d.CleanupDelaySample();
  EXPECT_EQ(d.GetDelaySample(CH_1), nullptr);
  EXPECT_TRUE(d.GetDelaySamples().empty());
}

struct DelayCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique within its table.
  const char* name;
  std::uint16_t digital;
  std::uint32_t digitalCode;
  std::uint16_t analog;
  std::uint32_t analogCode;
  std::uint8_t txCode;    // meta byte 12
  std::uint16_t txCount;  // meta bytes 13-14
  // Expected results after the limit and the cut to one decimal.
  float digitalMs;
  float analogMs;
};

class CDeviceGNXDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(CDeviceGNXDelay, OutputDelayInMillisecondsCutToOneDecimal) {
  const DelayCase& c = GetParam();
  // A fresh device for each pass keeps the first channel's sample and metadata out of the second
  // pass.
  for (Channel ch : {CH_1, CH_2}) {
    CDeviceGNX d;
    d.SetDelaySample(Sample(ch, c.digital, c.digitalCode, c.analog, c.analogCode));
    Blocks b = Read(d);
    const int i = ch == CH_2 ? 1 : 0;
    b.meta[i][12] = c.txCode;
    b.meta[i][13] = static_cast<std::uint8_t>(c.txCount >> 8);
    b.meta[i][14] = static_cast<std::uint8_t>(c.txCount);
    // The other channel's transmitter delay must not count.
    b.meta[1 - i][12] = 1;
    // As the high byte of the count, 0x07 makes it at least 1792, large enough to change the
    // result if the wrong channel's metadata were used.
    b.meta[1 - i][13] = 0x07;
    Write(d, b);
    // Starting at -1, a value no case expects, shows that both outputs are really written.
    float digital = -1.0f;
    float analog = -1.0f;
    ASSERT_TRUE(d.GetDelayMillisecond(ch, digital, analog));
    EXPECT_FLOAT_EQ(digital, c.digitalMs) << "channel " << ch;
    EXPECT_FLOAT_EQ(analog, c.analogMs) << "channel " << ch;
  }
}

// The expected values work out at 192 counts per ms for code 1, 384 for code 2, 128 for code 3 and
// 176.4 for code 4. So 256 at code 1 is 1.33, cut to 1.3; 1920 is exactly 10 and stays; 1930 is
// 10.05 and reads 0. A transmitter count of 192 at code 2 adds 0.5 to both outputs: 1.33 becomes
// 1.8. The limit applies to the sum, so 1900 (9.9) plus 0.5 reads 0.
INSTANTIATE_TEST_SUITE_P(
    Samples, CDeviceGNXDelay,
    ::testing::Values(DelayCase{"Count256At48k", 256, 1, 0, 1, 0, 0, 1.3f, 0.0f},
                      DelayCase{"TenMillisecondsStays", 1920, 1, 384, 2, 0, 0, 10.0f, 1.0f},
                      DelayCase{"AboveTenReadsZero", 1930, 1, 128, 3, 0, 0, 0.0f, 1.0f},
                      DelayCase{"At44k1", 441, 4, 441, 4, 0, 0, 2.5f, 2.5f},
                      DelayCase{"UnknownCodeIs48k", 192, 0, 192, 9, 0, 0, 1.0f, 1.0f},
                      DelayCase{"TransmitterDelayAddsToBoth", 256, 1, 0, 1, 2, 192, 1.8f, 0.5f},
                      DelayCase{"TransmitterDelayPushesAboveTen", 1900, 1, 0, 1, 2, 192, 0.0f, 0.5f}),
    [](const ::testing::TestParamInfo<DelayCase>& info) { return std::string(info.param.name); });

TEST(CDeviceGNX, DelayOfAChannelWithoutItsOwnSampleFails) {
  CDeviceGNX d;
  d.SetModel(Model::GNX_K10);
  // This sample is filed under the unspecified channel number, so asking for channel 1 or 2 does
  // not find it.
  d.SetDelaySample(Sample(CH_Unspecified, 256, 1, 256, 1));  // read for the whole receiver
  for (Channel ch : {CH_1, CH_2}) {
    // Starting at 5 shows that a failed call sets both outputs to 0 instead of leaving them alone.
    float digital = 5.0f;
    float analog = 5.0f;
    EXPECT_FALSE(d.GetDelayMillisecond(ch, digital, analog));
    EXPECT_EQ(digital, 0.0f);
    EXPECT_EQ(analog, 0.0f);
  }
  float digital = 0.0f;
  float analog = 0.0f;
  // Asking with the number the sample was stored under succeeds: 256 counts at code 1 give 1.3 ms.
  EXPECT_TRUE(d.GetDelayMillisecond(CH_Unspecified, digital, analog));
  EXPECT_FLOAT_EQ(digital, 1.3f);
}

// ---- offline edits

struct EditCase {
  const char* name;
  // Runs the setter under test on a device loaded with the patterned image.
  std::function<void(CDeviceGNX&)> edit;
  std::function<void(Blocks&)> expect;  // applied to the patterned image
};

class CDeviceGNXEdit : public ::testing::TestWithParam<EditCase> {};

// The same starting image goes two ways: through the setter on the device, and through the
// hand-written change on a copy. Comparing whole images also catches a setter that touches a
// neighbouring byte or the other channel.
TEST_P(CDeviceGNXEdit, WritesExactlyItsBytes) {
  CDeviceGNX d;
  const Blocks before = Patterned();
  Write(d, before);
  GetParam().edit(d);
  Blocks expected = before;
  GetParam().expect(expected);
  const Blocks after = Read(d);
  EXPECT_TRUE(after == expected);
  // Names the differing bytes, which the comparison above cannot do. Offsets count through the
  // struct in declaration order: the common block, then both receive blocks, both remote blocks
  // and both metadata blocks. An offset of the common size plus 12 is therefore byte 12 of channel
  // 1's receive block.
  const std::uint8_t* a = reinterpret_cast<const std::uint8_t*>(&after);
  const std::uint8_t* e = reinterpret_cast<const std::uint8_t*>(&expected);
  for (std::size_t i = 0; i < sizeof(Blocks); ++i) {
    if (a[i] != e[i]) ADD_FAILURE() << "image byte " << i << ": " << int(a[i]) << " != " << int(e[i]);
  }
}

// The expected image is a direct copy of 20 bytes of this object, so its case relies on the struct
// having the same layout as common bytes 24 to 43. The mixed values make an exchange of most
// neighbours visible.
const tagGNXAlertFunctionSetting kAfs = {1, 0, 1, 0, 1, 1, 0, 1, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 12}};
const std::uint8_t kRfPower[2] = {0x40, 0x32};

// The expectations use literal offsets and stored numbers, not the model's own constants, so a
// changed offset or enum value fails here. Where a setter shares its byte with other data, the
// expectation keeps the remaining bits of the patterned byte. A setter that should do nothing has
// an empty expectation.
const EditCase kEdits[] = {
    {"WordSyncKeepsHighNibble", [](CDeviceGNX& d) { d.SetWordSyncSetting(WordSyncSource::EXTERNAL); },
     [](Blocks& b) { b.common[2] = static_cast<std::uint8_t>((b.common[2] & 0xF0) | 2); }},
    {"WordSyncUnknownChangesNothing", [](CDeviceGNX& d) { d.SetWordSyncSetting(WordSyncSource::Unknown); },
     [](Blocks&) {}},
    {"AntDCOutput", [](CDeviceGNX& d) { d.SetAntDCOutput(AntDcOut::_12V); },
     [](Blocks& b) { b.common[5] = 2; }},
    {"BandCodeUtility", [](CDeviceGNX& d) { d.SetBandCodeUtility(BandCode::J_12L); },
     [](Blocks& b) { b.common[6] = 111; }},
    {"DelayAdjustOn", [](CDeviceGNX& d) { d.SetDelayAdjust(true); }, [](Blocks& b) { b.common[7] = 1; }},
    {"DelayAdjustOff", [](CDeviceGNX& d) { d.SetDelayAdjust(false); }, [](Blocks& b) { b.common[7] = 0; }},
    {"ShortReceiverNameIsBlankPadded", [](CDeviceGNX& d) { d.SetReceiverName("AB"); },
     [](Blocks& b) { Text(b.common + 8, 16, "AB"); }},
    {"LongReceiverNameIsCutAt16", [](CDeviceGNX& d) { d.SetReceiverName("ABCDEFGHIJKLMNOPQRST"); },
     [](Blocks& b) { Text(b.common + 8, 16, "ABCDEFGHIJKLMNOP"); }},
    {"AlertFunctionSetting", [](CDeviceGNX& d) { d.SetAlertFunctionSetting(kAfs); },
     [](Blocks& b) { std::memcpy(b.common + 24, &kAfs, 20); }},
    {"BandBlockCode", [](CDeviceGNX& d) { d.SetBandBlockCode(BandBlockCode::CE_TV42_51); },
     [](Blocks& b) { b.common[45] = 57; }},
    {"QLSensitivity", [](CDeviceGNX& d) { d.SetQLSensitivity(QL_Sensitivity::LOW); },
     [](Blocks& b) { b.common[47] = 2; }},
    {"DanteID", [](CDeviceGNX& d) { d.SetDanteID("stage-left"); },
     [](Blocks& b) { Text(b.common + 48, 32, "stage-left"); }},
    {"AntAtt", [](CDeviceGNX& d) { d.SetAntAtt(AntAtt::_5dB, AntAtt::_10dB); },
     [](Blocks& b) {
       // The two-value form leaves bytes 82 and 83 as they were; the four-value form below writes
       // all four.
       b.common[80] = 1;
       b.common[81] = 2;
     }},
    {"AntAttEx", [](CDeviceGNX& d) { d.SetAntAttEx(4, 3, 2, 1); },
     [](Blocks& b) {
       // Four different values, so arguments stored in the wrong order would show.
       b.common[80] = 4;
       b.common[81] = 3;
       b.common[82] = 2;
       b.common[83] = 1;
     }},
    {"DiversitySetting", [](CDeviceGNX& d) { d.SetDiversitySetting(DiversitySetting::_4_ANTENNA); },
     [](Blocks& b) { b.common[84] = 1; }},
    {"MonitoringMode", [](CDeviceGNX& d) { d.SetMonitoringMode(MonitoringMode::IP_MIX); },
     [](Blocks& b) { b.common[85] = 3; }},
    {"SuboutSelect", [](CDeviceGNX& d) { d.SetSuboutSelect(SuboutSelect::ANALOG); },
     [](Blocks& b) { b.common[86] = 1; }},
    {"OutputSwap", [](CDeviceGNX& d) { d.SetOutputSwap(OutputSwap::AUTO); },
     [](Blocks& b) { b.common[87] = 2; }},
    {"SettingLock", [](CDeviceGNX& d) { d.SetSettingLock(SettingLock::LOCK); },
     [](Blocks& b) { b.common[88] = 1; }},

    {"GPCHHighByteFirstBandNotStored", [](CDeviceGNX& d) { d.SetGPCH(CH_2, BandCode::J_12H, 7, 0x0102); },
     [](Blocks& b) {
       // The channel number 0x0102 has two different halves, which makes the byte order visible.
       // The band is absent from the expectation, so storing it in any block would fail the case.
       b.rx[1][12] = 7;
       b.rx[1][13] = 0x01;
       b.rx[1][14] = 0x02;
     }},
    {"EncryptionMode", [](CDeviceGNX& d) { d.SetEncryptionMode(CH_1, EncryptionMode::AES256); },
     [](Blocks& b) { b.rx[0][15] = 4; }},
    {"PasswordIsBlankPadded", [](CDeviceGNX& d) { d.SetPassword(CH_2, "pw"); },
     [](Blocks& b) { Text(b.rx[1] + 16, 8, "pw"); }},
    {"PasswordIsCutAt8", [](CDeviceGNX& d) { d.SetPassword(CH_1, "0123456789"); },
     [](Blocks& b) { Text(b.rx[0] + 16, 8, "01234567"); }},
    {"BalOutLevelChannelZeroIsChannelOne",
     [](CDeviceGNX& d) { d.SetBalOutLevel(CH_Unspecified, BalOutLevel::LINE); },
     [](Blocks& b) { b.rx[0][24] = 1; }},
    {"UnbalOutAtt", [](CDeviceGNX& d) { d.SetUnbalOutAtt(CH_2, UnbalOutAtt::_21dB); },
     [](Blocks& b) { b.rx[1][40] = 7; }},
    {"GroundLift", [](CDeviceGNX& d) { d.SetGroundLift(CH_1, GroundLift::LIFT); },
     [](Blocks& b) { b.rx[0][41] = 1; }},
    {"CodecMode", [](CDeviceGNX& d) { d.SetCodecMode(CH_2, CodecMode::MODE3); },
     [](Blocks& b) { b.rx[1][43] = 2; }},
    {"BandCodeReceiver", [](CDeviceGNX& d) { d.SetBandCodeReceiver(CH_2, BandCode::CN_TV35); },
     [](Blocks& b) { b.rx[1][44] = 131; }},
    {"AFOutputSetting", [](CDeviceGNX& d) { d.SetAFOutputSetting(CH_1, 0x33); },
     [](Blocks& b) { b.rx[0][45] = 0x33; }},
    {"MainOutLevel", [](CDeviceGNX& d) { d.SetMainOutLevel(CH_2, 0x44); },
     [](Blocks& b) { b.rx[1][46] = 0x44; }},
    {"RmSettingPairing", [](CDeviceGNX& d) { d.SetRmSetting(CH_2, RmSetting::PAIRING); },
     [](Blocks& b) { b.rm[1][2] = 2; }},
    {"RmSettingOtherValueChangesNothing", [](CDeviceGNX& d) { d.SetRmSetting(CH_1, RmSetting::Unknown); },
     [](Blocks&) {}},

    {"TxInputLevelWithAtt",
     [](CDeviceGNX& d) { d.SetTxInputLevel(CH_1, InputLevelStatus::LINE_Minus20dBu, true, -6); },
     [](Blocks& b) {
       // The level is stored as 3, giving 3 x 16 + 3 = 0x33 with the flag. The attenuation is a
       // signed byte, so -6 becomes 256 - 6 = 0xFA.
       b.meta[0][0] = 0x33;
       b.meta[0][7] = 0xFA;
     }},
    {"TxInputLevelWithoutFlagStillStoresAtt",
     [](CDeviceGNX& d) { d.SetTxInputLevel(CH_2, InputLevelStatus::MIC, false, 5); },
     [](Blocks& b) {
       // The whole byte is rewritten: the patterned 0x87 becomes 0x10, not 0x17. The line
       // selection setter tested next differs, as it keeps the low nibble.
       b.meta[1][0] = 0x10;
       b.meta[1][7] = 5;
     }},
    {"TxMicLineSelKeepsLowNibble", [](CDeviceGNX& d) { d.SetTxMicLineSel(CH_2, InputLevelStatus::AES3); },
     [](Blocks& b) { b.meta[1][0] = static_cast<std::uint8_t>(0x40 | (b.meta[1][0] & 0x0F)); }},
    {"TxLCFStoresTheCode", [](CDeviceGNX& d) { d.SetTxLCF(CH_1, 16); }, [](Blocks& b) { b.meta[0][4] = 16; }},
    {"TxATTSigned", [](CDeviceGNX& d) { d.SetTxATT(CH_2, -10); }, [](Blocks& b) { b.meta[1][7] = 0xF6; }},
    {"TxInternalSGOn", [](CDeviceGNX& d) { d.SetTxInternalSG(CH_1, true); },
     [](Blocks& b) { b.meta[0][8] |= 0x04; }},
    {"TxInternalSGOff", [](CDeviceGNX& d) { d.SetTxInternalSG(CH_2, false); },
     [](Blocks& b) { b.meta[1][8] &= static_cast<std::uint8_t>(~0x04); }},
    {"TxPowerSwLockOn", [](CDeviceGNX& d) { d.SetTxPowerSwLock(CH_2, true); },
     [](Blocks& b) { b.meta[1][8] |= 0x02; }},
    {"TxType", [](CDeviceGNX& d) { d.SetTxType(CH_1, TransmitterType::GNV_30V); },
     [](Blocks& b) { b.meta[0][9] = 9; }},
    {"TxPhantomKeepsLowNibble", [](CDeviceGNX& d) { d.SetTxPhantomStatus(CH_2, PhantomStatus::ON); },
     [](Blocks& b) { b.meta[1][11] = static_cast<std::uint8_t>(0x20 | (b.meta[1][11] & 0x0F)); }},
    {"TxBatteryDisplayKeepsLowSixBits",
     [](CDeviceGNX& d) { d.SetTxBatteryDisplayMode(CH_1, BatteryDisplayMode::REMAIN_TIME); },
     [](Blocks& b) { b.meta[0][15] = static_cast<std::uint8_t>(0x80 | (b.meta[0][15] & 0x3F)); }},
    {"TxLockPowerPlusSettingSetsBothBitsOfItsChannelOnly",
     [](CDeviceGNX& d) { d.SetTxLock(CH_1, TxLock::PWRplusSET); },
     [](Blocks& b) {
       // The lock state is spread over two metadata bytes: bit 0x02 of byte 8 for the power switch
       // and bit 0x10 of byte 15 for the settings. The other bits of both bytes belong to other
       // data and must stay.
       b.meta[0][8] |= 0x02;
       b.meta[0][15] |= 0x10;
     }},
    {"TxLockSettingClearsPowerLock", [](CDeviceGNX& d) { d.SetTxLock(CH_2, TxLock::SETTING); },
     [](Blocks& b) {
       // Choosing one lock also releases the other. The patterned byte 8 goes from 0xAF to 0xAD,
       // while byte 15 is 0xB2 and already has its bit.
       b.meta[1][8] &= static_cast<std::uint8_t>(~0x02);
       b.meta[1][15] |= 0x10;
     }},
    {"TxLockOtherValueClearsBoth", [](CDeviceGNX& d) { d.SetTxLock(CH_1, TxLock::NO_FUNCTION); },
     [](Blocks& b) {
       // Here both patterned bits are set and both must go: byte 8 turns from 0x6F into 0x6D and
       // byte 15 from 0x72 into 0x62.
       b.meta[0][8] &= static_cast<std::uint8_t>(~0x02);
       b.meta[0][15] &= static_cast<std::uint8_t>(~0x10);
     }},
    {"TxName", [](CDeviceGNX& d) { d.SetTxName(CH_2, "Vocal 1"); },
     [](Blocks& b) { Text(b.meta[1] + 16, 16, "Vocal 1"); }},
    {"TxRFPower", [](CDeviceGNX& d) { d.SetTxRFPower(CH_1, kRfPower); },
     [](Blocks& b) {
       b.meta[0][40] = 0x40;
       b.meta[0][41] = 0x32;
     }},
    {"TxPowerSave", [](CDeviceGNX& d) { d.SetTxPowerSave(CH_2, PowerSave::SLEEP); },
     [](Blocks& b) { b.meta[1][42] = 3; }},
};

INSTANTIATE_TEST_SUITE_P(Setters, CDeviceGNXEdit, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- masked update: the ordered change lists of the stored device

// A source whose every record differs from the patterned stored device in a
// known field or two.
struct MergePair {
  CDeviceGNX stored;
  CDeviceGNX source;
  // The images loaded into the two devices are kept beside them, so expected results can be built
  // without asking the devices.
  Blocks storedImage;
  Blocks sourceImage;
};

// Both images start from the same pattern, so the devices differ only in the bytes set below. Each
// new value must differ from the patterned one, or no change would be listed; common byte 5, for
// example, starts at 202. The change lists and the merge test repeat these offsets, so a field
// added here has to be added there as well.
std::unique_ptr<MergePair> MakeMergePair() {
  auto p = std::make_unique<MergePair>();
  p->storedImage = Patterned();
  p->sourceImage = p->storedImage;
  Blocks& s = p->sourceImage;
  s.common[5] = 2;                 // ANT_DC_OUT
  Text(s.common + 8, 16, "Rack");  // RECEIVER_NAME
  s.rx[0][5] = 77;                 // RSSI_a
  s.rx[0][9] = 0x01;               // QL 0x01F4
  s.rx[0][10] = 0xF4;
  // Inverting the byte guarantees a difference. A masked update must neither list nor take it,
  // while the full update must copy it.
  s.rx[0][55] ^= 0xFF;  // a byte no field names
  s.rm[0][1] = 9;       // LQI
  s.meta[0][4] = 20;    // LCF
  s.rx[1][4] = 66;      // RSSI_SEL
  s.rm[1][2] = 1;       // SETTING
  s.meta[1][7] = 0xF6;  // ATT_Status, signed
  Write(p->stored, p->storedImage);
  Write(p->source, p->sourceImage);
  return p;
}

// Entries pair a property path with a type prefix and the value. The 16-byte name gives a single
// entry, without its trailing blanks.
const ChangeList kCommonChanges = {{"/device/GNX/CommonStatus/ANT_DC_OUT", "u8:2"},
                                   {"/device/GNX/CommonStatus/RECEIVER_NAME", "s:Rack"}};
// The two bytes of QL give one 16-bit entry: 0x01F4 is 500.
const ChangeList kRx1 = {{"/device/GNX/ChannelStatus[1]/RxStatus/RSSI_a", "u8:77"},
                         {"/device/GNX/ChannelStatus[1]/RxStatus/QL", "u16:500"}};
const ChangeList kRm1 = {{"/device/GNX/ChannelStatus[1]/RmStatus/LQI", "u8:9"}};
const ChangeList kMeta1 = {{"/device/GNX/ChannelStatus[1]/MetaData/LCF", "u8:20"}};
const ChangeList kRx2 = {{"/device/GNX/ChannelStatus[2]/RxStatus/RSSI_SEL", "u8:66"}};
const ChangeList kRm2 = {{"/device/GNX/ChannelStatus[2]/RmStatus/SETTING", "u8:1"}};
// Byte 0xF6 is read as signed: 246 - 256 = -10.
const ChangeList kMeta2 = {{"/device/GNX/ChannelStatus[2]/MetaData/ATT_Status", "i8:-10"}};

// Concatenates in the order given, and that order is part of the expectation: the common record
// first, then channel 1's three records, then channel 2's.
ChangeList Join(std::initializer_list<const ChangeList*> parts) {
  ChangeList out;
  for (const ChangeList* p : parts) out.insert(out.end(), p->begin(), p->end());
  return out;
}

struct MaskCase {
  const char* name;
  std::uint32_t mask;
  // Compared as a sequence, so both the content and the order of the entries matter.
  ChangeList expected;
};

class CDeviceGNXMerge : public ::testing::TestWithParam<MaskCase> {};

TEST_P(CDeviceGNXMerge, ListsTheChangesOfTheMaskedRecordsInOrderAndTakesOnlyThem) {
  const MaskCase& c = GetParam();
  std::unique_ptr<MergePair> p = MakeMergePair();
  // The source gets basic data that differs from a new device, so the checks at the end would
  // notice if a masked update carried any of it over.
  p->source.SetModel(Model::GNX_K30);
  p->source.SetSystemVersion("9.99");
  p->source.SetDestination(Destination::CE_W);
  p->source.SetDelaySample(Sample(CH_1, 1, 1, 1, 1));
  p->source.Alive(false);

  ModifiedDeviceInfo changes;
  // The call succeeds even when the mask selects nothing for a receiver; an empty list is not a
  // failure.
  ASSERT_TRUE(p->stored.UpdateFrom(&p->source, c.mask, changes));
  EXPECT_EQ(Changes(changes), c.expected);

  // Each merged record now holds the source's named bytes; the others are untouched.
  Blocks want = p->storedImage;
  auto take = [](std::uint8_t* to, const std::uint8_t* from, std::initializer_list<int> offsets) {
    for (int o : offsets) to[o] = from[o];
  };
  const Blocks& s = p->sourceImage;
  if (c.mask & MIM_CommonStatus) {
    take(want.common, s.common, {5});
    std::memcpy(want.common + 8, s.common + 8, 16);
  }
  if (c.mask & MIM_RxStatusCH1) take(want.rx[0], s.rx[0], {5, 9, 10});  // not byte 55
  if (c.mask & MIM_RmStatusCH1) take(want.rm[0], s.rm[0], {1});
  if (c.mask & MIM_MetaDataCH1) take(want.meta[0], s.meta[0], {4});
  if (c.mask & MIM_RxStatusCH2) take(want.rx[1], s.rx[1], {4});
  if (c.mask & MIM_RmStatusCH2) take(want.rm[1], s.rm[1], {2});
  if (c.mask & MIM_MetaDataCH2) take(want.meta[1], s.meta[1], {7});
  EXPECT_TRUE(Read(p->stored) == want);

  // Basic information stays without its bit.
  EXPECT_EQ(p->stored.GetModel(), Model::Unknown);
  EXPECT_EQ(p->stored.GetSystemVersion(), "");
  EXPECT_EQ(p->stored.GetDestination(), Destination::Unknown);
  EXPECT_TRUE(p->stored.GetDelaySamples().empty());
  // The source was marked as not alive, so this shows that the state was not taken over.
  EXPECT_TRUE(p->stored.IsAlive());
}

// Leaves out the basic information bit on purpose, since that bit switches to the full update and
// nothing would be listed.
const std::uint32_t kAllRecords = MIM_CommonStatus | MIM_RxStatusCH1 | MIM_RmStatusCH1 | MIM_MetaDataCH1 |
                                  MIM_RxStatusCH2 | MIM_RmStatusCH2 | MIM_MetaDataCH2;

// The order of the list follows the records, not the way the mask is written: the case that names
// a channel 2 record before the common one still expects the common changes first.
INSTANTIATE_TEST_SUITE_P(
    Masks, CDeviceGNXMerge,
    ::testing::Values(MaskCase{"None", 0, {}}, MaskCase{"Common", MIM_CommonStatus, kCommonChanges},
                      MaskCase{"Rx1", MIM_RxStatusCH1, kRx1}, MaskCase{"Rm1", MIM_RmStatusCH1, kRm1},
                      MaskCase{"Meta1", MIM_MetaDataCH1, kMeta1}, MaskCase{"Rx2", MIM_RxStatusCH2, kRx2},
                      MaskCase{"Rm2", MIM_RmStatusCH2, kRm2}, MaskCase{"Meta2", MIM_MetaDataCH2, kMeta2},
                      MaskCase{"Rx1AndMeta2", MIM_RxStatusCH1 | MIM_MetaDataCH2, Join({&kRx1, &kMeta2})},
                      MaskCase{"Channel2AndCommon", MIM_RmStatusCH2 | MIM_CommonStatus | MIM_RxStatusCH2,
                               Join({&kCommonChanges, &kRx2, &kRm2})},
                      MaskCase{"Everything", kAllRecords,
                               Join({&kCommonChanges, &kRx1, &kRm1, &kMeta1, &kRx2, &kRm2, &kMeta2})},
                      // Bits of other device kinds mean nothing to a receiver.
                      MaskCase{"HubAndChargerBits", MIM_ZQReceiver | MIM_QHSlot, {}}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

TEST(CDeviceGNX, BasicInformationBitRunsTheFullUpdateAndListsNothing) {
  std::unique_ptr<MergePair> p = MakeMergePair();
  p->stored.SetHandle(3);
  p->stored.SetIPAddress("10.0.0.3");
  p->stored.SetParentZQ(8);
  p->stored.SetFrequency(CH_1, 500.0);
  p->stored.SetFrequency(CH_2, 510.0);
  // A sample for a channel the source has none for. It must be gone afterwards, which tells
  // replacing the list from merging into it.
  p->stored.SetDelaySample(Sample(CH_2, 9, 9, 9, 9));
  p->source.SetModel(Model::GNX_K20V);
  p->source.SetSystemVersion("1.20");
  p->source.SetDestination(Destination::J_WH);
  p->source.SetDelaySample(Sample(CH_1, 1, 1, 2, 1));
  p->source.SetFrequency(CH_1, 600.0);
  p->source.Monitoring(true);

  ModifiedDeviceInfo changes;
  // The record bits are set as well, yet the basic information bit wins and the list stays empty.
  // A caller cannot learn from the list what this path changed.
  ASSERT_TRUE(p->stored.UpdateFrom(&p->source, MIM_BasicInfo | kAllRecords, changes));
  EXPECT_TRUE(changes.IsEmpty());
  EXPECT_TRUE(Read(p->stored) == p->sourceImage);  // every byte, named or not
  EXPECT_EQ(p->stored.GetModel(), Model::GNX_K20V);
  EXPECT_EQ(p->stored.GetSystemVersion(), "1.20");
  EXPECT_TRUE(p->stored.IsMonitoring());
  EXPECT_EQ(p->stored.GetDestination(), Destination::J_WH);
  ASSERT_EQ(p->stored.GetDelaySamples().size(), 1u);  // replaced, not merged
  EXPECT_TRUE(*p->stored.GetDelaySample(CH_1) == Sample(CH_1, 1, 1, 2, 1));
  // Handle, address, parent hub and frequencies stay.
  EXPECT_EQ(p->stored.GetHandle(), 3u);
  EXPECT_EQ(p->stored.GetIPAddress(), "10.0.0.3");
  EXPECT_EQ(p->stored.GetParentZQ(), 8u);
  EXPECT_EQ(p->stored.GetChannelStatus(CH_1).GetFrequency(), 500.0);
  EXPECT_EQ(p->stored.GetChannelStatus(CH_2).GetFrequency(), 510.0);
}

TEST(CDeviceGNX, UpdatesFromNothingOrAnotherKindFailAndChangeNothing) {
  std::unique_ptr<MergePair> p = MakeMergePair();
  CDeviceQH charger;
  // Gives the charger a version of its own, so a base update run before the kind is checked would
  // show in the last expectation.
  charger.SetSystemVersion("7.7");
  ModifiedDeviceInfo changes;
  EXPECT_FALSE(p->stored.UpdateFrom(&charger, kAllRecords | MIM_BasicInfo, changes));
  EXPECT_FALSE(p->stored.UpdateFrom(nullptr, kAllRecords, changes));
  EXPECT_FALSE(p->stored.UpdateFrom(&charger));
  EXPECT_FALSE(p->stored.UpdateFrom(nullptr));
  EXPECT_TRUE(changes.IsEmpty());
  EXPECT_TRUE(Read(p->stored) == p->storedImage);
  EXPECT_EQ(p->stored.GetSystemVersion(), "");
}

// ---- copies

TEST(CDeviceGNX, CloneIsADeepCopyWithFrequenciesAndParent) {
  std::unique_ptr<MergePair> p = MakeMergePair();
  CDeviceGNX& src = p->source;
  src.SetHandle(12);
  src.SetIPAddress("192.168.1.20");
  src.SetModel(Model::GNX_K30);
  src.SetSystemVersion("2.01");
  src.SetDestination(Destination::U_W);
  src.SetParentZQ(4);
  src.SetFrequency(CH_1, 470.125);
  src.SetFrequency(CH_2, 471.5);
  src.SetDelaySample(Sample(CH_1, 256, 1, 0, 1));
  src.SetDelaySample(Sample(CH_2, 512, 2, 0, 1));

  // The source is passed as its base type and must come back as a full receiver; the cast below
  // would yield null for any other kind.
  std::unique_ptr<CTyxDevice> clone = CTyxDevice::Clone(&src);
  ASSERT_NE(clone, nullptr);
  auto* copy = dynamic_cast<CDeviceGNX*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetHandle(), 12u);
  EXPECT_EQ(copy->GetIPAddress(), "192.168.1.20");
  EXPECT_EQ(copy->GetModel(), Model::GNX_K30);
  EXPECT_EQ(copy->GetSystemVersion(), "2.01");
  EXPECT_EQ(copy->GetDestination(), Destination::U_W);
  EXPECT_EQ(copy->GetParentZQ(), 4u);
  EXPECT_TRUE(copy->IsChild());
  // A copy carries the handle, address, parent and frequencies, unlike the full update, which
  // keeps the target's own.
  EXPECT_EQ(copy->GetChannelStatus(CH_1).GetFrequency(), 470.125);
  EXPECT_EQ(copy->GetChannelStatus(CH_2).GetFrequency(), 471.5);
  EXPECT_TRUE(Read(*copy) == p->sourceImage);
  EXPECT_EQ(copy->GetDelaySamples(), src.GetDelaySamples());

  // The copy owns its parts.
  copy->SetDelaySample(Sample(CH_1, 1, 1, 1, 1));
  // Editing both the sample list and a raw block on the copy, then checking the source, shows that
  // neither is shared. Destroying the copy afterwards must leave the source's list intact.
  copy->SetReceiverName("changed");
  EXPECT_TRUE(*src.GetDelaySample(CH_1) == Sample(CH_1, 256, 1, 0, 1));
  EXPECT_TRUE(Read(src) == p->sourceImage);
  clone.reset();
  EXPECT_EQ(src.GetDelaySamples().size(), 2u);
}

TEST(CDeviceGNX, CopyFromAnotherKindTakesOnlyTheBasePart) {
  std::unique_ptr<MergePair> p = MakeMergePair();
  p->stored.SetDestination(Destination::J_WL);
  p->stored.SetParentZQ(2);
  p->stored.SetDelaySample(Sample(CH_1, 1, 1, 1, 1));
  CDeviceQH charger;
  charger.SetHandle(40);
  charger.SetIPAddress("10.9.9.9");
  // The base reference is needed to select the base assignment, because the receiver's own
  // operator accepts only another receiver.
  CTyxDevice& base = p->stored;
  base = charger;
  EXPECT_EQ(p->stored.GetHandle(), 40u);
  EXPECT_EQ(p->stored.GetIPAddress(), "10.9.9.9");
  // The model belongs to the base part and so takes the charger's value, while the device type
  // stays that of a receiver. After such a copy the two no longer agree.
  EXPECT_EQ(p->stored.GetModel(), Model::QH_HVM1);
  EXPECT_EQ(p->stored.GetType(), DT_GNX);
  EXPECT_EQ(p->stored.GetDestination(), Destination::J_WL);
  EXPECT_EQ(p->stored.GetParentZQ(), 2u);
  EXPECT_EQ(p->stored.GetDelaySamples().size(), 1u);
  EXPECT_TRUE(Read(p->stored) == p->storedImage);
}

// ---- channel records from a poll

TEST(CDeviceGNX, PolledChannelRecordReturnsItsBitsAndTellsACodecChange) {
  CDeviceGNX d;
  CGNXChannelStatus polled(CH_2);
  // Works on a copy of the raw block and stores it back, so the remaining bytes keep their
  // defaults and only this one differs from the new device.
  tagGNXRxStatusV3 rx = polled.GetRxStatus().GetRawData();
  rx.raw[43] = 2;  // codec mode 3
  polled.GetRxStatusObject()->SetRawData(rx);
  tagGNXMetaData meta = polled.GetMetaData().GetRawData();
  meta.raw[9] = 5;
  polled.GetMetaDataObject()->SetRawData(meta);

  RecordingCallback cb;
  // A nonzero start shows that the result is assigned, not combined with what the variable held
  // before.
  std::uint32_t changed = 0xDEAD;
  d.SetChannelStatus(CH_2, polled, changed, &cb);
  EXPECT_EQ(changed, MIM_RxStatusCH2 | MIM_MetaDataCH2);
  ASSERT_EQ(cb.calls.size(), 1u);
  // Carries the channel, the old mode and the new one as stored numbers: 0 is the default of a new
  // receiver, and the third mode is stored as 2.
  EXPECT_EQ(cb.calls[0], std::make_tuple(CH_2, 0u, 2u));
  EXPECT_EQ(d.GetChannelStatus(CH_2).GetRxStatus().GetCodecMode(), CodecMode::MODE3);
  EXPECT_TRUE(d.GetChannelStatus(CH_1) == CGNXChannelStatus(CH_1));

  // The same record again: nothing changed, nothing told.
  d.SetChannelStatus(CH_2, polled, changed, &cb);
  EXPECT_EQ(changed, 0u);
  EXPECT_EQ(cb.calls.size(), 1u);
  // Channel 0 selects channel 1, with channel 1's bits; a null callback is fine.
  d.SetChannelStatus(CH_Unspecified, polled, changed, nullptr);
  EXPECT_EQ(changed, MIM_RxStatusCH1 | MIM_MetaDataCH1);
}

TEST(CDeviceGNX, AssignedChannelRecordKeepsTheSlotsChannelNumber) {
  CDeviceGNX stored;
  CDeviceGNX source;
  CGNXChannelStatus channel1(CH_1);
  channel1.SetFrequency(520.0);
  tagGNXRxStatusV3 rx = channel1.GetRxStatus().GetRawData();
  rx.raw[5] = 42;
  channel1.GetRxStatusObject()->SetRawData(rx);
  // A plain assignment takes the frequency along with the blocks; only the channel number stays
  // that of the slot.
  source.SetChannelStatus(CH_2, channel1);  // channel 1's record into slot 2
  EXPECT_EQ(source.GetChannelStatus(CH_2).GetChannel(), CH_2);
  EXPECT_EQ(source.GetChannelStatus(CH_2).GetFrequency(), 520.0);
  EXPECT_EQ(source.GetChannelStatus(CH_2).GetRxStatus().get_RSSI_a(), 42);

  ModifiedDeviceInfo changes;
  ASSERT_TRUE(stored.UpdateFrom(&source, MIM_RxStatusCH2, changes));
  // The property path is built with the channel number, so a number carried over from the assigned
  // record would list this change under channel 1.
  EXPECT_EQ(Changes(changes), (ChangeList{{"/device/GNX/ChannelStatus[2]/RxStatus/RSSI_a", "u8:42"}}));
}

TEST(CDeviceGNX, DestinationAndCommonRecordAccessors) {
  CDeviceGNX d;
  d.SetDestination(Destination::CN_CN2935W);
  EXPECT_EQ(d.GetDestination(), Destination::CN_CN2935W);
  CGNXCommonStatus common;
  common.SetReceiverName("Front");
  d.SetCommonStatus(common);
  // The name is read back without the blanks that fill the rest of its field.
  EXPECT_EQ(d.GetCommonStatus().get_RECEIVER_NAME(), "Front");
}

}  // namespace
}  // namespace ctyx
