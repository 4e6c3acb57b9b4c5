/*
 * Keeps a receiver hub's 64-byte status block as raw bytes and decodes a field only when a getter
 * asks for it. The table kFields gives each named field its offset, width and reporting name;
 * single-byte accessors find their byte there by name, and UpdateFrom walks the same table to
 * merge a newer block. The alert settings are the exception: their accessors copy a whole struct
 * at kAlertFunctionOffset. Enum getters other than the antenna attenuation pair range-check the
 * code, while setters store codes without such a check.
 */
#include "devices/model/CZQCommonStatus.h"

#include <cstring>
#include <string_view>

#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/StatusField.h"

namespace ctyx {

namespace {

// UpdateFrom puts this before the group and the name, so the first alert flag is reported as
// /device/ZQ/CommonStatus/AFS/RF_low.
constexpr const char* kPrefix = "/device/ZQ/CommonStatus/";
// The alert block starts right after the name (9 + 16 = 25) and is 20 bytes long, so it ends at
// 44, just before HP_MONITOR_SETTING.
constexpr std::uint16_t kAlertFunctionOffset = 25;

// Reporting order of the hub block; bytes 33-44 (the rest of the alert block)
// and 48-63 belong to no field.
constexpr StatusField kFields[] = {
    {0, 1, FieldType::UChar, "COMMON_ALERT"},
    {1, 1, FieldType::UChar, "COMMON_ERROR"},
    {2, 1, FieldType::UChar, "ANT_ATT[1]"},
    {3, 1, FieldType::UChar, "ANT_ATT[2]"},
    {4, 1, FieldType::UChar, "ANT_DC_OUT"},
    {5, 1, FieldType::UChar, "ANALOG_OUTPUT_LEVEL"},
    {6, 1, FieldType::UChar, "AES_EBU_LVL"},
    {7, 1, FieldType::UChar, "WORD_SYNC_SETTING"},
    {8, 1, FieldType::UChar, "HP_MONITOR_MODE"},
    {9, 16, FieldType::Text, "ZQ_NAME"},
    {kAlertFunctionOffset + 0, 1, FieldType::UChar, kAlertFunctionFlagNames[0], "AFS/"},
    {kAlertFunctionOffset + 1, 1, FieldType::UChar, kAlertFunctionFlagNames[1], "AFS/"},
    {kAlertFunctionOffset + 2, 1, FieldType::UChar, kAlertFunctionFlagNames[2], "AFS/"},
    {kAlertFunctionOffset + 3, 1, FieldType::UChar, kAlertFunctionFlagNames[3], "AFS/"},
    {kAlertFunctionOffset + 4, 1, FieldType::UChar, kAlertFunctionFlagNames[4], "AFS/"},
    {kAlertFunctionOffset + 5, 1, FieldType::UChar, kAlertFunctionFlagNames[5], "AFS/"},
    {kAlertFunctionOffset + 6, 1, FieldType::UChar, kAlertFunctionFlagNames[6], "AFS/"},
    {kAlertFunctionOffset + 7, 1, FieldType::UChar, kAlertFunctionFlagNames[7], "AFS/"},
    {45, 1, FieldType::UChar, "HP_MONITOR_SETTING"},
    {46, 1, FieldType::UChar, "MASKED_COMMON_ALERT"},
    {47, 1, FieldType::UChar, "QL_SENSITIVITY"},
};
// Accessors index the raw bytes by these offsets with no check of their own, so the table is
// checked against the block size at compile time.
static_assert(FieldsFit(kFields, sizeof(tagZQCommonStatus)));
static_assert(kAlertFunctionOffset + sizeof(tagGNXAlertFunctionSetting) <= sizeof(tagZQCommonStatus));

// Runs only at compile time, so the name must be a constant, and an index outside kFields would
// not compile.
consteval const StatusField& Field(std::string_view name) { return kFields[FieldIndex(kFields, name)]; }

}  // namespace

CZQCommonStatus::CZQCommonStatus() : m_raw{} { m_version.SetVersion(1, 0); }

// Counts bytes that no field names too, so two blocks can be unequal although UpdateFrom would
// report no change.
bool CZQCommonStatus::operator==(const CZQCommonStatus& other) const {
  return m_version == other.m_version && std::memcmp(m_raw.raw, other.m_raw.raw, kSize) == 0;
}

// Both checks must precede the copy, which reads a full 64 bytes from data. The version is not
// touched; SetVersion sets it separately.
bool CZQCommonStatus::SetRawData(const void* data, std::uint32_t size) {
  if (data == nullptr || size != kSize) return false;
  std::memcpy(m_raw.raw, data, kSize);
  return true;
}

std::uint8_t CZQCommonStatus::get_COMMON_ALERT() const { return Field("COMMON_ALERT").Byte(m_raw.raw); }
std::uint8_t CZQCommonStatus::get_COMMON_ERROR() const { return Field("COMMON_ERROR").Byte(m_raw.raw); }
// Each error is one bit: 0x05 has bits 0 and 2 set, so this and the ANT_b check are true and the
// ANT_a check is false.
bool CZQCommonStatus::Has_CPU_EEPROM_Error() const { return get_COMMON_ERROR() & 0x01; }
bool CZQCommonStatus::Has_ANT_a_OvercurrentError() const { return get_COMMON_ERROR() & 0x02; }
bool CZQCommonStatus::Has_ANT_b_OvercurrentError() const { return get_COMMON_ERROR() & 0x04; }

// No CodeInRange here or in the next getter, so a byte of 200 comes back as the value 200 and
// callers must expect codes outside the enumerators.
AntAtt CZQCommonStatus::get_ANT_ATT_a() const {
  return static_cast<AntAtt>(Field("ANT_ATT[1]").Byte(m_raw.raw));
}
AntAtt CZQCommonStatus::get_ANT_ATT_b() const {
  return static_cast<AntAtt>(Field("ANT_ATT[2]").Byte(m_raw.raw));
}

// A code outside 0 to 2 reads as 255, while the raw byte keeps what was sent.
AntDcOut CZQCommonStatus::GetANT_DC_OUT() const {
  return static_cast<AntDcOut>(CodeInRange(Field("ANT_DC_OUT").Byte(m_raw.raw), 0, 2));
}

AnalogOutputLevel CZQCommonStatus::GetAnalogOutputLevel() const {
  return static_cast<AnalogOutputLevel>(CodeInRange(Field("ANALOG_OUTPUT_LEVEL").Byte(m_raw.raw), 0, 1));
}

ModeAESEBU CZQCommonStatus::GetAES_EBU_LVL() const {
  return static_cast<ModeAESEBU>(CodeInRange(Field("AES_EBU_LVL").Byte(m_raw.raw), 0, 2));
}

WordSyncSource CZQCommonStatus::GetWordSyncSetting() const {
  // The mask must come before the range check: a locked 0x12 is 18 as a whole byte and would read
  // as 255, but its low nibble is 2.
  const std::uint8_t nibble = Field("WORD_SYNC_SETTING").Byte(m_raw.raw) & 0x0F;
  return static_cast<WordSyncSource>(CodeInRange(nibble, 0, 2));
}

bool CZQCommonStatus::IsWordSyncLock() const {
  return (Field("WORD_SYNC_SETTING").Byte(m_raw.raw) >> 4) == 1;
}

HpMonitorMode CZQCommonStatus::GetHpMonitorMode() const {
  return static_cast<HpMonitorMode>(CodeInRange(Field("HP_MONITOR_MODE").Byte(m_raw.raw), 0, 1));
}

std::string CZQCommonStatus::get_ZQ_NAME() const { return Field("ZQ_NAME").Str(m_raw.raw); }

tagGNXAlertFunctionSetting CZQCommonStatus::get_ALERT_FUNCTION_SETTING() const {
  tagGNXAlertFunctionSetting afs;
  std::memcpy(&afs, m_raw.raw + kAlertFunctionOffset, sizeof(afs));
  return afs;
}

std::uint8_t CZQCommonStatus::get_HP_MONITOR_SETTING() const {
  return Field("HP_MONITOR_SETTING").Byte(m_raw.raw);
}
// Channel n is bit n - 1, so 0x29 (bits 0, 3 and 5) enables channels 1, 4 and 6.
bool CZQCommonStatus::IsEnableCH1() const { return get_HP_MONITOR_SETTING() & 0x01; }
bool CZQCommonStatus::IsEnableCH2() const { return get_HP_MONITOR_SETTING() & 0x02; }
bool CZQCommonStatus::IsEnableCH3() const { return get_HP_MONITOR_SETTING() & 0x04; }
bool CZQCommonStatus::IsEnableCH4() const { return get_HP_MONITOR_SETTING() & 0x08; }
bool CZQCommonStatus::IsEnableCH5() const { return get_HP_MONITOR_SETTING() & 0x10; }
bool CZQCommonStatus::IsEnableCH6() const { return get_HP_MONITOR_SETTING() & 0x20; }

std::uint8_t CZQCommonStatus::get_MASKED_COMMON_ALERT() const {
  return Field("MASKED_COMMON_ALERT").Byte(m_raw.raw);
}

QL_Sensitivity CZQCommonStatus::GetQL_Sensitivity() const {
  return static_cast<QL_Sensitivity>(CodeInRange(Field("QL_SENSITIVITY").Byte(m_raw.raw), 0, 2));
}

// Writes both antennas; to change one, pass the other's current code from its getter.
void CZQCommonStatus::SetAntAtt(AntAtt a, AntAtt b) {
  m_raw.raw[Field("ANT_ATT[1]").offset] = static_cast<std::uint8_t>(a);
  m_raw.raw[Field("ANT_ATT[2]").offset] = static_cast<std::uint8_t>(b);
}

void CZQCommonStatus::SetAntDCOutput(AntDcOut value) {
  m_raw.raw[Field("ANT_DC_OUT").offset] = static_cast<std::uint8_t>(value);
}

void CZQCommonStatus::SetAnalogOutputLevel(AnalogOutputLevel value) {
  m_raw.raw[Field("ANALOG_OUTPUT_LEVEL").offset] = static_cast<std::uint8_t>(value);
}

void CZQCommonStatus::SetModeAESEBU(ModeAESEBU value) {
  m_raw.raw[Field("AES_EBU_LVL").offset] = static_cast<std::uint8_t>(value);
}

void CZQCommonStatus::SetWordSyncSetting(WordSyncSource source) {
  const auto code = static_cast<std::uint8_t>(source);
  // 255 is what GetWordSyncSetting returns for an unknown code, so writing back such a result
  // leaves the byte alone.
  if (code == 255) return;
  std::uint8_t& byte = m_raw.raw[Field("WORD_SYNC_SETTING").offset];
  // Keeps the lock nibble: source 1 over 0x12 gives 0x11.
  byte = static_cast<std::uint8_t>((byte & 0xF0) | (code & 0x0F));
}

void CZQCommonStatus::SetHpMonitorMode(HpMonitorMode value) {
  m_raw.raw[Field("HP_MONITOR_MODE").offset] = static_cast<std::uint8_t>(value);
}

void CZQCommonStatus::SetZQName(const char* name) { Field("ZQ_NAME").WriteText(m_raw.raw, name); }

// Also overwrites bytes 33-44, which UpdateFrom neither compares nor copies.
void CZQCommonStatus::SetAlertFunctionSetting(const tagGNXAlertFunctionSetting& afs) {
  std::memcpy(m_raw.raw + kAlertFunctionOffset, &afs, sizeof(afs));
}

void CZQCommonStatus::SetHpMonitorSetting(std::uint8_t value) {
  m_raw.raw[Field("HP_MONITOR_SETTING").offset] = value;
}

void CZQCommonStatus::SetQLSensitivity(QL_Sensitivity value) {
  m_raw.raw[Field("QL_SENSITIVITY").offset] = static_cast<std::uint8_t>(value);
}

bool CZQCommonStatus::UpdateFrom(const CZQCommonStatus& newer, ModifiedDeviceInfo& changes) {
  // Reports raw bytes rather than decoded values, so word sync 0x12 is listed as 18. The version
  // stays as it was.
  UpdateStatusFields(kFields, kPrefix, m_raw.raw, newer.m_raw.raw, changes);
  return true;
}

}  // namespace ctyx
