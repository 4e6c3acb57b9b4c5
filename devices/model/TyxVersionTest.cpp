/*
 * Checks that a version converts between one 32-bit number and its two 16-bit words, and that
 * equality looks at both words.
 */
#include <gtest/gtest.h>

#include "devices/model/TyxVersion.h"

namespace ctyx {
namespace {

TEST(TyxVersion, PacksMajorIntoTheHighWordAndMinorIntoTheLowWord) {
  TyxVersion v;
  EXPECT_EQ(v.GetVersion(), 0u);
  v.SetVersion(0x20001u);
  std::uint16_t major = 0, minor = 0;
  v.GetVersion(major, minor);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 1);
  EXPECT_EQ(v.GetVersion(), 0x20001u);
  // Nearly full words would reveal a sign extension or a spill between the halves.
  v.SetVersion(std::uint16_t{0xFFFF}, std::uint16_t{0xFFFE});
  EXPECT_EQ(v.GetVersion(), 0xFFFFFFFEu);
}

TEST(TyxVersion, ComparesBothWords) {
  EXPECT_EQ(TyxVersion(1, 2), TyxVersion(1, 2));
  EXPECT_NE(TyxVersion(1, 2), TyxVersion(2, 1));
  EXPECT_NE(TyxVersion(1, 2), TyxVersion(1, 3));
}

}  // namespace
}  // namespace ctyx
