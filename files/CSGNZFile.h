// The setting file of one transmitter ("SGNZ"): a 64-byte header and one
// 129-byte record, the transmitter part of a receiver channel block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/GNFRecords.h"
#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API CSGNZFile {
 public:
  static constexpr char kFileID[16] = {'S', 'G', 'N', 'Z', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', '\0'};

  // The file ID, count 1, the version 05 00 03 1F and a zero record.
  CSGNZFile();
  CSGNZFile(const CSGNZFile&) = default;
  CSGNZFile& operator=(const CSGNZFile&) = default;
  ~CSGNZFile() = default;

  void SetSettingGNZ(const tagDIOPropGNXChTxSetting& record) { m_record = record; }
  const tagDIOPropGNXChTxSetting& GetSettingGNZ() const { return m_record; }
  const tagSingleSettingHeader& GetHeader() const { return m_header; }
  // Header bytes 60 to 63.
  void GetVersionInfo(std::uint8_t& v1, std::uint8_t& v2, std::uint8_t& v3, std::uint8_t& v4) const;
  void SetVersionInfo(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3, std::uint8_t v4);

  // A file of another kind fails without a log line and leaves the object as
  // it was; otherwise the header is the file's, and the record is taken
  // when the whole of it was read.
  bool Load(const char* path);
  bool LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* name);
  // The previous file is replaced only once the new one is complete.
  bool Save(const char* path) const;
  bool SaveToMemory(std::vector<std::uint8_t>& bytes) const;

 private:
  tagSingleSettingHeader m_header;
  tagDIOPropGNXChTxSetting m_record;
};

static_assert(sizeof(tagDIOPropGNXChTxSetting) == 129);

}  // namespace ctyx
