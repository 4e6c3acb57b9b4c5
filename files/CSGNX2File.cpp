/*
 * Zeroes the version-2 record on construction and accepts a header when its whole 16-byte ID
 * matches.
 */
#include "files/CSGNX2File.h"

#include <cstring>

namespace ctyx {

CSGNX2File::CSGNX2File() : CSGNXFile(kFileID) { std::memset(&m_record, 0, sizeof m_record); }

bool CSGNX2File::OnLoadHeader(const tagSingleSettingHeader& header) const {
  return std::memcmp(header.FileID, kFileID, sizeof kFileID) == 0;
}

}  // namespace ctyx
