/*
 * Exercises the buffer's ownership rules: when a block is reused, replaced, copied, adopted or
 * handed over, and what remains after a failure. A moved block is told from a copied one by
 * comparing addresses, since equal bytes alone would not show the difference. Blocks given to
 * Attach come from malloc because they are attached in heap mode, and a block taken out by Detach
 * is freed in the mode of its buffer. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "devices/model/CTyxBuffer.h"

namespace ctyx {
namespace {

// Copies the contents out so that size and bytes are compared in one step. An empty buffer gives
// an empty vector, since adding 0 to a null pointer is valid.
std::vector<std::uint8_t> Bytes(const CTyxBuffer& buf) {
  return std::vector<std::uint8_t>(buf.GetData(), buf.GetData() + buf.GetSize());
}

TEST(CTyxBuffer, AllocateReusesALargeEnoughBlockAndReplacesASmallerOne) {
  CTyxBuffer buf;
  ASSERT_TRUE(buf.Allocate(100));
  std::uint32_t size = 0;
  std::uint8_t* block = buf.GetBuffer(size);
  ASSERT_EQ(size, 100u);
  std::memset(block, 0xAB, size);
  // 40 fits the capacity of 100, so the block stays and only the size shrinks.
  ASSERT_TRUE(buf.Allocate(40));
  EXPECT_EQ(buf.GetData(), block);
  EXPECT_EQ(buf.GetSize(), 40u);
  EXPECT_EQ(buf.GetCapacity(), 100u);
  EXPECT_EQ(buf.GetData()[39], 0xAB);  // bytes are not cleared on reuse
  ASSERT_TRUE(buf.Allocate(200));
  EXPECT_EQ(buf.GetSize(), 200u);
  EXPECT_EQ(buf.GetCapacity(), 200u);
  // 150 fits the block of 200, so the zeroes have to be written; they cannot come with fresh
  // memory.
  ASSERT_TRUE(buf.AllocateAndZeroFill(150));
  EXPECT_EQ(Bytes(buf), std::vector<std::uint8_t>(150, 0));
}

TEST(CTyxBuffer, AllocateZeroAndReleaseEmptyTheBuffer) {
  CTyxBuffer buf;
  EXPECT_TRUE(buf.IsEmpty());
  ASSERT_TRUE(buf.Allocate(8));
  EXPECT_FALSE(buf.IsEmpty());
  // Asking for 0 bytes succeeds but also gives up the block, so the capacity drops to 0 with the
  // size.
  EXPECT_TRUE(buf.Allocate(0));
  EXPECT_TRUE(buf.IsEmpty());
  EXPECT_EQ(buf.GetData(), nullptr);
  EXPECT_EQ(buf.GetCapacity(), 0u);
  ASSERT_TRUE(buf.Allocate(8));
  buf.Release();
  EXPECT_EQ(buf.GetData(), nullptr);
  EXPECT_EQ(buf.GetSize(), 0u);
}

TEST(CTyxBuffer, SetCopiesAndAFailedSetLeavesTheBufferEmpty) {
  const std::uint8_t data[] = {1, 2, 3, 0x80, 0xFF};
  CTyxBuffer buf;
  ASSERT_TRUE(buf.Set(data, sizeof(data)));
  EXPECT_EQ(Bytes(buf), std::vector<std::uint8_t>(std::begin(data), std::end(data)));

  EXPECT_FALSE(buf.Set(nullptr, 4));  // no source for four bytes
  EXPECT_TRUE(buf.IsEmpty());
  EXPECT_EQ(buf.GetData(), nullptr);

  EXPECT_TRUE(buf.Set(nullptr, 0));
  EXPECT_TRUE(buf.IsEmpty());
}

TEST(CTyxBuffer, SetFromItsOwnBytesShiftsThem) {
  const std::uint8_t data[] = {1, 2, 3, 4, 5};
  CTyxBuffer buf;
  ASSERT_TRUE(buf.Set(data, 5));
  // The source lies inside the buffer's own block, so its bytes must not be freed or overwritten
  // before they are read. Offset 2 and length 3 leave 3, 4, 5.
  ASSERT_TRUE(buf.Set(buf.GetData() + 2, 3));
  EXPECT_EQ(Bytes(buf), (std::vector<std::uint8_t>{3, 4, 5}));
}

TEST(CTyxBuffer, DetachHandsTheBlockOverAndLeavesTheBufferEmpty) {
  const std::uint8_t data[] = {9, 8, 7};
  CTyxBuffer buf;
  ASSERT_TRUE(buf.Set(data, 3));
  std::uint32_t size = 0;
  std::uint8_t* block = buf.Detach(size);
  EXPECT_EQ(size, 3u);
  EXPECT_TRUE(buf.IsEmpty());
  EXPECT_EQ(buf.GetData(), nullptr);
  EXPECT_EQ(block[0], 9);
  CTyxBuffer::FreeBlock(block, size, true);  // the buffer's destructor frees nothing (ASan would tell)
}

TEST(CTyxBuffer, DetachIntoAnotherBufferMovesBlockSizeAndMode) {
  const std::uint8_t data[] = {1, 2};
  // Source and target start in different modes. The mode has to travel with the block, or the
  // target would later free pages as heap memory.
  CTyxBuffer source(false);
  ASSERT_TRUE(source.Set(data, 2));
  const std::uint8_t* block = source.GetData();
  CTyxBuffer target;
  ASSERT_TRUE(target.Allocate(10));
  EXPECT_TRUE(source.Detach(target));
  EXPECT_EQ(target.GetData(), block);
  EXPECT_EQ(target.GetSize(), 2u);
  EXPECT_FALSE(target.IsHeap());
  EXPECT_TRUE(source.IsEmpty());
  EXPECT_TRUE(target.Detach(target));  // into itself: nothing lost
  EXPECT_EQ(target.GetSize(), 2u);
}

TEST(CTyxBuffer, AttachAdoptsABlock) {
  CTyxBuffer buf;
  ASSERT_TRUE(buf.Allocate(4));
  auto* block = static_cast<std::uint8_t*>(std::malloc(6));
  std::memset(block, 5, 6);
  buf.Attach(block, 6, true);
  EXPECT_EQ(buf.GetData(), block);
  EXPECT_EQ(buf.GetSize(), 6u);
  EXPECT_EQ(buf.GetCapacity(), 6u);
  buf.Attach(block, 6, true);  // the own block again: not freed
  EXPECT_EQ(buf.GetData()[5], 5);
}

TEST(CTyxBuffer, AssignmentCopiesBytesAndModeAndSelfAssignmentKeepsThem) {
  const std::uint8_t data[] = {4, 5, 6};
  CTyxBuffer source(false);
  ASSERT_TRUE(source.Set(data, 3));
  CTyxBuffer copy;
  copy = source;
  EXPECT_FALSE(copy.IsHeap());
  EXPECT_NE(copy.GetData(), source.GetData());
  EXPECT_EQ(Bytes(copy), Bytes(source));
  CTyxBuffer& alias = copy;
  copy = alias;
  EXPECT_EQ(Bytes(copy), (std::vector<std::uint8_t>{4, 5, 6}));
  CTyxBuffer constructed(copy);
  EXPECT_EQ(Bytes(constructed), Bytes(copy));
  // Assigning an empty heap buffer drops the bytes and also switches the mode back to heap.
  copy = CTyxBuffer();
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_TRUE(copy.IsHeap());
}

TEST(CTyxBuffer, EqualityComparesSizeThenPresenceThenBytes) {
  const std::uint8_t a[] = {1, 2, 3};
  const std::uint8_t b[] = {1, 2, 4};
  CTyxBuffer x, y;
  EXPECT_TRUE(x == y);  // two empty buffers
  ASSERT_TRUE(x.Set(a, 3));
  ASSERT_TRUE(y.Set(a, 3));
  EXPECT_TRUE(x == y);
  ASSERT_TRUE(y.Set(b, 3));
  EXPECT_FALSE(x == y);
  ASSERT_TRUE(y.Set(a, 2));
  EXPECT_FALSE(x == y);

  // A block of size 0 is data that an empty buffer does not have.
  CTyxBuffer empty, zeroSized;
  // Both sizes are 0, so the comparison is decided by one buffer having a block and the other
  // none.
  zeroSized.Attach(std::malloc(1), 0, true);
  EXPECT_TRUE(zeroSized.IsEmpty());
  EXPECT_FALSE(empty == zeroSized);
  EXPECT_FALSE(zeroSized == empty);
}

}  // namespace
}  // namespace ctyx
