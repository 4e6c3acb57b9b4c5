// The setting file of one transmitter ("SGNZ"): a 64-byte header and one
// 129-byte record, the transmitter part of a receiver channel block.
#pragma once

#include "files/GNFRecords.h"
#include "files/SingleSettingFile.h"
#include "foundation/Export.h"

namespace ctyx {

extern template class TESSALY_API SingleSettingFile<tagDIOPropGNXChTxSetting>;

class TESSALY_API CSGNZFile : public SingleSettingFile<tagDIOPropGNXChTxSetting> {
 public:
  static constexpr char kFileID[16] = {'S', 'G', 'N', 'Z', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', '\0'};

  CSGNZFile() : SingleSettingFile(kFileID, "CSGNZFile", "N_GNZ") {}

  void SetSettingGNZ(const tagDIOPropGNXChTxSetting& record) { m_record = record; }
  const tagDIOPropGNXChTxSetting& GetSettingGNZ() const { return m_record; }
};

static_assert(sizeof(tagDIOPropGNXChTxSetting) == 129);

}  // namespace ctyx
