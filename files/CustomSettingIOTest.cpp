/*
 * Checks the byte layout of a custom setting block, then its limits and refusals. Blocks are built
 * through AddTvBand and AddCustomGP, turned into bytes by SaveBlock and, in the load tests, read
 * back through a BinaryReader, in some of them after a byte was changed or cut off. The tests that
 * look for a log line create their LogCapture before the failing call, since the line tells which
 * check refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/BinaryReader.h"
#include "files/CustomSettingIO.h"
#include "testing/LogCapture.h"

namespace ctyx {
namespace {

using tessaly::testing::LogCapture;
using Bytes = std::vector<std::uint8_t>;

// Uses EXPECT because a fatal ASSERT can't stand in a function that returns a value. The size
// check holds GetSize to what Save really wrote for each block passed through here.
Bytes SaveBlock(const CustomSettingIO& block) {
  BinaryWriter out;
  EXPECT_TRUE(block.Save(out));
  EXPECT_EQ(out.Size(), block.GetSize());
  return out.Bytes();
}

TEST(CustomSettingIOTest, BlockSizesFollowTheCounts) {
  CustomSettingIO empty;
  const Bytes e = SaveBlock(empty);
  ASSERT_EQ(e.size(), 256u);
  EXPECT_EQ(e[0], 0x00);  // header size 256, little-endian
  EXPECT_EQ(e[1], 0x01);

  // The header, 2 bands of 3 bytes and 3 groups of 2 + 4 * 2 bytes give 256 + 6 + 30 = 292. The
  // type 0x1FF doesn't fit its one-byte field, so 0xFF remains.
  CustomSettingIO block(true, "Hall", Location::Europe, Destination::CE_W, 0x1FF);
  ASSERT_TRUE(block.AddTvBand(true, 1, 2));
  ASSERT_TRUE(block.AddTvBand(false, 3, 4));
  for (std::uint8_t band : {5, 6, 7}) ASSERT_TRUE(block.AddCustomGP(band == 6, band, {0x0102, 2, 3, 0xFFFF}));
  const Bytes b = SaveBlock(block);
  ASSERT_EQ(b.size(), 292u);
  EXPECT_EQ(b[2], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[16])), "Hall");
  EXPECT_EQ(b[32], 3);
  EXPECT_EQ(b[33], 53);
  EXPECT_EQ(b[34], 0xFF);  // the type's low byte
  EXPECT_EQ(b[35], 2);
  EXPECT_EQ(b[36], 3);
  EXPECT_EQ(b[37], 4);
  EXPECT_EQ(Bytes(b.begin() + 256, b.begin() + 262), (Bytes{1, 1, 2, 0, 3, 4}));
  // Groups start at 262 and take 10 bytes each, so the second is at 272: enable byte, band code 6,
  // then the frequencies low byte first, 0x0102 as 2, 1.
  EXPECT_EQ(Bytes(b.begin() + 272, b.begin() + 282), (Bytes{1, 6, 2, 1, 2, 0, 3, 0, 0xFF, 0xFF}));
}

TEST(CustomSettingIOTest, RoundTripsEveryFieldAndCopiesOwnTheirGroups) {
  CustomSettingIO block(false, "12345678xyzw", Location::China, Destination::CN_CN2935W, 9);
  EXPECT_EQ(block.GetCustomName(), "12345678");
  block.EnableCustomSetting(true);
  ASSERT_TRUE(block.AddTvBand(true, 0xA0, 0xA1));
  ASSERT_TRUE(block.AddCustomGP(true, 0x31, {100, 200}));
  ASSERT_TRUE(block.AddCustomGP(false, 0x32, {300, 400}));
  const Bytes b = SaveBlock(block);

  CustomSettingIO back;
  BinaryReader in(b);
  ASSERT_TRUE(back.Load(in));
  EXPECT_TRUE(in.AtEnd());
  // The raw comparison also covers the reserved bytes, which the getter checks below don't look
  // at.
  EXPECT_EQ(std::memcmp(&back.GetCustomInfoHeader(), &block.GetCustomInfoHeader(), 256), 0);
  EXPECT_TRUE(back.HasCustomSetting());
  EXPECT_EQ(back.GetCustomName(), "12345678");
  EXPECT_EQ(back.GetLocation(), Location::China);
  EXPECT_EQ(back.GetDestination(), Destination::CN_CN2935W);
  EXPECT_EQ(back.GetCustomType(), 9);
  ASSERT_EQ(back.GetTvBands().size(), 1u);
  EXPECT_EQ(back.GetTvBands()[0].GuardBandUpper, 0xA1);
  ASSERT_EQ(back.GetCustomGPs().size(), 2u);
  EXPECT_EQ(*back.GetCustomGPs()[1], *block.GetCustomGPs()[1]);

  CustomSettingIO copy(back);
  // Groups are held by pointer: different addresses show that the copy has its own, and the equal
  // bytes that their contents came along.
  EXPECT_NE(copy.GetCustomGPs()[0], back.GetCustomGPs()[0]);
  EXPECT_EQ(SaveBlock(copy), b);
  CustomSettingIO assigned;
  assigned = back;
  EXPECT_EQ(SaveBlock(assigned), b);
}

TEST(CustomSettingIOTest, LimitsOfTvBandsAndGroups) {
  LogCapture log(1);
  CustomSettingIO block;
  for (int i = 0; i < 255; ++i) ASSERT_TRUE(block.AddTvBand(true, 1, 1));
  EXPECT_EQ(block.GetCustomInfoHeader().L1, 255);
  EXPECT_FALSE(block.AddTvBand(true, 1, 1));
  EXPECT_TRUE(log.Contains("<CustomSettingIO::AddTvBand> <Maximum number reached.>"));

  // A group takes at most 254 frequencies. The refused one must also leave N1 unset, or the group
  // of 254 that follows would not match it.
  EXPECT_FALSE(block.AddCustomGP(true, 1, std::vector<std::uint16_t>(255, 1)));
  EXPECT_TRUE(log.Contains("<CustomSettingIO::AddCustomGP> <Maximum number reached. [Frequency]>"));
  ASSERT_TRUE(block.AddCustomGP(true, 1, std::vector<std::uint16_t>(254, 1)));
  EXPECT_FALSE(block.AddCustomGP(true, 1, {1}));
  EXPECT_TRUE(log.Contains("<CustomSettingIO::AddCustomGP> <Invalid number of frequencies.>"));

  CustomSettingIO many;
  for (int i = 0; i < 255; ++i) ASSERT_TRUE(many.AddCustomGP(true, 1, {}));
  EXPECT_FALSE(many.AddCustomGP(true, 1, {}));
  EXPECT_TRUE(log.Contains("<CustomSettingIO::AddCustomGP> <Maximum number reached. [Custom GP]>"));
}

TEST(CustomSettingIOTest, AnEmptyFirstGroupLetsTheNextFixNAndSaveRefusesIt) {
  LogCapture log(0);
  CustomSettingIO block;
  ASSERT_TRUE(block.AddCustomGP(true, 1, {}));
  ASSERT_TRUE(block.AddCustomGP(true, 2, {1, 2, 3}));
  // An N1 of 0 counts as not yet fixed, so the second group sets it to 3 while the first still has
  // no frequencies; Save finds that mismatch.
  EXPECT_EQ(block.GetCustomInfoHeader().N1, 3);
  BinaryWriter out;
  EXPECT_FALSE(block.Save(out));
  EXPECT_EQ(out.Size(), 0u);
  EXPECT_TRUE(log.Contains("<CustomSettingIO::Save> <Invalid MAX Custom CH Num(N1)>"));
}

TEST(CustomSettingIOTest, SaveRefusesHeaderCountsThatDisagreeWithTheEntries) {
  // A load that fails half-way keeps the header it read and empties the
  // entries, so its counts no longer match: Save must refuse, writing nothing.
  LogCapture log(0);
  CustomSettingIO withBands;
  ASSERT_TRUE(withBands.AddTvBand(true, 1, 2));
  CustomSettingIO withGroups;
  ASSERT_TRUE(withGroups.AddCustomGP(true, 1, {7}));
  struct Case {
    const CustomSettingIO* block;
    const char* line;
  };
  for (const Case& c : {Case{&withBands, "<CustomSettingIO::Save> <Invalid TV BAND Num(L1)>"},
                        Case{&withGroups, "<CustomSettingIO::Save> <Invalid MAX Custom GP Num(M1)>"}}) {
    Bytes b = SaveBlock(*c.block);
    // The header stays whole, but only 2 of the band's 3 bytes, or 3 of the group's 4, are left,
    // so Load fails after it has taken the counts.
    b.pop_back();
    CustomSettingIO broken;
    BinaryReader in(b);
    EXPECT_FALSE(broken.Load(in));
    EXPECT_TRUE(broken.GetTvBands().empty());
    EXPECT_TRUE(broken.GetCustomGPs().empty());
    BinaryWriter out;
    EXPECT_FALSE(broken.Save(out));
    EXPECT_EQ(out.Size(), 0u);
    EXPECT_TRUE(log.Contains(c.line));
  }
  EXPECT_TRUE(log.Contains("<CustomSettingIO::Load> <Error[record count beyond end of file]>"));
  EXPECT_TRUE(log.Contains("<CustomGPIO::Load> <Error[record count beyond end of file]>"));
  EXPECT_TRUE(log.Contains("<CustomSettingIO::Load> <Error[Custom GP]>"));
}

TEST(CustomSettingIOTest, AGroupEnableByteOtherThanOneLoadsAsDisabledAndSavesAsZero) {
  CustomSettingIO block;
  ASSERT_TRUE(block.AddCustomGP(true, 0x40, {5}));
  Bytes b = SaveBlock(block);
  // With no TV bands the first group starts right after the header, so this is its enable byte.
  b[256] = 2;
  CustomSettingIO back;
  BinaryReader in(b);
  ASSERT_TRUE(back.Load(in));
  EXPECT_FALSE(back.GetCustomGPs()[0]->IsEnabled());
  EXPECT_EQ(SaveBlock(back)[256], 0);
}

TEST(CustomSettingIOTest, EveryTruncatedPrefixFailsAndEmptiesTheEntries) {
  CustomSettingIO block;
  ASSERT_TRUE(block.AddTvBand(true, 1, 2));
  ASSERT_TRUE(block.AddCustomGP(true, 1, {7, 8}));
  ASSERT_TRUE(block.AddCustomGP(true, 1, {9, 10}));
  const Bytes b = SaveBlock(block);
  for (std::size_t n = 0; n < b.size(); ++n) {
    // Starting from a filled block proves that Load itself empties the lists. Of 256 + 3 + 2 * 6 =
    // 271 bytes, a prefix of 265 ends after one whole group, which must be dropped too.
    CustomSettingIO back(block);
    BinaryReader in(b.data(), n);
    ASSERT_FALSE(back.Load(in)) << n;
    EXPECT_TRUE(back.GetTvBands().empty());
    EXPECT_TRUE(back.GetCustomGPs().empty());
  }
}

}  // namespace
}  // namespace ctyx
