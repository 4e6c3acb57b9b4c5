// The host's enumerations and every converter direction, checked from one
// table of the enumerations as the host knows them: each member's number,
// then for each converter the members that convert unchanged and the
// fallback that every other input (any 32-bit value) must give.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "bridge/CParamConverter.h"
#include "bridge/Enumerations.h"

namespace CorvaneTessalyEngine {
namespace {

// Compares each listed enumeration's underlying type with std::int32_t exactly, so an unsigned or
// 16-bit one turns the result false. An empty list gives true, the value of an && fold over
// nothing, so the check covers just what the caller names.
template <typename... E>
constexpr bool AllSigned32() {
  return (std::is_same_v<std::underlying_type_t<E>, std::int32_t> && ...);
}
// Stops the build when one of these 50 enumerations has another underlying type. The tests below
// cast numbers that no member has, such as 2 for TypeOfPowerSave, and with std::int32_t fixed as
// the underlying type such a cast is well defined and keeps the number.
static_assert(AllSigned32<
              Notification, TypeOfModifiedInfoMask, TypeOfLocation, TypeOfDevice, TypeOfModel,
              TypeOfTransmitter, TypeOfChannel, TypeOfStatusDataFlag, TypeOfSaveTiming, GNFVersion,
              TypeOfDestination, TypeOfBandBlockCode, TypeOfSamplingFrequency, TypeOfQL_Sensitivity,
              TypeOfAntAtt, TypeOfAntDcOut, TypeOfWordSyncSource, TypeOfEncryptionMode, TypeOfBalOutLevel,
              TypeOfAnalogOutputLevel, TypeOfUnbalOutAtt, TypeOfGroundLift, TypeOfCodecMode, TypeOfRmSetting,
              TypeOfRmLinkMode, TypeOfScanMode, TypeOfDiversitySel, TypeOfDiversitySetting,
              TypeOfMonitoringMode, TypeOfSuboutSelect, TypeOfOutputSwap, TypeOfSettingLock,
              TypeOfNetworkMode, TypeOfIpMode, TypeOfAutoFreqChangeSetup, TypeOfDanteIdMode, TypeOfModeAESEBU,
              TypeOfHpMonitorMode, TypeOfQHChargeMode, TypeOfPowerSave, TypeOfRfPower, TypeOfInputLevelStatus,
              TypeOfPhantomStatus, TypeOfBatteryDisplayMode, TypeOfTxLock, TypeOfGNZCommandStatus,
              TypeOfGNZCommandResult, TypeOfSecureKeyResult, TypeOfGPCHtoTXResult, TypeOfBandCode>());

// Goes through the enumeration's own underlying type before widening, so the sign stays as that
// type has it: the bits FFFFFFFF give -1 from a signed 32-bit enumeration and 4294967295 from an
// unsigned one. Both kinds fit the 64-bit result.
template <typename E>
std::int64_t Number(E value) {
  return static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value));
}

