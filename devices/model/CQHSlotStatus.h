// The status of one charging slot of a battery charger (32 bytes of the
// 128-byte charger status reply: slot 0 at 64, slot 1 at 96), kept exactly as
// the charger sent it, with its slot number, typed getters and the merge that
// lists every changed property under "/device/QH/SlotStatus[n]/".
#pragma once

#include <cstdint>
#include <string>

#include "devices/model/TyxVersion.h"
#include "foundation/Export.h"

namespace ctyx {

class ModifiedDeviceInfo;

#pragma pack(push, 1)
struct tagQHSlotStatus {
  std::uint8_t raw[32];
};
#pragma pack(pop)
static_assert(sizeof(tagQHSlotStatus) == 32);

class TESSALY_API CQHSlotStatus {
 public:
  static constexpr std::uint32_t kSize = sizeof(tagQHSlotStatus);
  static constexpr std::int32_t kNoSlot = -1;

  explicit CQHSlotStatus(std::int32_t slot = kNoSlot);
  CQHSlotStatus(const CQHSlotStatus&) = default;
  CQHSlotStatus& operator=(const CQHSlotStatus&) = default;
  ~CQHSlotStatus() = default;

  // Slot number, version words and every raw byte.
  bool operator==(const CQHSlotStatus& other) const;
  bool operator!=(const CQHSlotStatus& other) const { return !(*this == other); }

  std::int32_t GetSlotNumber() const { return m_slot; }

  const TyxVersion& GetVersion() const { return m_version; }
  void SetVersion(const TyxVersion& version) { m_version = version; }

  const tagQHSlotStatus& GetRawData() const { return m_raw; }
  void SetRawData(const tagQHSlotStatus& raw) { m_raw = raw; }
  // Exactly 32 bytes; any other size, or no data, returns false and changes nothing.
  bool SetRawData(const void* data, std::uint32_t size);

  bool IsBlinkOn() const;
  std::uint8_t get_SLOT_ERROR() const;
  bool IsErrorLowTemperature() const;
  bool IsErrorHighTemperature() const;
  bool IsErrorOverVoltage() const;
  bool IsErrorErr1() const;
  // The charge level in percent: the byte in steps of 5, at most 100.
  std::uint8_t GetPercent() const;
  // Volts from a pair of bytes (units, hundredths): (high x 100 + low) / 100.
  float get_BatteryVoltage1() const;
  float get_BatteryVoltage2() const;
  float get_TempertureVoltage() const;
  bool HasBattery() const;

  // Copies each changed named field of newer and lists it under the prefix of
  // this record's slot number ("/device/QH/SlotStatus/" without one); bytes
  // no field names keep their value. Always true.
  bool UpdateFrom(const CQHSlotStatus& newer, ModifiedDeviceInfo& changes);

 private:
  std::int32_t m_slot;
  TyxVersion m_version;
  tagQHSlotStatus m_raw;
};

}  // namespace ctyx
