/*
 * Checks the record against hand-written expectations at byte level, building blocks, loading them
 * through FromBytes and comparing either decoded values or the whole block. Getters are tried
 * first on one patterned block and then by a table of rules per byte. Setters and UpdateFrom run
 * through case tables that start from a known background, so a stray write shows up as well as a
 * missing one. The remaining tests pin the RF power packing, the size check and the order of
 * reported changes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "devices/model/CGNXMetaData.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/StatusChangeTestHelper.h"
#include "devices/model/StatusRecordTestHelper.h"

namespace ctyx {
namespace {

using statustest::Bits;
using statustest::Bytes;
using statustest::ChangeList;
using statustest::Changes;
using statustest::Get;
using statustest::OneOf;
using statustest::Text;

using Block = std::array<std::uint8_t, 44>;

// Fixes the record type for the shared helper, and the Block parameter fixes the input at 44
// bytes.
CGNXMetaData FromBytes(const Block& b) { return statustest::FromBytes<CGNXMetaData>(b); }

TEST(CGNXMetaData, DefaultIsVersionOneAllZero) {
  CGNXMetaData s;
  EXPECT_EQ(s.GetVersion(), TyxVersion(1, 0));
  // The literal 44 is independent of kSize, so a change to the constant alone would be noticed
  // here.
  EXPECT_EQ(Bytes(s), std::vector<std::uint8_t>(44, 0));
}

TEST(CGNXMetaData, PatternedBlockReadsEveryPlainGetter) {
  Block b{};
  // Each byte holds its own offset, so a getter that reads the wrong place returns a visibly wrong
  // number. The text fields are laid over the pattern afterwards and must stay after this loop.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i);
  // Exactly 16 characters with the padding; the getter is expected to drop the trailing spaces.
  std::memcpy(&b[16], "Lead Vox        ", 16);
  std::memcpy(&b[32], "1.02", 4);
  std::memcpy(&b[36], "C3  ", 4);
  const CGNXMetaData s = FromBytes(b);
  // Bytes 2 and 3 hold 2 and 3, joined by a dot.
  EXPECT_EQ(s.GetBatteryVoltage(), "2.3");
  EXPECT_EQ(s.GetLCF(), 20);
  EXPECT_EQ(s.get_Time_hour(), 5);
  EXPECT_EQ(s.get_Time_minutes(), 6);
  EXPECT_EQ(s.get_ATT_Status(), 7);
  EXPECT_EQ(s.get_OtherRemoteSetting(), 8);
  EXPECT_EQ(s.GetTransmitterType(), TransmitterType::GNV_30V);
  EXPECT_EQ(s.get_BatteryAlarmTime(), 10);
  // Bytes 13 and 14 with the high byte first; the reverse order would give 0x0E0D.
  EXPECT_EQ(s.get_Delay_samples(), 0x0D0E);
  EXPECT_EQ(s.get_OtherRemoteSetting2(), 15);
  EXPECT_EQ(s.get_Transmitter_Name(), "Lead Vox");
  EXPECT_EQ(s.get_Firmware_Ver(), "1.02");
  EXPECT_EQ(s.get_CODEC_Ver(), "C3");
  // The high nibble of 0x28 is 2, the code for Mid. The value is 0x2829 & 0x3FF = 0x029, which
  // shows that bit 11, set in this pattern, is ignored.
  EXPECT_EQ(s.GetRfPowerMode(), RfPower::Mid);  // 0x28 0x29
  EXPECT_EQ(s.GetRfPowerValue(), 0x029);
  EXPECT_EQ(s.GetPowerSave(), PowerSave::Unknown);  // 42
  EXPECT_FALSE(s.IsMetaSync());                     // 43
}

using Sweep = statustest::Sweep<CGNXMetaData>;

TEST(CGNXMetaData, DecodedGettersFollowTheirRuleForEveryByte) {
  using S = CGNXMetaData;
  // Each row names a getter, the offset of its byte and a rule for the expected result, stated
  // apart from the production code. Bits takes a shift and a mask; OneOf takes the accepted codes,
  // a shift, a mask and, for getters that fall back to 0, that fallback. A new getter that decodes
  // a single byte belongs in this table.
  const Sweep sweeps[] = {
      {"GetInputLevelStatus", 0, OneOf({1, 2, 3, 4}, 4, 0x0F), Get(&S::GetInputLevelStatus)},
      {"IsAudioPeak", 0, [](std::uint8_t b) { return (b & 0x0F) == 3 ? 1u : 0u; }, Get(&S::IsAudioPeak)},
      {"IsBatteryAlerm", 1, [](std::uint8_t b) { return (b & 0xC0) == 0xC0 ? 1u : 0u; },
       Get(&S::IsBatteryAlerm)},
      {"GetBatteryStatus", 1,
       [](std::uint8_t b) {
         // The low five bits count down from full in steps of 5 percent: 0 gives 100, 5 gives 75
         // and 20 gives 0. Values above 20 need the separate case because 20 - n is unsigned and
         // would wrap to a huge number.
         const unsigned n = b & 0x1F;
         return n > 20 ? 0u : (20 - n) * 5;
       },
       Get(&S::GetBatteryStatus)},
      {"GetLCF", 4, [](std::uint8_t b) { return b * 5u; }, Get(&S::GetLCF)},
      {"get_ATT_Status", 7,
       [](std::uint8_t b) { return static_cast<unsigned>(b < 128 ? int{b} : int{b} - 256); },
       Get(&S::get_ATT_Status)},
      {"GetFlg_Version", 8, Bits(6, 3), Get(&S::GetFlg_Version)},
      {"GetBatteryType", 8, Bits(3, 7), Get(&S::GetBatteryType)},
      {"IsInternalSG", 8, Bits(2, 1), Get(&S::IsInternalSG)},
      {"IsPOWER_SW_LOCK", 8, Bits(1, 1), Get(&S::IsPOWER_SW_LOCK)},
      {"IsPOWER_SW_STATE", 8, Bits(0, 1), Get(&S::IsPOWER_SW_STATE)},
      {"GetTransmitterType", 9, Bits(0, 0xFF), Get(&S::GetTransmitterType)},
      {"GetPhantomStatus", 11, OneOf({0, 1, 2}, 4, 0x0F), Get(&S::GetPhantomStatus)},
      {"GetEncryptionMode", 11, OneOf({1, 2, 3, 4}, 0, 0x0F), Get(&S::GetEncryptionMode)},
      {"GetSamplingFrequency", 12, OneOf({1, 2, 3, 4}, 0, 0xFF, 0), Get(&S::GetSamplingFrequency)},
      {"GetBatteryDisplayMode", 15, OneOf({1, 2}, 6, 3, 0), Get(&S::GetBatteryDisplayMode)},
      {"IsRXSearch", 15, Bits(5, 1), Get(&S::IsRXSearch)},
      {"IsSettingLock", 15, Bits(4, 1), Get(&S::IsSettingLock)},
      {"GetAFPhase", 15, Bits(1, 1), Get(&S::GetAFPhase)},
      {"GetTimeMode", 15, Bits(1, 1), Get(&S::GetTimeMode)},
      {"GetRfPowerMode", 40, OneOf({1, 2, 4, 8}, 4, 0x0F), Get(&S::GetRfPowerMode)},
      {"GetPowerSave", 42, OneOf({0, 1, 3}, 0, 0xFF), Get(&S::GetPowerSave)},
      {"IsMetaSync", 43, [](std::uint8_t b) { return b == 1 ? 1u : 0u; }, Get(&S::IsMetaSync)},
  };
  statustest::ExpectSweeps<Block>(sweeps);
}

TEST(CGNXMetaData, RfPowerFieldEncodesModeAndTenBitValue) {
  std::uint8_t f[2] = {};
  // Mode 8 and value 300 (0x12C) make the word 0x812C, stored high byte first.
  CGNXMetaData::ToRfPowerRawData(RfPower::MidPlus, 300, f);
  EXPECT_EQ(f[0], 0x81);
  EXPECT_EQ(f[1], 0x2C);
  EXPECT_EQ(CGNXMetaData::GetRfPowerMode(f), RfPower::MidPlus);
  EXPECT_EQ(CGNXMetaData::GetRfPowerValue(f), 300);
  // 1500 does not fit in ten bits, so 1500 - 1024 = 476 remains and the excess bit must not leak
  // into bit 10.
  CGNXMetaData::ToRfPowerRawData(RfPower::Low, 1500, f);
  EXPECT_EQ(CGNXMetaData::GetRfPowerValue(f), 476);
  EXPECT_EQ(f[0] & 0x0C, 0);  // bits 11-10 stay clear
  // 1023 sets all ten value bits, so any overlap between value and mode would spoil one of the two
  // results.
  for (RfPower mode : {RfPower::Low, RfPower::Mid, RfPower::High, RfPower::MidPlus}) {
    CGNXMetaData::ToRfPowerRawData(mode, 1023, f);
    EXPECT_EQ(CGNXMetaData::GetRfPowerMode(f), mode);
    EXPECT_EQ(CGNXMetaData::GetRfPowerValue(f), 1023);
  }
  // Mode nibble 3 is not one of the four codes, yet the value still decodes: 0x3010 & 0x3FF is 16.
  const std::uint8_t odd[2] = {0x30, 0x10};
  EXPECT_EQ(CGNXMetaData::GetRfPowerMode(odd), RfPower::Unknown);
  EXPECT_EQ(CGNXMetaData::GetRfPowerValue(odd), 16);
}

TEST(CGNXMetaData, SetRawDataAcceptsExactly44Bytes) {
  Block b;
  b.fill(0x5A);
  const CGNXMetaData before = FromBytes(b);
  // Longer than any size tried below, so each call has real memory behind it. Its filler differs
  // from 0x5A, so even a partial copy would break the equality check.
  std::vector<std::uint8_t> big(64, 0xEE);
  // 43 and 45 sit directly beside the accepted size and catch a check that tests only one bound.
  for (std::uint32_t size : {0u, 26u, 43u, 45u, 63u}) {
    CGNXMetaData s = before;
    EXPECT_FALSE(s.SetRawData(big.data(), size)) << size;
    EXPECT_TRUE(s == before) << size;
  }
  CGNXMetaData s = before;
  // The size is right here, so only the null test can reject the call.
  EXPECT_FALSE(s.SetRawData(nullptr, 44));
  EXPECT_TRUE(s == before);
}

// One setter call and all the bytes it may change, as pairs of start offset and new content. Bytes
// not listed must keep their background value.
struct SetterCase {
  const char* name;
  std::function<void(CGNXMetaData&)> set;
  std::vector<std::pair<int, std::vector<std::uint8_t>>> writes;
};

TEST(CGNXMetaData, SettersWriteOnlyTheirBytes) {
  // Background byte i is 0x90 ^ i: byte 0 0x90, 8 0x98, 11 0x9B, 15 0x9F.
  const std::uint8_t rf[2] = {0x41, 0x2C};
  // The expected bytes follow from the background. Setting lock off clears bit 4 of 0x9F and gives
  // 0x8F; attenuation -10 is stored as 0xF6. SetInputLevel replaces the low nibble of byte 0,
  // while the phantom and display setters must keep the bits they share a byte with. The RF power
  // case captures rf by reference, so rf has to outlive this table.
  const SetterCase cases[] = {
      {"input level without attenuation",
       [](auto& s) { s.SetInputLevel(InputLevelStatus::LINE_Plus4dBu, false, 5); },
       {{0, {0x20}}}},
      {"input level with attenuation",
       [](auto& s) { s.SetInputLevel(InputLevelStatus::MIC, true, -10); },
       {{0, {0x13}}, {7, {0xF6}}}},
      {"mic/line keeps the low nibble",
       [](auto& s) { s.SetMicLineSel(InputLevelStatus::AES3); },
       {{0, {0x40}}}},
      {"low-cut code", [](auto& s) { s.SetLCF(16); }, {{4, {16}}}},
      {"attenuation", [](auto& s) { s.SetATT(-3); }, {{7, {0xFD}}}},
      {"internal SG on", [](auto& s) { s.SetInternalSG(true); }, {{8, {0x9C}}}},
      {"internal SG off", [](auto& s) { s.SetInternalSG(false); }, {{8, {0x98}}}},
      {"power switch lock on", [](auto& s) { s.SetPowerSwLock(true); }, {{8, {0x9A}}}},
      {"transmitter type", [](auto& s) { s.SetTransmitterType(TransmitterType::GNZ_L30S); }, {{9, {11}}}},
      {"phantom keeps the encryption nibble",
       [](auto& s) { s.SetPhantomStatus(PhantomStatus::ON); },
       {{11, {0x2B}}}},
      {"setting lock off", [](auto& s) { s.SetSettingLock(false); }, {{15, {0x8F}}}},
      {"setting lock on", [](auto& s) { s.SetSettingLock(true); }, {{15, {0x9F}}}},
      {"battery display keeps bits 5-0",
       [](auto& s) { s.SetBatteryDisplayMode(BatteryDisplayMode::REMAIN_TIME); },
       {{15, {0x9F}}}},
      {"battery display percent",
       [](auto& s) { s.SetBatteryDisplayMode(BatteryDisplayMode::PERCENT); },
       {{15, {0x5F}}}},
      {"name padded", [](auto& s) { s.SetTxName("Bass"); }, {{16, Text("Bass", 16)}}},
      {"name cut", [](auto& s) { s.SetTxName("0123456789ABCDEFGH"); }, {{16, Text("0123456789ABCDEF", 16)}}},
      {"RF power", [&](auto& s) { s.SetRFPower(rf); }, {{40, {0x41, 0x2C}}}},
      {"power save", [](auto& s) { s.SetPowerSave(PowerSave::SLEEP); }, {{42, {3}}}},
  };
  Block background;
  // No background byte is zero, so a setter that clears a neighbouring byte is caught.
  for (std::size_t i = 0; i < background.size(); ++i) background[i] = static_cast<std::uint8_t>(0x90 ^ i);
  for (const SetterCase& c : cases) {
    // A fresh record per case keeps one setter's writes out of the next comparison.
    CGNXMetaData s = FromBytes(background);
    c.set(s);
    std::vector<std::uint8_t> expected(background.begin(), background.end());
    for (const auto& [offset, bytes] : c.writes)
      std::copy(bytes.begin(), bytes.end(), expected.begin() + offset);
    // Compares the whole block, which is what proves that nothing outside the listed bytes was
    // touched.
    EXPECT_EQ(Bytes(s), expected) << c.name;
  }
}

TEST(CGNXMetaData, LowCutReadsFiveTimesTheCodeThatSetLcfStores) {
  CGNXMetaData s;
  s.SetLCF(16);
  EXPECT_EQ(s.GetRawData().raw[4], 16);
  EXPECT_EQ(s.GetLCF(), 80);
  // The top code gives 1275, which would be cut to 251 if the result were held in one byte.
  s.SetLCF(255);
  EXPECT_EQ(s.GetLCF(), 1275);
}

// Bytes to place at an offset in a zeroed block, with the one change expected from them. The value
// text starts with the reported type, such as u8, i8, u16 or s for a string.
struct ChangeCase {
  int offset;
  std::vector<std::uint8_t> bytes;
  const char* key;
  const char* value;
};

TEST(CGNXMetaData, UpdateFromReportsEachChangedFieldUnderItsPathAndType) {
  // Offsets 3 and 14 change only the second byte of a two-byte field, and the whole field must
  // still be reported under its one key. RF_POWER is reported as the raw word, not as mode and
  // value: 0x812C is 33068.
  const ChangeCase cases[] = {
      {0, {0x13}, "INPUTLEVEL_Status_and_AudioPeak", "u8:19"},
      {1, {0xC5}, "Battery_alerm_and_status", "u8:197"},
      {2, {1, 5}, "Battery_Voltage", "s:1.5"},
      {3, {25}, "Battery_Voltage", "s:0.25"},
      {4, {16}, "LCF", "u8:16"},
      {5, {13}, "Time_hour", "u8:13"},
      {6, {59}, "Time_minutes", "u8:59"},
      {7, {0xF6}, "ATT_Status", "i8:-10"},
      {7, {0x7F}, "ATT_Status", "i8:127"},
      {8, {0x06}, "OtherRemoteSetting", "u8:6"},
      {9, {11}, "Transmitter_type", "u8:11"},
      {10, {30}, "BatteryAlarmTime", "u8:30"},
      {11, {0x24}, "PhantomStatus_and_EncryptionMode", "u8:36"},
      {12, {4}, "SamplingFreq", "u8:4"},
      {13, {0x01, 0x00}, "DelaySamples", "u16:256"},
      {14, {0x2A}, "DelaySamples", "u16:42"},
      {15, {0x40}, "OtherRemoteSetting2", "u8:64"},
      {16, Text("Lead Vox", 16), "TransmitterName", "s:Lead Vox"},
      {32, {'1', '.', '0', '2'}, "FirmwareVer", "s:1.02"},
      {36, {'C', '3', ' ', ' '}, "CODECVer", "s:C3"},
      {40, {0x81, 0x2C}, "RF_POWER", "u16:33068"},
      {41, {0x10}, "RF_POWER", "u16:16"},
      {42, {3}, "POWER_SAVE", "u8:3"},
      {43, {1}, "META_SYNC", "u8:1"},
  };
  const std::string prefix = "/device/GNX/ChannelStatus[1]/MetaData/";
  for (const ChangeCase& c : cases) {
    // The braces matter: the other bytes must be zero like those of the default record, or they
    // would be reported as changes too.
    Block newerBytes{};
    std::copy(c.bytes.begin(), c.bytes.end(), newerBytes.begin() + c.offset);
    CGNXMetaData stored;
    const CGNXMetaData newer = FromBytes(newerBytes);
    ModifiedDeviceInfo changes;
    EXPECT_TRUE(stored.UpdateFrom("/device/GNX/ChannelStatus[1]/", newer, changes));
    // Compares the complete list, so an extra entry for a neighbouring field fails just as a
    // missing one does.
    EXPECT_EQ(Changes(changes), (ChangeList{{prefix + c.key, c.value}})) << c.key;
    EXPECT_EQ(Bytes(stored), Bytes(newer)) << c.key;
  }
}

TEST(CGNXMetaData, UpdateFromReportsEveryFieldInBlockOrder) {
  Block b;
  // Differs from zero in every field and is printable, so the text fields report too. A two-byte
  // number becomes 0x4141, which is 16705.
  b.fill('A');
  CGNXMetaData stored;
  ModifiedDeviceInfo changes;
  stored.UpdateFrom("P/", FromBytes(b), changes);
  // The order is part of the expectation and matches kFields, so moving an entry in that table
  // breaks this test.
  EXPECT_EQ(Changes(changes), (ChangeList{
                                  {"P/MetaData/INPUTLEVEL_Status_and_AudioPeak", "u8:65"},
                                  {"P/MetaData/Battery_alerm_and_status", "u8:65"},
                                  {"P/MetaData/Battery_Voltage", "s:65.65"},
                                  {"P/MetaData/LCF", "u8:65"},
                                  {"P/MetaData/Time_hour", "u8:65"},
                                  {"P/MetaData/Time_minutes", "u8:65"},
                                  {"P/MetaData/ATT_Status", "i8:65"},
                                  {"P/MetaData/OtherRemoteSetting", "u8:65"},
                                  {"P/MetaData/Transmitter_type", "u8:65"},
                                  {"P/MetaData/BatteryAlarmTime", "u8:65"},
                                  {"P/MetaData/PhantomStatus_and_EncryptionMode", "u8:65"},
                                  {"P/MetaData/SamplingFreq", "u8:65"},
                                  {"P/MetaData/DelaySamples", "u16:16705"},
                                  {"P/MetaData/OtherRemoteSetting2", "u8:65"},
                                  {"P/MetaData/TransmitterName", "s:AAAAAAAAAAAAAAAA"},
                                  {"P/MetaData/FirmwareVer", "s:AAAA"},
                                  {"P/MetaData/CODECVer", "s:AAAA"},
                                  {"P/MetaData/RF_POWER", "u16:16705"},
                                  {"P/MetaData/POWER_SAVE", "u8:65"},
                                  {"P/MetaData/META_SYNC", "u8:65"},
                              }));
  // Every byte must have been copied, including bits that no getter decodes.
  EXPECT_EQ(Bytes(stored), std::vector<std::uint8_t>(44, 'A'));
}

TEST(CGNXMetaData, UnchangedRecordReportsNothing) {
  Block b;
  // A nonzero fill makes sure the record is compared with the stored bytes and not with an empty
  // block.
  b.fill(7);
  CGNXMetaData stored = FromBytes(b);
  ModifiedDeviceInfo changes;
  // The result is true even with nothing to report, so callers must ask the change list whether
  // anything differed.
  EXPECT_TRUE(stored.UpdateFrom("P/", FromBytes(b), changes));
  EXPECT_TRUE(changes.IsEmpty());
}

}  // namespace
}  // namespace ctyx
