// The host's one engine class.  It owns the native proxy from Initialize
// until Uninitialize or its destruction; every method goes through the
// proxy and answers with its empty result when there is none.
// Notifications reach the host only through TYXLIB_SetCallbackProc.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/AlertFunctionSetting.h"
#include "bridge/BridgeExport.h"
#include "bridge/CPAFormatData.h"
#include "bridge/ChannelScanResult.h"
#include "bridge/DateTime.h"
#include "bridge/DeviceFinderParam.h"
#include "bridge/DeviceUpdateInfomation.h"
#include "bridge/Enumerations.h"
#include "bridge/GNF2MiscData.h"
#include "bridge/GNZCommandStatus.h"
#include "bridge/GPCHtoTX.h"
#include "bridge/GnzInformation.h"
#include "bridge/MessageLogItem.h"
#include "bridge/MountedReceiverList.h"
#include "bridge/PollingConfig.h"
#include "bridge/SCDATFormatData.h"
#include "bridge/SGNX.h"
#include "bridge/SGNZ.h"
#include "bridge/SRDAlert.h"
#include "bridge/SRDFormatData.h"
#include "bridge/SRDMark.h"
#include "bridge/SRDSaveSetting.h"
#include "bridge/SZQ.h"
#include "bridge/SecureKeyStat.h"
#include "bridge/TyxDevice.h"

namespace CorvaneTessalyEngine {

class CTessalyEngineProxy;

class TESSALY_CLR_API TessalyEngine {
 public:
  TessalyEngine();
  // Releases the native state, as Dispose does.
  ~TessalyEngine();
  TessalyEngine(const TessalyEngine&) = delete;
  TessalyEngine& operator=(const TessalyEngine&) = delete;

  // Lifetime.

  // False when already initialised (nothing changes), and for a polling
  // setting with a negative value (before anything is made).  A failing
  // engine leaves the object initialised but unusable until Uninitialize.
  bool Initialize(TypeOfLocation eLocation, const std::string& strDeviceConfigPath,
                  const PollingConfig& pollingConfig);
  bool Initialize(TypeOfLocation eLocation, const std::string& strDeviceConfigPath);
  // True, also when there is nothing to release; false only when called
  // from inside the host's notification function, where the release would
  // wait for the very engine thread that runs it.
  bool Uninitialize();
  // The release of the destructor.  From inside the host's notification
  // function it is handed to a thread of its own, so it cannot wait for the
  // engine thread it runs on.
  void Dispose();
  bool OnLine();
  // False (nothing done) from inside the host's notification function: it
  // deletes the polling workers, one of which may be the caller.
  bool OffLine();
  // The debug log needs no engine: it may run before Initialize and after
  // Uninitialize.
  bool StartLogger(const std::string& strLogFilePath, int nLogLevel);
  void EndLogger();

  // Detection and devices.

  bool DetectDevice(const std::string& strLocalIpAddress, const std::string& strSubnetMask);
  // False without a network segment or with a negative reply time-out.
  bool DetectDevice(const DeviceFinderParam& findParam);
  // A snapshot of the device (a TyxDeviceGNX, TyxDeviceZSN, TyxDeviceZQ or
  // TyxDeviceQH, told apart by get_Type()); null for an unknown handle.
  std::unique_ptr<TyxDevice> GetDevice(std::uint32_t unDeviceHandle);
  // The device's pending small updates, taken out: an empty object when
  // nothing is pending, null only without Initialize.
  std::unique_ptr<DeviceUpdateInfomation> GetDeviceUpdateInfo(std::uint32_t unDeviceHandle);
  bool RegisterDevice(TypeOfDevice eDeviceType, TypeOfModel eModelType, const std::string& strIpAddress);
  bool RegisterDevice(std::uint32_t unDeviceHandle);
  // False from inside the host's notification function: it deletes the
  // device's polling worker, which may be the caller.
  bool UnregisterDevice(std::uint32_t unDeviceHandle);
  bool StartMonitor(std::uint32_t unDeviceHandle);
  // EndMonitor, ChangeIpAddress and SetReceiverToZQ delete polling workers:
  // false from inside the host's notification function.
  bool EndMonitor(std::uint32_t unDeviceHandle);
  bool TryToReconnect(std::uint32_t unDeviceHandle);
  bool ChangeIpAddress(std::uint32_t unDeviceHandle, const std::string& strIpAddress);
  bool ChangeModel(std::uint32_t unDeviceHandle, TypeOfModel eModelType);
  bool SetReceiveChannelFrequency(std::uint32_t unHandleOfGNX, TypeOfChannel eChannel,
                                  double dFrequencyAsMHz);
  // Empties the hub's slots and mounts the list's receivers in order, the
  // last one marked so; stops at the first refusal, keeping what was
  // mounted.  Unless the final entry went through, the hub is polled again
  // as it was before.
  bool SetReceiverToZQ(std::uint32_t unHandleOfZQ, const MountedReceiverList& listReceiver);
  bool zq_UpdateReceiverInfo(std::uint32_t unDeviceHandle);

