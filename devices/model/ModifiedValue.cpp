/*
 * Keeps numbers of different widths in one 32-bit cell and reads them back by type. The
 * constructors fix the type and zero the unused upper bytes; the narrow setters replace only their
 * own low bytes, so conversion and comparison mask the cell to the width of the type. Text lives
 * outside the cell, and a string value may have no text object at all, a state that equality keeps
 * apart from an empty text. Copies go through CopyFrom, which gives each value its own text.
 */
#include "devices/model/ModifiedValue.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace ctyx {

namespace {

// Casting to the unsigned type of the same width prevents sign extension: a short of -2 becomes
// 0xFFFE, not 0xFFFFFFFE. The narrow setters depend on this, because they OR the result into the
// cell and stray upper bits would spoil the bytes they keep.
template <typename T>
std::uint32_t ToCell(T value) {
  // The value at its own width; the bytes above it are 0.
  if constexpr (sizeof(T) == 1) {
    return static_cast<std::uint8_t>(value);
  } else if constexpr (sizeof(T) == 2) {
    return static_cast<std::uint16_t>(value);
  } else {
    return static_cast<std::uint32_t>(value);
  }
}

// Copies the bit pattern instead of converting the number, so 1.5f is stored as 0x3FC00000.
std::uint32_t FloatToCell(float value) {
  std::uint32_t cell;
  std::memcpy(&cell, &value, sizeof(cell));
  return cell;
}

float CellToFloat(std::uint32_t cell) {
  float value;
  std::memcpy(&value, &cell, sizeof(value));
  return value;
}

// atoi's reading (leading white space, optional sign, decimal digits),
// clamped to the 32-bit range instead of overflowing.
std::int32_t LeadingInt32(const char* text) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // The negative limit is one larger, 2147483648 against 2147483647, so "-2147483648" is read
  // exactly. The negation is done in 64 bits because the 32-bit minimum has no positive
  // counterpart in 32 bits.
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                      : std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Cannot overflow: magnitude is at most 2147483648 before this step, so the result stays near
    // 2.1e10.
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > limit) {
      magnitude = limit;
      // Skip the remaining digits: the result is already clamped.
      while (p[1] >= '0' && p[1] <= '9') ++p;
    }
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// The range tests come before the cast because converting NaN or an out-of-range float to an
// integer is undefined behaviour.
std::int32_t FloatToInt32(float value) {
  if (std::isnan(value)) return 0;
  // 2^31 is exactly representable as float; everything below it truncates into range.
  if (value >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace

ModifiedValue::ModifiedValue() { Init(VT_EMPTY); }
ModifiedValue::ModifiedValue(char value) : m_type(VT_CHAR), m_value(ToCell(value)) {}
ModifiedValue::ModifiedValue(unsigned char value) : m_type(VT_UCHAR), m_value(ToCell(value)) {}
ModifiedValue::ModifiedValue(short value) : m_type(VT_SHORT), m_value(ToCell(value)) {}
ModifiedValue::ModifiedValue(unsigned short value) : m_type(VT_USHORT), m_value(ToCell(value)) {}
ModifiedValue::ModifiedValue(int value) : m_type(VT_INT), m_value(ToCell(value)) {}
ModifiedValue::ModifiedValue(unsigned int value) : m_type(VT_UINT), m_value(ToCell(value)) {}
ModifiedValue::ModifiedValue(long value) : m_type(VT_LONG), m_value(static_cast<std::uint32_t>(value)) {}
ModifiedValue::ModifiedValue(unsigned long value)
    : m_type(VT_ULONG), m_value(static_cast<std::uint32_t>(value)) {}
ModifiedValue::ModifiedValue(float value) : m_type(VT_FLOAT), m_value(FloatToCell(value)) {}
ModifiedValue::ModifiedValue(bool value) : m_type(VT_BOOL), m_value(value ? 1u : 0u) {}

ModifiedValue::ModifiedValue(const char* text) {
  // The type must be set first, since Set ignores text on a value that is not VT_STRING.
  Init(VT_STRING);
  Set(text);
}

ModifiedValue::ModifiedValue(const ModifiedValue& other) { CopyFrom(other); }

ModifiedValue& ModifiedValue::operator=(const ModifiedValue& other) {
  if (&other != this) CopyFrom(other);
  return *this;
}

ModifiedValue::~ModifiedValue() = default;

// Replaces the low byte and keeps the other three: true set on an int of 0x1200 gives 0x1201.
void ModifiedValue::Set(bool value) {
  if (Is32BitValue()) m_value = (m_value & 0xFFFFFF00u) | (value ? 1u : 0u);
}
void ModifiedValue::Set(char value) {
  if (Is32BitValue()) m_value = (m_value & 0xFFFFFF00u) | ToCell(value);
}
void ModifiedValue::Set(unsigned char value) {
  if (Is32BitValue()) m_value = (m_value & 0xFFFFFF00u) | ToCell(value);
}
void ModifiedValue::Set(short value) {
  if (Is32BitValue()) m_value = (m_value & 0xFFFF0000u) | ToCell(value);
}
void ModifiedValue::Set(unsigned short value) {
  if (Is32BitValue()) m_value = (m_value & 0xFFFF0000u) | ToCell(value);
}
void ModifiedValue::Set(int value) {
  if (Is32BitValue()) m_value = ToCell(value);
}
void ModifiedValue::Set(unsigned int value) {
  if (Is32BitValue()) m_value = ToCell(value);
}
void ModifiedValue::Set(long value) {
  if (Is32BitValue()) m_value = static_cast<std::uint32_t>(value);
}
void ModifiedValue::Set(unsigned long value) {
  if (Is32BitValue()) m_value = static_cast<std::uint32_t>(value);
}
// Stores the float's bits whatever the numeric type, so 1.5f set on a VT_INT value converts to the
// integer 0x3FC00000, not 1.
void ModifiedValue::Set(float value) {
  if (Is32BitValue()) m_value = FloatToCell(value);
}

void ModifiedValue::Set(const char* text) {
  // After this returns true, m_text exists for a non-empty text and is null otherwise, which is
  // why the dereference below repeats the null and empty test.
  if (!CanSetStringValue(text)) return;
  if (text != nullptr && *text != '\0') *m_text = text;
}

// Looks at the low byte only, so a cell of 0x100 reads as false.
void ModifiedValue::Get(bool& value) const { value = (m_value & 0xFFu) != 0; }
void ModifiedValue::Get(char& value) const { value = static_cast<char>(m_value & 0xFFu); }
void ModifiedValue::Get(unsigned char& value) const { value = static_cast<unsigned char>(m_value & 0xFFu); }
void ModifiedValue::Get(short& value) const { value = static_cast<short>(m_value & 0xFFFFu); }
void ModifiedValue::Get(unsigned short& value) const {
  value = static_cast<unsigned short>(m_value & 0xFFFFu);
}
void ModifiedValue::Get(int& value) const { value = static_cast<std::int32_t>(m_value); }
void ModifiedValue::Get(unsigned int& value) const { value = m_value; }
// The step through int32_t carries the sign into a 64-bit long: 0xFFFFFFF9 reads as -7, not
// 4294967289.
void ModifiedValue::Get(long& value) const { value = static_cast<std::int32_t>(m_value); }
void ModifiedValue::Get(unsigned long& value) const { value = m_value; }
void ModifiedValue::Get(float& value) const { value = CellToFloat(m_value); }

std::string ModifiedValue::Get() const {
  if (m_type == VT_STRING && m_text) return *m_text;
  return std::string();
}

std::int32_t ModifiedValue::GetValueAsInt32() const {
  switch (m_type) {
    case VT_CHAR:
      // Restores the sign that the cell does not hold, even where plain char is unsigned: 0xC8
      // gives -56.
      return static_cast<std::int8_t>(m_value & 0xFFu);
    case VT_UCHAR:
      return static_cast<std::int32_t>(m_value & 0xFFu);
    case VT_SHORT:
      return static_cast<std::int16_t>(m_value & 0xFFFFu);
    case VT_USHORT:
      return static_cast<std::int32_t>(m_value & 0xFFFFu);
    case VT_INT:
    case VT_UINT:
    case VT_LONG:
    case VT_ULONG:
      // Unsigned values above the int32 maximum keep their bits and come out negative: 0xFFFFFFFF
      // gives -1.
      return static_cast<std::int32_t>(m_value);
    case VT_FLOAT:
      return FloatToInt32(CellToFloat(m_value));
    case VT_BOOL:
      return (m_value & 0xFFu) != 0 ? 1 : 0;
    case VT_STRING:
      return m_text && !m_text->empty() ? LeadingInt32(m_text->c_str()) : 0;
    case VT_EMPTY:
    default:
      return 0;
  }
}

// Not reflexive: a string without a text object, a VT_EMPTY value and a NaN are each unequal even
// to themselves. Types must match first, so an int 5 and an unsigned 5 differ although their cells
// are equal.
bool ModifiedValue::operator==(const ModifiedValue& other) const {
  if (m_type != other.m_type) return false;
  if (m_type == VT_STRING || m_type == VT_EMPTY) {
    if (!m_text) return false;
    if (m_text->empty() && other.m_text && other.m_text->empty()) return true;
    if (!other.m_text) return false;
  }
  switch (m_type) {
    case VT_CHAR:
    case VT_UCHAR:
    case VT_BOOL:
      return (m_value & 0xFFu) == (other.m_value & 0xFFu);
    case VT_SHORT:
    case VT_USHORT:
      return (m_value & 0xFFFFu) == (other.m_value & 0xFFFFu);
    case VT_INT:
    case VT_UINT:
    case VT_LONG:
    case VT_ULONG:
      return m_value == other.m_value;
    case VT_FLOAT:
      // Compared as floats rather than as bits, so 0.0 equals -0.0.
      return CellToFloat(m_value) == CellToFloat(other.m_value);
    case VT_STRING:
      return *m_text == *other.m_text;
    case VT_EMPTY:
    default:
      return false;
  }
}

void ModifiedValue::Cleanup() { m_text.reset(); }

void ModifiedValue::Init(ValueType type) {
  m_text.reset();
  m_type = type;
  m_value = 0;
}

// More than a test: it drops the text object for null or empty input and creates one if a
// non-empty text needs it. The caller still has to copy the characters.
bool ModifiedValue::CanSetStringValue(const char* text) {
  if (m_type != VT_STRING) return false;
  if (text == nullptr || *text == '\0') {
    m_text.reset();
  } else if (!m_text) {
    m_text = std::make_unique<std::string>();
  }
  return true;
}

bool ModifiedValue::CreateValueObject(ValueType type) {
  if (type == VT_STRING) {
    m_text = std::make_unique<std::string>();
    return true;
  }
  if (type <= VT_BOOL) {
    if (Is32BitValue()) m_value = 0;
    return true;
  }
  return false;
}

void ModifiedValue::CopyFrom(const ModifiedValue& other) {
  // Must precede the reset, which would otherwise destroy the text about to be copied.
  if (&other == this) return;
  m_text.reset();
  m_type = other.m_type;
  m_value = Is32BitValue(other.m_type) ? other.m_value : 0;
  if (other.m_type == VT_STRING && other.m_text) m_text = std::make_unique<std::string>(*other.m_text);
}

// Unlike Set, this creates a text object even for null or empty input, so HasText is true
// afterwards.
void ModifiedValue::SetAsciiString(const char* text) {
  if (m_type != VT_STRING) return;
  m_text = std::make_unique<std::string>(text != nullptr ? text : "");
}

}  // namespace ctyx
