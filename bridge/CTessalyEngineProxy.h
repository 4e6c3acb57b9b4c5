// The native side of the host's façade: owns the engine object and the
// bridge's callback object, forwards every call with its arguments and
// results converted, and answers with the empty result when there is no
// engine.  The conversion members turn engine objects into the host's data
// classes and back.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/AlertFunctionSetting.h"
#include "bridge/CPAFormatData.h"
#include "bridge/ChannelScanResult.h"
#include "bridge/DateTime.h"
#include "bridge/DelaySample.h"
#include "bridge/DeviceFinderParam.h"
#include "bridge/DeviceUpdateInfomation.h"
#include "bridge/Enumerations.h"
#include "bridge/GNF2MiscData.h"
#include "bridge/GNXChannelStatus.h"
#include "bridge/GNXCommonStatus.h"
#include "bridge/GNXMetaData.h"
#include "bridge/GNXRmStatus.h"
#include "bridge/GNXRxStatus.h"
#include "bridge/GNZCommandStatus.h"
#include "bridge/GPCHtoTX.h"
#include "bridge/GnzInformation.h"
#include "bridge/MessageLogItem.h"
#include "bridge/MountedReceiverList.h"
#include "bridge/PollingConfig.h"
#include "bridge/QHCommonStatus.h"
#include "bridge/QHSlotStatus.h"
#include "bridge/SCDATFormatData.h"
#include "bridge/SGNX.h"
#include "bridge/SGNXChannel.h"
#include "bridge/SGNZ.h"
#include "bridge/SRDAlert.h"
#include "bridge/SRDFormatData.h"
#include "bridge/SRDMark.h"
#include "bridge/SRDSaveSetting.h"
#include "bridge/SZQ.h"
#include "bridge/SecureKeyStat.h"
#include "bridge/TyxDevice.h"
#include "bridge/TyxDeviceGNX.h"
#include "bridge/TyxDeviceQH.h"
#include "bridge/TyxDeviceZQ.h"
#include "bridge/TyxDeviceZSN.h"
#include "bridge/ZQCommonStatus.h"
#include "bridge/ZSNCommonStatus.h"
#include "devices/model/TyxTypes.h"

class CSRDFile;
class CSRDSaveSetting;
class CTessalyEngine;

namespace ctyx {
class CTyxDevice;
class CDeviceGNX;
class CDeviceZSN;
class CDeviceZQ;
class CDeviceQH;
class CGNXCommonStatus;
class CZQCommonStatus;
class CZSNCommonStatus;
class CQHCommonStatus;
class CGNXChannelStatus;
class CGNXRxStatus;
class CGNXRmStatus;
class CGNXMetaData;
class CQHSlotStatus;
class CGNZInformation;
struct tagGNXAlertFunctionSetting;
class CLogSRData;
struct tagDIOPropGNXCh;
struct tagLogSRDateTime;
}  // namespace ctyx

namespace nativeHelper {
class DeviceUpdateInfo;
}  // namespace nativeHelper

namespace CorvaneTessalyEngine {

class CTessalyEngineCallbackImpl;

class CTessalyEngineProxy {
 public:
  CTessalyEngineProxy() = default;
  // Runs Uninitialize.
  ~CTessalyEngineProxy();
  CTessalyEngineProxy(const CTessalyEngineProxy&) = delete;
  CTessalyEngineProxy& operator=(const CTessalyEngineProxy&) = delete;

  // Lifetime.
  // False when an engine exists; otherwise makes the engine and the callback
  // object and initialises the engine with the host's polling rows.  Both
  // stay, also when that fails.
  bool Initialize(TypeOfLocation location, const char* path, const PollingConfig& config);
  // Deletes the engine (which stops its threads), then the callback object.
  bool Uninitialize();
  bool OnLine();
  // The engine's OffLine, then the pending small updates are dropped.
  bool OffLine();
  static bool StartLogger(const char* path, int level);
  static void EndLogger();