  // Receiver and hub alert-function settings: the eight bytes the host sets
  // are sent with the device's current values in the rest of the record.
  bool gnx_ALERT_FUNCTION_SETTING(std::uint32_t unDeviceHandle, const AlertFunctionSetting& afs);
  bool zq_ALERT_FUNCTION_SETTING(std::uint32_t unDeviceHandle, const AlertFunctionSetting& afs);

  // Receiver settings.
  bool gnx_ANT_ATT(std::uint32_t unDeviceHandle, TypeOfAntAtt a, TypeOfAntAtt b);
  bool gnx_ANT_ATT_V2(std::uint32_t unDeviceHandle, std::uint8_t btANT_ATT_a, std::uint8_t btANT_ATT_b,
                      std::uint8_t btANT_ATT_c, std::uint8_t btANT_ATT_d);
  bool gnx_ANT_DC_OUTPUT(std::uint32_t unDeviceHandle, TypeOfAntDcOut eTypeOfAntDcOut);
  bool gnx_WORD_SYNC_SOURCE(std::uint32_t unDeviceHandle, TypeOfWordSyncSource eTypeOfWordSyncSource);
  bool gnx_RECEIVER_NAME(std::uint32_t unDeviceHandle, const std::string& strName);
  bool gnx_DELAY_ADJUST(std::uint32_t unDeviceHandle, bool bON);
  bool gnx_BAND_BLOCK_SELECT(std::uint32_t unDeviceHandle, TypeOfBandBlockCode eTypeOfBandBlockCode);
  bool gnx_QL_SENSITIVITY(std::uint32_t unDeviceHandle, TypeOfQL_Sensitivity eTypeOfQL_Sensitivity);
  bool gnx_DANTE_ID(std::uint32_t unDeviceHandle, const std::string& strID);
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
  bool gnx_PASSWORD(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, const std::string& strPassword);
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
                          std::uint8_t btParingListIndex, const std::string& strTxName);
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
  bool gnx_TX_NAME(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, const std::string& strName);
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
  bool zq_ZQ_NAME(std::uint32_t unDeviceHandle, const std::string& strName);
  bool zq_SELECT_MONITOR(std::uint32_t unDeviceHandle, std::uint8_t btHpMonitorSettings);
  bool zq_QL_SENSITIVITY(std::uint32_t unDeviceHandle, TypeOfQL_Sensitivity eTypeOfQL_Sensitivity);
  bool qh_CHARGE_MODE(std::uint32_t unDeviceHandle, TypeOfQHChargeMode eTypeOfQHChargeMode);
  bool qh_IDENTIFICATION(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, bool bBlinkOn);

  // Secure key.  A key shorter than seven bytes fails before anything is
  // sent; bytes past the seventh are ignored.  Keys are neither kept nor logged.
  bool gnx_SECURE_KEY(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                      const std::vector<std::uint8_t>& arraySECURE_KEY);
  bool gnx_SECURE_KEY_USE_RF_REMOTE(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, bool cancel);
  bool gnx_SECURE_KEY_USE_RF_REMOTE_AES256(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, bool cancel);

  // Receiver queries.  Null only without Initialize; a failed query answers
  // the object with its initial values (NO_FUNCTION for the lock).
  std::unique_ptr<SecureKeyStat> gnx_get_SECURE_KEY_STATUS(std::uint32_t unDeviceHandle,
                                                           TypeOfChannel eChannel);
  // Empty on failure; a list of no names is a success.
  std::optional<std::vector<std::string>> gnx_get_PAIRING_LIST(std::uint32_t unDeviceHandle,
                                                               TypeOfChannel eChannel);
  std::unique_ptr<GnzInformation> gnx_get_GNZ_INFORMATION(std::uint32_t unDeviceHandle,
                                                          TypeOfChannel eChannel);
  std::unique_ptr<GPCHtoTX> gnx_get_GP_CH_TO_TX_STATUS(std::uint32_t unDeviceHandle, TypeOfChannel eChannel);
  std::unique_ptr<GNZCommandStatus> gnx_get_CODEC_MODE_TO_TX_STATUS(std::uint32_t unDeviceHandle,
                                                                    TypeOfChannel eChannel);
  TypeOfTxLock gnx_get_TX_LOCK(std::uint32_t unDeviceHandle, TypeOfChannel eChannel);
  std::unique_ptr<GNZCommandStatus> gnx_get_STATUS_FOR_SEARCH_TX(std::uint32_t unDeviceHandle,
                                                                 TypeOfChannel eChannel);
  // Scan results: null on failure.  A clear scan gives its free channels
  // and levels, an active scan its channel (Canceled for 0xFFFE), a
  // spectrum scan one level per channel from its start channel on.
  std::unique_ptr<ChannelScanResult> gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult(std::uint32_t unDeviceHandle,
                                                                           TypeOfChannel eChannel);
  std::unique_ptr<ChannelScanResult> gnx_CHANNEL_SCAN_ACTIVE_SCAN_GetResult(std::uint32_t unDeviceHandle,
                                                                            TypeOfChannel eChannel);
  std::unique_ptr<ChannelScanResult> gnx_CHANNEL_SCAN_SPECTRUM_SCAN_GetResult(std::uint32_t unDeviceHandle,
                                                                              TypeOfChannel eChannel);