// The two numbers come from different places, the header and a literal in the table, so a
// renumbered header shows as a difference between them instead of moving the expectation along
// with it.
struct Member {
  // Text of the member's identifier; Identity matches its exclusions against it.
  const char* name;
  std::int64_t actual;    // the number the header gives the member
  std::int64_t expected;  // the number the host relies on
};
// One token gives both the text and the member, so the reported name cannot drift from the number
// read, and a member absent from the header stops the compile. M(TypeOfRfPower, High, 4) becomes
// {"High", Number(TypeOfRfPower::High), 4}. It is undefined after the table, since a one-letter
// macro would rewrite other uses of that letter.
#define M(E, name, value) \
  Member { #name, Number(E::name), value }

// The name must be spelled like the C++ type, because the direction macros turn the type's name
// into the text that Find looks up. A different spelling still compiles and fails only when the
// tests run.
struct Enumeration {
  const char* name;
  std::vector<Member> members;
};

// Built on the first call and kept until the program ends, so the references that Find hands out
// stay valid. Numbers are written out rather than derived from the position, because several lists
// have gaps or are unsorted: TypeOfPowerSave has 0, 1, 3 and 255.
const std::vector<Enumeration>& Enumerations() {
  static const std::vector<Enumeration> table = {
      {"Notification",
       {M(Notification, DetectDeviceBegin, 0), M(Notification, DetectDeviceProgress, 1),
        M(Notification, DetectDeviceEnd, 2), M(Notification, LoadedDeviceBegin, 3),
        M(Notification, LoadedDeviceEnd, 4), M(Notification, DeviceDetected, 5),
        M(Notification, DeviceRegistered, 6), M(Notification, DeviceUnregistered, 7),
        M(Notification, DeviceUnregisteredAll, 8), M(Notification, DeviceUpdatedAlmostAll, 9),
        M(Notification, DeviceUpdatedSmall, 10), M(Notification, DeviceDeadOrAlive, 11),
        M(Notification, SaveSRDFileBegin, 12), M(Notification, SaveSRDFileProgress, 13),
        M(Notification, SaveSRDFileEnd, 14), M(Notification, DeviceFirstPolling, 15)}},
      {"TypeOfModifiedInfoMask",
       {M(TypeOfModifiedInfoMask, BasicInfo, 1), M(TypeOfModifiedInfoMask, CommonStatus, 16),
        M(TypeOfModifiedInfoMask, RxStatusCH1, 256), M(TypeOfModifiedInfoMask, RmStatusCH1, 512),
        M(TypeOfModifiedInfoMask, MetaDataCH1, 1024), M(TypeOfModifiedInfoMask, RxStatusCH2, 4096),
        M(TypeOfModifiedInfoMask, RmStatusCH2, 8192), M(TypeOfModifiedInfoMask, MetaDataCH2, 16384),
        M(TypeOfModifiedInfoMask, ZQReceiver, 65536)}},
      {"TypeOfLocation",
       {M(TypeOfLocation, Unknown, 0), M(TypeOfLocation, Japan, 1), M(TypeOfLocation, NorthAmerica, 2),
        M(TypeOfLocation, Europe, 3), M(TypeOfLocation, China, 4)}},
      {"TypeOfDevice",
       {M(TypeOfDevice, Unknown, 0), M(TypeOfDevice, GNX, 1), M(TypeOfDevice, ZSN, 2), M(TypeOfDevice, ZQ, 3),
        M(TypeOfDevice, QH, 4)}},
      {"TypeOfModel",
       {M(TypeOfModel, Unknown, 0), M(TypeOfModel, GNX_K10, 1), M(TypeOfModel, ZSN_10, 2),
        M(TypeOfModel, GNX_K20, 3), M(TypeOfModel, GNX_K20V, 4), M(TypeOfModel, ZQ_10, 5),
        M(TypeOfModel, GNX_J10V, 6), M(TypeOfModel, GNX_K30, 7), M(TypeOfModel, QH_HVM1, 8)}},
      {"TypeOfTransmitter",
       {M(TypeOfTransmitter, Unknown, 0), M(TypeOfTransmitter, GNZ_L10, 1), M(TypeOfTransmitter, GNZ_M10, 2),
        M(TypeOfTransmitter, GNZ_L10_H, 3), M(TypeOfTransmitter, GNZ_M10_H, 4),
        M(TypeOfTransmitter, GNV_10, 5), M(TypeOfTransmitter, GNV_20, 6), M(TypeOfTransmitter, GNZ_L10V, 7),
        M(TypeOfTransmitter, GNV_20V, 8), M(TypeOfTransmitter, GNV_30V, 9),
        M(TypeOfTransmitter, GNZ_M10V, 10), M(TypeOfTransmitter, GNZ_L30S, 11)}},
      {"TypeOfChannel",
       {M(TypeOfChannel, CH_Unspecified, 0), M(TypeOfChannel, CH_1, 1), M(TypeOfChannel, CH_2, 2)}},
      {"TypeOfStatusDataFlag",
       {M(TypeOfStatusDataFlag, Disable, 0), M(TypeOfStatusDataFlag, Enable, 1),
        M(TypeOfStatusDataFlag, EnableSummertimeStart, 2), M(TypeOfStatusDataFlag, EnableSummertimeEnd, 3)}},
      {"TypeOfSaveTiming", {M(TypeOfSaveTiming, Interval, 0), M(TypeOfSaveTiming, AbsoluteTime, 1)}},
      {"GNFVersion", {M(GNFVersion, GNFUnknown, 0), M(GNFVersion, GNF2, 1), M(GNFVersion, GNF3, 2)}},
      {"TypeOfDestination", {M(TypeOfDestination, Unknown, 0),      M(TypeOfDestination, J_JB, 3),
                             M(TypeOfDestination, J_JAB, 6),        M(TypeOfDestination, J_WL, 101),
                             M(TypeOfDestination, J_WM, 105),       M(TypeOfDestination, J_WH, 110),
                             M(TypeOfDestination, J_12G, 114),      M(TypeOfDestination, J_WL_WM_WH, 115),
                             M(TypeOfDestination, J_WH_B_12G, 116), M(TypeOfDestination, J_WL_WM_WH2, 118),
                             M(TypeOfDestination, U_TV14_25, 29),   M(TypeOfDestination, U_TV30_41, 23),
                             M(TypeOfDestination, U_TV42_51, 24),   M(TypeOfDestination, U_W, 30),
                             M(TypeOfDestination, U_TV14_38, 145),  M(TypeOfDestination, CE_TV21_29, 52),
                             M(TypeOfDestination, CE_TV33_40, 44),  M(TypeOfDestination, CE_TV42_50, 40),
                             M(TypeOfDestination, CE_TV51_59, 48),  M(TypeOfDestination, CE_TV62_69, 36),
                             M(TypeOfDestination, CE_W, 53),        M(TypeOfDestination, CE_TV21_51, 58),
                             M(TypeOfDestination, CN_CN2935, 132),  M(TypeOfDestination, CN_CN2935W, 133)}},
      {"TypeOfBandBlockCode", {M(TypeOfBandBlockCode, J_JB, 3),        M(TypeOfBandBlockCode, J_JAB, 6),
                               M(TypeOfBandBlockCode, J_WL, 101),      M(TypeOfBandBlockCode, J_WM, 105),
                               M(TypeOfBandBlockCode, J_WH, 110),      M(TypeOfBandBlockCode, J_12G, 114),
                               M(TypeOfBandBlockCode, J_TV25_40, 117), M(TypeOfBandBlockCode, U_TV14_25, 29),
                               M(TypeOfBandBlockCode, U_TV30_41, 23),  M(TypeOfBandBlockCode, U_TV42_51, 24),
                               M(TypeOfBandBlockCode, U_TV26_38, 144), M(TypeOfBandBlockCode, CE_TV33_40, 44),
                               M(TypeOfBandBlockCode, CE_TV42_50, 40), M(TypeOfBandBlockCode, CE_TV51_59, 48),
                               M(TypeOfBandBlockCode, CE_TV62_69, 36), M(TypeOfBandBlockCode, CE_TV21_29, 52),
                               M(TypeOfBandBlockCode, CE_TV30_41, 55), M(TypeOfBandBlockCode, CE_TV42_51, 57),
                               M(TypeOfBandBlockCode, CN_2935, 132),   M(TypeOfBandBlockCode, Unknown, 255)}},
      {"TypeOfSamplingFrequency",
       {M(TypeOfSamplingFrequency, Unknown, 0), M(TypeOfSamplingFrequency, sf48kHz, 1),
        M(TypeOfSamplingFrequency, sf96kHz, 2), M(TypeOfSamplingFrequency, sf32kHz, 3),
        M(TypeOfSamplingFrequency, sf44_1kHz, 4)}},
      {"TypeOfQL_Sensitivity",
       {M(TypeOfQL_Sensitivity, HIGH, 0), M(TypeOfQL_Sensitivity, MID, 1), M(TypeOfQL_Sensitivity, LOW, 2),
        M(TypeOfQL_Sensitivity, NO_FUNCTION, 255)}},
      {"TypeOfAntAtt",
       {M(TypeOfAntAtt, _0dB, 0), M(TypeOfAntAtt, _5dB, 1), M(TypeOfAntAtt, _10dB, 2),
        M(TypeOfAntAtt, Unknown, 255)}},
      {"TypeOfAntDcOut",
       {M(TypeOfAntDcOut, OFF, 0), M(TypeOfAntDcOut, _9V, 1), M(TypeOfAntDcOut, _12V, 2),
        M(TypeOfAntDcOut, Unknown, 255)}},
      {"TypeOfWordSyncSource",
       {M(TypeOfWordSyncSource, AUTO, 0), M(TypeOfWordSyncSource, INTERNAL, 1),
        M(TypeOfWordSyncSource, EXTERNAL, 2), M(TypeOfWordSyncSource, Unknown, 255)}},
      {"TypeOfEncryptionMode",
       {M(TypeOfEncryptionMode, OFF, 1), M(TypeOfEncryptionMode, PASSWORD, 2),
        M(TypeOfEncryptionMode, SECURE_KEY, 3), M(TypeOfEncryptionMode, AES256, 4),
        M(TypeOfEncryptionMode, Unknown, 255)}},
      {"TypeOfBalOutLevel",
       {M(TypeOfBalOutLevel, MIC, 0), M(TypeOfBalOutLevel, LINE, 1), M(TypeOfBalOutLevel, Unknown, 255)}},
      {"TypeOfAnalogOutputLevel",
       {M(TypeOfAnalogOutputLevel, MIC, 0), M(TypeOfAnalogOutputLevel, LINE, 1),
        M(TypeOfAnalogOutputLevel, Unknown, 255)}},
      {"TypeOfUnbalOutAtt",
       {M(TypeOfUnbalOutAtt, _0dB, 0), M(TypeOfUnbalOutAtt, _3dB, 1), M(TypeOfUnbalOutAtt, _6dB, 2),
        M(TypeOfUnbalOutAtt, _9dB, 3), M(TypeOfUnbalOutAtt, _12dB, 4), M(TypeOfUnbalOutAtt, _15dB, 5),
        M(TypeOfUnbalOutAtt, _18dB, 6), M(TypeOfUnbalOutAtt, _21dB, 7), M(TypeOfUnbalOutAtt, Unknown, 255)}},
      {"TypeOfGroundLift",
       {M(TypeOfGroundLift, GROUND, 0), M(TypeOfGroundLift, LIFT, 1), M(TypeOfGroundLift, Unknown, 255)}},
      {"TypeOfCodecMode",
       {M(TypeOfCodecMode, MODE1, 0), M(TypeOfCodecMode, MODE2, 1), M(TypeOfCodecMode, MODE3, 2),
        M(TypeOfCodecMode, RESERVED, 3), M(TypeOfCodecMode, Unknown, 255)}},
      {"TypeOfRmSetting",
       {M(TypeOfRmSetting, OFF, 0), M(TypeOfRmSetting, ON, 1), M(TypeOfRmSetting, PAIRING, 2),
        M(TypeOfRmSetting, Unknown, 255)}},
      {"TypeOfRmLinkMode",
       {M(TypeOfRmLinkMode, SEARCH, 0), M(TypeOfRmLinkMode, ST, 1), M(TypeOfRmLinkMode, NT, 2),
        M(TypeOfRmLinkMode, Unknown, 255)}},
      {"TypeOfScanMode",
       {M(TypeOfScanMode, CLEAR_SCAN, 1), M(TypeOfScanMode, ACTIVE_SCAN, 2),
        M(TypeOfScanMode, SPECTRUM_SCAN, 3), M(TypeOfScanMode, STOP, 4), M(TypeOfScanMode, Unknown, 255)}},
      {"TypeOfDiversitySel",
       {M(TypeOfDiversitySel, A_branch, 1), M(TypeOfDiversitySel, B_branch, 2),
        M(TypeOfDiversitySel, C_branch, 3), M(TypeOfDiversitySel, D_branch, 4),
        M(TypeOfDiversitySel, NO_FUNCTION, 255)}},
      {"TypeOfDiversitySetting",
       {M(TypeOfDiversitySetting, _2_ANTENNA, 0), M(TypeOfDiversitySetting, _4_ANTENNA, 1),
        M(TypeOfDiversitySetting, NO_FUNCTION, 255)}},
      {"TypeOfMonitoringMode",
       {M(TypeOfMonitoringMode, _1div2, 0), M(TypeOfMonitoringMode, _1plus2, 1),
        M(TypeOfMonitoringMode, IP_SOLO, 2), M(TypeOfMonitoringMode, IP_MIX, 3),
        M(TypeOfMonitoringMode, NO_FUNCTION, 255)}},
      {"TypeOfSuboutSelect",
       {M(TypeOfSuboutSelect, AES_EBU, 0), M(TypeOfSuboutSelect, ANALOG, 1),
        M(TypeOfSuboutSelect, NO_FUNCTION, 255)}},
      {"TypeOfOutputSwap",
       {M(TypeOfOutputSwap, OFF, 0), M(TypeOfOutputSwap, ON, 1), M(TypeOfOutputSwap, AUTO, 2),
        M(TypeOfOutputSwap, NO_FUNCTION, 255)}},
      {"TypeOfSettingLock",
       {M(TypeOfSettingLock, UNLOCK, 0), M(TypeOfSettingLock, LOCK, 1),
        M(TypeOfSettingLock, NO_FUNCTION, 255)}},
      {"TypeOfNetworkMode",
       {M(TypeOfNetworkMode, SWITCHED, 0), M(TypeOfNetworkMode, REDUNDANT, 1),
        M(TypeOfNetworkMode, SEPARATE, 2), M(TypeOfNetworkMode, NO_FUNCTION, 255)}},
      {"TypeOfIpMode",
       {M(TypeOfIpMode, AUTO, 0), M(TypeOfIpMode, MANUAL, 1), M(TypeOfIpMode, NO_FUNCTION, 255)}},
      {"TypeOfAutoFreqChangeSetup",
       {M(TypeOfAutoFreqChangeSetup, OFF, 0), M(TypeOfAutoFreqChangeSetup, CLIENT, 1),
        M(TypeOfAutoFreqChangeSetup, HOST_1TIME, 2), M(TypeOfAutoFreqChangeSetup, HOST_CONTINUOUS, 3),
        M(TypeOfAutoFreqChangeSetup, NO_FUNCTION, 255)}},
      {"TypeOfDanteIdMode", {M(TypeOfDanteIdMode, FREE_ID, 0), M(TypeOfDanteIdMode, NO_FUNCTION, 255)}},
      {"TypeOfModeAESEBU",
       {M(TypeOfModeAESEBU, _36dBFS_LINEAR, 0), M(TypeOfModeAESEBU, _20dBFS_LINEAR, 1),
        M(TypeOfModeAESEBU, _20dBFS_STEREO_LIMITER, 2), M(TypeOfModeAESEBU, Unknown, 255)}},
      {"TypeOfHpMonitorMode",
       {M(TypeOfHpMonitorMode, MIX, 0), M(TypeOfHpMonitorMode, SOLO, 1),
        M(TypeOfHpMonitorMode, Unknown, 255)}},
      {"TypeOfQHChargeMode",
       {M(TypeOfQHChargeMode, NORMAL, 0), M(TypeOfQHChargeMode, SLOW, 1),
        M(TypeOfQHChargeMode, Unknown, 255)}},
      {"TypeOfPowerSave",
       {M(TypeOfPowerSave, NO_DATA, 0), M(TypeOfPowerSave, ACTIVE, 1), M(TypeOfPowerSave, SLEEP, 3),
        M(TypeOfPowerSave, Unknown, 255)}},
      {"TypeOfRfPower",
       {M(TypeOfRfPower, Low, 1), M(TypeOfRfPower, Mid, 2), M(TypeOfRfPower, High, 4),
        M(TypeOfRfPower, MidPlus, 8), M(TypeOfRfPower, Unknown, 255)}},
      {"TypeOfInputLevelStatus",
       {M(TypeOfInputLevelStatus, MIC, 1), M(TypeOfInputLevelStatus, LINE_Plus4dBu, 2),
        M(TypeOfInputLevelStatus, LINE_Minus20dBu, 3), M(TypeOfInputLevelStatus, AES3, 4),
        M(TypeOfInputLevelStatus, Unknown, 255)}},
      {"TypeOfPhantomStatus",
       {M(TypeOfPhantomStatus, NO_FUNCTION, 0), M(TypeOfPhantomStatus, OFF, 1), M(TypeOfPhantomStatus, ON, 2),
        M(TypeOfPhantomStatus, Unknown, 255)}},
      {"TypeOfBatteryDisplayMode",
       {M(TypeOfBatteryDisplayMode, ICON, 0), M(TypeOfBatteryDisplayMode, PERCENT, 1),
        M(TypeOfBatteryDisplayMode, REMAIN_TIME, 2)}},
      {"TypeOfTxLock",
       {M(TypeOfTxLock, UNLOCK, 0), M(TypeOfTxLock, POWER, 1), M(TypeOfTxLock, SETTING, 2),
        M(TypeOfTxLock, PWRplusSET, 3), M(TypeOfTxLock, NO_FUNCTION, 255)}},
      {"TypeOfGNZCommandStatus", {M(TypeOfGNZCommandStatus, IDLE, 0), M(TypeOfGNZCommandStatus, RUNNING, 1)}},
      {"TypeOfGNZCommandResult",
       {M(TypeOfGNZCommandResult, RM_DISSCONNECT, 0), M(TypeOfGNZCommandResult, COMPLETE, 1)}},
      {"TypeOfSecureKeyResult",
       {M(TypeOfSecureKeyResult, RM_DISSCONNECT, 0), M(TypeOfSecureKeyResult, GOT_KEY, 1),
        M(TypeOfSecureKeyResult, SET_TX_TO_SECURE_KEY, 2), M(TypeOfSecureKeyResult, CANCEL, 3)}},
      {"TypeOfGPCHtoTXResult",
       {M(TypeOfGPCHtoTXResult, RM_DISSCONNECT, 0), M(TypeOfGPCHtoTXResult, COMPLETE, 1),
        M(TypeOfGPCHtoTXResult, BAND_UNMATCH, 2), M(TypeOfGPCHtoTXResult, GP_UNMATCH, 3),
        M(TypeOfGPCHtoTXResult, CH_UNMATCH, 4)}},
      {"TypeOfBandCode", {M(TypeOfBandCode, J_B_BAND, 3),     M(TypeOfBandCode, J_FPU_1CH, 65),
                          M(TypeOfBandCode, J_FPU_2CH, 66),   M(TypeOfBandCode, J_FPU_3CH, 68),
                          M(TypeOfBandCode, J_FPU_4CH, 72),   M(TypeOfBandCode, J_TV13_16, 97),
                          M(TypeOfBandCode, J_TV17_20, 98),   M(TypeOfBandCode, J_TV21_24, 99),
                          M(TypeOfBandCode, J_TV25_28, 100),  M(TypeOfBandCode, J_TV29_32, 102),
                          M(TypeOfBandCode, J_TV33_36, 103),  M(TypeOfBandCode, J_TV37_40, 104),
                          M(TypeOfBandCode, J_TV41_44, 106),  M(TypeOfBandCode, J_TV45_48, 107),
                          M(TypeOfBandCode, J_TV49_52, 108),  M(TypeOfBandCode, J_TV53, 109),
                          M(TypeOfBandCode, J_12L, 111),      M(TypeOfBandCode, J_12M, 112),
                          M(TypeOfBandCode, J_12H, 113),      M(TypeOfBandCode, U_TV14_17, 25),
                          M(TypeOfBandCode, U_TV18_21, 26),   M(TypeOfBandCode, U_TV22_25, 27),
                          M(TypeOfBandCode, U_TV26_29, 28),   M(TypeOfBandCode, U_TV30_33, 17),
                          M(TypeOfBandCode, U_TV34_36, 18),   M(TypeOfBandCode, U_TV38, 31),
                          M(TypeOfBandCode, U_TV38_41, 19),   M(TypeOfBandCode, U_TV42_45, 20),
                          M(TypeOfBandCode, U_TV46_49, 21),   M(TypeOfBandCode, U_TV50_51, 22),
                          M(TypeOfBandCode, CE_TV21_23, 49),  M(TypeOfBandCode, CE_TV24_26, 50),
                          M(TypeOfBandCode, CE_TV27_29, 51),  M(TypeOfBandCode, CE_TV30_32, 61),
                          M(TypeOfBandCode, CE_TV33_35, 41),  M(TypeOfBandCode, CE_TV36_37, 42),
                          M(TypeOfBandCode, CE_TV38, 62),     M(TypeOfBandCode, CE_TV38_40, 43),
                          M(TypeOfBandCode, CE_TV41, 54),     M(TypeOfBandCode, CE_TV42_44, 37),
                          M(TypeOfBandCode, CE_TV45_47, 38),  M(TypeOfBandCode, CE_TV48_50, 39),
                          M(TypeOfBandCode, CE_TV51, 56),     M(TypeOfBandCode, CE_TV51_53, 45),
                          M(TypeOfBandCode, CE_TV54_56, 46),  M(TypeOfBandCode, CE_TV57_59, 47),
                          M(TypeOfBandCode, CE_TV62_64, 33),  M(TypeOfBandCode, CE_TV67_69, 35),
                          M(TypeOfBandCode, CN_TV29_31, 129), M(TypeOfBandCode, CN_TV32_34, 130),
                          M(TypeOfBandCode, CN_TV35, 131),    M(TypeOfBandCode, Unknown, 255)}},
  };
  return table;
}
#undef M

// An unknown name gives a recorded failure and an entry without members, so callers need no null
// check. A misspelt name in a direction then leaves an empty map, and the fallback is expected for
// each input.
const Enumeration& Find(const std::string& name) {
  for (const Enumeration& e : Enumerations()) {
    if (name == e.name) return e;
  }
  // Records the failure and lets the function go on. A fatal gtest assertion would not compile
  // here, since it returns without a value.
  ADD_FAILURE() << "no enumeration " << name;
  // Static because a reference to it is returned; an ordinary local would be gone by the time the
  // caller reads it.
  static const Enumeration none{"", {}};
  return none;
}

TEST(Enumerations, EveryMemberHasItsNumberAndNoNumberRepeats) {
  // The loop sees only the entries that exist, so this count is what notices one that was dropped
  // from the table.
  EXPECT_EQ(Enumerations().size(), 50u);
  for (const Enumeration& e : Enumerations()) {
    // Fresh for each enumeration, since different ones may share a number, as many do with 255.
    // Only a repeat within one enumeration counts.
    std::set<std::int64_t> seen;
    for (const Member& m : e.members) {
      EXPECT_EQ(m.actual, m.expected) << e.name << "::" << m.name;
      // The second part of insert's result is false when the number was already in the set. It
      // tests the header's number, so two members with one value are caught even if the table's
      // expected column repeats it too.
      EXPECT_TRUE(seen.insert(m.actual).second) << e.name << "::" << m.name << " repeats a number";
    }
  }
  // A row left out of the table would pass the loop unnoticed, so the sizes of the three longest
  // lists are pinned here.
  EXPECT_EQ(Find("TypeOfBandCode").members.size(), 52u);
  EXPECT_EQ(Find("TypeOfDestination").members.size(), 24u);
  EXPECT_EQ(Find("TypeOfBandBlockCode").members.size(), 20u);
}

TEST(Enumerations, HoldAnyThirtyTwoBitValue) {
  // 2 lies in the gap between ACTIVE (1) and SLEEP (3). The converter test sends such numbers
  // through the host types, and a cast that altered them would test another input than the one
  // reported.
  EXPECT_EQ(Number(static_cast<TypeOfPowerSave>(2)), 2);
  EXPECT_EQ(Number(static_cast<TypeOfBandCode>(INT_MIN)), INT_MIN);
  EXPECT_EQ(Number(static_cast<TypeOfDevice>(INT_MAX)), INT_MAX);
  // The unsigned suffix matches the unsigned type of sizeof and avoids a signed-unsigned
  // comparison inside the macro.
  EXPECT_EQ(sizeof(Notification), 4u);
}

// One converter direction: the source's members that convert unchanged (or,
// for the device type, to another number) and the fallback of the rest.
struct Direction {
  std::string name;
  bool toEngine;  // inputs are the engine's unsigned numbers otherwise
  // The converters differ in parameter and result types. Wrapped by Call they share one signature
  // over plain numbers, so one vector can hold them and one loop can run them.
  std::function<std::int64_t(std::int64_t)> convert;
  // Input number to expected output number. An input that is not a key expects the fallback, so
  // members left out on purpose are still tested, through that path.
  std::map<std::int64_t, std::int64_t> members;
  // A number of the target enumeration, so the two directions of one converter may differ: for the
  // location it is 5 to the engine and 0 to the host.
  std::int64_t fallback;
};

// The converter is a template argument, so each instance is an ordinary function that fits
// std::function without a capture. From and To also select the overload: both directions share one
// function name, and its address is ambiguous until a function type picks one.
template <typename From, typename To, To (*Fn)(From)>
std::int64_t Call(std::int64_t value) {
  // Narrows the probe to the source's underlying type, casts, converts and turns the result back
  // into a plain number. With an unsigned 32-bit source a negative probe wraps, so -2 arrives as
  // 4294967294, which is no member and must still give the fallback.
  return Number(Fn(static_cast<From>(static_cast<std::underlying_type_t<From>>(value))));
}

// The members of a host enumeration minus the ones without a twin.
std::map<std::int64_t, std::int64_t> Identity(const std::string& enumeration,
                                              const std::set<std::string>& without) {
  std::map<std::int64_t, std::int64_t> result;
  for (const Member& m : Find(enumeration).members) {
    // Names in the exclusion set that the enumeration lacks are ignored, so one set can serve many
    // enumerations. The number is taken from the expected column, so a wrong header cannot shift
    // the expectation. TypeOfPowerSave with kNoTwin gives 0, 1 and 3 mapped to themselves and
    // leaves 255 to the fallback.
    if (without.count(m.name) == 0) result[m.expected] = m.expected;
  }
  return result;
}

// One enumeration can have both names. TypeOfPhantomStatus has NO_FUNCTION = 0 and Unknown = 255,
// so its map keeps just 1 and 2, and 0 is expected to become 255 instead of staying 0.
const std::set<std::string> kNoTwin = {"Unknown", "NO_FUNCTION"};

// The preprocessor splits arguments at commas inside braces but not inside parentheses. That is
// why the device type's map below is wrapped in parentheses, and why a braced exclusion list
// passed to BOTH can hold only one name.
#define TO_ENGINE(Fn, Host, Engine, members, fallback) \
  Direction { #Fn " to the engine", true, &Call < Host, Engine, &CParamConverter::Fn>, members, fallback }
// Takes its arguments in the same order as TO_ENGINE, host first, but hands them to Call swapped,
// which selects the overload for the other way. The fallback is a host number here.
#define TO_HOST(Fn, Host, Engine, members, fallback) \
  Direction { #Fn " to the host", false, &Call < Engine, Host, &CParamConverter::Fn>, members, fallback }
// Expands to two elements joined by a comma, so it fits only inside an initializer list. One
// identity map and one fallback serve both ways; a converter whose fallbacks differ, like the
// location, needs two separate entries.
#define BOTH(Fn, Host, Engine, without, fallback)                  \
  TO_ENGINE(Fn, Host, Engine, Identity(#Host, without), fallback), \
      TO_HOST(Fn, Host, Engine, Identity(#Host, without), fallback)
// Depends on the naming pattern: RfPower gives ConvertRfPower, TypeOfRfPower and ctyx::RfPower.
// The names are pasted before BOTH turns the host type into text, so Find is asked for
// "TypeOfRfPower".
#define BOTH_255(Name) BOTH(Convert##Name, TypeOf##Name, ctyx::Name, kNoTwin, 255)
// For converters checked toward the host only. The adjacent literals "TypeOf" and, say, "ScanMode"
// join into the name that Find needs.
#define HOST_255(Name) \
  TO_HOST(Convert##Name, TypeOf##Name, ctyx::Name, Identity("TypeOf" #Name, kNoTwin), 255)

// The device type is the one direction that renumbers: host 1 to 4 become engine 0 to 3, so host 0
// must give 4, because 0 would mean a real device. Where the fallback is 0, the excluded member is
// itself 0, such as ICON or CH_Unspecified, so it converts to 0 all the same. A new converter
// needs a row here and a higher count in the test below.
std::vector<Direction> Directions() {
  return {
      TO_ENGINE(ConvertLocation, TypeOfLocation, ctyx::Location, Identity("TypeOfLocation", {"Unknown"}), 5),
      TO_HOST(ConvertLocation, TypeOfLocation, ctyx::Location, Identity("TypeOfLocation", {"Unknown"}), 0),
      TO_ENGINE(ConvertDeviceType, TypeOfDevice, ctyx::DeviceType,
                (std::map<std::int64_t, std::int64_t>{{1, 0}, {2, 1}, {3, 2}, {4, 3}}), 4),
      BOTH(ConvertModel, TypeOfModel, ctyx::Model, {"Unknown"}, 0),
      BOTH(ConvertDestination, TypeOfDestination, ctyx::Destination, {"Unknown"}, 0),
      BOTH(ConvertChannel, TypeOfChannel, ctyx::Channel, {"CH_Unspecified"}, 0),
      BOTH(ConvertTransmitterType, TypeOfTransmitter, ctyx::TransmitterType, {"Unknown"}, 0),
      TO_HOST(ConvertSamplingFrequency, TypeOfSamplingFrequency, ctyx::SamplingFrequency,
              Identity("TypeOfSamplingFrequency", {"Unknown"}), 0),
      BOTH(ConvertBatteryDisplayMode, TypeOfBatteryDisplayMode, ctyx::BatteryDisplayMode, {"ICON"}, 0),
      BOTH_255(BandCode),
      BOTH_255(BandBlockCode),
      BOTH_255(QL_Sensitivity),
      BOTH_255(AntAtt),
      BOTH_255(AntDcOut),
      BOTH_255(WordSyncSource),
      BOTH_255(EncryptionMode),
      BOTH_255(BalOutLevel),
      BOTH_255(AnalogOutputLevel),
      BOTH_255(UnbalOutAtt),
      BOTH_255(GroundLift),
      BOTH_255(CodecMode),
      BOTH_255(RmSetting),
      BOTH_255(PowerSave),
      BOTH_255(RfPower),
      BOTH_255(InputLevelStatus),
      BOTH_255(PhantomStatus),
      BOTH_255(ModeAESEBU),
      BOTH_255(HpMonitorMode),
      BOTH_255(QHChargeMode),
      BOTH_255(DiversitySetting),
      BOTH_255(MonitoringMode),
      BOTH_255(SuboutSelect),
      BOTH_255(OutputSwap),
      BOTH_255(SettingLock),
      BOTH_255(NetworkMode),
      BOTH_255(AutoFreqChangeSetup),
      BOTH_255(DanteIdMode),
      BOTH_255(TxLock),
      HOST_255(RmLinkMode),
      HOST_255(ScanMode),
      HOST_255(IpMode),
      HOST_255(DiversitySel),
  };
}

// Every number from -2 to 300, the ends of both integer ranges, and numbers
// that equal a member in their low byte, so a converter that truncates or
// range-checks instead of looking up shows.
std::vector<std::int64_t> Probes(bool toEngine) {
  std::vector<std::int64_t> probes;
  // Reaches each member that a direction lists, the largest being 145, as well as the placeholder
  // 255, the gaps between them and some numbers beyond one byte.
  for (std::int64_t v = -2; v <= 300; ++v) probes.push_back(v);
  // The low bytes are 01, FF, 03 and 00. A converter that kept only the low byte would read 0x101,
  // which is 257, as 1 and take it for a member instead of giving the fallback.
  probes.insert(probes.end(), {0x101, 0x1FF, 0x10003, 0x7FFFFF00});
  if (toEngine) {
    // Host numbers are signed, so the range ends are INT_MIN and INT_MAX. As 32-bit patterns -255
    // is FFFFFF01 and -256 is FFFFFF00, negative numbers whose low bytes look like 1 and 0.
    probes.insert(probes.end(), {INT_MIN, INT_MIN + 1, INT_MAX, -255, -256});
  } else {
    // Numbers above the signed range. A converter that compared them as signed would see
    // 0xFFFFFFFF as -1, below an upper limit it should exceed; 0xFFFFFF01 again has the low byte
    // of a member.
    probes.insert(probes.end(), {0x80000000LL, 0x80000001LL, 0xFFFFFFFFLL, 0xFFFFFF01LL, 0xFFFFFFFELL});
  }
  return probes;
}

TEST(CParamConverter, EveryDirectionConvertsItsMembersAndFallsBackForEverythingElse) {
  const std::vector<Direction> directions = Directions();
  EXPECT_EQ(directions.size(), 76u);  // 35 converters both ways, 6 one way
  for (const Direction& d : directions) {
    // Each direction gets 312 probes: 303 from the sweep, 4 shared ones and 5 for its own integer
    // range.
    for (std::int64_t input : Probes(d.toEngine)) {
      const auto member = d.members.find(input);
      // The expectation comes from the table alone, not from the converter. For the power-save
      // converter, input 3 is found and stays 3, while 2 is not found and must give 255.
      const std::int64_t expected = member != d.members.end() ? member->second : d.fallback;
      // A failed EXPECT does not end the test, so one run reports each wrong pair of direction and
      // input.
      EXPECT_EQ(d.convert(input), expected) << d.name << " of " << input;
    }
  }
}

// The argument's type picks the direction, so the nested call goes to the engine first and then
// back. 7 becomes Other, number 5, and returns as Unknown, number 0, so the original 7 is lost.
TEST(CParamConverter, IsNoStrictInverseOfItself) {
  // An undefined value taken to the engine and back gives the fallback.
  EXPECT_EQ(
      CParamConverter::ConvertLocation(CParamConverter::ConvertLocation(static_cast<TypeOfLocation>(7))),
      TypeOfLocation::Unknown);
  EXPECT_EQ(CParamConverter::ConvertLocation(TypeOfLocation::Unknown), ctyx::Location::Other);
  EXPECT_EQ(CParamConverter::ConvertLocation(ctyx::Location::Other), TypeOfLocation::Unknown);
  // This enumeration has no member for an unknown value, so 255 becomes ICON here, unlike in the
  // converters whose fallback is 255.
  EXPECT_EQ(CParamConverter::ConvertBatteryDisplayMode(static_cast<TypeOfBatteryDisplayMode>(255)),
            ctyx::BatteryDisplayMode::ICON);
  // The members are 1, 2, 4 and 8, yet they are not combined as bits: 3 is not taken as Low with
  // Mid but is an undefined number.
  EXPECT_EQ(CParamConverter::ConvertRfPower(static_cast<TypeOfRfPower>(3)), ctyx::RfPower::Unknown);
  EXPECT_EQ(CParamConverter::ConvertRfPower(TypeOfRfPower::MidPlus), ctyx::RfPower::MidPlus);
  // The unknown device is engine number 4, the fallback listed for this direction, not the host's
  // 0.
  EXPECT_EQ(CParamConverter::ConvertDeviceType(static_cast<TypeOfDevice>(9)), ctyx::DT_Unknown);
}

}  // namespace
}  // namespace CorvaneTessalyEngine
