// The current single-receiver setting file ("SGNX2"): the 676-byte version-3
// receiver record.  LoadEx also reads the old form and converts it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/CSGNXFile.h"
#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API CSGNX3File : public CSGNXFile {
 public:
  static constexpr char kFileID[16] = {'S', 'G', 'N', 'X', '2', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', '\0'};

  CSGNX3File();

  void SetSettingGNX(const tagDIOPropGNX3& record) { m_record = record; }
  const tagDIOPropGNX3& GetSettingGNX() const { return m_record; }

  // Reads the current form, or converts an old-form file into this object.
  bool LoadEx(const char* path);
  bool LoadExFromMemory(const std::uint8_t* data, std::size_t size, const char* name);

 protected:
  void LoadSettingGNX(BinaryReader& in) override { in.ReadRecord(m_record); }
  void SaveSettingGNX(BinaryWriter& out) const override { out.WriteRecord(m_record); }
  bool OnLoadHeader(const tagSingleSettingHeader& header) const override;

 private:
  tagDIOPropGNX3 m_record;
};

}  // namespace ctyx
