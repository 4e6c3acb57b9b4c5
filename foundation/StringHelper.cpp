/*
 * Turns C strings and fixed-width fields into strings, lists and address values. Both SplitString
 * overloads and both address conversions go through SplitPieces, which drops empty pieces, so a
 * doubled or trailing separator adds nothing to the result. The address conversions write their
 * output only after the text gave exactly four pieces.
 */
#include "foundation/StringHelper.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

void StringHelper::Format(std::string& out, const char* format, ...) {
  if (format == nullptr) {
    out.clear();
    return;
  }
  va_list args;
  va_start(args, format);
  // The measuring pass consumes its argument list; the writing pass needs a fresh one.
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length < 0) {
    va_end(args);
    out.clear();
    return;
  }
  // The text is written to a buffer of its own and assigned afterwards, so an argument may point
  // into out, as in Format(s, "%s!", s.c_str()).
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<std::size_t>(length) + 1]);
  if (buffer) {
    const int written = std::vsnprintf(buffer.get(), static_cast<std::size_t>(length) + 1, format, args);
    if (written >= 0) {
      out.assign(buffer.get(), static_cast<std::size_t>(written));
    }
  }
  va_end(args);
}

namespace {

// Walks the text and hands every non-empty piece between separators to add.
template <typename Add>
int SplitPieces(const char* text, char separator, Add add) {
  if (text == nullptr || *text == '\0') {
    return 0;
  }
  int count = 0;
  std::string piece;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != separator) {
      piece.push_back(*p);
    } else if (!piece.empty()) {
      // The piece is cleared and reused after this call, so add has to copy it.
      add(piece);
      ++count;
      piece.clear();
    }
  }
  // The last piece has no separator behind it: "a,b" hands over "b" here, while "a," has nothing
  // left.
  if (!piece.empty()) {
    add(piece);
    ++count;
  }
  return count;
}

// The low 8 bits of the number that a piece starts with (0 for a non-number).
std::uint8_t OctetOf(const std::string& piece) {
  // 300 is 0x12C, so its octet is 0x2C, which is 44.
  return static_cast<std::uint8_t>(std::strtol(piece.c_str(), nullptr, 10) & 0xFF);
}

bool SplitOctets(const char* text, std::uint8_t octets[4]) {
  std::vector<std::string> pieces;
  const int count = SplitPieces(text, '.', [&](const std::string& piece) { pieces.push_back(piece); });
  if (count != 4) {
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    octets[i] = OctetOf(pieces[static_cast<std::size_t>(i)]);
  }
  return true;
}

}  // namespace

int StringHelper::SplitString(const char* text, StringList& list, char separator) {
  // Deletes the old strings before the text is read, so text must not point into one of them.
  ClearStringList(list);
  return SplitPieces(text, separator,
                     [&](const std::string& piece) { list.push_back(new std::string(piece)); });
}

int StringHelper::SplitString(const char* text, std::vector<std::string>& out) {
  out.clear();
  return SplitPieces(text, ',', [&](const std::string& piece) { out.push_back(piece); });
}

void StringHelper::AddToStringList(StringList& list, const char* text) {
  list.push_back(new std::string(text != nullptr ? text : ""));
}

void StringHelper::ClearStringList(StringList& list) {
  for (std::string* s : list) {
    delete s;
  }
  list.clear();
}

bool StringHelper::ToIPAddressRawData(const char* text, std::uint8_t out[4]) {
  std::uint8_t octets[4];
  if (out == nullptr || !SplitOctets(text, octets)) {
    return false;
  }
  std::memcpy(out, octets, sizeof(octets));
  return true;
}

bool StringHelper::ToIPAddressValue(const char* text, std::uint32_t& out) {
  std::uint8_t octets[4];
  if (!SplitOctets(text, octets)) {
    return false;
  }
  out = (static_cast<std::uint32_t>(octets[0]) << 24) | (static_cast<std::uint32_t>(octets[1]) << 16) |
        (static_cast<std::uint32_t>(octets[2]) << 8) | octets[3];
  return true;
}

void StringHelper::MakeStringFromField(std::string& out, const char* field, std::size_t width) {
  out.clear();
  if (field == nullptr || width == 0) {
    return;
  }
  // The copy starts as zeros, so a field that ends at a NUL keeps zeros from there up to its
  // width.
  std::string buffer(width, '\0');
  for (std::size_t i = 0; i < width && field[i] != '\0'; ++i) {
    buffer[i] = field[i];
  }
  // Only blanks that pad the field to its full width go; blanks before a NUL stay.
  for (std::size_t i = width; i-- > 0 && buffer[i] == ' ';) {
    // With "AB  " and four NULs in a width of 8 the last byte is no blank, so the loop ends at
    // once and both blanks stay.
    buffer[i] = '\0';
  }
  out.assign(buffer.c_str());
}
