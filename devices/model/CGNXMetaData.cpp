/*
 * Decodes and edits a 44-byte status block that is kept in its raw form, so getters work their
 * value out of the bytes on every call and setters write straight back into them. Field
 * descriptors give offset, length, type and report name, and both the accessors and the change
 * report draw on them. New data replaces the block whole through SetRawData, or field by field
 * through UpdateFrom, which also records what differed. Several getters map unknown codes to a
 * fallback, while setters do no range check.
 */
#include "devices/model/CGNXMetaData.h"

#include <cstring>
#include <string>

#include "devices/model/GNXBatteryByte.h"
#include "devices/model/StatusField.h"

namespace ctyx {

namespace {

using T = FieldType;

// Each descriptor holds offset, length, type and report name. The string ends the path under which
// a change is reported, so editing it changes what listeners see, while the constant's own name is
// free to differ, as with PhantomAndEncryption.
constexpr StatusField INPUTLEVEL{0, 1, T::UChar, "INPUTLEVEL_Status_and_AudioPeak"};
constexpr StatusField Battery_alerm_and_status{1, 1, T::UChar, "Battery_alerm_and_status"};
// The two bytes are read as one text with a dot between them: 1 and 5 give "1.5".
constexpr StatusField Battery_Voltage{2, 2, T::DotPair, "Battery_Voltage"};
constexpr StatusField LCF{4, 1, T::UChar, "LCF"};
constexpr StatusField Time_hour{5, 1, T::UChar, "Time_hour"};
constexpr StatusField Time_minutes{6, 1, T::UChar, "Time_minutes"};
constexpr StatusField ATT_Status{7, 1, T::Char, "ATT_Status"};
constexpr StatusField OtherRemoteSetting{8, 1, T::UChar, "OtherRemoteSetting"};
constexpr StatusField Transmitter_type{9, 1, T::UChar, "Transmitter_type"};
constexpr StatusField BatteryAlarmTime{10, 1, T::UChar, "BatteryAlarmTime"};
constexpr StatusField PhantomAndEncryption{11, 1, T::UChar, "PhantomStatus_and_EncryptionMode"};
constexpr StatusField SamplingFreq{12, 1, T::UChar, "SamplingFreq"};
constexpr StatusField DelaySamples{13, 2, T::UShortBE, "DelaySamples"};
constexpr StatusField OtherRemoteSetting2{15, 1, T::UChar, "OtherRemoteSetting2"};
constexpr StatusField TransmitterName{16, 16, T::Text, "TransmitterName"};
constexpr StatusField FirmwareVer{32, 4, T::Text, "FirmwareVer"};
constexpr StatusField CODECVer{36, 4, T::Text, "CODECVer"};
constexpr StatusField RF_POWER{40, 2, T::UShortBE, "RF_POWER"};
constexpr StatusField POWER_SAVE{42, 1, T::UChar, "POWER_SAVE"};
constexpr StatusField META_SYNC{43, 1, T::UChar, "META_SYNC"};

// UpdateFrom reports changes in the order of this table, so the entries follow the block's
// offsets. A field left out here would be neither copied nor reported.
constexpr StatusField kFields[] = {
    INPUTLEVEL,
    Battery_alerm_and_status,
    Battery_Voltage,
    LCF,
    Time_hour,
    Time_minutes,
    ATT_Status,
    OtherRemoteSetting,
    Transmitter_type,
    BatteryAlarmTime,
    PhantomAndEncryption,
    SamplingFreq,
    DelaySamples,
    OtherRemoteSetting2,
    TransmitterName,
    FirmwareVer,
    CODECVer,
    RF_POWER,
    POWER_SAVE,
    META_SYNC,
};
// Stops the build when the table and the struct size no longer agree. The entries run on from
// offset 0 to 43 without a gap, so a resized field means shifting those after it.
static_assert(FieldsCover(kFields, sizeof(tagGNXMetaData)));

bool Bit(std::uint8_t byte, int bit) { return ((byte >> bit) & 1) != 0; }

void SetBit(std::uint8_t& byte, int bit, bool on) {
  byte = static_cast<std::uint8_t>(on ? byte | (1u << bit) : byte & ~(1u << bit));
}

}  // namespace

// The braces zero the block. Zero is not a valid code everywhere: an RF power mode of 0 reads as
// 255, while a power save of 0 is accepted as it is.
CGNXMetaData::CGNXMetaData() : m_raw{} { m_version.SetVersion(1, 0); }

bool CGNXMetaData::operator==(const CGNXMetaData& other) const {
  // Compares raw bytes, not decoded values, so records that differ just in bits no getter reads
  // are unequal, as are equal blocks with different versions.
  return m_version == other.m_version && std::memcmp(m_raw.raw, other.m_raw.raw, kSize) == 0;
}

bool CGNXMetaData::SetRawData(const void* data, std::uint32_t size) {
  if (data == nullptr || size != kSize) return false;
  std::memcpy(m_raw.raw, data, kSize);
  return true;
}

InputLevelStatus CGNXMetaData::GetInputLevelStatus() const {
  // The level sits in the high nibble and must be 1 to 4; the low nibble belongs to IsAudioPeak.
  // Byte 0x13 holds level 1 and a peak.
  return static_cast<InputLevelStatus>(CodeInRange(INPUTLEVEL.Byte(m_raw.raw) >> 4, 1, 4));
}
bool CGNXMetaData::IsAudioPeak() const { return (INPUTLEVEL.Byte(m_raw.raw) & 0x0F) == 3; }
bool CGNXMetaData::IsBatteryAlerm() const { return BatteryAlerm(Battery_alerm_and_status.Byte(m_raw.raw)); }
std::uint8_t CGNXMetaData::GetBatteryStatus() const {
  return BatteryPercent(Battery_alerm_and_status.Byte(m_raw.raw));
}
std::string CGNXMetaData::GetBatteryVoltage() const { return Battery_Voltage.Str(m_raw.raw); }
// The result needs 16 bits, since the largest byte gives 255 * 5 = 1275.
std::uint16_t CGNXMetaData::GetLCF() const { return static_cast<std::uint16_t>(LCF.Byte(m_raw.raw) * 5); }
std::uint8_t CGNXMetaData::get_Time_hour() const { return Time_hour.Byte(m_raw.raw); }
std::uint8_t CGNXMetaData::get_Time_minutes() const { return Time_minutes.Byte(m_raw.raw); }
int CGNXMetaData::get_ATT_Status() const { return ATT_Status.SignedByte(m_raw.raw); }
std::uint8_t CGNXMetaData::get_OtherRemoteSetting() const { return OtherRemoteSetting.Byte(m_raw.raw); }
// Byte 8 is shared: bits 7-6 here, bits 5-3 for the battery type, then three single flags. The
// byte is unsigned, so the shift alone leaves 0 to 3.
std::uint8_t CGNXMetaData::GetFlg_Version() const { return get_OtherRemoteSetting() >> 6; }
std::uint8_t CGNXMetaData::GetBatteryType() const { return (get_OtherRemoteSetting() >> 3) & 0x07; }
bool CGNXMetaData::IsInternalSG() const { return Bit(get_OtherRemoteSetting(), 2); }
bool CGNXMetaData::IsPOWER_SW_LOCK() const { return Bit(get_OtherRemoteSetting(), 1); }
bool CGNXMetaData::IsPOWER_SW_STATE() const { return Bit(get_OtherRemoteSetting(), 0); }
TransmitterType CGNXMetaData::GetTransmitterType() const {
  // Passes unlisted codes through unchanged, so callers can meet a value with no enumerator.
  return static_cast<TransmitterType>(Transmitter_type.Byte(m_raw.raw));
}
std::uint8_t CGNXMetaData::get_BatteryAlarmTime() const { return BatteryAlarmTime.Byte(m_raw.raw); }
PhantomStatus CGNXMetaData::GetPhantomStatus() const {
  return static_cast<PhantomStatus>(CodeInRange(PhantomAndEncryption.Byte(m_raw.raw) >> 4, 0, 2));
}
EncryptionMode CGNXMetaData::GetEncryptionMode() const {
  return static_cast<EncryptionMode>(CodeInRange(PhantomAndEncryption.Byte(m_raw.raw) & 0x0F, 1, 4));
}
SamplingFrequency CGNXMetaData::GetSamplingFrequency() const {
  const std::uint8_t code = SamplingFreq.Byte(m_raw.raw);
  // Tests the whole byte, not a nibble, and falls back to 0 where the RF power and power save
  // getters use 255.
  return static_cast<SamplingFrequency>(code >= 1 && code <= 4 ? code : 0);
}
std::uint16_t CGNXMetaData::get_Delay_samples() const { return DelaySamples.Word(m_raw.raw); }
std::uint8_t CGNXMetaData::get_OtherRemoteSetting2() const { return OtherRemoteSetting2.Byte(m_raw.raw); }
BatteryDisplayMode CGNXMetaData::GetBatteryDisplayMode() const {
  const std::uint8_t mode = get_OtherRemoteSetting2() >> 6;
  // Two bits can also hold 3, which reads as 0 like any other unlisted mode.
  return static_cast<BatteryDisplayMode>(mode == 1 || mode == 2 ? mode : 0);
}
bool CGNXMetaData::IsRXSearch() const { return Bit(get_OtherRemoteSetting2(), 5); }
bool CGNXMetaData::IsSettingLock() const { return Bit(get_OtherRemoteSetting2(), 4); }
std::uint8_t CGNXMetaData::GetAFPhase() const { return (get_OtherRemoteSetting2() >> 1) & 1; }
std::uint8_t CGNXMetaData::GetTimeMode() const { return (get_OtherRemoteSetting2() >> 1) & 1; }
std::string CGNXMetaData::get_Transmitter_Name() const { return TransmitterName.Str(m_raw.raw); }
std::string CGNXMetaData::get_Firmware_Ver() const { return FirmwareVer.Str(m_raw.raw); }
std::string CGNXMetaData::get_CODEC_Ver() const { return CODECVer.Str(m_raw.raw); }
RfPower CGNXMetaData::GetRfPowerMode() const { return GetRfPowerMode(m_raw.raw + RF_POWER.offset); }
std::uint16_t CGNXMetaData::GetRfPowerValue() const { return GetRfPowerValue(m_raw.raw + RF_POWER.offset); }
PowerSave CGNXMetaData::GetPowerSave() const {
  const std::uint8_t value = POWER_SAVE.Byte(m_raw.raw);
  // The valid codes have a hole at 2, so a plain range test would let a wrong value through.
  return static_cast<PowerSave>(value == 0 || value == 1 || value == 3 ? value : 255);
}
bool CGNXMetaData::IsMetaSync() const { return META_SYNC.Byte(m_raw.raw) == 1; }

RfPower CGNXMetaData::GetRfPowerMode(const std::uint8_t* field) {
  // The four modes are single bits of the high nibble, so a mix such as 3 is unknown and gives
  // 255. Only field[0] is read here, but the value getter needs both bytes.
  const std::uint8_t mode = field[0] >> 4;
  return static_cast<RfPower>(mode == 1 || mode == 2 || mode == 4 || mode == 8 ? mode : 255);
}

std::uint16_t CGNXMetaData::GetRfPowerValue(const std::uint8_t* field) {
  // The mask drops the mode and the unused bits 11-10: 0x28 0x29 gives 0x029, or 41.
  return static_cast<std::uint16_t>(((field[0] << 8) | field[1]) & 0x3FF);
}

void CGNXMetaData::ToRfPowerRawData(RfPower mode, std::uint16_t value, std::uint8_t* field) {
  const auto word =
      static_cast<std::uint16_t>(((static_cast<std::uint32_t>(mode) & 0x0F) << 12) | (value & 0x3FF));
  field[0] = static_cast<std::uint8_t>(word >> 8);
  field[1] = static_cast<std::uint8_t>(word & 0xFF);
}

void CGNXMetaData::SetInputLevel(InputLevelStatus level, bool withAtt, char att) {
  // Builds the byte afresh, so the old low nibble is lost, unlike in SetMicLineSel. Without
  // withAtt, att is ignored and byte 7 keeps its value.
  std::uint8_t byte = static_cast<std::uint8_t>(static_cast<std::uint32_t>(level) << 4);
  if (withAtt) {
    byte |= 3;
    m_raw.raw[ATT_Status.offset] = static_cast<std::uint8_t>(att);
  }
  m_raw.raw[INPUTLEVEL.offset] = byte;
}
void CGNXMetaData::SetMicLineSel(InputLevelStatus level) {
  std::uint8_t& byte = m_raw.raw[INPUTLEVEL.offset];
  byte = static_cast<std::uint8_t>((static_cast<std::uint32_t>(level) << 4) | (byte & 0x0F));
}
void CGNXMetaData::SetLCF(std::uint8_t code) { m_raw.raw[LCF.offset] = code; }
void CGNXMetaData::SetATT(char att) { m_raw.raw[ATT_Status.offset] = static_cast<std::uint8_t>(att); }
void CGNXMetaData::SetInternalSG(bool on) { SetBit(m_raw.raw[OtherRemoteSetting.offset], 2, on); }
void CGNXMetaData::SetPowerSwLock(bool on) { SetBit(m_raw.raw[OtherRemoteSetting.offset], 1, on); }
void CGNXMetaData::SetTransmitterType(TransmitterType type) {
  m_raw.raw[Transmitter_type.offset] = static_cast<std::uint8_t>(type);
}
void CGNXMetaData::SetPhantomStatus(PhantomStatus status) {
  std::uint8_t& byte = m_raw.raw[PhantomAndEncryption.offset];
  // Keeps the encryption mode in the low nibble: 0x9B with status 2 becomes 0x2B.
  byte = static_cast<std::uint8_t>((static_cast<std::uint32_t>(status) << 4) | (byte & 0x0F));
}
void CGNXMetaData::SetSettingLock(bool on) { SetBit(m_raw.raw[OtherRemoteSetting2.offset], 4, on); }
void CGNXMetaData::SetBatteryDisplayMode(BatteryDisplayMode mode) {
  std::uint8_t& byte = m_raw.raw[OtherRemoteSetting2.offset];
  byte = static_cast<std::uint8_t>((static_cast<std::uint32_t>(mode) << 6) | (byte & 0x3F));
}
void CGNXMetaData::SetTxName(const char* name) { TransmitterName.WriteText(m_raw.raw, name); }
// Takes the pair in block order, high byte first, as ToRfPowerRawData writes it. Null leaves the
// field as it was.
void CGNXMetaData::SetRFPower(const std::uint8_t raw[2]) {
  if (raw == nullptr) return;
  m_raw.raw[RF_POWER.offset] = raw[0];
  m_raw.raw[RF_POWER.offset + 1] = raw[1];
}
void CGNXMetaData::SetPowerSave(PowerSave value) {
  m_raw.raw[POWER_SAVE.offset] = static_cast<std::uint8_t>(value);
}

bool CGNXMetaData::UpdateFrom(const char* prefix, const CGNXMetaData& newer, ModifiedDeviceInfo& changes) {
  // The prefix is joined as it stands, so it must bring its own trailing slash: "P/" leads to
  // "P/MetaData/LCF". The version is not taken over from newer.
  const std::string path = std::string(prefix != nullptr ? prefix : "") + "MetaData/";
  UpdateStatusFields(kFields, path.c_str(), m_raw.raw, newer.m_raw.raw, changes);
  return true;
}

}  // namespace ctyx
