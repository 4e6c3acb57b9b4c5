// Test helpers for the status record classes (SetRawData(data, size),
// GetRawData().raw): a record read from a whole block, its bytes, a padded
// text field, and sweeps of the decoded getters over every value of a byte.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

namespace ctyx::statustest {

// The record of a whole block; the block must be taken.
template <class Status, std::size_t N>
Status FromBytes(const std::array<std::uint8_t, N>& block) {
  Status s;
  EXPECT_TRUE(s.SetRawData(block.data(), N));
  return s;
}

template <class Status>
std::vector<std::uint8_t> Bytes(const Status& s) {
  const auto& raw = s.GetRawData().raw;
  return {std::begin(raw), std::end(raw)};
}

// A text field as the devices fill it: the text, then blanks.
inline std::vector<std::uint8_t> Text(const char* t, std::size_t width) {
  std::vector<std::uint8_t> v(width, ' ');
  for (std::size_t i = 0; i < width && t[i] != '\0'; ++i) v[i] = static_cast<std::uint8_t>(t[i]);
  return v;
}

// One decoded getter swept over all 256 values of its byte, the rest of the
// block 0: expected gives what the getter must return for each value.
template <class Status>
struct Sweep {
  const char* name;
  int offset;
  std::function<unsigned(std::uint8_t)> expected;
  std::function<unsigned(const Status&)> get;
};

template <class Status, typename R>
std::function<unsigned(const Status&)> Get(R (Status::*getter)() const) {
  return [=](const Status& s) { return static_cast<unsigned>((s.*getter)()); };
}

// The field (b >> shift) & mask when it is one of codes, otherwise the "unknown" code.
inline std::function<unsigned(std::uint8_t)> OneOf(std::vector<unsigned> codes, int shift = 0,
                                                   unsigned mask = 0xFF, unsigned otherwise = 255) {
  return [=](std::uint8_t b) {
    const unsigned v = (b >> shift) & mask;
    for (unsigned c : codes) {
      if (c == v) return v;
    }
    return otherwise;
  };
}

inline std::function<unsigned(std::uint8_t)> Bits(int shift, unsigned mask) {
  return [=](std::uint8_t b) { return (b >> shift) & mask; };
}

inline std::function<unsigned(std::uint8_t)> BitOf(int bit) { return Bits(bit, 1); }

// The block type first: ExpectSweeps<Block>(sweeps).
template <class Block, class Status, std::size_t N>
void ExpectSweeps(const Sweep<Status> (&sweeps)[N]) {
  for (const Sweep<Status>& sweep : sweeps) {
    for (unsigned v = 0; v < 256; ++v) {
      Block b{};
      b[sweep.offset] = static_cast<std::uint8_t>(v);
      ASSERT_EQ(sweep.get(FromBytes<Status>(b)), sweep.expected(static_cast<std::uint8_t>(v)))
          << sweep.name << " byte " << v;
    }
  }
}

}  // namespace ctyx::statustest
