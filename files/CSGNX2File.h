// The old single-receiver setting file ("SGNX"): the 596-byte version-2
// receiver record.  Read only to convert it into a CSGNX3File.
#pragma once

#include "files/CSGNXFile.h"
#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API CSGNX2File : public CSGNXFile {
 public:
  static constexpr char kFileID[16] = {'S', 'G', 'N', 'X', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', '\0'};

  CSGNX2File();

  void SetSettingGNX(const tagDIOPropGNX2& record) { m_record = record; }
  const tagDIOPropGNX2& GetSettingGNX() const { return m_record; }

 protected:
  void LoadSettingGNX(BinaryReader& in) override { in.ReadRecord(m_record); }
  void SaveSettingGNX(BinaryWriter& out) const override { out.WriteRecord(m_record); }
  bool OnLoadHeader(const tagSingleSettingHeader& header) const override;

 private:
  tagDIOPropGNX2 m_record;
};

}  // namespace ctyx
