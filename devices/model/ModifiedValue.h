// One typed value of a changed property: a type code and a 32-bit cell, or
// an owned text for string values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API ModifiedValue {
 public:
  enum ValueType : std::uint8_t {
    VT_CHAR = 0,
    VT_UCHAR = 1,
    VT_SHORT = 2,
    VT_USHORT = 3,
    VT_INT = 4,
    VT_UINT = 5,
    VT_LONG = 6,   // 32-bit on the wire and in storage
    VT_ULONG = 7,  // 32-bit on the wire and in storage
    VT_FLOAT = 8,
    VT_BOOL = 9,
    VT_STRING = 10,
    VT_EMPTY = 11,
  };

  ModifiedValue();  // VT_EMPTY
  explicit ModifiedValue(char value);
  explicit ModifiedValue(unsigned char value);
  explicit ModifiedValue(short value);
  explicit ModifiedValue(unsigned short value);
  explicit ModifiedValue(int value);
  explicit ModifiedValue(unsigned int value);
  // The long types keep their low 32 bits: they stand for 32-bit device values.
  explicit ModifiedValue(long value);
  explicit ModifiedValue(unsigned long value);
  explicit ModifiedValue(float value);
  explicit ModifiedValue(bool value);
  // VT_STRING; an empty or null text gives a string value without text.
  explicit ModifiedValue(const char* text);
  ModifiedValue(const ModifiedValue& other);
  ModifiedValue& operator=(const ModifiedValue& other);  // self-assignment keeps the value
  virtual ~ModifiedValue();

  // Each writes at its own width, only on a value of type 0 to 9, and never
  // changes the type.
  void Set(bool value);
  void Set(char value);
  void Set(unsigned char value);
  void Set(short value);
  void Set(unsigned short value);
  void Set(int value);
  void Set(unsigned int value);
  void Set(long value);
  void Set(unsigned long value);
  void Set(float value);
  // String values only: an empty (or null) text drops the text, any other
  // text is copied.
  void Set(const char* text);

  // Read the cell whatever the type, at the width of the argument.
  void Get(bool& value) const;
  void Get(char& value) const;
  void Get(unsigned char& value) const;
  void Get(short& value) const;
  void Get(unsigned short& value) const;
  void Get(int& value) const;
  void Get(unsigned int& value) const;
  void Get(long& value) const;
  void Get(unsigned long& value) const;
  void Get(float& value) const;
  // The text of a string value that has one; empty for every other value.
  std::string Get() const;

  // Integers as they are (signed types sign-extended), floats truncated toward
  // zero and clamped to the 32-bit range (NaN gives 0), bool 0 or 1, the
  // leading decimal number of a text (clamped), 0 for the rest.
  std::int32_t GetValueAsInt32() const;

  ValueType GetType() const { return m_type; }
  bool IsString() const { return m_type == VT_STRING; }
  bool IsInteger() const { return m_type <= VT_ULONG; }
  bool IsRealNumber() const { return m_type == VT_FLOAT; }
  // True only for a string value holding an empty text object.
  bool IsEmpty() const { return m_type == VT_STRING && m_text && m_text->empty(); }
  bool HasText() const { return m_text != nullptr; }
  // Drops the text of a string value; the type and the cell stay.
  void Empty() { Cleanup(); }

  bool operator==(const ModifiedValue& other) const;
  bool operator!=(const ModifiedValue& other) const { return !(*this == other); }

 protected:
  void Cleanup();
  void Init(ValueType type);
  bool Is32BitValue() const { return Is32BitValue(m_type); }
  static bool Is32BitValue(ValueType type) { return type <= VT_BOOL; }
  static bool CanSet32BitValue(ValueType type) { return type <= VT_BOOL; }
  bool CanSetStringValue(const char* text);
  bool CreateValueObject(ValueType type);
  void CopyFrom(const ModifiedValue& other);
  void SetAsciiString(const char* text);

 private:
  ValueType m_type = VT_EMPTY;
  std::uint32_t m_value = 0;
  std::unique_ptr<std::string> m_text;
};

}  // namespace ctyx
