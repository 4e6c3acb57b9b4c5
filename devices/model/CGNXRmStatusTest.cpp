/*
 * Exercises the 26-byte status class from outside: blocks are built byte by byte, loaded, then
 * read through the getters or compared whole. Decoding is checked on a patterned block, on sweeps
 * of byte values and on range edges; the other tests cover refused writes, refused sizes and the
 * change list that UpdateFrom fills. Offsets and expected values are written out here instead of
 * being taken from the class's own table, so a shifted field shows up as a failure.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "devices/model/CGNXRmStatus.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/StatusChangeTestHelper.h"
#include "devices/model/StatusRecordTestHelper.h"

namespace ctyx {
namespace {

using statustest::Bytes;
using statustest::ChangeList;
using statustest::Changes;
using statustest::Get;

using Block = std::array<std::uint8_t, 26>;

CGNXRmStatus FromBytes(const Block& b) { return statustest::FromBytes<CGNXRmStatus>(b); }

TEST(CGNXRmStatus, DefaultIsVersionTwoWithLinkLost) {
  CGNXRmStatus s;
  EXPECT_EQ(s.GetVersion(), TyxVersion(2, 0));
  std::vector<std::uint8_t> expected(26, 0);
  expected[0] = 1;
  EXPECT_EQ(Bytes(s), expected);
  EXPECT_TRUE(s.IsLinkLost());
  EXPECT_FALSE(s.IsLink());
  EXPECT_EQ(s.GetLinkMode(), RmLinkMode::SEARCH);
}

TEST(CGNXRmStatus, PatternedBlockReadsEveryGetter) {
  Block b{};
  // Each byte first holds its own index, so a getter that reads a neighbouring byte returns a
  // visibly different number.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i);
  b[0] = 0x20;  // NT, linked
  // Space padding fills all 16 bytes and leaves no NUL, so the expected name also proves that
  // trailing spaces are dropped.
  std::memcpy(&b[5], "Vocal 1         ", 16);
  // Both top bits are set, which raises the alert; the low five bits are 5, and (20 - 5) * 5 gives
  // 75.
  b[21] = 0xC5;
  b[22] = 3;
  b[23] = 7;
  const CGNXRmStatus s = FromBytes(b);
  EXPECT_EQ(s.GetLinkMode(), RmLinkMode::NT);
  EXPECT_TRUE(s.IsLink());
  EXPECT_FALSE(s.IsLinkLost());
  EXPECT_EQ(s.get_LQI(), 1);
  EXPECT_EQ(s.GetSetting(), RmSetting::PAIRING);
  EXPECT_EQ(s.get_VERSION(), 3);
  // Byte 4 still holds its index 4, and only the value 1 counts as enabled.
  EXPECT_FALSE(s.IsSleepDispEnabled());
  EXPECT_EQ(s.get_TX_NAME(), "Vocal 1");
  EXPECT_TRUE(s.IsBatteryAlerm());
  EXPECT_EQ(s.GetBatteryStatus(), 75);
  EXPECT_EQ(s.GetBatteryVoltage(), "3.7");
  EXPECT_EQ(s.get_PARING_TX_VERSION(), 24);
  EXPECT_EQ(s.get_LINK_ZSN_VERSION(), 25);
}

using Sweep = statustest::Sweep<CGNXRmStatus>;

TEST(CGNXRmStatus, DecodedGettersFollowTheirRuleForEveryByte) {
  using S = CGNXRmStatus;
  // An entry holds a label, the byte offset, the expected result for a value of that byte, and the
  // getter under test. An expected 255 is the result for a code outside its valid range.
  const Sweep sweeps[] = {
      {"GetLinkMode", 0, [](std::uint8_t b) { return (b >> 4) <= 2 ? unsigned(b >> 4) : 255u; },
       Get(&S::GetLinkMode)},
      {"IsLink", 0, [](std::uint8_t b) { return (b & 0x0F) == 0 ? 1u : 0u; }, Get(&S::IsLink)},
      {"IsLinkLost", 0, [](std::uint8_t b) { return (b & 0x0F) == 1 ? 1u : 0u; }, Get(&S::IsLinkLost)},
      {"GetSetting", 2, [](std::uint8_t b) { return b <= 2 ? unsigned{b} : 255u; }, Get(&S::GetSetting)},
      {"IsSleepDispEnabled", 4, [](std::uint8_t b) { return b == 1 ? 1u : 0u; }, Get(&S::IsSleepDispEnabled)},
      {"IsBatteryAlerm", 21, [](std::uint8_t b) { return (b & 0xC0) == 0xC0 ? 1u : 0u; },
       Get(&S::IsBatteryAlerm)},
      {"GetBatteryStatus", 21,
       [](std::uint8_t b) {
         // The low five bits count steps of 5 percent down from full. Values 21 to 31 must be
         // caught first, because the unsigned subtraction would wrap.
         const unsigned n = b & 0x1F;
         return n > 20 ? 0u : (20 - n) * 5;
       },
       Get(&S::GetBatteryStatus)},
  };
  statustest::ExpectSweeps<Block>(sweeps);
}

TEST(CGNXRmStatus, BatteryByteEdges) {
  const struct {
    std::uint8_t byte;
    bool alert;
    // 0x14 is step 20, where the formula itself reaches 0, and 0x15 is step 21, where the cutoff
    // gives 0. 0x80 and 0x40 each set just one of the top bits, which is not enough for an alert.
    unsigned percent;
  } cases[] = {{0xC5, true, 75},   {0x15, false, 0},   {0x14, false, 0}, {0x00, false, 100},
               {0x80, false, 100}, {0x40, false, 100}, {0xDF, true, 0}};
  for (const auto& c : cases) {
    Block b{};
    b[21] = c.byte;
    const CGNXRmStatus s = FromBytes(b);
    EXPECT_EQ(s.IsBatteryAlerm(), c.alert) << int{c.byte};
    EXPECT_EQ(s.GetBatteryStatus(), c.percent) << int{c.byte};
  }
}

TEST(CGNXRmStatus, SetSettingWritesOnlyKnownSettings) {
  CGNXRmStatus s;
  s.SetSetting(RmSetting::PAIRING);
  EXPECT_EQ(s.GetRawData().raw[2], 2);
  // Byte 2 holds 2 from the call before, so a refused value that reset it to 0 would be noticed as
  // well.
  s.SetSetting(static_cast<RmSetting>(255));
  EXPECT_EQ(s.GetRawData().raw[2], 2);
  s.SetSetting(static_cast<RmSetting>(3));
  EXPECT_EQ(s.GetRawData().raw[2], 2);
  s.SetSetting(static_cast<RmSetting>(0x101));  // no low-byte aliasing onto ON
  EXPECT_EQ(s.GetRawData().raw[2], 2);
  s.SetSetting(RmSetting::OFF);
  EXPECT_EQ(s.GetRawData().raw[2], 0);
  s.SetSetting(RmSetting::ON);
  EXPECT_EQ(s.GetRawData().raw[2], 1);
  // Comparing the whole block shows that the setter wrote nothing outside byte 2; the 1 in byte 0
  // comes from the constructor.
  std::vector<std::uint8_t> expected(26, 0);
  expected[0] = 1;
  expected[2] = 1;
  EXPECT_EQ(Bytes(s), expected);
}

TEST(CGNXRmStatus, SetRawDataAcceptsExactly26Bytes) {
  Block b;
  b.fill(0x33);
  const CGNXRmStatus before = FromBytes(b);
  // 64 bytes cover the largest size tried, and 0xEE differs from the stored 0x33, so even a
  // partial copy would break the equality check.
  std::vector<std::uint8_t> big(64, 0xEE);
  // 25 and 27 are the nearest misses; 44 and 63 are the block sizes that CGNXRxStatus accepts.
  for (std::uint32_t size : {0u, 25u, 27u, 44u, 63u}) {
    CGNXRmStatus s = before;
    EXPECT_FALSE(s.SetRawData(big.data(), size)) << size;
    EXPECT_TRUE(s == before) << size;
  }
  CGNXRmStatus s = before;
  EXPECT_FALSE(s.SetRawData(nullptr, 26));
  EXPECT_TRUE(s == before);
}

// The bytes are laid into an otherwise zero block at offset. The value starts with a type tag, u8
// for a number or s for text, so a field reported under another type fails too.
struct ChangeCase {
  int offset;
  std::vector<std::uint8_t> bytes;
  const char* key;
  const char* value;
};

TEST(CGNXRmStatus, UpdateFromReportsEachChangedFieldUnderItsPathAndType) {
  // The cases at 20 and 23 alter only the last byte of a wider field, yet the whole field is
  // reported: bytes 0 and 9 give 0.9.
  const ChangeCase cases[] = {
      {0, {0x10}, "LINK_STATUS", "u8:16"},
      {1, {200}, "LQI", "u8:200"},
      {2, {1}, "SETTING", "u8:1"},
      {3, {4}, "VERSION", "u8:4"},
      {4, {1}, "SLEEP_DISP", "u8:1"},
      {5, {'G', 't', 'r', ' ', ' '}, "TX_NAME", "s:Gtr"},
      {20, {'X'}, "TX_NAME", "s"},  // still NUL in byte 5: an empty name
      {21, {0xC5}, "Battery_alerm_and_status", "u8:197"},
      {22, {12, 5}, "Battery_Voltage", "s:12.5"},
      {23, {9}, "Battery_Voltage", "s:0.9"},
      {24, {7}, "PARING_TX_VERSION", "u8:7"},
      {25, {8}, "LINK_ZSN_VERSION", "u8:8"},
  };
  const std::string prefix = "/device/GNX/ChannelStatus[2]/RmStatus/";
  for (const ChangeCase& c : cases) {
    Block newerBytes{};
    std::copy(c.bytes.begin(), c.bytes.end(), newerBytes.begin() + c.offset);
    CGNXRmStatus stored = FromBytes(Block{});
    const CGNXRmStatus newer = FromBytes(newerBytes);
    ModifiedDeviceInfo changes;
    EXPECT_TRUE(stored.UpdateFrom("/device/GNX/ChannelStatus[2]/", newer, changes));
    // The full list is compared, so a second, unexpected entry fails the case.
    EXPECT_EQ(Changes(changes), (ChangeList{{prefix + c.key, c.value}})) << c.key;
    // Needed for the case at 20, where the copied X lies behind a NUL and the name getter would
    // not show it.
    EXPECT_EQ(Bytes(stored), Bytes(newer)) << c.key;
  }
}

TEST(CGNXRmStatus, UpdateFromReportsEveryFieldInBlockOrder) {
  // Against a zero block this alters every field at once. The name becomes sixteen characters with
  // no NUL, so reading it has to stop at the field's width.
  Block ones;
  ones.fill(1);
  CGNXRmStatus stored = FromBytes(Block{});
  ModifiedDeviceInfo changes;
  stored.UpdateFrom("P/", FromBytes(ones), changes);
  EXPECT_EQ(Changes(changes),
            (ChangeList{
                {"P/RmStatus/LINK_STATUS", "u8:1"},
                {"P/RmStatus/LQI", "u8:1"},
                {"P/RmStatus/SETTING", "u8:1"},
                {"P/RmStatus/VERSION", "u8:1"},
                {"P/RmStatus/SLEEP_DISP", "u8:1"},
                {"P/RmStatus/TX_NAME", "s:\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"},
                {"P/RmStatus/Battery_alerm_and_status", "u8:1"},
                {"P/RmStatus/Battery_Voltage", "s:1.1"},
                {"P/RmStatus/PARING_TX_VERSION", "u8:1"},
                {"P/RmStatus/LINK_ZSN_VERSION", "u8:1"},
            }));
  EXPECT_EQ(Bytes(stored), std::vector<std::uint8_t>(26, 1));
}

}  // namespace
}  // namespace ctyx
