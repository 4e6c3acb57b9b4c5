// GetDevice against simulated devices: every kind's snapshot compared field
// by field with the engine's own device objects made from the very bytes the
// simulated device sends, over several rounds of random blocks (full-range
// bytes tell the number fields apart, small bytes are valid codes for the
// enumerated ones).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "bridge/BridgeTestFixture.h"
#include "bridge/CParamConverter.h"
#include "bridge/TyxDeviceGNX.h"
#include "bridge/TyxDeviceQH.h"
#include "bridge/TyxDeviceZQ.h"
#include "bridge/TyxDeviceZSN.h"
#include "devices/model/CDelaySample.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceQH.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/CDeviceZSN.h"
#include "devices/model/CZQCommonStatus.h"

namespace CorvaneTessalyEngine::testing {
namespace {

using C = CParamConverter;
using sim::Bytes;

// Collects the fields whose snapshot value differs from the engine's.
class Comparison {
 public:
  // The two sides may have different types, such as a bridge enum against an engine enum or a
  // string, because each goes through Norm before the comparison. A mismatch is recorded and not
  // asserted, so one run over a device lists every differing field, and Matches can throw the list
  // away and try again.
  template <typename A, typename B>
  void Check(const std::string& name, const A& snapshot, const B& engine) {
    if (Norm(snapshot) != Norm(engine)) {
      // The values are printed after Norm, so a byte-sized field shows as a number: 65 and not the
      // character 'A'.
      std::ostringstream out;
      out << prefix_ << name << ": snapshot " << ::testing::PrintToString(Norm(snapshot)) << ", engine "
          << ::testing::PrintToString(Norm(engine));
      mismatches_.push_back(out.str());
    }
  }
  // For failures with no pair of values to compare, such as a missing object or a snapshot of the
  // wrong kind. It counts as a mismatch like any other, so Matches retries it as well.
  void Fail(const std::string& what) { mismatches_.push_back(prefix_ + what); }
  // Replaces the prefix as a whole and does not append to it. Callers that go down into a nested
  // part build the full path themselves and put the earlier prefix back afterwards.
  void Prefix(std::string prefix) { prefix_ = std::move(prefix); }
  // The reference follows later Prefix() calls, so whoever wants to restore the old value must
  // copy it first, as CompareReceiver does.
  const std::string& GetPrefix() const { return prefix_; }
  // Refers into this object; Matches copies the list before its Comparison goes out of scope.
  const std::vector<std::string>& Mismatches() const { return mismatches_; }

 private:
  // Brings a value to a form in which both sides can be compared and printed. The branches have to
  // be if constexpr: they return different types, and only with the untaken ones discarded can the
  // auto return type be deduced.
  template <typename T>
  static auto Norm(const T& value) {
    // Enums come first and turn into their underlying number, which lets scoped enums, and enums
    // of two unrelated types, be compared at all.
    if constexpr (std::is_enum_v<T>) {
      return static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, bool>) {
      // bool is an integral type too, so it has to be picked out before the next branch; kept as
      // bool, it prints as true or false.
      return value;
    } else if constexpr (std::is_integral_v<T>) {
      // Widening to a signed 64-bit value keeps the numeric value of narrower types and avoids
      // mixed-sign comparisons. A uint8_t 0xFF becomes 255 while an int8_t with the same bits
      // becomes -1, so a wrong signedness shows up as a mismatch.
      return static_cast<std::int64_t>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
      // float to double is exact, so equal floats stay equal. No tolerance is applied, and a NaN
      // differs from everything, even from another NaN.
      return static_cast<double>(value);
    } else {
      // Whatever is left, such as strings, is compared with its own operator!=.
      return value;
    }
  }

