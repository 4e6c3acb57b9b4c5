// Part 2 of the workspace common block: the GP/CH display setting, one byte
// in a 32-byte image.
#pragma once

#include <cstdint>

#include "foundation/Export.h"

namespace ctyx {

class BinaryReader;
class BinaryWriter;

#pragma pack(push, 1)
struct tagGNF2COMMONItem2Data {
  std::uint8_t Setting;
  std::uint8_t reserved[31];
};
#pragma pack(pop)
static_assert(sizeof(tagGNF2COMMONItem2Data) == 32);

class TESSALY_API GNF2FileCommonGPCHDisplaySetting {
 public:
  GNF2FileCommonGPCHDisplaySetting();

  std::uint8_t GetSetting() const { return m_data.Setting; }
  void SetSetting(std::uint8_t setting) { m_data.Setting = setting; }
  const tagGNF2COMMONItem2Data& GetData() const { return m_data; }

  std::uint32_t CalcIOSize() const { return sizeof m_data; }
  void MoveContents(const GNF2FileCommonGPCHDisplaySetting& other) { m_data = other.m_data; }

  bool Load(BinaryReader& in);
  bool Save(BinaryWriter& out) const;

 private:
  tagGNF2COMMONItem2Data m_data;
};

}  // namespace ctyx
