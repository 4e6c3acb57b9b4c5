// The status block of a remote unit (16 bytes: its name), kept exactly as the
// unit sent it, with the merge that lists a changed name under
// "/device/ZSN/CommonStatus/".
#pragma once

#include <cstdint>
#include <string>

#include "devices/model/TyxVersion.h"
#include "foundation/Export.h"

namespace ctyx {

class ModifiedDeviceInfo;

#pragma pack(push, 1)
struct tagZSNCommonStatus {
  std::uint8_t raw[16];
};
#pragma pack(pop)
static_assert(sizeof(tagZSNCommonStatus) == 16);

class TESSALY_API CZSNCommonStatus {
 public:
  static constexpr std::uint32_t kSize = sizeof(tagZSNCommonStatus);

  CZSNCommonStatus();
  CZSNCommonStatus(const CZSNCommonStatus&) = default;
  CZSNCommonStatus& operator=(const CZSNCommonStatus&) = default;
  ~CZSNCommonStatus() = default;

  // Version words and every raw byte.
  bool operator==(const CZSNCommonStatus& other) const;
  bool operator!=(const CZSNCommonStatus& other) const { return !(*this == other); }

  const TyxVersion& GetVersion() const { return m_version; }
  void SetVersion(const TyxVersion& version) { m_version = version; }

  // The raw accessor of this record is named GetStatus.
  const tagZSNCommonStatus& GetStatus() const { return m_raw; }
  void SetRawData(const tagZSNCommonStatus& raw) { m_raw = raw; }
  // Exactly 16 bytes; any other size, or no data, returns false and changes nothing.
  bool SetRawData(const void* data, std::uint32_t size);

  std::string get_ZSN_NAME() const;

  // Copies and lists the name when any of its bytes changed. Always true.
  bool UpdateFrom(const CZSNCommonStatus& newer, ModifiedDeviceInfo& changes);

 private:
  TyxVersion m_version;
  tagZSNCommonStatus m_raw;
};

}  // namespace ctyx
