/*
 * Checks CZQCommonStatus against one known 64-byte block. PatternedBytes builds it and Patterned
 * loads it through SetRawData; every test but the default one starts from these, usually changes
 * chosen bytes, and compares results with values worked out from the same pattern. Tables of cases
 * drive the tests of enum getters, change reports and setters, so a new field needs a row in each
 * table that applies to it. Offsets and paths are written here as literals instead of being taken
 * from the field table, so a wrong entry there makes a test fail.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "devices/model/CZQCommonStatus.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/StatusChangeTestHelper.h"
#include "devices/model/StatusRecordTestHelper.h"

namespace ctyx {
namespace {

using statustest::Bytes;
using statustest::ChangeList;
using statustest::Changes;

// Spelled out again because the constant of the same name in the class's source file sits in an
// unnamed namespace and cannot be reached from here.
constexpr const char* kPrefix = "/device/ZQ/CommonStatus/";

// Every named byte set to a recognisable value; unnamed bytes 0xC0 + offset.
std::array<std::uint8_t, 64> PatternedBytes() {
  std::array<std::uint8_t, 64> b{};
  // The highest value is 0xC0 + 63 = 0xFF, so nothing wraps. Each background byte is different and
  // nonzero, which makes a read or copy at a wrong offset visible.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(0xC0 + i);
  b[0] = 0x5A;  // common alert
  b[1] = 0x05;  // CPU EEPROM and antenna B over-current
  b[2] = 2;     // antenna A 10 dB
  b[3] = 1;     // antenna B 5 dB
  b[4] = 1;     // DC out 9 V
  b[5] = 1;     // LINE
  b[6] = 2;     // AES/EBU mode 2
  b[7] = 0x12;  // locked, EXTERNAL
  b[8] = 1;     // SOLO
  // The literal holds seven letters and spaces padded to 16 characters; copying exactly 16 leaves
  // out its closing NUL, which would otherwise land on byte 25.
  std::memcpy(&b[9], "Hub One         ", 16);
  const std::uint8_t flags[8] = {1, 0, 1, 0, 0, 1, 1, 0};
  std::memcpy(&b[25], flags, 8);  // bytes 33-44 keep the background
  b[45] = 0x29;                   // CH1, CH4, CH6
  b[46] = 0x33;
  b[47] = 1;  // MID
  return b;
}

CZQCommonStatus Patterned() {
  CZQCommonStatus s;
  const auto b = PatternedBytes();
  // EXPECT is needed here because a fatal ASSERT returns without a value and does not compile in a
  // function that returns an object.
  EXPECT_TRUE(s.SetRawData(b.data(), static_cast<std::uint32_t>(b.size())));
  return s;
}

TEST(CZQCommonStatus, DefaultIsVersionOneAndAllZero) {
  CZQCommonStatus s;
  EXPECT_EQ(s.GetVersion(), TyxVersion(1, 0));
  EXPECT_EQ(Bytes(s), std::vector<std::uint8_t>(64, 0));
  // A zero first byte ends the name at once, so a fresh block has an empty name rather than 16 NUL
  // characters.
  EXPECT_EQ(s.get_ZQ_NAME(), "");
}

TEST(CZQCommonStatus, PatternedBlockReadsThroughEveryGetter) {
  const CZQCommonStatus s = Patterned();
  EXPECT_EQ(s.get_COMMON_ALERT(), 0x5A);
  EXPECT_EQ(s.get_COMMON_ERROR(), 0x05);
  EXPECT_TRUE(s.Has_CPU_EEPROM_Error());
  EXPECT_FALSE(s.Has_ANT_a_OvercurrentError());
  EXPECT_TRUE(s.Has_ANT_b_OvercurrentError());
  EXPECT_EQ(static_cast<int>(s.get_ANT_ATT_a()), 2);
  EXPECT_EQ(static_cast<int>(s.get_ANT_ATT_b()), 1);
  EXPECT_EQ(static_cast<int>(s.GetANT_DC_OUT()), 1);
  EXPECT_EQ(static_cast<int>(s.GetAnalogOutputLevel()), 1);
  EXPECT_EQ(static_cast<int>(s.GetAES_EBU_LVL()), 2);
  EXPECT_EQ(static_cast<int>(s.GetWordSyncSetting()), 2);
  EXPECT_TRUE(s.IsWordSyncLock());
  EXPECT_EQ(static_cast<int>(s.GetHpMonitorMode()), 1);
  EXPECT_EQ(s.get_ZQ_NAME(), "Hub One");
  const tagGNXAlertFunctionSetting afs = s.get_ALERT_FUNCTION_SETTING();
  EXPECT_EQ(afs.RF_low, 1);
  EXPECT_EQ(afs.RF_over, 0);
  EXPECT_EQ(afs.QL_low, 1);
  EXPECT_EQ(afs.AF_peak, 0);
  EXPECT_EQ(afs.Transmitter_battery_low, 0);
  EXPECT_EQ(afs.Encryption_unmatch, 1);
  EXPECT_EQ(afs.External_word_sync, 1);
  EXPECT_EQ(afs.Codec_mode_unmatch, 0);
  // The reserved bytes follow the eight flags, so reserved[0] is block byte 25 + 8 = 33 and holds
  // 0xE1, and reserved[11] is byte 44 with 0xEC. This shows that the getter copies the whole
  // 20-byte struct and not just the named flags.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(afs.reserved[i], 0xC0 + 33 + i) << i;
  EXPECT_EQ(s.get_HP_MONITOR_SETTING(), 0x29);
  EXPECT_TRUE(s.IsEnableCH1());
  EXPECT_FALSE(s.IsEnableCH2());
  EXPECT_FALSE(s.IsEnableCH3());
  EXPECT_TRUE(s.IsEnableCH4());
  EXPECT_FALSE(s.IsEnableCH5());
  EXPECT_TRUE(s.IsEnableCH6());
  EXPECT_EQ(s.get_MASKED_COMMON_ALERT(), 0x33);
  EXPECT_EQ(static_cast<int>(s.GetQL_Sensitivity()), 1);
}

TEST(CZQCommonStatus, NameStopsAtNulAndDropsTrailingSpacesOnly) {
  CZQCommonStatus s;
  auto b = PatternedBytes();
  // The explicit length carries the bytes after the embedded NUL into the block. The leading
  // spaces must survive, and XYZ must not appear in the result.
  std::memcpy(&b[9], "  A B\0XYZ       ", 16);
  ASSERT_TRUE(s.SetRawData(b.data(), 64));
  EXPECT_EQ(s.get_ZQ_NAME(), "  A B");
  std::memcpy(&b[9], "ABCDEFGHIJKLMNOP", 16);  // full width, no NUL: never read past the field
  ASSERT_TRUE(s.SetRawData(b.data(), 64));
  EXPECT_EQ(s.get_ZQ_NAME(), "ABCDEFGHIJKLMNOP");
  std::memset(&b[9], ' ', 16);
  ASSERT_TRUE(s.SetRawData(b.data(), 64));
  EXPECT_EQ(s.get_ZQ_NAME(), "");
}

// One row of the byte sweep: get turns a typed getter's result into an int so that different enums
// fit in one table, and expected computes the right answer from the raw byte.
struct EnumCase {
  const char* name;
  std::size_t offset;
  std::function<int(const CZQCommonStatus&)> get;
  std::function<int(std::uint8_t)> expected;
};

// States the range rule independently of the class: CodeUpTo(2) maps 2 to 2 and 3 to 255. The
// limit is captured by value because the returned function outlives this call.
std::function<int(std::uint8_t)> CodeUpTo(int last) {
  return [last](std::uint8_t b) { return b <= last ? b : 255; };
}

TEST(CZQCommonStatus, EnumeratedGettersReturnTheirCodeOr255ForEveryByte) {
  const EnumCase cases[] = {
      {"ANT_DC_OUT", 4, [](const CZQCommonStatus& s) { return int(s.GetANT_DC_OUT()); }, CodeUpTo(2)},
      {"ANALOG_OUTPUT_LEVEL", 5, [](const CZQCommonStatus& s) { return int(s.GetAnalogOutputLevel()); },
       CodeUpTo(1)},
      {"AES_EBU_LVL", 6, [](const CZQCommonStatus& s) { return int(s.GetAES_EBU_LVL()); }, CodeUpTo(2)},
      {"WORD_SYNC_SETTING", 7, [](const CZQCommonStatus& s) { return int(s.GetWordSyncSetting()); },
       [](std::uint8_t b) { return (b & 0x0F) <= 2 ? (b & 0x0F) : 255; }},
      {"WORD_SYNC_LOCK", 7, [](const CZQCommonStatus& s) { return int(s.IsWordSyncLock()); },
       [](std::uint8_t b) { return (b >> 4) == 1 ? 1 : 0; }},
      {"HP_MONITOR_MODE", 8, [](const CZQCommonStatus& s) { return int(s.GetHpMonitorMode()); }, CodeUpTo(1)},
      {"QL_SENSITIVITY", 47, [](const CZQCommonStatus& s) { return int(s.GetQL_Sensitivity()); },
       CodeUpTo(2)},
      // Antenna attenuation codes are returned as sent.
      {"ANT_ATT[1]", 2, [](const CZQCommonStatus& s) { return int(s.get_ANT_ATT_a()); },
       [](std::uint8_t b) { return int(b); }},
  };
  for (const EnumCase& c : cases) {
    // Each case starts from a new pattern, so the last value of one sweep does not leak into the
    // next case.
    auto b = PatternedBytes();
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would never
    // end.
    for (int value = 0; value < 256; ++value) {
      b[c.offset] = static_cast<std::uint8_t>(value);
      CZQCommonStatus s;
      ASSERT_TRUE(s.SetRawData(b.data(), 64));
      // ASSERT stops the test at the first wrong value instead of printing up to 256 failures for
      // one getter.
      ASSERT_EQ(c.get(s), c.expected(static_cast<std::uint8_t>(value))) << c.name << " byte " << value;
    }
  }
}

TEST(CZQCommonStatus, SetRawDataTakesExactly64Bytes) {
  const CZQCommonStatus before = Patterned();
  // The buffer is as long as the largest size tried, so even a call that wrongly copied would read
  // valid memory. The value 0x11 does not occur in the pattern, so a partial copy would show up in
  // the comparison.
  const std::vector<std::uint8_t> other(128, 0x11);
  for (std::uint32_t size : {0u, 1u, 16u, 32u, 63u, 65u, 128u}) {
    CZQCommonStatus s = before;
    EXPECT_FALSE(s.SetRawData(other.data(), size)) << size;
    EXPECT_EQ(s, before) << size;
  }
  CZQCommonStatus s = before;
  // The size is correct here, which leaves the null pointer as the only reason for refusal.
  EXPECT_FALSE(s.SetRawData(nullptr, 64));
  EXPECT_EQ(s, before);
  EXPECT_TRUE(s.SetRawData(other.data(), 64));
  EXPECT_EQ(Bytes(s), std::vector<std::uint8_t>(64, 0x11));
}

TEST(CZQCommonStatus, EqualityCoversVersionAndEveryRawByte) {
  const CZQCommonStatus a = Patterned();
  CZQCommonStatus b = a;
  EXPECT_TRUE(a == b);
  // The bytes are still identical at this point, so only the version can make the two unequal.
  b.SetVersion(TyxVersion(1, 1));
  EXPECT_TRUE(a != b);
  // Byte 0 is a named field, 40 lies in the reserved part of the alert block, and 63 is the last
  // byte, which would be missed by a comparison that stops short.
  for (std::size_t i : {0u, 40u, 63u}) {  // named and unnamed bytes alike
    auto bytes = PatternedBytes();
    // Flipping all bits guarantees a different value whatever the pattern holds there.
    bytes[i] ^= 0xFF;
    CZQCommonStatus c;
    ASSERT_TRUE(c.SetRawData(bytes.data(), 64));
    EXPECT_TRUE(a != c) << i;
  }
}

// One row of the change test: writes lists offset and value pairs applied to the pattern, and
// expected is the list of paths and values that UpdateFrom must then report.
struct ChangeCase {
  std::vector<std::pair<std::size_t, std::uint8_t>> writes;
  ChangeList expected;
};

TEST(CZQCommonStatus, UpdateFromReportsEachChangedFieldWithItsPathAndType) {
  const std::string p = kPrefix;
  const std::string afs = p + "AFS/";
  // Values are raw and in decimal, so 0x3F appears as u8:63 and the AES/EBU code 7 is reported as
  // 7, although its getter would return 255. Writing X to byte 24, the last of the name, keeps the
  // eight spaces before it because they are no longer trailing. Changing two name bytes still
  // gives one entry, since the name is compared as a whole field.
  const ChangeCase cases[] = {
      {{{0, 0x00}}, {{p + "COMMON_ALERT", "u8:0"}}},
      {{{1, 0x02}}, {{p + "COMMON_ERROR", "u8:2"}}},
      {{{2, 0}}, {{p + "ANT_ATT[1]", "u8:0"}}},
      {{{3, 2}}, {{p + "ANT_ATT[2]", "u8:2"}}},
      {{{4, 2}}, {{p + "ANT_DC_OUT", "u8:2"}}},
      {{{5, 0}}, {{p + "ANALOG_OUTPUT_LEVEL", "u8:0"}}},
      {{{6, 7}}, {{p + "AES_EBU_LVL", "u8:7"}}},
      {{{7, 0x01}}, {{p + "WORD_SYNC_SETTING", "u8:1"}}},
      {{{8, 0}}, {{p + "HP_MONITOR_MODE", "u8:0"}}},
      {{{24, 'X'}}, {{p + "ZQ_NAME", "s:Hub One        X"}}},
      {{{9, 'h'}, {10, 'U'}}, {{p + "ZQ_NAME", "s:hUb One"}}},
      {{{25, 0}}, {{afs + "RF_low", "u8:0"}}},
      {{{26, 1}}, {{afs + "RF_over", "u8:1"}}},
      {{{27, 0}}, {{afs + "QL_low", "u8:0"}}},
      {{{28, 1}}, {{afs + "AF_peak", "u8:1"}}},
      {{{29, 1}}, {{afs + "Transmitter_battery_low", "u8:1"}}},
      {{{30, 0}}, {{afs + "Encryption_unmatch", "u8:0"}}},
      {{{31, 0}}, {{afs + "External_word_sync", "u8:0"}}},
      {{{32, 1}}, {{afs + "Codec_mode_unmatch", "u8:1"}}},
      {{{45, 0x3F}}, {{p + "HP_MONITOR_SETTING", "u8:63"}}},
      {{{46, 0}}, {{p + "MASKED_COMMON_ALERT", "u8:0"}}},
      {{{47, 2}}, {{p + "QL_SENSITIVITY", "u8:2"}}},
  };
  for (const ChangeCase& c : cases) {
    CZQCommonStatus stored = Patterned();
    auto bytes = PatternedBytes();
    for (auto [offset, value] : c.writes) bytes[offset] = value;
    CZQCommonStatus newer;
    ASSERT_TRUE(newer.SetRawData(bytes.data(), 64));
    // A version unlike the stored one shows that the merge leaves the version alone; the last
    // check in the loop expects it to be still 1.0.
    newer.SetVersion(TyxVersion(9, 9));
    ModifiedDeviceInfo changes;
    EXPECT_TRUE(stored.UpdateFrom(newer, changes));
    EXPECT_EQ(Changes(changes), c.expected) << c.expected.front().first;
    // The whole block can be compared here because each case changes named bytes only, so the
    // merge must bring over every difference.
    EXPECT_EQ(Bytes(stored), Bytes(newer)) << c.expected.front().first;
    EXPECT_EQ(stored.GetVersion(), TyxVersion(1, 0));
  }
}

TEST(CZQCommonStatus, UpdateFromListsAllChangesInFieldOrder) {
  CZQCommonStatus stored;  // all zero
  CZQCommonStatus newer = Patterned();
  ModifiedDeviceInfo changes;
  stored.UpdateFrom(newer, changes);
  const std::string p = kPrefix;
  const std::string afs = p + "AFS/";
  // Only 17 of the 21 fields appear: four alert flags are 0 in the pattern and so equal the zeroed
  // block. The order is that of the field table, and hexadecimal bytes show in decimal, such as
  // 0x5A as 90 and 0x12 as 18.
  const ChangeList expected = {
      {p + "COMMON_ALERT", "u8:90"},
      {p + "COMMON_ERROR", "u8:5"},
      {p + "ANT_ATT[1]", "u8:2"},
      {p + "ANT_ATT[2]", "u8:1"},
      {p + "ANT_DC_OUT", "u8:1"},
      {p + "ANALOG_OUTPUT_LEVEL", "u8:1"},
      {p + "AES_EBU_LVL", "u8:2"},
      {p + "WORD_SYNC_SETTING", "u8:18"},
      {p + "HP_MONITOR_MODE", "u8:1"},
      {p + "ZQ_NAME", "s:Hub One"},
      {afs + "RF_low", "u8:1"},
      {afs + "QL_low", "u8:1"},
      {afs + "Encryption_unmatch", "u8:1"},
      {afs + "External_word_sync", "u8:1"},
      {p + "HP_MONITOR_SETTING", "u8:41"},
      {p + "MASKED_COMMON_ALERT", "u8:51"},
      {p + "QL_SENSITIVITY", "u8:1"},
  };
  EXPECT_EQ(Changes(changes), expected);
  // Bytes no field names (33-44 and 48-63) were neither copied nor compared.
  auto expectedBytes = PatternedBytes();
  // Bytes the merge skips must still be zero, as they were in the default block. The bound
  // includes 44 because the next field starts at 45.
  for (std::size_t i = 33; i <= 44; ++i) expectedBytes[i] = 0;
  for (std::size_t i = 48; i < 64; ++i) expectedBytes[i] = 0;
  EXPECT_EQ(Bytes(stored), std::vector<std::uint8_t>(expectedBytes.begin(), expectedBytes.end()));
}

TEST(CZQCommonStatus, UpdateFromIgnoresBytesNoFieldNames) {
  CZQCommonStatus stored = Patterned();
  auto bytes = PatternedBytes();
  for (std::size_t i = 33; i <= 44; ++i) bytes[i] = 0x00;
  for (std::size_t i = 48; i < 64; ++i) bytes[i] = 0x00;
  CZQCommonStatus newer;
  ASSERT_TRUE(newer.SetRawData(bytes.data(), 64));
  ModifiedDeviceInfo changes;
  EXPECT_TRUE(stored.UpdateFrom(newer, changes));
  EXPECT_TRUE(changes.IsEmpty());
  // Equality covers all 64 bytes, so this also proves that the skipped bytes kept their old
  // pattern values and did not become zero.
  EXPECT_EQ(stored, Patterned());
}

// One row of the setter test: apply makes a single edit, and writes gives the resulting bytes by
// offset.
struct SetterCase {
  const char* name;
  std::function<void(CZQCommonStatus&)> apply;
  std::vector<std::pair<std::size_t, std::uint8_t>> writes;  // bytes that change; all others stay
};

TEST(CZQCommonStatus, SettersWriteOnlyTheirBytes) {
  tagGNXAlertFunctionSetting afs;
  // Gives the 20 bytes the values 0x70 to 0x83, none of which the pattern has at 25-44, so a byte
  // the setter failed to write would be noticed.
  for (std::size_t i = 0; i < sizeof(afs); ++i) reinterpret_cast<std::uint8_t*>(&afs)[i] = 0x70 + i;
  std::vector<std::pair<std::size_t, std::uint8_t>> afsWrites;
  for (std::size_t i = 0; i < sizeof(afs); ++i) afsWrites.emplace_back(25 + i, 0x70 + i);
  std::vector<std::pair<std::size_t, std::uint8_t>> nameWrites;
  // This is the name as it must be stored, 13 characters and three spaces; the setter itself is
  // given the name without padding.
  const char* name = "ZQ-Stage-Left   ";
  for (std::size_t i = 0; i < 16; ++i) nameWrites.emplace_back(9 + i, name[i]);

  // Three rows show rules beyond a plain write: AES/EBU code 9 is stored although it is out of
  // range, word sync 1 turns 0x12 into 0x11 and so keeps the lock nibble, and word sync 255 has an
  // empty list because it must change nothing.
  const SetterCase cases[] = {
      {"SetAntAtt", [](CZQCommonStatus& s) { s.SetAntAtt(AntAtt(0), AntAtt(2)); }, {{2, 0}, {3, 2}}},
      {"SetAntDCOutput", [](CZQCommonStatus& s) { s.SetAntDCOutput(AntDcOut(2)); }, {{4, 2}}},
      {"SetAnalogOutputLevel",
       [](CZQCommonStatus& s) { s.SetAnalogOutputLevel(AnalogOutputLevel(0)); },
       {{5, 0}}},
      {"SetModeAESEBU", [](CZQCommonStatus& s) { s.SetModeAESEBU(ModeAESEBU(9)); }, {{6, 9}}},
      {"SetWordSyncSetting",
       [](CZQCommonStatus& s) { s.SetWordSyncSetting(WordSyncSource(1)); },
       {{7, 0x11}}},
      {"SetWordSyncSetting255", [](CZQCommonStatus& s) { s.SetWordSyncSetting(WordSyncSource(255)); }, {}},
      {"SetHpMonitorMode", [](CZQCommonStatus& s) { s.SetHpMonitorMode(HpMonitorMode(0)); }, {{8, 0}}},
      {"SetZQName", [](CZQCommonStatus& s) { s.SetZQName("ZQ-Stage-Left"); }, nameWrites},
      {"SetAlertFunctionSetting", [&afs](CZQCommonStatus& s) { s.SetAlertFunctionSetting(afs); }, afsWrites},
      {"SetHpMonitorSetting", [](CZQCommonStatus& s) { s.SetHpMonitorSetting(0x3F); }, {{45, 0x3F}}},
      {"SetQLSensitivity", [](CZQCommonStatus& s) { s.SetQLSensitivity(QL_Sensitivity(2)); }, {{47, 2}}},
  };
  for (const SetterCase& c : cases) {
    CZQCommonStatus s = Patterned();
    c.apply(s);
    auto expected = PatternedBytes();
    for (auto [offset, value] : c.writes) expected[offset] = value;
    // Comparing all 64 bytes catches a stray write next to the field as well as a missing one.
    EXPECT_EQ(Bytes(s), std::vector<std::uint8_t>(expected.begin(), expected.end())) << c.name;
  }
}

TEST(CZQCommonStatus, NameSetterPadsCutsAndTakesNullAsEmpty) {
  CZQCommonStatus s = Patterned();
  // The name has 22 characters and the field takes 16, so the last six are dropped. A terminator
  // written after the sixteenth would overwrite byte 25, which the pattern sets to 1.
  s.SetZQName("ABCDEFGHIJKLMNOPQRSTUV");
  EXPECT_EQ(s.get_ZQ_NAME(), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(s.GetRawData().raw[25], 1);  // the alert block after the name is untouched
  s.SetZQName(nullptr);
  EXPECT_EQ(s.get_ZQ_NAME(), "");
  // The raw bytes are checked as well because the getter returns an empty string for zeros and for
  // spaces alike; only this line tells that the field was padded with spaces.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.GetRawData().raw + 9), 16), std::string(16, ' '));
}

}  // namespace
}  // namespace ctyx