  // Path put in front of the field names, for example "slot 2.StatusChannel1.RxStatus."; empty for
  // fields of the device itself.
  std::string prefix_;
  std::vector<std::string> mismatches_;
};

// Needs a Comparison named c in the calling scope. The first argument is only turned into text and
// never evaluated, so it can be a label such as AFS.RF_low that names no real variable.
#define SAME(field, snapshot, engine) c.Check(#field, snapshot, engine)

// Used for receivers and hubs alike, since both engine status types hand out the same settings
// struct. It leaves the prefix alone, so the names come out as "CommonStatus.AFS.RF_low".
void CompareAlertFunction(Comparison& c, const AlertFunctionSetting& m,
                          const ctyx::tagGNXAlertFunctionSetting& e) {
  SAME(AFS.RF_low, m.get_RF_low(), e.RF_low);
  SAME(AFS.RF_over, m.get_RF_over(), e.RF_over);
  SAME(AFS.QL_low, m.get_QL_low(), e.QL_low);
  SAME(AFS.AF_peak, m.get_AF_peak(), e.AF_peak);
  SAME(AFS.Transmitter_battery_low, m.get_Transmitter_battery_low(), e.Transmitter_battery_low);
  SAME(AFS.Encryption_unmatch, m.get_Encryption_unmatch(), e.Encryption_unmatch);
  SAME(AFS.External_word_sync, m.get_External_word_sync(), e.External_word_sync);
  SAME(AFS.Codec_mode_unmatch, m.get_Codec_mode_unmatch(), e.Codec_mode_unmatch);
}

// Takes both sides by their base class, so one function covers the part that receivers, hubs,
// chargers and remote units share. It runs before a nested prefix is set, and its names therefore
// carry just the device's own prefix.
void CompareBase(Comparison& c, const TyxDevice& m, const ctyx::CTyxDevice& e) {
  SAME(Handle, m.get_Handle(), e.GetHandle());
  SAME(IPAddress, m.get_IPAddress(), e.GetIPAddress());
  // No test sets these two on the engine object directly; the expected values are what the object
  // reports once its data has been filled in.
  SAME(Alive, m.get_Alive(), e.IsAlive());
  SAME(Available, m.get_Available(), e.IsAvailable());
  // Engine enums are passed through CParamConverter on the expected side, because the snapshot
  // holds the bridge's own enum types. The same pattern is used for the enumerated fields below.
  SAME(Model, m.get_Model(), C::ConvertModel(e.GetModel()));
  SAME(SystemVersion, m.get_SystemVersion(), e.GetSystemVersion());
}

// Compares the raw alert and error values and also the flags the engine derives from them, so a
// flag read from the wrong bit shows even when the raw value was copied correctly.
void CompareCommon(Comparison& c, const GNXCommonStatus& m, const ctyx::CGNXCommonStatus& e) {
  SAME(COMMON_ALERT, m.get_COMMON_ALERT(), e.get_COMMON_ALERT());
  SAME(HasWordSyncAlert, m.get_HasWordSyncAlert(), e.HasWordSyncAlert());
  SAME(COMMON_ERROR, m.get_COMMON_ERROR(), e.get_COMMON_ERROR());
  SAME(Has_RF_EEPROM_Error, m.get_Has_RF_EEPROM_Error(), e.Has_RF_EEPROM_Error());
  SAME(Has_CPU_EEPROM_Error, m.get_Has_CPU_EEPROM_Error(), e.Has_CPU_EEPROM_Error());
  SAME(Has_HP_R_OvercurrentError, m.get_Has_HP_R_OvercurrentError(), e.Has_HP_R_OvercurrentError());
  SAME(Has_HP_L_OvercurrentError, m.get_Has_HP_L_OvercurrentError(), e.Has_HP_L_OvercurrentError());
  SAME(Has_ANT_OvercurrentError, m.get_Has_ANT_OvercurrentError(), e.Has_ANT_OvercurrentError());
  SAME(HasFanError, m.get_HasFanError(), e.HasFanError());
  SAME(MASKED_COMMON_ALERT, m.get_MASKED_COMMON_ALERT(), e.get_MASKED_COMMON_ALERT());
  SAME(HasWordSyncMaskedAlert, m.get_HasWordSyncMaskedAlert(), e.HasWordSyncMaskedAlert());
  SAME(POWER_SW_STATE, m.get_POWER_SW_STATE(), e.get_POWER_SW_STATE());
  SAME(IsPowerSwCH1, m.get_IsPowerSwCH1(), e.IsPowerSwCH1());
  SAME(IsPowerSwCH2, m.get_IsPowerSwCH2(), e.IsPowerSwCH2());
  SAME(IsWordSyncLock, m.get_IsWordSyncLock(), e.IsWordSyncLock());
  SAME(WordSyncSetting, m.get_WordSyncSetting(), C::ConvertWordSyncSource(e.GetWordSyncSetting()));
  SAME(ANT_ATT_a, m.get_ANT_ATT_a(), e.get_ANT_ATT_a());
  SAME(ANT_ATT_b, m.get_ANT_ATT_b(), e.get_ANT_ATT_b());
  SAME(ANT_ATT_c, m.get_ANT_ATT_c(), e.get_ANT_ATT_c());
  SAME(ANT_ATT_d, m.get_ANT_ATT_d(), e.get_ANT_ATT_d());
  SAME(ANT_DC_OUT, m.get_ANT_DC_OUT(), C::ConvertAntDcOut(e.GetANT_DC_OUT()));
  SAME(BandCode, m.get_BandCode(), C::ConvertBandCode(e.GetBandCode()));
  SAME(IsDelayAdjust, m.get_IsDelayAdjust(), e.IsDelayAdjust());
  SAME(RECEIVER_NAME, m.get_RECEIVER_NAME(), e.get_RECEIVER_NAME());
  // The settings form a nested struct; the helper compares it member by member, and a difference
  // names the exact setting.
  CompareAlertFunction(c, m.get_ALERT_FUNCTION_SETTING(), e.get_ALERT_FUNCTION_SETTING());
  SAME(BandBlockCode, m.get_BandBlockCode(), C::ConvertBandBlockCode(e.GetBandBlockCode()));
  SAME(QL_Sensitivity, m.get_QL_Sensitivity(), C::ConvertQL_Sensitivity(e.GetQL_Sensitivity()));
  SAME(DANTE_ID, m.get_DANTE_ID(), e.get_DANTE_ID());
  SAME(DIVERSITY_SETTING, m.get_DIVERSITY_SETTING(), C::ConvertDiversitySetting(e.get_DIVERSITY_SETTING()));
  SAME(MONITORING_MODE, m.get_MONITORING_MODE(), C::ConvertMonitoringMode(e.get_MONITORING_MODE()));
  SAME(SUBOUT_SELECT, m.get_SUBOUT_SELECT(), C::ConvertSuboutSelect(e.get_SUBOUT_SELECT()));
  SAME(OUTPUT_SWAP, m.get_OUTPUT_SWAP(), C::ConvertOutputSwap(e.get_OUTPUT_SWAP()));
  SAME(RX_SETTING_LOCK, m.get_RX_SETTING_LOCK(), C::ConvertSettingLock(e.get_RX_SETTING_LOCK()));
  SAME(NETWORK_MODE, m.get_NETWORK_MODE(), C::ConvertNetworkMode(e.get_NETWORK_MODE()));
  SAME(RX_IP_MODE, m.get_RX_IP_MODE(), C::ConvertIpMode(e.get_RX_IP_MODE()));
  SAME(RX_IP_ADDRESS, m.get_RX_IP_ADDRESS(), e.get_RX_IP_ADDRESS());
  SAME(RX_SUBNETMASK, m.get_RX_SUBNETMASK(), e.get_RX_SUBNETMASK());
  SAME(DANTE_IP_MODE, m.get_DANTE_IP_MODE(), C::ConvertIpMode(e.get_DANTE_IP_MODE()));
  SAME(DANTE_IP_ADDRESS, m.get_DANTE_IP_ADDRESS(), e.get_DANTE_IP_ADDRESS());
  SAME(DANTE_SUBNETMASK, m.get_DANTE_SUBNETMASK(), e.get_DANTE_SUBNETMASK());
  SAME(REDUNDANT_IP_MODE, m.get_REDUNDANT_IP_MODE(), C::ConvertIpMode(e.get_REDUNDANT_IP_MODE()));
  SAME(REDUNDANT_IP_ADDRESS, m.get_REDUNDANT_IP_ADDRESS(), e.get_REDUNDANT_IP_ADDRESS());
  SAME(REDUNDANT_SUBNETMASK, m.get_REDUNDANT_SUBNETMASK(), e.get_REDUNDANT_SUBNETMASK());
  SAME(AUTO_FREQ_CHANGE_SETUP, m.get_AUTO_FREQ_CHANGE_SETUP(),
       C::ConvertAutoFreqChangeSetup(e.get_AUTO_FREQ_CHANGE_SETUP()));
  SAME(DANTE_ID_MODE, m.get_DANTE_ID_MODE(), C::ConvertDanteIdMode(e.get_DANTE_ID_MODE()));
}

// Run once per channel, with the channel number in the caller's prefix. Masked and unmasked alerts
// are separate fields here, and each masked flag is compared with the engine's masked getter, so
// mixing up the two groups is noticed.
void CompareRx(Comparison& c, const GNXRxStatus& m, const ctyx::CGNXRxStatus& e) {
  SAME(RX_ALERT, m.get_RX_ALERT(), e.get_RX_ALERT());
  SAME(Has_AF_PEAK_Alert, m.get_Has_AF_PEAK_Alert(), e.Has_AF_PEAK_Alert());
  SAME(Has_BATT_LEVEL_LowAlert, m.get_Has_BATT_LEVEL_LowAlert(), e.Has_BATT_LEVEL_LowAlert());
  SAME(Has_RF_LEVEL_LowAlert, m.get_Has_RF_LEVEL_LowAlert(), e.Has_RF_LEVEL_LowAlert());
  SAME(Has_QL_LowAlert, m.get_Has_QL_LowAlert(), e.Has_QL_LowAlert());
  SAME(HasEncryptionUnmatchAlert, m.get_HasEncryptionUnmatchAlert(), e.HasEncryptionUnmatchAlert());
  SAME(Has_RF_LEVEL_OverAlert, m.get_Has_RF_LEVEL_OverAlert(), e.Has_RF_LEVEL_OverAlert());
  SAME(HasCodecModeUnmatchAlert, m.get_HasCodecModeUnmatchAlert(), e.HasCodecModeUnmatchAlert());
  SAME(MASKED_RX_ALERT, m.get_MASKED_RX_ALERT(), e.get_MASKED_RX_ALERT());
  SAME(Has_AF_PEAK_MaskedAlert, m.get_Has_AF_PEAK_MaskedAlert(), e.Has_AF_PEAK_MaskedAlert());
  SAME(Has_BATT_LEVEL_LowMaskedAlert, m.get_Has_BATT_LEVEL_LowMaskedAlert(),
       e.Has_BATT_LEVEL_LowMaskedAlert());
  SAME(Has_RF_LEVEL_LowMaskedAlert, m.get_Has_RF_LEVEL_LowMaskedAlert(), e.Has_RF_LEVEL_LowMaskedAlert());
  SAME(Has_QL_LowMaskedAlert, m.get_Has_QL_LowMaskedAlert(), e.Has_QL_LowMaskedAlert());
  SAME(HasEncryptionUnmatchMaskedAlert, m.get_HasEncryptionUnmatchMaskedAlert(),
       e.HasEncryptionUnmatchMaskedAlert());
  SAME(Has_RF_LEVEL_OverMaskedAlert, m.get_Has_RF_LEVEL_OverMaskedAlert(), e.Has_RF_LEVEL_OverMaskedAlert());
  SAME(HasCodecModeUnmatchMaskedAlert, m.get_HasCodecModeUnmatchMaskedAlert(),
       e.HasCodecModeUnmatchMaskedAlert());
  SAME(RX_ERROR, m.get_RX_ERROR(), e.get_RX_ERROR());
  SAME(ScanMode, m.get_ScanMode(), C::ConvertScanMode(e.GetScanMode()));
  SAME(DIVERSITY_SEL, m.get_DIVERSITY_SEL(), C::ConvertDiversitySel(e.get_DIVERSITY_SEL()));
  SAME(RSSI_SEL, m.get_RSSI_SEL(), e.get_RSSI_SEL());
  SAME(RSSI_a, m.get_RSSI_a(), e.get_RSSI_a());
  SAME(RSSI_b, m.get_RSSI_b(), e.get_RSSI_b());
  SAME(RSSI_c, m.get_RSSI_c(), e.get_RSSI_c());
  SAME(RSSI_d, m.get_RSSI_d(), e.get_RSSI_d());
  SAME(QL, m.get_QL(), e.get_QL());
  SAME(AF_LEVEL, m.get_AF_LEVEL(), e.get_AF_LEVEL());
  SAME(GP, m.get_GP(), e.get_GP());
  SAME(CH, m.get_CH(), e.get_CH());
  SAME(EncryptionMode, m.get_EncryptionMode(), C::ConvertEncryptionMode(e.GetEncryptionMode()));
  SAME(PASSWORD, m.get_PASSWORD(), e.get_PASSWORD());
  SAME(BalOutLevel, m.get_BalOutLevel(), C::ConvertBalOutLevel(e.GetBalOutLevel()));
  SAME(AF_PEAK_LEVEL, m.get_AF_PEAK_LEVEL(), e.get_AF_PEAK_LEVEL());
  SAME(RSSI_DIVER_MAX_HOLD, m.get_RSSI_DIVER_MAX_HOLD(), e.get_RSSI_DIVER_MAX_HOLD());
  SAME(RSSI_DIVER_MIN_HOLD, m.get_RSSI_DIVER_MIN_HOLD(), e.get_RSSI_DIVER_MIN_HOLD());
  SAME(RSSI_a_MAX_HOLD, m.get_RSSI_a_MAX_HOLD(), e.get_RSSI_a_MAX_HOLD());
  SAME(RSSI_a_MIN_HOLD, m.get_RSSI_a_MIN_HOLD(), e.get_RSSI_a_MIN_HOLD());
  SAME(RSSI_b_MAX_HOLD, m.get_RSSI_b_MAX_HOLD(), e.get_RSSI_b_MAX_HOLD());
  SAME(RSSI_b_MIN_HOLD, m.get_RSSI_b_MIN_HOLD(), e.get_RSSI_b_MIN_HOLD());
  SAME(RSSI_c_MAX_HOLD, m.get_RSSI_c_MAX_HOLD(), e.get_RSSI_c_MAX_HOLD());
  SAME(RSSI_c_MIN_HOLD, m.get_RSSI_c_MIN_HOLD(), e.get_RSSI_c_MIN_HOLD());
  SAME(RSSI_d_MAX_HOLD, m.get_RSSI_d_MAX_HOLD(), e.get_RSSI_d_MAX_HOLD());
  SAME(RSSI_d_MIN_HOLD, m.get_RSSI_d_MIN_HOLD(), e.get_RSSI_d_MIN_HOLD());
  SAME(ZSN_IP_ADDRESS, m.get_ZSN_IP_ADDRESS(), e.get_ZSN_IP_ADDRESS());
  SAME(UnbalOutAtt, m.get_UnbalOutAtt(), C::ConvertUnbalOutAtt(e.GetUnbalOutAtt()));
  SAME(GroundLift, m.get_GroundLift(), C::ConvertGroundLift(e.GetGroundLift()));
  SAME(CodecMode, m.get_CodecMode(), C::ConvertCodecMode(e.GetCodecMode()));
  // The common status has a BandCode as well; the RxStatus or CommonStatus part of the prefix
  // tells the two apart in a failure message.
  SAME(BandCode, m.get_BandCode(), C::ConvertBandCode(e.GetBandCode()));
  SAME(AF_OUTPUT_Setting, m.get_AF_OUTPUT_Setting(), e.get_AF_OUTPUT_Setting());
  SAME(MAIN_OUT_LEVEL, m.get_MAIN_OUT_LEVEL(), e.get_MAIN_OUT_LEVEL());
  // The status shares its converter with the AUTO_FREQ_CHANGE_SETUP field of the common status.
  SAME(AUTO_FREQ_CHANGE_STATUS, m.get_AUTO_FREQ_CHANGE_STATUS(),
       C::ConvertAutoFreqChangeSetup(e.get_AUTO_FREQ_CHANGE_STATUS()));
}

// Several names here, such as IsBatteryAlerm and BatteryStatus, occur again in CompareMeta. They
// come from another block of the device, so both sets have to be compared.
void CompareRm(Comparison& c, const GNXRmStatus& m, const ctyx::CGNXRmStatus& e) {
  SAME(LinkMode, m.get_LinkMode(), C::ConvertRmLinkMode(e.GetLinkMode()));
  SAME(IsLink, m.get_IsLink(), e.IsLink());
  SAME(LQI, m.get_LQI(), e.get_LQI());
  SAME(Setting, m.get_Setting(), C::ConvertRmSetting(e.GetSetting()));
  SAME(VERSION, m.get_VERSION(), e.get_VERSION());
  SAME(IsSleepDispEnabled, m.get_IsSleepDispEnabled(), e.IsSleepDispEnabled());
  SAME(TX_NAME, m.get_TX_NAME(), e.get_TX_NAME());
  SAME(IsBatteryAlerm, m.get_IsBatteryAlerm(), e.IsBatteryAlerm());
  // The snapshot value is compared with the low byte of the engine's value: 0 to 255 pass
  // unchanged, and a negative -1 would be expected as 255. CompareMeta does the same for its
  // battery status.
  SAME(BatteryStatus, m.get_BatteryStatus(), e.GetBatteryStatus() & 0xFF);
  SAME(Battery_Voltage, m.get_Battery_Voltage(), e.GetBatteryVoltage());
  SAME(PARING_TX_VERSION, m.get_PARING_TX_VERSION(), e.get_PARING_TX_VERSION());
  SAME(LINK_ZSN_VERSION, m.get_LINK_ZSN_VERSION(), e.get_LINK_ZSN_VERSION());
}

// Some getters are spelled differently on the two sides, for example OtherRemoteSettings against
// OtherRemoteSetting and CODEC_Verion against CODEC_Ver; the label follows the snapshot's
// spelling.
void CompareMeta(Comparison& c, const GNXMetaData& m, const ctyx::CGNXMetaData& e) {
  SAME(InputLevelStatus, m.get_InputLevelStatus(), C::ConvertInputLevelStatus(e.GetInputLevelStatus()));
  SAME(IsAudioPeak, m.get_IsAudioPeak(), e.IsAudioPeak());
  SAME(IsBatteryAlerm, m.get_IsBatteryAlerm(), e.IsBatteryAlerm());
  SAME(BatteryStatus, m.get_BatteryStatus(), e.GetBatteryStatus() & 0xFF);
  SAME(BatteryVoltage, m.get_BatteryVoltage(), e.GetBatteryVoltage());
  SAME(LCF, m.get_LCF(), e.GetLCF());
  SAME(Time_hour, m.get_Time_hour(), e.get_Time_hour());
  SAME(Time_minutes, m.get_Time_minutes(), e.get_Time_minutes());
  SAME(ATT_Status, m.get_ATT_Status(), e.get_ATT_Status());
  SAME(OtherRemoteSettings, m.get_OtherRemoteSettings(), e.get_OtherRemoteSetting());
  SAME(TransmitterType, m.get_TransmitterType(), C::ConvertTransmitterType(e.GetTransmitterType()));
  SAME(BatteryAlarmTime, m.get_BatteryAlarmTime(), e.get_BatteryAlarmTime());
  SAME(PhantomStatus, m.get_PhantomStatus(), C::ConvertPhantomStatus(e.GetPhantomStatus()));
  SAME(EncryptionMode, m.get_EncryptionMode(), C::ConvertEncryptionMode(e.GetEncryptionMode()));
  SAME(SamplingFrequency, m.get_SamplingFrequency(), C::ConvertSamplingFrequency(e.GetSamplingFrequency()));
  SAME(OtherRemoteSettings2, m.get_OtherRemoteSettings2(), e.get_OtherRemoteSetting2());
  SAME(TransmitterName, m.get_TransmitterName(), e.get_Transmitter_Name());
  SAME(FirmwareVersion, m.get_FirmwareVersion(), e.get_Firmware_Ver());
  SAME(CODEC_Verion, m.get_CODEC_Verion(), e.get_CODEC_Ver());
  // Mode and value are two engine getters: the mode is an enum and gets converted, the value is
  // compared as it is.
  SAME(RF_POWER_mode, m.get_RF_POWER_mode(), C::ConvertRfPower(e.GetRfPowerMode()));
  SAME(RF_POWER_value, m.get_RF_POWER_value(), e.GetRfPowerValue());
  SAME(PowerSave, m.get_PowerSave(), C::ConvertPowerSave(e.GetPowerSave()));
  SAME(IsMetaSync, m.get_IsMetaSync(), e.IsMetaSync());
}

// Compares a whole receiver, whether it was registered by itself with an empty prefix or sits in a
// hub with a prefix such as "slot 0.". Each nested part gets its full path through c.Prefix, and
// the caller's prefix is back in place at the end.
void CompareReceiver(Comparison& c, const TyxDeviceGNX& m, const ctyx::CDeviceGNX& e) {
  // This must be a copy: GetPrefix returns a reference to the string that the Prefix calls below
  // overwrite, and the paths would otherwise grow from one part to the next.
  const std::string prefix = c.GetPrefix();
  CompareBase(c, m, e);
  SAME(HandleParentZQ, m.get_HandleParentZQ(), e.GetParentZQ());
  // The engine object has no such flag here, so it is derived from the parent handle: 0 means
  // standing alone, any other handle means mounted in that hub.
  SAME(IsMounted, m.get_IsMounted(), e.GetParentZQ() != 0);
  SAME(Destination, m.get_Destination(), C::ConvertDestination(e.GetDestination()));
  c.Prefix(prefix + "CommonStatus.");
  CompareCommon(c, m.get_CommonStatus(), e.GetCommonStatus());
  for (ctyx::Channel ch : {ctyx::CH_1, ctyx::CH_2}) {
    // The snapshot has one getter per channel while the engine takes the channel as an argument;
    // picking the pair here lets both channels share the comparisons below.
    const GNXChannelStatus& mc = ch == ctyx::CH_1 ? m.get_StatusChannel1() : m.get_StatusChannel2();
    const ctyx::CGNXChannelStatus& ec = e.GetChannelStatus(ch);
    c.Prefix(prefix + "StatusChannel" + std::to_string(ch) + ".");
    // Compared without a converter, so the bridge's channel enum has to use the same numbers as
    // the engine's.
    SAME(Channel, mc.get_Channel(), ch);
    c.Prefix(prefix + "StatusChannel" + std::to_string(ch) + ".RxStatus.");
    CompareRx(c, mc.get_RxStatus(), ec.GetRxStatus());
    c.Prefix(prefix + "StatusChannel" + std::to_string(ch) + ".RmStatus.");
    CompareRm(c, mc.get_RmStatus(), ec.GetRmStatus());
    c.Prefix(prefix + "StatusChannel" + std::to_string(ch) + ".MetaData.");
    CompareMeta(c, mc.get_MetaData(), ec.GetMetaData());
  }
  // The delay samples of the channel values 0, 1 and 2 that the receiver has.
  c.Prefix(prefix + "DelaySamples.");
  // Position in the snapshot's list, which has no gaps: it moves on only for channels that have a
  // sample. With samples for channels 1 and 2 they are items 0 and 1; with just a device-wide
  // sample, that one is item 0.
  int index = 0;
  for (ctyx::Channel ch : {ctyx::CH_Unspecified, ctyx::CH_1, ctyx::CH_2}) {
    const ctyx::CDelaySample* sample = e.GetDelaySample(ch);
    if (sample == nullptr) continue;
    const DelaySample* ms = m.get_DelaySamples().Item(index++);
    // A list that is too short is reported as a mismatch here instead of being dereferenced. The
    // index has already moved on, so the next channel is still looked up at its own place.
    if (ms == nullptr) {
      c.Fail("missing the sample of channel " + std::to_string(ch));
      continue;
    }
    // Both are output arguments of the call below; the start values keep them defined whatever
    // that call writes.
    float digital = 0, analog = 0;
    e.GetDelayMillisecond(ch, digital, analog);
    SAME(Channel, ms->get_Channel(), ch);
    SAME(DigitalSamplingFrequency, ms->get_DigitalSamplingFrequency(), sample->GetDigitalSamplingFrequency());
    SAME(AnalogSamplingFrequency, ms->get_AnalogSamplingFrequency(), sample->GetAnalogSamplingFrequency());
    // The times are compared exactly, so the snapshot must hold the very result of
    // GetDelayMillisecond and not a rounded one.
    SAME(DigitalDelayMilliSecond, ms->get_DigitalDelayMilliSecond(), digital);
    SAME(AnalogDelayMilliSecond, ms->get_AnalogDelayMilliSecond(), analog);
  }
  // By now index is the number of samples the engine object has. The loop finds missing entries,
  // and this check finds surplus ones at the end of the snapshot's list.
  SAME(Count, m.get_DelaySamples().get_Count(), index);
  // Back to the caller's prefix, under which the caller may go on comparing.
  c.Prefix(prefix);
}

// Random blocks: full-range bytes in odd rounds, small bytes (valid codes of
// most enumerated fields) in even ones.
Bytes RandomBytes(std::mt19937& random, std::size_t size, int round) {
  // Both bounds are inclusive, so small gives 0, 1, 2, 3 or 4. The distributions work on int
  // because the standard does not allow them for byte-sized types.
  std::uniform_int_distribution<int> full(0, 255), small(0, 4);
  Bytes bytes(size);
  // The generator belongs to the caller and keeps running from call to call, so rounds 1 and 3
  // both draw full-range bytes but not the same ones.
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(round % 2 == 1 ? full(random) : small(random));
  return bytes;
}

// A delay-sample block: digital frequency code, digital samples (high byte
// first), analog frequency code, analog samples.
Bytes DelayBlock(std::uint8_t digitalCode, std::uint16_t digital, std::uint8_t analogCode,
                 std::uint16_t analog) {
  // The casts to a byte keep the low eight bits. DelayBlock(2, 0x0123, 3, 0x0045) gives the bytes
  // 02 01 23 03 00 45.
  return {digitalCode, static_cast<std::uint8_t>(digital >> 8), static_cast<std::uint8_t>(digital),
          analogCode,  static_cast<std::uint8_t>(analog >> 8),  static_cast<std::uint8_t>(analog)};
}

// The reverse of DelayBlock, ending in the engine's own type. It reads bytes 0 to 5 without
// checking the size, so the caller has to make sure that the block has at least six.
ctyx::CDelaySample DelayOf(ctyx::Channel ch, const Bytes& block) {
  ctyx::CDelaySample sample(ch);
  // Codes 1 to 4 are cast directly; 0, 5 and above become Unknown, so no enum value outside the
  // known codes gets into the sample.
  auto frequency = [](std::uint8_t code) {
    return code >= 1 && code <= 4 ? static_cast<ctyx::SamplingFrequency>(code)
                                  : ctyx::SamplingFrequency::Unknown;
  };
  sample.SetDigitalSamplingFrequency(frequency(block[0]));
  // The setter gets the address of the first of two bytes, high byte first: offset 1 for the
  // digital samples and offset 4 for the analog ones, each right behind its frequency code.
  sample.SetDigitalDelaySamples(&block[1]);
  sample.SetAnalogSamplingFrequency(frequency(block[3]));
  sample.SetAnalogDelaySamples(&block[4]);
  return sample;
}

// Shared steps of the snapshot tests: register a simulated device and wait until it has been read,
// give it new random bytes, build the engine object expected from those bytes, then poll GetDevice
// until the snapshot agrees.
class BridgeSnapshots : public BridgeTest {
 protected:
  // An even count gives both kinds of bytes equal weight: rounds 1 and 3 are full-range, 2 and 4
  // small.
  static constexpr int kRounds = 4;

