/*
 * Exercises the 16-byte status block from outside: default state, text reading, size checks,
 * equality and the merge. WithName builds a block from a literal and Bytes exposes its raw
 * content, so the cases can tell blocks apart that read as the same text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/model/CZSNCommonStatus.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/StatusChangeTestHelper.h"

namespace ctyx {
namespace {

using statustest::ChangeList;
using statustest::Changes;

// The array reference accepts only literals of 16 characters plus the closing NUL, so a name
// padded to the wrong width does not compile.
CZSNCommonStatus WithName(const char (&name)[17]) {
  CZSNCommonStatus s;
  EXPECT_TRUE(s.SetRawData(name, 16));
  return s;
}

std::vector<std::uint8_t> Bytes(const CZSNCommonStatus& s) {
  return {s.GetStatus().raw, s.GetStatus().raw + sizeof(tagZSNCommonStatus)};
}

TEST(CZSNCommonStatus, DefaultIsVersionOneAndAllZero) {
  CZSNCommonStatus s;
  EXPECT_EQ(s.GetVersion(), TyxVersion(1, 0));
  EXPECT_EQ(Bytes(s), std::vector<std::uint8_t>(16, 0));
  EXPECT_EQ(s.get_ZSN_NAME(), "");
}

TEST(CZSNCommonStatus, NameReadsUpToNulOrFieldEndWithoutTrailingSpaces) {
  // The third entry has text after its NUL that must not appear, and keeps its leading space. The
  // fourth fills all 16 bytes, so no NUL ends it inside the field.
  const std::pair<const char*, std::string> cases[] = {
      {"Remote 1        ", "Remote 1"},
      {"                ", ""},
      {" Lead\0 tail     ", " Lead"},
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
  };
  for (const auto& [bytes, name] : cases) {
    CZSNCommonStatus s;
    ASSERT_TRUE(s.SetRawData(bytes, 16));
    EXPECT_EQ(s.get_ZSN_NAME(), name);
  }
}

TEST(CZSNCommonStatus, SetRawDataTakesExactly16Bytes) {
  const CZSNCommonStatus before = WithName("Remote 1        ");
  // The buffer has 32 real bytes, so even the largest size tried is backed by memory and is
  // refused for its value alone.
  const std::vector<std::uint8_t> other(32, 'x');
  for (std::uint32_t size : {0u, 15u, 17u, 32u}) {
    CZSNCommonStatus s = before;
    EXPECT_FALSE(s.SetRawData(other.data(), size)) << size;
    EXPECT_EQ(s, before) << size;
  }
  CZSNCommonStatus s = before;
  EXPECT_FALSE(s.SetRawData(nullptr, 16));
  EXPECT_EQ(s, before);
  tagZSNCommonStatus raw;
  std::memset(raw.raw, 'y', sizeof(raw.raw));
  s.SetRawData(raw);
  EXPECT_EQ(s.get_ZSN_NAME(), std::string(16, 'y'));
}

TEST(CZSNCommonStatus, EqualityCoversVersionAndName) {
  const CZSNCommonStatus a = WithName("Remote 1        ");
  CZSNCommonStatus b = a;
  EXPECT_TRUE(a == b);
  b.SetVersion(TyxVersion(1, 2));
  EXPECT_TRUE(a != b);
  // Trailing spaces versus NULs read the same but are different bytes.
  EXPECT_TRUE(a != WithName("Remote 1\0\0\0\0\0\0\0\0"));
}

TEST(CZSNCommonStatus, UpdateFromReportsANameChangeOnceAsText) {
  CZSNCommonStatus stored = WithName("Remote 1        ");
  CZSNCommonStatus newer = WithName("Remote 1       X");
  // A version unlike the stored one, so the last check on stored shows that the merge leaves it at
  // 1.0.
  newer.SetVersion(TyxVersion(4, 0));
  ModifiedDeviceInfo changes;
  EXPECT_TRUE(stored.UpdateFrom(newer, changes));
  EXPECT_EQ(Changes(changes), (ChangeList{{"/device/ZSN/CommonStatus/ZSN_NAME", "s:Remote 1       X"}}));
  EXPECT_EQ(Bytes(stored), Bytes(newer));
  EXPECT_EQ(stored.GetVersion(), TyxVersion(1, 0));

  // A change to the empty name is a string value without text.
  ModifiedDeviceInfo cleared;
  stored.UpdateFrom(WithName("                "), cleared);
  EXPECT_EQ(Changes(cleared), (ChangeList{{"/device/ZSN/CommonStatus/ZSN_NAME", "s"}}));

  ModifiedDeviceInfo none;
  // The blank name is already stored by the call before, so equal bytes must add no item.
  stored.UpdateFrom(WithName("                "), none);
  EXPECT_TRUE(none.IsEmpty());
}

}  // namespace
}  // namespace ctyx
