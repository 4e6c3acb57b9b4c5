// The proxy's conversions of engine device and status objects into the
// host's snapshots, and of the alert-function and transmitter-information
// records both ways.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "bridge/CParamConverter.h"
#include "bridge/CTessalyEngineProxy.h"
#include "devices/model/CDelaySample.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceQH.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/CDeviceZSN.h"
#include "devices/model/CGNXChannelStatus.h"
#include "devices/model/CGNXCommonStatus.h"
#include "devices/model/CGNXMetaData.h"
#include "devices/model/CGNXRmStatus.h"
#include "devices/model/CGNXRxStatus.h"
#include "devices/model/CGNZInformation.h"
#include "devices/model/CQHCommonStatus.h"
#include "devices/model/CQHSlotStatus.h"
#include "devices/model/CTyxDevice.h"
#include "devices/model/CZQCommonStatus.h"
#include "devices/model/CZSNCommonStatus.h"
#include "devices/model/tagGNXAlertFunctionSetting.h"

namespace CorvaneTessalyEngine {

namespace {

// Copies the engine's device objects field by field into newly allocated host objects, so a
// snapshot is a picture of one moment and must be built again to show later changes. CreateDevice
// picks a builder by device type; the builder fills the shared base properties, then passes each
// nested status object to a Set function that writes into the part the snapshot already owns.
// Enumerated values mostly go through CParamConverter, while plain numbers, flags and names are
// handed over unchanged. The alert-function and GNZ records also have a reverse overload, chosen
// by argument types, that writes host values back into engine records.
template <typename E>
std::uint8_t Byte(E value) {
  // The cast keeps the low eight bits, so a value of 0x1FF would come out as 0xFF. It also accepts
  // scoped enumerations, which do not convert to an integer implicitly.
  return static_cast<std::uint8_t>(value);
}

using C = CParamConverter;

}  // namespace

// Returns a new snapshot owned by the caller, or null for a type without a builder, so the result
// has to be tested before use. The pointer is handed back as the base type and is later deleted
// through it, which requires TyxDevice to have a virtual destructor.
std::unique_ptr<TyxDevice> CTessalyEngineProxy::CreateDevice(const ctyx::CTyxDevice& device) {
  // The type tag alone decides the downcast. static_cast makes no runtime check, so GetType must
  // agree with the real class of the object; a mismatch would be undefined behaviour. A new device
  // type needs both its own case here and a builder.
  switch (device.GetType()) {
    case ctyx::DT_GNX:
      return CreateDeviceGNX(static_cast<const ctyx::CDeviceGNX&>(device));
    case ctyx::DT_ZSN:
      return CreateDeviceZSN(static_cast<const ctyx::CDeviceZSN&>(device));
    case ctyx::DT_ZQ:
      return CreateDeviceZQ(static_cast<const ctyx::CDeviceZQ&>(device));
    case ctyx::DT_QH:
      return CreateDeviceQH(static_cast<const ctyx::CDeviceQH&>(device));
    default:
      return nullptr;
  }
}

// Fills the properties common to the four device kinds. Each builder calls it right after
// allocation, so a property added here reaches all of them, including receivers nested inside a
// ZQ.
void CTessalyEngineProxy::SetBaseProperty(const ctyx::CTyxDevice& from, TyxDevice& to) {
  to.set_Handle(from.GetHandle());
  to.set_IPAddress(from.GetIPAddress());
  to.set_Alive(from.IsAlive());
  to.set_Available(from.IsAvailable());
  to.set_Model(C::ConvertModel(from.GetModel()));
  to.set_SystemVersion(from.GetSystemVersion());
}

// Serves both stand-alone receivers, through CreateDevice, and receivers mounted in a ZQ, through
// CreateDeviceZQ. The parent is stored as the value GetParentZQ returns, not as a link to the
// parent's snapshot.
std::unique_ptr<TyxDeviceGNX> CTessalyEngineProxy::CreateDeviceGNX(const ctyx::CDeviceGNX& from) {
  auto to = std::make_unique<TyxDeviceGNX>();
  SetBaseProperty(from, *to);
  to->set_Destination(C::ConvertDestination(from.GetDestination()));
  to->set_HandleParentZQ(from.GetParentZQ());
  SetCommonStatus(from.GetCommonStatus(), to->get_CommonStatus());
  SetChannelStatus(from.GetChannelStatus(ctyx::CH_1), to->get_StatusChannel1());
  SetChannelStatus(from.GetChannelStatus(ctyx::CH_2), to->get_StatusChannel2());
  // Tries the unspecified channel first, then 1 and 2, and adds just those that have a sample. The
  // list therefore holds zero to three entries and its positions do not identify channels: if only
  // channel 2 has a sample, that is the single entry. Readers must look at the Channel stored in
  // each one.
  for (ctyx::Channel channel : {ctyx::CH_Unspecified, ctyx::CH_1, ctyx::CH_2}) {
    DelaySample sample;
    if (SetDelaySample(from, channel, sample)) to->get_DelaySamples().Add(sample);
  }
  return to;
}

std::unique_ptr<TyxDeviceZSN> CTessalyEngineProxy::CreateDeviceZSN(const ctyx::CDeviceZSN& from) {
  auto to = std::make_unique<TyxDeviceZSN>();
  SetBaseProperty(from, *to);
  SetCommonStatus(from.GetCommonStatus(), to->get_CommonStatus());
  // The two CPU versions are read from the device itself, not from its common status, which is why
  // they are set here and not in SetCommonStatus.
  to->set_MainCPUVersion(from.GetMainCPUVersion());
  to->set_RmCPUVersion(from.GetRmCPUVersion());
  return to;
}

std::unique_ptr<TyxDeviceZQ> CTessalyEngineProxy::CreateDeviceZQ(const ctyx::CDeviceZQ& from) {
  auto to = std::make_unique<TyxDeviceZQ>();
  SetBaseProperty(from, *to);
  SetCommonStatus(from.GetCommonStatus(), to->get_CommonStatus());
  // Add is called once per slot in ascending order, with null standing for an empty slot, so that
  // position keeps matching slot number. With three slots and receivers in 0 and 2, the calls pass
  // a receiver, null and a receiver. Skipping the empty slot would move the last receiver to
  // position 1. Code that walks the result must expect null entries.
  for (int slot = 0; slot < from.GetSlotCount(); ++slot) {
    const ctyx::CDeviceGNX* receiver = from.GetMountedReceiver(slot);
    to->Add(receiver != nullptr ? CreateDeviceGNX(*receiver) : nullptr);
  }
  return to;
}

std::unique_ptr<TyxDeviceQH> CTessalyEngineProxy::CreateDeviceQH(const ctyx::CDeviceQH& from) {
  auto to = std::make_unique<TyxDeviceQH>();
  SetBaseProperty(from, *to);
  SetCommonStatus(from.GetCommonStatus(), to->get_CommonStatus());
  // Engine slots count from 0 while the snapshot's count from 1, so index 0 fills StatusSlot1 and
  // index 1 fills StatusSlot2. When the engine returns null for a slot, that part of the snapshot
  // keeps the values it was constructed with.
  if (const ctyx::CQHSlotStatus* slot = from.GetSlotStatus(0)) SetSlotStatus(*slot, to->get_StatusSlot1());
  if (const ctyx::CQHSlotStatus* slot = from.GetSlotStatus(1)) SetSlotStatus(*slot, to->get_StatusSlot2());
  return to;
}

// One of four overloads selected by the engine status type. It writes into the object it is given
// and allocates nothing itself, so the caller's snapshot stays the owner.
void CTessalyEngineProxy::SetCommonStatus(const ctyx::CGNXCommonStatus& from, GNXCommonStatus& to) {
  to.set_COMMON_ALERT(from.get_COMMON_ALERT());
  to.set_COMMON_ERROR(from.get_COMMON_ERROR());
  to.set_MASKED_COMMON_ALERT(from.get_MASKED_COMMON_ALERT());
  to.set_POWER_SW_STATE(from.get_POWER_SW_STATE());
  to.set_IsWordSyncLock(from.IsWordSyncLock());
  to.set_WordSyncSetting(C::ConvertWordSyncSource(from.GetWordSyncSetting()));
  // The four antenna values are narrowed by Byte instead of going through a converter, so the host
  // receives the engine's raw number. The ZQ overload does the same for its two.
  to.set_ANT_ATT_a(Byte(from.get_ANT_ATT_a()));
  to.set_ANT_ATT_b(Byte(from.get_ANT_ATT_b()));
  to.set_ANT_ATT_c(Byte(from.get_ANT_ATT_c()));
  to.set_ANT_ATT_d(Byte(from.get_ANT_ATT_d()));
  to.set_ANT_DC_OUT(C::ConvertAntDcOut(from.GetANT_DC_OUT()));
  to.set_BandCode(C::ConvertBandCode(from.GetBandCode()));
  to.set_IsDelayAdjust(from.IsDelayAdjust());
  to.set_RECEIVER_NAME(from.get_RECEIVER_NAME());
  // The alert settings are a nested record, filled in place by the engine-to-host overload of
  // SetAlertFunctionSetting.
  SetAlertFunctionSetting(from.get_ALERT_FUNCTION_SETTING(), to.get_ALERT_FUNCTION_SETTING());
  to.set_BandBlockCode(C::ConvertBandBlockCode(from.GetBandBlockCode()));
  to.set_QL_Sensitivity(C::ConvertQL_Sensitivity(from.GetQL_Sensitivity()));
  to.set_DANTE_ID(from.get_DANTE_ID());
  to.set_DIVERSITY_SETTING(C::ConvertDiversitySetting(from.get_DIVERSITY_SETTING()));
  to.set_MONITORING_MODE(C::ConvertMonitoringMode(from.get_MONITORING_MODE()));
  to.set_SUBOUT_SELECT(C::ConvertSuboutSelect(from.get_SUBOUT_SELECT()));
  to.set_OUTPUT_SWAP(C::ConvertOutputSwap(from.get_OUTPUT_SWAP()));
  to.set_RX_SETTING_LOCK(C::ConvertSettingLock(from.get_RX_SETTING_LOCK()));
  to.set_NETWORK_MODE(C::ConvertNetworkMode(from.get_NETWORK_MODE()));
  to.set_RX_IP_MODE(C::ConvertIpMode(from.get_RX_IP_MODE()));
  to.set_RX_IP_ADDRESS(from.get_RX_IP_ADDRESS());
  to.set_RX_SUBNETMASK(from.get_RX_SUBNETMASK());
  to.set_DANTE_IP_MODE(C::ConvertIpMode(from.get_DANTE_IP_MODE()));
  to.set_DANTE_IP_ADDRESS(from.get_DANTE_IP_ADDRESS());
  to.set_DANTE_SUBNETMASK(from.get_DANTE_SUBNETMASK());
  to.set_REDUNDANT_IP_MODE(C::ConvertIpMode(from.get_REDUNDANT_IP_MODE()));
  to.set_REDUNDANT_IP_ADDRESS(from.get_REDUNDANT_IP_ADDRESS());
  to.set_REDUNDANT_SUBNETMASK(from.get_REDUNDANT_SUBNETMASK());
  to.set_AUTO_FREQ_CHANGE_SETUP(C::ConvertAutoFreqChangeSetup(from.get_AUTO_FREQ_CHANGE_SETUP()));
  to.set_DANTE_ID_MODE(C::ConvertDanteIdMode(from.get_DANTE_ID_MODE()));
}

void CTessalyEngineProxy::SetCommonStatus(const ctyx::CZQCommonStatus& from, ZQCommonStatus& to) {
  // The host setters spell this ALART while the engine getters spell it ALERT; both refer to the
  // same value. The next line follows the same pattern.
  to.set_COMMON_ALART(from.get_COMMON_ALERT());
  to.set_MASKED_COMMON_ALART(from.get_MASKED_COMMON_ALERT());
  to.set_COMMON_ERROR(from.get_COMMON_ERROR());
  to.set_ANT_ATT_a(Byte(from.get_ANT_ATT_a()));
  to.set_ANT_ATT_b(Byte(from.get_ANT_ATT_b()));
  to.set_ANT_DC_OUT(C::ConvertAntDcOut(from.GetANT_DC_OUT()));
  to.set_AnalogOutputLevel(C::ConvertAnalogOutputLevel(from.GetAnalogOutputLevel()));
  to.set_AES_EBU_LVL(C::ConvertModeAESEBU(from.GetAES_EBU_LVL()));
  to.set_IsWordSyncLock(from.IsWordSyncLock());
  to.set_WordSyncSetting(C::ConvertWordSyncSource(from.GetWordSyncSetting()));
  to.set_HpMonitorMode(C::ConvertHpMonitorMode(from.GetHpMonitorMode()));
  to.set_ZQ_NAME(from.get_ZQ_NAME());
  SetAlertFunctionSetting(from.get_ALERT_FUNCTION_SETTING(), to.get_ALERT_FUNCTION_SETTING());
  to.set_HP_MONITOR_SETTING(from.get_HP_MONITOR_SETTING());
  to.set_QL_Sensitivity(C::ConvertQL_Sensitivity(from.GetQL_Sensitivity()));
}

void CTessalyEngineProxy::SetCommonStatus(const ctyx::CZSNCommonStatus& from, ZSNCommonStatus& to) {
  to.set_ZSN_NAME(from.get_ZSN_NAME());
}

void CTessalyEngineProxy::SetCommonStatus(const ctyx::CQHCommonStatus& from, QHCommonStatus& to) {
  to.set_QH_NAME(from.get_QH_NAME());
  to.set_VERSION(from.get_VERSION());
  to.set_CHARGE_MODE(C::ConvertQHChargeMode(from.get_CHARGE_MODE()));
  to.set_COMMON_ERROR(from.get_COMMON_ERROR());
  // This address comes from the status record and is separate from the IPAddress that
  // SetBaseProperty takes from the device, so the snapshot carries both.
  to.set_IP_ADDRESS(from.get_IP_ADDRESS());
  to.set_SUBNETMASK(from.get_SUBNETMASK());
}

// Called twice per receiver, once for each channel. The channel number is taken from the status
// object, not from the caller's choice of target, so it reports what the engine says.
void CTessalyEngineProxy::SetChannelStatus(const ctyx::CGNXChannelStatus& from, GNXChannelStatus& to) {
  to.set_Channel(C::ConvertChannel(from.GetChannel()));
  SetRxStatus(from.GetRxStatus(), to.get_RxStatus());
  SetRmStatus(from.GetRmStatus(), to.get_RmStatus());
  SetMetaData(from.GetMetaData(), to.get_MetaData());
}

void CTessalyEngineProxy::SetRxStatus(const ctyx::CGNXRxStatus& from, GNXRxStatus& to) {
  to.set_RX_ALERT(from.get_RX_ALERT());
  to.set_MASKED_RX_ALERT(from.get_MASKED_RX_ALERT());
  to.set_RX_ERROR(from.get_RX_ERROR());
  to.set_ScanMode(C::ConvertScanMode(from.GetScanMode()));
  to.set_DIVERSITY_SEL(C::ConvertDiversitySel(from.get_DIVERSITY_SEL()));
  to.set_RSSI_SEL(from.get_RSSI_SEL());
  to.set_RSSI_a(from.get_RSSI_a());
  to.set_RSSI_b(from.get_RSSI_b());
  to.set_RSSI_c(from.get_RSSI_c());
  to.set_RSSI_d(from.get_RSSI_d());
  to.set_QL(from.get_QL());
  to.set_AF_LEVEL(from.get_AF_LEVEL());
  to.set_GP(from.get_GP());
  to.set_CH(from.get_CH());
  to.set_EncryptionMode(C::ConvertEncryptionMode(from.GetEncryptionMode()));
  to.set_PASSWORD(from.get_PASSWORD());
  to.set_BalOutLevel(C::ConvertBalOutLevel(from.GetBalOutLevel()));
  to.set_AF_PEAK_LEVEL(from.get_AF_PEAK_LEVEL());
  to.set_RSSI_DIVER_MAX_HOLD(from.get_RSSI_DIVER_MAX_HOLD());
  to.set_RSSI_DIVER_MIN_HOLD(from.get_RSSI_DIVER_MIN_HOLD());
  to.set_RSSI_a_MAX_HOLD(from.get_RSSI_a_MAX_HOLD());
  to.set_RSSI_a_MIN_HOLD(from.get_RSSI_a_MIN_HOLD());
  to.set_RSSI_b_MAX_HOLD(from.get_RSSI_b_MAX_HOLD());
  to.set_RSSI_b_MIN_HOLD(from.get_RSSI_b_MIN_HOLD());
  to.set_RSSI_c_MAX_HOLD(from.get_RSSI_c_MAX_HOLD());
  to.set_RSSI_c_MIN_HOLD(from.get_RSSI_c_MIN_HOLD());
  to.set_RSSI_d_MAX_HOLD(from.get_RSSI_d_MAX_HOLD());
  to.set_RSSI_d_MIN_HOLD(from.get_RSSI_d_MIN_HOLD());
  to.set_ZSN_IP_ADDRESS(from.get_ZSN_IP_ADDRESS());
  to.set_UnbalOutAtt(C::ConvertUnbalOutAtt(from.GetUnbalOutAtt()));
  to.set_GroundLift(C::ConvertGroundLift(from.GetGroundLift()));
  to.set_CodecMode(C::ConvertCodecMode(from.GetCodecMode()));
  to.set_BandCode(C::ConvertBandCode(from.GetBandCode()));
  to.set_AF_OUTPUT_Setting(from.get_AF_OUTPUT_Setting());
  to.set_MAIN_OUT_LEVEL(from.get_MAIN_OUT_LEVEL());
  // The status goes through the same converter as the AUTO_FREQ_CHANGE_SETUP setting in the common
  // status, so a change to that mapping affects both fields.
  to.set_AUTO_FREQ_CHANGE_STATUS(C::ConvertAutoFreqChangeSetup(from.get_AUTO_FREQ_CHANGE_STATUS()));
}

void CTessalyEngineProxy::SetRmStatus(const ctyx::CGNXRmStatus& from, GNXRmStatus& to) {
  to.set_LinkMode(C::ConvertRmLinkMode(from.GetLinkMode()));
  to.set_IsLink(from.IsLink());
  to.set_LQI(from.get_LQI());
  to.set_Setting(C::ConvertRmSetting(from.GetSetting()));
  to.set_VERSION(from.get_VERSION());
  to.set_IsSleepDispEnabled(from.IsSleepDispEnabled());
  to.set_TX_NAME(from.get_TX_NAME());
  to.set_IsBatteryAlerm(from.IsBatteryAlerm());
  // The mask keeps the low eight bits and drops anything above them: 0x0163 becomes 0x63, which is
  // 99. SetMetaData narrows its own battery status in the same way, so the two should be changed
  // together.
  to.set_BatteryStatus(static_cast<std::uint8_t>(from.GetBatteryStatus() & 0xFF));
  to.set_Battery_Voltage(from.GetBatteryVoltage());
  to.set_PARING_TX_VERSION(from.get_PARING_TX_VERSION());
  to.set_LINK_ZSN_VERSION(from.get_LINK_ZSN_VERSION());
}

void CTessalyEngineProxy::SetMetaData(const ctyx::CGNXMetaData& from, GNXMetaData& to) {
  to.set_InputLevelStatus(C::ConvertInputLevelStatus(from.GetInputLevelStatus()));
  to.set_IsAudioPeak(from.IsAudioPeak());
  // Battery and encryption values here come from the metadata object. Similar fields in the Rm and
  // Rx statuses are read from their own sources, so the copies can differ within one snapshot and
  // are not reconciled.
  to.set_IsBatteryAlerm(from.IsBatteryAlerm());
  to.set_BatteryStatus(static_cast<std::uint8_t>(from.GetBatteryStatus() & 0xFF));
  to.set_BatteryVoltage(from.GetBatteryVoltage());
  to.set_LCF(from.GetLCF());
  to.set_Time_hour(from.get_Time_hour());
  to.set_Time_minutes(from.get_Time_minutes());
  to.set_ATT_Status(from.get_ATT_Status());
  to.set_OtherRemoteSettings(from.get_OtherRemoteSetting());
  to.set_TransmitterType(C::ConvertTransmitterType(from.GetTransmitterType()));
  to.set_BatteryAlarmTime(from.get_BatteryAlarmTime());
  to.set_PhantomStatus(C::ConvertPhantomStatus(from.GetPhantomStatus()));
  to.set_EncryptionMode(C::ConvertEncryptionMode(from.GetEncryptionMode()));
  to.set_SamplingFrequency(C::ConvertSamplingFrequency(from.GetSamplingFrequency()));
  to.set_OtherRemoteSettings2(from.get_OtherRemoteSetting2());
  to.set_TransmitterName(from.get_Transmitter_Name());
  to.set_FirmwareVersion(from.get_Firmware_Ver());
  to.set_CODEC_Verion(from.get_CODEC_Ver());
  to.set_RF_POWER_mode(C::ConvertRfPower(from.GetRfPowerMode()));
  to.set_RF_POWER_value(from.GetRfPowerValue());
  to.set_PowerSave(C::ConvertPowerSave(from.GetPowerSave()));
  to.set_IsMetaSync(from.IsMetaSync());
}

void CTessalyEngineProxy::SetSlotStatus(const ctyx::CQHSlotStatus& from, QHSlotStatus& to) {
  to.set_BLINK_STATUS(from.IsBlinkOn());
  to.set_SLOT_ERROR(from.get_SLOT_ERROR());
  to.set_PERCENT(from.GetPercent());
  to.set_BatteryVoltage1(from.get_BatteryVoltage1());
  to.set_BatteryVoltage2(from.get_BatteryVoltage2());
  to.set_TempertureVoltage(from.get_TempertureVoltage());
  to.set_Battery(from.HasBattery());
}

// Returns whether the engine has a sample for the channel. On false, the target is left untouched
// and the caller must not add it to the list.
bool CTessalyEngineProxy::SetDelaySample(const ctyx::CDeviceGNX& receiver, ctyx::Channel channel,
                                         DelaySample& to) {
  const ctyx::CDelaySample* sample = receiver.GetDelaySample(channel);
  if (sample == nullptr) return false;
  float digital = 0.0f;
  float analog = 0.0f;
  // Both results are floats, digital first and analog second, so swapping them would still
  // compile. They start at zero to have a defined value before the call. The delays come from the
  // receiver, whereas the sampling frequencies below come from the sample.
  receiver.GetDelayMillisecond(channel, digital, analog);
  to.set_Channel(C::ConvertChannel(channel));
  to.set_DigitalSamplingFrequency(C::ConvertSamplingFrequency(sample->GetDigitalSamplingFrequency()));
  to.set_AnalogSamplingFrequency(C::ConvertSamplingFrequency(sample->GetAnalogSamplingFrequency()));
  to.set_DigitalDelayMilliSecond(digital);
  to.set_AnalogDelayMilliSecond(analog);
  return true;
}

// Overwrites all eight flags, so nothing from the target's earlier state survives. A flag added
// here also has to be added to the reverse overload, or it would be lost on the way back to the
// engine.
void CTessalyEngineProxy::SetAlertFunctionSetting(const ctyx::tagGNXAlertFunctionSetting& from,
                                                  AlertFunctionSetting& to) {
  to.set_RF_low(from.RF_low);
  to.set_RF_over(from.RF_over);
  to.set_QL_low(from.QL_low);
  to.set_AF_peak(from.AF_peak);
  to.set_Transmitter_battery_low(from.Transmitter_battery_low);
  to.set_Encryption_unmatch(from.Encryption_unmatch);
  to.set_External_word_sync(from.External_word_sync);
  to.set_Codec_mode_unmatch(from.Codec_mode_unmatch);
}

void CTessalyEngineProxy::SetAlertFunctionSetting(const AlertFunctionSetting& from,
                                                  ctyx::tagGNXAlertFunctionSetting& to) {
  to.RF_low = from.get_RF_low();
  to.RF_over = from.get_RF_over();
  to.QL_low = from.get_QL_low();
  to.AF_peak = from.get_AF_peak();
  to.Transmitter_battery_low = from.get_Transmitter_battery_low();
  to.Encryption_unmatch = from.get_Encryption_unmatch();
  to.External_word_sync = from.get_External_word_sync();
  to.Codec_mode_unmatch = from.get_Codec_mode_unmatch();
}

void CTessalyEngineProxy::SetGNZInformation(const ctyx::CGNZInformation& from, GnzInformation& to) {
  to.set_BAND_CODE(C::ConvertBandCode(from.GetBandCode()));
  // The engine fills a vector supplied by the caller, so a local one receives the values and is
  // then moved into the snapshot, sparing a second copy of the elements. The LCF table below is
  // handled the same way.
  std::vector<std::uint16_t> power;
  from.GetRfPower(power);
  to.set_RF_POWER_TABLE(std::move(power));
  to.set_INPUT_LEVEL_TABLE(from.GetInputLevelTable());
  to.set_ATT_STEP(from.GetAttStep());
  to.set_ATT_MAX(from.GetAttMax());
  to.set_ATT_MIN(from.GetAttMin());
  std::vector<std::uint8_t> lcf;
  from.GetLCF(lcf);
  to.set_LCF_TABLE(std::move(lcf));
  to.set_PHANTOM_TABLE(from.GetPhantomTable());
}

// Reverse of the overload above. The two tables are passed on entry by entry and nothing is
// cleared first, so the target should be a record whose tables are still empty.
void CTessalyEngineProxy::SetGNZInformation(const GnzInformation& from, ctyx::CGNZInformation& to) {
  to.SetBandCode(C::ConvertBandCode(from.get_BAND_CODE()));
  // Calls AddRfPower once per entry in table order: a table of 10 and 50 gives a call with 10,
  // then one with 50. An empty table makes no calls.
  for (std::uint16_t power : from.get_RF_POWER_TABLE()) to.AddRfPower(power);
  to.SetInputLevelTable(from.get_INPUT_LEVEL_TABLE());
  to.SetAttStep(from.get_ATT_STEP());
  to.SetAttMax(from.get_ATT_MAX());
  to.SetAttMin(from.get_ATT_MIN());
  for (std::uint8_t lcf : from.get_LCF_TABLE()) to.AddLCF(lcf);
  to.SetPhantomTable(from.get_PHANTOM_TABLE());
}

}  // namespace CorvaneTessalyEngine