  // Detection and devices.
  bool DetectDevice(const DeviceFinderParam& param);
  std::unique_ptr<TyxDevice> GetDevice(std::uint32_t handle);
  // Empty without a callback object or with nothing pending.
  DeviceUpdateInfomation GetDeviceUpdateInfo(std::uint32_t handle);
  bool RegisterDevice(TypeOfDevice type, TypeOfModel model, const char* ipAddress);
  bool RegisterDevice(std::uint32_t handle);
  bool UnregisterDevice(std::uint32_t handle);
  bool StartMonitor(std::uint32_t handle);
  bool EndMonitor(std::uint32_t handle);
  bool TryToReconnect(std::uint32_t handle);
  bool ChangeIpAddress(std::uint32_t handle, const char* ipAddress);
  bool ChangeModel(std::uint32_t handle, TypeOfModel model);
  bool SetReceiveChannelFrequency(std::uint32_t handle, TypeOfChannel channel, double mhz);
  // Removal, then one engine call per entry in order, the final one marked
  // last; a hub left without that final call is polled again as before.
  bool SetReceiverToZQ(std::uint32_t hubHandle, const MountedReceiverList& receivers);
  bool zq_UpdateReceiverInfo(std::uint32_t handle);

  // Receiver and hub settings.
  bool gnx_ALERT_FUNCTION_SETTING(std::uint32_t handle, const AlertFunctionSetting& afs);
  bool zq_ALERT_FUNCTION_SETTING(std::uint32_t handle, const AlertFunctionSetting& afs);

  // Forwarding settings and actions (CTessalyEngineProxySettings.cpp).
  // Receiver settings.
  bool gnx_ANT_ATT(std::uint32_t unDeviceHandle, TypeOfAntAtt a, TypeOfAntAtt b);
  bool gnx_ANT_ATT_V2(std::uint32_t unDeviceHandle, std::uint8_t btANT_ATT_a, std::uint8_t btANT_ATT_b,
                      std::uint8_t btANT_ATT_c, std::uint8_t btANT_ATT_d);
  bool gnx_ANT_DC_OUTPUT(std::uint32_t unDeviceHandle, TypeOfAntDcOut eTypeOfAntDcOut);
  bool gnx_WORD_SYNC_SOURCE(std::uint32_t unDeviceHandle, TypeOfWordSyncSource eTypeOfWordSyncSource);
  bool gnx_RECEIVER_NAME(std::uint32_t unDeviceHandle, const char* strName);
  bool gnx_DELAY_ADJUST(std::uint32_t unDeviceHandle, bool bON);
  bool gnx_BAND_BLOCK_SELECT(std::uint32_t unDeviceHandle, TypeOfBandBlockCode eTypeOfBandBlockCode);
  bool gnx_QL_SENSITIVITY(std::uint32_t unDeviceHandle, TypeOfQL_Sensitivity eTypeOfQL_Sensitivity);
  bool gnx_DANTE_ID(std::uint32_t unDeviceHandle, const char* strID);
  bool gnx_DIVERSITY_SETTING(std::uint32_t unDeviceHandle, TypeOfDiversitySetting eSetting);
  bool gnx_MONITORING_MODE(std::uint32_t unDeviceHandle, TypeOfMonitoringMode eMode);
  bool gnx_SUBOUT_SELECT(std::uint32_t unDeviceHandle, TypeOfSuboutSelect eSelect);
  bool gnx_OUTPUT_SWAP(std::uint32_t unDeviceHandle, TypeOfOutputSwap eSwap);
  bool gnx_RX_SETTING_LOCK(std::uint32_t unDeviceHandle, TypeOfSettingLock eLock);

