// The device-wide part of a receiver's status reply, kept exactly as the
// receiver sent it, with typed getters, offline-edit setters and the merge
// that lists every changed property.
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
struct tagGNXCommonStatusV3 {
  std::uint8_t raw[134];
};
#pragma pack(pop)
static_assert(sizeof(tagGNXCommonStatusV3) == 134);

class TESSALY_API CGNXCommonStatus {
 public:
  static constexpr std::uint32_t kSize = 134;
  // The common block of the older 280-byte status reply.
  static constexpr std::uint32_t kLegacySize = 52;

  CGNXCommonStatus();
  CGNXCommonStatus(const CGNXCommonStatus&) = default;
  CGNXCommonStatus& operator=(const CGNXCommonStatus&) = default;
  ~CGNXCommonStatus() = default;

  // Version words and raw bytes; the legacy-format flag takes no part.
  bool operator==(const CGNXCommonStatus& other) const;
  bool operator!=(const CGNXCommonStatus& other) const { return !(*this == other); }

  const TyxVersion& GetVersion() const { return m_version; }
  void SetVersion(const TyxVersion& version) { m_version = version; }
  // True when the raw block was widened from the 52-byte block.
  bool IsLegacyFormat() const { return m_legacyFormat; }

  const tagGNXCommonStatusV3& GetRawData() const { return m_raw; }
  // Copies a whole block and clears the legacy-format flag.
  void SetRawData(const tagGNXCommonStatusV3& raw);
  // 134 bytes are copied; 52 bytes are widened (legacy-format flag set); any
  // other size, or no data, returns false and changes nothing.
  bool SetRawData(const void* data, std::uint32_t size);

  std::uint8_t get_COMMON_ALERT() const;
  bool HasWordSyncAlert() const;
  std::uint8_t get_COMMON_ERROR() const;
  bool Has_RF_EEPROM_Error() const;
  bool Has_CPU_EEPROM_Error() const;
  bool Has_HP_R_OvercurrentError() const;
  bool Has_HP_L_OvercurrentError() const;
  bool Has_ANT_OvercurrentError() const;
  bool HasFanError() const;
  WordSyncSource GetWordSyncSetting() const;
  bool IsWordSyncLock() const;
  AntDcOut GetANT_DC_OUT() const;
  BandCode GetBandCode() const;
  bool IsDelayAdjust() const;
  std::string get_RECEIVER_NAME() const;
  tagGNXAlertFunctionSetting get_ALERT_FUNCTION_SETTING() const;
  std::uint8_t get_MASKED_COMMON_ALERT() const;
  bool HasWordSyncMaskedAlert() const;
  BandBlockCode GetBandBlockCode() const;
  std::uint8_t get_POWER_SW_STATE() const;
  bool IsPowerSwCH1() const;
  bool IsPowerSwCH2() const;
  QL_Sensitivity GetQL_Sensitivity() const;
  std::string get_DANTE_ID() const;
  AntAtt get_ANT_ATT_a() const;
  AntAtt get_ANT_ATT_b() const;
  AntAtt get_ANT_ATT_c() const;
  AntAtt get_ANT_ATT_d() const;
  DiversitySetting get_DIVERSITY_SETTING() const;
  MonitoringMode get_MONITORING_MODE() const;
  SuboutSelect get_SUBOUT_SELECT() const;
  OutputSwap get_OUTPUT_SWAP() const;
  SettingLock get_RX_SETTING_LOCK() const;
  NetworkMode get_NETWORK_MODE() const;
  IpMode get_RX_IP_MODE() const;
  std::string get_RX_IP_ADDRESS() const;
  std::string get_RX_SUBNETMASK() const;
  IpMode get_DANTE_IP_MODE() const;
  std::string get_DANTE_IP_ADDRESS() const;
  std::string get_DANTE_SUBNETMASK() const;
  IpMode get_REDUNDANT_IP_MODE() const;
  std::string get_REDUNDANT_IP_ADDRESS() const;
  std::string get_REDUNDANT_SUBNETMASK() const;
  AutoFreqChangeSetup get_AUTO_FREQ_CHANGE_SETUP() const;
  DanteIdMode get_DANTE_ID_MODE() const;

  // Offline edits: each writes only its bytes, without range checks.
  void SetWordSyncSetting(WordSyncSource source);  // 255 leaves the byte as it is
  void SetANT_DC_OUT(AntDcOut value);
  void SetBandCode(BandCode code);
  void DelayAdjust(bool on);
  void SetReceiverName(const char* name);
  void SetAlertFunctionSetting(const tagGNXAlertFunctionSetting& afs);
  void SetBandBlockCode(BandBlockCode code);
  void SetQL_Sensitivity(QL_Sensitivity value);
  void SetDanteID(const char* id);
  void SetAntAtt(AntAtt a, AntAtt b);
  void SetAntAttEx(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
  void SetDiversitySetting(DiversitySetting value);
  void SetMonitoringMode(MonitoringMode value);
  void SetSuboutSelect(SuboutSelect value);
  void SetOutputSwap(OutputSwap value);
  void SetSettingLock(SettingLock value);

  // Copies each changed named field of newer and lists it under
  // "/device/GNX/CommonStatus/"; a stored record widened from the old block
  // stops after the fields that block has. Always true.
  bool UpdateFrom(const CGNXCommonStatus& newer, ModifiedDeviceInfo& changes);

 private:
  TyxVersion m_version;
  bool m_legacyFormat = false;
  tagGNXCommonStatusV3 m_raw;
};

}  // namespace ctyx
