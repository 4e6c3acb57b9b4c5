// The settings and queries that the Poller and the engine façade both forward
// online, each with the one frame it puts on the wire.  A test calls its own
// layer through the row's call; rows whose signatures differ between the
// layers stay in that layer's test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "devices/comm/tagChannelScanClearScanResult.h"
#include "devices/model/CGNZInformation.h"
#include "devices/model/CTyxDevice.h"
#include "devices/model/GNXTypes.h"
#include "devices/model/tagGNXAlertFunctionSetting.h"
#include "testing/SimDevice.h"
#include "testing/SimFrame.h"
#include "testing/SimReceiver.h"

namespace tessaly::testing {

// A text field as the device keeps it: cut or padded to its width.
inline sim::Bytes Text(const char* text, std::size_t size, std::uint8_t pad) {
  // The whole field starts as padding and the text then overwrites its front. "XYZ" at width 16
  // becomes three letters and 13 pad bytes. The pad belongs to the field: the receiver name row
  // expects spaces, the TX name row zeros.
  sim::Bytes out(size, pad);
  // The smaller length keeps the copy inside the field. A text as long as the field or longer
  // fills it completely, with no terminating zero.
  std::memcpy(out.data(), text, std::min(size, std::strlen(text)));
  return out;
}

// An alert-function block of distinct bytes, so that a swapped field shows.
inline ctyx::tagGNXAlertFunctionSetting Alert() {
  ctyx::tagGNXAlertFunctionSetting setting{};
  // The block is filled through a byte pointer, so the numbering follows the struct's layout in
  // memory and not its field types; a field of several bytes gets several consecutive numbers.
  auto* bytes = reinterpret_cast<std::uint8_t*>(&setting);
  for (std::size_t i = 0; i < sizeof setting; ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
  return setting;
}

// The payload that the two alert rows expect for Alert(): 1, 2, 3 and so on up to 20. They match
// as long as the block reaches the wire in memory order, with nothing added or left out.
inline sim::Bytes AlertBytes() {
  // Written as a number and not as the struct's size, so a struct that grows or shrinks does not
  // move the expectation along with it.
  sim::Bytes out(20);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i + 1);
  return out;
}

// The payload of a read.
inline const sim::Bytes kQuery{0xFF};

// One member of a layer: what it sends, to which kind of device.
template <class Target>
struct SettingFrame {
  // Spelled like the member that the call invokes. This tells rows apart that share direction,
  // command and channel, such as the two scan result queries on command 37.
  const char* name;
  // Has to fit the call and the command together, since the same command number means different
  // things to different kinds: 18 selects a band on DT_GNX and sets the antenna DC output on
  // DT_ZQ.
  ctyx::DeviceType kind;
  // Takes the layer and the device handle. A setting returns just what the member returned; most
  // queries also compare the decoded values with the prepared reply, so false can mean a failed
  // call or a wrong decode.
  std::function<bool(Target&, std::uint32_t)> call;
  // sim::kWrite for a setting, sim::kRead for a query. It is needed beside the command because 37
  // and 100 occur in both directions.
  std::uint8_t direction;
  std::uint8_t command;
  // 1 for CH_1 and 2 for CH_2; 0 where the call takes no channel.
  std::uint8_t channel;
  // The exact bytes, in order. Numbers of 16 bits go high byte first, so 0x0102 is sent as 1, 2.
  // Negative levels are two's complement in one byte: -12 is 0xF4 and -6 is 0xFA.
  sim::Bytes payload;
  // Gives the device the reply the query needs.
  std::function<void(sim::SimDevice&)> prepare = nullptr;
};

// Every setting and query with the same signature on the Poller and on the
// façade.
template <class Target>
std::vector<SettingFrame<Target>> SharedSettingFrames() {
  using namespace ctyx;
  using sim::Bytes;
  using sim::SimDevice;
  using T = Target;
  constexpr std::uint8_t W = sim::kWrite;
  constexpr std::uint8_t R = sim::kRead;
  // Static, because the call that uses it is stored in the returned rows and runs after this
  // function has returned; it also lets the lambda name the array without capturing it. On the
  // wire the seven bytes follow a leading 0, eight in all.
  static const std::uint8_t key[7] = {1, 2, 3, 4, 5, 6, 7};
  // The order of the rows matters: gnx_get_TX_LOCK reads back the lock that gnx_TX_LOCK set on the
  // same channel, so both must run against one device, the setting first. Arguments that share a
  // payload have different values, so two swapped ones show: gnx_ANT_ATT expects {1, 2},
  // gnx_ANT_ATT_V2 {1, 2, 3, 4}. Some values are converted on the way: gnx_TX_LCF is given 150 and
  // expects 30.
  return {
      {"gnx_BAND_SELECT",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_BAND_SELECT(h, CH_2, static_cast<BandCode>(49)); },
       W,
       18,
       2,
       {49}},
      {"gnx_ANT_ATT",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_ANT_ATT(h, AntAtt::_5dB, AntAtt::_10dB); },
       W,
       19,
       0,
       {1, 2}},
      {"gnx_ANT_DC_OUTPUT",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_ANT_DC_OUTPUT(h, AntDcOut::_12V); },
       W,
       20,
       0,
       {2}},
      {"gnx_WORD_SYNC_SOURCE",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_WORD_SYNC_SOURCE(h, WordSyncSource::EXTERNAL); },
       W,
       21,
       0,
       {2}},
      {"gnx_RECEIVER_NAME", DT_GNX, [](T& t, auto h) { return t.gnx_RECEIVER_NAME(h, "XYZ"); }, W, 22, 0,
       Text("XYZ", 16, ' ')},
      {"gnx_DELAY_ADJUST", DT_GNX, [](T& t, auto h) { return t.gnx_DELAY_ADJUST(h, true); }, W, 23, 0, {1}},
      {"gnx_ALERT_FUNCTION_SETTING", DT_GNX,
       [](T& t, auto h) { return t.gnx_ALERT_FUNCTION_SETTING(h, Alert()); }, W, 25, 0, AlertBytes()},
      {"gnx_BAND_BLOCK_SELECT",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_BAND_BLOCK_SELECT(h, static_cast<BandBlockCode>(52)); },
       W,
       27,
       0,
       {52}},
      {"gnx_QL_SENSITIVITY",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_QL_SENSITIVITY(h, QL_Sensitivity::LOW); },
       W,
       30,
       0,
       {2}},
      {"gnx_GP_CH",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_GP_CH(h, CH_1, static_cast<BandCode>(49), 3, 0x0102); },
       W,
       32,
       1,
       {49, 3, 1, 2}},
      {"gnx_ENCRYPTION",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_ENCRYPTION(h, CH_2, EncryptionMode::AES256); },
       W,
       33,
       2,
       {4}},
      {"gnx_PASSWORD", DT_GNX, [](T& t, auto h) { return t.gnx_PASSWORD(h, CH_1, "abc"); }, W, 34, 1,
       Text("abc", 8, ' ')},
      {"gnx_SECURE_KEY",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_SECURE_KEY(h, CH_2, key); },
       W,
       35,
       2,
       {0, 1, 2, 3, 4, 5, 6, 7}},
      {"gnx_ANALOG_OUTPUT_LEVEL",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_ANALOG_OUTPUT_LEVEL(h, CH_1, AnalogOutputLevel::LINE); },
       W,
       36,
       1,
       {1}},
      {"gnx_CHANNEL_SCAN_SPECTRUM_SCAN",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_CHANNEL_SCAN_SPECTRUM_SCAN(h, CH_1, 2, 49, 1, 0x0010, 0x0020); },
       W,
       37,
       1,
       {3, 2, 49, 1, 0x00, 0x10, 0x00, 0x20}},
      {"gnx_UNBAL_OUT_ATT",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_UNBAL_OUT_ATT(h, CH_2, UnbalOutAtt::_9dB); },
       W,
       40,
       2,
       {3}},
      {"gnx_GROUND_LIFT",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_GROUND_LIFT(h, CH_1, GroundLift::LIFT); },
       W,
       41,
       1,
       {1}},
      {"gnx_CODEC_MODE",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_CODEC_MODE(h, CH_2, CodecMode::MODE3); },
       W,
       42,
       2,
       {2}},
      {"gnx_AF_OUTPUT",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_AF_OUTPUT(h, CH_1, 0x5A); },
       W,
       43,
       1,
       {0x5A}},
      {"gnx_RF_REMOTE",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_RF_REMOTE(h, CH_2, RmSetting::PAIRING); },
       W,
       48,
       2,
       {2}},
      {"gnx_PAIRING_SELECT", DT_GNX, [](T& t, auto h) { return t.gnx_PAIRING_SELECT(h, CH_1, 3, "TX"); }, W,
       51, 1,
       [] {
         // Built by a lambda that is called on the spot, since a braced list cannot splice one
         // byte and a padded field together. The result is 17 bytes: the number 3, then "TX" with
         // 14 spaces.
         Bytes b{3};
         Bytes name = Text("TX", 16, ' ');
         b.insert(b.end(), name.begin(), name.end());
         return b;
       }()},
      {"gnx_TX_POWER_SAVE",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_TX_POWER_SAVE(h, CH_2, PowerSave::SLEEP); },
       W,
       81,
       2,
       {3}},
      {"gnx_TX_RF_POWER",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_TX_RF_POWER(h, CH_1, RfPower::High, 50); },
       W,
       82,
       1,
       {0x40, 0x32}},
      {"gnx_TX_INPUT_LEVEL",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_TX_INPUT_LEVEL(h, CH_2, InputLevelStatus::LINE_Plus4dBu, true, -6); },
       W,
       83,
       2,
       {0x23, 0xFA}},
      {"gnx_TX_LCF", DT_GNX, [](T& t, auto h) { return t.gnx_TX_LCF(h, CH_1, 150); }, W, 84, 1, {30}},
      {"gnx_TX_48V",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_TX_48V(h, CH_2, PhantomStatus::ON); },
       W,
       85,
       2,
       {2}},
      {"gnx_TX_ATT", DT_GNX, [](T& t, auto h) { return t.gnx_TX_ATT(h, CH_1, -12); }, W, 87, 1, {0xF4}},
      {"gnx_TX_NAME", DT_GNX, [](T& t, auto h) { return t.gnx_TX_NAME(h, CH_2, "XYZ"); }, W, 91, 2,
       Text("XYZ", 16, 0)},
      {"gnx_TX_MIC_LINE_SEL",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_TX_MIC_LINE_SEL(h, CH_1, InputLevelStatus::MIC); },
       W,
       92,
       1,
       {1}},
      {"gnx_TX_INTERNAL_SG",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_TX_INTERNAL_SG(h, CH_2, true); },
       W,
       94,
       2,
       {1}},
      {"gnx_TX_POWER_SW_LOCK",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_TX_POWER_SW_LOCK(h, CH_1, true); },
       W,
       95,
       1,
       {1}},
      {"gnx_DANTE_ID", DT_GNX, [](T& t, auto h) { return t.gnx_DANTE_ID(h, "DANTE"); }, W, 31, 0,
       Text("DANTE", 32, 0)},
      {"gnx_ANT_ATT_V2",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_ANT_ATT_V2(h, 1, 2, 3, 4); },
       W,
       64,
       0,
       {1, 2, 3, 4}},
      {"gnx_DIVERSITY_SETTING",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_DIVERSITY_SETTING(h, DiversitySetting::_4_ANTENNA); },
       W,
       65,
       0,
       {1}},
      {"gnx_MONITORING_MODE",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_MONITORING_MODE(h, MonitoringMode::IP_MIX); },
       W,
       66,
       0,
       {3}},
      {"gnx_SUBOUT_SELECT",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_SUBOUT_SELECT(h, SuboutSelect::ANALOG); },
       W,
       67,
       0,
       {1}},
      {"gnx_OUTPUT_SWAP",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_OUTPUT_SWAP(h, OutputSwap::AUTO); },
       W,
       68,
       0,
       {2}},
      {"gnx_RX_SETTING_LOCK",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_RX_SETTING_LOCK(h, SettingLock::LOCK); },
       W,
       69,
       0,
       {1}},
      {"gnx_MAIN_OUT_LEVEL",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_MAIN_OUT_LEVEL(h, CH_2, 7); },
       W,
       44,
       2,
       {7}},
      {"gnx_TX_BATTERY_DISPLAY",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_TX_BATTERY_DISPLAY(h, CH_1, BatteryDisplayMode::REMAIN_TIME); },
       W,
       99,
       1,
       {2}},
      {"gnx_TX_LOCK",
       DT_GNX,
       [](T& t, auto h) { return t.gnx_TX_LOCK(h, CH_2, TxLock::SETTING); },
       W,
       100,
       2,
       {2}},

      {"gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult", DT_GNX,
       [](T& t, auto h) {
         // Both start at 0, which the check below rejects, so a call that returns true without
         // filling them still fails the row.
         std::uint8_t band = 0, group = 0;
         std::vector<tagChannelScanClearScanResult> results;
         // Starts as the opposite of the expected value, for the same reason.
         bool cancelled = true;
         // 49, 1 and the two results mirror the reply set in prepare; change them together.
         return t.gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult(h, CH_1, band, group, results, cancelled) &&
                band == 49 && group == 1 && results.size() == 2 && !cancelled;
       },
       R, 37, 1, kQuery,
       [](SimDevice& d) {
         // The spectrum row below puts its own reply into this same block, ScanResult(1). Each of
         // the two therefore needs its prepare run just before its call, or it would decode the
         // other's reply.
         d.SetBlock(sim::SimReceiver::ScanResult(1),
                    sim::SimReceiver::ClearScanReply(49, 1, {{3, 42}, {7, 38}}));
       }},
      {"gnx_CHANNEL_SCAN_SPECTRUM_SCAN_GetResult", DT_GNX,
       [](T& t, auto h) {
         std::uint8_t band = 0, group = 0;
         // Start values outside the expected 0x10 and 0x12, so the comparison proves that both
         // were written.
         std::uint16_t start = 0, end = 0;
         std::vector<std::uint8_t> levels;
         return t.gnx_CHANNEL_SCAN_SPECTRUM_SCAN_GetResult(h, CH_1, band, group, start, end, levels) &&
                start == 0x10 && end == 0x12 && levels == std::vector<std::uint8_t>{20, 21, 22};
       },
       R, 37, 1, kQuery,
       [](SimDevice& d) {
         // Band 49, group 1, start 0x0010 and end 0x0012 with the high byte first, then one level
         // for each step from start to end inclusive: 20, 21 and 22. The final 0 is not among the
         // levels the row expects.
         d.SetBlock(sim::SimReceiver::ScanResult(1), {49, 1, 0, 0x10, 0, 0x12, 20, 21, 22, 0});
       }},
      {"gnx_get_SECURE_KEY_STATUS", DT_GNX,
       [](T& t, auto h) {
         // Zeroed, while the reply holds 1 and 2: two values that differ from the start and from
         // each other, so neither a missing nor a swapped field passes.
         GNZCommandProcess process{};
         SecureKeyResult result{};
         // Compared as numbers, so the row checks the raw reply bytes and not the enumerators'
         // names.
         return t.gnx_get_SECURE_KEY_STATUS(h, CH_1, process, result) && static_cast<int>(process) == 1 &&
                static_cast<int>(result) == 2;
       },
       R, 38, 1, kQuery,
       [](SimDevice& d) {
         // The argument is the channel and must agree with the CH_1 of the call; the bytes are
         // process, then result.
         d.SetBlock(sim::SimReceiver::SecureKeyStatus(1), {1, 2});
       }},
      {"gnx_get_PAIRING_LIST", DT_GNX,
       [](T& t, auto h) {
         std::vector<std::string> names;
         // Compares number, order and exact text, so padding left on a name would fail the row.
         return t.gnx_get_PAIRING_LIST(h, CH_2, names) && names == std::vector<std::string>{"ONE", "TWO"};
       },
       R, 49, 2, kQuery,
       [](SimDevice& d) {
         // Block 2, because this query asks for CH_2.
         d.SetBlock(sim::SimReceiver::PairingList(2), sim::SimReceiver::PairingReply({"ONE", "TWO"}));
       }},
      {"gnx_get_GNZ_INFORMATION", DT_GNX,
       [](T& t, auto h) {
         CGNZInformation information;
         // Only success is checked, against whatever the device already holds. The row has no
         // prepare, and calling an empty std::function throws, so the code running the rows must
         // test for it first.
         return t.gnx_get_GNZ_INFORMATION(h, CH_1, information);
       },
       R, 50, 1, kQuery},
      {"gnx_get_GP_CH_TO_TX_STATUS", DT_GNX,
       [](T& t, auto h) {
         GNZCommandProcess process{};
         GPCHtoTXResult result{};
         // As with the secure key status, the values 1 and 3 differ from each other and from the
         // zeroed start.
         return t.gnx_get_GP_CH_TO_TX_STATUS(h, CH_2, process, result) && static_cast<int>(process) == 1 &&
                static_cast<int>(result) == 3;
       },
       R, 89, 2, kQuery,
       [](SimDevice& d) {
         // Prepared on channel 2, the one the call reads.
         d.SetBlock(sim::SimReceiver::GPCHtoTXStatus(2), {1, 3});
       }},
      {"gnx_get_CODEC_MODE_TO_TX_STATUS", DT_GNX,
       [](T& t, auto h) {
         GNZCommandProcess process{};
         GNZCommandResult result{};
         // Only the result is compared: the reply's process byte is 0, the same as the start
         // value, and would prove nothing.
         return t.gnx_get_CODEC_MODE_TO_TX_STATUS(h, CH_1, process, result) && static_cast<int>(result) == 1;
       },
       R, 97, 1, kQuery,
       [](SimDevice& d) {
         d.SetBlock(sim::SimReceiver::CodecToTXStatus(1), {0, 1});
       }},
      {"gnx_get_TX_LOCK", DT_GNX,
       [](T& t, auto h) {
         // Starts at the one value the check refuses, so a call that leaves it untouched fails.
         TxLock lock = TxLock::NO_FUNCTION;
         // The lock an earlier row set, whichever it was.
         return t.gnx_get_TX_LOCK(h, CH_2, lock) && lock != TxLock::NO_FUNCTION;
       },
       R, 100, 2, kQuery},
      {"gnx_get_STATUS_FOR_SEARCH_TX", DT_GNX,
       [](T& t, auto h) {
         GNZCommandProcess process{};
         GNZCommandResult result{};
         // The reverse of the codec row: here the result byte is 0 and the process byte carries
         // the proof.
         return t.gnx_get_STATUS_FOR_SEARCH_TX(h, CH_1, process, result) && static_cast<int>(process) == 1;
       },
       R, 101, 1, kQuery,
       [](SimDevice& d) {
         // Process 1, then result 0.
         d.SetBlock(sim::SimReceiver::SearchTXStatus(1), {1, 0});
       }},

      {"zq_ANT_ATT",
       DT_ZQ,
       [](T& t, auto h) { return t.zq_ANT_ATT(h, AntAtt::_0dB, AntAtt::_10dB); },
       W,
       17,
       0,
       {0, 2}},
      {"zq_ANT_DC_OUTPUT",
       DT_ZQ,
       [](T& t, auto h) { return t.zq_ANT_DC_OUTPUT(h, AntDcOut::_9V); },
       W,
       18,
       0,
       {1}},
      {"zq_ANALOG_OUTPUT_LEVEL",
       DT_ZQ,
       [](T& t, auto h) { return t.zq_ANALOG_OUTPUT_LEVEL(h, AnalogOutputLevel::LINE); },
       W,
       19,
       0,
       {1}},
      {"zq_AES_EBU_LVL_MIC",
       DT_ZQ,
       [](T& t, auto h) { return t.zq_AES_EBU_LVL_MIC(h, ModeAESEBU::_20dBFS_STEREO_LIMITER); },
       W,
       20,
       0,
       {2}},
      {"zq_WORD_SYNC_SOURCE",
       DT_ZQ,
       [](T& t, auto h) { return t.zq_WORD_SYNC_SOURCE(h, WordSyncSource::INTERNAL); },
       W,
       21,
       0,
       {1}},
      {"zq_HP_MONITOR_MODE",
       DT_ZQ,
       [](T& t, auto h) { return t.zq_HP_MONITOR_MODE(h, HpMonitorMode::SOLO); },
       W,
       22,
       0,
       {1}},
      {"zq_ZQ_NAME", DT_ZQ, [](T& t, auto h) { return t.zq_ZQ_NAME(h, "HUB"); }, W, 23, 0,
       Text("HUB", 16, ' ')},
      {"zq_ALERT_FUNCTION_SETTING", DT_ZQ,
       [](T& t, auto h) { return t.zq_ALERT_FUNCTION_SETTING(h, Alert()); }, W, 24, 0, AlertBytes()},
      {"zq_SELECT_MONITOR",
       DT_ZQ,
       [](T& t, auto h) { return t.zq_SELECT_MONITOR(h, 0x12); },
       W,
       25,
       0,
       {0x12}},
      {"zq_QL_SENSITIVITY",
       DT_ZQ,
       [](T& t, auto h) { return t.zq_QL_SENSITIVITY(h, QL_Sensitivity::MID); },
       W,
       26,
       0,
       {1}},

      {"qh_CHARGE_MODE",
       DT_QH,
       [](T& t, auto h) { return t.qh_CHARGE_MODE(h, QHChargeMode::SLOW); },
       W,
       17,
       0,
       {1}},
  };
}

}  // namespace tessaly::testing
