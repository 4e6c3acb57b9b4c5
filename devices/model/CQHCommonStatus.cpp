/*
 * Reads, edits and merges the charger block through one field table. Getters pick their entry by
 * name at compile time and decode straight from the raw bytes, so no decoded value is cached.
 * SetRawData replaces the whole block, while UpdateFrom passes the table, both blocks and the path
 * prefix to UpdateStatusFields, which fills the change list.
 */
#include "devices/model/CQHCommonStatus.h"

#include <cstring>
#include <string_view>

#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/StatusField.h"

namespace ctyx {

namespace {

constexpr const char* kPrefix = "/device/QH/CommonStatus/";

// Reporting order of the charger block; bytes 26 and 35-63 belong to no field.
constexpr StatusField kFields[] = {
    {0, 16, FieldType::Text, "QH_NAME"},      {16, 8, FieldType::Text, "VERSION"},
    {24, 1, FieldType::UChar, "CHARGE_MODE"}, {25, 1, FieldType::UChar, "COMMON_ERROR"},
    {27, 4, FieldType::IPv4, "IP_ADDRESS"},   {31, 4, FieldType::IPv4, "SUBNETMASK"},
};
static_assert(FieldsFit(kFields, sizeof(tagQHCommonStatus)));

// Being consteval, each lookup finishes during compilation, so name must be a constant and no
// search is left at run time.
consteval const StatusField& Field(std::string_view name) { return kFields[FieldIndex(kFields, name)]; }

}  // namespace

CQHCommonStatus::CQHCommonStatus() : m_raw{} { m_version.SetVersion(1, 0); }

bool CQHCommonStatus::operator==(const CQHCommonStatus& other) const {
  return m_version == other.m_version && std::memcmp(m_raw.raw, other.m_raw.raw, kSize) == 0;
}

bool CQHCommonStatus::SetRawData(const void* data, std::uint32_t size) {
  if (data == nullptr || size != kSize) return false;
  std::memcpy(m_raw.raw, data, kSize);
  return true;
}

std::string CQHCommonStatus::get_QH_NAME() const { return Field("QH_NAME").Str(m_raw.raw); }
std::string CQHCommonStatus::get_VERSION() const { return Field("VERSION").Str(m_raw.raw); }

// Bytes 0 and 1 pass through as they are; another value, such as 7, comes back as 255 while the
// raw byte keeps its 7.
QHChargeMode CQHCommonStatus::get_CHARGE_MODE() const {
  return static_cast<QHChargeMode>(CodeInRange(Field("CHARGE_MODE").Byte(m_raw.raw), 0, 1));
}

std::uint8_t CQHCommonStatus::get_COMMON_ERROR() const { return Field("COMMON_ERROR").Byte(m_raw.raw); }
bool CQHCommonStatus::IsErrorEEPROM() const { return get_COMMON_ERROR() & 0x01; }

std::string CQHCommonStatus::get_IP_ADDRESS() const { return Field("IP_ADDRESS").Str(m_raw.raw); }
std::string CQHCommonStatus::get_SUBNETMASK() const { return Field("SUBNETMASK").Str(m_raw.raw); }

void CQHCommonStatus::SetChargeMode(QHChargeMode mode) {
  m_raw.raw[Field("CHARGE_MODE").offset] = static_cast<std::uint8_t>(mode);
}

// Only raw bytes go into the merge, so this record keeps its own version even when newer carries
// another one.
bool CQHCommonStatus::UpdateFrom(const CQHCommonStatus& newer, ModifiedDeviceInfo& changes) {
  UpdateStatusFields(kFields, kPrefix, m_raw.raw, newer.m_raw.raw, changes);
  return true;
}

}  // namespace ctyx
