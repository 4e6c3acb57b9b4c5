/*
 * Holds a 63-byte receiver status block and decodes it on demand through a table of field
 * descriptors. SetRawData takes either a full block or a 44-byte one, which it spreads over the
 * larger layout so that getters need only one set of offsets. Getters for coded fields mostly
 * range-check the byte before casting it, while setters store what they are given. UpdateFrom
 * compares two blocks field by field along the same table and records the differences.
 */
#include "devices/model/CGNXRxStatus.h"

#include <cstring>
#include <string>

#include "devices/model/StatusField.h"

namespace ctyx {

namespace {

using T = FieldType;

// Named fields of the 63-byte block, in reporting order; bytes 48-62 belong to no field.
constexpr StatusField RX_ALERT{0, 1, T::UChar, "RX_ALERT"};
constexpr StatusField RX_ERROR{1, 1, T::UChar, "RX_ERROR"};
constexpr StatusField SCAN_MODE{2, 1, T::UChar, "SCAN_MODE"};
constexpr StatusField DIVERSITY_SEL{3, 1, T::UChar, "DIVERSITY_SEL"};
constexpr StatusField RSSI_SEL{4, 1, T::UChar, "RSSI_SEL"};
constexpr StatusField RSSI_a{5, 1, T::UChar, "RSSI_a"};
constexpr StatusField RSSI_b{6, 1, T::UChar, "RSSI_b"};
constexpr StatusField RSSI_c{7, 1, T::UChar, "RSSI_c"};
constexpr StatusField RSSI_d{8, 1, T::UChar, "RSSI_d"};
// The high byte comes first: bytes 1 and 44 at offsets 9 and 10 read as 1 * 256 + 44 = 300.
constexpr StatusField QL{9, 2, T::UShortBE, "QL"};
constexpr StatusField AF_LEVEL{11, 1, T::UChar, "AF_LEVEL"};
constexpr StatusField GP{12, 1, T::UChar, "GP"};
constexpr StatusField CH{13, 2, T::UShortBE, "CH"};
constexpr StatusField ENCRYPTION_MODE{15, 1, T::UChar, "ENCRYPTION_MODE"};
constexpr StatusField PASSWORD{16, 8, T::Text, "PASSWORD"};
constexpr StatusField BAL_OUT_LEVEL{24, 1, T::UChar, "BAL_OUT_LEVEL"};
constexpr StatusField AF_PEAK_LEVEL{25, 1, T::UChar, "AF_PEAK_LEVEL"};
constexpr StatusField RSSI_DIVER_MAX_HOLD{26, 1, T::UChar, "RSSI_DIVER_MAX_HOLD"};
constexpr StatusField RSSI_DIVER_MIN_HOLD{27, 1, T::UChar, "RSSI_DIVER_MIN_HOLD"};
constexpr StatusField RSSI_a_MAX_HOLD{28, 1, T::UChar, "RSSI_a_MAX_HOLD"};
constexpr StatusField RSSI_a_MIN_HOLD{29, 1, T::UChar, "RSSI_a_MIN_HOLD"};
constexpr StatusField RSSI_b_MAX_HOLD{30, 1, T::UChar, "RSSI_b_MAX_HOLD"};
constexpr StatusField RSSI_b_MIN_HOLD{31, 1, T::UChar, "RSSI_b_MIN_HOLD"};
constexpr StatusField RSSI_c_MAX_HOLD{32, 1, T::UChar, "RSSI_c_MAX_HOLD"};
constexpr StatusField RSSI_c_MIN_HOLD{33, 1, T::UChar, "RSSI_c_MIN_HOLD"};
constexpr StatusField RSSI_d_MAX_HOLD{34, 1, T::UChar, "RSSI_d_MAX_HOLD"};
constexpr StatusField RSSI_d_MIN_HOLD{35, 1, T::UChar, "RSSI_d_MIN_HOLD"};
constexpr StatusField ZSN_IP_ADDRESS{36, 4, T::IPv4, "ZSN_IP_ADDRESS"};
constexpr StatusField UNBAL_OUT_ATT{40, 1, T::UChar, "UNBAL_OUT_ATT"};
constexpr StatusField GROUND_LIFT{41, 1, T::UChar, "GROUND_LIFT"};
constexpr StatusField MASKED_RX_ALERT{42, 1, T::UChar, "MASKED_RX_ALERT"};
constexpr StatusField CODEC_MODE{43, 1, T::UChar, "CODEC_MODE"};
constexpr StatusField BAND_CODE{44, 1, T::UChar, "BAND_CODE"};
constexpr StatusField AF_OUTPUT_Setting{45, 1, T::UChar, "AF_OUTPUT_Setting"};
constexpr StatusField MAIN_OUT_LEVEL{46, 1, T::UChar, "MAIN_OUT_LEVEL"};
constexpr StatusField AUTO_FREQ_CHANGE_STATUS{47, 1, T::UChar, "AUTO_FREQ_CHANGE_STATUS"};

// UpdateFrom sees only what is listed here. A field constant left out of this array would still
// work in its getter, but its changes would go unreported.
constexpr StatusField kFields[] = {
    RX_ALERT,
    RX_ERROR,
    SCAN_MODE,
    DIVERSITY_SEL,
    RSSI_SEL,
    RSSI_a,
    RSSI_b,
    RSSI_c,
    RSSI_d,
    QL,
    AF_LEVEL,
    GP,
    CH,
    ENCRYPTION_MODE,
    PASSWORD,
    BAL_OUT_LEVEL,
    AF_PEAK_LEVEL,
    RSSI_DIVER_MAX_HOLD,
    RSSI_DIVER_MIN_HOLD,
    RSSI_a_MAX_HOLD,
    RSSI_a_MIN_HOLD,
    RSSI_b_MAX_HOLD,
    RSSI_b_MIN_HOLD,
    RSSI_c_MAX_HOLD,
    RSSI_c_MIN_HOLD,
    RSSI_d_MAX_HOLD,
    RSSI_d_MIN_HOLD,
    ZSN_IP_ADDRESS,
    UNBAL_OUT_ATT,
    GROUND_LIFT,
    MASKED_RX_ALERT,
    CODEC_MODE,
    BAND_CODE,
    AF_OUTPUT_Setting,
    MAIN_OUT_LEVEL,
    AUTO_FREQ_CHANGE_STATUS,
};
// The fields end at byte 47 of 63, so they can only be required to fit the block, not to fill it
// as in CGNXRmStatus.cpp.
static_assert(FieldsFit(kFields, sizeof(tagGNXRxStatusV3)));

// Widening of the 44-byte block: runs of input bytes and where they land; the
// bytes between the runs up to 47 (RSSI c and d, their holds, the main output
// level and the frequency-change status, which old receivers lack) read 0xFF.
struct Run {
  // Here from counts within the 44-byte input and to within the 63-byte block; each position is
  // small enough for one byte.
  std::uint8_t from, to, count;
};
// {7, 9, 7} moves input bytes 7 to 13 to 9 to 15, stepping over RSSI_c and RSSI_d at 7 and 8. {30,
// 36, 4} places the address behind the holds at 32 to 35. Together the runs read input bytes 0 to
// 39; 40 to 43 are not copied. An edited run must stay within 44 input bytes, and its target
// should stay below kLegacyFilled.
constexpr Run kLegacyRuns[] = {{0, 0, 7}, {7, 9, 7}, {14, 16, 8}, {22, 24, 8}, {30, 36, 4}, {34, 40, 6}};
// One past AUTO_FREQ_CHANGE_STATUS at 47, the last named field.
constexpr std::uint8_t kLegacyFilled = 48;

// Bit 0 is the lowest. For 0x12, bits 1 and 4 give true and the others false.
bool Bit(std::uint8_t byte, int bit) { return ((byte >> bit) & 1) != 0; }

}  // namespace

// Bytes not set here are zero. For fields whose codes start at 1, such as SCAN_MODE, zero is out
// of range, so those getters return 255 until a block is loaded or a value is set.
CGNXRxStatus::CGNXRxStatus() : m_raw{} {
  m_version.SetVersion(2, 0);
  m_raw.raw[AF_LEVEL.offset] = 0x3E;
  m_raw.raw[AF_PEAK_LEVEL.offset] = 0x3E;
  m_raw.raw[AF_OUTPUT_Setting.offset] = 0xFF;
}

// Compares all 63 bytes, including 48 to 62, which no getter decodes. Two objects can therefore
// differ although their getters agree.
bool CGNXRxStatus::operator==(const CGNXRxStatus& other) const {
  return m_version == other.m_version && std::memcmp(m_raw.raw, other.m_raw.raw, kSize) == 0;
}

// The size alone selects the layout. Null or any other size returns false before a byte is
// written, so the old status survives a refused call. m_version is not changed by either layout,
// and data must not overlap this object's own block, because memcpy does not allow that.
bool CGNXRxStatus::SetRawData(const void* data, std::uint32_t size) {
  if (data == nullptr) return false;
  const auto* in = static_cast<const std::uint8_t*>(data);
  if (size == kSize) {
    std::memcpy(m_raw.raw, in, kSize);
    return true;
  }
  if (size != kLegacySize) return false;
  // The fill has to come before the runs, or it would wipe out what they copied. It stops at byte
  // 47, so bytes 48 to 62 keep what they held before.
  std::memset(m_raw.raw, 0xFF, kLegacyFilled);
  for (const Run& run : kLegacyRuns) std::memcpy(m_raw.raw + run.to, in + run.from, run.count);
  return true;
}

std::uint8_t CGNXRxStatus::get_RX_ALERT() const { return RX_ALERT.Byte(m_raw.raw); }
// The alert getters test bits 0 to 6 of one byte. 0x12 has bits 1 and 4 set, so
// Has_BATT_LEVEL_LowAlert and HasEncryptionUnmatchAlert return true. Bit 7 has no getter of its
// own and shows only in get_RX_ALERT.
bool CGNXRxStatus::Has_AF_PEAK_Alert() const { return Bit(get_RX_ALERT(), 0); }
bool CGNXRxStatus::Has_BATT_LEVEL_LowAlert() const { return Bit(get_RX_ALERT(), 1); }
bool CGNXRxStatus::Has_RF_LEVEL_LowAlert() const { return Bit(get_RX_ALERT(), 2); }
bool CGNXRxStatus::Has_QL_LowAlert() const { return Bit(get_RX_ALERT(), 3); }
bool CGNXRxStatus::HasEncryptionUnmatchAlert() const { return Bit(get_RX_ALERT(), 4); }
bool CGNXRxStatus::Has_RF_LEVEL_OverAlert() const { return Bit(get_RX_ALERT(), 5); }
bool CGNXRxStatus::HasCodecModeUnmatchAlert() const { return Bit(get_RX_ALERT(), 6); }
std::uint8_t CGNXRxStatus::get_RX_ERROR() const { return RX_ERROR.Byte(m_raw.raw); }
// Valid codes run from 1 to 4, so a zero byte yields 255 cast to ScanMode, not a first mode.
// Callers that switch on the result need a branch for it.
ScanMode CGNXRxStatus::GetScanMode() const {
  return static_cast<ScanMode>(CodeInRange(SCAN_MODE.Byte(m_raw.raw), 1, 4));
}
DiversitySel CGNXRxStatus::get_DIVERSITY_SEL() const {
  return static_cast<DiversitySel>(CodeInRange(DIVERSITY_SEL.Byte(m_raw.raw), 1, 4));
}
std::uint8_t CGNXRxStatus::get_RSSI_SEL() const { return RSSI_SEL.Byte(m_raw.raw); }
std::uint8_t CGNXRxStatus::get_RSSI_a() const { return RSSI_a.Byte(m_raw.raw); }
std::uint8_t CGNXRxStatus::get_RSSI_b() const { return RSSI_b.Byte(m_raw.raw); }
// After a 44-byte block this is 255 from the fill, not a measured value; the same holds for
// get_RSSI_d and the four c and d hold getters.
std::uint8_t CGNXRxStatus::get_RSSI_c() const { return RSSI_c.Byte(m_raw.raw); }
std::uint8_t CGNXRxStatus::get_RSSI_d() const { return RSSI_d.Byte(m_raw.raw); }
std::uint16_t CGNXRxStatus::get_QL() const { return QL.Word(m_raw.raw); }
std::uint8_t CGNXRxStatus::get_AF_LEVEL() const { return AF_LEVEL.Byte(m_raw.raw); }
std::uint8_t CGNXRxStatus::get_GP() const { return GP.Byte(m_raw.raw); }
std::uint16_t CGNXRxStatus::get_CH() const { return CH.Word(m_raw.raw); }
// Zero is not a valid code here, so a freshly built object reports 255 and not one of the modes 1
// to 4.
EncryptionMode CGNXRxStatus::GetEncryptionMode() const {
  return static_cast<EncryptionMode>(CodeInRange(ENCRYPTION_MODE.Byte(m_raw.raw), 1, 4));
}
std::string CGNXRxStatus::get_PASSWORD() const { return PASSWORD.Str(m_raw.raw); }
// Unlike the scan and encryption modes, codes start at 0 here, so a zeroed block already decodes
// to a valid level.
BalOutLevel CGNXRxStatus::GetBalOutLevel() const {
  return static_cast<BalOutLevel>(CodeInRange(BAL_OUT_LEVEL.Byte(m_raw.raw), 0, 1));
}
std::uint8_t CGNXRxStatus::get_AF_PEAK_LEVEL() const { return AF_PEAK_LEVEL.Byte(m_raw.raw); }
std::uint8_t CGNXRxStatus::get_RSSI_DIVER_MAX_HOLD() const { return RSSI_DIVER_MAX_HOLD.Byte(m_raw.raw); }
std::uint8_t CGNXRxStatus::get_RSSI_DIVER_MIN_HOLD() const { return RSSI_DIVER_MIN_HOLD.Byte(m_raw.raw); }
std::uint8_t CGNXRxStatus::get_RSSI_a_MAX_HOLD() const { return RSSI_a_MAX_HOLD.Byte(m_raw.raw); }
std::uint8_t CGNXRxStatus::get_RSSI_a_MIN_HOLD() const { return RSSI_a_MIN_HOLD.Byte(m_raw.raw); }
std::uint8_t CGNXRxStatus::get_RSSI_b_MAX_HOLD() const { return RSSI_b_MAX_HOLD.Byte(m_raw.raw); }
std::uint8_t CGNXRxStatus::get_RSSI_b_MIN_HOLD() const { return RSSI_b_MIN_HOLD.Byte(m_raw.raw); }
std::uint8_t CGNXRxStatus::get_RSSI_c_MAX_HOLD() const { return RSSI_c_MAX_HOLD.Byte(m_raw.raw); }
std::uint8_t CGNXRxStatus::get_RSSI_c_MIN_HOLD() const { return RSSI_c_MIN_HOLD.Byte(m_raw.raw); }
std::uint8_t CGNXRxStatus::get_RSSI_d_MAX_HOLD() const { return RSSI_d_MAX_HOLD.Byte(m_raw.raw); }
std::uint8_t CGNXRxStatus::get_RSSI_d_MIN_HOLD() const { return RSSI_d_MIN_HOLD.Byte(m_raw.raw); }
std::string CGNXRxStatus::get_ZSN_IP_ADDRESS() const { return ZSN_IP_ADDRESS.Str(m_raw.raw); }
UnbalOutAtt CGNXRxStatus::GetUnbalOutAtt() const {
  return static_cast<UnbalOutAtt>(CodeInRange(UNBAL_OUT_ATT.Byte(m_raw.raw), 0, 7));
}
GroundLift CGNXRxStatus::GetGroundLift() const {
  return static_cast<GroundLift>(CodeInRange(GROUND_LIFT.Byte(m_raw.raw), 0, 1));
}
std::uint8_t CGNXRxStatus::get_MASKED_RX_ALERT() const { return MASKED_RX_ALERT.Byte(m_raw.raw); }
// Uses the same bit positions as the unmasked getters but reads byte 42 instead of byte 0. The two
// bytes are stored separately, and nothing in this class derives one from the other.
bool CGNXRxStatus::Has_AF_PEAK_MaskedAlert() const { return Bit(get_MASKED_RX_ALERT(), 0); }
bool CGNXRxStatus::Has_BATT_LEVEL_LowMaskedAlert() const { return Bit(get_MASKED_RX_ALERT(), 1); }
bool CGNXRxStatus::Has_RF_LEVEL_LowMaskedAlert() const { return Bit(get_MASKED_RX_ALERT(), 2); }
bool CGNXRxStatus::Has_QL_LowMaskedAlert() const { return Bit(get_MASKED_RX_ALERT(), 3); }
bool CGNXRxStatus::HasEncryptionUnmatchMaskedAlert() const { return Bit(get_MASKED_RX_ALERT(), 4); }
bool CGNXRxStatus::Has_RF_LEVEL_OverMaskedAlert() const { return Bit(get_MASKED_RX_ALERT(), 5); }
bool CGNXRxStatus::HasCodecModeUnmatchMaskedAlert() const { return Bit(get_MASKED_RX_ALERT(), 6); }
CodecMode CGNXRxStatus::GetCodecMode() const {
  return static_cast<CodecMode>(CodeInRange(CODEC_MODE.Byte(m_raw.raw), 0, 3));
}
// The byte is cast without a range check, so a caller can receive a value that BandCode does not
// name.
BandCode CGNXRxStatus::GetBandCode() const { return static_cast<BandCode>(BAND_CODE.Byte(m_raw.raw)); }
std::uint8_t CGNXRxStatus::get_AF_OUTPUT_Setting() const { return AF_OUTPUT_Setting.Byte(m_raw.raw); }
// Reads 255 after a 44-byte block, which carries no such level, until SetMainOutLevel or a full
// block replaces it.
std::uint8_t CGNXRxStatus::get_MAIN_OUT_LEVEL() const { return MAIN_OUT_LEVEL.Byte(m_raw.raw); }
// The 0xFF left by a 44-byte block lies outside 0 to 3, so it comes back as 255 and cannot be
// mistaken for a real state.
AutoFreqChangeSetup CGNXRxStatus::get_AUTO_FREQ_CHANGE_STATUS() const {
  return static_cast<AutoFreqChangeSetup>(CodeInRange(AUTO_FREQ_CHANGE_STATUS.Byte(m_raw.raw), 0, 3));
}

void CGNXRxStatus::SetBandCode(BandCode code) {
  m_raw.raw[BAND_CODE.offset] = static_cast<std::uint8_t>(code);
}
// Channel is split high byte first to match how get_CH reads it: 300 is stored as 1 and 44. Both
// bytes must be written together, or get_CH would mix an old half with a new one.
void CGNXRxStatus::SetGPCH(std::uint8_t group, std::uint16_t channel) {
  m_raw.raw[GP.offset] = group;
  m_raw.raw[CH.offset] = static_cast<std::uint8_t>(channel >> 8);
  m_raw.raw[CH.offset + 1] = static_cast<std::uint8_t>(channel & 0xFF);
}
// Stores the code as one byte without checking it. A value outside 1 to 4 stays in the block, and
// GetEncryptionMode then returns 255 for it.
void CGNXRxStatus::SetEncryptionMode(EncryptionMode mode) {
  m_raw.raw[ENCRYPTION_MODE.offset] = static_cast<std::uint8_t>(mode);
}
// Goes through the same descriptor as get_PASSWORD, so the place and the width of 8 bytes, 16 to
// 23, are set in one spot.
void CGNXRxStatus::SetPassword(const char* password) { PASSWORD.WriteText(m_raw.raw, password); }
void CGNXRxStatus::SetBalOutLevel(BalOutLevel level) {
  m_raw.raw[BAL_OUT_LEVEL.offset] = static_cast<std::uint8_t>(level);
}
// Codes 0 to 7 read back unchanged through GetUnbalOutAtt; a stored byte above 7 reads back as
// 255.
void CGNXRxStatus::SetUnbalOutAtt(UnbalOutAtt att) {
  m_raw.raw[UNBAL_OUT_ATT.offset] = static_cast<std::uint8_t>(att);
}
void CGNXRxStatus::SetGroundLift(GroundLift lift) {
  m_raw.raw[GROUND_LIFT.offset] = static_cast<std::uint8_t>(lift);
}
void CGNXRxStatus::SetCodecMode(CodecMode mode) {
  m_raw.raw[CODEC_MODE.offset] = static_cast<std::uint8_t>(mode);
}
void CGNXRxStatus::SetAFOutputSetting(std::uint8_t value) { m_raw.raw[AF_OUTPUT_Setting.offset] = value; }
void CGNXRxStatus::SetMainOutLevel(std::uint8_t value) { m_raw.raw[MAIN_OUT_LEVEL.offset] = value; }

// A null prefix counts as empty; otherwise it has to bring its own trailing slash, as in P/ giving
// P/RxStatus/QL. Only bytes that belong to a field take part, so a difference in bytes 48 to 62 or
// in m_version is not reported. The result is true even when nothing changed, so look in changes
// to learn whether something did.
bool CGNXRxStatus::UpdateFrom(const char* prefix, const CGNXRxStatus& newer, ModifiedDeviceInfo& changes) {
  const std::string path = std::string(prefix != nullptr ? prefix : "") + "RxStatus/";
  UpdateStatusFields(kFields, path.c_str(), m_raw.raw, newer.m_raw.raw, changes);
  return true;
}

}  // namespace ctyx
