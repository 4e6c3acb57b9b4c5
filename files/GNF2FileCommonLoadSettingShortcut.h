// Part 1 of the workspace common block: which receivers and channels the
// host loads settings for, and in which mode.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/Export.h"

namespace ctyx {

class BinaryReader;
class BinaryWriter;

#pragma pack(push, 1)
struct tagGNF2COMMONItem1Head {
  std::uint8_t Load_setting_mode;
  std::uint8_t Count;
  std::uint8_t reserved[14];
};

struct tagGNF2COMMONItem1Data {
  std::uint8_t Index;  // the receiver's position in the workspace's receiver list
  std::uint8_t GNX_Check;
  std::uint8_t CH1_Check;
  std::uint8_t CH2_Check;
};
#pragma pack(pop)
static_assert(sizeof(tagGNF2COMMONItem1Head) == 16);
static_assert(sizeof(tagGNF2COMMONItem1Data) == 4);

class TESSALY_API GNF2FileCommonLoadSettingShortcut {
 public:
  GNF2FileCommonLoadSettingShortcut();

  std::uint8_t GetMode() const { return m_head.Load_setting_mode; }
  void SetMode(std::uint8_t mode) { m_head.Load_setting_mode = mode; }
  const tagGNF2COMMONItem1Head& GetHead() const { return m_head; }
  const std::vector<tagGNF2COMMONItem1Data>& GetInfos() const { return m_infos; }

  bool Add(int index, bool gnx, bool ch1, bool ch2);
  std::uint32_t CalcIOSize() const;
  // Empties the entries; the mode stays.
  void ResetContents();
  // Takes the other's head and appends its entries, emptying the other's.
  void MoveContents(GNF2FileCommonLoadSettingShortcut& other);

  bool Load(BinaryReader& in);
  bool Save(BinaryWriter& out) const;

 private:
  tagGNF2COMMONItem1Head m_head;
  std::vector<tagGNF2COMMONItem1Data> m_infos;
};

}  // namespace ctyx
