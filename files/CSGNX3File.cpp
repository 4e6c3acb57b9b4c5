/*
 * Reads the current form directly and falls back to converting the old one. LoadEx reads the file
 * once, and LoadExFromMemory tries the same bytes first as the current form, then through a
 * temporary CSGNX2File whose header, blocks and record are carried over.
 */
#include "files/CSGNX3File.h"

#include <cstring>
#include <exception>
#include <vector>

#include "files/CGNF3File.h"
#include "files/CSGNX2File.h"
#include "files/DocumentImage.h"
#include "foundation/Logger.h"

namespace ctyx {

CSGNX3File::CSGNX3File() : CSGNXFile(kFileID) { std::memset(&m_record, 0, sizeof m_record); }

bool CSGNX3File::OnLoadHeader(const tagSingleSettingHeader& header) const {
  return std::memcmp(header.FileID, kFileID, sizeof kFileID) == 0;
}

bool CSGNX3File::LoadEx(const char* path) {
  const char* name = path != nullptr ? path : "";
  Cleanup();
  std::vector<std::uint8_t> bytes;
  // One read serves both forms.
  if (!DocumentImage::Read("CSGNXFile", name, bytes)) return false;
  return LoadExFromMemory(bytes.data(), bytes.size(), name);
}

bool CSGNX3File::LoadExFromMemory(const std::uint8_t* data, std::size_t size, const char* name) {
  if (name == nullptr) name = "";
  if (LoadFromMemory(data, size, name)) return true;
  // The first load can also fail on a damaged current file, so the ID decides whether a conversion
  // makes sense. The size is tested first to keep memcmp within the data.
  if (data == nullptr || size < sizeof CSGNX2File::kFileID ||
      std::memcmp(data, CSGNX2File::kFileID, sizeof CSGNX2File::kFileID) != 0) {
    return false;
  }
  Logger::Log1(Logger::INFO_, "<CSGNX3File::LoadEx> <Convert SGNX -> SGNX2 [%s]>", name);
  CSGNX2File old;
  if (!old.LoadFromMemory(data, size, name)) return false;
  // The old header with the current file ID, then the old blocks.
  m_header = old.GetHeader();
  std::memcpy(m_header.FileID, kFileID, sizeof kFileID);
  // The blocks change owner here, so the destructor of old does not delete them.
  MoveFrom(old);
  ConvertGNX2ToGNX3(old.GetSettingGNX(), m_record);
  return true;
}

}  // namespace ctyx