  // Returns 0 both when registering fails and when the device's DeviceUpdatedAlmostAll
  // notification does not come within kWaitMs, so callers need a single check against 0. The tests
  // call it after Initialize() and OnLine().
  std::uint32_t RegisterOnline(TypeOfDevice type, TypeOfModel model, const sim::SimDevice& device) {
    const std::uint32_t handle = Register(type, model, device);
    if (handle == 0) return 0;
    // The wait is tied to this handle, so a notification from another registered device does not
    // count.
    return recorder_.WaitFor(Notification::DeviceUpdatedAlmostAll, 1, kWaitMs, static_cast<int>(handle))
               ? handle
               : 0;
  }

  // New random status blocks for a simulated receiver.
  static void Scramble(sim::SimReceiver& rx, std::mt19937& random, int round) {
    // All seven blocks, one common and three for each of two channels, are replaced within one
    // WithState call. The destination and delay blocks are left alone, so what a test stored there
    // holds for all rounds.
    rx.WithState([&](sim::SimState& s) {
      s.blocks[sim::SimReceiver::kCommon] = RandomBytes(random, sim::gnx::kCommonSize, round);
      for (int ch = 1; ch <= 2; ++ch) {
        s.blocks[sim::SimReceiver::Rx(ch)] = RandomBytes(random, sim::gnx::kRxSize, round);
        s.blocks[sim::SimReceiver::Rm(ch)] = RandomBytes(random, sim::gnx::kRmSize, round);
        s.blocks[sim::SimReceiver::Meta(ch)] = RandomBytes(random, sim::gnx::kMetaSize, round);
      }
      return 0;
    });
  }
  // The engine's receiver object made from the simulated receiver's bytes.
  static std::unique_ptr<ctyx::CDeviceGNX> EngineReceiver(const sim::SimReceiver& rx, std::uint32_t handle,
                                                          ctyx::Model model, std::uint32_t parent) {
    // Starts from an empty object each time, so nothing from an earlier round can hide in the
    // expected values. It reads the simulator's current blocks and therefore has to be called
    // after Scramble.
    auto e = std::make_unique<ctyx::CDeviceGNX>();
    e->SetHandle(handle);
    e->SetIPAddress(rx.GetAddress().c_str());
    e->SetModel(model);
    // Has to equal the version the simulated receivers report, since CompareBase checks it; change
    // the two together.
    e->SetSystemVersion("1.23");
    e->SetParentZQ(parent);
    // at(0) throws if the simulated receiver has no destination byte, so a setup mistake ends the
    // test instead of giving a random expected value.
    e->SetDestination(static_cast<ctyx::Destination>(rx.GetBlock(sim::SimReceiver::kDestination).at(0)));
    const Bytes common = rx.GetBlock(sim::SimReceiver::kCommon);
    e->GetCommonStatus().SetRawData(common.data(), static_cast<std::uint32_t>(common.size()));
    for (ctyx::Channel ch : {ctyx::CH_1, ctyx::CH_2}) {
      const int n = static_cast<int>(ch);
      const Bytes rxBlock = rx.GetBlock(sim::SimReceiver::Rx(n));
      const Bytes rm = rx.GetBlock(sim::SimReceiver::Rm(n));
      const Bytes meta = rx.GetBlock(sim::SimReceiver::Meta(n));
      e->GetChannelStatus(ch).SetRxStatusRawData(rxBlock.data(), static_cast<std::uint32_t>(rxBlock.size()));
      e->GetChannelStatus(ch).SetRmStatusRawData(rm.data(), static_cast<std::uint32_t>(rm.size()));
      e->GetChannelStatus(ch).SetMetaDataRawData(meta.data(), static_cast<std::uint32_t>(meta.size()));
    }
    // Value 0 stands for a sample of the whole device, 1 and 2 for one per channel. The order is
    // the one in which CompareReceiver walks through the samples.
    for (ctyx::Channel ch : {ctyx::CH_Unspecified, ctyx::CH_1, ctyx::CH_2}) {
      const Bytes delay = rx.GetBlock(sim::SimReceiver::Delay(static_cast<int>(ch)));
      // A simulated receiver without a complete block for this value gets no sample, and
      // CompareReceiver then expects none in the snapshot either. The size check also guards the
      // fixed offsets that DelayOf reads.
      if (delay.size() >= 6) e->SetDelaySample(DelayOf(ch, delay));
    }
    return e;
  }

