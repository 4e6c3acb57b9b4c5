// State of a receiver channel's RF remote-control link and of the paired
// transmitter as the link reports it, kept exactly as the receiver sent it.
#pragma once

#include <cstdint>
#include <string>

#include "devices/model/GNXTypes.h"
#include "devices/model/TyxVersion.h"
#include "foundation/Export.h"

namespace ctyx {

class ModifiedDeviceInfo;

#pragma pack(push, 1)
struct tagGNXRmStatusV2 {
  std::uint8_t raw[26];
};
#pragma pack(pop)
static_assert(sizeof(tagGNXRmStatusV2) == 26);

class TESSALY_API CGNXRmStatus {
 public:
  static constexpr std::uint32_t kSize = 26;

  CGNXRmStatus();
  CGNXRmStatus(const CGNXRmStatus&) = default;
  CGNXRmStatus& operator=(const CGNXRmStatus&) = default;
  ~CGNXRmStatus() = default;

  bool operator==(const CGNXRmStatus& other) const;
  bool operator!=(const CGNXRmStatus& other) const { return !(*this == other); }

  const TyxVersion& GetVersion() const { return m_version; }
  void SetVersion(const TyxVersion& version) { m_version = version; }

  const tagGNXRmStatusV2& GetRawData() const { return m_raw; }
  void SetRawData(const tagGNXRmStatusV2& raw) { m_raw = raw; }
  // Exactly 26 bytes; any other size, or no data, returns false and changes nothing.
  bool SetRawData(const void* data, std::uint32_t size);

  RmLinkMode GetLinkMode() const;
  bool IsLink() const;
  bool IsLinkLost() const;
  std::uint8_t get_LQI() const;
  RmSetting GetSetting() const;
  std::uint8_t get_VERSION() const;
  bool IsSleepDispEnabled() const;
  std::string get_TX_NAME() const;
  bool IsBatteryAlerm() const;
  std::uint8_t GetBatteryStatus() const;  // percent
  std::string GetBatteryVoltage() const;
  std::uint8_t get_PARING_TX_VERSION() const;
  std::uint8_t get_LINK_ZSN_VERSION() const;

  // OFF, ON or PAIRING; any other value leaves the byte as it is.
  void SetSetting(RmSetting setting);

  // Copies each changed field of newer and lists it under prefix + "RmStatus/". Always true.
  bool UpdateFrom(const char* prefix, const CGNXRmStatus& newer, ModifiedDeviceInfo& changes);

 private:
  TyxVersion m_version;
  tagGNXRmStatusV2 m_raw;
};

}  // namespace ctyx
