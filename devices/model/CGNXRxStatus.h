// Reception status of one receiver channel (RF levels, QL, group and channel,
// encryption, audio outputs), kept exactly as the receiver sent it.
#pragma once

#include <cstdint>
#include <string>

#include "devices/model/GNXTypes.h"
#include "devices/model/TyxVersion.h"
#include "foundation/Export.h"

namespace ctyx {

class ModifiedDeviceInfo;

#pragma pack(push, 1)
struct tagGNXRxStatusV3 {
  std::uint8_t raw[63];
};
#pragma pack(pop)
static_assert(sizeof(tagGNXRxStatusV3) == 63);

class TESSALY_API CGNXRxStatus {
 public:
  static constexpr std::uint32_t kSize = 63;
  // The channel block of the older 280-byte status reply.
  static constexpr std::uint32_t kLegacySize = 44;

  CGNXRxStatus();
  CGNXRxStatus(const CGNXRxStatus&) = default;
  CGNXRxStatus& operator=(const CGNXRxStatus&) = default;
  ~CGNXRxStatus() = default;

  bool operator==(const CGNXRxStatus& other) const;
  bool operator!=(const CGNXRxStatus& other) const { return !(*this == other); }

  const TyxVersion& GetVersion() const { return m_version; }
  void SetVersion(const TyxVersion& version) { m_version = version; }

  const tagGNXRxStatusV3& GetRawData() const { return m_raw; }
  void SetRawData(const tagGNXRxStatusV3& raw) { m_raw = raw; }
  // 63 bytes are copied; 44 bytes are widened, bytes 48-62 keeping what they
  // held; any other size, or no data, returns false and changes nothing.
  bool SetRawData(const void* data, std::uint32_t size);

  std::uint8_t get_RX_ALERT() const;
  bool Has_AF_PEAK_Alert() const;
  bool Has_BATT_LEVEL_LowAlert() const;
  bool Has_RF_LEVEL_LowAlert() const;
  bool Has_QL_LowAlert() const;
  bool HasEncryptionUnmatchAlert() const;
  bool Has_RF_LEVEL_OverAlert() const;
  bool HasCodecModeUnmatchAlert() const;
  std::uint8_t get_RX_ERROR() const;
  ScanMode GetScanMode() const;
  DiversitySel get_DIVERSITY_SEL() const;
  std::uint8_t get_RSSI_SEL() const;
  std::uint8_t get_RSSI_a() const;
  std::uint8_t get_RSSI_b() const;
  std::uint8_t get_RSSI_c() const;
  std::uint8_t get_RSSI_d() const;
  std::uint16_t get_QL() const;
  std::uint8_t get_AF_LEVEL() const;
  std::uint8_t get_GP() const;
  std::uint16_t get_CH() const;
  EncryptionMode GetEncryptionMode() const;
  std::string get_PASSWORD() const;
  BalOutLevel GetBalOutLevel() const;
  std::uint8_t get_AF_PEAK_LEVEL() const;
  std::uint8_t get_RSSI_DIVER_MAX_HOLD() const;
  std::uint8_t get_RSSI_DIVER_MIN_HOLD() const;
  std::uint8_t get_RSSI_a_MAX_HOLD() const;
  std::uint8_t get_RSSI_a_MIN_HOLD() const;
  std::uint8_t get_RSSI_b_MAX_HOLD() const;
  std::uint8_t get_RSSI_b_MIN_HOLD() const;
  std::uint8_t get_RSSI_c_MAX_HOLD() const;
  std::uint8_t get_RSSI_c_MIN_HOLD() const;
  std::uint8_t get_RSSI_d_MAX_HOLD() const;
  std::uint8_t get_RSSI_d_MIN_HOLD() const;
  std::string get_ZSN_IP_ADDRESS() const;
  UnbalOutAtt GetUnbalOutAtt() const;
  GroundLift GetGroundLift() const;
  std::uint8_t get_MASKED_RX_ALERT() const;
  bool Has_AF_PEAK_MaskedAlert() const;
  bool Has_BATT_LEVEL_LowMaskedAlert() const;
  bool Has_RF_LEVEL_LowMaskedAlert() const;
  bool Has_QL_LowMaskedAlert() const;
  bool HasEncryptionUnmatchMaskedAlert() const;
  bool Has_RF_LEVEL_OverMaskedAlert() const;
  bool HasCodecModeUnmatchMaskedAlert() const;
  CodecMode GetCodecMode() const;
  BandCode GetBandCode() const;
  std::uint8_t get_AF_OUTPUT_Setting() const;
  std::uint8_t get_MAIN_OUT_LEVEL() const;
  AutoFreqChangeSetup get_AUTO_FREQ_CHANGE_STATUS() const;

  // Offline edits: each writes only its bytes, without range checks.
  void SetBandCode(BandCode code);
  void SetGPCH(std::uint8_t group, std::uint16_t channel);
  void SetEncryptionMode(EncryptionMode mode);
  void SetPassword(const char* password);
  void SetBalOutLevel(BalOutLevel level);
  void SetUnbalOutAtt(UnbalOutAtt att);
  void SetGroundLift(GroundLift lift);
  void SetCodecMode(CodecMode mode);
  void SetAFOutputSetting(std::uint8_t value);
  void SetMainOutLevel(std::uint8_t value);

  // Copies each changed named field of newer and lists it under
  // prefix + "RxStatus/". Bytes 48-62 are left alone. Always true.
  bool UpdateFrom(const char* prefix, const CGNXRxStatus& newer, ModifiedDeviceInfo& changes);

 private:
  TyxVersion m_version;
  tagGNXRxStatusV3 m_raw;
};

}  // namespace ctyx
