/*
 * Decodes a 26-byte status block through a table of field descriptors, each holding an offset, a
 * width, a type and a name. Getters read the stored bytes anew on every call, so a newly loaded
 * block takes effect at once. UpdateFrom walks the same table, which keeps change reports and
 * getters agreed on where a field lies.
 */
#include "devices/model/CGNXRmStatus.h"

#include <cstring>
#include <string>

#include "devices/model/GNXBatteryByte.h"
#include "devices/model/StatusField.h"

namespace ctyx {

namespace {

using T = FieldType;

// Two codes share this byte, link mode in the high four bits and link state in the low four, but a
// change is reported as one number.
constexpr StatusField LINK_STATUS{0, 1, T::UChar, "LINK_STATUS"};
constexpr StatusField LQI{1, 1, T::UChar, "LQI"};
constexpr StatusField SETTING{2, 1, T::UChar, "SETTING"};
constexpr StatusField VERSION{3, 1, T::UChar, "VERSION"};
constexpr StatusField SLEEP_DISP{4, 1, T::UChar, "SLEEP_DISP"};
constexpr StatusField TX_NAME{5, 16, T::Text, "TX_NAME"};
constexpr StatusField Battery_alerm_and_status{21, 1, T::UChar, "Battery_alerm_and_status"};
constexpr StatusField Battery_Voltage{22, 2, T::DotPair, "Battery_Voltage"};
constexpr StatusField PARING_TX_VERSION{24, 1, T::UChar, "PARING_TX_VERSION"};
constexpr StatusField LINK_ZSN_VERSION{25, 1, T::UChar, "LINK_ZSN_VERSION"};

constexpr StatusField kFields[] = {
    LINK_STATUS,
    LQI,
    SETTING,
    VERSION,
    SLEEP_DISP,
    TX_NAME,
    Battery_alerm_and_status,
    Battery_Voltage,
    PARING_TX_VERSION,
    LINK_ZSN_VERSION,
};
// Offsets 0 to 25 are taken without a gap, so resizing one field means moving those behind it.
static_assert(FieldsCover(kFields, sizeof(tagGNXRmStatusV2)));

}  // namespace

CGNXRmStatus::CGNXRmStatus() : m_raw{} {
  m_version.SetVersion(2, 0);
  // With this 1 the block reads as link lost; a zero would make IsLink true before any data came.
  m_raw.raw[LINK_STATUS.offset] = 1;
}

bool CGNXRmStatus::operator==(const CGNXRmStatus& other) const {
  return m_version == other.m_version && std::memcmp(m_raw.raw, other.m_raw.raw, kSize) == 0;
}

bool CGNXRmStatus::SetRawData(const void* data, std::uint32_t size) {
  if (data == nullptr || size != kSize) return false;
  std::memcpy(m_raw.raw, data, kSize);
  return true;
}

// 0x20 gives mode 2; a high half above 2 comes back as 255.
RmLinkMode CGNXRmStatus::GetLinkMode() const {
  return static_cast<RmLinkMode>(CodeInRange(LINK_STATUS.Byte(m_raw.raw) >> 4, 0, 2));
}
// Low halves 2 to 15 make both IsLink and IsLinkLost false, so neither is the negation of the
// other.
bool CGNXRmStatus::IsLink() const { return (LINK_STATUS.Byte(m_raw.raw) & 0x0F) == 0; }
bool CGNXRmStatus::IsLinkLost() const { return (LINK_STATUS.Byte(m_raw.raw) & 0x0F) == 1; }
std::uint8_t CGNXRmStatus::get_LQI() const { return LQI.Byte(m_raw.raw); }
RmSetting CGNXRmStatus::GetSetting() const {
  return static_cast<RmSetting>(CodeInRange(SETTING.Byte(m_raw.raw), 0, 2));
}
std::uint8_t CGNXRmStatus::get_VERSION() const { return VERSION.Byte(m_raw.raw); }
bool CGNXRmStatus::IsSleepDispEnabled() const { return SLEEP_DISP.Byte(m_raw.raw) == 1; }
std::string CGNXRmStatus::get_TX_NAME() const { return TX_NAME.Str(m_raw.raw); }
bool CGNXRmStatus::IsBatteryAlerm() const { return BatteryAlerm(Battery_alerm_and_status.Byte(m_raw.raw)); }
std::uint8_t CGNXRmStatus::GetBatteryStatus() const {
  return BatteryPercent(Battery_alerm_and_status.Byte(m_raw.raw));
}
std::string CGNXRmStatus::GetBatteryVoltage() const { return Battery_Voltage.Str(m_raw.raw); }
std::uint8_t CGNXRmStatus::get_PARING_TX_VERSION() const { return PARING_TX_VERSION.Byte(m_raw.raw); }
std::uint8_t CGNXRmStatus::get_LINK_ZSN_VERSION() const { return LINK_ZSN_VERSION.Byte(m_raw.raw); }

void CGNXRmStatus::SetSetting(RmSetting setting) {
  // Widened before the check so that 0x101 is refused instead of being cut to 1.
  const auto value = static_cast<std::uint32_t>(setting);
  if (value <= 2) m_raw.raw[SETTING.offset] = static_cast<std::uint8_t>(value);
}

// A null prefix counts as empty, since std::string may not be built from null. m_version is left
// alone, so the two objects can still compare unequal afterwards.
bool CGNXRmStatus::UpdateFrom(const char* prefix, const CGNXRmStatus& newer, ModifiedDeviceInfo& changes) {
  const std::string path = std::string(prefix != nullptr ? prefix : "") + "RmStatus/";
  UpdateStatusFields(kFields, path.c_str(), m_raw.raw, newer.m_raw.raw, changes);
  return true;
}

}  // namespace ctyx
