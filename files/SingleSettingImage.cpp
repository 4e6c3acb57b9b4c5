/*
 * Reads and writes an image made of a header followed directly by one record whose size the caller
 * gives. Loading from a path fetches the bytes and then goes through LoadFromMemory, so both ways
 * apply the same checks. Both ways of saving check the header's count first and then hand
 * DocumentImage the same encoder. Nothing is kept between calls; header and record belong to the
 * caller.
 */
#include "files/SingleSettingImage.h"

#include <cstring>
#include <exception>
#include <string>

#include "files/BinaryReader.h"
#include "files/DocumentImage.h"
#include "foundation/Logger.h"

namespace ctyx {

namespace {
constexpr std::uint8_t kVersion[4] = {0x05, 0x00, 0x03, 0x1F};
const char* Text(const char* text) { return text != nullptr ? text : ""; }

// The header, then the record.
DocumentImage::Encoder ImageOf(const tagSingleSettingHeader& header, const void* record,
                               std::size_t recordSize) {
  // The encoder holds the header by reference and the record by address, so it has to run while
  // both still exist.
  return [&header, record, recordSize](BinaryWriter& out) {
    out.WriteRecord(header);
    out.Write(record, recordSize);
    return true;
  };
}
}  // namespace

void SingleSettingImage::InitHeader(tagSingleSettingHeader& header, const char (&fileId)[16]) {
  std::memset(&header, 0, sizeof header);
  std::memcpy(header.FileID, fileId, sizeof header.FileID);
  header.Count = 1;
  std::memcpy(header.Version, kVersion, sizeof kVersion);
}

bool SingleSettingImage::Load(const char* path, const Names& names, const char (&fileId)[16],
                              tagSingleSettingHeader& header, void* record, std::size_t recordSize) {
  const char* name = Text(path);
  std::vector<std::uint8_t> bytes;
  if (!DocumentImage::Read(names.className, name, bytes)) return false;
  return LoadFromMemory(bytes.data(), bytes.size(), name, names, fileId, header, record, recordSize);
}

bool SingleSettingImage::LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* name,
                                        const Names& names, const char (&fileId)[16],
                                        tagSingleSettingHeader& header, void* record,
                                        std::size_t recordSize) {
  // From here on the name is used only as %s text in the log lines, where a null pointer must not
  // arrive.
  name = Text(name);
  BinaryReader in(data, size);
  try {
    // Read into a local first, so that a failure here leaves the caller's header alone.
    tagSingleSettingHeader read;
    in.ReadRecord(read);
    // Another format's header is not taken, so that a later save cannot
    // write a file under a foreign ID.
    if (std::memcmp(read.FileID, fileId, sizeof read.FileID) != 0) return false;
    // Stored before the count is checked: a file with the right ID but a count of 2 fails to load
    // and still leaves 2 in the header, and IsValidFormat then refuses to save it.
    header = read;
    if (header.Count != 1) {
      Logger::Log1(Logger::WARN_, "<%s::Load> <Invalid %s[%d] File[%s]>", names.className, names.countName,
                   static_cast<int>(header.Count), name);
      return false;
    }
    in.Read(record, recordSize);
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<%s::Load> <Error[%s] File[%s]>", names.className, e.what(), name);
    return false;
  }
  Logger::Log1(Logger::INFO_, "<%s::Load> <File[%s]>", names.className, name);
  return true;
}

// Runs before any encoding in both save routines, so a refused save leaves the target file or
// buffer untouched.
bool SingleSettingImage::IsValidFormat(const Names& names, const tagSingleSettingHeader& header) {
  if (header.Count != 1) {
    Logger::Log1(Logger::WARN_, "<%s::IsValidFormat> <Invalid %s[%d]>", names.className, names.countName,
                 static_cast<int>(header.Count));
    Logger::Log0(Logger::WARN_, "<%s::Save> <Invalid data format.>", names.className);
    return false;
  }
  return true;
}

bool SingleSettingImage::SaveToMemory(std::vector<std::uint8_t>& bytes, const Names& names,
                                      const tagSingleSettingHeader& header, const void* record,
                                      std::size_t recordSize) {
  return IsValidFormat(names, header) &&
         DocumentImage::Encode(names.className, ImageOf(header, record, recordSize), bytes);
}

bool SingleSettingImage::Save(const char* path, const Names& names, const tagSingleSettingHeader& header,
                              const void* record, std::size_t recordSize) {
  return IsValidFormat(names, header) &&
         DocumentImage::Save(names.className, Text(path), ImageOf(header, record, recordSize));
}

}  // namespace ctyx
