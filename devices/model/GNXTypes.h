// Coded values of receiver, hub, charger and transmitter settings and status.
// The numbers are the devices' own bytes; getters of status records return
// 255 (Unknown or NO_FUNCTION) for a byte that is no listed code, so every
// enumeration is wide enough to carry any byte.
#pragma once

#include <cstdint>

// <netdb.h> defines NO_DATA, a member name of PowerSave; keep the macro out
// of the way here and give it back afterwards.
#pragma push_macro("NO_DATA")
#undef NO_DATA

namespace ctyx {

// Unknown is 0 here, so 255 has no enumerator of its own. The numbers follow no order within a
// region: U_TV14_25 is 29 while U_TV30_41 is 23.
enum class Destination : std::uint32_t {
  Unknown = 0,
  J_JB = 3,
  J_JAB = 6,
  J_WL = 101,
  J_WM = 105,
  J_WH = 110,
  J_12G = 114,
  J_WL_WM_WH = 115,
  J_WH_B_12G = 116,
  J_WL_WM_WH2 = 118,
  U_TV14_25 = 29,
  U_TV30_41 = 23,
  U_TV42_51 = 24,
  U_W = 30,
  U_TV14_38 = 145,
  CE_TV21_29 = 52,
  CE_TV33_40 = 44,
  CE_TV42_50 = 40,
  CE_TV51_59 = 48,
  CE_TV62_69 = 36,
  CE_W = 53,
  CE_TV21_51 = 58,
  CN_CN2935 = 132,
  CN_CN2935W = 133,
};

// The RF band of a receive channel.
enum class BandCode : std::uint32_t {
  // 3 is the one band number that also occurs in Destination and BandBlockCode, where it is J_JB.
  // A raw code therefore means something only together with its enumeration.
  J_B_BAND = 3,
  J_FPU_1CH = 65,
  J_FPU_2CH = 66,
  J_FPU_3CH = 68,
  J_FPU_4CH = 72,
  J_TV13_16 = 97,
  J_TV17_20 = 98,
  J_TV21_24 = 99,
  J_TV25_28 = 100,
  J_TV29_32 = 102,
  J_TV33_36 = 103,
  J_TV37_40 = 104,
  J_TV41_44 = 106,
  J_TV45_48 = 107,
  J_TV49_52 = 108,
  J_TV53 = 109,
  J_12L = 111,
  J_12M = 112,
  J_12H = 113,
  U_TV14_17 = 25,
  U_TV18_21 = 26,
  U_TV22_25 = 27,
  U_TV26_29 = 28,
  U_TV30_33 = 17,
  U_TV34_36 = 18,
  U_TV38 = 31,
  U_TV38_41 = 19,
  U_TV42_45 = 20,
  U_TV46_49 = 21,
  U_TV50_51 = 22,
  CE_TV21_23 = 49,
  CE_TV24_26 = 50,
  CE_TV27_29 = 51,
  CE_TV30_32 = 61,
  CE_TV33_35 = 41,
  CE_TV36_37 = 42,
  CE_TV38 = 62,
  CE_TV38_40 = 43,
  CE_TV41 = 54,
  CE_TV42_44 = 37,
  CE_TV45_47 = 38,
  CE_TV48_50 = 39,
  CE_TV51 = 56,
  CE_TV51_53 = 45,
  CE_TV54_56 = 46,
  CE_TV57_59 = 47,
  CE_TV62_64 = 33,
  CE_TV67_69 = 35,
  CN_TV29_31 = 129,
  CN_TV32_34 = 130,
  CN_TV35 = 131,
  Unknown = 255,
};

// Bands that Destination also names carry the same number in both, such as J_WL with 101 and
// CE_TV21_29 with 52. Unknown differs (255 here, 0 there), so a plain cast between the two turns
// an unknown into a value without a name.
enum class BandBlockCode : std::uint32_t {
  J_JB = 3,
  J_JAB = 6,
  J_WL = 101,
  J_WM = 105,
  J_WH = 110,
  J_12G = 114,
  J_TV25_40 = 117,
  U_TV14_25 = 29,
  U_TV30_41 = 23,
  U_TV42_51 = 24,
  U_TV26_38 = 144,
  CE_TV33_40 = 44,
  CE_TV42_50 = 40,
  CE_TV51_59 = 48,
  CE_TV62_69 = 36,
  CE_TV21_29 = 52,
  CE_TV30_41 = 55,
  CE_TV42_51 = 57,
  CN_2935 = 132,
  Unknown = 255,
};

// The numbers run against the meaning: HIGH is 0 and LOW is 2, so a larger code is a lower
// sensitivity.
enum class QL_Sensitivity : std::uint32_t { HIGH = 0, MID = 1, LOW = 2, NO_FUNCTION = 255 };
// Codes are step numbers, not decibels: 10 dB is code 2. The underscore is there because an
// identifier cannot begin with a digit.
enum class AntAtt : std::uint32_t { _0dB = 0, _5dB = 1, _10dB = 2, Unknown = 255 };
// The code is no voltage: 12 V is code 2.
enum class AntDcOut : std::uint32_t { OFF = 0, _9V = 1, _12V = 2, Unknown = 255 };
enum class WordSyncSource : std::uint32_t { AUTO = 0, INTERNAL = 1, EXTERNAL = 2, Unknown = 255 };
// Codes start at 1, so a zero byte is not OFF but an unlisted code.
enum class EncryptionMode : std::uint32_t {
  OFF = 1,
  PASSWORD = 2,
  SECURE_KEY = 3,
  AES256 = 4,
  Unknown = 255
};
enum class BalOutLevel : std::uint32_t { MIC = 0, LINE = 1, Unknown = 255 };
enum class AnalogOutputLevel : std::uint32_t { MIC = 0, LINE = 1, Unknown = 255 };
// Each code is one step of 3 dB, so code 7 gives 7 x 3 = 21 dB. AntAtt steps by 5 dB instead, and
// equal codes of the two do not mean equal attenuation.
enum class UnbalOutAtt : std::uint32_t {
  _0dB = 0,
  _3dB = 1,
  _6dB = 2,
  _9dB = 3,
  _12dB = 4,
  _15dB = 5,
  _18dB = 6,
  _21dB = 7,
  Unknown = 255,
};
enum class GroundLift : std::uint32_t { GROUND = 0, LIFT = 1, Unknown = 255 };
// The code is one less than the number in the name: MODE1 is 0. RESERVED is a listed code, so a 3
// stays 3 and does not become Unknown.
enum class CodecMode : std::uint32_t { MODE1 = 0, MODE2 = 1, MODE3 = 2, RESERVED = 3, Unknown = 255 };
// PAIRING is a third state, so this setting must not be reduced to a bool: 2 is nonzero but is not
// ON.
enum class RmSetting : std::uint32_t { OFF = 0, ON = 1, PAIRING = 2, Unknown = 255 };
enum class RmLinkMode : std::uint32_t { SEARCH = 0, ST = 1, NT = 2, Unknown = 255 };
// STOP has its own code 4; zero is not listed.
enum class ScanMode : std::uint32_t {
  CLEAR_SCAN = 1,
  ACTIVE_SCAN = 2,
  SPECTRUM_SCAN = 3,
  STOP = 4,
  Unknown = 255
};
// Counts from 1, unlike DiversitySetting below, which counts from 0.
enum class DiversitySel : std::uint32_t {
  A_branch = 1,
  B_branch = 2,
  C_branch = 3,
  D_branch = 4,
  NO_FUNCTION = 255
};
// The code is not the number of antennas: 0 stands for two and 1 for four.
enum class DiversitySetting : std::uint32_t { _2_ANTENNA = 0, _4_ANTENNA = 1, NO_FUNCTION = 255 };
enum class MonitoringMode : std::uint32_t {
  _1div2 = 0,
  _1plus2 = 1,
  IP_SOLO = 2,
  IP_MIX = 3,
  NO_FUNCTION = 255
};
enum class SuboutSelect : std::uint32_t { AES_EBU = 0, ANALOG = 1, NO_FUNCTION = 255 };
enum class OutputSwap : std::uint32_t { OFF = 0, ON = 1, AUTO = 2, NO_FUNCTION = 255 };
enum class SettingLock : std::uint32_t { UNLOCK = 0, LOCK = 1, NO_FUNCTION = 255 };
enum class NetworkMode : std::uint32_t { SWITCHED = 0, REDUNDANT = 1, SEPARATE = 2, NO_FUNCTION = 255 };
enum class IpMode : std::uint32_t { AUTO = 0, MANUAL = 1, NO_FUNCTION = 255 };
enum class AutoFreqChangeSetup : std::uint32_t {
  OFF = 0,
  CLIENT = 1,
  HOST_1TIME = 2,
  HOST_CONTINUOUS = 3,
  NO_FUNCTION = 255,
};
enum class DanteIdMode : std::uint32_t { FREE_ID = 0, NO_FUNCTION = 255 };
enum class ModeAESEBU : std::uint32_t {
  _36dBFS_LINEAR = 0,
  _20dBFS_LINEAR = 1,
  _20dBFS_STEREO_LIMITER = 2,
  Unknown = 255,
};
enum class HpMonitorMode : std::uint32_t { MIX = 0, SOLO = 1, Unknown = 255 };
enum class QHChargeMode : std::uint32_t { NORMAL = 0, SLOW = 1, Unknown = 255 };

// Transmitter.
enum class TransmitterType : std::uint32_t {
  // As in Destination, the unknown value is 0 and 255 has no name.
  Unknown = 0,
  GNZ_L10 = 1,
  GNZ_M10 = 2,
  GNZ_L10_H = 3,
  GNZ_M10_H = 4,
  GNV_10 = 5,
  GNV_20 = 6,
  GNZ_L10V = 7,
  GNV_20V = 8,
  GNV_30V = 9,
  GNZ_M10V = 10,
  GNZ_L30S = 11,
};
// 2 is not a listed code, so a range check from 0 to 3 would let it through. NO_DATA (0) is a code
// of its own, apart from Unknown (255).
enum class PowerSave : std::uint32_t { NO_DATA = 0, ACTIVE = 1, SLEEP = 3, Unknown = 255 };
// Bit values, as in the high nibble of the RF power field.
enum class RfPower : std::uint32_t { Low = 1, Mid = 2, High = 4, MidPlus = 8, Unknown = 255 };
enum class InputLevelStatus : std::uint32_t {
  MIC = 1,
  LINE_Plus4dBu = 2,
  LINE_Minus20dBu = 3,
  AES3 = 4,
  Unknown = 255,
};
// NO_FUNCTION is 0 here, whereas the other enumerations that have it use 255. OFF is 1, so a zero
// must not be taken for switched off.
enum class PhantomStatus : std::uint32_t { NO_FUNCTION = 0, OFF = 1, ON = 2, Unknown = 255 };
enum class BatteryDisplayMode : std::uint32_t { ICON = 0, PERCENT = 1, REMAIN_TIME = 2 };
// The codes combine as bits: PWRplusSET is POWER | SETTING, 1 | 2 = 3. A check for the power lock
// has to accept 1 and 3. NO_FUNCTION (255) has both bits set too, so rule it out before testing
// bits.
enum class TxLock : std::uint32_t { UNLOCK = 0, POWER = 1, SETTING = 2, PWRplusSET = 3, NO_FUNCTION = 255 };

// Progress and results of transmitter actions that run through the receiver.
enum class GNZCommandProcess : std::uint32_t { IDLE = 0, RUNNING = 1 };
// Zero is the lost connection and 1 is success, so a zero result must not be read as "no error".
enum class GNZCommandResult : std::uint32_t { RM_DISSCONNECT = 0, COMPLETE = 1 };
enum class SecureKeyResult : std::uint32_t {
  RM_DISSCONNECT = 0,
  GOT_KEY = 1,
  SET_TX_TO_SECURE_KEY = 2,
  CANCEL = 3
};
// Both 0 and the codes from 2 upwards are failures; only 1 means that the action completed.
enum class GPCHtoTXResult : std::uint32_t {
  RM_DISSCONNECT = 0,
  COMPLETE = 1,
  BAND_UNMATCH = 2,
  GP_UNMATCH = 3,
  CH_UNMATCH = 4,
};

}  // namespace ctyx

#pragma pop_macro("NO_DATA")
