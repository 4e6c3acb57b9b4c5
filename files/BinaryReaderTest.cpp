/*
 * Exercises the bounded reader, the fixed-width text helpers, ReadFile and the writer on small
 * images and a few paths. The reader cases check the state after a refusal as well as the
 * exception. The writer case uses the same numbers as the first reader case, so both directions
 * are seen to agree on byte order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "files/BinaryReader.h"

namespace ctyx {
namespace {

TEST(BinaryReaderTest, DecodesLittleEndianAndRefusesToReadPastTheEnd) {
  const std::vector<std::uint8_t> bytes = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xAA};
  BinaryReader reader(bytes);
  EXPECT_EQ(reader.ReadU8(), 0x01);
  EXPECT_EQ(reader.ReadU16(), 0x1234);
  EXPECT_EQ(reader.ReadU32(), 0x12345678u);
  EXPECT_EQ(reader.Remaining(), 1u);
  EXPECT_THROW(reader.ReadU16(), StreamError);
  // A failed read consumes nothing.
  EXPECT_EQ(reader.Position(), 7u);
  EXPECT_EQ(reader.ReadU8(), 0xAA);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_THROW(reader.ReadU8(), StreamError);
}

TEST(BinaryReaderTest, RefusesCountsTheRemainingBytesCannotHoldBeforeAllocating) {
  const std::vector<std::uint8_t> bytes(24, 7);
  BinaryReader reader(bytes);
  std::vector<std::uint64_t> out{1, 2};
  // 24 bytes hold three 8-byte records, so four is the first count to be refused.
  EXPECT_THROW(reader.ReadRecords(out, 4), StreamError);
  EXPECT_THROW(reader.ReadRecords(out, 0xFFFFFFFFull), StreamError);
  EXPECT_THROW(reader.ReadRecords(out, 0x2000000000000001ull), StreamError);  // 8 x count wraps to 8
  // The old elements are still there because the count is checked before the resize.
  EXPECT_EQ(out.size(), 2u);
  EXPECT_EQ(reader.Position(), 0u);
  reader.ReadRecords(out, 3);
  EXPECT_EQ(out.size(), 3u);
  EXPECT_EQ(out[2], 0x0707070707070707ull);
  // A zero count is valid, even with nothing left to read, and still empties the vector.
  reader.ReadRecords(out, 0);
  EXPECT_TRUE(out.empty());
}

TEST(BinaryReaderTest, FixedWidthFieldsCutAndPad) {
  char field[8];
  StringToField(field, sizeof field, "abc");
  EXPECT_EQ(FieldToString(field, sizeof field), "abc");
  EXPECT_EQ(field[3], '\0');
  EXPECT_EQ(field[7], '\0');
  // Ten characters into eight bytes: the last two are cut and no NUL is stored, so FieldToString
  // must stop at the width.
  StringToField(field, sizeof field, "0123456789");
  EXPECT_EQ(std::string(field, 8), "01234567");
  EXPECT_EQ(FieldToString(field, sizeof field), "01234567");
}

TEST(BinaryReaderTest, ReadFileFailsForAMissingFileAFolderAndAnEndlessDevice) {
  EXPECT_THROW(BinaryReader::ReadFile("/nonexistent-folder-d1/x.bin"), StreamError);
  // With glibc a folder opens for reading and only the first fread fails, which exercises the
  // ferror check rather than the open check.
  EXPECT_THROW(BinaryReader::ReadFile("/"), StreamError);
  if (std::FILE* zero = std::fopen("/dev/zero", "rb")) {
    std::fclose(zero);
    // This stream has no end, so only the size limit, here 1 MiB, stops the read.
    EXPECT_THROW(BinaryReader::ReadFile("/dev/zero", 1 << 20), StreamError);
  }
}

TEST(BinaryWriterTest, WritesLittleEndianImages) {
  BinaryWriter writer;
  writer.WriteU8(1);
  writer.WriteU16(0x1234);
  writer.WriteU32(0x12345678u);
  writer.WriteZeros(2);
  EXPECT_EQ(writer.Bytes(), (std::vector<std::uint8_t>{1, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0, 0}));
}

}  // namespace
}  // namespace ctyx
