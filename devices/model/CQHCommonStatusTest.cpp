/*
 * Checks the charger block against one patterned 64-byte image in which named and unnamed bytes
 * all have known values. Most tests load that image, change a few bytes and compare getters, raw
 * bytes or the reported changes with results written out by hand. The merge tests use two records,
 * a stored one and a newer one, and look at both outcomes: the change list and the bytes left in
 * the stored record. Unnamed bytes get their own checks, since equality sees them and the merge
 * does not.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "devices/model/CQHCommonStatus.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/StatusChangeTestHelper.h"
#include "devices/model/StatusRecordTestHelper.h"

namespace ctyx {
namespace {

using statustest::Bytes;
using statustest::ChangeList;
using statustest::Changes;

constexpr const char* kPrefix = "/device/QH/CommonStatus/";

// Every named byte set to a recognisable value; unnamed bytes 0xC0 + offset.
std::array<std::uint8_t, 64> PatternedBytes() {
  std::array<std::uint8_t, 64> b{};
  // The fill runs first and the named fields are written over it. What remains, such as 0xDA at
  // byte 26, is nonzero, so a merge that wrongly copied an unnamed byte into a zeroed record would
  // show.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(0xC0 + i);
  // Both texts are padded with spaces to the full field width and carry no terminator, so the
  // getters must find the end of the text themselves.
  std::memcpy(&b[0], "Charger A       ", 16);
  std::memcpy(&b[16], "1.02    ", 8);
  b[24] = 1;  // SLOW
  // Bit 0 is the EEPROM flag; the extra top bit makes the whole byte, 129, differ from the flag's
  // own value.
  b[25] = 0x81;
  const std::uint8_t ip[4] = {192, 168, 0, 250};
  const std::uint8_t mask[4] = {255, 255, 255, 0};
  std::memcpy(&b[27], ip, 4);
  std::memcpy(&b[31], mask, 4);
  return b;
}

CQHCommonStatus Patterned() {
  CQHCommonStatus s;
  const auto b = PatternedBytes();
  // EXPECT is needed here because the ASSERT macros return without a value and so do not compile
  // in a function that returns a record.
  EXPECT_TRUE(s.SetRawData(b.data(), 64));
  return s;
}

TEST(CQHCommonStatus, DefaultIsVersionOneAndAllZero) {
  CQHCommonStatus s;
  EXPECT_EQ(s.GetVersion(), TyxVersion(1, 0));
  EXPECT_EQ(Bytes(s), std::vector<std::uint8_t>(64, 0));
  EXPECT_EQ(s.get_IP_ADDRESS(), "0.0.0.0");
}

TEST(CQHCommonStatus, PatternedBlockReadsThroughEveryGetter) {
  const CQHCommonStatus s = Patterned();
  EXPECT_EQ(s.get_QH_NAME(), "Charger A");
  EXPECT_EQ(s.get_VERSION(), "1.02");
  EXPECT_EQ(s.get_CHARGE_MODE(), QHChargeMode::SLOW);
  EXPECT_EQ(s.get_COMMON_ERROR(), 0x81);
  EXPECT_TRUE(s.IsErrorEEPROM());
  EXPECT_EQ(s.get_IP_ADDRESS(), "192.168.0.250");
  EXPECT_EQ(s.get_SUBNETMASK(), "255.255.255.0");
}

TEST(CQHCommonStatus, ChargeModeIsItsCodeOr255ForEveryByte) {
  auto b = PatternedBytes();
  for (int value = 0; value < 256; ++value) {
    b[24] = static_cast<std::uint8_t>(value);
    CQHCommonStatus s;
    ASSERT_TRUE(s.SetRawData(b.data(), 64));
    // The range check is tried at its edge and beyond: 1 stays 1, 2 already gives 255, and a raw
    // 255 gives 255 as well.
    ASSERT_EQ(static_cast<int>(s.get_CHARGE_MODE()), value <= 1 ? value : 255) << value;
    ASSERT_EQ(s.IsErrorEEPROM(), true);  // a neighbour byte never leaks in
  }
}

TEST(CQHCommonStatus, SetRawDataTakesExactly64Bytes) {
  const CQHCommonStatus before = Patterned();
  // The source holds 128 bytes, the largest size tried, so even a call that wrongly accepted that
  // size would read inside the vector.
  const std::vector<std::uint8_t> other(128, 0x22);
  for (std::uint32_t size : {0u, 32u, 63u, 65u, 128u}) {
    CQHCommonStatus s = before;
    EXPECT_FALSE(s.SetRawData(other.data(), size)) << size;
    // Equality covers the version and all 64 bytes, so a partial write before the refusal would be
    // caught.
    EXPECT_EQ(s, before) << size;
  }
  CQHCommonStatus s = before;
  EXPECT_FALSE(s.SetRawData(nullptr, 64));
  EXPECT_EQ(s, before);
  EXPECT_TRUE(s.SetRawData(other.data(), 64));
  EXPECT_EQ(Bytes(s), std::vector<std::uint8_t>(64, 0x22));
}

TEST(CQHCommonStatus, EqualityCoversVersionAndEveryRawByte) {
  const CQHCommonStatus a = Patterned();
  CQHCommonStatus b = a;
  EXPECT_TRUE(a == b);
  b.SetVersion(TyxVersion(2, 0));
  EXPECT_TRUE(a != b);
  auto bytes = PatternedBytes();
  // No getter exposes byte 26, so only a comparison of the raw bytes can tell the two records
  // apart.
  bytes[26] ^= 1;  // an unnamed byte
  CQHCommonStatus c;
  ASSERT_TRUE(c.SetRawData(bytes.data(), 64));
  EXPECT_TRUE(a != c);
}

// One merge scenario: writes are offset and value pairs laid over the pattern, expected is the
// complete change list in order.
struct ChangeCase {
  std::vector<std::pair<std::size_t, std::uint8_t>> writes;
  ChangeList expected;
};

TEST(CQHCommonStatus, UpdateFromReportsEachChangedFieldWithItsPathAndType) {
  const std::string p = kPrefix;
  // The cases pin down how values are reported. Inner and leading spaces of a text survive and
  // only the padding at the end goes. A charge mode of 7 is listed as the raw 7, not as the 255
  // its getter would return. Two changed address bytes give one entry, not two.
  const ChangeCase cases[] = {
      {{{15, 'Z'}}, {{p + "QH_NAME", "s:Charger A      Z"}}},
      {{{0, ' '}}, {{p + "QH_NAME", "s: harger A"}}},
      {{{20, '3'}}, {{p + "VERSION", "s:1.023"}}},
      {{{24, 0}}, {{p + "CHARGE_MODE", "u8:0"}}},
      {{{24, 7}}, {{p + "CHARGE_MODE", "u8:7"}}},
      {{{25, 0}}, {{p + "COMMON_ERROR", "u8:0"}}},
      {{{30, 1}}, {{p + "IP_ADDRESS", "s:192.168.0.1"}}},
      {{{27, 10}, {28, 0}}, {{p + "IP_ADDRESS", "s:10.0.0.250"}}},
      {{{34, 128}}, {{p + "SUBNETMASK", "s:255.255.255.128"}}},
  };
  for (const ChangeCase& c : cases) {
    CQHCommonStatus stored = Patterned();
    auto bytes = PatternedBytes();
    for (auto [offset, value] : c.writes) bytes[offset] = value;
    CQHCommonStatus newer;
    ASSERT_TRUE(newer.SetRawData(bytes.data(), 64));
    newer.SetVersion(TyxVersion(3, 3));
    ModifiedDeviceInfo changes;
    EXPECT_TRUE(stored.UpdateFrom(newer, changes));
    EXPECT_EQ(Changes(changes), c.expected) << c.expected.front().first;
    // The raw bytes are compared instead of the records, because the versions differ on purpose
    // and operator== would fail.
    EXPECT_EQ(Bytes(stored), Bytes(newer)) << c.expected.front().first;
    EXPECT_EQ(stored.GetVersion(), TyxVersion(1, 0));
  }
}

TEST(CQHCommonStatus, UpdateFromListsAllChangesInFieldOrderAndSkipsUnnamedBytes) {
  // Starting from zero makes every named field differ from the pattern, so all six must appear, in
  // table order.
  CQHCommonStatus stored;  // all zero
  ModifiedDeviceInfo changes;
  stored.UpdateFrom(Patterned(), changes);
  const std::string p = kPrefix;
  const ChangeList expected = {
      {p + "QH_NAME", "s:Charger A"},        {p + "VERSION", "s:1.02"},
      {p + "CHARGE_MODE", "u8:1"},           {p + "COMMON_ERROR", "u8:129"},
      {p + "IP_ADDRESS", "s:192.168.0.250"}, {p + "SUBNETMASK", "s:255.255.255.0"},
  };
  EXPECT_EQ(Changes(changes), expected);
  auto expectedBytes = PatternedBytes();
  // The stored record began as zeros, so bytes the merge skips must still be zero.
  expectedBytes[26] = 0;
  for (std::size_t i = 35; i < 64; ++i) expectedBytes[i] = 0;
  EXPECT_EQ(Bytes(stored), std::vector<std::uint8_t>(expectedBytes.begin(), expectedBytes.end()));

  // A newer block that differs only in unnamed bytes reports nothing.
  CQHCommonStatus again = Patterned();
  auto bytes = PatternedBytes();
  bytes[26] = 0;
  for (std::size_t i = 35; i < 64; ++i) bytes[i] = 0xEE;
  CQHCommonStatus newer;
  ASSERT_TRUE(newer.SetRawData(bytes.data(), 64));
  ModifiedDeviceInfo none;
  again.UpdateFrom(newer, none);
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(again, Patterned());
}

TEST(CQHCommonStatus, SetChargeModeWritesOnlyByte24) {
  CQHCommonStatus s = Patterned();
  s.SetChargeMode(QHChargeMode::NORMAL);
  auto expected = PatternedBytes();
  expected[24] = 0;
  EXPECT_EQ(Bytes(s), std::vector<std::uint8_t>(expected.begin(), expected.end()));
  s.SetChargeMode(static_cast<QHChargeMode>(0x1FE));  // low byte only, no range check
  EXPECT_EQ(s.GetRawData().raw[24], 0xFE);
  // The upper bits of 0x1FE are cut off by the cast to a byte and must not spill into the
  // neighbouring error byte.
  EXPECT_EQ(s.GetRawData().raw[25], 0x81);
}

}  // namespace
}  // namespace ctyx
