/*
 * Pins down the conversion, width, text-state, equality and copy rules of ModifiedValue. A
 * table-driven suite runs GetValueAsInt32 over every value type and its limits, and the tests
 * after it build their own values. Several of them read a value back through a Get overload of
 * another type, which exposes stored bytes that the typed conversion would mask.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "devices/model/ModifiedValue.h"

namespace ctyx {
namespace {

using VT = ModifiedValue::ValueType;

// One conversion row. The type is checked beside the result because overload resolution picks the
// constructor, and a literal could land on another type yet give the same number; what labels the
// row in a failure message.
struct Int32Case {
  const char* what;
  ModifiedValue value;
  VT type;
  std::int32_t expected;
};

class ModifiedValueAsInt32 : public ::testing::TestWithParam<Int32Case> {};

TEST_P(ModifiedValueAsInt32, ConvertsEveryTypeAndClampsWhatDoesNotFit) {
  const Int32Case& c = GetParam();
  EXPECT_EQ(c.value.GetType(), c.type) << c.what;
  EXPECT_EQ(c.value.GetValueAsInt32(), c.expected) << c.what;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The casts select the constructor: a bare 200 would become VT_INT instead of VT_UCHAR. The text
// rows sit on both sides of the limit, where "-2147483648" fits exactly and "-2147483649" is
// clamped to the same result.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, ModifiedValueAsInt32,
    ::testing::Values(
        Int32Case{"char -56", ModifiedValue(static_cast<char>(-56)), VT::VT_CHAR, -56},
        Int32Case{"uchar 200", ModifiedValue(static_cast<unsigned char>(200)), VT::VT_UCHAR, 200},
        Int32Case{"short -2", ModifiedValue(static_cast<short>(-2)), VT::VT_SHORT, -2},
        Int32Case{"ushort 65535", ModifiedValue(static_cast<unsigned short>(65535)), VT::VT_USHORT, 65535},
        Int32Case{"int min", ModifiedValue(std::numeric_limits<int>::min()), VT::VT_INT,
                  std::numeric_limits<std::int32_t>::min()},
        Int32Case{"uint max wraps as its bits", ModifiedValue(0xFFFFFFFFu), VT::VT_UINT, -1},
        Int32Case{"long -7", ModifiedValue(-7L), VT::VT_LONG, -7},
        Int32Case{"ulong keeps low 32 bits", ModifiedValue(0x1'0000'0005UL), VT::VT_ULONG, 5},
        Int32Case{"float -2.7", ModifiedValue(-2.7f), VT::VT_FLOAT, -2},
        Int32Case{"float 2.9", ModifiedValue(2.9f), VT::VT_FLOAT, 2},
        Int32Case{"float 1e10 clamps", ModifiedValue(1e10f), VT::VT_FLOAT,
                  std::numeric_limits<std::int32_t>::max()},
        Int32Case{"float -1e10 clamps", ModifiedValue(-1e10f), VT::VT_FLOAT,
                  std::numeric_limits<std::int32_t>::min()},
        Int32Case{"float +inf clamps", ModifiedValue(kInf), VT::VT_FLOAT,
                  std::numeric_limits<std::int32_t>::max()},
        Int32Case{"float NaN", ModifiedValue(kNaN), VT::VT_FLOAT, 0},
        Int32Case{"bool true", ModifiedValue(true), VT::VT_BOOL, 1},
        Int32Case{"bool false", ModifiedValue(false), VT::VT_BOOL, 0},
        Int32Case{"text digits then letters", ModifiedValue("12abc"), VT::VT_STRING, 12},
        Int32Case{"text with space and sign", ModifiedValue("  -34x"), VT::VT_STRING, -34},
        Int32Case{"text no digits", ModifiedValue("abc"), VT::VT_STRING, 0},
        Int32Case{"text too large clamps", ModifiedValue("99999999999999999999"), VT::VT_STRING,
                  std::numeric_limits<std::int32_t>::max()},
        Int32Case{"text too small clamps", ModifiedValue("-2147483649"), VT::VT_STRING,
                  std::numeric_limits<std::int32_t>::min()},
        Int32Case{"text int min exactly", ModifiedValue("-2147483648"), VT::VT_STRING,
                  std::numeric_limits<std::int32_t>::min()},
        Int32Case{"empty text", ModifiedValue(""), VT::VT_STRING, 0},
        Int32Case{"null text", ModifiedValue(static_cast<const char*>(nullptr)), VT::VT_STRING, 0},
        Int32Case{"empty value", ModifiedValue(), VT::VT_EMPTY, 0}));

// Reads through unsigned int to see the whole cell: had -1 been sign-extended, the first two
// checks would find 0xFFFFFFFF.
TEST(ModifiedValue, ConstructorClearsBytesAboveTheValueWidth) {
  unsigned int bits = 0;
  ModifiedValue(static_cast<char>(-1)).Get(bits);
  EXPECT_EQ(bits, 0xFFu);
  ModifiedValue(static_cast<short>(-1)).Get(bits);
  EXPECT_EQ(bits, 0xFFFFu);
  ModifiedValue(true).Get(bits);
  EXPECT_EQ(bits, 1u);
}

TEST(ModifiedValue, SetWritesOnlyItsOwnWidthAndKeepsTheType) {
  // Each write keeps the bytes above its width: the short leaves 0x1234 in place, then the byte
  // leaves 0x12340A.
  ModifiedValue v(0x12345678);
  v.Set(static_cast<short>(0x0ABC));
  EXPECT_EQ(v.GetType(), VT::VT_INT);
  EXPECT_EQ(v.GetValueAsInt32(), 0x12340ABC);
  v.Set(static_cast<unsigned char>(0xEF));
  EXPECT_EQ(v.GetValueAsInt32(), 0x12340AEF);
  // The float fills all 32 bits but the type stays VT_INT, so the number comes back only through
  // the float overload of Get.
  v.Set(1.5f);
  EXPECT_EQ(v.GetType(), VT::VT_INT);
  float f = 0;
  v.Get(f);
  EXPECT_EQ(f, 1.5f);
}

TEST(ModifiedValue, GetReadsTheCellAtTheArgumentWidth) {
  // The low byte 0xCD and the low half 0xABCD both have their top bit set, so the signed reads
  // cover the sign bit as well.
  ModifiedValue v(0x1234ABCD);
  unsigned char uc = 0;
  unsigned short us = 0;
  short s = 0;
  char c = 0;
  bool b = false;
  v.Get(uc);
  v.Get(us);
  v.Get(s);
  v.Get(c);
  v.Get(b);
  EXPECT_EQ(uc, 0xCD);
  EXPECT_EQ(us, 0xABCD);
  EXPECT_EQ(s, static_cast<short>(0xABCD));
  EXPECT_EQ(c, static_cast<char>(0xCD));
  EXPECT_TRUE(b);
  EXPECT_EQ(v.Get(), "");  // no text for a number
}

TEST(ModifiedValue, SettersOfTheOtherKindAreIgnored) {
  ModifiedValue text("abc");
  text.Set(5);
  EXPECT_EQ(text.GetType(), VT::VT_STRING);
  EXPECT_EQ(text.Get(), "abc");

  // The text setter returns before it creates a text object, so the number keeps its cell and
  // gains no text.
  ModifiedValue number(7);
  number.Set("99");
  EXPECT_EQ(number.GetType(), VT::VT_INT);
  EXPECT_EQ(number.GetValueAsInt32(), 7);
  EXPECT_EQ(number.Get(), "");

  // VT_EMPTY takes neither kind of setter; such a value changes type only when another value is
  // assigned to it.
  ModifiedValue empty;
  empty.Set(5);
  empty.Set("x");
  EXPECT_EQ(empty.GetType(), VT::VT_EMPTY);
  EXPECT_EQ(empty.GetValueAsInt32(), 0);
}

TEST(ModifiedValue, TextFromEmptyOrNullHasNoTextAndEqualsNothing) {
  // The cast gives both list elements the type const char*; a bare nullptr would leave the element
  // type of the list undeducible.
  for (const char* text : {"", static_cast<const char*>(nullptr)}) {
    ModifiedValue v(text);
    EXPECT_TRUE(v.IsString());
    EXPECT_FALSE(v.HasText());
    EXPECT_EQ(v.Get(), "");
    EXPECT_EQ(v.GetValueAsInt32(), 0);
    EXPECT_FALSE(v.IsEmpty());
    ModifiedValue copy(v);
    EXPECT_FALSE(v == copy);
    // Equality needs a text object on its left side, so this value does not even equal itself.
    EXPECT_FALSE(v == v);
    EXPECT_TRUE(v != copy);
  }
}

TEST(ModifiedValue, SettingAnEmptyTextDropsTheText) {
  ModifiedValue v("abc");
  ASSERT_TRUE(v.HasText());
  v.Set("");
  EXPECT_FALSE(v.HasText());
  // A new text object is created after the drop, so a string value can lose and regain its text.
  v.Set("de");
  EXPECT_EQ(v.Get(), "de");
  v.Set(static_cast<const char*>(nullptr));
  EXPECT_FALSE(v.HasText());
  v.Set("x");
  v.Empty();
  EXPECT_FALSE(v.HasText());
  EXPECT_TRUE(v.IsString());
}

// The protected text-object path: an empty text object is a text, not none.
class EmptyTextValue : public ModifiedValue {
 public:
  // Starting from "x" makes the type VT_STRING, which SetAsciiString requires. Passing "" to Set
  // would leave no text object.
  EmptyTextValue() : ModifiedValue("x") { SetAsciiString(""); }
};

TEST(ModifiedValue, EqualityFollowsTypeThenTextStateThenValue) {
  // Neither value has a text object, and VT_EMPTY has no equality case of its own.
  EXPECT_FALSE(ModifiedValue() == ModifiedValue());
  EXPECT_TRUE(ModifiedValue(static_cast<unsigned char>(5)) == ModifiedValue(static_cast<unsigned char>(5)));
  EXPECT_FALSE(ModifiedValue(static_cast<unsigned char>(5)) == ModifiedValue(static_cast<char>(5)));
  // Both cells hold 5; the difference in type, VT_INT against VT_UINT, decides before they are
  // compared.
  EXPECT_FALSE(ModifiedValue(5) == ModifiedValue(5u));
  EXPECT_TRUE(ModifiedValue(1.25f) == ModifiedValue(1.25f));
  EXPECT_FALSE(ModifiedValue(kNaN) == ModifiedValue(kNaN));
  EXPECT_TRUE(ModifiedValue("ab") == ModifiedValue("ab"));
  EXPECT_FALSE(ModifiedValue("ab") == ModifiedValue("abc"));

  EmptyTextValue a, b;
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_TRUE(a.HasText());
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == ModifiedValue(""));  // the other has no text object
  // Tested in both directions because different checks answer: here the missing text is on the
  // left, above it is on the right.
  EXPECT_FALSE(ModifiedValue("") == a);
  EXPECT_FALSE(a == ModifiedValue("x"));
}

TEST(ModifiedValue, CopiesAreDeepAndSelfAssignmentKeepsTheValue) {
  ModifiedValue v("hello");
  ModifiedValue copy(v);
  // If the copy shared its text object with v, this change would show in copy too.
  v.Set("changed");
  EXPECT_EQ(copy.Get(), "hello");

  // The reference makes source and target the same object, so the assignment must leave the text
  // alone.
  ModifiedValue& alias = copy;
  copy = alias;
  EXPECT_EQ(copy.Get(), "hello");

  ModifiedValue number(42);
  number = number;
  EXPECT_EQ(number.GetValueAsInt32(), 42);

  copy = number;  // string replaced by a number: text dropped
  EXPECT_EQ(copy.GetType(), VT::VT_INT);
  EXPECT_FALSE(copy.HasText());
  EXPECT_EQ(copy.GetValueAsInt32(), 42);

  // The number turns into a string here, so 7 is now parsed from the text instead of read from the
  // cell.
  number = ModifiedValue("7");
  EXPECT_EQ(number.GetValueAsInt32(), 7);
}

TEST(ModifiedValue, TypeQueries) {
  EXPECT_TRUE(ModifiedValue(static_cast<char>(1)).IsInteger());
  EXPECT_TRUE(ModifiedValue(1UL).IsInteger());
  // IsInteger compares against VT_ULONG, and both VT_BOOL and VT_FLOAT have higher codes.
  EXPECT_FALSE(ModifiedValue(true).IsInteger());
  EXPECT_FALSE(ModifiedValue(1.0f).IsInteger());
  EXPECT_TRUE(ModifiedValue(1.0f).IsRealNumber());
  EXPECT_TRUE(ModifiedValue("a").IsString());
  EXPECT_FALSE(ModifiedValue().IsString());
  // IsEmpty asks about an empty text object, not about the type VT_EMPTY.
  EXPECT_FALSE(ModifiedValue().IsEmpty());
}

}  // namespace
}  // namespace ctyx
