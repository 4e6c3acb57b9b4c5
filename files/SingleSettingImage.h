// The shared reading and writing of the one-record setting files of a
// transmitter and a hub: a 64-byte header with the file ID and a count of 1,
// then one fixed-size record.  Each class passes its own names for the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/GNFRecords.h"

namespace ctyx {

class SingleSettingImage {
 public:
  struct Names {
    const char* className;  // "CSGNZFile"
    const char* countName;  // "N_GNZ"
  };

  // A new file's header: the file ID, count 1 and the version 05 00 03 1F.
  static void InitHeader(tagSingleSettingHeader& header, const char (&fileId)[16]);

  // The header is taken only when its file ID is the class's; the record
  // only when it was read whole.
  static bool Load(const char* path, const Names& names, const char (&fileId)[16],
                   tagSingleSettingHeader& header, void* record, std::size_t recordSize);
  static bool LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* name, const Names& names,
                             const char (&fileId)[16], tagSingleSettingHeader& header, void* record,
                             std::size_t recordSize);
  static bool Save(const char* path, const Names& names, const tagSingleSettingHeader& header,
                   const void* record, std::size_t recordSize);
  static bool SaveToMemory(std::vector<std::uint8_t>& bytes, const Names& names,
                           const tagSingleSettingHeader& header, const void* record, std::size_t recordSize);

 private:
  static bool IsValidFormat(const Names& names, const tagSingleSettingHeader& header);
};

}  // namespace ctyx
