/*
 * Reads, writes and merges the fields of raw status records, where each field is described by an
 * offset, a size and a type. UpdateStatusFields walks a table of fields, copies each one that
 * differs into the stored record and adds it to the change set under a typed value. Str supplies
 * the value for text, address and pair fields.
 */
#include "devices/model/StatusField.h"

#include <cstdio>

#include "devices/model/ModifiedDeviceInfo.h"

namespace ctyx {

// A field without a zero byte is read to its full width; trailing spaces are then cut, so an
// all-space field gives an empty string.
std::string ReadFixedText(const std::uint8_t* field, std::size_t width) {
  std::size_t n = 0;
  while (n < width && field[n] != 0) ++n;
  while (n > 0 && field[n - 1] == ' ') --n;
  return std::string(reinterpret_cast<const char*>(field), n);
}

std::string FormatIPv4(const std::uint8_t* field) {
  char text[16];
  std::snprintf(text, sizeof(text), "%u.%u.%u.%u", field[0], field[1], field[2], field[3]);
  return text;
}

std::string StatusField::Str(const std::uint8_t* raw) const {
  const std::uint8_t* p = raw + offset;
  switch (type) {
    case FieldType::TextOrNone:
      if (p[0] == 0xFF) return std::string();
      return ReadFixedText(p, size);
    case FieldType::IPv4:
      return FormatIPv4(p);
    case FieldType::DotPair: {
      char text[8];
      std::snprintf(text, sizeof(text), "%u.%u", p[0], p[1]);
      return text;
    }
    case FieldType::Text:
    default:
      return ReadFixedText(p, size);
  }
}

void StatusField::WriteText(std::uint8_t* raw, const char* text) const {
  std::uint8_t* p = raw + offset;
  // Shorter text stays padded with spaces, which ReadFixedText strips again; longer text is cut at
  // size, and no terminator is written.
  std::memset(p, ' ', size);
  if (text == nullptr) return;
  for (std::size_t i = 0; i < size && text[i] != '\0'; ++i) p[i] = static_cast<std::uint8_t>(text[i]);
}

void UpdateStatusFields(std::span<const StatusField> fields, const char* prefix, std::uint8_t* stored,
                        const std::uint8_t* newer, ModifiedDeviceInfo& changes) {
  const std::string base = prefix != nullptr ? prefix : "";
  std::string path;
  for (const StatusField& field : fields) {
    if (!field.Differs(stored, newer)) continue;
    // Must come before the switch, which reads the reported value from stored.
    field.CopyFrom(stored, newer);
    path = base;
    path += field.part;
    switch (field.type) {
      case FieldType::UChar:
        changes.Add(path.c_str(), field.name, static_cast<unsigned char>(field.Byte(stored)));
        break;
      case FieldType::Char:
        changes.Add(path.c_str(), field.name, static_cast<char>(field.SignedByte(stored)));
        break;
      case FieldType::UShortBE:
        changes.Add(path.c_str(), field.name, static_cast<unsigned short>(field.Word(stored)));
        break;
      case FieldType::Text:
      case FieldType::TextOrNone:
      case FieldType::IPv4:
      case FieldType::DotPair:
        changes.Add(path.c_str(), field.name, field.Str(stored).c_str());
        break;
    }
  }
}

}  // namespace ctyx