  // Receiver channel settings.
  bool gnx_BAND_SELECT(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, TypeOfBandCode eTypeOfBandCode);
  bool gnx_GP_CH(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, TypeOfBandCode eTypeOfBandCode,
                 std::uint8_t btGP, std::uint16_t wCH);
  bool gnx_ENCRYPTION(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                      TypeOfEncryptionMode eTypeOfEncryptionMode);
  bool gnx_PASSWORD(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, const char* strPassword);
  bool gnx_ANALOG_OUTPUT_LEVEL(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                               TypeOfAnalogOutputLevel eTypeOfAnalogOutputLevel);
  bool gnx_UNBAL_OUT_ATT(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                         TypeOfUnbalOutAtt eTypeUnbalOutAtt);
  bool gnx_GROUND_LIFT(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                       TypeOfGroundLift eTypeGroundLift);
  bool gnx_CODEC_MODE(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, TypeOfCodecMode eTypeCodecMode);
  bool gnx_AF_OUTPUT(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                     std::uint8_t btDigitalOutAndAnalogOut);
  bool gnx_MAIN_OUT_LEVEL(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, std::uint8_t btLevel);
  bool gnx_RF_REMOTE(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, TypeOfRmSetting eTypeOfRmSetting);
  bool gnx_PAIRING_SELECT(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                          std::uint8_t btParingListIndex, const char* strTxName);
  bool gnx_PAIRING_COMPLE(std::uint32_t unDeviceHandle, TypeOfChannel eChannel);

  // Transmitter commands and scans through a receiver channel.
  bool gnx_CHANNEL_SCAN_CLEAR_SCAN(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                   std::uint8_t btRepeatCount, std::uint8_t btBand, std::uint8_t btGP);
  bool gnx_CHANNEL_SCAN_ACTIVE_SCAN(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                    std::uint8_t btRepeatCount, std::uint8_t btBand, std::uint8_t btGP);
  bool gnx_CHANNEL_SCAN_SPECTRUM_SCAN(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                      std::uint8_t btRepeatCount, std::uint8_t btBand, std::uint8_t btGP,
                                      std::uint16_t wStartCH, std::uint16_t wEndCH);
  bool gnx_CHANNEL_SCAN_SCAN_STOP(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, std::uint8_t btBand,
                                  std::uint8_t btGP);
  bool gnx_TX_POWER_SAVE(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                         TypeOfPowerSave eTypeOfPowerSave);
  bool gnx_TX_RF_POWER(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, TypeOfRfPower eTypeOfRfPower,
                       std::uint16_t wPowerAsMW);
  bool gnx_TX_INPUT_LEVEL(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                          TypeOfInputLevelStatus eTypeOfInputLevelStatus, bool bAudioPeak, std::int8_t chATT);
  bool gnx_TX_LCF(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, std::uint16_t wActualLCF);
  bool gnx_TX_48V(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                  TypeOfPhantomStatus eTypeOfPhantomStatus);
  bool gnx_TX_ATT(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, std::int8_t chATT);
  bool gnx_TX_NAME(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, const char* strName);
  bool gnx_TX_MIC_LINE_SEL(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                           TypeOfInputLevelStatus eTypeOfInputLevelStatus);
  bool gnx_TX_BATTERY_TIME_RESET(std::uint32_t unDeviceHandle, TypeOfChannel eChannel);
  bool gnx_TX_INTERNAL_SG(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, bool bInternalSG);
  bool gnx_TX_POWER_SW_LOCK(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, bool bPowerSwLock);
  bool gnx_TX_BATTERY_DISPLAY(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                              TypeOfBatteryDisplayMode eMode);
  bool gnx_TX_LOCK(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, TypeOfTxLock eTxLock);
  bool gnx_SEND_GP_CH_TO_TX(std::uint32_t unDeviceHandle, TypeOfChannel eChannel);
  bool gnx_SEND_RF_FREQ_TO_RM_CPU(std::uint32_t unDeviceHandle, TypeOfChannel eChannel);
  bool gnx_SEND_CODEC_MODE_TO_TX(std::uint32_t unDeviceHandle, TypeOfChannel eChannel);
  bool gnx_SEARCH_TX(std::uint32_t unDeviceHandle, TypeOfChannel eChannel);

