// The status block of a receiver hub (64 bytes), kept exactly as the hub sent
// it, with typed getters, offline-edit setters and the merge that lists every
// changed property under "/device/ZQ/CommonStatus/".
#pragma once

#include <cstdint>
#include <string>

#include "devices/model/GNXTypes.h"
#include "devices/model/TyxVersion.h"
#include "devices/model/tagGNXAlertFunctionSetting.h"
#include "foundation/Export.h"

namespace ctyx {

class ModifiedDeviceInfo;

#pragma pack(push, 1)
struct tagZQCommonStatus {
  std::uint8_t raw[64];
};
#pragma pack(pop)
static_assert(sizeof(tagZQCommonStatus) == 64);

class TESSALY_API CZQCommonStatus {
 public:
  static constexpr std::uint32_t kSize = sizeof(tagZQCommonStatus);

  CZQCommonStatus();
  CZQCommonStatus(const CZQCommonStatus&) = default;
  CZQCommonStatus& operator=(const CZQCommonStatus&) = default;
  ~CZQCommonStatus() = default;

  // Version words and every raw byte.
  bool operator==(const CZQCommonStatus& other) const;
  bool operator!=(const CZQCommonStatus& other) const { return !(*this == other); }

  const TyxVersion& GetVersion() const { return m_version; }
  void SetVersion(const TyxVersion& version) { m_version = version; }

  const tagZQCommonStatus& GetRawData() const { return m_raw; }
  void SetRawData(const tagZQCommonStatus& raw) { m_raw = raw; }
  // Exactly 64 bytes; any other size, or no data, returns false and changes nothing.
  bool SetRawData(const void* data, std::uint32_t size);

  std::uint8_t get_COMMON_ALERT() const;
  std::uint8_t get_COMMON_ERROR() const;
  bool Has_CPU_EEPROM_Error() const;
  bool Has_ANT_a_OvercurrentError() const;
  bool Has_ANT_b_OvercurrentError() const;
  AntAtt get_ANT_ATT_a() const;  // the code as sent, not decoded
  AntAtt get_ANT_ATT_b() const;
  AntDcOut GetANT_DC_OUT() const;
  AnalogOutputLevel GetAnalogOutputLevel() const;
  ModeAESEBU GetAES_EBU_LVL() const;
  WordSyncSource GetWordSyncSetting() const;  // low nibble of the byte
  bool IsWordSyncLock() const;                // high nibble equals 1
  HpMonitorMode GetHpMonitorMode() const;
  std::string get_ZQ_NAME() const;
  tagGNXAlertFunctionSetting get_ALERT_FUNCTION_SETTING() const;
  std::uint8_t get_HP_MONITOR_SETTING() const;
  bool IsEnableCH1() const;
  bool IsEnableCH2() const;
  bool IsEnableCH3() const;
  bool IsEnableCH4() const;
  bool IsEnableCH5() const;
  bool IsEnableCH6() const;
  std::uint8_t get_MASKED_COMMON_ALERT() const;
  QL_Sensitivity GetQL_Sensitivity() const;

  // Offline edits: each writes only its bytes, without range checks.
  void SetAntAtt(AntAtt a, AntAtt b);
  void SetAntDCOutput(AntDcOut value);
  void SetAnalogOutputLevel(AnalogOutputLevel value);
  void SetModeAESEBU(ModeAESEBU value);
  void SetWordSyncSetting(WordSyncSource source);  // 255 leaves the byte as it is
  void SetHpMonitorMode(HpMonitorMode value);
  void SetZQName(const char* name);                                     // space-padded, at most 16 characters
  void SetAlertFunctionSetting(const tagGNXAlertFunctionSetting& afs);  // all 20 bytes
  void SetHpMonitorSetting(std::uint8_t value);
  void SetQLSensitivity(QL_Sensitivity value);

  // Copies each changed named field of newer and lists it; bytes no field
  // names keep their value. Always true.
  bool UpdateFrom(const CZQCommonStatus& newer, ModifiedDeviceInfo& changes);

 private:
  TyxVersion m_version;
  tagZQCommonStatus m_raw;
};

}  // namespace ctyx
