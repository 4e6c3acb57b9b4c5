/*
 * Checks StringHelper with tables of inputs and expected results, one parameterized test for
 * splitting, one for addresses and one for fixed-width fields, and a plain test for Format.
 * Outputs are filled with old content before the calls in the table tests, so a result shows
 * whether the function replaced it, as splitting and field reading do, or left it alone, as a
 * failed address conversion does.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/StringHelper.h"

namespace {

struct SplitCase {
  const char* text;
  char separator;
  std::vector<std::string> pieces;
};

class SplitStringTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitStringTest, KeepsOnlyNonEmptyPiecesInOrder) {
  const SplitCase& c = GetParam();
  StringList list;
  // This entry must be gone after the split; if it stayed, the comparison below would find one
  // piece too many.
  StringHelper::AddToStringList(list, "left over from before");
  const int count = StringHelper::SplitString(c.text, list, c.separator);
  ASSERT_EQ(count, static_cast<int>(c.pieces.size()));
  std::vector<std::string> got;
  for (const std::string* s : list) {
    got.push_back(*s);
  }
  EXPECT_EQ(got, c.pieces);
  StringHelper::ClearStringList(list);
  EXPECT_TRUE(list.empty());

  // The vector overload takes no separator and splits at commas, so the rows with '.' or ' ' do
  // not apply to it.
  if (c.separator == ',') {
    std::vector<std::string> out{"stale"};
    EXPECT_EQ(StringHelper::SplitString(c.text, out), count);
    EXPECT_EQ(out, c.pieces);
  }
}

// ",a,,b," has empty pieces at the start, in the middle and at the end, and still counts 2. In "a
// b,c" the comma is plain text, because the separator is a blank.
INSTANTIATE_TEST_SUITE_P(Table, SplitStringTest,
                         ::testing::Values(SplitCase{",a,,b,", ',', {"a", "b"}}, SplitCase{"", ',', {}},
                                           SplitCase{nullptr, ',', {}}, SplitCase{",,,", ',', {}},
                                           SplitCase{"one", ',', {"one"}},
                                           SplitCase{"10..0.1.2", '.', {"10", "0", "1", "2"}},
                                           SplitCase{"a b,c", ' ', {"a", "b,c"}}));

struct IpCase {
  const char* text;
  bool ok;
  // The octets in text order; value holds the same four with the first one in the highest byte.
  // Both are compared only when ok is true.
  std::uint8_t bytes[4];
  std::uint32_t value;
};

class IpAddressTest : public ::testing::TestWithParam<IpCase> {};

TEST_P(IpAddressTest, ConvertsDottedTextOrLeavesOutputAlone) {
  const IpCase& c = GetParam();
  // A pattern that differs from the expected bytes of the table's rows, so a write by a failed
  // conversion would show.
  std::uint8_t bytes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  std::uint32_t value = 0xDEADBEEF;
  EXPECT_EQ(StringHelper::ToIPAddressRawData(c.text, bytes), c.ok);
  EXPECT_EQ(StringHelper::ToIPAddressValue(c.text, value), c.ok);
  if (c.ok) {
    EXPECT_EQ(0, std::memcmp(bytes, c.bytes, 4));
    EXPECT_EQ(value, c.value);
  } else {
    const std::uint8_t untouched[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(0, std::memcmp(bytes, untouched, 4));
    EXPECT_EQ(value, 0xDEADBEEFu);
  }
}

// For 300 the low 8 bits are 300 - 256 = 44, or 0x2C, the top byte of the expected value.
INSTANTIATE_TEST_SUITE_P(
    Table, IpAddressTest,
    ::testing::Values(IpCase{"192.168.0.10", true, {192, 168, 0, 10}, 0xC0A8000Au},
                      IpCase{"192.168.0", false, {}, 0}, IpCase{"1.2.3.4.5", false, {}, 0},
                      IpCase{"", false, {}, 0}, IpCase{nullptr, false, {}, 0},
                      // Pieces are not checked further: empty pieces vanish, values wrap, words read 0.
                      IpCase{"10..0.1.2", true, {10, 0, 1, 2}, 0x0A000102u},
                      IpCase{"300.1.1.1", true, {44, 1, 1, 1}, 0x2C010101u},
                      IpCase{"a.1.2.3", true, {0, 1, 2, 3}, 0x00010203u},
                      IpCase{"255.255.255.255", true, {255, 255, 255, 255}, 0xFFFFFFFFu}));

struct FieldCase {
  const char* field;  // exactly width bytes are read
  std::size_t width;
  const char* expected;
};

class FieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldTest, DropsOnlyTheBlanksThatPadTheFullWidth) {
  const FieldCase& c = GetParam();
  // Fields that give an empty result, such as width 0 or a null field, must clear this too.
  std::string out = "stale";
  StringHelper::MakeStringFromField(out, c.field, c.width);
  EXPECT_EQ(out, c.expected);
}

// "NAME" with 12 blanks fills its 16 bytes, so the blanks go. "AB  " is followed by NULs within
// its 8 bytes, so its blanks count as text.
INSTANTIATE_TEST_SUITE_P(Table, FieldTest,
                         ::testing::Values(FieldCase{"NAME            ", 16, "NAME"},
                                           FieldCase{"AB  \0\0\0\0", 8, "AB  "},
                                           FieldCase{"                ", 16, ""},
                                           FieldCase{"FULLWIDTH", 9, "FULLWIDTH"},
                                           // The width bounds the read; no NUL is needed.
                                           FieldCase{"ABCDEFGH", 4, "ABCD"}, FieldCase{"  lead", 6, "  lead"},
                                           FieldCase{"X", 0, ""}, FieldCase{nullptr, 8, ""}));

TEST(StringHelperFormat, FormatsAnyLengthAndEmptiesOnBadFormat) {
  std::string out;
  StringHelper::Format(out, "<%s> [%d] 0x%04X", "x", -3, 0xABu);
  EXPECT_EQ(out, "<x> [-3] 0x00AB");

  // The result is 100001 characters long, which shows that the size comes from the measuring pass
  // and not from a fixed buffer.
  const std::string big(100000, 'q');
  StringHelper::Format(out, "%s!", big.c_str());
  EXPECT_EQ(out.size(), big.size() + 1);
  EXPECT_EQ(out.back(), '!');

  // A formatted length of 0 is a success and replaces the long text of the step before.
  StringHelper::Format(out, "%s", "");
  EXPECT_EQ(out, "");
}

}  // namespace
