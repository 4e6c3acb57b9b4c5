// A single-device setting file of one fixed-size record after the 64-byte
// header.  The transmitter (CSGNZFile) and hub (CSZQFile) files differ only
// in the record, the file ID and the names their log lines give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/GNFRecords.h"
#include "foundation/Export.h"

namespace ctyx {

template <class Record>
class TESSALY_API SingleSettingFile {
 public:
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

 protected:
  // The file ID, count 1, the version 05 00 03 1F and a zero record; the
  // names are the class's ("CSGNZFile") and its count's ("N_GNZ").
  SingleSettingFile(const char (&fileId)[16], const char* className, const char* countName);

  Record m_record;

 private:
  const char (*m_fileId)[16];
  const char* m_className;
  const char* m_countName;
  tagSingleSettingHeader m_header;
};

}  // namespace ctyx
