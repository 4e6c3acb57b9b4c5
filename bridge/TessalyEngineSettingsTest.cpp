// The host's settings, actions and transmitter commands end to end: a table
// per family of the call, the frame it must put on the wire and its result,
// against simulated devices.  Every argument takes a value that tells it
// from its neighbours, and every enumeration also a value outside its
// members, which only the right converter turns into the right fallback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bridge/BridgeTestFixture.h"
#include "bridge/TessalyEngine.h"
#include "bridge/TyxDeviceGNX.h"
#include "testing/LogCapture.h"
#include "testing/SettingFrames.h"

namespace CorvaneTessalyEngine::testing {
namespace {

using sim::Bytes;
using sim::Fault;
using sim::Match;
using tessaly::testing::Text;

// Gives an enumeration a value that none of its members should have. The rows labelled "outside"
// depend on 77 being no member of the type they pass; if an enumeration gains a member with that
// value, its row would test an ordinary conversion instead of the fallback.
template <class E>
constexpr E Outside() {
  // The cast keeps the number 77 as it is, so a converter that merely passed the value through
  // would put 77 in the frame, where the rows expect a fallback such as 255.
  return static_cast<E>(77);
}

// One host method: what it sends to which kind of device.
struct Case {
  // Goes into the SCOPED_TRACE of Check, so a failure names its row; without it, failures from a
  // whole table would all point at the same lines.
  const char* name;
  // Picks both the simulated device whose journal is read and the handle passed to the call.
  TypeOfDevice kind;
  // The handle is a parameter and not captured, because Check runs the same call again with
  // handles of the other kinds and with an unknown one, and expects false each time.
  std::function<bool(TessalyEngine&, std::uint32_t)> call;
  // The number has a meaning only together with the kind: 18 is gnx_BAND_SELECT on a receiver but
  // zq_ANT_DC_OUTPUT on a hub, and 17 is zq_ANT_ATT on a hub but qh_CHARGE_MODE on a charger.
  std::uint8_t command;
  // 1 and 2 stand for CH_1 and CH_2; 0 is what settings of the device as a whole carry.
  std::uint8_t channel;
  // Compared as a whole, so a missing or extra byte at the end fails the row just as a wrong value
  // does.
  Bytes payload;
  // What the host method returns. False while sent stays true means that the frame went out and
  // the device refused it.
  bool result = true;
  bool sent = true;  // false: refused before any frame
};

using E = TessalyEngine;
constexpr TypeOfChannel CH1 = TypeOfChannel::CH_1;
constexpr TypeOfChannel CH2 = TypeOfChannel::CH_2;
constexpr TypeOfDevice GNX = TypeOfDevice::GNX;

// Settings of the receiver as a whole, so each row expects channel 0. Where a method takes several
// values, they differ so that a swap shows: _5dB and _10dB must give {1, 2}, and 1, 2, 3, 4 must
// keep that order. The two texts differ in width and filler: the receiver name takes 16 bytes
// filled with spaces, the Dante one 32 bytes filled with zeros.
std::vector<Case> ReceiverCases() {
  return {
      {"gnx_ANT_ATT",
       GNX,
       [](E& e, auto h) { return e.gnx_ANT_ATT(h, TypeOfAntAtt::_5dB, TypeOfAntAtt::_10dB); },
       19,
       0,
       {1, 2}},
      {"gnx_ANT_ATT outside",
       GNX,
       [](E& e, auto h) { return e.gnx_ANT_ATT(h, TypeOfAntAtt::_10dB, Outside<TypeOfAntAtt>()); },
       19,
       0,
       {2, 255}},
      {"gnx_ANT_ATT_V2",
       GNX,
       [](E& e, auto h) { return e.gnx_ANT_ATT_V2(h, 1, 2, 3, 4); },
       64,
       0,
       {1, 2, 3, 4}},
      {"gnx_ANT_DC_OUTPUT",
       GNX,
       [](E& e, auto h) { return e.gnx_ANT_DC_OUTPUT(h, TypeOfAntDcOut::_12V); },
       20,
       0,
       {2}},
      {"gnx_ANT_DC_OUTPUT outside",
       GNX,
       [](E& e, auto h) { return e.gnx_ANT_DC_OUTPUT(h, Outside<TypeOfAntDcOut>()); },
       20,
       0,
       {255}},
      {"gnx_WORD_SYNC_SOURCE",
       GNX,
       [](E& e, auto h) { return e.gnx_WORD_SYNC_SOURCE(h, TypeOfWordSyncSource::EXTERNAL); },
       21,
       0,
       {2}},
      {"gnx_WORD_SYNC_SOURCE outside",
       GNX,
       [](E& e, auto h) { return e.gnx_WORD_SYNC_SOURCE(h, Outside<TypeOfWordSyncSource>()); },
       21,
       0,
       {255}},
      {"gnx_RECEIVER_NAME", GNX, [](E& e, auto h) { return e.gnx_RECEIVER_NAME(h, "XYZ"); }, 22, 0,
       Text("XYZ", 16, ' ')},
      {"gnx_DELAY_ADJUST", GNX, [](E& e, auto h) { return e.gnx_DELAY_ADJUST(h, true); }, 23, 0, {1}},
      {"gnx_BAND_BLOCK_SELECT",
       GNX,
       [](E& e, auto h) { return e.gnx_BAND_BLOCK_SELECT(h, TypeOfBandBlockCode::CN_2935); },
       27,
       0,
       {132}},
      {"gnx_BAND_BLOCK_SELECT outside",
       GNX,
       [](E& e, auto h) { return e.gnx_BAND_BLOCK_SELECT(h, Outside<TypeOfBandBlockCode>()); },
       27,
       0,
       {255}},
      {"gnx_QL_SENSITIVITY",
       GNX,
       [](E& e, auto h) { return e.gnx_QL_SENSITIVITY(h, TypeOfQL_Sensitivity::LOW); },
       30,
       0,
       {2}},
      {"gnx_QL_SENSITIVITY outside",
       GNX,
       [](E& e, auto h) { return e.gnx_QL_SENSITIVITY(h, Outside<TypeOfQL_Sensitivity>()); },
       30,
       0,
       {255}},
      {"gnx_DANTE_ID", GNX, [](E& e, auto h) { return e.gnx_DANTE_ID(h, "DANTE"); }, 31, 0,
       Text("DANTE", 32, 0)},
      {"gnx_DIVERSITY_SETTING",
       GNX,
       [](E& e, auto h) { return e.gnx_DIVERSITY_SETTING(h, TypeOfDiversitySetting::_4_ANTENNA); },
       65,
       0,
       {1}},
      {"gnx_DIVERSITY_SETTING outside",
       GNX,
       [](E& e, auto h) { return e.gnx_DIVERSITY_SETTING(h, Outside<TypeOfDiversitySetting>()); },
       65,
       0,
       {255}},
      {"gnx_MONITORING_MODE",
       GNX,
       [](E& e, auto h) { return e.gnx_MONITORING_MODE(h, TypeOfMonitoringMode::IP_MIX); },
       66,
       0,
       {3}},
      {"gnx_MONITORING_MODE outside",
       GNX,
       [](E& e, auto h) { return e.gnx_MONITORING_MODE(h, Outside<TypeOfMonitoringMode>()); },
       66,
       0,
       {255}},
      {"gnx_SUBOUT_SELECT",
       GNX,
       [](E& e, auto h) { return e.gnx_SUBOUT_SELECT(h, TypeOfSuboutSelect::ANALOG); },
       67,
       0,
       {1}},
      {"gnx_SUBOUT_SELECT outside",
       GNX,
       [](E& e, auto h) { return e.gnx_SUBOUT_SELECT(h, Outside<TypeOfSuboutSelect>()); },
       67,
       0,
       {255}},
      {"gnx_OUTPUT_SWAP",
       GNX,
       [](E& e, auto h) { return e.gnx_OUTPUT_SWAP(h, TypeOfOutputSwap::AUTO); },
       68,
       0,
       {2}},
      {"gnx_OUTPUT_SWAP outside",
       GNX,
       [](E& e, auto h) { return e.gnx_OUTPUT_SWAP(h, Outside<TypeOfOutputSwap>()); },
       68,
       0,
       {255}},
      {"gnx_RX_SETTING_LOCK",
       GNX,
       [](E& e, auto h) { return e.gnx_RX_SETTING_LOCK(h, TypeOfSettingLock::LOCK); },
       69,
       0,
       {1}},
      {"gnx_RX_SETTING_LOCK outside",
       GNX,
       [](E& e, auto h) { return e.gnx_RX_SETTING_LOCK(h, Outside<TypeOfSettingLock>()); },
       69,
       0,
       {255}},
  };
}

// Settings of one receiver channel. A setting with an "outside" row uses the other channel there,
// so a method that fixes or swaps the channel fails one of the two. In gnx_GP_CH the last argument
// takes two bytes, high byte first: 0x0102 ends the payload as 1, 2, and 5 ends it as 0, 5.
std::vector<Case> ReceiverChannelCases() {
  return {
      {"gnx_BAND_SELECT",
       GNX,
       [](E& e, auto h) { return e.gnx_BAND_SELECT(h, CH2, TypeOfBandCode::J_TV53); },
       18,
       2,
       {109}},
      {"gnx_BAND_SELECT outside",
       GNX,
       [](E& e, auto h) { return e.gnx_BAND_SELECT(h, CH1, Outside<TypeOfBandCode>()); },
       18,
       1,
       {255}},
      {"gnx_GP_CH",
       GNX,
       [](E& e, auto h) { return e.gnx_GP_CH(h, CH1, TypeOfBandCode::J_12H, 3, 0x0102); },
       32,
       1,
       {113, 3, 1, 2}},
      {"gnx_GP_CH outside",
       GNX,
       [](E& e, auto h) { return e.gnx_GP_CH(h, CH2, Outside<TypeOfBandCode>(), 4, 5); },
       32,
       2,
       {255, 4, 0, 5}},
      {"gnx_ENCRYPTION",
       GNX,
       [](E& e, auto h) { return e.gnx_ENCRYPTION(h, CH2, TypeOfEncryptionMode::AES256); },
       33,
       2,
       {4}},
      {"gnx_ENCRYPTION outside",
       GNX,
       [](E& e, auto h) { return e.gnx_ENCRYPTION(h, CH1, Outside<TypeOfEncryptionMode>()); },
       33,
       1,
       {255}},
      {"gnx_PASSWORD", GNX, [](E& e, auto h) { return e.gnx_PASSWORD(h, CH1, "abc"); }, 34, 1,
       Text("abc", 8, ' ')},
      {"gnx_ANALOG_OUTPUT_LEVEL",
       GNX,
       [](E& e, auto h) { return e.gnx_ANALOG_OUTPUT_LEVEL(h, CH1, TypeOfAnalogOutputLevel::LINE); },
       36,
       1,
       {1}},
      {"gnx_ANALOG_OUTPUT_LEVEL outside",
       GNX,
       [](E& e, auto h) { return e.gnx_ANALOG_OUTPUT_LEVEL(h, CH2, Outside<TypeOfAnalogOutputLevel>()); },
       36,
       2,
       {255}},
      {"gnx_UNBAL_OUT_ATT",
       GNX,
       [](E& e, auto h) { return e.gnx_UNBAL_OUT_ATT(h, CH2, TypeOfUnbalOutAtt::_21dB); },
       40,
       2,
       {7}},
      {"gnx_UNBAL_OUT_ATT outside",
       GNX,
       [](E& e, auto h) { return e.gnx_UNBAL_OUT_ATT(h, CH1, Outside<TypeOfUnbalOutAtt>()); },
       40,
       1,
       {255}},
      {"gnx_GROUND_LIFT",
       GNX,
       [](E& e, auto h) { return e.gnx_GROUND_LIFT(h, CH1, TypeOfGroundLift::LIFT); },
       41,
       1,
       {1}},
      {"gnx_GROUND_LIFT outside",
       GNX,
       [](E& e, auto h) { return e.gnx_GROUND_LIFT(h, CH2, Outside<TypeOfGroundLift>()); },
       41,
       2,
       {255}},
      {"gnx_CODEC_MODE",
       GNX,
       [](E& e, auto h) { return e.gnx_CODEC_MODE(h, CH2, TypeOfCodecMode::RESERVED); },
       42,
       2,
       {3}},
      {"gnx_CODEC_MODE outside",
       GNX,
       [](E& e, auto h) { return e.gnx_CODEC_MODE(h, CH1, Outside<TypeOfCodecMode>()); },
       42,
       1,
       {255}},
      {"gnx_AF_OUTPUT", GNX, [](E& e, auto h) { return e.gnx_AF_OUTPUT(h, CH1, 0x5A); }, 43, 1, {0x5A}},
      {"gnx_MAIN_OUT_LEVEL", GNX, [](E& e, auto h) { return e.gnx_MAIN_OUT_LEVEL(h, CH2, 7); }, 44, 2, {7}},
      {"gnx_RF_REMOTE",
       GNX,
       [](E& e, auto h) { return e.gnx_RF_REMOTE(h, CH2, TypeOfRmSetting::PAIRING); },
       48,
       2,
       {2}},
      {"gnx_RF_REMOTE outside",
       GNX,
       [](E& e, auto h) { return e.gnx_RF_REMOTE(h, CH1, Outside<TypeOfRmSetting>()); },
       48,
       1,
       {255}},
      {"gnx_PAIRING_SELECT", GNX, [](E& e, auto h) { return e.gnx_PAIRING_SELECT(h, CH1, 3, "TX"); }, 51, 1,
       [] {
         // Builds the expected payload in place, since each row needs a single expression here.
         // The selected number comes first and the name follows, filled with spaces to 16, which
         // makes 17 bytes. The braces give one byte with the value 3; parentheses would ask for
         // three bytes.
         Bytes b{3};
         const Bytes name = Text("TX", 16, ' ');
         b.insert(b.end(), name.begin(), name.end());
         return b;
       }()},
      {"gnx_PAIRING_COMPLE", GNX, [](E& e, auto h) { return e.gnx_PAIRING_COMPLE(h, CH2); }, 52, 2, {1}},
      // The engine's channel 0 for a channel the host's type does not name.
      // The receiver refuses a frame for channel 0.
      {"a channel outside",
       GNX,
       [](E& e, auto h) { return e.gnx_MAIN_OUT_LEVEL(h, static_cast<TypeOfChannel>(9), 8); },
       44,
       0,
       {8},
       false},
  };
}

// All of these share command 35, and the first payload byte tells the variants apart: 0 is
// followed by the key itself, 1 and 3 are the two RF remote forms, and 2 cancels. Both cancel
// calls must give the same frame, so only the non-cancel rows can tell a mix-up of the two remote
// methods.
std::vector<Case> SecureKeyCases() {
  return {
      // Bytes past the seventh are not part of the key.
      {"gnx_SECURE_KEY",
       GNX,
       [](E& e, auto h) {
         // Nine bytes go in and eight come out: the leading 0 of this variant, then 1 to 7, with 8
         // and 9 dropped. The lower limit of the length has its own test further down.
         return e.gnx_SECURE_KEY(h, CH2, {1, 2, 3, 4, 5, 6, 7, 8, 9});
       },
       35,
       2,
       {0, 1, 2, 3, 4, 5, 6, 7}},
      {"gnx_SECURE_KEY_USE_RF_REMOTE",
       GNX,
       [](E& e, auto h) { return e.gnx_SECURE_KEY_USE_RF_REMOTE(h, CH1, false); },
       35,
       1,
       {1}},
      {"gnx_SECURE_KEY_USE_RF_REMOTE cancel",
       GNX,
       [](E& e, auto h) { return e.gnx_SECURE_KEY_USE_RF_REMOTE(h, CH2, true); },
       35,
       2,
       {2}},
      {"gnx_SECURE_KEY_USE_RF_REMOTE_AES256",
       GNX,
       [](E& e, auto h) { return e.gnx_SECURE_KEY_USE_RF_REMOTE_AES256(h, CH1, false); },
       35,
       1,
       {3}},
      {"gnx_SECURE_KEY_USE_RF_REMOTE_AES256 cancel",
       GNX,
       [](E& e, auto h) { return e.gnx_SECURE_KEY_USE_RF_REMOTE_AES256(h, CH2, true); },
       35,
       2,
       {2}},
  };
}

// The four scan methods share command 37 and differ in the first byte, 1 to 4; the stop has a 0
// where the others carry their first argument. Several values are packed: with gnx_TX_RF_POWER the
// power takes the high nibble and the upper bits of the number the low one, so the fallback with
// 0x105 gives 0xF1, 0x05. Negative levels go out as two's complement, -12 as 0xF4, and gnx_TX_LCF
// sends 150 as 30. Commands without a value of their own send a single 0xFF.
std::vector<Case> TransmitterCases() {
  return {
      {"gnx_CHANNEL_SCAN_CLEAR_SCAN",
       GNX,
       [](E& e, auto h) { return e.gnx_CHANNEL_SCAN_CLEAR_SCAN(h, CH2, 2, 49, 1); },
       37,
       2,
       {1, 2, 49, 1}},
      {"gnx_CHANNEL_SCAN_ACTIVE_SCAN",
       GNX,
       [](E& e, auto h) { return e.gnx_CHANNEL_SCAN_ACTIVE_SCAN(h, CH1, 3, 49, 2); },
       37,
       1,
       {2, 3, 49, 2}},
      {"gnx_CHANNEL_SCAN_SPECTRUM_SCAN",
       GNX,
       [](E& e, auto h) { return e.gnx_CHANNEL_SCAN_SPECTRUM_SCAN(h, CH1, 2, 49, 1, 0x0010, 0x0120); },
       37,
       1,
       {3, 2, 49, 1, 0x00, 0x10, 0x01, 0x20}},
      {"gnx_CHANNEL_SCAN_SCAN_STOP",
       GNX,
       [](E& e, auto h) { return e.gnx_CHANNEL_SCAN_SCAN_STOP(h, CH2, 49, 1); },
       37,
       2,
       {4, 0, 49, 1}},
      {"gnx_TX_POWER_SAVE",
       GNX,
       [](E& e, auto h) { return e.gnx_TX_POWER_SAVE(h, CH2, TypeOfPowerSave::SLEEP); },
       81,
       2,
       {3}},
      {"gnx_TX_POWER_SAVE outside",
       GNX,
       [](E& e, auto h) { return e.gnx_TX_POWER_SAVE(h, CH1, Outside<TypeOfPowerSave>()); },
       81,
       1,
       {255}},
      {"gnx_TX_RF_POWER",
       GNX,
       [](E& e, auto h) { return e.gnx_TX_RF_POWER(h, CH1, TypeOfRfPower::MidPlus, 50); },
       82,
       1,
       {0x80, 0x32}},
      {"gnx_TX_RF_POWER outside",
       GNX,
       [](E& e, auto h) { return e.gnx_TX_RF_POWER(h, CH2, Outside<TypeOfRfPower>(), 0x105); },
       82,
       2,
       {0xF1, 0x05}},
      {"gnx_TX_INPUT_LEVEL",
       GNX,
       [](E& e, auto h) { return e.gnx_TX_INPUT_LEVEL(h, CH2, TypeOfInputLevelStatus::AES3, true, -6); },
       83,
       2,
       {0x43, 0xFA}},
      {"gnx_TX_INPUT_LEVEL outside",
       GNX,
       [](E& e, auto h) { return e.gnx_TX_INPUT_LEVEL(h, CH1, Outside<TypeOfInputLevelStatus>(), false, 5); },
       83,
       1,
       {0xF0, 0x05}},
      {"gnx_TX_LCF", GNX, [](E& e, auto h) { return e.gnx_TX_LCF(h, CH1, 150); }, 84, 1, {30}},
      {"gnx_TX_48V",
       GNX,
       [](E& e, auto h) { return e.gnx_TX_48V(h, CH2, TypeOfPhantomStatus::ON); },
       85,
       2,
       {2}},
      {"gnx_TX_48V outside",
       GNX,
       [](E& e, auto h) { return e.gnx_TX_48V(h, CH1, TypeOfPhantomStatus::NO_FUNCTION); },
       85,
       1,
       {255}},
      {"gnx_TX_ATT", GNX, [](E& e, auto h) { return e.gnx_TX_ATT(h, CH1, -12); }, 87, 1, {0xF4}},
      {"gnx_TX_NAME", GNX, [](E& e, auto h) { return e.gnx_TX_NAME(h, CH2, "XYZ"); }, 91, 2,
       Text("XYZ", 16, 0)},
      {"gnx_TX_MIC_LINE_SEL",
       GNX,
       [](E& e, auto h) { return e.gnx_TX_MIC_LINE_SEL(h, CH1, TypeOfInputLevelStatus::LINE_Minus20dBu); },
       92,
       1,
       {3}},
      {"gnx_TX_MIC_LINE_SEL outside",
       GNX,
       [](E& e, auto h) { return e.gnx_TX_MIC_LINE_SEL(h, CH2, Outside<TypeOfInputLevelStatus>()); },
       92,
       2,
       {255}},
      {"gnx_TX_BATTERY_TIME_RESET",
       GNX,
       [](E& e, auto h) { return e.gnx_TX_BATTERY_TIME_RESET(h, CH1); },
       93,
       1,
       {0xFF}},
      {"gnx_TX_INTERNAL_SG",
       GNX,
       [](E& e, auto h) { return e.gnx_TX_INTERNAL_SG(h, CH2, true); },
       94,
       2,
       {1}},
      {"gnx_TX_POWER_SW_LOCK",
       GNX,
       [](E& e, auto h) { return e.gnx_TX_POWER_SW_LOCK(h, CH1, true); },
       95,
       1,
       {1}},
      {"gnx_TX_BATTERY_DISPLAY",
       GNX,
       [](E& e, auto h) { return e.gnx_TX_BATTERY_DISPLAY(h, CH1, TypeOfBatteryDisplayMode::REMAIN_TIME); },
       99,
       1,
       {2}},
      // Fallback 0 here.
      {"gnx_TX_BATTERY_DISPLAY outside",
       GNX,
       [](E& e, auto h) { return e.gnx_TX_BATTERY_DISPLAY(h, CH2, Outside<TypeOfBatteryDisplayMode>()); },
       99,
       2,
       {0}},
      {"gnx_TX_LOCK",
       GNX,
       [](E& e, auto h) { return e.gnx_TX_LOCK(h, CH2, TypeOfTxLock::PWRplusSET); },
       100,
       2,
       {3}},
      {"gnx_TX_LOCK outside",
       GNX,
       [](E& e, auto h) { return e.gnx_TX_LOCK(h, CH1, Outside<TypeOfTxLock>()); },
       100,
       1,
       {255}},
      {"gnx_SEND_GP_CH_TO_TX",
       GNX,
       [](E& e, auto h) { return e.gnx_SEND_GP_CH_TO_TX(h, CH1); },
       88,
       1,
       {0xFF}},
      {"gnx_SEND_RF_FREQ_TO_RM_CPU",
       GNX,
       [](E& e, auto h) { return e.gnx_SEND_RF_FREQ_TO_RM_CPU(h, CH2); },
       90,
       2,
       {0xFF}},
      {"gnx_SEND_CODEC_MODE_TO_TX",
       GNX,
       [](E& e, auto h) { return e.gnx_SEND_CODEC_MODE_TO_TX(h, CH1); },
       96,
       1,
       {0xFF}},
      {"gnx_SEARCH_TX", GNX, [](E& e, auto h) { return e.gnx_SEARCH_TX(h, CH2); }, 98, 2, {0xFF}},
  };
}

// The hub rows all use channel 0, while the charger's identification goes to one of its channels.
// The "outside" row of zq_ANT_ATT puts the bad value in the first place, where the receiver's puts
// it in the second, so between the two tables both positions are covered. For the refused charge
// mode, the command and the empty payload only fill their places and are not compared.
std::vector<Case> HubAndChargerCases() {
  constexpr TypeOfDevice ZQ = TypeOfDevice::ZQ;
  constexpr TypeOfDevice QH = TypeOfDevice::QH;
  return {
      {"zq_ANT_ATT",
       ZQ,
       [](E& e, auto h) { return e.zq_ANT_ATT(h, TypeOfAntAtt::_0dB, TypeOfAntAtt::_10dB); },
       17,
       0,
       {0, 2}},
      {"zq_ANT_ATT outside",
       ZQ,
       [](E& e, auto h) { return e.zq_ANT_ATT(h, Outside<TypeOfAntAtt>(), TypeOfAntAtt::_5dB); },
       17,
       0,
       {255, 1}},
      {"zq_ANT_DC_OUTPUT",
       ZQ,
       [](E& e, auto h) { return e.zq_ANT_DC_OUTPUT(h, TypeOfAntDcOut::_9V); },
       18,
       0,
       {1}},
      {"zq_ANT_DC_OUTPUT outside",
       ZQ,
       [](E& e, auto h) { return e.zq_ANT_DC_OUTPUT(h, Outside<TypeOfAntDcOut>()); },
       18,
       0,
       {255}},
      {"zq_ANALOG_OUTPUT_LEVEL",
       ZQ,
       [](E& e, auto h) { return e.zq_ANALOG_OUTPUT_LEVEL(h, TypeOfAnalogOutputLevel::LINE); },
       19,
       0,
       {1}},
      {"zq_ANALOG_OUTPUT_LEVEL outside",
       ZQ,
       [](E& e, auto h) { return e.zq_ANALOG_OUTPUT_LEVEL(h, Outside<TypeOfAnalogOutputLevel>()); },
       19,
       0,
       {255}},
      {"zq_AES_EBU_LVL_MIC",
       ZQ,
       [](E& e, auto h) { return e.zq_AES_EBU_LVL_MIC(h, TypeOfModeAESEBU::_20dBFS_STEREO_LIMITER); },
       20,
       0,
       {2}},
      {"zq_AES_EBU_LVL_MIC outside",
       ZQ,
       [](E& e, auto h) { return e.zq_AES_EBU_LVL_MIC(h, Outside<TypeOfModeAESEBU>()); },
       20,
       0,
       {255}},
      {"zq_WORD_SYNC_SOURCE",
       ZQ,
       [](E& e, auto h) { return e.zq_WORD_SYNC_SOURCE(h, TypeOfWordSyncSource::INTERNAL); },
       21,
       0,
       {1}},
      {"zq_WORD_SYNC_SOURCE outside",
       ZQ,
       [](E& e, auto h) { return e.zq_WORD_SYNC_SOURCE(h, Outside<TypeOfWordSyncSource>()); },
       21,
       0,
       {255}},
      {"zq_HP_MONITOR_MODE",
       ZQ,
       [](E& e, auto h) { return e.zq_HP_MONITOR_MODE(h, TypeOfHpMonitorMode::SOLO); },
       22,
       0,
       {1}},
      {"zq_HP_MONITOR_MODE outside",
       ZQ,
       [](E& e, auto h) { return e.zq_HP_MONITOR_MODE(h, Outside<TypeOfHpMonitorMode>()); },
       22,
       0,
       {255}},
      {"zq_ZQ_NAME", ZQ, [](E& e, auto h) { return e.zq_ZQ_NAME(h, "HUB"); }, 23, 0, Text("HUB", 16, ' ')},
      {"zq_SELECT_MONITOR", ZQ, [](E& e, auto h) { return e.zq_SELECT_MONITOR(h, 0x12); }, 25, 0, {0x12}},
      {"zq_QL_SENSITIVITY",
       ZQ,
       [](E& e, auto h) { return e.zq_QL_SENSITIVITY(h, TypeOfQL_Sensitivity::MID); },
       26,
       0,
       {1}},
      {"zq_QL_SENSITIVITY outside",
       ZQ,
       [](E& e, auto h) { return e.zq_QL_SENSITIVITY(h, Outside<TypeOfQL_Sensitivity>()); },
       26,
       0,
       {255}},
      {"qh_CHARGE_MODE",
       QH,
       [](E& e, auto h) { return e.qh_CHARGE_MODE(h, TypeOfQHChargeMode::SLOW); },
       17,
       0,
       {1}},
      // Refused before anything is sent.
      {"qh_CHARGE_MODE outside",
       QH,
       [](E& e, auto h) { return e.qh_CHARGE_MODE(h, Outside<TypeOfQHChargeMode>()); },
       17,
       0,
       {},
       false,
       false},
      {"qh_IDENTIFICATION", QH, [](E& e, auto h) { return e.qh_IDENTIFICATION(h, CH2, true); }, 32, 2, {1}},
      {"qh_IDENTIFICATION off",
       QH,
       [](E& e, auto h) { return e.qh_IDENTIFICATION(h, CH1, false); },
       32,
       1,
       {0}},
  };
}

// A receiver, a hub with receivers in two slots and a charger, registered
// and polled on-line.
class BridgeSettings : public BridgeTest {
 protected:
  // Leaves the engine on-line with one handle for each kind in handles_ and the first polls done,
  // which is the state Check starts from. A failed ASSERT in here keeps GoogleTest from running
  // the test body.
  void SetUp() override {
    BridgeTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so without this
    // line the rest would carry on with a fixture that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    Initialize();
    // Registered off-line, each is polled once on-line and then left alone.
    handles_[TypeOfDevice::GNX] = Register(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
    // Only the hub itself is registered. The receivers in its slots get no entry in handles_, yet
    // they are polled and count in the last wait below.
    handles_[TypeOfDevice::ZQ] = Register(TypeOfDevice::ZQ, TypeOfModel::ZQ_10, hub_);
    handles_[TypeOfDevice::QH] = Register(TypeOfDevice::QH, TypeOfModel::QH_HVM1, qh_);
    // Has to follow the three registrations. The handles given out off-line stay in use
    // afterwards, for the waits below and for each call in the tests.
    ASSERT_TRUE(engine_->OnLine());
    for (const auto& [kind, handle] : handles_) {
      // A handle of 0 means that the registration failed, and waiting for its poll would only run
      // into the time limit.
      ASSERT_NE(handle, 0u);
      // This waits for the poll of one particular handle. The wait after the loop counts the polls
      // of all devices together and needs five: the receiver, the hub, the charger and the two
      // receivers in the hub's slots.
      ASSERT_TRUE(recorder_.WaitFor(Notification::DeviceFirstPolling, 1, kWaitMs, static_cast<int>(handle)));
    }
    // The hub's receivers have their first poll behind them too.
    ASSERT_TRUE(recorder_.WaitFor(Notification::DeviceFirstPolling, 5, kWaitMs));
  }

  // Any kind other than the hub and the charger ends at the receiver. A new kind needs its own
  // branch here as well as an entry in handles_, or its frames would be looked for in the wrong
  // journal.
  sim::SimDevice& Target(TypeOfDevice kind) {
    if (kind == TypeOfDevice::ZQ) return hub_;
    if (kind == TypeOfDevice::QH) return qh_;
    return rx_;
  }

  // Runs the rows in order against the same devices. For each it clears the journals, makes the
  // call, compares the one frame at the target, makes sure that no other device got a write, and
  // then repeats the call with handles that must fail. A wrong number of frames ends the whole
  // table, while other mismatches let it go on.
  void Check(const std::vector<Case>& cases) {
    // The receivers in the hub's slots are in the list too, since a receiver frame that went to
    // one of them by mistake would not show at the other three.
    const std::vector<sim::SimDevice*> all = {&rx_, &hub_, &qh_, slot0_, slot2_};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      sim::SimDevice& target = Target(c.kind);
      // The counts below are totals since the last clearing, so writes from the row before, on
      // whichever device, must be gone first.
      for (sim::SimDevice* d : all) d->ClearJournal();
      // The result depends on the device's answer, so by the time the call returns the request is
      // already in the journal and needs no wait.
      EXPECT_EQ(c.call(*engine_, handles_[c.kind]), c.result);
      // With -1 the match takes writes of any command, so a frame with the wrong number, or a
      // second one next to the right one, is found as well. Reads made by polling are not counted.
      const std::vector<sim::SimJournalEntry> requests = target.Requests(Match::TcpWrite(-1));
      // Has to be an ASSERT: the lines below use requests[0], which does not exist when nothing
      // arrived.
      ASSERT_EQ(requests.size(), c.sent ? 1u : 0u);
      // A row that is refused early has no frame to compare, and it ends here; the checks of other
      // devices and handles are for rows that send.
      if (!c.sent) continue;
      EXPECT_EQ(requests[0].direction, sim::kWrite);
      EXPECT_EQ(requests[0].command, c.command);
      EXPECT_EQ(requests[0].channel, c.channel);
      EXPECT_EQ(requests[0].payload, c.payload);
      std::size_t elsewhere = 0;
      // The conditional binds more tightly than +=, so the target adds 0 and each other device
      // adds its number of writes. For a hub row, the receivers in its slots count as elsewhere
      // too.
      for (sim::SimDevice* d : all) elsewhere += d == &target ? 0 : d->Count(Match::TcpWrite(-1));
      EXPECT_EQ(elsewhere, 0u);
      // Another kind's handle, or one the engine never gave, reaches nothing.
      for (const auto& [kind, handle] : handles_) {
        // The row's own handle is left out, since with it the call would simply be sent again.
        if (kind != c.kind) {
          // These calls come after the journals were read, so they cannot disturb the counts
          // above, and the next row clears the journals again.
          EXPECT_FALSE(c.call(*engine_, handle)) << static_cast<int>(kind);
        }
      }
      EXPECT_FALSE(c.call(*engine_, 0xFFFF0000u));
    }
  }

