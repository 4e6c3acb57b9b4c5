/*
 * Checks the slot block with a patterned 32-byte image whose decoded values are known in advance.
 * Getter tests read the image directly or sweep all 256 values of a byte, and merge tests lay
 * small edits over it and compare the typed change list and the stored bytes. The slot number runs
 * through the tests as a second input: it belongs to equality, survives loading of raw data and
 * selects the path prefix. Fields outside the table are expected to stay out of the merge.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "devices/model/CQHSlotStatus.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/StatusChangeTestHelper.h"
#include "devices/model/StatusRecordTestHelper.h"

namespace ctyx {
namespace {

using statustest::Bytes;
using statustest::ChangeList;
using statustest::Changes;

// Every named byte set to a recognisable value; unnamed bytes 0xC0 + offset.
std::array<std::uint8_t, 32> PatternedBytes() {
  std::array<std::uint8_t, 32> b{};
  // Bytes 10-31 keep this fill, 0xCA to 0xDF, so they can be told from the zeros of a fresh
  // record.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(0xC0 + i);
  b[0] = 1;     // blinking
  b[1] = 0x45;  // low temperature, over-voltage, Err1
  b[2] = 19;    // 95 %
  b[3] = 12;
  b[4] = 34;  // 12.34 V
  b[5] = 0;
  // A value above 99 hundredths checks that the second byte carries into the units instead of
  // being cut or refused.
  b[6] = 250;  // 2.50 V
  b[7] = 3;
  b[8] = 5;  // 3.05 V
  b[9] = 1;  // battery present
  return b;
}

// Slot 0 is the default here, unlike the constructor's -1, so merged changes appear under [1]
// unless a test says otherwise.
CQHSlotStatus Patterned(std::int32_t slot = 0) {
  CQHSlotStatus s(slot);
  const auto b = PatternedBytes();
  EXPECT_TRUE(s.SetRawData(b.data(), 32));
  return s;
}

TEST(CQHSlotStatus, DefaultHasNoSlotVersionOneAndAllZero) {
  CQHSlotStatus s;
  EXPECT_EQ(s.GetSlotNumber(), -1);
  EXPECT_EQ(s.GetVersion(), TyxVersion(1, 0));
  EXPECT_EQ(Bytes(s), std::vector<std::uint8_t>(32, 0));
  EXPECT_EQ(CQHSlotStatus(1).GetSlotNumber(), 1);
}

TEST(CQHSlotStatus, PatternedBlockReadsThroughEveryGetter) {
  const CQHSlotStatus s = Patterned();
  EXPECT_TRUE(s.IsBlinkOn());
  EXPECT_EQ(s.get_SLOT_ERROR(), 0x45);
  EXPECT_TRUE(s.IsErrorLowTemperature());
  EXPECT_FALSE(s.IsErrorHighTemperature());
  EXPECT_TRUE(s.IsErrorOverVoltage());
  EXPECT_TRUE(s.IsErrorErr1());
  EXPECT_EQ(s.GetPercent(), 95);
  EXPECT_FLOAT_EQ(s.get_BatteryVoltage1(), 12.34f);
  EXPECT_FLOAT_EQ(s.get_BatteryVoltage2(), 2.5f);
  EXPECT_FLOAT_EQ(s.get_TempertureVoltage(), 3.05f);
  EXPECT_TRUE(s.HasBattery());
}

TEST(CQHSlotStatus, ByteDecodingsHoldForEveryByteValue) {
  auto b = PatternedBytes();
  // Four independent bytes take the same value in each round, so one loop covers two flags, the
  // percentage and the high voltage byte.
  for (int value = 0; value < 256; ++value) {
    const auto v = static_cast<std::uint8_t>(value);
    b[0] = v;
    b[2] = v;
    b[9] = v;
    b[3] = v;  // hundreds of the voltage pair; byte 4 stays 34
    CQHSlotStatus s;
    ASSERT_TRUE(s.SetRawData(b.data(), 32));
    ASSERT_EQ(s.IsBlinkOn(), value == 1) << value;
    ASSERT_EQ(s.HasBattery(), value == 1) << value;
    // The cap is first reached at 20, where 20 x 5 is 100; 19 still gives 95 and 255 stays at 100
    // rather than wrapping.
    ASSERT_EQ(s.GetPercent(), value >= 20 ? 100 : value * 5) << value;
    ASSERT_FLOAT_EQ(s.get_BatteryVoltage1(), static_cast<float>((value * 100 + 34) / 100.0)) << value;
  }
}

TEST(CQHSlotStatus, SetRawDataTakesExactly32Bytes) {
  const CQHSlotStatus before = Patterned();
  const std::vector<std::uint8_t> other(64, 0x33);
  for (std::uint32_t size : {0u, 16u, 31u, 33u, 64u}) {
    CQHSlotStatus s = before;
    EXPECT_FALSE(s.SetRawData(other.data(), size)) << size;
    EXPECT_EQ(s, before) << size;
  }
  CQHSlotStatus s = before;
  EXPECT_FALSE(s.SetRawData(nullptr, 32));
  EXPECT_EQ(s, before);
  EXPECT_TRUE(s.SetRawData(other.data(), 32));
  EXPECT_EQ(Bytes(s), std::vector<std::uint8_t>(32, 0x33));
  // Loading raw data replaces the bytes only; the slot number given at construction stays.
  EXPECT_EQ(s.GetSlotNumber(), 0);
}

TEST(CQHSlotStatus, CopyAndEqualityIncludeTheSlotNumber) {
  const CQHSlotStatus slot0 = Patterned(0);
  const CQHSlotStatus slot1 = Patterned(1);
  // Both records hold the same bytes and version, so the slot number alone makes them unequal.
  EXPECT_TRUE(slot0 != slot1);
  CQHSlotStatus copy(slot1);
  EXPECT_EQ(copy.GetSlotNumber(), 1);
  EXPECT_TRUE(copy == slot1);
  CQHSlotStatus assigned;
  // The target starts without a slot, which shows that assignment takes the slot number over along
  // with the bytes.
  assigned = slot0;
  EXPECT_EQ(assigned.GetSlotNumber(), 0);
  EXPECT_TRUE(assigned == slot0);
  assigned.SetVersion(TyxVersion(1, 1));
  EXPECT_TRUE(assigned != slot0);
}

// One merge scenario: writes are offset and value pairs laid over the pattern, and the loop adds
// the slot's path to each expected key.
struct ChangeCase {
  std::vector<std::pair<std::size_t, std::uint8_t>> writes;
  ChangeList expected;  // keys without the prefix
};

TEST(CQHSlotStatus, UpdateFromReportsEachChangedFieldWithItsTypedValue) {
  // Either byte of a voltage pair is enough to report the field: 13 and 34 give 13.34, 12 and 0
  // give 12.00. When both change, as with 1 and 99, the pair still gives a single entry of 1.99.
  // The error byte is listed whole, not flag by flag.
  const ChangeCase cases[] = {
      {{{0, 0}}, {{"BLINK_STATUS", "u8:0"}}},
      {{{1, 0x02}}, {{"SLOT_ERROR", "u8:2"}}},
      {{{2, 20}}, {{"PERCENT", "u8:100"}}},
      {{{2, 3}}, {{"PERCENT", "u8:15"}}},
      {{{3, 13}}, {{"BatteryVoltage1", "f:13.34"}}},
      {{{4, 0}}, {{"BatteryVoltage1", "f:12.00"}}},
      {{{5, 1}, {6, 99}}, {{"BatteryVoltage2", "f:1.99"}}},
      {{{8, 6}}, {{"TempertureVoltage", "f:3.06"}}},
      {{{9, 0}}, {{"Battery", "u8:0"}}},
  };
  for (const ChangeCase& c : cases) {
    CQHSlotStatus stored = Patterned(0);
    auto bytes = PatternedBytes();
    for (auto [offset, value] : c.writes) bytes[offset] = value;
    CQHSlotStatus newer(0);
    ASSERT_TRUE(newer.SetRawData(bytes.data(), 32));
    // A version unlike the stored one shows that the merge does not carry it over, which is why
    // the check below compares bytes and not records.
    newer.SetVersion(TyxVersion(5, 5));
    ModifiedDeviceInfo changes;
    EXPECT_TRUE(stored.UpdateFrom(newer, changes));
    ChangeList expected;
    for (const auto& [name, value] : c.expected)
      expected.emplace_back("/device/QH/SlotStatus[1]/" + name, value);
    EXPECT_EQ(Changes(changes), expected) << c.expected.front().first;
    EXPECT_EQ(Bytes(stored), Bytes(newer)) << c.expected.front().first;
    EXPECT_EQ(stored.GetVersion(), TyxVersion(1, 0));
  }
}

// Steps 20 and 21 both mean 100 percent, yet the change must be listed and the new byte stored, or
// the two records would stay different.
TEST(CQHSlotStatus, PercentChangeIsReportedByByteEvenWhenThePercentageStays) {
  auto bytes = PatternedBytes();
  bytes[2] = 20;
  CQHSlotStatus stored(1);
  ASSERT_TRUE(stored.SetRawData(bytes.data(), 32));
  bytes[2] = 21;
  CQHSlotStatus newer(1);
  ASSERT_TRUE(newer.SetRawData(bytes.data(), 32));
  ModifiedDeviceInfo changes;
  stored.UpdateFrom(newer, changes);
  EXPECT_EQ(Changes(changes), (ChangeList{{"/device/QH/SlotStatus[2]/PERCENT", "u8:100"}}));
  EXPECT_EQ(stored.GetRawData().raw[2], 21);
}

TEST(CQHSlotStatus, PrefixFollowsTheSlotNumber) {
  // The cases cover no slot, the two real slots and the largest number, where adding 1 only works
  // in a wider type.
  const std::pair<std::int32_t, std::string> cases[] = {
      {-1, "/device/QH/SlotStatus/"},
      {0, "/device/QH/SlotStatus[1]/"},
      {1, "/device/QH/SlotStatus[2]/"},
      {INT_MAX, "/device/QH/SlotStatus[2147483648]/"},  // no signed overflow
  };
  // The stored record is all zero, so each named field changes and the full list appears for each
  // prefix; 0x45 is listed as decimal 69.
  for (const auto& [slot, prefix] : cases) {
    CQHSlotStatus stored(slot);
    CQHSlotStatus newer(slot);
    auto bytes = PatternedBytes();
    ASSERT_TRUE(newer.SetRawData(bytes.data(), 32));
    ModifiedDeviceInfo changes;
    stored.UpdateFrom(newer, changes);
    const ChangeList expected = {
        {prefix + "BLINK_STATUS", "u8:1"},      {prefix + "SLOT_ERROR", "u8:69"},
        {prefix + "PERCENT", "u8:95"},          {prefix + "BatteryVoltage1", "f:12.34"},
        {prefix + "BatteryVoltage2", "f:2.50"}, {prefix + "TempertureVoltage", "f:3.05"},
        {prefix + "Battery", "u8:1"},
    };
    EXPECT_EQ(Changes(changes), expected) << slot;
    // Bytes 10-31 belong to no field: not copied.
    EXPECT_EQ(stored.GetRawData().raw[10], 0) << slot;
    EXPECT_EQ(stored.GetRawData().raw[31], 0) << slot;
  }
}

TEST(CQHSlotStatus, UpdateFromIgnoresBytesNoFieldNames) {
  CQHSlotStatus stored = Patterned();
  auto bytes = PatternedBytes();
  // Zeros differ from the pattern in each of these bytes, so a merge that looked at them would
  // have something to copy.
  for (std::size_t i = 10; i < 32; ++i) bytes[i] = 0;
  CQHSlotStatus newer(0);
  ASSERT_TRUE(newer.SetRawData(bytes.data(), 32));
  ModifiedDeviceInfo changes;
  stored.UpdateFrom(newer, changes);
  EXPECT_TRUE(changes.IsEmpty());
  // Equality covers bytes 10-31 too, so this proves that the stored ones kept their pattern.
  EXPECT_EQ(stored, Patterned());
}

}  // namespace
}  // namespace ctyx
