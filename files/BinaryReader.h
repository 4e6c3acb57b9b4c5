// Bounded little-endian reading and writing of document images.
//
// Document files are read whole into memory and decoded from there, so every
// read knows how many bytes remain: a short file or a count larger than the
// rest of the file can hold raises ctyx::StreamError before anything is
// allocated for it.  Writers assemble the whole image in a BinaryWriter and
// hand it to SafeFileWriter, so nothing touches the disk until the image is
// complete.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace ctyx {

// Record structures are written exactly as they lie in memory.
static_assert(std::endian::native == std::endian::little, "document records are little-endian images");

// The failure of a read (short file, impossible count, missing file) or of a
// write; what() is the text that the readers put into their "<Error[%s] ...>" lines.
class StreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BinaryReader {
 public:
  BinaryReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}
  explicit BinaryReader(const std::vector<std::uint8_t>& bytes) : BinaryReader(bytes.data(), bytes.size()) {}

  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return size_ - pos_; }
  bool AtEnd() const { return pos_ == size_; }

  // Copies n bytes; throws StreamError when fewer remain (nothing is consumed then).
  void Read(void* out, std::size_t n);
  void Skip(std::size_t n);
  std::uint8_t ReadU8();
  std::uint16_t ReadU16();
  std::uint32_t ReadU32();

  // A fixed-size record image.
  template <class T>
  void ReadRecord(T& out) {
    static_assert(std::is_trivially_copyable_v<T>);
    Read(&out, sizeof(T));
  }

  // Throws as a short read does when count records of recordSize bytes
  // cannot fit in what remains; call it before sizing anything by count.
  void RequireRecords(std::uint64_t count, std::size_t recordSize) const;

  // Replaces out with count records read from here, checked first.
  template <class T>
  void ReadRecords(std::vector<T>& out, std::uint64_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    RequireRecords(count, sizeof(T));
    out.resize(static_cast<std::size_t>(count));
    if (count != 0) Read(out.data(), static_cast<std::size_t>(count) * sizeof(T));
  }

  // Far above any document the engine writes; keeps a device or a runaway
  // file from being read without end.
  static constexpr std::size_t kMaxFileSize = std::size_t{256} << 20;

  // The whole file; throws StreamError when it cannot be opened or read, or
  // holds more than maxSize bytes.
  static std::vector<std::uint8_t> ReadFile(const std::string& path, std::size_t maxSize = kMaxFileSize);

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

class BinaryWriter {
 public:
  void Write(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
  }
  void WriteU8(std::uint8_t v) { bytes_.push_back(v); }
  void WriteU16(std::uint16_t v) { Write(&v, sizeof v); }
  void WriteU32(std::uint32_t v) { Write(&v, sizeof v); }
  void WriteZeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }

  template <class T>
  void WriteRecord(const T& record) {
    static_assert(std::is_trivially_copyable_v<T>);
    Write(&record, sizeof(T));
  }
  template <class T>
  void WriteRecords(const std::vector<T>& records) {
    static_assert(std::is_trivially_copyable_v<T>);
    Write(records.data(), records.size() * sizeof(T));
  }

  std::size_t Size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  void Reserve(std::size_t n) { bytes_.reserve(n); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Text of a fixed-width field: up to the first NUL, at most width characters.
std::string FieldToString(const void* field, std::size_t width);
// Fills a fixed-width field with the first width characters of text, NUL-padded
// (a text of width characters or more fills the field without a NUL).
void StringToField(void* field, std::size_t width, const std::string& text);

}  // namespace ctyx
