/*
 * Holds the common status of a receiver as one 134-byte block and gives typed access to it. A
 * table of field descriptors ties offsets, types and property names together; the getters and
 * setters use the same descriptors as UpdateFrom, so an offset is written down once. Raw data
 * comes in through SetRawData, which widens the older 52-byte block to the current layout and
 * remembers that in m_legacyFormat. UpdateFrom reads that flag to decide how much of the table it
 * compares. Getters decode on each call, so nothing has to be refreshed after the bytes change.
 */
#include "devices/model/CGNXCommonStatus.h"

#include <cstring>

#include "devices/model/StatusField.h"

namespace ctyx {

namespace {

using T = FieldType;

// Named fields of the 134-byte block. Bytes 3-4, 32-43 and 119-133 belong to no field.
constexpr StatusField COMMON_ALERT{0, 1, T::UChar, "COMMON_ALERT"};
constexpr StatusField COMMON_ERROR{1, 1, T::UChar, "COMMON_ERROR"};
// Two values share this byte: the source code in the low four bits and the lock state in the high
// four. UpdateFrom reports the byte undivided, so 0x12 is listed as 18.
constexpr StatusField WORD_SYNC_SETTING{2, 1, T::UChar, "WORD_SYNC_SETTING"};
constexpr StatusField ANT_DC_OUT{5, 1, T::UChar, "ANT_DC_OUT"};
constexpr StatusField BAND_CODE{6, 1, T::UChar, "BAND_CODE"};
constexpr StatusField DELAY_ADJUST{7, 1, T::UChar, "DELAY_ADJUST"};
// Fills bytes 8 to 23, directly before the alert-function block.
constexpr StatusField RECEIVER_NAME{8, 16, T::Text, "RECEIVER_NAME"};
// Start of the alert-function block. Its first eight bytes are the flags reported one by one; the
// bytes after them, from 32 to 43, are reserved and not in the field table.
constexpr std::uint16_t kAlertFunctionOffset = 24;
constexpr StatusField MASKED_COMMON_ALERT{44, 1, T::UChar, "MASKED_COMMON_ALERT"};
constexpr StatusField BAND_BLOCK_CODE{45, 1, T::UChar, "BAND_BLOCK_CODE"};
constexpr StatusField POWER_SW_STATE{46, 1, T::UChar, "POWER_SW_STATE"};
constexpr StatusField QL_SENSITIVITY{47, 1, T::UChar, "QL_SENSITIVITY"};
// A first byte of 0xFF means that there is no ID, and the text then reads as empty. The 0xFF fill
// of a widened old block relies on this.
constexpr StatusField DANTE_ID{48, 32, T::TextOrNone, "DANTE_ID"};
// The reported names count the antennas from 1, while the code calls them a to d.
constexpr StatusField ANT_ATT_a{80, 1, T::UChar, "ANT_ATT[1]"};
constexpr StatusField ANT_ATT_b{81, 1, T::UChar, "ANT_ATT[2]"};
constexpr StatusField ANT_ATT_c{82, 1, T::UChar, "ANT_ATT[3]"};
constexpr StatusField ANT_ATT_d{83, 1, T::UChar, "ANT_ATT[4]"};
constexpr StatusField DIVERSITY_SETTING{84, 1, T::UChar, "DIVERSITY_SETTING"};
constexpr StatusField MONITORING_MODE{85, 1, T::UChar, "MONITORING_MODE"};
constexpr StatusField SUBOUT_SELECT{86, 1, T::UChar, "SUBOUT_SELECT"};
constexpr StatusField OUTPUT_SWAP{87, 1, T::UChar, "OUTPUT_SWAP"};
constexpr StatusField RX_SETTING_LOCK{88, 1, T::UChar, "RX_SETTING_LOCK"};
constexpr StatusField NETWORK_MODE{89, 1, T::UChar, "NETWORK_MODE"};
constexpr StatusField RX_IP_MODE{90, 1, T::UChar, "RX_IP_MODE"};
// The four bytes are written out in block order, so 192, 168, 0, 10 reads as 192.168.0.10.
constexpr StatusField RX_IP_ADDRESS{91, 4, T::IPv4, "RX_IP_ADDRESS"};
constexpr StatusField RX_SUBNETMASK{95, 4, T::IPv4, "RX_SUBNETMASK"};
constexpr StatusField DANTE_IP_MODE{99, 1, T::UChar, "DANTE_IP_MODE"};
constexpr StatusField DANTE_IP_ADDRESS{100, 4, T::IPv4, "DANTE_IP_ADDRESS"};
constexpr StatusField DANTE_SUBNETMASK{104, 4, T::IPv4, "DANTE_SUBNETMASK"};
constexpr StatusField REDUNDANT_IP_MODE{108, 1, T::UChar, "REDUNDANT_IP_MODE"};
constexpr StatusField REDUNDANT_IP_ADDRESS{109, 4, T::IPv4, "REDUNDANT_IP_ADDRESS"};
constexpr StatusField REDUNDANT_SUBNETMASK{113, 4, T::IPv4, "REDUNDANT_SUBNETMASK"};
constexpr StatusField AUTO_FREQ_CHANGE_SETUP{117, 1, T::UChar, "AUTO_FREQ_CHANGE_SETUP"};
constexpr StatusField DANTE_ID_MODE{118, 1, T::UChar, "DANTE_ID_MODE"};

// Describes flag i of the alert-function block. AlertFlag(7), for example, is byte 31 with the
// eighth flag name, and the last member puts "AFS/" into its path.
constexpr StatusField AlertFlag(std::uint16_t i) {
  return {static_cast<std::uint16_t>(kAlertFunctionOffset + i), 1, T::UChar, kAlertFunctionFlagNames[i],
          "AFS/"};
}

// The reporting order of UpdateFrom. The old 52-byte block ends with QL_SENSITIVITY.
constexpr StatusField kFields[] = {
    COMMON_ALERT,
    COMMON_ERROR,
    WORD_SYNC_SETTING,
    ANT_ATT_a,
    ANT_ATT_b,
    ANT_DC_OUT,
    BAND_CODE,
    DELAY_ADJUST,
    RECEIVER_NAME,
    AlertFlag(0),
    AlertFlag(1),
    AlertFlag(2),
    AlertFlag(3),
    AlertFlag(4),
    AlertFlag(5),
    AlertFlag(6),
    AlertFlag(7),
    MASKED_COMMON_ALERT,
    BAND_BLOCK_CODE,
    POWER_SW_STATE,
    QL_SENSITIVITY,
    DANTE_ID,
    ANT_ATT_c,
    ANT_ATT_d,
    DIVERSITY_SETTING,
    MONITORING_MODE,
    SUBOUT_SELECT,
    OUTPUT_SWAP,
    RX_SETTING_LOCK,
    NETWORK_MODE,
    RX_IP_MODE,
    RX_IP_ADDRESS,
    RX_SUBNETMASK,
    DANTE_IP_MODE,
    DANTE_IP_ADDRESS,
    DANTE_SUBNETMASK,
    REDUNDANT_IP_MODE,
    REDUNDANT_IP_ADDRESS,
    REDUNDANT_SUBNETMASK,
    AUTO_FREQ_CHANGE_SETUP,
    DANTE_ID_MODE,
};
static_assert(FieldsFit(kFields, sizeof(tagGNXCommonStatusV3)));
// Number of entries before DANTE_ID, which are the ones the old block can supply. ANT_ATT_a and
// ANT_ATT_b stand in this first part despite their offsets 80 and 81, because the old block
// carries them too.
constexpr std::size_t kLegacyFieldCount = FieldIndex(kFields, "DANTE_ID");
// Stops the build when an entry is added to or removed from the first part of the table, since
// that would change what is compared for records in the old format.
static_assert(kLegacyFieldCount == 21);

constexpr const char* kPrefix = "/device/GNX/CommonStatus/";

// Bit 0 is the lowest, so Bit(0x40, 6) is true.
bool Bit(std::uint8_t byte, int bit) { return ((byte >> bit) & 1) != 0; }

}  // namespace

// The braces zero the block; without them a new record would hold undefined bytes. A default
// record therefore compares equal to another default record.
CGNXCommonStatus::CGNXCommonStatus() : m_raw{} { m_version.SetVersion(2, 0); }

bool CGNXCommonStatus::operator==(const CGNXCommonStatus& other) const {
  // Compares the whole block, including the bytes that belong to no field. Two records can thus be
  // unequal although UpdateFrom finds nothing to report between them.
  return m_version == other.m_version && std::memcmp(m_raw.raw, other.m_raw.raw, kSize) == 0;
}

// The version is left alone; a caller who needs another one sets it separately.
void CGNXCommonStatus::SetRawData(const tagGNXCommonStatusV3& raw) {
  m_raw = raw;
  m_legacyFormat = false;
}

// The size alone decides the format. The data must hold that many readable bytes and must not
// overlap this record's own block, because memcpy is used. Both failure checks come before the
// first write, so a refused call leaves the record as it was.
bool CGNXCommonStatus::SetRawData(const void* data, std::uint32_t size) {
  if (data == nullptr) return false;
  const auto* in = static_cast<const std::uint8_t*>(data);
  if (size == kSize) {
    std::memcpy(m_raw.raw, in, kSize);
    m_legacyFormat = false;
    return true;
  }
  if (size != kLegacySize) return false;
  // The old block has no Dante ID (its bytes 48-51 are dropped) and keeps the
  // antenna A and B attenuations in bytes 3-4, where the new block has them at 80-81.
  std::memset(m_raw.raw, 0xFF, kSize);
  // Has to follow the 0xFF fill, which would otherwise wipe the received bytes. What is not copied
  // stays 0xFF, so the range-checked getters for the later fields return 255.
  std::memcpy(m_raw.raw, in, 48);
  // Bytes 3 and 4 also stay where they were copied. The getters and the field table look only at
  // 80 and 81, so without these two lines both attenuations would read 255.
  m_raw.raw[ANT_ATT_a.offset] = in[3];
  m_raw.raw[ANT_ATT_b.offset] = in[4];
  m_legacyFormat = true;
  return true;
}

std::uint8_t CGNXCommonStatus::get_COMMON_ALERT() const { return COMMON_ALERT.Byte(m_raw.raw); }
bool CGNXCommonStatus::HasWordSyncAlert() const { return Bit(get_COMMON_ALERT(), 0); }
std::uint8_t CGNXCommonStatus::get_COMMON_ERROR() const { return COMMON_ERROR.Byte(m_raw.raw); }
bool CGNXCommonStatus::Has_RF_EEPROM_Error() const { return Bit(get_COMMON_ERROR(), 1); }
bool CGNXCommonStatus::Has_CPU_EEPROM_Error() const { return Bit(get_COMMON_ERROR(), 2); }
bool CGNXCommonStatus::Has_HP_R_OvercurrentError() const { return Bit(get_COMMON_ERROR(), 3); }
bool CGNXCommonStatus::Has_HP_L_OvercurrentError() const { return Bit(get_COMMON_ERROR(), 4); }
bool CGNXCommonStatus::Has_ANT_OvercurrentError() const { return Bit(get_COMMON_ERROR(), 5); }
bool CGNXCommonStatus::HasFanError() const { return Bit(get_COMMON_ERROR(), 6); }

WordSyncSource CGNXCommonStatus::GetWordSyncSetting() const {
  // The mask removes the lock state first. Byte 0x12 gives source 2, while 0x13 gives 3, which is
  // out of range and becomes 255.
  return static_cast<WordSyncSource>(CodeInRange(WORD_SYNC_SETTING.Byte(m_raw.raw) & 0x0F, 0, 2));
}
// The high four bits must be exactly 1: 0x12 is locked, 0x32 is not.
bool CGNXCommonStatus::IsWordSyncLock() const { return (WORD_SYNC_SETTING.Byte(m_raw.raw) >> 4) == 1; }
AntDcOut CGNXCommonStatus::GetANT_DC_OUT() const {
  return static_cast<AntDcOut>(CodeInRange(ANT_DC_OUT.Byte(m_raw.raw), 0, 2));
}
// Passed on without a range check, so a code that BandCode does not name comes out as its bare
// number and not as 255. The band block code and the antenna attenuations are handled the same
// way.
BandCode CGNXCommonStatus::GetBandCode() const { return static_cast<BandCode>(BAND_CODE.Byte(m_raw.raw)); }
// Only the value 1 counts as on; another nonzero byte reads as off.
bool CGNXCommonStatus::IsDelayAdjust() const { return DELAY_ADJUST.Byte(m_raw.raw) == 1; }
std::string CGNXCommonStatus::get_RECEIVER_NAME() const { return RECEIVER_NAME.Str(m_raw.raw); }

// Returns a copy that includes the reserved bytes, so reading the block and writing it back with
// SetAlertFunctionSetting loses nothing.
tagGNXAlertFunctionSetting CGNXCommonStatus::get_ALERT_FUNCTION_SETTING() const {
  tagGNXAlertFunctionSetting afs;
  std::memcpy(&afs, m_raw.raw + kAlertFunctionOffset, sizeof(afs));
  return afs;
}

std::uint8_t CGNXCommonStatus::get_MASKED_COMMON_ALERT() const { return MASKED_COMMON_ALERT.Byte(m_raw.raw); }
bool CGNXCommonStatus::HasWordSyncMaskedAlert() const { return Bit(get_MASKED_COMMON_ALERT(), 0); }
BandBlockCode CGNXCommonStatus::GetBandBlockCode() const {
  return static_cast<BandBlockCode>(BAND_BLOCK_CODE.Byte(m_raw.raw));
}
std::uint8_t CGNXCommonStatus::get_POWER_SW_STATE() const { return POWER_SW_STATE.Byte(m_raw.raw); }
bool CGNXCommonStatus::IsPowerSwCH1() const { return Bit(get_POWER_SW_STATE(), 0); }
bool CGNXCommonStatus::IsPowerSwCH2() const { return Bit(get_POWER_SW_STATE(), 1); }
QL_Sensitivity CGNXCommonStatus::GetQL_Sensitivity() const {
  return static_cast<QL_Sensitivity>(CodeInRange(QL_SENSITIVITY.Byte(m_raw.raw), 0, 2));
}
std::string CGNXCommonStatus::get_DANTE_ID() const { return DANTE_ID.Str(m_raw.raw); }
AntAtt CGNXCommonStatus::get_ANT_ATT_a() const { return static_cast<AntAtt>(ANT_ATT_a.Byte(m_raw.raw)); }
AntAtt CGNXCommonStatus::get_ANT_ATT_b() const { return static_cast<AntAtt>(ANT_ATT_b.Byte(m_raw.raw)); }
AntAtt CGNXCommonStatus::get_ANT_ATT_c() const { return static_cast<AntAtt>(ANT_ATT_c.Byte(m_raw.raw)); }
AntAtt CGNXCommonStatus::get_ANT_ATT_d() const { return static_cast<AntAtt>(ANT_ATT_d.Byte(m_raw.raw)); }
DiversitySetting CGNXCommonStatus::get_DIVERSITY_SETTING() const {
  return static_cast<DiversitySetting>(CodeInRange(DIVERSITY_SETTING.Byte(m_raw.raw), 0, 1));
}
MonitoringMode CGNXCommonStatus::get_MONITORING_MODE() const {
  return static_cast<MonitoringMode>(CodeInRange(MONITORING_MODE.Byte(m_raw.raw), 0, 3));
}
SuboutSelect CGNXCommonStatus::get_SUBOUT_SELECT() const {
  return static_cast<SuboutSelect>(CodeInRange(SUBOUT_SELECT.Byte(m_raw.raw), 0, 1));
}
OutputSwap CGNXCommonStatus::get_OUTPUT_SWAP() const {
  return static_cast<OutputSwap>(CodeInRange(OUTPUT_SWAP.Byte(m_raw.raw), 0, 2));
}
SettingLock CGNXCommonStatus::get_RX_SETTING_LOCK() const {
  return static_cast<SettingLock>(CodeInRange(RX_SETTING_LOCK.Byte(m_raw.raw), 0, 1));
}
NetworkMode CGNXCommonStatus::get_NETWORK_MODE() const {
  return static_cast<NetworkMode>(CodeInRange(NETWORK_MODE.Byte(m_raw.raw), 0, 2));
}
IpMode CGNXCommonStatus::get_RX_IP_MODE() const {
  return static_cast<IpMode>(CodeInRange(RX_IP_MODE.Byte(m_raw.raw), 0, 1));
}
std::string CGNXCommonStatus::get_RX_IP_ADDRESS() const { return RX_IP_ADDRESS.Str(m_raw.raw); }
std::string CGNXCommonStatus::get_RX_SUBNETMASK() const { return RX_SUBNETMASK.Str(m_raw.raw); }
IpMode CGNXCommonStatus::get_DANTE_IP_MODE() const {
  return static_cast<IpMode>(CodeInRange(DANTE_IP_MODE.Byte(m_raw.raw), 0, 1));
}
std::string CGNXCommonStatus::get_DANTE_IP_ADDRESS() const { return DANTE_IP_ADDRESS.Str(m_raw.raw); }
std::string CGNXCommonStatus::get_DANTE_SUBNETMASK() const { return DANTE_SUBNETMASK.Str(m_raw.raw); }
IpMode CGNXCommonStatus::get_REDUNDANT_IP_MODE() const {
  return static_cast<IpMode>(CodeInRange(REDUNDANT_IP_MODE.Byte(m_raw.raw), 0, 1));
}
std::string CGNXCommonStatus::get_REDUNDANT_IP_ADDRESS() const { return REDUNDANT_IP_ADDRESS.Str(m_raw.raw); }
std::string CGNXCommonStatus::get_REDUNDANT_SUBNETMASK() const { return REDUNDANT_SUBNETMASK.Str(m_raw.raw); }
AutoFreqChangeSetup CGNXCommonStatus::get_AUTO_FREQ_CHANGE_SETUP() const {
  return static_cast<AutoFreqChangeSetup>(CodeInRange(AUTO_FREQ_CHANGE_SETUP.Byte(m_raw.raw), 0, 3));
}
DanteIdMode CGNXCommonStatus::get_DANTE_ID_MODE() const {
  // The range holds the single code 0; every other byte gives 255.
  return static_cast<DanteIdMode>(CodeInRange(DANTE_ID_MODE.Byte(m_raw.raw), 0, 0));
}

void CGNXCommonStatus::SetWordSyncSetting(WordSyncSource source) {
  const auto value = static_cast<std::uint8_t>(source);
  // Without this return the low four bits would become 15, and the source that was set before
  // would be lost.
  if (value == 255) return;
  std::uint8_t& byte = m_raw.raw[WORD_SYNC_SETTING.offset];
  // Keeps the lock state: setting code 1 on byte 0xD2 gives 0xD1.
  byte = static_cast<std::uint8_t>((byte & 0xF0) | (value & 0x0F));
}
void CGNXCommonStatus::SetANT_DC_OUT(AntDcOut value) {
  // The cast keeps the low byte, so 0x1F7 is stored as 0xF7. GetANT_DC_OUT then returns 255,
  // because it does check the range.
  m_raw.raw[ANT_DC_OUT.offset] = static_cast<std::uint8_t>(value);
}
void CGNXCommonStatus::SetBandCode(BandCode code) {
  m_raw.raw[BAND_CODE.offset] = static_cast<std::uint8_t>(code);
}
void CGNXCommonStatus::DelayAdjust(bool on) { m_raw.raw[DELAY_ADJUST.offset] = on ? 1 : 0; }
// The name is padded with spaces to 16 bytes and cut if it is longer. A null pointer gives a field
// full of spaces.
void CGNXCommonStatus::SetReceiverName(const char* name) { RECEIVER_NAME.WriteText(m_raw.raw, name); }
void CGNXCommonStatus::SetAlertFunctionSetting(const tagGNXAlertFunctionSetting& afs) {
  std::memcpy(m_raw.raw + kAlertFunctionOffset, &afs, sizeof(afs));
}
void CGNXCommonStatus::SetBandBlockCode(BandBlockCode code) {
  m_raw.raw[BAND_BLOCK_CODE.offset] = static_cast<std::uint8_t>(code);
}
void CGNXCommonStatus::SetQL_Sensitivity(QL_Sensitivity value) {
  m_raw.raw[QL_SENSITIVITY.offset] = static_cast<std::uint8_t>(value);
}
// Does not touch the legacy-format flag. In a widened record the new ID can be read back, but
// UpdateFrom still stops before it.
void CGNXCommonStatus::SetDanteID(const char* id) { DANTE_ID.WriteText(m_raw.raw, id); }
// Leaves antennas c and d as they are; SetAntAttEx writes all four and takes bare numbers instead
// of the enum.
void CGNXCommonStatus::SetAntAtt(AntAtt a, AntAtt b) {
  m_raw.raw[ANT_ATT_a.offset] = static_cast<std::uint8_t>(a);
  m_raw.raw[ANT_ATT_b.offset] = static_cast<std::uint8_t>(b);
}
void CGNXCommonStatus::SetAntAttEx(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  m_raw.raw[ANT_ATT_a.offset] = a;
  m_raw.raw[ANT_ATT_b.offset] = b;
  m_raw.raw[ANT_ATT_c.offset] = c;
  m_raw.raw[ANT_ATT_d.offset] = d;
}
void CGNXCommonStatus::SetDiversitySetting(DiversitySetting value) {
  m_raw.raw[DIVERSITY_SETTING.offset] = static_cast<std::uint8_t>(value);
}
void CGNXCommonStatus::SetMonitoringMode(MonitoringMode value) {
  m_raw.raw[MONITORING_MODE.offset] = static_cast<std::uint8_t>(value);
}
void CGNXCommonStatus::SetSuboutSelect(SuboutSelect value) {
  m_raw.raw[SUBOUT_SELECT.offset] = static_cast<std::uint8_t>(value);
}
void CGNXCommonStatus::SetOutputSwap(OutputSwap value) {
  m_raw.raw[OUTPUT_SWAP.offset] = static_cast<std::uint8_t>(value);
}
void CGNXCommonStatus::SetSettingLock(SettingLock value) {
  m_raw.raw[RX_SETTING_LOCK.offset] = static_cast<std::uint8_t>(value);
}

// The fields are listed in table order, and neither the version nor the legacy-format flag is
// taken over from newer. Fields are compared by their raw bytes, so a change can be listed
// although the decoded value stays the same.
bool CGNXCommonStatus::UpdateFrom(const CGNXCommonStatus& newer, ModifiedDeviceInfo& changes) {
  std::span<const StatusField> fields(kFields);
  // The flag of this record decides, not the one of newer. The shortened span covers the first 21
  // entries, so the 0xFF fill of the missing fields is neither compared nor replaced. Loading a
  // current block with SetRawData clears the flag and brings back the full table.
  if (m_legacyFormat) fields = fields.first(kLegacyFieldCount);
  UpdateStatusFields(fields, kPrefix, m_raw.raw, newer.m_raw.raw, changes);
  return true;
}

}  // namespace ctyx
