/*
 * Converts enumeration values between host and engine by looking them up in one list of member
 * names per enumeration. Macros expand each list twice, once for each twin, compare the two arrays
 * at compile time and then generate the conversion functions that search them. At run time a
 * listed value keeps its number and changes only its type, while an unlisted one becomes the
 * fallback given where the converter is generated. Device types are the exception and use a
 * switch. Nothing here holds changeable state.
 */
#include "bridge/CParamConverter.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace CorvaneTessalyEngine {

namespace {

// Goes through the enumeration's own underlying type into one signed 64-bit type, so that twins
// stored in different integer types can be compared by value without mixing signed and unsigned
// operands.
template <typename E>
constexpr std::int64_t Number(E value) {
  return static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value));
}

// A member of the source list maps to the target with the same number,
// anything else to the fallback.
template <typename To, typename From, std::size_t N>
constexpr To Lookup(From value, const From (&members)[N], To fallback) {
  // The list decides what may pass: a value is cast only after it has been found. With the
  // location list, 2 is found and stays 2, while 9 runs off the end and gives the fallback.
  for (From member : members) {
    // The cast keeps the number, which is right only because the compile-time check has shown that
    // the target's member of the same name has that number.
    if (member == value) return static_cast<To>(static_cast<std::underlying_type_t<To>>(Number(value)));
  }
  return fallback;
}

// Both arrays must have the same length N, otherwise no template fits and the build stops.
template <typename A, typename B, std::size_t N>
constexpr bool SameNumbers(const A (&a)[N], const B (&b)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    // Entries are compared by position, which pairs them by name because both arrays are expanded
    // from the same list in the same order.
    if (Number(a[i]) != Number(b[i])) return false;
  }
  return true;
}

}  // namespace

// The members that convert, named once for both twins; the twins must agree
// on every number, checked at compile time.  Unknown and NO_FUNCTION are left
// out: they (and every other value) take the fallback.
#define TYX_MEMBER(Enum, name) Enum::name,

