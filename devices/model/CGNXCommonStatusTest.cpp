/*
 * Checks the common status record byte by byte against the 134-byte layout. Blocks with known
 * patterns are loaded with FromBytes, then read through the getters, changed through the setters
 * or merged with UpdateFrom. The results are compared as whole byte vectors or as lists of path
 * and value, so an unwanted extra write or report fails as well. Several tests deal with the older
 * 52-byte block: how it is widened, what its missing fields read as, and where a merge into such a
 * record stops.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "devices/model/CGNXCommonStatus.h"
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
using statustest::OneOf;
using statustest::Text;

// Written out again instead of shared with the class, so a changed property path fails here.
constexpr const char* kPrefix = "/device/GNX/CommonStatus/";
using Block = std::array<std::uint8_t, 134>;

CGNXCommonStatus FromBytes(const Block& b) { return statustest::FromBytes<CGNXCommonStatus>(b); }

// Byte i holds i, except the two texts.
Block IdentityBlock() {
  Block b{};
  // With each byte equal to its own offset, the value a getter returns tells which byte it read:
  // 44 can only come from byte 44.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i);
  // The count equals the field width, so the closing NUL of the literal is not copied and byte 24
  // keeps its pattern value.
  std::memcpy(&b[8], "Stage Left 1    ", 16);
  std::memcpy(&b[48], "dante-rx-01                     ", 32);
  return b;
}

// The zero bytes matter to the merge tests, which use a default record as the stored side and
// count each nonzero byte as a change.
TEST(CGNXCommonStatus, DefaultIsVersionTwoAllZeroAndCurrentFormat) {
  CGNXCommonStatus s;
  EXPECT_EQ(s.GetVersion(), TyxVersion(2, 0));
  EXPECT_EQ(Bytes(s), std::vector<std::uint8_t>(134, 0));
  EXPECT_FALSE(s.IsLegacyFormat());
}

// Covers getters that return their byte or text without a range check. Most range-checked getters
// would give 255 for this pattern whatever large byte they read, so the sweep test below covers
// them.
TEST(CGNXCommonStatus, PatternedBlockReadsEveryPlainGetterAtItsOffset) {
  const CGNXCommonStatus s = FromBytes(IdentityBlock());
  EXPECT_EQ(s.get_COMMON_ALERT(), 0);
  EXPECT_EQ(s.get_COMMON_ERROR(), 1);
  // Byte 2 holds 2, which is the code for an external source.
  EXPECT_EQ(s.GetWordSyncSetting(), WordSyncSource::EXTERNAL);
  EXPECT_EQ(static_cast<unsigned>(s.GetBandCode()), 6u);
  EXPECT_EQ(s.get_RECEIVER_NAME(), "Stage Left 1");
  EXPECT_EQ(s.get_MASKED_COMMON_ALERT(), 44);
  EXPECT_EQ(static_cast<unsigned>(s.GetBandBlockCode()), 45u);
  EXPECT_EQ(s.get_POWER_SW_STATE(), 46);
  EXPECT_EQ(s.get_DANTE_ID(), "dante-rx-01");
  EXPECT_EQ(static_cast<unsigned>(s.get_ANT_ATT_a()), 80u);
  EXPECT_EQ(static_cast<unsigned>(s.get_ANT_ATT_b()), 81u);
  EXPECT_EQ(static_cast<unsigned>(s.get_ANT_ATT_c()), 82u);
  EXPECT_EQ(static_cast<unsigned>(s.get_ANT_ATT_d()), 83u);
  // The run of numbers shows the start, the length and the byte order of each address at once.
  EXPECT_EQ(s.get_RX_IP_ADDRESS(), "91.92.93.94");
  EXPECT_EQ(s.get_RX_SUBNETMASK(), "95.96.97.98");
  EXPECT_EQ(s.get_DANTE_IP_ADDRESS(), "100.101.102.103");
  EXPECT_EQ(s.get_DANTE_SUBNETMASK(), "104.105.106.107");
  EXPECT_EQ(s.get_REDUNDANT_IP_ADDRESS(), "109.110.111.112");
  EXPECT_EQ(s.get_REDUNDANT_SUBNETMASK(), "113.114.115.116");
  // The block begins at byte 24, and its last reserved byte is 43, directly before
  // MASKED_COMMON_ALERT.
  const tagGNXAlertFunctionSetting afs = s.get_ALERT_FUNCTION_SETTING();
  EXPECT_EQ(afs.RF_low, 24);
  EXPECT_EQ(afs.RF_over, 25);
  EXPECT_EQ(afs.QL_low, 26);
  EXPECT_EQ(afs.AF_peak, 27);
  EXPECT_EQ(afs.Transmitter_battery_low, 28);
  EXPECT_EQ(afs.Encryption_unmatch, 29);
  EXPECT_EQ(afs.External_word_sync, 30);
  EXPECT_EQ(afs.Codec_mode_unmatch, 31);
  EXPECT_EQ(afs.reserved[0], 32);
  EXPECT_EQ(afs.reserved[11], 43);
}

// Goes through the forms a text can have: only spaces, ended by NUL, padded with spaces, marked as
// absent, and filling the whole field.
TEST(CGNXCommonStatus, TextsStopAtNulAndDropTrailingSpaces) {
  Block b{};
  std::memcpy(&b[8], "                ", 16);
  // 23 characters including two spaces at the end. Those are dropped, while the double space
  // inside the text has to stay.
  std::memcpy(&b[48], "ID with inner  spaces  ", 23);  // rest NUL
  CGNXCommonStatus s = FromBytes(b);
  EXPECT_EQ(s.get_RECEIVER_NAME(), "");
  EXPECT_EQ(s.get_DANTE_ID(), "ID with inner  spaces");
  std::memcpy(&b[8], "AB              ", 16);
  // The rest of the old ID is still in the block, so the empty result comes from the 0xFF in front
  // and not from missing text.
  b[48] = 0xFF;  // no Dante ID at all
  s = FromBytes(b);
  EXPECT_EQ(s.get_RECEIVER_NAME(), "AB");
  EXPECT_EQ(s.get_DANTE_ID(), "");
  // The next byte is 0 here, so this case also needs the length limit to be right only for texts
  // that reach the last byte of the field.
  std::memcpy(&b[8], "ABCDEFGHIJKLMNOP", 16);  // full width, no NUL: never read past the field
  s = FromBytes(b);
  EXPECT_EQ(s.get_RECEIVER_NAME(), "ABCDEFGHIJKLMNOP");
}

// One decoded getter swept over all 256 values of its byte.
using Sweep = statustest::Sweep<CGNXCommonStatus>;

// Expected result for getters that hand on their byte without a range check.
std::function<unsigned(std::uint8_t)> AsIs() {
  return [](std::uint8_t b) { return unsigned{b}; };
}

// Each row gives a getter, the offset of its byte and a function that computes the expected result
// for a byte value. Running through all 256 values also tests the codes just outside a range,
// which have to give 255.
TEST(CGNXCommonStatus, DecodedGettersReturnTheirCodeOr255ForEveryByte) {
  using S = CGNXCommonStatus;
  // The row for GetWordSyncSetting masks with 0x0F because the lock state shares its byte: 0x12
  // must still give 2. IsWordSyncLock reads the same byte and wants exactly 1 in the high four
  // bits.
  const Sweep sweeps[] = {
      {"HasWordSyncAlert", 0, BitOf(0), Get(&S::HasWordSyncAlert)},
      {"Has_RF_EEPROM_Error", 1, BitOf(1), Get(&S::Has_RF_EEPROM_Error)},
      {"Has_CPU_EEPROM_Error", 1, BitOf(2), Get(&S::Has_CPU_EEPROM_Error)},
      {"Has_HP_R_OvercurrentError", 1, BitOf(3), Get(&S::Has_HP_R_OvercurrentError)},
      {"Has_HP_L_OvercurrentError", 1, BitOf(4), Get(&S::Has_HP_L_OvercurrentError)},
      {"Has_ANT_OvercurrentError", 1, BitOf(5), Get(&S::Has_ANT_OvercurrentError)},
      {"HasFanError", 1, BitOf(6), Get(&S::HasFanError)},
      {"GetWordSyncSetting", 2, OneOf({0, 1, 2}, 0, 0x0F), Get(&S::GetWordSyncSetting)},
      {"IsWordSyncLock", 2, [](std::uint8_t b) { return (b >> 4) == 1 ? 1u : 0u; }, Get(&S::IsWordSyncLock)},
      {"GetANT_DC_OUT", 5, OneOf({0, 1, 2}), Get(&S::GetANT_DC_OUT)},
      {"GetBandCode", 6, AsIs(), Get(&S::GetBandCode)},
      {"IsDelayAdjust", 7, [](std::uint8_t b) { return b == 1 ? 1u : 0u; }, Get(&S::IsDelayAdjust)},
      {"HasWordSyncMaskedAlert", 44, BitOf(0), Get(&S::HasWordSyncMaskedAlert)},
      {"GetBandBlockCode", 45, AsIs(), Get(&S::GetBandBlockCode)},
      {"IsPowerSwCH1", 46, BitOf(0), Get(&S::IsPowerSwCH1)},
      {"IsPowerSwCH2", 46, BitOf(1), Get(&S::IsPowerSwCH2)},
      {"GetQL_Sensitivity", 47, OneOf({0, 1, 2}), Get(&S::GetQL_Sensitivity)},
      {"get_ANT_ATT_a", 80, AsIs(), Get(&S::get_ANT_ATT_a)},
      {"get_ANT_ATT_b", 81, AsIs(), Get(&S::get_ANT_ATT_b)},
      {"get_ANT_ATT_c", 82, AsIs(), Get(&S::get_ANT_ATT_c)},
      {"get_ANT_ATT_d", 83, AsIs(), Get(&S::get_ANT_ATT_d)},
      {"get_DIVERSITY_SETTING", 84, OneOf({0, 1}), Get(&S::get_DIVERSITY_SETTING)},
      {"get_MONITORING_MODE", 85, OneOf({0, 1, 2, 3}), Get(&S::get_MONITORING_MODE)},
      {"get_SUBOUT_SELECT", 86, OneOf({0, 1}), Get(&S::get_SUBOUT_SELECT)},
      {"get_OUTPUT_SWAP", 87, OneOf({0, 1, 2}), Get(&S::get_OUTPUT_SWAP)},
      {"get_RX_SETTING_LOCK", 88, OneOf({0, 1}), Get(&S::get_RX_SETTING_LOCK)},
      {"get_NETWORK_MODE", 89, OneOf({0, 1, 2}), Get(&S::get_NETWORK_MODE)},
      {"get_RX_IP_MODE", 90, OneOf({0, 1}), Get(&S::get_RX_IP_MODE)},
      {"get_DANTE_IP_MODE", 99, OneOf({0, 1}), Get(&S::get_DANTE_IP_MODE)},
      {"get_REDUNDANT_IP_MODE", 108, OneOf({0, 1}), Get(&S::get_REDUNDANT_IP_MODE)},
      {"get_AUTO_FREQ_CHANGE_SETUP", 117, OneOf({0, 1, 2, 3}), Get(&S::get_AUTO_FREQ_CHANGE_SETUP)},
      {"get_DANTE_ID_MODE", 118, OneOf({0}), Get(&S::get_DANTE_ID_MODE)},
  };
  statustest::ExpectSweeps<Block>(sweeps);
}

// Builds the expected block by hand and compares all 134 bytes, so a byte that is moved, dropped
// or filled wrongly shows up.
TEST(CGNXCommonStatus, LegacyBlockIsWidenedWithAntennaAttenuationsMovedAndTheRest0xFF) {
  std::array<std::uint8_t, 52> old{};
  // Starting at 1 keeps each received byte different from its own offset and from both 0 and the
  // 0xFF fill.
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(i + 1);  // 01..34 hex
  CGNXCommonStatus s;
  ASSERT_TRUE(s.SetRawData(old.data(), 52));
  // Bytes 0-47 as received (01..30), 48-79 0xFF (received 31..34 dropped),
  // 80-81 repeat received bytes 3-4 (04, 05), 82-133 0xFF.
  std::vector<std::uint8_t> expected;
  // Bytes 3 and 4 are part of this run, so they keep their old place as well as being repeated at
  // 80 and 81.
  for (int i = 1; i <= 48; ++i) expected.push_back(static_cast<std::uint8_t>(i));
  expected.insert(expected.end(), 32, 0xFF);
  // Received byte 3 holds 4 because the pattern starts at 1.
  expected.push_back(0x04);
  expected.push_back(0x05);
  expected.insert(expected.end(), 52, 0xFF);
  // Checks the expected list itself: 48 + 32 + 2 + 52 = 134.
  ASSERT_EQ(expected.size(), 134u);
  EXPECT_EQ(Bytes(s), expected);
  EXPECT_TRUE(s.IsLegacyFormat());
  EXPECT_EQ(s.GetVersion(), TyxVersion(2, 0));
}

// Shows what callers see for fields the old block does not have: no ID, 255 or NO_FUNCTION for
// codes, and an address made of four 255s.
TEST(CGNXCommonStatus, WidenedBlockReadsNoDanteIdAndNoFunctionFromByte84On) {
  std::array<std::uint8_t, 52> old{};
  // Old bytes 3 and 4 hold the attenuation codes of antennas A and B; 2 stands for 10 dB and 1 for
  // 5 dB.
  old[3] = 2;
  old[4] = 1;
  CGNXCommonStatus s;
  ASSERT_TRUE(s.SetRawData(old.data(), 52));
  EXPECT_EQ(s.get_ANT_ATT_a(), AntAtt::_10dB);
  EXPECT_EQ(s.get_ANT_ATT_b(), AntAtt::_5dB);
  EXPECT_EQ(static_cast<unsigned>(s.get_ANT_ATT_c()), 255u);
  EXPECT_EQ(s.get_DANTE_ID(), "");
  EXPECT_EQ(s.get_NETWORK_MODE(), NetworkMode::NO_FUNCTION);
  EXPECT_EQ(s.get_DIVERSITY_SETTING(), DiversitySetting::NO_FUNCTION);
  EXPECT_EQ(s.get_DANTE_ID_MODE(), DanteIdMode::NO_FUNCTION);
  EXPECT_EQ(s.get_RX_IP_ADDRESS(), "255.255.255.255");
}

// The flag tells how the bytes were loaded, not what they are. The same 134 bytes loaded as a
// current block compare equal but are no longer treated as the old format.
TEST(CGNXCommonStatus, CurrentBlockClearsTheLegacyFlagAndTheFlagTakesNoPartInEquality) {
  std::array<std::uint8_t, 52> old{};
  CGNXCommonStatus widened;
  ASSERT_TRUE(widened.SetRawData(old.data(), 52));
  CGNXCommonStatus same;
  // Feeds the widened bytes back in at full size, which takes the other branch of SetRawData.
  ASSERT_TRUE(same.SetRawData(widened.GetRawData().raw, 134));
  EXPECT_FALSE(same.IsLegacyFormat());
  EXPECT_TRUE(same == widened);
  // Copying has to carry the flag along; otherwise a copied record would compare fields that its
  // block never received.
  CGNXCommonStatus copy(widened);
  EXPECT_TRUE(copy.IsLegacyFormat());
  // The overload that takes the struct clears the flag too, even though the bytes do not change.
  copy.SetRawData(widened.GetRawData());
  EXPECT_FALSE(copy.IsLegacyFormat());
  CGNXCommonStatus other;
  // The bytes are still all zero, so the version alone makes the two records unequal.
  other.SetVersion(TyxVersion(2, 1));
  EXPECT_TRUE(other != CGNXCommonStatus());
}

TEST(CGNXCommonStatus, SetRawDataRefusesEveryOtherSizeAndLeavesTheRecord) {
  const CGNXCommonStatus before = FromBytes(IdentityBlock());
  // Filled with a value that would show up if a refused call wrote anything, and as long as the
  // largest size tried, so the pointer is valid for each one.
  std::vector<std::uint8_t> big(400, 0xEE);
  // Includes the neighbours of both accepted sizes, 51 and 53 as well as 133 and 135, and 280, the
  // length of a whole older status reply.
  for (std::uint32_t size : {0u, 1u, 44u, 51u, 53u, 63u, 133u, 135u, 280u, 400u}) {
    CGNXCommonStatus s = before;
    EXPECT_FALSE(s.SetRawData(big.data(), size)) << size;
    EXPECT_EQ(Bytes(s), Bytes(before)) << size;
    EXPECT_FALSE(s.IsLegacyFormat());
  }
  CGNXCommonStatus s = before;
  // Both sizes are valid ones, so it is the missing data alone that has to cause the refusal.
  EXPECT_FALSE(s.SetRawData(nullptr, 134));
  EXPECT_FALSE(s.SetRawData(nullptr, 52));
  EXPECT_EQ(Bytes(s), Bytes(before));
}

// A setter and the bytes it must write; every other byte stays.
struct SetterCase {
  const char* name;
  // A std::function and not a plain pointer, because the alert-function case captures its local
  // block.
  std::function<void(CGNXCommonStatus&)> set;
  int offset;
  // Expected content from offset onwards; its length is the number of bytes the setter may change.
  std::vector<std::uint8_t> bytes;
};

// Each setter runs on a patterned block, and the complete result is compared with the background
// plus the expected bytes. A setter that writes one byte too many fails just as one that writes to
// the wrong place.
TEST(CGNXCommonStatus, SettersWriteOnlyTheirBytes) {
  tagGNXAlertFunctionSetting afs;
  // Filled through its bytes so that the reserved ones get distinct values too; the setter has to
  // store them along with the flags.
  for (int i = 0; i < 20; ++i) reinterpret_cast<std::uint8_t*>(&afs)[i] = static_cast<std::uint8_t>(i + 1);
  std::vector<std::uint8_t> afsBytes;
  for (int i = 1; i <= 20; ++i) afsBytes.push_back(static_cast<std::uint8_t>(i));
  // Builds the expected field separately from the class: the text from the left, then spaces, and
  // nothing beyond the given width.
  auto text = [](const char* t, std::size_t width) {
    std::vector<std::uint8_t> v(width, ' ');
    for (std::size_t i = 0; i < width && t[i] != '\0'; ++i) v[i] = static_cast<std::uint8_t>(t[i]);
    return v;
  };
  // Expected values that keep old bits follow from the background. Byte 2 starts as 0xD2, so an
  // internal source gives 0xD1 and the ignored code 255 leaves 0xD2.
  const SetterCase cases[] = {
      {"word sync keeps the lock nibble",
       [](auto& s) { s.SetWordSyncSetting(WordSyncSource::INTERNAL); },
       2,
       {0xD1}},
      {"word sync 255 writes nothing",
       [](auto& s) { s.SetWordSyncSetting(WordSyncSource::Unknown); },
       2,
       {0xD2}},
      {"ANT DC out", [](auto& s) { s.SetANT_DC_OUT(AntDcOut::_12V); }, 5, {2}},
      {"low byte without range check",
       [](auto& s) { s.SetANT_DC_OUT(static_cast<AntDcOut>(0x1F7)); },
       5,
       {0xF7}},
      {"band code", [](auto& s) { s.SetBandCode(BandCode::CE_TV38_40); }, 6, {43}},
      {"delay adjust on", [](auto& s) { s.DelayAdjust(true); }, 7, {1}},
      {"delay adjust off", [](auto& s) { s.DelayAdjust(false); }, 7, {0}},
      {"receiver name padded", [](auto& s) { s.SetReceiverName("AB"); }, 8, text("AB", 16)},
      {"receiver name cut", [](auto& s) { s.SetReceiverName("ABCDEFGHIJKLMNOPQRS"); }, 8,
       text("ABCDEFGHIJKLMNOP", 16)},
      {"receiver name null", [](auto& s) { s.SetReceiverName(nullptr); }, 8, text("", 16)},
      {"alert-function block", [&](auto& s) { s.SetAlertFunctionSetting(afs); }, 24, afsBytes},
      {"band block code", [](auto& s) { s.SetBandBlockCode(BandBlockCode::CE_TV30_41); }, 45, {55}},
      {"QL sensitivity", [](auto& s) { s.SetQL_Sensitivity(QL_Sensitivity::LOW); }, 47, {2}},
      {"Dante ID", [](auto& s) { s.SetDanteID("dante"); }, 48, text("dante", 32)},
      {"antenna A and B", [](auto& s) { s.SetAntAtt(AntAtt::_10dB, AntAtt::_5dB); }, 80, {2, 1}},
      {"four antennas", [](auto& s) { s.SetAntAttEx(1, 2, 0, 7); }, 80, {1, 2, 0, 7}},
      {"diversity", [](auto& s) { s.SetDiversitySetting(DiversitySetting::_4_ANTENNA); }, 84, {1}},
      {"monitoring", [](auto& s) { s.SetMonitoringMode(MonitoringMode::IP_MIX); }, 85, {3}},
      {"sub out", [](auto& s) { s.SetSuboutSelect(SuboutSelect::ANALOG); }, 86, {1}},
      {"output swap", [](auto& s) { s.SetOutputSwap(OutputSwap::AUTO); }, 87, {2}},
      {"setting lock", [](auto& s) { s.SetSettingLock(SettingLock::LOCK); }, 88, {1}},
  };
  Block background{};
  // Gives each offset a different, nonzero value. Byte 5, for example, is 0xD5, so a stray write
  // of 0 is noticed anywhere in the block.
  for (std::size_t i = 0; i < background.size(); ++i) background[i] = static_cast<std::uint8_t>(0xD0 ^ i);
  for (const SetterCase& c : cases) {
    CGNXCommonStatus s = FromBytes(background);
    c.set(s);
    std::vector<std::uint8_t> expected(background.begin(), background.end());
    // Lays the expected bytes over the background; what lies outside them must come back
    // unchanged.
    std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + c.offset);
    EXPECT_EQ(Bytes(s), expected) << c.name;
  }
}

// One named field changed in the newer block, and the one item it must give.
struct ChangeCase {
  // May point into the middle of a field: changing byte 94 alone has to report the complete
  // address 0.0.0.7.
  int offset;
  std::vector<std::uint8_t> bytes;
  const char* key;
  // Type and value as the helper prints them: "u8:" for a byte, "s:" for a text, and a bare "s"
  // for an empty text.
  const char* value;
};

// Each row changes one field against an all-zero stored record and must produce exactly one item.
TEST(CGNXCommonStatus, UpdateFromReportsEachChangedFieldUnderItsPathAndType) {
  // The values show that raw bytes are compared and reported, not decoded ones. DANTE_ID_MODE is
  // listed as 9 although its getter would return 255, and a change in byte 23 is listed although
  // the name still reads as empty.
  const ChangeCase cases[] = {
      {0, {7}, "COMMON_ALERT", "u8:7"},
      {1, {0x40}, "COMMON_ERROR", "u8:64"},
      {2, {0x12}, "WORD_SYNC_SETTING", "u8:18"},
      {80, {2}, "ANT_ATT[1]", "u8:2"},
      {81, {1}, "ANT_ATT[2]", "u8:1"},
      {5, {2}, "ANT_DC_OUT", "u8:2"},
      {6, {53}, "BAND_CODE", "u8:53"},
      {7, {1}, "DELAY_ADJUST", "u8:1"},
      {8, Text("Stage Left", 16), "RECEIVER_NAME", "s:Stage Left"},
      {23, {'Z'}, "RECEIVER_NAME", "s"},  // name bytes still start with NUL: an empty text
      {24, {1}, "AFS/RF_low", "u8:1"},
      {25, {1}, "AFS/RF_over", "u8:1"},
      {26, {1}, "AFS/QL_low", "u8:1"},
      {27, {1}, "AFS/AF_peak", "u8:1"},
      {28, {1}, "AFS/Transmitter_battery_low", "u8:1"},
      {29, {1}, "AFS/Encryption_unmatch", "u8:1"},
      {30, {1}, "AFS/External_word_sync", "u8:1"},
      {31, {2}, "AFS/Codec_mode_unmatch", "u8:2"},
      {44, {1}, "MASKED_COMMON_ALERT", "u8:1"},
      {45, {55}, "BAND_BLOCK_CODE", "u8:55"},
      {46, {3}, "POWER_SW_STATE", "u8:3"},
      {47, {2}, "QL_SENSITIVITY", "u8:2"},
      {48, Text("dante-1", 32), "DANTE_ID", "s:dante-1"},
      {48, {0xFF, 'X'}, "DANTE_ID", "s"},
      {82, {1}, "ANT_ATT[3]", "u8:1"},
      {83, {2}, "ANT_ATT[4]", "u8:2"},
      {84, {1}, "DIVERSITY_SETTING", "u8:1"},
      {85, {3}, "MONITORING_MODE", "u8:3"},
      {86, {1}, "SUBOUT_SELECT", "u8:1"},
      {87, {2}, "OUTPUT_SWAP", "u8:2"},
      {88, {1}, "RX_SETTING_LOCK", "u8:1"},
      {89, {2}, "NETWORK_MODE", "u8:2"},
      {90, {1}, "RX_IP_MODE", "u8:1"},
      {91, {192, 168, 0, 10}, "RX_IP_ADDRESS", "s:192.168.0.10"},
      {94, {7}, "RX_IP_ADDRESS", "s:0.0.0.7"},
      {95, {255, 255, 255, 0}, "RX_SUBNETMASK", "s:255.255.255.0"},
      {99, {1}, "DANTE_IP_MODE", "u8:1"},
      {100, {10, 0, 0, 2}, "DANTE_IP_ADDRESS", "s:10.0.0.2"},
      {104, {255, 0, 0, 0}, "DANTE_SUBNETMASK", "s:255.0.0.0"},
      {108, {1}, "REDUNDANT_IP_MODE", "u8:1"},
      {109, {172, 16, 1, 1}, "REDUNDANT_IP_ADDRESS", "s:172.16.1.1"},
      {113, {255, 255, 0, 0}, "REDUNDANT_SUBNETMASK", "s:255.255.0.0"},
      {117, {3}, "AUTO_FREQ_CHANGE_SETUP", "u8:3"},
      {118, {9}, "DANTE_ID_MODE", "u8:9"},
  };
  for (const ChangeCase& c : cases) {
    // Zero like the default stored record, so the bytes copied in below are the only difference.
    Block newerBytes{};
    std::copy(c.bytes.begin(), c.bytes.end(), newerBytes.begin() + c.offset);
    CGNXCommonStatus stored;
    const CGNXCommonStatus newer = FromBytes(newerBytes);
    ModifiedDeviceInfo changes;
    EXPECT_TRUE(stored.UpdateFrom(newer, changes));
    EXPECT_EQ(Changes(changes), (ChangeList{{std::string(kPrefix) + c.key, c.value}})) << c.key;
    // After the merge the blocks match completely, so the bytes behind an early NUL or a leading
    // 0xFF were copied as well.
    EXPECT_EQ(Bytes(stored), Bytes(newer)) << c.key;
  }
}

// Listeners receive the items in table order, which is not the order of the offsets: the first two
// attenuations come right after the word sync setting. Moving a table entry fails here.
TEST(CGNXCommonStatus, UpdateFromReportsInFixedOrderAndNeverTouchesUnnamedBytes) {
  Block ones;
  // Makes every byte differ from the zeroed stored record, so each field is reported once and each
  // byte left out of the table shows itself by staying 0.
  ones.fill(1);
  CGNXCommonStatus stored;
  const CGNXCommonStatus newer = FromBytes(ones);
  ModifiedDeviceInfo changes;
  stored.UpdateFrom(newer, changes);
  std::vector<std::string> keys;
  // Cuts off the common path so that the list below holds just the field names.
  for (const auto& [key, value] : Changes(changes)) keys.push_back(key.substr(std::strlen(kPrefix)));
  const std::vector<std::string> order = {
      "COMMON_ALERT",
      "COMMON_ERROR",
      "WORD_SYNC_SETTING",
      "ANT_ATT[1]",
      "ANT_ATT[2]",
      "ANT_DC_OUT",
      "BAND_CODE",
      "DELAY_ADJUST",
      "RECEIVER_NAME",
      "AFS/RF_low",
      "AFS/RF_over",
      "AFS/QL_low",
      "AFS/AF_peak",
      "AFS/Transmitter_battery_low",
      "AFS/Encryption_unmatch",
      "AFS/External_word_sync",
      "AFS/Codec_mode_unmatch",
      "MASKED_COMMON_ALERT",
      "BAND_BLOCK_CODE",
      "POWER_SW_STATE",
      "QL_SENSITIVITY",
      "DANTE_ID",
      "ANT_ATT[3]",
      "ANT_ATT[4]",
      "DIVERSITY_SETTING",
      "MONITORING_MODE",
      "SUBOUT_SELECT",
      "OUTPUT_SWAP",
      "RX_SETTING_LOCK",
      "NETWORK_MODE",
      "RX_IP_MODE",
      "RX_IP_ADDRESS",
      "RX_SUBNETMASK",
      "DANTE_IP_MODE",
      "DANTE_IP_ADDRESS",
      "DANTE_SUBNETMASK",
      "REDUNDANT_IP_MODE",
      "REDUNDANT_IP_ADDRESS",
      "REDUNDANT_SUBNETMASK",
      "AUTO_FREQ_CHANGE_SETUP",
      "DANTE_ID_MODE",
  };
  EXPECT_EQ(keys, order);
  // Bytes 3-4, 32-43 and 119-133 were neither compared nor copied.
  std::vector<std::uint8_t> expected(134, 1);
  // These are the old places of the two attenuations; the current block uses bytes 80 and 81
  // instead.
  for (int i : {3, 4}) expected[i] = 0;
  for (int i = 32; i <= 43; ++i) expected[i] = 0;
  for (int i = 119; i <= 133; ++i) expected[i] = 0;
  EXPECT_EQ(Bytes(stored), expected);
  EXPECT_EQ(stored.GetVersion(), TyxVersion(2, 0));
}

// The counterpart of the test above: with nothing but unnamed bytes changed, the merge still
// returns true. Callers therefore have to look at the change list, not at the result, to learn
// whether something changed.
TEST(CGNXCommonStatus, ChangesOnlyInUnnamedBytesReportNothing) {
  Block b{};
  b[3] = 9;
  b[4] = 9;
  for (int i = 32; i <= 43; ++i) b[i] = 9;
  for (int i = 119; i <= 133; ++i) b[i] = 9;
  CGNXCommonStatus stored;
  ModifiedDeviceInfo changes;
  EXPECT_TRUE(stored.UpdateFrom(FromBytes(b), changes));
  EXPECT_TRUE(changes.IsEmpty());
  EXPECT_EQ(Bytes(stored), std::vector<std::uint8_t>(134, 0));
}

// The stored record came from the old block, so its fill bytes must not be compared with real
// values. QL_SENSITIVITY is the last field the old block has.
TEST(CGNXCommonStatus, LegacyStoredRecordStopsComparingAfterQlSensitivity) {
  std::array<std::uint8_t, 52> old{};
  CGNXCommonStatus stored;
  ASSERT_TRUE(stored.SetRawData(old.data(), 52));
  // Starting from the widened bytes keeps the remaining fields equal, so only the three changes
  // below can be reported.
  tagGNXCommonStatusV3 raw = stored.GetRawData();
  // The one change inside the part that the old block covers, and so the only one expected in the
  // list.
  raw.raw[47] = 1;
  raw.raw[84] = 1;
  raw.raw[48] = 'D';
  CGNXCommonStatus newer;
  // This clears the flag in newer, which shows that the flag of the stored record is the one that
  // limits the merge.
  newer.SetRawData(raw);
  ModifiedDeviceInfo changes;
  stored.UpdateFrom(newer, changes);
  EXPECT_EQ(Changes(changes), (ChangeList{{std::string(kPrefix) + "QL_SENSITIVITY", "u8:1"}}));
  // The fields behind the limit are not copied either, so the record keeps its fill bytes.
  EXPECT_EQ(stored.GetRawData().raw[84], 0xFF);
  EXPECT_EQ(stored.GetRawData().raw[48], 0xFF);
  // A merge does not turn the record into the current format; that takes a new SetRawData.
  EXPECT_TRUE(stored.IsLegacyFormat());
}

// Calls the alert-function reporter directly on two 20-byte blocks, without a status record around
// them. The first and the last flag differ, and so do the first and the last reserved byte; the
// reserved ones must be neither listed nor copied.
TEST(CGNXCommonStatus, AlertFunctionReporterComparesOnlyTheEightFlags) {
  std::uint8_t stored[20] = {};
  std::uint8_t newer[20] = {};
  newer[0] = 1;
  newer[7] = 1;
  newer[8] = 5;
  newer[19] = 5;
  ModifiedDeviceInfo changes;
  // The newer block comes before the stored one in the argument list, and the stored one is
  // written to. The path is handed in by the caller, which is why a different prefix works here.
  UpdateAlertFunctionSetting("/device/ZQ/CommonStatus/AFS/", newer, stored, changes);
  EXPECT_EQ(Changes(changes), (ChangeList{{"/device/ZQ/CommonStatus/AFS/RF_low", "u8:1"},
                                          {"/device/ZQ/CommonStatus/AFS/Codec_mode_unmatch", "u8:1"}}));
  EXPECT_EQ(stored[0], 1);
  EXPECT_EQ(stored[7], 1);
  EXPECT_EQ(stored[8], 0);
  EXPECT_EQ(stored[19], 0);
}

}  // namespace
}  // namespace ctyx
