// The meta data that a paired transmitter sends along with the audio (input
// level, battery, low-cut, attenuation, type, phantom power, name, versions,
// RF power, power save), kept exactly as the receiver passed it on.
#pragma once

#include <cstdint>
#include <string>

#include "devices/model/GNXTypes.h"
#include "devices/model/TyxTypes.h"
#include "devices/model/TyxVersion.h"
#include "foundation/Export.h"

namespace ctyx {

class ModifiedDeviceInfo;

#pragma pack(push, 1)
struct tagGNXMetaData {
  std::uint8_t raw[44];
};
#pragma pack(pop)
static_assert(sizeof(tagGNXMetaData) == 44);

class TESSALY_API CGNXMetaData {
 public:
  static constexpr std::uint32_t kSize = 44;

  CGNXMetaData();
  CGNXMetaData(const CGNXMetaData&) = default;
  CGNXMetaData& operator=(const CGNXMetaData&) = default;
  ~CGNXMetaData() = default;

  bool operator==(const CGNXMetaData& other) const;
  bool operator!=(const CGNXMetaData& other) const { return !(*this == other); }

  const TyxVersion& GetVersion() const { return m_version; }
  void SetVersion(const TyxVersion& version) { m_version = version; }

  const tagGNXMetaData& GetRawData() const { return m_raw; }
  void SetRawData(const tagGNXMetaData& raw) { m_raw = raw; }
  // Exactly 44 bytes; any other size, or no data, returns false and changes nothing.
  bool SetRawData(const void* data, std::uint32_t size);

  InputLevelStatus GetInputLevelStatus() const;
  bool IsAudioPeak() const;
  bool IsBatteryAlerm() const;
  std::uint8_t GetBatteryStatus() const;  // percent
  std::string GetBatteryVoltage() const;
  std::uint16_t GetLCF() const;  // Hz: the byte x 5
  std::uint8_t get_Time_hour() const;
  std::uint8_t get_Time_minutes() const;
  int get_ATT_Status() const;  // signed
  std::uint8_t get_OtherRemoteSetting() const;
  std::uint8_t GetFlg_Version() const;
  std::uint8_t GetBatteryType() const;
  bool IsInternalSG() const;
  bool IsPOWER_SW_LOCK() const;
  bool IsPOWER_SW_STATE() const;
  TransmitterType GetTransmitterType() const;
  std::uint8_t get_BatteryAlarmTime() const;
  PhantomStatus GetPhantomStatus() const;
  EncryptionMode GetEncryptionMode() const;
  SamplingFrequency GetSamplingFrequency() const;  // unknown codes read 0
  std::uint16_t get_Delay_samples() const;
  std::uint8_t get_OtherRemoteSetting2() const;
  BatteryDisplayMode GetBatteryDisplayMode() const;
  bool IsRXSearch() const;
  bool IsSettingLock() const;
  std::uint8_t GetAFPhase() const;
  std::uint8_t GetTimeMode() const;
  std::string get_Transmitter_Name() const;
  std::string get_Firmware_Ver() const;
  std::string get_CODEC_Ver() const;
  RfPower GetRfPowerMode() const;
  std::uint16_t GetRfPowerValue() const;
  PowerSave GetPowerSave() const;
  bool IsMetaSync() const;

  // The two-byte RF power field (mode in bits 15-12, value in bits 9-0, high byte first).
  static RfPower GetRfPowerMode(const std::uint8_t* field);
  static std::uint16_t GetRfPowerValue(const std::uint8_t* field);
  static void ToRfPowerRawData(RfPower mode, std::uint16_t value, std::uint8_t* field);

  // Offline edits: each writes only its bytes, without range checks.
  void SetInputLevel(InputLevelStatus level, bool withAtt, char att);
  void SetMicLineSel(InputLevelStatus level);
  void SetLCF(std::uint8_t code);
  void SetATT(char att);
  void SetInternalSG(bool on);
  void SetPowerSwLock(bool on);
  void SetTransmitterType(TransmitterType type);
  void SetPhantomStatus(PhantomStatus status);
  void SetSettingLock(bool on);
  void SetBatteryDisplayMode(BatteryDisplayMode mode);
  void SetTxName(const char* name);
  void SetRFPower(const std::uint8_t raw[2]);
  void SetPowerSave(PowerSave value);

  // Copies each changed field of newer and lists it under prefix + "MetaData/". Always true.
  bool UpdateFrom(const char* prefix, const CGNXMetaData& newer, ModifiedDeviceInfo& changes);

 private:
  TyxVersion m_version;
  tagGNXMetaData m_raw;
};

}  // namespace ctyx