// Has to come before the function macros for the same Fn, since they search the arrays defined
// here; ConvertChannel, for example, gets kConvertChannelOfHost and kConvertChannelOfEngine.
// TYX_MEMBER is handed over without parentheses, so it expands only inside the list. A name absent
// from either enumeration stops the build, and so does a differing number, with Fn as the message.
#define TYX_TWINS(Fn, HostEnum, EngineEnum, MEMBERS)                          \
  namespace {                                                                 \
  constexpr HostEnum k##Fn##OfHost[] = {MEMBERS(TYX_MEMBER, HostEnum)};       \
  constexpr EngineEnum k##Fn##OfEngine[] = {MEMBERS(TYX_MEMBER, EngineEnum)}; \
  static_assert(SameNumbers(k##Fn##OfHost, k##Fn##OfEngine), #Fn);            \
  }

// Searches the host's array, since the incoming value is a host one. The fallback is a plain
// number cast to the engine's type, so it need not be one of the listed members.
#define TYX_TO_ENGINE(Fn, HostEnum, EngineEnum, fallback)                   \
  EngineEnum CParamConverter::Fn(HostEnum value) {                          \
    return Lookup(value, k##Fn##OfHost, static_cast<EngineEnum>(fallback)); \
  }

// The mirror image, searching the engine's array. It defines an overload of the same name, told
// apart by the parameter type.
#define TYX_TO_HOST(Fn, HostEnum, EngineEnum, fallback)                     \
  HostEnum CParamConverter::Fn(EngineEnum value) {                          \
    return Lookup(value, k##Fn##OfEngine, static_cast<HostEnum>(fallback)); \
  }

// Uses one fallback number for both directions. Location cannot use this macro because it needs 5
// towards the engine and 0 towards the host, so it is put together from the three parts.
#define TYX_BOTH(Fn, HostEnum, EngineEnum, MEMBERS, fallback) \
  TYX_TWINS(Fn, HostEnum, EngineEnum, MEMBERS)                \
  TYX_TO_ENGINE(Fn, HostEnum, EngineEnum, fallback)           \
  TYX_TO_HOST(Fn, HostEnum, EngineEnum, fallback)

// Still builds and compares both arrays, although only the engine's one is searched afterwards. A
// converter moved from here to TYX_BOTH also needs its engine overload declared in the class.
#define TYX_HOST_ONLY(Fn, HostEnum, EngineEnum, MEMBERS, fallback) \
  TYX_TWINS(Fn, HostEnum, EngineEnum, MEMBERS)                     \
  TYX_TO_HOST(Fn, HostEnum, EngineEnum, fallback)

// clang-format off
#define MEMBERS_LOCATION(X, E) X(E, Japan) X(E, NorthAmerica) X(E, Europe) X(E, China)
// Each list takes the macro to apply and the enumeration to apply it to. For the host, X(E,
// GNX_K10) becomes TypeOfModel::GNX_K10 and a comma; for the engine it becomes
// ctyx::Model::GNX_K10 and a comma. The comma left after the last member is allowed in an array
// initializer.
#define MEMBERS_MODEL(X, E) \
  X(E, GNX_K10) X(E, ZSN_10) X(E, GNX_K20) X(E, GNX_K20V) X(E, ZQ_10) X(E, GNX_J10V) X(E, GNX_K30) \
  X(E, QH_HVM1)
// The order within a list does not affect results, because the lookup goes by value and both
// arrays share the order.
#define MEMBERS_DESTINATION(X, E) \
  X(E, J_JB) X(E, J_JAB) X(E, J_WL) X(E, J_WM) X(E, J_WH) X(E, J_12G) X(E, J_WL_WM_WH) \
  X(E, J_WH_B_12G) X(E, J_WL_WM_WH2) X(E, U_TV14_25) X(E, U_TV30_41) X(E, U_TV42_51) X(E, U_W) \
  X(E, U_TV14_38) X(E, CE_TV21_29) X(E, CE_TV33_40) X(E, CE_TV42_50) X(E, CE_TV51_59) \
  X(E, CE_TV62_69) X(E, CE_W) X(E, CE_TV21_51) X(E, CN_CN2935) X(E, CN_CN2935W)
// With two members listed, every number other than theirs converts to 0.
#define MEMBERS_CHANNEL(X, E) X(E, CH_1) X(E, CH_2)
#define MEMBERS_TRANSMITTER_TYPE(X, E) \
  X(E, GNZ_L10) X(E, GNZ_M10) X(E, GNZ_L10_H) X(E, GNZ_M10_H) X(E, GNV_10) X(E, GNV_20) \
  X(E, GNZ_L10V) X(E, GNV_20V) X(E, GNV_30V) X(E, GNZ_M10V) X(E, GNZ_L30S)
#define MEMBERS_SAMPLING_FREQUENCY(X, E) X(E, sf48kHz) X(E, sf96kHz) X(E, sf32kHz) X(E, sf44_1kHz)
#define MEMBERS_BATTERY_DISPLAY_MODE(X, E) X(E, PERCENT) X(E, REMAIN_TIME)
// To add a band, give it the same number in both enumerations and then name it here. Until it is
// named here it converts to 255 in both directions, and the build does not complain.
#define MEMBERS_BAND_CODE(X, E) \
  X(E, J_B_BAND) X(E, J_FPU_1CH) X(E, J_FPU_2CH) X(E, J_FPU_3CH) X(E, J_FPU_4CH) X(E, J_TV13_16) \
  X(E, J_TV17_20) X(E, J_TV21_24) X(E, J_TV25_28) X(E, J_TV29_32) X(E, J_TV33_36) X(E, J_TV37_40) \
  X(E, J_TV41_44) X(E, J_TV45_48) X(E, J_TV49_52) X(E, J_TV53) X(E, J_12L) X(E, J_12M) X(E, J_12H) \
  X(E, U_TV14_17) X(E, U_TV18_21) X(E, U_TV22_25) X(E, U_TV26_29) X(E, U_TV30_33) X(E, U_TV34_36) \
  X(E, U_TV38) X(E, U_TV38_41) X(E, U_TV42_45) X(E, U_TV46_49) X(E, U_TV50_51) X(E, CE_TV21_23) \
  X(E, CE_TV24_26) X(E, CE_TV27_29) X(E, CE_TV30_32) X(E, CE_TV33_35) X(E, CE_TV36_37) \
  X(E, CE_TV38) X(E, CE_TV38_40) X(E, CE_TV41) X(E, CE_TV42_44) X(E, CE_TV45_47) X(E, CE_TV48_50) \
  X(E, CE_TV51) X(E, CE_TV51_53) X(E, CE_TV54_56) X(E, CE_TV57_59) X(E, CE_TV62_64) \
  X(E, CE_TV67_69) X(E, CN_TV29_31) X(E, CN_TV32_34) X(E, CN_TV35)
// Shares names such as J_JB and U_TV14_25 with the destination list, but expands against other
// enumerations, so the numbers behind equal names need not match between the two lists.
#define MEMBERS_BAND_BLOCK_CODE(X, E) \
  X(E, J_JB) X(E, J_JAB) X(E, J_WL) X(E, J_WM) X(E, J_WH) X(E, J_12G) X(E, J_TV25_40) \
  X(E, U_TV14_25) X(E, U_TV30_41) X(E, U_TV42_51) X(E, U_TV26_38) X(E, CE_TV33_40) \
  X(E, CE_TV42_50) X(E, CE_TV51_59) X(E, CE_TV62_69) X(E, CE_TV21_29) X(E, CE_TV30_41) \
  X(E, CE_TV42_51) X(E, CN_2935)
#define MEMBERS_QL_SENSITIVITY(X, E) X(E, HIGH) X(E, MID) X(E, LOW)
// The leading underscore is part of the member's name, as an identifier cannot begin with a digit.
#define MEMBERS_ANT_ATT(X, E) X(E, _0dB) X(E, _5dB) X(E, _10dB)
#define MEMBERS_ANT_DC_OUT(X, E) X(E, OFF) X(E, _9V) X(E, _12V)
#define MEMBERS_WORD_SYNC_SOURCE(X, E) X(E, AUTO) X(E, INTERNAL) X(E, EXTERNAL)
// OFF is a listed member here and keeps its own number; it is not treated like a value without a
// twin.
#define MEMBERS_ENCRYPTION_MODE(X, E) X(E, OFF) X(E, PASSWORD) X(E, SECURE_KEY) X(E, AES256)
#define MEMBERS_BAL_OUT_LEVEL(X, E) X(E, MIC) X(E, LINE)
// Has the same names as the balanced output list but belongs to a different pair of enumerations,
// so the two can change independently.
#define MEMBERS_ANALOG_OUTPUT_LEVEL(X, E) X(E, MIC) X(E, LINE)
#define MEMBERS_UNBAL_OUT_ATT(X, E) \
  X(E, _0dB) X(E, _3dB) X(E, _6dB) X(E, _9dB) X(E, _12dB) X(E, _15dB) X(E, _18dB) X(E, _21dB)
#define MEMBERS_GROUND_LIFT(X, E) X(E, GROUND) X(E, LIFT)
// RESERVED is listed like the others, so it reaches its twin and does not turn into 255.
#define MEMBERS_CODEC_MODE(X, E) X(E, MODE1) X(E, MODE2) X(E, MODE3) X(E, RESERVED)
#define MEMBERS_RM_SETTING(X, E) X(E, OFF) X(E, ON) X(E, PAIRING)
#define MEMBERS_POWER_SAVE(X, E) X(E, NO_DATA) X(E, ACTIVE) X(E, SLEEP)
// MidPlus may stand after High because position carries no meaning; just the numbers of equal
// names are compared.
#define MEMBERS_RF_POWER(X, E) X(E, Low) X(E, Mid) X(E, High) X(E, MidPlus)
#define MEMBERS_INPUT_LEVEL_STATUS(X, E) X(E, MIC) X(E, LINE_Plus4dBu) X(E, LINE_Minus20dBu) X(E, AES3)
#define MEMBERS_PHANTOM_STATUS(X, E) X(E, OFF) X(E, ON)
#define MEMBERS_MODE_AESEBU(X, E) X(E, _36dBFS_LINEAR) X(E, _20dBFS_LINEAR) X(E, _20dBFS_STEREO_LIMITER)
#define MEMBERS_HP_MONITOR_MODE(X, E) X(E, MIX) X(E, SOLO)
#define MEMBERS_QH_CHARGE_MODE(X, E) X(E, NORMAL) X(E, SLOW)
#define MEMBERS_DIVERSITY_SETTING(X, E) X(E, _2_ANTENNA) X(E, _4_ANTENNA)
#define MEMBERS_MONITORING_MODE(X, E) X(E, _1div2) X(E, _1plus2) X(E, IP_SOLO) X(E, IP_MIX)
#define MEMBERS_SUBOUT_SELECT(X, E) X(E, AES_EBU) X(E, ANALOG)
#define MEMBERS_OUTPUT_SWAP(X, E) X(E, OFF) X(E, ON) X(E, AUTO)
#define MEMBERS_SETTING_LOCK(X, E) X(E, UNLOCK) X(E, LOCK)
#define MEMBERS_NETWORK_MODE(X, E) X(E, SWITCHED) X(E, REDUNDANT) X(E, SEPARATE)
#define MEMBERS_AUTO_FREQ_CHANGE_SETUP(X, E) X(E, OFF) X(E, CLIENT) X(E, HOST_1TIME) X(E, HOST_CONTINUOUS)
// A list of one still works: FREE_ID converts and all other numbers become 255.
#define MEMBERS_DANTE_ID_MODE(X, E) X(E, FREE_ID)
#define MEMBERS_TX_LOCK(X, E) X(E, UNLOCK) X(E, POWER) X(E, SETTING) X(E, PWRplusSET)
// This list and the scan, IP and diversity branch lists below serve converters towards the host
// only, yet their names must exist in both enumerations for the comparison to build.
#define MEMBERS_RM_LINK_MODE(X, E) X(E, SEARCH) X(E, ST) X(E, NT)
#define MEMBERS_SCAN_MODE(X, E) X(E, CLEAR_SCAN) X(E, ACTIVE_SCAN) X(E, SPECTRUM_SCAN) X(E, STOP)
#define MEMBERS_IP_MODE(X, E) X(E, AUTO) X(E, MANUAL)
#define MEMBERS_DIVERSITY_SEL(X, E) X(E, A_branch) X(E, B_branch) X(E, C_branch) X(E, D_branch)
// clang-format on

TYX_TWINS(ConvertLocation, TypeOfLocation, ctyx::Location, MEMBERS_LOCATION)
TYX_TO_ENGINE(ConvertLocation, TypeOfLocation, ctyx::Location, 5)
TYX_TO_HOST(ConvertLocation, TypeOfLocation, ctyx::Location, 0)
TYX_BOTH(ConvertModel, TypeOfModel, ctyx::Model, MEMBERS_MODEL, 0)
TYX_BOTH(ConvertDestination, TypeOfDestination, ctyx::Destination, MEMBERS_DESTINATION, 0)
TYX_BOTH(ConvertChannel, TypeOfChannel, ctyx::Channel, MEMBERS_CHANNEL, 0)
TYX_BOTH(ConvertTransmitterType, TypeOfTransmitter, ctyx::TransmitterType, MEMBERS_TRANSMITTER_TYPE, 0)
TYX_HOST_ONLY(ConvertSamplingFrequency, TypeOfSamplingFrequency, ctyx::SamplingFrequency,
              MEMBERS_SAMPLING_FREQUENCY, 0)
TYX_BOTH(ConvertBatteryDisplayMode, TypeOfBatteryDisplayMode, ctyx::BatteryDisplayMode,
         MEMBERS_BATTERY_DISPLAY_MODE, 0)
TYX_BOTH(ConvertBandCode, TypeOfBandCode, ctyx::BandCode, MEMBERS_BAND_CODE, 255)
TYX_BOTH(ConvertBandBlockCode, TypeOfBandBlockCode, ctyx::BandBlockCode, MEMBERS_BAND_BLOCK_CODE, 255)
TYX_BOTH(ConvertQL_Sensitivity, TypeOfQL_Sensitivity, ctyx::QL_Sensitivity, MEMBERS_QL_SENSITIVITY, 255)
TYX_BOTH(ConvertAntAtt, TypeOfAntAtt, ctyx::AntAtt, MEMBERS_ANT_ATT, 255)
TYX_BOTH(ConvertAntDcOut, TypeOfAntDcOut, ctyx::AntDcOut, MEMBERS_ANT_DC_OUT, 255)
TYX_BOTH(ConvertWordSyncSource, TypeOfWordSyncSource, ctyx::WordSyncSource, MEMBERS_WORD_SYNC_SOURCE, 255)
TYX_BOTH(ConvertEncryptionMode, TypeOfEncryptionMode, ctyx::EncryptionMode, MEMBERS_ENCRYPTION_MODE, 255)
TYX_BOTH(ConvertBalOutLevel, TypeOfBalOutLevel, ctyx::BalOutLevel, MEMBERS_BAL_OUT_LEVEL, 255)
TYX_BOTH(ConvertAnalogOutputLevel, TypeOfAnalogOutputLevel, ctyx::AnalogOutputLevel,
         MEMBERS_ANALOG_OUTPUT_LEVEL, 255)
TYX_BOTH(ConvertUnbalOutAtt, TypeOfUnbalOutAtt, ctyx::UnbalOutAtt, MEMBERS_UNBAL_OUT_ATT, 255)
TYX_BOTH(ConvertGroundLift, TypeOfGroundLift, ctyx::GroundLift, MEMBERS_GROUND_LIFT, 255)
TYX_BOTH(ConvertCodecMode, TypeOfCodecMode, ctyx::CodecMode, MEMBERS_CODEC_MODE, 255)
TYX_BOTH(ConvertRmSetting, TypeOfRmSetting, ctyx::RmSetting, MEMBERS_RM_SETTING, 255)
TYX_BOTH(ConvertPowerSave, TypeOfPowerSave, ctyx::PowerSave, MEMBERS_POWER_SAVE, 255)
TYX_BOTH(ConvertRfPower, TypeOfRfPower, ctyx::RfPower, MEMBERS_RF_POWER, 255)
TYX_BOTH(ConvertInputLevelStatus, TypeOfInputLevelStatus, ctyx::InputLevelStatus, MEMBERS_INPUT_LEVEL_STATUS,
         255)
TYX_BOTH(ConvertPhantomStatus, TypeOfPhantomStatus, ctyx::PhantomStatus, MEMBERS_PHANTOM_STATUS, 255)
TYX_BOTH(ConvertModeAESEBU, TypeOfModeAESEBU, ctyx::ModeAESEBU, MEMBERS_MODE_AESEBU, 255)
TYX_BOTH(ConvertHpMonitorMode, TypeOfHpMonitorMode, ctyx::HpMonitorMode, MEMBERS_HP_MONITOR_MODE, 255)
TYX_BOTH(ConvertQHChargeMode, TypeOfQHChargeMode, ctyx::QHChargeMode, MEMBERS_QH_CHARGE_MODE, 255)
TYX_BOTH(ConvertDiversitySetting, TypeOfDiversitySetting, ctyx::DiversitySetting, MEMBERS_DIVERSITY_SETTING,
         255)
TYX_BOTH(ConvertMonitoringMode, TypeOfMonitoringMode, ctyx::MonitoringMode, MEMBERS_MONITORING_MODE, 255)
TYX_BOTH(ConvertSuboutSelect, TypeOfSuboutSelect, ctyx::SuboutSelect, MEMBERS_SUBOUT_SELECT, 255)
TYX_BOTH(ConvertOutputSwap, TypeOfOutputSwap, ctyx::OutputSwap, MEMBERS_OUTPUT_SWAP, 255)
TYX_BOTH(ConvertSettingLock, TypeOfSettingLock, ctyx::SettingLock, MEMBERS_SETTING_LOCK, 255)
TYX_BOTH(ConvertNetworkMode, TypeOfNetworkMode, ctyx::NetworkMode, MEMBERS_NETWORK_MODE, 255)
TYX_BOTH(ConvertAutoFreqChangeSetup, TypeOfAutoFreqChangeSetup, ctyx::AutoFreqChangeSetup,
         MEMBERS_AUTO_FREQ_CHANGE_SETUP, 255)
TYX_BOTH(ConvertDanteIdMode, TypeOfDanteIdMode, ctyx::DanteIdMode, MEMBERS_DANTE_ID_MODE, 255)
TYX_BOTH(ConvertTxLock, TypeOfTxLock, ctyx::TxLock, MEMBERS_TX_LOCK, 255)
TYX_HOST_ONLY(ConvertRmLinkMode, TypeOfRmLinkMode, ctyx::RmLinkMode, MEMBERS_RM_LINK_MODE, 255)
TYX_HOST_ONLY(ConvertScanMode, TypeOfScanMode, ctyx::ScanMode, MEMBERS_SCAN_MODE, 255)
TYX_HOST_ONLY(ConvertIpMode, TypeOfIpMode, ctyx::IpMode, MEMBERS_IP_MODE, 255)
TYX_HOST_ONLY(ConvertDiversitySel, TypeOfDiversitySel, ctyx::DiversitySel, MEMBERS_DIVERSITY_SEL, 255)

// The one converter whose numbers differ between the twins.
ctyx::DeviceType CParamConverter::ConvertDeviceType(TypeOfDevice value) {
  // A cast would be wrong here because the engine counts from 0 and the host from 1: GNX is 1 for
  // the host and 0 for the engine, and QH goes from 4 to 3. This is why the lookup macros, which
  // demand equal numbers, are not used.
  switch (value) {
    case TypeOfDevice::GNX:
      return ctyx::DT_GNX;
    case TypeOfDevice::ZSN:
      return ctyx::DT_ZSN;
    case TypeOfDevice::ZQ:
      return ctyx::DT_ZQ;
    case TypeOfDevice::QH:
      return ctyx::DT_QH;
    // Catches the host's unknown device and any number outside the four cases. The result must not
    // be 0, since that is the engine's number for GNX.
    default:
      return ctyx::DT_Unknown;
  }
}

}  // namespace CorvaneTessalyEngine
