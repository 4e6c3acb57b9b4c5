// The setting file of one hub ("SZQ"): a 64-byte header and one
// 80-byte record, the hub record of a workspace.
#pragma once

#include "files/GNFRecords.h"
#include "files/SingleSettingFile.h"
#include "foundation/Export.h"

namespace ctyx {

extern template class TESSALY_API SingleSettingFile<tagDIOPropZQ>;

class TESSALY_API CSZQFile : public SingleSettingFile<tagDIOPropZQ> {
 public:
  static constexpr char kFileID[16] = {'S', 'Z', 'Q', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', '\0'};

  CSZQFile() : SingleSettingFile(kFileID, "CSZQFile", "N_ZQ") {}

  void SetSettingZQ(const tagDIOPropZQ& record) { m_record = record; }
  const tagDIOPropZQ& GetSettingZQ() const { return m_record; }
};

static_assert(sizeof(tagDIOPropZQ) == 80);

}  // namespace ctyx
