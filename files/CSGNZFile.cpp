/*
 * Keeps one header and one record in memory and moves them to and from a file or a byte buffer.
 * The shared SingleSettingImage functions do the transfers, given this class's names and the
 * record's address and size; loading also passes the expected file id. Setting the version bytes
 * changes only the header in memory, so they reach a file with the next save.
 */
#include "files/CSGNZFile.h"

#include <cstring>

#include "files/SingleSettingImage.h"

namespace ctyx {

namespace {
constexpr SingleSettingImage::Names kNames{"CSGNZFile", "N_GNZ"};
}  // namespace

CSGNZFile::CSGNZFile() {
  SingleSettingImage::InitHeader(m_header, kFileID);
  // Without this, saving before any load would write indeterminate bytes.
  std::memset(&m_record, 0, sizeof m_record);
}

void CSGNZFile::GetVersionInfo(std::uint8_t& v1, std::uint8_t& v2, std::uint8_t& v3, std::uint8_t& v4) const {
  v1 = m_header.Version[0];
  v2 = m_header.Version[1];
  v3 = m_header.Version[2];
  v4 = m_header.Version[3];
}

void CSGNZFile::SetVersionInfo(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3, std::uint8_t v4) {
  m_header.Version[0] = v1;
  m_header.Version[1] = v2;
  m_header.Version[2] = v3;
  m_header.Version[3] = v4;
}

bool CSGNZFile::Load(const char* path) {
  return SingleSettingImage::Load(path, kNames, kFileID, m_header, &m_record, sizeof m_record);
}

bool CSGNZFile::LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* name) {
  return SingleSettingImage::LoadFromMemory(data, size, name, kNames, kFileID, m_header, &m_record,
                                            sizeof m_record);
}

bool CSGNZFile::Save(const char* path) const {
  return SingleSettingImage::Save(path, kNames, m_header, &m_record, sizeof m_record);
}

bool CSGNZFile::SaveToMemory(std::vector<std::uint8_t>& bytes) const {
  return SingleSettingImage::SaveToMemory(bytes, kNames, m_header, &m_record, sizeof m_record);
}

}  // namespace ctyx
