// The base of the single-receiver setting files: a 64-byte header, one
// receiver record of the form's size, then the custom channel-setting
// blocks.  CSGNX2File holds the old form ("SGNX", 596-byte record), read only
// to convert it; CSGNX3File the current form ("SGNX2", 676-byte record).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/model/GNXTypes.h"
#include "files/BinaryReader.h"
#include "files/CustomSettingIO.h"
#include "files/DocumentTypes.h"
#include "files/GNFRecords.h"
#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API CSGNXFile {
 public:
  // Copies own copies of the custom blocks.
  CSGNXFile(const CSGNXFile& other);
  CSGNXFile& operator=(const CSGNXFile& other);
  virtual ~CSGNXFile();

 protected:
  // The record of the form.
  virtual void LoadSettingGNX(BinaryReader& in) = 0;
  virtual void SaveSettingGNX(BinaryWriter& out) const = 0;
  // True when the header's 16-byte file ID is the class's own.
  virtual bool OnLoadHeader(const tagSingleSettingHeader& header) const = 0;

 public:
  // Reads a file of the object's own form.  The custom blocks are deleted
  // first; a file of another form fails without a log line and leaves the
  // header as it was.
  bool Load(const char* path);
  bool LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* name);
  // Validates, builds the whole image, then replaces the file.
  bool Save(const char* path) const;
  bool SaveToMemory(std::vector<std::uint8_t>& bytes) const;

  // The new block's index.
  int AddCustom(bool enabled, Location location, Destination destination, int customType);
  bool AddCustomTvBand(int index, bool enabled, std::uint8_t guardBandLower, std::uint8_t guardBandUpper);
  bool AddCustomGP(int index, bool enabled, std::uint8_t bandCode,
                   const std::vector<std::uint16_t>& frequencies);
  const std::vector<CustomSettingIO*>& GetCUSTOMs() const { return m_customs; }

  const tagSingleSettingHeader& GetHeader() const { return m_header; }
  void GetVersionInfo(std::uint8_t& v1, std::uint8_t& v2, std::uint8_t& v3, std::uint8_t& v4) const;
  void SetVersionInfo(std::uint8_t v1, std::uint8_t v2, std::uint8_t v3, std::uint8_t v4);

  // Takes over the other's N_GNX, N_CUSTOM and custom blocks; the other ends
  // with no blocks and N_CUSTOM 0.  Blocks this object held are deleted first.
  void MoveFrom(CSGNXFile& other);

 protected:
  // The file ID, N_GNX 1, the version 05 00 03 1F and no custom blocks.
  explicit CSGNXFile(const char (&fileId)[16]);

  bool LoadHeader(BinaryReader& in);
  bool LoadSettingCustom(BinaryReader& in);
  bool IsValidFormat() const;
  // Deletes the custom blocks; the header and the record stay.
  void Cleanup();

  tagSingleSettingHeader m_header;
  std::vector<CustomSettingIO*> m_customs;

 private:
  bool Encode(BinaryWriter& out, const char* name) const;
};

}  // namespace ctyx
