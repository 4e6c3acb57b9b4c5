/*
 * Decodes and merges the 32-byte block of one charging slot. A table gives each field its
 * position, its reporting order and the way its value is presented; getters and UpdateFrom share
 * the same conversion helpers, so a reported percentage or voltage matches what the getter
 * returns. The raw bytes stay the only stored form of the status. The slot number is set at
 * construction and decides the path under which changes are listed.
 */
#include "devices/model/CQHSlotStatus.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/StatusField.h"

namespace ctyx {

namespace {

// How a slot field's value is reported beyond the plain field types.
enum class SlotValue : std::uint8_t {
  AsField,  // as its StatusField type says
  Percent,  // the byte is compared and copied; min(byte x 5, 100) is reported
  Voltage,  // two bytes (units, hundredths) reported as a float
};

struct SlotField {
  StatusField field;
  SlotValue value;
};

// Reporting order of the slot block; bytes 10-31 belong to no field.
constexpr SlotField kSlotFields[] = {
    {{0, 1, FieldType::UChar, "BLINK_STATUS"}, SlotValue::AsField},
    {{1, 1, FieldType::UChar, "SLOT_ERROR"}, SlotValue::AsField},
    {{2, 1, FieldType::UChar, "PERCENT"}, SlotValue::Percent},
    {{3, 2, FieldType::UShortBE, "BatteryVoltage1"}, SlotValue::Voltage},
    {{5, 2, FieldType::UShortBE, "BatteryVoltage2"}, SlotValue::Voltage},
    {{7, 2, FieldType::UShortBE, "TempertureVoltage"}, SlotValue::Voltage},
    {{9, 1, FieldType::UChar, "Battery"}, SlotValue::AsField},
};

// Splits the plain fields out of kSlotFields at compile time, because the size check and the
// lookup by name work on StatusField entries. kSlotFields stays the one table to edit.
constexpr std::array<StatusField, std::size(kSlotFields)> kFields = [] {
  std::array<StatusField, std::size(kSlotFields)> fields{};
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = kSlotFields[i].field;
  return fields;
}();
static_assert(FieldsFit(kFields, sizeof(tagQHSlotStatus)));

consteval const StatusField& Field(std::string_view name) { return kFields[FieldIndex(kFields, name)]; }

// The product is an int, so it cannot wrap before the cap: 19 gives 95, and 60 gives 300, which
// becomes 100.
std::uint8_t PercentOf(std::uint8_t steps) { return static_cast<std::uint8_t>(std::min(steps * 5, 100)); }

// The bytes 12 and 34 give 1234 / 100.0, which is 12.34. The second byte is not limited to 99 and
// carries into the units: 0 and 250 give 2.50.
float VoltageAt(const std::uint8_t* raw, const StatusField& field) {
  const std::uint8_t* p = raw + field.offset;
  return static_cast<float>((p[0] * 100 + p[1]) / 100.0);
}

}  // namespace

CQHSlotStatus::CQHSlotStatus(std::int32_t slot) : m_slot(slot), m_raw{} { m_version.SetVersion(1, 0); }

bool CQHSlotStatus::operator==(const CQHSlotStatus& other) const {
  return m_slot == other.m_slot && m_version == other.m_version &&
         std::memcmp(m_raw.raw, other.m_raw.raw, kSize) == 0;
}

bool CQHSlotStatus::SetRawData(const void* data, std::uint32_t size) {
  if (data == nullptr || size != kSize) return false;
  std::memcpy(m_raw.raw, data, kSize);
  return true;
}

// Exactly 1 means on; a byte of 2 or 255 reads as off.
bool CQHSlotStatus::IsBlinkOn() const { return Field("BLINK_STATUS").Byte(m_raw.raw) == 1; }
std::uint8_t CQHSlotStatus::get_SLOT_ERROR() const { return Field("SLOT_ERROR").Byte(m_raw.raw); }
bool CQHSlotStatus::IsErrorLowTemperature() const { return get_SLOT_ERROR() & 0x01; }
bool CQHSlotStatus::IsErrorHighTemperature() const { return get_SLOT_ERROR() & 0x02; }
bool CQHSlotStatus::IsErrorOverVoltage() const { return get_SLOT_ERROR() & 0x04; }
bool CQHSlotStatus::IsErrorErr1() const { return get_SLOT_ERROR() & 0x40; }
std::uint8_t CQHSlotStatus::GetPercent() const { return PercentOf(Field("PERCENT").Byte(m_raw.raw)); }
float CQHSlotStatus::get_BatteryVoltage1() const { return VoltageAt(m_raw.raw, Field("BatteryVoltage1")); }
float CQHSlotStatus::get_BatteryVoltage2() const { return VoltageAt(m_raw.raw, Field("BatteryVoltage2")); }
float CQHSlotStatus::get_TempertureVoltage() const {
  return VoltageAt(m_raw.raw, Field("TempertureVoltage"));
}
bool CQHSlotStatus::HasBattery() const { return Field("Battery").Byte(m_raw.raw) == 1; }

bool CQHSlotStatus::UpdateFrom(const CQHSlotStatus& newer, ModifiedDeviceInfo& changes) {
  // The longest path, with an eleven-character number, takes 36 bytes including the terminator. A
  // longer path text needs this size checked again, as snprintf would cut it short.
  char prefix[40];
  if (m_slot == kNoSlot) {
    std::snprintf(prefix, sizeof(prefix), "/device/QH/SlotStatus/");
  } else {
    // Paths count slots from 1, so slot 0 becomes [1]. Widening before the addition keeps the
    // largest 32-bit slot number from overflowing.
    std::snprintf(prefix, sizeof(prefix), "/device/QH/SlotStatus[%lld]/", static_cast<long long>(m_slot) + 1);
  }

  for (const SlotField& slotField : kSlotFields) {
    const StatusField& field = slotField.field;
    switch (slotField.value) {
      case SlotValue::AsField:
        UpdateStatusFields({&field, 1}, prefix, m_raw.raw, newer.m_raw.raw, changes);
        break;
      case SlotValue::Percent:
        // The byte is compared, not the percentage, so a step from 20 to 21 is reported although
        // both give 100.
        if (!field.Differs(m_raw.raw, newer.m_raw.raw)) break;
        field.CopyFrom(m_raw.raw, newer.m_raw.raw);
        changes.Add(prefix, field.name, PercentOf(field.Byte(m_raw.raw)));
        break;
      case SlotValue::Voltage:
        if (!field.Differs(m_raw.raw, newer.m_raw.raw)) break;
        // The copy must come before the report, which reads the new value back from the stored
        // bytes.
        field.CopyFrom(m_raw.raw, newer.m_raw.raw);
        changes.Add(prefix, field.name, VoltageAt(m_raw.raw, field));
        break;
    }
  }
  return true;
}

}  // namespace ctyx
