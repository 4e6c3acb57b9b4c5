// The common status block of a battery charger (64 bytes: the first part of
// the 128-byte charger status reply), kept exactly as the charger sent it, with
// typed getters, the charge-mode setter and the merge that lists every changed
// property under "/device/QH/CommonStatus/".
#pragma once

#include <cstdint>
#include <string>

#include "devices/model/GNXTypes.h"
#include "devices/model/TyxVersion.h"
#include "foundation/Export.h"

namespace ctyx {

class ModifiedDeviceInfo;

#pragma pack(push, 1)
struct tagQHCommonStatus {
  std::uint8_t raw[64];
};
#pragma pack(pop)
static_assert(sizeof(tagQHCommonStatus) == 64);

class TESSALY_API CQHCommonStatus {
 public:
  static constexpr std::uint32_t kSize = sizeof(tagQHCommonStatus);

  CQHCommonStatus();
  CQHCommonStatus(const CQHCommonStatus&) = default;
  CQHCommonStatus& operator=(const CQHCommonStatus&) = default;
  ~CQHCommonStatus() = default;

  // Version words and every raw byte.
  bool operator==(const CQHCommonStatus& other) const;
  bool operator!=(const CQHCommonStatus& other) const { return !(*this == other); }

  const TyxVersion& GetVersion() const { return m_version; }
  void SetVersion(const TyxVersion& version) { m_version = version; }

  const tagQHCommonStatus& GetRawData() const { return m_raw; }
  void SetRawData(const tagQHCommonStatus& raw) { m_raw = raw; }
  // Exactly 64 bytes; any other size, or no data, returns false and changes nothing.
  bool SetRawData(const void* data, std::uint32_t size);

  std::string get_QH_NAME() const;
  std::string get_VERSION() const;
  QHChargeMode get_CHARGE_MODE() const;
  std::uint8_t get_COMMON_ERROR() const;
  bool IsErrorEEPROM() const;
  std::string get_IP_ADDRESS() const;
  std::string get_SUBNETMASK() const;

  // Offline edit: writes byte 24 without a range check.
  void SetChargeMode(QHChargeMode mode);

  // Copies each changed named field of newer and lists it; bytes no field
  // names keep their value. Always true.
  bool UpdateFrom(const CQHCommonStatus& newer, ModifiedDeviceInfo& changes);

 private:
  TyxVersion m_version;
  tagQHCommonStatus m_raw;
};

}  // namespace ctyx
