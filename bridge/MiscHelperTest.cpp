/*
 * Checks the text and address conversions with literal inputs and exact results, chiefly at the
 * edges: null or empty text, surplus tokens, numbers too large for a byte, fields without a
 * terminator and cuts inside a character. Token lists and the address buffer start with stale
 * content, so a function that fails to clear them is caught.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/MiscHelper.h"

namespace nativeHelper {
namespace {

TEST(MiscHelper, TokensSkipEmptyOnes) {
  const struct {
    const char* text;
    std::vector<std::string> tokens;
  } cases[] = {
      {"192.168.1.10", {"192", "168", "1", "10"}},
      {"1..2.3", {"1", "2", "3"}},
      {".1.2.", {"1", "2"}},
      {"", {}},
      {"...", {}},
      {"a.b.c.d.e.f", {"a", "b", "c", "d", "e", "f"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> tokens{"stale"};
    EXPECT_EQ(MiscHelper::GetStringToken(c.text, tokens, '.'), static_cast<int>(c.tokens.size()));
    EXPECT_EQ(tokens, c.tokens);
  }
  std::vector<std::string> tokens{"stale"};
  EXPECT_EQ(MiscHelper::GetStringToken(nullptr, tokens, '.'), 0);
  EXPECT_TRUE(tokens.empty());
}

TEST(MiscHelper, AddressTextBecomesFourBytesTokenByToken) {
  // 99999999999 does not fit in 32 bits, yet wrapping keeps its low 8 bits, which are 255. "0x10"
  // stops at the x and gives 0.
  const struct {
    const char* text;
    std::uint8_t bytes[4];
  } cases[] = {
      {"192.168.1.10", {192, 168, 1, 10}},
      {"300.256.-1.7", {44, 0, 0, 7}},  // 8 bits of each; no digits give 0
      {"1..2.3", {1, 2, 3, 0}},         // the empty token is skipped, the last byte stays 0
      {"1.2.3.4.5.6", {1, 2, 3, 4}},    // only the first four tokens
      {"12abc.0x10.7 .99999999999", {12, 0, 7, 0xFF & static_cast<std::uint8_t>(99999999999ull % 256)}},
      {"", {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::uint8_t ip[4] = {9, 9, 9, 9};
    MiscHelper::ToIPAddressBytes(c.text, ip);
    // Copied into vectors because comparing the arrays directly would compare their addresses.
    EXPECT_EQ(std::vector<std::uint8_t>(ip, ip + 4), std::vector<std::uint8_t>(c.bytes, c.bytes + 4));
  }
  const std::uint8_t ip[4] = {10, 0, 255, 1};
  EXPECT_EQ(MiscHelper::ToIPAddressText(ip), "10.0.255.1");
}

TEST(MiscHelper, FieldTextsStopAtTheirWidthOrTheirFirstZero) {
  const char field[8] = {'a', 'b', '\0', 'c', 'd', 'e', 'f', 'g'};
  EXPECT_EQ(MiscHelper::GetValidText(field, 8), "ab");
  const char full[4] = {'w', 'x', 'y', 'z'};
  EXPECT_EQ(MiscHelper::GetValidText(full, 4), "wxyz");
  char out[5];
  MiscHelper::SetFieldText(out, sizeof out, "abcdefg");
  // The explicit length is needed because a full field has no terminator.
  EXPECT_EQ(std::string(out, 5), "abcde");
  MiscHelper::SetFieldText(out, sizeof out, "ab");
  // The length of 5 keeps the padding zeros in the expected string, which would otherwise end
  // after "ab".
  EXPECT_EQ(std::string(out, 5), std::string("ab\0\0\0", 5));
}

TEST(MiscHelper, CuttingKeepsMultiByteCharactersWhole) {
  EXPECT_EQ(MiscHelper::CutToBytes("abcdef", 4), "abcd");
  EXPECT_EQ(MiscHelper::CutToBytes("abc", 4), "abc");
  EXPECT_EQ(MiscHelper::CutToBytes("ab\xC3\xA9z", 3), "ab");             // UTF-8: before the split character
  EXPECT_EQ(MiscHelper::CutToBytes("ab\xE2\x82\xAC", 4), "ab");          // a three-byte character
  // E9 A9 A9 passes as a three-byte character, but the last A9 cannot start another, so the whole
  // text fails the UTF-8 check and the cut stays at 3.
  EXPECT_EQ(MiscHelper::CutToBytes("ab\xE9\xA9\xA9\xA9", 3), "ab\xE9");  // not UTF-8: bytes as they are
}

}  // namespace
}  // namespace nativeHelper
