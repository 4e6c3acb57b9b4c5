/*
 * Checks the 63-byte receiver status record byte by byte, from its default state through reading,
 * widening, editing and merging. The tests build a record from a Block with FromBytes, call one
 * operation, and compare the result of Bytes with a full expected image, so a write outside the
 * intended bytes fails too. Getters are checked first by offset and then by the codes they accept.
 * The UpdateFrom tests also compare the ModifiedDeviceInfo entries, which tie each byte position
 * to a key, a value type and a place in the report order.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "devices/model/CGNXRxStatus.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/StatusChangeTestHelper.h"
#include "devices/model/StatusRecordTestHelper.h"

namespace ctyx {
namespace {

using statustest::BitOf;
using statustest::Bytes;
using statustest::ChangeList;
using statustest::Changes;
using statustest::Get;
using statustest::Text;

// Ends in a slash because UpdateFrom appends "RxStatus/" to the prefix directly.
constexpr const char* kChannelPrefix = "/device/GNX/ChannelStatus[1]/";
using Block = std::array<std::uint8_t, 63>;

CGNXRxStatus FromBytes(const Block& b) { return statustest::FromBytes<CGNXRxStatus>(b); }

// Only offsets 11, 25 and 45 (AF level, AF peak level, AF output setting) start non-zero. The scan
// mode, diversity and encryption bytes start at 0, which is outside their 1-4 codes, so those
// getters report 255 until real data arrives.
TEST(CGNXRxStatus, DefaultIsVersionTwoWithAudioLevelsAndOutputSettingPreset) {
  CGNXRxStatus s;
  EXPECT_EQ(s.GetVersion(), TyxVersion(2, 0));
  std::vector<std::uint8_t> expected(63, 0);
  expected[11] = 0x3E;
  expected[25] = 0x3E;
  expected[45] = 0xFF;
  EXPECT_EQ(Bytes(s), expected);
}

// Each byte holds its own index, so a getter that reads the wrong place returns the number of the
// offset it really used. Fields that accept only certain codes are left to the sweep test below,
// since their index would mostly decode to 255.
TEST(CGNXRxStatus, PatternedBlockReadsEveryPlainGetterAtItsOffset) {
  Block b{};
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i);
  // The password occupies bytes 16-23. The two trailing blanks are padding that get_PASSWORD must
  // strip, giving "secret".
  std::memcpy(&b[16], "secret  ", 8);
  const CGNXRxStatus s = FromBytes(b);
  EXPECT_EQ(s.get_RX_ALERT(), 0);
  EXPECT_EQ(s.get_RX_ERROR(), 1);
  EXPECT_EQ(s.get_RSSI_SEL(), 4);
  EXPECT_EQ(s.get_RSSI_a(), 5);
  EXPECT_EQ(s.get_RSSI_b(), 6);
  EXPECT_EQ(s.get_RSSI_c(), 7);
  EXPECT_EQ(s.get_RSSI_d(), 8);
  EXPECT_EQ(s.get_QL(), 0x090A);  // high byte first
  EXPECT_EQ(s.get_AF_LEVEL(), 11);
  EXPECT_EQ(s.get_GP(), 12);
  EXPECT_EQ(s.get_CH(), 0x0D0E);
  EXPECT_EQ(s.get_PASSWORD(), "secret");
  EXPECT_EQ(s.get_AF_PEAK_LEVEL(), 25);
  EXPECT_EQ(s.get_RSSI_DIVER_MAX_HOLD(), 26);
  EXPECT_EQ(s.get_RSSI_DIVER_MIN_HOLD(), 27);
  EXPECT_EQ(s.get_RSSI_a_MAX_HOLD(), 28);
  EXPECT_EQ(s.get_RSSI_a_MIN_HOLD(), 29);
  EXPECT_EQ(s.get_RSSI_b_MAX_HOLD(), 30);
  EXPECT_EQ(s.get_RSSI_b_MIN_HOLD(), 31);
  EXPECT_EQ(s.get_RSSI_c_MAX_HOLD(), 32);
  EXPECT_EQ(s.get_RSSI_c_MIN_HOLD(), 33);
  EXPECT_EQ(s.get_RSSI_d_MAX_HOLD(), 34);
  EXPECT_EQ(s.get_RSSI_d_MIN_HOLD(), 35);
  EXPECT_EQ(s.get_ZSN_IP_ADDRESS(), "36.37.38.39");
  EXPECT_EQ(s.get_MASKED_RX_ALERT(), 42);
  // GetBandCode passes any byte through, so the comparison is made on the number and does not
  // depend on 44 having an enumerator.
  EXPECT_EQ(static_cast<unsigned>(s.GetBandCode()), 44u);
  EXPECT_EQ(s.get_AF_OUTPUT_Setting(), 45);
  EXPECT_EQ(s.get_MAIN_OUT_LEVEL(), 46);
}

// 0x01 * 256 + 0x02 = 258; reading the bytes in the other order would give 513.
TEST(CGNXRxStatus, QlBytes01And02Read258) {
  Block b{};
  b[9] = 0x01;
  b[10] = 0x02;
  EXPECT_EQ(FromBytes(b).get_QL(), 258);
}

using Sweep = statustest::Sweep<CGNXRxStatus>;

// Builds the expected decoding of a code field: a byte within first to last stands for itself,
// anything else for 255. Range(1, 4) maps 3 to 3, but 0 and 5 to 255. The bounds are captured by
// value because the returned function outlives this call.
std::function<unsigned(std::uint8_t)> Range(unsigned first, unsigned last) {
  return [=](std::uint8_t b) { return b >= first && b <= last ? unsigned{b} : 255u; };
}

TEST(CGNXRxStatus, DecodedGettersReturnTheirCodeOr255ForEveryByte) {
  using S = CGNXRxStatus;
  // Each row gives a name, the byte offset, the expected decoding and the getter. The live alerts
  // at offset 0 and the masked alerts at offset 42 share one bit order, so a change to one group
  // must be made in the other. Range(0, 255) for the band code means that no byte is turned into a
  // substitute.
  const Sweep sweeps[] = {
      {"Has_AF_PEAK_Alert", 0, BitOf(0), Get(&S::Has_AF_PEAK_Alert)},
      {"Has_BATT_LEVEL_LowAlert", 0, BitOf(1), Get(&S::Has_BATT_LEVEL_LowAlert)},
      {"Has_RF_LEVEL_LowAlert", 0, BitOf(2), Get(&S::Has_RF_LEVEL_LowAlert)},
      {"Has_QL_LowAlert", 0, BitOf(3), Get(&S::Has_QL_LowAlert)},
      {"HasEncryptionUnmatchAlert", 0, BitOf(4), Get(&S::HasEncryptionUnmatchAlert)},
      {"Has_RF_LEVEL_OverAlert", 0, BitOf(5), Get(&S::Has_RF_LEVEL_OverAlert)},
      {"HasCodecModeUnmatchAlert", 0, BitOf(6), Get(&S::HasCodecModeUnmatchAlert)},
      {"GetScanMode", 2, Range(1, 4), Get(&S::GetScanMode)},
      {"get_DIVERSITY_SEL", 3, Range(1, 4), Get(&S::get_DIVERSITY_SEL)},
      {"GetEncryptionMode", 15, Range(1, 4), Get(&S::GetEncryptionMode)},
      {"GetBalOutLevel", 24, Range(0, 1), Get(&S::GetBalOutLevel)},
      {"GetUnbalOutAtt", 40, Range(0, 7), Get(&S::GetUnbalOutAtt)},
      {"GetGroundLift", 41, Range(0, 1), Get(&S::GetGroundLift)},
      {"Has_AF_PEAK_MaskedAlert", 42, BitOf(0), Get(&S::Has_AF_PEAK_MaskedAlert)},
      {"Has_BATT_LEVEL_LowMaskedAlert", 42, BitOf(1), Get(&S::Has_BATT_LEVEL_LowMaskedAlert)},
      {"Has_RF_LEVEL_LowMaskedAlert", 42, BitOf(2), Get(&S::Has_RF_LEVEL_LowMaskedAlert)},
      {"Has_QL_LowMaskedAlert", 42, BitOf(3), Get(&S::Has_QL_LowMaskedAlert)},
      {"HasEncryptionUnmatchMaskedAlert", 42, BitOf(4), Get(&S::HasEncryptionUnmatchMaskedAlert)},
      {"Has_RF_LEVEL_OverMaskedAlert", 42, BitOf(5), Get(&S::Has_RF_LEVEL_OverMaskedAlert)},
      {"HasCodecModeUnmatchMaskedAlert", 42, BitOf(6), Get(&S::HasCodecModeUnmatchMaskedAlert)},
      {"GetCodecMode", 43, Range(0, 3), Get(&S::GetCodecMode)},
      {"GetBandCode", 44, Range(0, 255), Get(&S::GetBandCode)},
      {"get_AUTO_FREQ_CHANGE_STATUS", 47, Range(0, 3), Get(&S::get_AUTO_FREQ_CHANGE_STATUS)},
  };
  statustest::ExpectSweeps<Block>(sweeps);
}

// The three sources of bytes cannot be confused: the old record holds 0xC0-0xFE, the 44-byte input
// holds 0x01-0x2C, and the filler is 0xFF. Each expected byte therefore shows where it came from.
TEST(CGNXRxStatus, LegacyBlockIsWidenedAndKeepsTheTrailingBytes) {
  Block before;
  for (std::size_t i = 0; i < before.size(); ++i) before[i] = static_cast<std::uint8_t>(0xC0 + i);
  CGNXRxStatus s = FromBytes(before);
  std::array<std::uint8_t, 44> old;
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(i + 1);  // 01..2C
  ASSERT_TRUE(s.SetRawData(old.data(), 44));
  // Widening shifts the input twice. After the gap at 7-8 an input byte lands 2 places further on
  // (input 7 goes to 9), and after the gap at 32-35 it lands 6 further on (input 30 goes to 36,
  // input 39 to 45).
  const std::vector<std::uint8_t> expected = {
      0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,        // 0-6: input 0-6
      0xFF, 0xFF,                                      // 7-8: no RSSI c and d
      0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,        // 9-15: input 7-13
      0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16,  // 16-23: input 14-21 (password)
      0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E,  // 24-31: input 22-29
      0xFF, 0xFF, 0xFF, 0xFF,                          // 32-35: no c and d holds
      0x1F, 0x20, 0x21, 0x22,                          // 36-39: input 30-33
      0x23, 0x24, 0x25, 0x26, 0x27, 0x28,              // 40-45: input 34-39 (40-43 dropped)
      0xFF, 0xFF,                                      // 46-47
      0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7,  // 48-62: as they were
      0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE,
  };
  EXPECT_EQ(Bytes(s), expected);
  // Fields the 44-byte block does not carry read as 255, and 0xFF in the frequency-change byte
  // decodes to NO_FUNCTION. Callers can therefore tell them from a real level of 0.
  EXPECT_EQ(s.get_RSSI_c(), 255);
  EXPECT_EQ(s.get_RSSI_d_MIN_HOLD(), 255);
  EXPECT_EQ(s.get_MAIN_OUT_LEVEL(), 255);
  EXPECT_EQ(s.get_AUTO_FREQ_CHANGE_STATUS(), AutoFreqChangeSetup::NO_FUNCTION);
}

// The sizes include the neighbours of both accepted ones, 43 and 45 around 44, and 62 and 64
// around 63. The source buffer is longer than any size tried, so a refusal comes from the size
// alone.
TEST(CGNXRxStatus, SetRawDataRefusesEveryOtherSizeAndLeavesTheRecord) {
  Block pattern;
  // The pattern peaks at 62 * 3 = 186, below the 0xEE (238) of the source, so even one copied byte
  // would show.
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i * 3);
  const CGNXRxStatus before = FromBytes(pattern);
  std::vector<std::uint8_t> big(400, 0xEE);
  for (std::uint32_t size : {0u, 26u, 43u, 45u, 52u, 62u, 64u, 134u}) {
    CGNXRxStatus s = before;
    EXPECT_FALSE(s.SetRawData(big.data(), size)) << size;
    EXPECT_EQ(Bytes(s), Bytes(before)) << size;
  }
  // Both accepted sizes must still be refused when there is no data.
  CGNXRxStatus s = before;
  EXPECT_FALSE(s.SetRawData(nullptr, 63));
  EXPECT_FALSE(s.SetRawData(nullptr, 44));
  EXPECT_TRUE(s == before);
}

// One offline edit: set performs it, and bytes is what the record must then hold from offset
// onwards.
struct SetterCase {
  const char* name;
  std::function<void(CGNXRxStatus&)> set;
  int offset;
  std::vector<std::uint8_t> bytes;
};

TEST(CGNXRxStatus, SettersWriteOnlyTheirBytes) {
  // Multi-byte fields are the delicate rows. Channel 0x1234 must be stored as 0x12 at 13 and 0x34
  // at 14, the order get_CH reads. A password fills all eight bytes: a short one is padded, so no
  // old characters remain, and a nine-character one loses its last, leaving no terminator in the
  // record.
  const SetterCase cases[] = {
      {"band code", [](auto& s) { s.SetBandCode(BandCode::J_TV53); }, 44, {109}},
      {"group and channel, channel high byte first",
       [](auto& s) { s.SetGPCH(7, 0x1234); },
       12,
       {7, 0x12, 0x34}},
      {"encryption", [](auto& s) { s.SetEncryptionMode(EncryptionMode::AES256); }, 15, {4}},
      {"password padded", [](auto& s) { s.SetPassword("pw"); }, 16, Text("pw", 8)},
      {"password cut", [](auto& s) { s.SetPassword("123456789"); }, 16, Text("12345678", 8)},
      {"balanced output", [](auto& s) { s.SetBalOutLevel(BalOutLevel::LINE); }, 24, {1}},
      {"unbalanced attenuation", [](auto& s) { s.SetUnbalOutAtt(UnbalOutAtt::_21dB); }, 40, {7}},
      {"ground lift", [](auto& s) { s.SetGroundLift(GroundLift::LIFT); }, 41, {1}},
      {"codec", [](auto& s) { s.SetCodecMode(CodecMode::MODE3); }, 43, {2}},
      {"AF output", [](auto& s) { s.SetAFOutputSetting(0x81); }, 45, {0x81}},
      {"main out level", [](auto& s) { s.SetMainOutLevel(12); }, 46, {12}},
  };
  // The background bytes all differ and lie in 0x80-0xBF. None equals the value a case writes over
  // it, so a setter that did nothing would fail.
  Block background;
  for (std::size_t i = 0; i < background.size(); ++i) background[i] = static_cast<std::uint8_t>(0xA0 ^ i);
  for (const SetterCase& c : cases) {
    CGNXRxStatus s = FromBytes(background);
    c.set(s);
    std::vector<std::uint8_t> expected(background.begin(), background.end());
    // Only the edited bytes are laid over the background; the rest of the expected image stays as
    // it was.
    std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + c.offset);
    EXPECT_EQ(Bytes(s), expected) << c.name;
  }
}

// The bytes to change at offset, and the single entry this must produce. The value text carries
// the reported type before the colon, such as u8, u16 or s.
struct ChangeCase {
  int offset;
  std::vector<std::uint8_t> bytes;
  const char* key;
  const char* value;
};

TEST(CGNXRxStatus, UpdateFromReportsEachChangedFieldUnderItsPathAndType) {
  // QL and CH appear twice because a change in the low byte alone must report the whole 16-bit
  // value: 0x05 at offset 10 gives u16:5, while 0x01, 0x02 at offset 9 give u16:258. Code fields
  // are reported as plain numbers, and the password and address as text.
  const ChangeCase cases[] = {
      {0, {0x44}, "RX_ALERT", "u8:68"},
      {1, {1}, "RX_ERROR", "u8:1"},
      {2, {3}, "SCAN_MODE", "u8:3"},
      {3, {2}, "DIVERSITY_SEL", "u8:2"},
      {4, {90}, "RSSI_SEL", "u8:90"},
      {5, {91}, "RSSI_a", "u8:91"},
      {6, {92}, "RSSI_b", "u8:92"},
      {7, {93}, "RSSI_c", "u8:93"},
      {8, {94}, "RSSI_d", "u8:94"},
      {9, {0x01, 0x02}, "QL", "u16:258"},
      {10, {0x05}, "QL", "u16:5"},
      {11, {0x3E}, "AF_LEVEL", "u8:62"},
      {12, {4}, "GP", "u8:4"},
      {13, {0x12, 0x34}, "CH", "u16:4660"},
      {14, {0x07}, "CH", "u16:7"},
      {15, {2}, "ENCRYPTION_MODE", "u8:2"},
      {16, Text("abc", 8), "PASSWORD", "s:abc"},
      {24, {1}, "BAL_OUT_LEVEL", "u8:1"},
      {25, {0x40}, "AF_PEAK_LEVEL", "u8:64"},
      {26, {1}, "RSSI_DIVER_MAX_HOLD", "u8:1"},
      {27, {2}, "RSSI_DIVER_MIN_HOLD", "u8:2"},
      {28, {3}, "RSSI_a_MAX_HOLD", "u8:3"},
      {29, {4}, "RSSI_a_MIN_HOLD", "u8:4"},
      {30, {5}, "RSSI_b_MAX_HOLD", "u8:5"},
      {31, {6}, "RSSI_b_MIN_HOLD", "u8:6"},
      {32, {7}, "RSSI_c_MAX_HOLD", "u8:7"},
      {33, {8}, "RSSI_c_MIN_HOLD", "u8:8"},
      {34, {9}, "RSSI_d_MAX_HOLD", "u8:9"},
      {35, {10}, "RSSI_d_MIN_HOLD", "u8:10"},
      {36, {192, 168, 1, 5}, "ZSN_IP_ADDRESS", "s:192.168.1.5"},
      {40, {3}, "UNBAL_OUT_ATT", "u8:3"},
      {41, {1}, "GROUND_LIFT", "u8:1"},
      {42, {8}, "MASKED_RX_ALERT", "u8:8"},
      {43, {2}, "CODEC_MODE", "u8:2"},
      {44, {53}, "BAND_CODE", "u8:53"},
      {45, {1}, "AF_OUTPUT_Setting", "u8:1"},
      {46, {6}, "MAIN_OUT_LEVEL", "u8:6"},
      {47, {1}, "AUTO_FREQ_CHANGE_STATUS", "u8:1"},
  };
  for (const ChangeCase& c : cases) {
    Block newerBytes{};
    std::copy(c.bytes.begin(), c.bytes.end(), newerBytes.begin() + c.offset);
    // Starting from all zeros makes the bytes of the case the only difference between the two
    // records.
    CGNXRxStatus stored = FromBytes(Block{});
    const CGNXRxStatus newer = FromBytes(newerBytes);
    ModifiedDeviceInfo changes;
    EXPECT_TRUE(stored.UpdateFrom(kChannelPrefix, newer, changes));
    // Comparing with a one-entry list also proves that no neighbouring field is reported.
    EXPECT_EQ(Changes(changes), (ChangeList{{std::string(kChannelPrefix) + "RxStatus/" + c.key, c.value}}))
        << c.key;
    // Whole records can be compared here because every case changes bytes below 48, which
    // UpdateFrom does copy.
    EXPECT_EQ(Bytes(stored), Bytes(newer)) << c.key;
  }
}

// Going from all zeros to all ones changes every named field in one call, which exposes the order
// of the entries.
TEST(CGNXRxStatus, UpdateFromReportsInFixedOrderAndLeavesBytes48To62) {
  Block ones;
  ones.fill(1);
  CGNXRxStatus stored = FromBytes(Block{});
  ModifiedDeviceInfo changes;
  stored.UpdateFrom("/device/GNX/ChannelStatus[2]/", FromBytes(ones), changes);
  const std::string prefix = "/device/GNX/ChannelStatus[2]/RxStatus/";
  std::vector<std::string> keys;
  for (const auto& [key, value] : Changes(changes)) {
    // rfind with position 0 matches only at the start of the key, so this is a starts-with test
    // that must hold before the prefix is cut off.
    ASSERT_EQ(key.rfind(prefix, 0), 0u) << key;
    keys.push_back(key.substr(prefix.size()));
  }
  // The order follows the byte offsets of the record, from 0 to 47. A field of several bytes, such
  // as QL, PASSWORD or ZSN_IP_ADDRESS, gives one entry.
  const std::vector<std::string> order = {
      "RX_ALERT",
      "RX_ERROR",
      "SCAN_MODE",
      "DIVERSITY_SEL",
      "RSSI_SEL",
      "RSSI_a",
      "RSSI_b",
      "RSSI_c",
      "RSSI_d",
      "QL",
      "AF_LEVEL",
      "GP",
      "CH",
      "ENCRYPTION_MODE",
      "PASSWORD",
      "BAL_OUT_LEVEL",
      "AF_PEAK_LEVEL",
      "RSSI_DIVER_MAX_HOLD",
      "RSSI_DIVER_MIN_HOLD",
      "RSSI_a_MAX_HOLD",
      "RSSI_a_MIN_HOLD",
      "RSSI_b_MAX_HOLD",
      "RSSI_b_MIN_HOLD",
      "RSSI_c_MAX_HOLD",
      "RSSI_c_MIN_HOLD",
      "RSSI_d_MAX_HOLD",
      "RSSI_d_MIN_HOLD",
      "ZSN_IP_ADDRESS",
      "UNBAL_OUT_ATT",
      "GROUND_LIFT",
      "MASKED_RX_ALERT",
      "CODEC_MODE",
      "BAND_CODE",
      "AF_OUTPUT_Setting",
      "MAIN_OUT_LEVEL",
      "AUTO_FREQ_CHANGE_STATUS",
  };
  EXPECT_EQ(keys, order);
  std::vector<std::uint8_t> expected(63, 1);
  // The named fields end at byte 47, so the ones from byte 48 onwards must not arrive.
  std::fill(expected.begin() + 48, expected.end(), 0);
  EXPECT_EQ(Bytes(stored), expected);
}

// Byte 48 is the first one past the named fields. An empty change list therefore does not mean
// that the two records hold the same bytes.
TEST(CGNXRxStatus, ChangeInUnnamedTrailingBytesIsNotReportedNorCopied) {
  Block b{};
  b[60] = 9;
  b[48] = 9;
  CGNXRxStatus stored = FromBytes(Block{});
  ModifiedDeviceInfo changes;
  EXPECT_TRUE(stored.UpdateFrom(kChannelPrefix, FromBytes(b), changes));
  EXPECT_TRUE(changes.IsEmpty());
  EXPECT_EQ(stored.GetRawData().raw[60], 0);
}

// A null prefix acts like an empty one: the key still begins with "RxStatus/".
TEST(CGNXRxStatus, NullPrefixReportsTheRecordPartAlone) {
  Block b{};
  b[5] = 1;
  CGNXRxStatus stored = FromBytes(Block{});
  ModifiedDeviceInfo changes;
  stored.UpdateFrom(nullptr, FromBytes(b), changes);
  EXPECT_EQ(Changes(changes), (ChangeList{{"RxStatus/RSSI_a", "u8:1"}}));
}

}  // namespace
}  // namespace ctyx