  // Hub and charger settings.
  bool zq_ANT_ATT(std::uint32_t unDeviceHandle, TypeOfAntAtt a, TypeOfAntAtt b);
  bool zq_ANT_DC_OUTPUT(std::uint32_t unDeviceHandle, TypeOfAntDcOut eTypeOfAntDcOut);
  bool zq_ANALOG_OUTPUT_LEVEL(std::uint32_t unDeviceHandle, TypeOfAnalogOutputLevel eTypeOfAnalogOutputLevel);
  bool zq_AES_EBU_LVL_MIC(std::uint32_t unDeviceHandle, TypeOfModeAESEBU eTypeOfModeAESEBU);
  bool zq_WORD_SYNC_SOURCE(std::uint32_t unDeviceHandle, TypeOfWordSyncSource eTypeOfWordSyncSource);
  bool zq_HP_MONITOR_MODE(std::uint32_t unDeviceHandle, TypeOfHpMonitorMode eTypeOfHpMonitorMode);
  bool zq_ZQ_NAME(std::uint32_t unDeviceHandle, const char* strName);
  bool zq_SELECT_MONITOR(std::uint32_t unDeviceHandle, std::uint8_t btHpMonitorSettings);
  bool zq_QL_SENSITIVITY(std::uint32_t unDeviceHandle, TypeOfQL_Sensitivity eTypeOfQL_Sensitivity);
  bool qh_CHARGE_MODE(std::uint32_t unDeviceHandle, TypeOfQHChargeMode eTypeOfQHChargeMode);
  bool qh_IDENTIFICATION(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, bool bBlinkOn);

  // Secure key, transmitter-command status, pairing list, transmitter
  // information and scan results (CTessalyEngineProxyQueries.cpp).
  bool gnx_SECURE_KEY(std::uint32_t handle, TypeOfChannel channel, const std::vector<std::uint8_t>& key);
  bool gnx_SECURE_KEY_USE_RF_REMOTE(std::uint32_t handle, TypeOfChannel channel, bool cancel);
  bool gnx_SECURE_KEY_USE_RF_REMOTE_AES256(std::uint32_t handle, TypeOfChannel channel, bool cancel);
  SecureKeyStat gnx_get_SECURE_KEY_STATUS(std::uint32_t handle, TypeOfChannel channel);
  std::optional<std::vector<std::string>> gnx_get_PAIRING_LIST(std::uint32_t handle, TypeOfChannel channel);
  GnzInformation gnx_get_GNZ_INFORMATION(std::uint32_t handle, TypeOfChannel channel);
  GPCHtoTX gnx_get_GP_CH_TO_TX_STATUS(std::uint32_t handle, TypeOfChannel channel);
  GNZCommandStatus gnx_get_CODEC_MODE_TO_TX_STATUS(std::uint32_t handle, TypeOfChannel channel);
  TypeOfTxLock gnx_get_TX_LOCK(std::uint32_t handle, TypeOfChannel channel);
  GNZCommandStatus gnx_get_STATUS_FOR_SEARCH_TX(std::uint32_t handle, TypeOfChannel channel);
  // Null on failure, and for a spectrum whose levels run past channel 0xFFFF.
  std::unique_ptr<ChannelScanResult> gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult(std::uint32_t handle,
                                                                           TypeOfChannel channel);
  std::unique_ptr<ChannelScanResult> gnx_CHANNEL_SCAN_ACTIVE_SCAN_GetResult(std::uint32_t handle,
                                                                            TypeOfChannel channel);
  std::unique_ptr<ChannelScanResult> gnx_CHANNEL_SCAN_SPECTRUM_SCAN_GetResult(std::uint32_t handle,
                                                                              TypeOfChannel channel);

  // Settings of the stored device only (CTessalyEngineProxySettings.cpp).
  bool gnx_DESTINATION(std::uint32_t unDeviceHandle, TypeOfDestination eTypeOfDestination);
  bool gnx_TX_TYPE(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                   TypeOfTransmitter eTypeOfTransmitter);