  // Settings of the stored device only: false on-line.
  bool gnx_DESTINATION(std::uint32_t unDeviceHandle, TypeOfDestination eTypeOfDestination);
  bool gnx_TX_TYPE(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                   TypeOfTransmitter eTypeOfTransmitter);

  // Device configuration lookups (TessalyEngineRecorder.cpp).  The integer
  // is set only when found; a missing text is empty, missing arrays have no
  // elements.
  bool FindDeviceConfigValueAsInt(const std::string& strConfigFileName, const std::string& strTagName,
                                  std::int32_t& rOutValue);
  std::string FindDeviceConfigValueAsString(const std::string& strConfigFileName,
                                            const std::string& strTagName);
  std::vector<std::int32_t> FindDeviceConfigValueAsIntArrray(const std::string& strConfigFileName,
                                                             const std::string& strTagName);
  std::vector<std::string> FindDeviceConfigValueAsStringArray(const std::string& strConfigFileName,
                                                              const std::string& strTagName);

  // Status recorder.  A recording is null when the receiver channel has
  // none.  A mark label longer than 255 bytes is cut to fit, at a character
  // boundary, as a saved recording keeps it.  Saves are posted; their
  // progress arrives as notifications 13 to 15.
  bool gr_StartGNXStatusRecorder();
  bool gr_StopGNXStatusRecorder();
  bool gr_ClearGNXStatusLog();
  bool gr_ClearGNXStatusLog(std::uint32_t unDeviceHandle);
  std::unique_ptr<SRDFormatData> gr_GetGNXStatusLog(std::uint32_t unDeviceHandle, TypeOfChannel eChannel);
  std::unique_ptr<SRDFormatData> gr_GetGNXStatusLog(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                                    const DateTime& timeFrom, std::uint32_t unDurationSec);
  bool gr_AddAlert(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, const SRDAlert& alert);
  bool gr_RemoveAlert(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, int index, int count);
  bool gr_SetAlert(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                   const std::vector<SRDAlert>& listAlert);
  bool gr_SetMark(bool bMarkAll, std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                  const std::vector<SRDMark>& listMark);
  bool gr_SaveAsSRDFile(const std::string& strFolderPath);
  // False, sending nothing, for a negative interval or time of day.
  bool gr_SetAutoSaveSetting(const SRDSaveSetting& setting);

  // Message log.  An item without a message is refused before anything is
  // written.
  bool InitializeMessageLog(const std::string& strLogFolder, const std::string& strLogTitle);
  bool AddMessageLog(const MessageLogItem& item);

  // Documents (TessalyEngineDocuments.cpp).  A load gives null when its file
  // cannot be read.  Workspaces need the engine, which takes the loaded
  // devices in place of its registry and gives the registered ones to a
  // save; loading one is refused (null) from inside the host's notification
  // function, since the engine stops every polling worker first.  The other
  // documents need only Initialize, GetGNFVersionFromFile not even that.
  std::unique_ptr<GNF2MiscData> LoadFromGNF2File(const std::string& strGNF2FilePath);
  bool SaveAsGNF2File(const GNF2MiscData& miscData, const std::string& strGNF2FilePath);
  GNFVersion GetGNFVersionFromFile(const std::string& strGNFFilePath);
  std::unique_ptr<CPAFormatData> LoadCPAFile(const std::string& strCPAFilePath);
  bool SaveCPAFile(const CPAFormatData& cpaData, const std::string& strCPAFilePath);
  std::unique_ptr<SCDATFormatData> LoadSCDATFile(const std::string& strSCDATFilePath);
  bool SaveSCDATFile(const SCDATFormatData& scdatData, const std::string& strSCDATFilePath);
  std::unique_ptr<SGNX> LoadSingleGNXSetting(const std::string& strSGNXFilePath);
  bool SaveSingleGNXSetting(const std::string& strSGNXFilePath, const SGNX& settingGNX);
  std::unique_ptr<SGNZ> LoadSingleGNZSetting(const std::string& strSGNZFilePath);
  bool SaveSingleGNZSetting(const std::string& strSGNZFilePath, const SGNZ& settingGNZ);
  std::unique_ptr<SZQ> LoadSingleZQSetting(const std::string& strSZQFilePath);
  bool SaveSingleZQSetting(const std::string& strSZQFilePath, const SZQ& settingZQ);
  // Null also for a recording with a date the bridge's date-time cannot hold.
  std::unique_ptr<SRDFormatData> gr_LoadSRDFile(const std::string& strSRDFilePath);
  bool gr_SaveSRDFile(const std::string& strSRDFilePath, const SRDFormatData& outputData);

 private:
  CTessalyEngineProxy* Proxy() const { return m_pEngineProxy.load(); }
  void Release();

  std::atomic<CTessalyEngineProxy*> m_pEngineProxy{nullptr};
};

}  // namespace CorvaneTessalyEngine
