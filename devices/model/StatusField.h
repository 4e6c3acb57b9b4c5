// Field descriptors of the fixed raw status blocks. Each status record keeps one
// table of StatusField entries in its reporting order; getters decode through the
// entries, and UpdateStatusFields compares, copies and reports through the same
// table, so offsets, order and property paths are written down once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace ctyx {

class ModifiedDeviceInfo;

// How a field's bytes read and how a change of them is reported.
enum class FieldType : std::uint8_t {
  UChar,       // one byte; unsigned char item
  Char,        // one signed byte; char item
  UShortBE,    // 16-bit number, high byte first; unsigned short item
  Text,        // fixed-width, space-padded text; string item
  TextOrNone,  // as Text, but a first byte 0xFF means no text at all
  IPv4,        // four bytes, first octet first; dotted string item
  DotPair,     // two bytes shown as "%u.%u" (battery voltage); string item
};

struct StatusField {
  std::uint16_t offset;
  std::uint16_t size;
  FieldType type;
  const char* name;       // field name of the property path
  const char* part = "";  // path part between the record's prefix and the name ("AFS/")

  std::uint8_t Byte(const std::uint8_t* raw) const { return raw[offset]; }
  std::int8_t SignedByte(const std::uint8_t* raw) const { return static_cast<std::int8_t>(raw[offset]); }
  std::uint16_t Word(const std::uint8_t* raw) const {
    return static_cast<std::uint16_t>((raw[offset] << 8) | raw[offset + 1]);
  }
  // The text of a Text, TextOrNone, IPv4 or DotPair field.
  std::string Str(const std::uint8_t* raw) const;
  bool Differs(const std::uint8_t* a, const std::uint8_t* b) const {
    return std::memcmp(a + offset, b + offset, size) != 0;
  }
  void CopyFrom(std::uint8_t* raw, const std::uint8_t* from) const {
    std::memcpy(raw + offset, from + offset, size);
  }
  // Space-fills the field, then writes at most its width of text (null: none).
  void WriteText(std::uint8_t* raw, const char* text) const;
};

// True when every field lies inside a block of blockSize bytes, has the width its
// type needs, and no two fields share a byte; for static_assert on each table.
constexpr bool FieldsFit(std::span<const StatusField> fields, std::size_t blockSize) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const StatusField& f = fields[i];
    if (f.size == 0 || f.offset + f.size > blockSize) return false;
    switch (f.type) {
      case FieldType::UChar:
      case FieldType::Char:
        if (f.size != 1) return false;
        break;
      case FieldType::UShortBE:
      case FieldType::DotPair:
        if (f.size != 2) return false;
        break;
      case FieldType::IPv4:
        if (f.size != 4) return false;
        break;
      case FieldType::Text:
      case FieldType::TextOrNone:
        break;
    }
    for (std::size_t j = i + 1; j < fields.size(); ++j) {
      const StatusField& g = fields[j];
      if (f.offset < g.offset + g.size && g.offset < f.offset + f.size) return false;
    }
  }
  return true;
}

// FieldsFit, and every byte of the block belongs to a field.
constexpr bool FieldsCover(std::span<const StatusField> fields, std::size_t blockSize) {
  std::size_t covered = 0;
  for (const StatusField& f : fields) covered += f.size;
  return FieldsFit(fields, blockSize) && covered == blockSize;
}

// Index of the field with the given name, or fields.size().
constexpr std::size_t FieldIndex(std::span<const StatusField> fields, std::string_view name) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (name == fields[i].name) return i;
  }
  return fields.size();
}

// For each field, in table order, whose bytes differ between stored and newer:
// copies the new bytes into stored and adds one item keyed prefix + part + name
// with the value typed as the field's type says. Bytes outside the fields are
// neither compared nor copied. A null prefix counts as empty.
void UpdateStatusFields(std::span<const StatusField> fields, const char* prefix, std::uint8_t* stored,
                        const std::uint8_t* newer, ModifiedDeviceInfo& changes);

// A byte that is one of the codes first..last, or 255.
constexpr std::uint8_t CodeInRange(std::uint8_t value, std::uint8_t first, std::uint8_t last) {
  return value >= first && value <= last ? value : 255;
}

// Text of a fixed-width field: up to the first NUL or the field's end, trailing
// spaces removed. Never reads beyond width bytes.
std::string ReadFixedText(const std::uint8_t* field, std::size_t width);
// "%u.%u.%u.%u" of four bytes.
std::string FormatIPv4(const std::uint8_t* field);

}  // namespace ctyx