  // Configuration lookups (CTessalyEngineProxyConfig.cpp): the integer set
  // only when found; an empty text or empty arrays otherwise.
  bool FindDeviceConfigValueAsInt(const char* fileName, const char* tagName, std::int32_t& value);
  std::string FindDeviceConfigValueAsString(const char* fileName, const char* tagName);
  std::vector<std::int32_t> FindDeviceConfigValueAsIntArrray(const char* fileName, const char* tagName);
  std::vector<std::string> FindDeviceConfigValueAsStringArray(const char* fileName, const char* tagName);

  // Status recorder and message log (CTessalyEngineProxyRecorder.cpp).
  bool gr_StartGNXStatusRecorder();
  bool gr_StopGNXStatusRecorder();
  bool gr_ClearGNXStatusLog();
  bool gr_ClearGNXStatusLog(std::uint32_t handle);
  std::unique_ptr<SRDFormatData> gr_GetGNXStatusLog(std::uint32_t handle, TypeOfChannel channel);
  std::unique_ptr<SRDFormatData> gr_GetGNXStatusLog(std::uint32_t handle, TypeOfChannel channel,
                                                    const DateTime& timeFrom, std::uint32_t seconds);
  bool gr_AddAlert(std::uint32_t handle, TypeOfChannel channel, const SRDAlert& alert);
  bool gr_RemoveAlert(std::uint32_t handle, TypeOfChannel channel, int index, int count);
  bool gr_SetAlert(std::uint32_t handle, TypeOfChannel channel, const std::vector<SRDAlert>& alerts);
  // Labels cut to 255 bytes at a character boundary.
  bool gr_SetMark(bool markAll, std::uint32_t handle, TypeOfChannel channel,
                  const std::vector<SRDMark>& marks);
  bool gr_SaveAsSRDFile(const char* folder);
  bool gr_SetAutoSaveSetting(const SRDSaveSetting& setting);
  bool InitializeMessageLog(const char* folder, const char* title);
  // False without a call for an item without messages.
  bool AddMessageLog(const MessageLogItem& item);

  // Device snapshots: engine device and status objects into the host's.
  static std::unique_ptr<TyxDevice> CreateDevice(const ctyx::CTyxDevice& device);  // null: unknown kind
  static std::unique_ptr<TyxDeviceGNX> CreateDeviceGNX(const ctyx::CDeviceGNX& from);
  static std::unique_ptr<TyxDeviceZSN> CreateDeviceZSN(const ctyx::CDeviceZSN& from);
  static std::unique_ptr<TyxDeviceZQ> CreateDeviceZQ(const ctyx::CDeviceZQ& from);
  static std::unique_ptr<TyxDeviceQH> CreateDeviceQH(const ctyx::CDeviceQH& from);
  static void SetBaseProperty(const ctyx::CTyxDevice& from, TyxDevice& to);
  static void SetCommonStatus(const ctyx::CGNXCommonStatus& from, GNXCommonStatus& to);
  static void SetCommonStatus(const ctyx::CZQCommonStatus& from, ZQCommonStatus& to);
  static void SetCommonStatus(const ctyx::CZSNCommonStatus& from, ZSNCommonStatus& to);
  static void SetCommonStatus(const ctyx::CQHCommonStatus& from, QHCommonStatus& to);
  static void SetChannelStatus(const ctyx::CGNXChannelStatus& from, GNXChannelStatus& to);
  static void SetRxStatus(const ctyx::CGNXRxStatus& from, GNXRxStatus& to);
  static void SetRmStatus(const ctyx::CGNXRmStatus& from, GNXRmStatus& to);
  static void SetMetaData(const ctyx::CGNXMetaData& from, GNXMetaData& to);
  static void SetSlotStatus(const ctyx::CQHSlotStatus& from, QHSlotStatus& to);
  // False when the receiver has no delay sample for the channel value.
  static bool SetDelaySample(const ctyx::CDeviceGNX& receiver, ctyx::Channel channel, DelaySample& to);
  // Bytes 0 to 7 of the record both ways; host to engine leaves bytes 8 to 19
  // of the record as the caller filled them.
  static void SetAlertFunctionSetting(const ctyx::tagGNXAlertFunctionSetting& from, AlertFunctionSetting& to);
  static void SetAlertFunctionSetting(const AlertFunctionSetting& from, ctyx::tagGNXAlertFunctionSetting& to);
  // A taken pending-update record as the host's values, in the record's order.
  static DeviceUpdateInfomation CreateDeviceUpdateInfomation(const nativeHelper::DeviceUpdateInfo& record);
  // Host to engine appends the tables to the record's lists.
  static void SetGNZInformation(const ctyx::CGNZInformation& from, GnzInformation& to);
  static void SetGNZInformation(const GnzInformation& from, ctyx::CGNZInformation& to);

