// One stored spectrum scan (or scan file) of the workspace common block: a
// 38-byte head with its label index and name, then its points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/CPAContents.h"
#include "foundation/Export.h"

namespace ctyx {

#pragma pack(push, 1)
struct tagGNF2SPAScanHead {
  std::uint8_t Index_Scan_and_File;
  std::uint8_t reserved;
  char NAME[32];  // NUL-padded; 32 characters fill it without a NUL
  std::uint32_t Count;
};
#pragma pack(pop)
static_assert(sizeof(tagGNF2SPAScanHead) == 38);
static_assert(offsetof(tagGNF2SPAScanHead, Count) == 34);

class TESSALY_API GNF2FileCommonSPAScanData {
 public:
  GNF2FileCommonSPAScanData() : GNF2FileCommonSPAScanData(0, nullptr) {}
  GNF2FileCommonSPAScanData(std::uint8_t index, const char* name);

  std::uint8_t GetIndex() const { return m_head.Index_Scan_and_File; }
  void SetIndex(std::uint8_t index) { m_head.Index_Scan_and_File = index; }
  std::string GetName() const;
  void SetName(const char* name);
  const tagGNF2SPAScanHead& GetHead() const { return m_head; }
  const std::vector<tagCpaScanResult>& GetDatas() const { return m_datas; }

  bool Add(std::uint32_t frequency, std::uint8_t level);
  void ResetContents();
  std::uint32_t CalcIOSize() const;

  bool Load(BinaryReader& in);
  bool Save(BinaryWriter& out) const;

 private:
  tagGNF2SPAScanHead m_head;
  std::vector<tagCpaScanResult> m_datas;
};

}  // namespace ctyx
