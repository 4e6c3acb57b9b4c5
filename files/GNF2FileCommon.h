// The COMMON section of a workspace file: the application settings that
// belong to the workspace rather than to a device, in four parts (load-setting
// shortcuts, GP/CH display, channel-plan setting, spectrum setting).  The
// section opens with one u32 size per part, written for information only.
#pragma once

#include <cstdint>

#include "files/GNF2FileCommonCPASetting.h"
#include "files/GNF2FileCommonGPCHDisplaySetting.h"
#include "files/GNF2FileCommonLoadSettingShortcut.h"
#include "files/GNF2FileCommonSPASetting.h"
#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API GNF2FileCommon {
 public:
  static constexpr std::uint32_t kPartCount = 4;

  GNF2FileCommon() = default;
  GNF2FileCommon(const GNF2FileCommon&) = delete;
  GNF2FileCommon& operator=(const GNF2FileCommon&) = delete;

  // n is the workspace header's N_COMMON: parts 1 to min(n, 4) are read, and
  // parts beyond the file's stay as they were.
  bool Load(BinaryReader& in, std::uint32_t n);
  bool Save(BinaryWriter& out, std::uint32_t n) const;

  const GNF2FileCommonLoadSettingShortcut& GetLoadSettingShortcut() const { return m_shortcut; }
  GNF2FileCommonLoadSettingShortcut& GetLoadSettingShortcut() { return m_shortcut; }
  const GNF2FileCommonGPCHDisplaySetting& GetGPCHDisplaySetting() const { return m_gpch; }
  GNF2FileCommonGPCHDisplaySetting& GetGPCHDisplaySetting() { return m_gpch; }
  const GNF2FileCommonCPASetting& GetCPASetting() const { return m_cpa; }
  GNF2FileCommonCPASetting& GetCPASetting() { return m_cpa; }
  const GNF2FileCommonSPASetting& GetSPASetting() const { return m_spa; }
  GNF2FileCommonSPASetting& GetSPASetting() { return m_spa; }

  // Empties every list: shortcut entries, the six channel-plan lists, the
  // spectrum scans, files and band entries; modes, heads and parameters stay.
  void ResetContents();
  void MoveContents(GNF2FileCommon& other);

  // Bytes that Save(n) writes: the size table and the parts.
  std::uint32_t CalcIOSize(std::uint32_t n) const;

 private:
  GNF2FileCommonLoadSettingShortcut m_shortcut;
  GNF2FileCommonGPCHDisplaySetting m_gpch;
  GNF2FileCommonCPASetting m_cpa;
  GNF2FileCommonSPASetting m_spa;
};

}  // namespace ctyx
