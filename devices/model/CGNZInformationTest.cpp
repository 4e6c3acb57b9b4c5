/*
 * Checks the variable-length capability block in both directions, with hand-written bytes as well
 * as round trips. The accepted and rejected blocks sit on either side of each length check in
 * CreateFrom, and a rejected one must leave the object equal to its earlier state. Encode is
 * tested for exact size, for untouched bytes after the block and for lists too long for their
 * count byte. Buffers are prefilled with 0xEE so that stray writes can be seen.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devices/model/CGNZInformation.h"
#include "testing/LogCapture.h"

namespace ctyx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Turns the out-parameter getter into a return value that can be compared in a single expectation.
std::vector<std::uint16_t> RfPower(const CGNZInformation& info) {
  std::vector<std::uint16_t> out;
  info.GetRfPower(out);
  return out;
}

Bytes Lcf(const CGNZInformation& info) {
  Bytes out;
  info.GetLCF(out);
  return out;
}

// Returns an empty vector when Encode fails. On success it returns the whole buffer, including the
// 0xEE filler after the block, so two results compare equal only when both used the same
// bufferSize.
Bytes Encoded(const CGNZInformation& info, std::size_t bufferSize = 1024) {
  Bytes buffer(bufferSize, 0xEE);
  if (!info.Encode(buffer.data(), static_cast<std::uint32_t>(buffer.size()))) return {};
  return buffer;
}

// An object with every field away from its default, to see whether a failed
// decode touched it.
CGNZInformation Distinctive() {
  // The single-byte fields hold different values, so mixing two of them up would show. Each list
  // has one entry, so a failed decode that cleared or extended a list would show as well.
  CGNZInformation info;
  info.SetBandCode(BandCode::J_12H);
  info.AddRfPower(0x1111);
  info.SetInputLevelTable(0x21);
  info.SetAttStep(0x22);
  info.SetAttMax(0x23);
  info.SetAttMin(0x24);
  info.AddLCF(0x25);
  info.SetPhantomTable(0x26);
  return info;
}

TEST(CGNZInformation, DefaultEncodesToBand255AndZeros) {
  const CGNZInformation info;
  EXPECT_EQ(info.GetBandCode(), BandCode::Unknown);
  // Eight bytes is exactly what an object with empty lists needs, so this also proves that a
  // buffer without spare room is accepted.
  Bytes buffer(8, 0xEE);
  ASSERT_TRUE(info.Encode(buffer.data(), 8));
  EXPECT_EQ(buffer, (Bytes{255, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(CGNZInformation, DecodesEveryFieldOfAHandWrittenBlock) {
  // With N = 3 the RF values fill bytes 2-7, the four table bytes 8-11, M byte 12, the low-cut
  // values 13-14 and the phantom table byte 15. That makes 8 + 2 * 3 + 2 = 16 bytes.
  const Bytes block = {
      0x28,              // band code, kept as it is
      3,                 // N
      0x01, 0x2C,        // 300
      0x81, 0x2C,        // mode bits kept: 0x812C
      0xFF, 0xFF,        //
      0x07,              // input-level table
      0x01, 0x14, 0xEC,  // att step, max, min
      2,    16,   32,    // M, low-cut values
      0x03,              // phantom table
  };
  CGNZInformation info;
  ASSERT_TRUE(info.CreateFrom(block.data(), static_cast<std::uint32_t>(block.size())));
  EXPECT_EQ(static_cast<int>(info.GetBandCode()), 0x28);
  EXPECT_EQ(RfPower(info), (std::vector<std::uint16_t>{300, 0x812C, 0xFFFF}));
  EXPECT_EQ(info.GetInputLevelTable(), 0x07);
  EXPECT_EQ(info.GetAttStep(), 0x01);
  EXPECT_EQ(info.GetAttMax(), 0x14);
  // The minimum is kept as the unsigned byte 0xEC, without any sign conversion.
  EXPECT_EQ(info.GetAttMin(), 0xEC);
  EXPECT_EQ(Lcf(info), (Bytes{16, 32}));
  EXPECT_EQ(info.GetPhantomTable(), 0x03);
  // Encoding gives the same bytes back, and leaves the rest of the buffer alone.
  Bytes buffer(30, 0xEE);
  ASSERT_TRUE(info.Encode(buffer.data(), 30));
  Bytes expected = block;
  expected.resize(30, 0xEE);
  EXPECT_EQ(buffer, expected);
}

TEST(CGNZInformation, RoundTripsThroughEncodeAndCreateFrom) {
  // The pairs are N and M. The last one fills both count bytes and gives the largest block, 8 +
  // 510 + 255 = 773 bytes.
  const std::pair<int, int> sizes[] = {{0, 0}, {1, 0}, {0, 1}, {3, 2}, {11, 0}, {255, 255}};
  for (auto [n, m] : sizes) {
    CGNZInformation info;
    info.SetBandCode(BandCode::CN_TV35);
    // A step of 257 (0x0101) changes both bytes of the value each time, so swapped or repeated
    // bytes would show. Larger i wrap around at 16 bits, which does no harm because the wrapped
    // value is the one stored and compared.
    for (int i = 0; i < n; ++i) info.AddRfPower(static_cast<std::uint16_t>(0x8000 + i * 257));
    info.SetInputLevelTable(4);
    info.SetAttStep(1);
    info.SetAttMax(20);
    info.SetAttMin(0);
    for (int i = 0; i < m; ++i) info.AddLCF(static_cast<std::uint8_t>(i * 3));
    info.SetPhantomTable(9);
    const std::size_t size = 8 + 2 * n + m;
    // The buffer has exactly the computed size, so a wrong length formula makes Encode fail or
    // leaves the decoder short.
    Bytes buffer(size);
    ASSERT_TRUE(info.Encode(buffer.data(), static_cast<std::uint32_t>(size))) << n << "/" << m;
    // A fresh object is needed for each round: CreateFrom appends, so a reused one would also hold
    // the lists of the round before.
    CGNZInformation decoded;
    ASSERT_TRUE(decoded.CreateFrom(buffer.data(), static_cast<std::uint32_t>(size))) << n << "/" << m;
    EXPECT_TRUE(decoded == info) << n << "/" << m;
  }
}

// A block that must decode, with the complete lists expected from an object that started with
// none.
struct Accepted {
  const char* name;
  Bytes block;
  std::vector<std::uint16_t> rf;
  Bytes lcf;
  std::uint8_t phantom;  // the Distinctive object's 0x26 when the byte is missing
};

TEST(CGNZInformation, AcceptsTheShortestConsistentBlocks) {
  // In the second case 7 bytes remain after the band code and N. The RF value takes 2 and the four
  // table bytes and M take 5, so nothing is left for the phantom table, which is allowed because M
  // is 0. In the third, 3 bytes remain after M = 2, enough for both values and the phantom byte.
  const Accepted cases[] = {
      {"eight bytes, no lists: byte 7 is the phantom table", {5, 0, 1, 2, 3, 4, 0, 0x77}, {}, {}, 0x77},
      {"one RF value, no low-cut, no phantom byte", {5, 1, 0x01, 0x2C, 1, 2, 3, 4, 0}, {300}, {}, 0x26},
      {"two low-cut values and the phantom byte", {5, 0, 1, 2, 3, 4, 2, 8, 9, 0x55}, {}, {8, 9}, 0x55},
      {"bytes after the phantom table are ignored", {5, 0, 1, 2, 3, 4, 0, 0x44, 0x99, 0x99}, {}, {}, 0x44},
  };
  for (const Accepted& c : cases) {
    CGNZInformation info;
    // A non-zero start value tells a phantom table that was kept from one that was reset to 0.
    info.SetPhantomTable(0x26);
    ASSERT_TRUE(info.CreateFrom(c.block.data(), static_cast<std::uint32_t>(c.block.size()))) << c.name;
    EXPECT_EQ(static_cast<int>(info.GetBandCode()), 5) << c.name;
    EXPECT_EQ(RfPower(info), c.rf) << c.name;
    EXPECT_EQ(info.GetInputLevelTable(), 1) << c.name;
    EXPECT_EQ(info.GetAttStep(), 2) << c.name;
    EXPECT_EQ(info.GetAttMax(), 3) << c.name;
    EXPECT_EQ(info.GetAttMin(), 4) << c.name;
    EXPECT_EQ(Lcf(info), c.lcf) << c.name;
    EXPECT_EQ(info.GetPhantomTable(), c.phantom) << c.name;
  }
}

// Band code, N = 255, 510 bytes of RF values, then `tail` more bytes.
Bytes MaxRfValuesThen(std::size_t tail) {
  // The fixed part is the band code, N and 2 * 255 = 510 bytes of values, so tail decides which
  // later check the block reaches.
  Bytes block(2 + 510 + tail, 0);
  block[1] = 255;
  return block;
}

// The size is separate so that the empty case can pass 0 together with a valid pointer, and so
// tests the length check, not the null check.
struct Rejected {
  const char* name;
  Bytes block;
  std::uint32_t size;  // bytes handed over (may be less than the block)
};

TEST(CGNZInformation, RejectsInconsistentBlocksAndLeavesTheObjectUntouched) {
  // Each length check is met at its edge. Three RF values need 6 bytes and exactly 6 remain, which
  // fails because something must follow them. With two low-cut values and only 2 bytes left, the
  // phantom byte is missing. With 255 RF values, 4 bytes remain for the table bytes and none for
  // M, so the failure comes after all the values were decoded.
  const Rejected cases[] = {
      {"seven bytes", {5, 0, 1, 2, 3, 4, 0}, 7},
      {"no bytes", {5}, 0},
      {"one RF value in eight bytes: no room for M", {5, 1, 0x01, 0x2C, 1, 2, 3, 4}, 8},
      {"RF values run past the end", {5, 4, 1, 1, 1, 1, 1, 1, 1}, 9},
      {"RF values end exactly at the end", {5, 3, 1, 1, 1, 1, 1, 1}, 8},
      {"block ends before the attenuation maximum", {5, 2, 0, 1, 0, 2, 1, 2}, 8},
      {"two low-cut values without the phantom byte", {5, 0, 1, 2, 3, 4, 2, 8, 9}, 9},
      {"low-cut values run past the end", {5, 0, 1, 2, 3, 4, 9, 8, 9, 1}, 10},
      {"255 RF values and no room for M", MaxRfValuesThen(4), 2 + 510 + 4},
  };
  for (const Rejected& c : cases) {
    CGNZInformation info = Distinctive();
    EXPECT_FALSE(info.CreateFrom(c.block.data(), c.size)) << c.name;
    EXPECT_TRUE(info == Distinctive()) << c.name;
    EXPECT_EQ(RfPower(info), std::vector<std::uint16_t>{0x1111}) << c.name;
    EXPECT_EQ(Lcf(info), Bytes{0x25}) << c.name;
  }
  // The size is plausible, so only the null pointer can cause the refusal.
  CGNZInformation info = Distinctive();
  EXPECT_FALSE(info.CreateFrom(nullptr, 100));
  EXPECT_TRUE(info == Distinctive());
}

TEST(CGNZInformation, OnlyAMissingOrTooShortBlockIsLogged) {
  tessaly::testing::LogCapture log(2);
  CGNZInformation info;
  const std::uint8_t shortBlock[7] = {};
  EXPECT_FALSE(info.CreateFrom(shortBlock, 7));
  EXPECT_FALSE(info.CreateFrom(nullptr, 0));
  const std::uint8_t inconsistent[8] = {5, 1, 0x01, 0x2C, 1, 2, 3, 4};
  EXPECT_FALSE(info.CreateFrom(inconsistent, 8));  // a later check: no line
  std::vector<std::string> lines;
  for (const auto& e : log.Entries()) {
    // The capture may hold lines from elsewhere, so only those naming this class are counted.
    if (e.text.find("CGNZInformation") == std::string::npos) continue;
    EXPECT_EQ(e.verbosity, 1);
    EXPECT_EQ(e.category, "ERROR");
    lines.push_back(e.text);
  }
  // The number in parentheses is the size handed over, so a null pointer is logged with its size
  // too.
  EXPECT_EQ(lines, (std::vector<std::string>{"<CGNZInformation::CreateFrom(7)> <Invalid raw data.>",
                                             "<CGNZInformation::CreateFrom(0)> <Invalid raw data.>"}));
}

TEST(CGNZInformation, CreateFromAppendsToTheListsItHolds) {
  // The lists are not cleared first (a fresh object starts with both empty).
  CGNZInformation info = Distinctive();
  // M is 1 with the value 7, and the phantom table is 0x10. The lists grow by one entry each,
  // while the single-byte fields are replaced, so decoding twice into one object repeats its list
  // entries.
  const Bytes block = {5, 1, 0x01, 0x2C, 1, 2, 3, 4, 1, 7, 0x10};
  ASSERT_TRUE(info.CreateFrom(block.data(), static_cast<std::uint32_t>(block.size())));
  EXPECT_EQ(RfPower(info), (std::vector<std::uint16_t>{0x1111, 300}));
  EXPECT_EQ(Lcf(info), (Bytes{0x25, 7}));
  EXPECT_EQ(info.GetPhantomTable(), 0x10);
}

TEST(CGNZInformation, EncodeNeedsRoomForTheWholeBlockAndWritesNothingOtherwise) {
  CGNZInformation info;
  info.AddRfPower(300);
  info.AddRfPower(301);
  info.AddLCF(4);
  // Two RF values take 4 bytes and one low-cut value takes 1, on top of the fixed 8, which makes
  // 13.
  const std::uint32_t need = 8 + 4 + 1;
  Bytes buffer(30, 0xEE);
  // The real buffer is larger than the size stated, so a write past the limit would land in the
  // 0xEE filler and be caught by the next check.
  EXPECT_FALSE(info.Encode(buffer.data(), need - 1));
  EXPECT_EQ(buffer, Bytes(30, 0xEE));
  EXPECT_FALSE(info.Encode(nullptr, 30));
  ASSERT_TRUE(info.Encode(buffer.data(), 30));
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + need),
            (Bytes{255, 2, 0x01, 0x2C, 0x01, 0x2D, 0, 0, 0, 0, 1, 4, 0}));
  EXPECT_EQ(Bytes(buffer.begin() + need, buffer.end()), Bytes(30 - need, 0xEE));
}

// A count of 256 would be cut to 0 in its byte and the block would no longer describe itself, so
// Encode must refuse. Each list is tested alone, because either one is enough to fail.
TEST(CGNZInformation, EncodeFailsWhenAListOutgrowsItsCountByte) {
  CGNZInformation rf;
  for (int i = 0; i < 256; ++i) rf.AddRfPower(static_cast<std::uint16_t>(i));
  CGNZInformation lcf;
  for (int i = 0; i < 256; ++i) lcf.AddLCF(static_cast<std::uint8_t>(i));
  for (const CGNZInformation* info : {&rf, &lcf}) {
    // 2048 bytes is far more than the 8 + 512 needed at most here, so the refusal cannot come from
    // lack of room.
    Bytes buffer(2048, 0xEE);
    EXPECT_FALSE(info->Encode(buffer.data(), static_cast<std::uint32_t>(buffer.size())));
    EXPECT_EQ(buffer, Bytes(2048, 0xEE));
  }
  // 255 entries still fit.
  CGNZInformation full;
  for (int i = 0; i < 255; ++i) full.AddRfPower(static_cast<std::uint16_t>(i));
  // The block takes 8 + 510 = 518 bytes, which fits the default buffer of 1024.
  const Bytes buffer = Encoded(full);
  ASSERT_FALSE(buffer.empty());
  EXPECT_EQ(buffer[1], 255);
}

// The value passes through copy and move construction, then copy and move assignment, and is
// compared with the original after each step. Objects that were moved from are not read again.
TEST(CGNZInformation, CopiesAndMovesKeepEveryField) {
  const CGNZInformation original = Distinctive();
  CGNZInformation copy(original);
  EXPECT_TRUE(copy == original);
  CGNZInformation moved(std::move(copy));
  EXPECT_TRUE(moved == original);
  CGNZInformation assigned;
  assigned = moved;
  EXPECT_TRUE(assigned == original);
  CGNZInformation moveAssigned;
  moveAssigned = std::move(assigned);
  EXPECT_TRUE(moveAssigned == original);
  EXPECT_EQ(Encoded(moveAssigned), Encoded(original));
}

}  // namespace
}  // namespace ctyx