  // Waits until the snapshot matches the engine object in every field; the
  // mismatches of the last try otherwise.
  template <typename Compare>
  std::vector<std::string> Matches(std::uint32_t handle, Compare&& compare) {
    // Lives outside the lambda so that the result of the last try survives the polling. An empty
    // list means success.
    std::vector<std::string> mismatches;
    // The engine takes in changed device bytes some time after the simulator has been given them,
    // so the first snapshots may still show the round before. For the same reason compare can run
    // many times and must not use up what it captures.
    Eventually([&] {
      // A new Comparison for each try; otherwise mismatches from an outdated snapshot would stay
      // in the list and the test could no longer pass.
      Comparison c;
      const std::unique_ptr<TyxDevice> snapshot = engine_->GetDevice(handle);
      if (snapshot == nullptr) {
        c.Fail("no snapshot");
      } else {
        compare(c, *snapshot);
      }
      // Replaces the list of the try before and does not add to it.
      mismatches = c.Mismatches();
      return mismatches.empty();
    });
    return mismatches;
  }
};

// Covers a receiver registered directly, without a hub. Status blocks change each round, while
// destination and delay samples are set once before the engine starts and stay the same.
TEST_F(BridgeSnapshots, AReceiverMatchesTheEnginesReceiverInEveryField) {
  // Per-channel delay samples of a GNX-K20V.
  rx_.SetBlock(sim::SimReceiver::Delay(1), DelayBlock(2, 0x0123, 3, 0x0045));
  // Channel 2 gets digital code 4 with 512 samples and analog code 1 with 16, channel 1 above has
  // code 2 with 291 and code 3 with 69. As all the values differ, swapped channels or swapped
  // digital and analog parts show up.
  rx_.SetBlock(sim::SimReceiver::Delay(2), DelayBlock(4, 0x0200, 1, 0x0010));
  rx_.SetBlock(sim::SimReceiver::kDestination, {116});
  Initialize();
  ASSERT_TRUE(engine_->OnLine());
  const std::uint32_t handle = RegisterOnline(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
  ASSERT_NE(handle, 0u);
  // A fixed seed makes the byte sequence the same on every run with the same standard library, so
  // a failing round can be repeated.
  std::mt19937 random(13);
  for (int round = 1; round <= kRounds; ++round) {
    Scramble(rx_, random, round);
    // Built once per round, after Scramble and before the polling, so all tries are measured
    // against the same target. Parent 0 means that the receiver is not mounted.
    const auto expected = EngineReceiver(rx_, handle, ctyx::Model::GNX_K20V, 0);
    const auto compare = [&](Comparison& c, const TyxDevice& snapshot) {
      const auto* gnx = dynamic_cast<const TyxDeviceGNX*>(&snapshot);
      // The pointer form of dynamic_cast gives null for another kind of device, which becomes an
      // ordinary mismatch.
      if (gnx == nullptr) return c.Fail("not a receiver snapshot");
      CompareReceiver(c, *gnx, *expected);
    };
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print each
    // differing field. EXPECT lets the remaining rounds run.
    EXPECT_EQ(Matches(handle, compare), std::vector<std::string>{}) << "round " << round;
  }
  const auto snapshot = engine_->GetDevice(handle);
  // The reference form throws std::bad_cast if the kind is wrong, which also fails the test.
  const auto& gnx = dynamic_cast<const TyxDeviceGNX&>(*snapshot);
  EXPECT_EQ(gnx.get_DelaySamples().get_Count(), 2);
  // Destination code 116 is checked against a literal here, independent of the converter that
  // CompareReceiver applies to the expected value.
  EXPECT_EQ(gnx.get_Destination(), TypeOfDestination::J_WH_B_12G);
  EXPECT_FALSE(gnx.get_IsMounted());
}

// Only the hub is registered; the receivers in slots 0 and 2 are reached through it, and slot 1
// stays empty. A round passes when one and the same snapshot agrees in the hub's own status and in
// both mounted receivers.
TEST_F(BridgeSnapshots, AHubHoldsOneReceiverSnapshotPerSlotAtItsIndex) {
  Initialize();
  ASSERT_TRUE(engine_->OnLine());
  const std::uint32_t hub = RegisterOnline(TypeOfDevice::ZQ, TypeOfModel::ZQ_10, hub_);
  ASSERT_NE(hub, 0u);
  std::mt19937 random(29);
  for (int round = 1; round <= kRounds; ++round) {
    Scramble(*slot0_, random, round);
    Scramble(*slot2_, random, round);
    const Bytes status = RandomBytes(random, sim::SimHub::kStatusSize, round);
    hub_.SetStatus(status);
    ctyx::CZQCommonStatus common;
    // A status block that the engine's decoder rejects would leave nothing useful to compare with,
    // so the test stops here.
    ASSERT_TRUE(common.SetRawData(status.data(), static_cast<std::uint32_t>(status.size())));

    EXPECT_EQ(
        Matches(
            hub,
            [&](Comparison& c, const TyxDevice& snapshot) {
              const auto* zq = dynamic_cast<const TyxDeviceZQ*>(&snapshot);
              if (zq == nullptr) return c.Fail("not a hub snapshot");
              // Carries just the identity fields for CompareBase; the hub's status is compared
              // against common, which was decoded above.
              ctyx::CDeviceZQ base;
              base.SetHandle(hub);
              base.SetIPAddress(hub_.GetAddress().c_str());
              base.SetModel(ctyx::Model::ZQ_10);
              // The version the simulated hub has to report.
              base.SetSystemVersion("2.00");
              CompareBase(c, *zq, base);
              const ZQCommonStatus& m = zq->get_CommonStatus();
              c.Prefix("CommonStatus.");
              // The snapshot spells ALART where the engine has ALERT; both mean the same value.
              SAME(COMMON_ALART, m.get_COMMON_ALART(), common.get_COMMON_ALERT());
              SAME(MASKED_COMMON_ALART, m.get_MASKED_COMMON_ALART(), common.get_MASKED_COMMON_ALERT());
              SAME(COMMON_ERROR, m.get_COMMON_ERROR(), common.get_COMMON_ERROR());
              SAME(Has_CPU_EEPROM_Error, m.get_Has_CPU_EEPROM_Error(), common.Has_CPU_EEPROM_Error());
              SAME(Has_ANT_a_OvercurrentError, m.get_Has_ANT_a_OvercurrentError(),
                   common.Has_ANT_a_OvercurrentError());
              SAME(Has_ANT_b_OvercurrentError, m.get_Has_ANT_b_OvercurrentError(),
                   common.Has_ANT_b_OvercurrentError());
              SAME(ANT_ATT_a, m.get_ANT_ATT_a(), common.get_ANT_ATT_a());
              SAME(ANT_ATT_b, m.get_ANT_ATT_b(), common.get_ANT_ATT_b());
              SAME(ANT_DC_OUT, m.get_ANT_DC_OUT(), C::ConvertAntDcOut(common.GetANT_DC_OUT()));
              SAME(AnalogOutputLevel, m.get_AnalogOutputLevel(),
                   C::ConvertAnalogOutputLevel(common.GetAnalogOutputLevel()));
              SAME(AES_EBU_LVL, m.get_AES_EBU_LVL(), C::ConvertModeAESEBU(common.GetAES_EBU_LVL()));
              SAME(IsWordSyncLock, m.get_IsWordSyncLock(), common.IsWordSyncLock());
              SAME(WordSyncSetting, m.get_WordSyncSetting(),
                   C::ConvertWordSyncSource(common.GetWordSyncSetting()));
              SAME(HpMonitorMode, m.get_HpMonitorMode(), C::ConvertHpMonitorMode(common.GetHpMonitorMode()));
              SAME(ZQ_NAME, m.get_ZQ_NAME(), common.get_ZQ_NAME());
              CompareAlertFunction(c, m.get_ALERT_FUNCTION_SETTING(), common.get_ALERT_FUNCTION_SETTING());
              SAME(HP_MONITOR_SETTING, m.get_HP_MONITOR_SETTING(), common.get_HP_MONITOR_SETTING());
              SAME(IsEnableCH1, m.get_IsEnableCH1(), common.IsEnableCH1());
              SAME(IsEnableCH2, m.get_IsEnableCH2(), common.IsEnableCH2());
              SAME(IsEnableCH3, m.get_IsEnableCH3(), common.IsEnableCH3());
              SAME(IsEnableCH4, m.get_IsEnableCH4(), common.IsEnableCH4());
              SAME(IsEnableCH5, m.get_IsEnableCH5(), common.IsEnableCH5());
              SAME(IsEnableCH6, m.get_IsEnableCH6(), common.IsEnableCH6());
              SAME(QL_Sensitivity, m.get_QL_Sensitivity(),
                   C::ConvertQL_Sensitivity(common.GetQL_Sensitivity()));
              // The fields that follow belong to the hub itself, so the "CommonStatus." prefix has
              // to go.
              c.Prefix("");
              // The count covers all slots, including the empty one: index 1 is below 3 but gives
              // null, and index 3 is past the end and gives null too.
              SAME(ReceiverCount, zq->get_ReceiverCount(), 3);
              SAME(EmptySlot, zq->GetAtReceiver(1) == nullptr, true);
              SAME(PastTheSlots, zq->GetAtReceiver(3) == nullptr, true);
              for (int slot : {0, 2}) {
                // Hides the outer m, the hub's common status, for the rest of this loop body.
                const TyxDeviceGNX* m = zq->GetAtReceiver(slot);
                if (m == nullptr) {
                  c.Fail("no receiver in slot " + std::to_string(slot));
                  continue;
                }
                const sim::SimReceiver& device = slot == 0 ? *slot0_ : *slot2_;
                // Mounted receivers get handles of their own from the hub.
                const auto expected = EngineReceiver(device, m->get_Handle(), ctyx::Model::GNX_K10, hub);
                c.Prefix("slot " + std::to_string(slot) + ".");
                CompareReceiver(c, *m, *expected);
                // CompareReceiver leaves "slot N." in place, because that was its caller's prefix.
                // Without this reset, a missing receiver in the next slot would be reported under
                // the previous slot's name.
                c.Prefix("");
              }
            }),
        std::vector<std::string>{})
        << "round " << round;
  }
  const auto snapshot = engine_->GetDevice(hub);
  const auto& zq = dynamic_cast<const TyxDeviceZQ&>(*snapshot);
  // Fatal checks, because the lines below dereference both receivers.
  ASSERT_NE(zq.GetAtReceiver(0), nullptr);
  ASSERT_NE(zq.GetAtReceiver(2), nullptr);
  EXPECT_TRUE(zq.GetAtReceiver(0)->get_IsMounted());
  // In the loop, the expected handle of a mounted receiver was taken from the snapshot itself, so
  // it could not differ there. These two lines check that the handles are distinct and that slot 0
  // has a real one.
  EXPECT_NE(zq.GetAtReceiver(0)->get_Handle(), zq.GetAtReceiver(2)->get_Handle());
  EXPECT_NE(zq.GetAtReceiver(0)->get_Handle(), 0u);
  // A device-wide delay sample (channel value 0) for the GNX-K10.
  ASSERT_EQ(zq.GetAtReceiver(0)->get_DelaySamples().get_Count(), 1);
  EXPECT_EQ(zq.GetAtReceiver(0)->get_DelaySamples().Item(0)->get_Channel(), TypeOfChannel::CH_Unspecified);
}

// The charger and the remote unit are registered with the same engine and polled one after the
// other in each round, so each must keep its own data while the other one changes too.
TEST_F(BridgeSnapshots, AChargerAndARemoteUnitMatchTheEnginesObjects) {
  Initialize();
  ASSERT_TRUE(engine_->OnLine());
  const std::uint32_t qh = RegisterOnline(TypeOfDevice::QH, TypeOfModel::QH_HVM1, qh_);
  const std::uint32_t zsn = RegisterOnline(TypeOfDevice::ZSN, TypeOfModel::ZSN_10, zsn_);
  ASSERT_NE(qh, 0u);
  ASSERT_NE(zsn, 0u);
  // Read once, as the rounds change the status blocks and leave the version blocks as they are.
  const Bytes qhVersion = qh_.GetBlock("version");
  const Bytes zsnVersion = zsn_.GetBlock("version");
  std::mt19937 random(41);
  for (int round = 1; round <= kRounds; ++round) {
    const Bytes qhStatus = RandomBytes(random, sim::SimCharger::kStatusSize, round);
    const Bytes zsnStatus = RandomBytes(random, sim::SimRemoteUnit::kStatusSize, round);
    qh_.SetStatus(qhStatus);
    zsn_.SetStatus(zsnStatus);
    ctyx::CDeviceQH charger;
    // Output argument that the engine's setters require; the test does not look at it.
    std::uint32_t changed = 0;
    charger.SetHandle(qh);
    charger.SetIPAddress(qh_.GetAddress().c_str());
    // These setters take the raw blocks, so status and version fields of the expected object are
    // decoded by the engine itself. A rejected block ends the test, since the expected object
    // would be incomplete.
    ASSERT_TRUE(charger.SetStatusData(qhStatus.data(), static_cast<std::uint32_t>(qhStatus.size()), changed));
    ASSERT_TRUE(
        charger.SetVersionData(qhVersion.data(), static_cast<std::uint32_t>(qhVersion.size()), changed));
    ctyx::CDeviceZSN remote;
    remote.SetHandle(zsn);
    remote.SetIPAddress(zsn_.GetAddress().c_str());
    ASSERT_TRUE(
        remote.SetStatusData(zsnStatus.data(), static_cast<std::uint32_t>(zsnStatus.size()), changed));
    ASSERT_TRUE(
        remote.SetVersionData(zsnVersion.data(), static_cast<std::uint32_t>(zsnVersion.size()), changed));
    const auto compareCharger = [&](Comparison& c, const TyxDevice& snapshot) {
      const auto* m = dynamic_cast<const TyxDeviceQH*>(&snapshot);
      if (m == nullptr) return c.Fail("not a charger snapshot");
      CompareBase(c, *m, charger);
      const QHCommonStatus& mc = m->get_CommonStatus();
      const ctyx::CQHCommonStatus& ec = charger.GetCommonStatus();
      c.Prefix("CommonStatus.");
      SAME(QH_NAME, mc.get_QH_NAME(), ec.get_QH_NAME());
      SAME(VERSION, mc.get_VERSION(), ec.get_VERSION());
      SAME(CHARGE_MODE, mc.get_CHARGE_MODE(), C::ConvertQHChargeMode(ec.get_CHARGE_MODE()));
      SAME(COMMON_ERROR, mc.get_COMMON_ERROR(), ec.get_COMMON_ERROR());
      SAME(Has_EEPROM_Error, mc.get_Has_EEPROM_Error(), ec.IsErrorEEPROM());
      // The address held in the charger's common status, a different field from the device's
      // IPAddress in CompareBase, which is the simulated device's real address.
      SAME(IP_ADDRESS, mc.get_IP_ADDRESS(), ec.get_IP_ADDRESS());
      SAME(SUBNETMASK, mc.get_SUBNETMASK(), ec.get_SUBNETMASK());
      for (int i : {0, 1}) {
        // Slots are numbered from 0 in the engine and from 1 in the snapshot: i = 0 pairs
        // GetSlotStatus(0) with StatusSlot1.
        const QHSlotStatus& ms = i == 0 ? m->get_StatusSlot1() : m->get_StatusSlot2();
        const ctyx::CQHSlotStatus& es = *charger.GetSlotStatus(i);
        c.Prefix("StatusSlot" + std::to_string(i + 1) + ".");
        SAME(BLINK_STATUS, ms.get_BLINK_STATUS(), es.IsBlinkOn());
        SAME(SLOT_ERROR, ms.get_SLOT_ERROR(), es.get_SLOT_ERROR());
        SAME(Has_LowTemperature_Error, ms.get_Has_LowTemperature_Error(), es.IsErrorLowTemperature());
        SAME(Has_HighTemperature_Error, ms.get_Has_HighTemperature_Error(), es.IsErrorHighTemperature());
        SAME(Has_OverVoltage_Error, ms.get_Has_OverVoltage_Error(), es.IsErrorOverVoltage());
        SAME(Has_Err1_Error, ms.get_Has_Err1_Error(), es.IsErrorErr1());
        SAME(PERCENT, ms.get_PERCENT(), es.GetPercent());
        SAME(BatteryVoltage1, ms.get_BatteryVoltage1(), es.get_BatteryVoltage1());
        SAME(BatteryVoltage2, ms.get_BatteryVoltage2(), es.get_BatteryVoltage2());
        SAME(TempertureVoltage, ms.get_TempertureVoltage(), es.get_TempertureVoltage());
        SAME(Battery, ms.get_Battery(), es.HasBattery());
      }
    };
    EXPECT_EQ(Matches(qh, compareCharger), std::vector<std::string>{}) << "charger, round " << round;
    const auto compareRemote = [&](Comparison& c, const TyxDevice& snapshot) {
      const auto* m = dynamic_cast<const TyxDeviceZSN*>(&snapshot);
      if (m == nullptr) return c.Fail("not a remote-unit snapshot");
      CompareBase(c, *m, remote);
      // The snapshot shows the engine's system version twice, as SystemVersion in CompareBase and
      // as PackageVersion here; the two CPU versions are separate values.
      SAME(PackageVersion, m->get_PackageVersion(), remote.GetSystemVersion());
      SAME(MainCPUVersion, m->get_MainCPUVersion(), remote.GetMainCPUVersion());
      SAME(RmCPUVersion, m->get_RmCPUVersion(), remote.GetRmCPUVersion());
      SAME(ZSN_NAME, m->get_CommonStatus().get_ZSN_NAME(), remote.GetCommonStatus().get_ZSN_NAME());
    };
    EXPECT_EQ(Matches(zsn, compareRemote), std::vector<std::string>{}) << "remote unit, round " << round;
  }
}

// The blocks are not scrambled here, so the receiver keeps the name the simulator starts with, and
// the last check can use it as a literal.
TEST_F(BridgeSnapshots, AnUnknownHandleGivesNoSnapshotAndSnapshotsAreTheHostsOwn) {
  Initialize();
  ASSERT_TRUE(engine_->OnLine());
  const std::uint32_t handle = RegisterOnline(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
  ASSERT_NE(handle, 0u);
  // 0 is never a valid handle in these tests, as it stands for a failed registration. The next
  // line tries a nonzero handle that belongs to no device, with just one registered.
  EXPECT_EQ(engine_->GetDevice(0), nullptr);
  EXPECT_EQ(engine_->GetDevice(handle + 1000), nullptr);
  std::unique_ptr<TyxDevice> first = engine_->GetDevice(handle);
  ASSERT_NE(first, nullptr);
  // Changes the first snapshot through its setter. If snapshots shared data with the engine or
  // with each other, the new name would turn up in the second one.
  dynamic_cast<TyxDeviceGNX&>(*first).get_CommonStatus().set_RECEIVER_NAME("CHANGED");
  const std::unique_ptr<TyxDevice> second = engine_->GetDevice(handle);
  // The second snapshot still has the device's own name while the first, changed one is alive.
  EXPECT_EQ(dynamic_cast<TyxDeviceGNX&>(*second).get_CommonStatus().get_RECEIVER_NAME(), "STAGE LEFT");
}

}  // namespace
}  // namespace CorvaneTessalyEngine::testing