  // Filled by SetUp with one handle for each kind. Look up only registered kinds: operator[] on a
  // missing one would add an entry with handle 0, and Check walks through the whole map.
  std::map<TypeOfDevice, std::uint32_t> handles_;
};

// Each table has a test of its own and so a fresh fixture, which means that an ASSERT that ends
// one table early leaves the others to run.
TEST_F(BridgeSettings, ReceiverSettingsReachTheReceiverWithTheirFrames) { Check(ReceiverCases()); }
TEST_F(BridgeSettings, ReceiverChannelSettingsReachTheirChannelWithTheirFrames) {
  Check(ReceiverChannelCases());
}
TEST_F(BridgeSettings, SecureKeyVariantsReachTheirChannelWithTheirFrames) { Check(SecureKeyCases()); }
TEST_F(BridgeSettings, TransmitterCommandsAndScansReachTheirChannelWithTheirFrames) {
  Check(TransmitterCases());
}
// The one table that changes its target on the way, from the hub to the charger, so each of the
// two must stay without writes while the other is addressed.
TEST_F(BridgeSettings, HubAndChargerSettingsReachTheirDeviceWithTheirFrames) { Check(HubAndChargerCases()); }

// Tests the lower limit of the key length from both sides: six bytes and none at all are refused,
// while seven are enough.
TEST_F(BridgeSettings, AShortSecureKeyFailsBeforeAnythingIsSent) {
  const std::uint32_t rx = handles_[TypeOfDevice::GNX];
  rx_.ClearJournal();
  EXPECT_FALSE(engine_->gnx_SECURE_KEY(rx, CH1, {1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(engine_->gnx_SECURE_KEY(rx, CH1, {}));
  // Covers both calls above, as the journal was cleared before the first.
  EXPECT_EQ(rx_.Count(Match::TcpWrite(35)), 0u);
  EXPECT_TRUE(engine_->gnx_SECURE_KEY(rx, CH1, {9, 8, 7, 6, 5, 4, 3}));
  // The journal has not been cleared since the refused calls, so a count of one also shows that
  // they left nothing behind. It guards the index in the next line too.
  ASSERT_EQ(rx_.Count(Match::TcpWrite(35)), 1u);
  EXPECT_EQ(rx_.Requests(Match::TcpWrite(35))[0].payload, (Bytes{0, 9, 8, 7, 6, 5, 4, 3}));
}

TEST_F(BridgeSettings, ARefusingDeviceGivesFalseAndASilentOneFalseAfterTheCommandWait) {
  const std::uint32_t rx = handles_[TypeOfDevice::GNX];
  const std::uint32_t hub = handles_[TypeOfDevice::ZQ];
  // Added without further arguments, the fault is used up by the first matching command, which is
  // why the same call succeeds right after.
  rx_.AddFault(Match::TcpWrite(87), Fault::Refuse());
  EXPECT_FALSE(engine_->gnx_TX_ATT(rx, CH1, -12));
  EXPECT_TRUE(engine_->gnx_TX_ATT(rx, CH1, -12)) << "the refusal was for one command only";
  hub_.AddFault(Match::TcpWrite(23), Fault::Refuse());
  EXPECT_FALSE(engine_->zq_ZQ_NAME(hub, "HUB"));
  rx_.AddFault(Match::TcpWrite(98), Fault::NoAnswer(), 0, 0);
  // A steady clock, so that a change of the system time during the wait cannot falsify the
  // measurement.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(engine_->gnx_SEARCH_TX(rx, CH2));
  // Only an upper limit: the call has to give up within five seconds and not hang on the missing
  // answer. How long it really waits is left open.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5000));
}

TEST_F(BridgeSettings, NoPasswordOrSecureKeyReachesTheLog) {
  // Must exist before the first call, because the searches below can only speak for what was
  // logged while it was capturing.
  tessaly::testing::LogCapture log(2);
  const std::uint32_t rx = handles_[TypeOfDevice::GNX];
  // Exactly seven bytes, so the whole key is sent, and each pair searched for below stands side by
  // side in the frame.
  const std::vector<std::uint8_t> key = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x97};
  EXPECT_TRUE(engine_->gnx_PASSWORD(rx, CH1, "Pw9xQz"));
  EXPECT_TRUE(engine_->gnx_SECURE_KEY(rx, CH2, key));
  // Failed sends log their frames too.
  rx_.AddFault(Match::TcpWrite(34), Fault::Refuse());
  // One fault for each command, 34 for the password and 35 for the key, so both calls below take
  // the failure path once.
  rx_.AddFault(Match::TcpWrite(35), Fault::Refuse());
  EXPECT_FALSE(engine_->gnx_PASSWORD(rx, CH1, "Pw9xQz"));
  EXPECT_FALSE(engine_->gnx_SECURE_KEY(rx, CH2, key));
  // Off-line the password goes to the stored device, if anywhere.
  ASSERT_TRUE(engine_->OffLine());
  // The result is left unchecked on purpose of this test: only what the call writes to the log
  // matters here.
  engine_->gnx_PASSWORD(rx, CH1, "Pw9xQz");
  // Taken after the last call, so the text covers the accepted, the refused and the off-line
  // attempts together.
  const std::string raw = log.Raw();
  // An empty log would pass every search below, so the line of the password command has to be
  // there first.
  ASSERT_TRUE(log.Contains("<PollingWorkerGNX::cmd_PASSWORD>")) << "the commands were logged";
  EXPECT_EQ(raw.find("Pw9xQz"), std::string::npos);
  // Searching for pairs finds a key that was logged only in part. The first six are all the
  // neighbours in the key, written as spaced upper-case hex; the last two try lower case and no
  // spaces on the first pair.
  for (const char* fragment : {"A1 B2", "B2 C3", "C3 D4", "D4 E5", "E5 F6", "F6 97", "a1 b2", "A1B2"}) {
    EXPECT_EQ(raw.find(fragment), std::string::npos) << fragment;
  }
}

// Off-line, settings change the stored device and reach no wire; the two
// settings that exist only there are refused on-line.
TEST_F(BridgeTest, OffLineSettingsChangeTheStoredReceiverAndTheStoredOnlyOnesAreRefusedOnLine) {
  // Built on BridgeTest and not on BridgeSettings, because that SetUp ends on-line and this test
  // has to begin off-line.
  Initialize();
  const std::uint32_t rx = Register(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
  ASSERT_NE(rx, 0u);
  // Drops whatever the registration may have caused, so that the count of zero below speaks only
  // for the settings.
  rx_.ClearJournal();
  EXPECT_TRUE(engine_->gnx_RECEIVER_NAME(rx, "STORED"));
  EXPECT_TRUE(engine_->gnx_DESTINATION(rx, TypeOfDestination::CE_W));
  // The two channels get different types, so a mix-up of the channels would show when the stored
  // device is read back.
  EXPECT_TRUE(engine_->gnx_TX_TYPE(rx, CH2, TypeOfTransmitter::GNV_20V));
  EXPECT_TRUE(engine_->gnx_TX_TYPE(rx, CH1, TypeOfTransmitter::GNZ_L10));
  EXPECT_EQ(rx_.Count(Match::Tcp()), 0u);
  // Fetched after the settings, so that it shows their effect. The unique_ptr owns the object and
  // gnx only points into it, so snapshot has to live as long as gnx is used.
  std::unique_ptr<TyxDevice> snapshot = engine_->GetDevice(rx);
  auto* gnx = dynamic_cast<TyxDeviceGNX*>(snapshot.get());
  // The cast gives null both for a missing device and for one of another type, so this one check
  // covers the two.
  ASSERT_NE(gnx, nullptr);
  EXPECT_EQ(gnx->get_CommonStatus().get_RECEIVER_NAME(), "STORED");
  EXPECT_EQ(gnx->get_Destination(), TypeOfDestination::CE_W);
  EXPECT_EQ(gnx->get_StatusChannel2().get_MetaData().get_TransmitterType(), TypeOfTransmitter::GNV_20V);
  EXPECT_EQ(gnx->get_StatusChannel1().get_MetaData().get_TransmitterType(), TypeOfTransmitter::GNZ_L10);
  // An unknown handle has no stored device.
  EXPECT_FALSE(engine_->gnx_DESTINATION(0xFFFF0000u, TypeOfDestination::CE_W));
  EXPECT_FALSE(engine_->gnx_RECEIVER_NAME(0xFFFF0000u, "NONE"));

  ASSERT_TRUE(engine_->OnLine());
  // Called with the handle that was accepted off-line, so the only thing that has changed for
  // these two methods is the state of the engine.
  EXPECT_FALSE(engine_->gnx_DESTINATION(rx, TypeOfDestination::J_JB));
  EXPECT_FALSE(engine_->gnx_TX_TYPE(rx, CH1, TypeOfTransmitter::GNV_10));
  // The handle still finds its device, so the two refusals above do not come from a handle that
  // was lost on going on-line.
  EXPECT_EQ(engine_->GetDevice(rx)->get_Model(), TypeOfModel::GNX_K20V);
  // A second engine that was never initialized and has no devices. The handle belongs to the first
  // engine, and here both calls must return false.
  TessalyEngine idle;
  EXPECT_FALSE(idle.gnx_DESTINATION(rx, TypeOfDestination::CE_W));
  EXPECT_FALSE(idle.gnx_TX_TYPE(rx, CH1, TypeOfTransmitter::GNZ_L10));
}

}  // namespace
}  // namespace CorvaneTessalyEngine::testing