  // Documents (CTessalyEngineProxyDocuments.cpp).  Workspaces need the engine,
  // which takes and gives their devices; the other documents need none.
  // Loads give null when the file cannot be read.
  std::unique_ptr<GNF2MiscData> LoadFromGNF2File(const char* path);
  bool SaveAsGNF2File(const GNF2MiscData& miscData, const char* path);
  static GNFVersion GetGNFVersionFromFile(const char* path);
  static std::unique_ptr<CPAFormatData> LoadCPAFile(const char* path);
  static bool SaveCPAFile(const CPAFormatData& data, const char* path);
  static std::unique_ptr<SCDATFormatData> LoadSCDATFile(const char* path);
  static bool SaveSCDATFile(const SCDATFormatData& data, const char* path);
  // Receiver files of the current form and the older one; saves write the current.
  static std::unique_ptr<SGNX> LoadSingleGNXSetting(const char* path);
  static bool SaveSingleGNXSetting(const char* path, const SGNX& setting);
  static std::unique_ptr<SGNZ> LoadSingleGNZSetting(const char* path);
  static bool SaveSingleGNZSetting(const char* path, const SGNZ& setting);
  static std::unique_ptr<SZQ> LoadSingleZQSetting(const char* path);
  static bool SaveSingleZQSetting(const char* path, const SZQ& setting);
  // Also null for a recording with a date the date-time cannot hold.
  static std::unique_ptr<SRDFormatData> gr_LoadSRDFile(const char* path);
  static bool gr_SaveSRDFile(const char* path, const SRDFormatData& data);

  // Recordings: a live one (a start of year 0 becomes the current local
  // time) and a file's, with its alerts and marks.  Null, with a log line,
  // when another date is no calendar date.
  static std::unique_ptr<SRDFormatData> CreateSRDFormatData(const ctyx::CLogSRData& log);
  static std::unique_ptr<SRDFormatData> CreateSRDFormatData(const CSRDFile& file);
  static void SetSRDFormatData(const SRDFormatData& data, CSRDFile& file);
  static void SetDateTime(const DateTime& time, ctyx::tagLogSRDateTime& record);
  // False, leaving setting untouched, for a negative interval or time of day.
  static bool SetAutoSaveSetting(const SRDSaveSetting& source, CSRDSaveSetting& setting);
  static void SetSGNXChannel(const ctyx::tagDIOPropGNXCh& from, SGNXChannel& to);
  static void SetSGNXChannel(const SGNXChannel& from, ctyx::tagDIOPropGNXCh& to);

 private:
  // The record the engine sends for the host's alert-function setting.
  ctyx::tagGNXAlertFunctionSetting AlertFunctionRecordFor(std::uint32_t handle,
                                                          const AlertFunctionSetting& afs);

  CTessalyEngine* m_pEngine = nullptr;
  CTessalyEngineCallbackImpl* m_pCallback = nullptr;
};

}  // namespace CorvaneTessalyEngine
