/*
 * Decodes little-endian numbers and raw bytes from a memory image through one cursor, loads whole
 * files into memory, and converts fixed-width text fields. The integer reads all go through Read,
 * which checks the length before it copies or moves the cursor.
 */
#include "files/BinaryReader.h"

#include <cstdio>
#include <memory>

namespace ctyx {

namespace {
constexpr const char* kShortRead = "unexpected end of file";
constexpr const char* kBadCount = "record count beyond end of file";
}  // namespace

void BinaryReader::Read(void* out, std::size_t n) {
  // Compared with what remains rather than as pos_ + n, which could wrap for a huge n.
  if (n > Remaining()) throw StreamError(kShortRead);
  // An empty reader may hold a null pointer, which memcpy must not get even for zero bytes.
  if (n != 0) std::memcpy(out, data_ + pos_, n);
  pos_ += n;
}

void BinaryReader::Skip(std::size_t n) {
  if (n > Remaining()) throw StreamError(kShortRead);
  pos_ += n;
}

std::uint8_t BinaryReader::ReadU8() {
  std::uint8_t v;
  Read(&v, 1);
  return v;
}

std::uint16_t BinaryReader::ReadU16() {
  std::uint8_t b[2];
  Read(b, 2);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t BinaryReader::ReadU32() {
  std::uint8_t b[4];
  Read(b, 4);
  // Each byte is widened before its shift; as an int, a top byte of 0x80 or more would run into
  // the sign bit.
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

void BinaryReader::RequireRecords(std::uint64_t count, std::size_t recordSize) const {
  // Dividing avoids an overflow of count * recordSize: with 24 bytes left and 8-byte records, 3
  // passes and 4 throws.
  if (recordSize != 0 && count > Remaining() / recordSize) throw StreamError(kBadCount);
}

std::vector<std::uint8_t> BinaryReader::ReadFile(const std::string& path, std::size_t maxSize) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw StreamError("cannot open file");
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
    // bytes never holds more than maxSize here, so the subtraction cannot wrap.
    if (got > maxSize - bytes.size()) throw StreamError("file too large");
    bytes.insert(bytes.end(), chunk, chunk + got);
    // A short chunk means end of file or a read error; ferror below tells them apart.
    if (got < sizeof chunk) break;
  }
  if (std::ferror(file.get())) throw StreamError("read error");
  return bytes;
}

std::string FieldToString(const void* field, std::size_t width) {
  const char* p = static_cast<const char*>(field);
  std::size_t n = 0;
  while (n < width && p[n] != '\0') ++n;
  return std::string(p, n);
}

void StringToField(void* field, std::size_t width, const std::string& text) {
  char* p = static_cast<char*>(field);
  std::memset(p, 0, width);
  std::memcpy(p, text.data(), text.size() < width ? text.size() : width);
}

}  // namespace ctyx
