// The engine library's façade.  Every member is a thin entry point: it
// checks that the engine is initialized and hands the call to the engine
// body, to the DataAccess command thread (waiting for the result, or
// posting and returning at once), or to the Poller, whose online commands
// run on the caller's thread, one at a time for all devices, up to 10 s
// each.  Members before Initialize or after Uninitialize return false
// (null for GetDevice).  Null texts count as empty.
//
// Initialize, Uninitialize, OnLine, OffLine and destruction must not
// overlap with each other or with other members.  The destructor stops every
// engine thread, also without Uninitialize; no callback comes after it.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "core/recording/CLogSRData.h"
#include "core/recording/CLogSRMark.h"
#include "core/recording/tagLogSRAlert.h"
#include "devices/comm/CDeviceFinderParam.h"
#include "devices/comm/CPollingConfig.h"
#include "devices/comm/tagChannelScanClearScanResult.h"
#include "devices/model/CGNZInformation.h"
#include "devices/model/CTyxDevice.h"
#include "devices/model/GNXTypes.h"
#include "devices/model/TyxTypes.h"
#include "devices/model/tagGNXAlertFunctionSetting.h"
#include "files/CSRDSaveSetting.h"
#include "foundation/Export.h"
#include "foundation/platform/Clock.h"

class CGNF3File;
class CTessalyEngineBody;
class CTessalyEngineCallback;

class TESSALY_API CTessalyEngine {
 public:
  CTessalyEngine();
  ~CTessalyEngine();
  CTessalyEngine(const CTessalyEngine&) = delete;
  CTessalyEngine& operator=(const CTessalyEngine&) = delete;

  // --- Lifecycle and logs
  // False when already initialized, or when a step fails (then nothing stays).
  bool Initialize(ctyx::Location location, const char* configFolder, const ctyx::CPollingConfig& config,
                  CTessalyEngineCallback* callback);
  void Uninitialize();
  bool IsInitialized() const { return body_.load() != nullptr; }
  // The debug log, independent of any engine object: its folder becomes the
  // crash report's; level 0 and 1 as given, any other 2.
  static bool StartLogger(const char* logFilePath, int level);
  static void EndLogger();
  bool OnLine();
  // Returns once every worker is gone and what they reported has reached
  // the client; called on the notification or DataAccess thread it does not
  // wait for that delivery.
  bool OffLine();

  // --- Devices and registry
  // Posted; progress arrives through callback slots 0 to 2.  False at once
  // without a network segment.
  bool DetectDevice(const ctyx::CDeviceFinderParam& param);
  // A detected device becomes registered.
  bool RegisterDevice(std::uint32_t handle);
  bool RegisterDevice(ctyx::DeviceType type, ctyx::Model model, const char* ipAddress);
  bool UnregisterDevice(std::uint32_t handle);
  // A copy of the stored device that the caller deletes; null when not found.
  ctyx::CTyxDevice* GetDevice(std::uint32_t handle);
  // A registered device polled continuously, also offline.
  bool StartMonitor(std::uint32_t handle);
  bool EndMonitor(std::uint32_t handle);
  bool ChangeIpAddress(std::uint32_t handle, const char* ipAddress);
  bool ChangeModel(std::uint32_t handle, ctyx::Model model);
  bool TryToReconnect(std::uint32_t handle);
  bool SetReceiveChannelFrequency(std::uint32_t handle, ctyx::Channel channel, double mhz);
  bool zq_AddReceiver(std::uint32_t hubHandle, int slotIndex, ctyx::Model model, const char* ipAddress,
                      bool last);
  bool zq_RemoveReceiver(std::uint32_t hubHandle);
  // Online only: the hub's next poll reads its slots again.
  bool zq_UpdateReceiverInfo(std::uint32_t hubHandle);
  // Whether the device has a polling worker of its own, and whether that
  // one polls all the time: what a client restores after zq_RemoveReceiver
  // when no final zq_AddReceiver follows.
  bool IsPolled(std::uint32_t handle, bool& alwaysPolling);
  // Gives a device without a worker one again: always polling (also
  // offline, as StartMonitor), or polled as OnLine polls (online only).
  // True when the device has a worker afterwards.
  bool RestartPolling(std::uint32_t handle, bool alwaysPolling);

  // --- Workspaces: the caller's object, filled or read while the call waits
  // The registered devices, and only those, appended to the workspace.
  bool StoreTo(CGNF3File* workspace);
  // Stops every polling worker, then replaces the registry by the
  // workspace's devices, as detected devices; a workspace whose counts or
  // hub slots do not fit its records is refused and changes nothing.  Must
  // not overlap with other members.
  bool RestoreFrom(CGNF3File* workspace);

  // --- Device configuration files loaded at Initialize, by file name
  // (with extension, any case) and key; on the caller's thread
  bool FindDeviceConfigValue(const char* fileName, const char* key, int& value) const;
  bool FindDeviceConfigValue(const char* fileName, const char* key, std::string& value) const;
  bool FindDeviceConfigValue(const char* fileName, const char* key, std::vector<int>& values) const;
  bool FindDeviceConfigValue(const char* fileName, const char* key, std::vector<std::string>& values) const;

  // --- Receiver settings of the stored data only; false while online
  bool gnx_DESTINATION(std::uint32_t handle, ctyx::Destination destination);
  bool gnx_TX_TYPE(std::uint32_t handle, ctyx::Channel ch, ctyx::TransmitterType type);

  // --- Receiver settings: online to the device, offline to its stored data
  bool gnx_BAND_SELECT(std::uint32_t handle, ctyx::Channel ch, ctyx::BandCode band);
  bool gnx_ANT_ATT(std::uint32_t handle, ctyx::AntAtt a, ctyx::AntAtt b);
  bool gnx_ANT_DC_OUTPUT(std::uint32_t handle, ctyx::AntDcOut value);
  bool gnx_WORD_SYNC_SOURCE(std::uint32_t handle, ctyx::WordSyncSource source);
  bool gnx_RECEIVER_NAME(std::uint32_t handle, const char* name);
  bool gnx_DELAY_ADJUST(std::uint32_t handle, bool on);
  bool gnx_ALERT_FUNCTION_SETTING(std::uint32_t handle, const ctyx::tagGNXAlertFunctionSetting& setting);
  bool gnx_BAND_BLOCK_SELECT(std::uint32_t handle, ctyx::BandBlockCode code);
  bool gnx_QL_SENSITIVITY(std::uint32_t handle, ctyx::QL_Sensitivity value);
  bool gnx_GP_CH(std::uint32_t handle, ctyx::Channel ch, ctyx::BandCode band, std::uint8_t group,
                 std::uint16_t channelNo);
  bool gnx_ENCRYPTION(std::uint32_t handle, ctyx::Channel ch, ctyx::EncryptionMode mode);
  bool gnx_PASSWORD(std::uint32_t handle, ctyx::Channel ch, const char* password);
  bool gnx_ANALOG_OUTPUT_LEVEL(std::uint32_t handle, ctyx::Channel ch, ctyx::AnalogOutputLevel level);
  bool gnx_UNBAL_OUT_ATT(std::uint32_t handle, ctyx::Channel ch, ctyx::UnbalOutAtt att);
  bool gnx_GROUND_LIFT(std::uint32_t handle, ctyx::Channel ch, ctyx::GroundLift lift);
  bool gnx_CODEC_MODE(std::uint32_t handle, ctyx::Channel ch, ctyx::CodecMode mode);
  bool gnx_AF_OUTPUT(std::uint32_t handle, ctyx::Channel ch, std::uint8_t value);
  bool gnx_RF_REMOTE(std::uint32_t handle, ctyx::Channel ch, ctyx::RmSetting setting);
  bool gnx_TX_POWER_SAVE(std::uint32_t handle, ctyx::Channel ch, ctyx::PowerSave value);
  bool gnx_TX_RF_POWER(std::uint32_t handle, ctyx::Channel ch, ctyx::RfPower power, std::uint16_t milliwatts);
  bool gnx_TX_INPUT_LEVEL(std::uint32_t handle, ctyx::Channel ch, ctyx::InputLevelStatus level,
                          bool audioPeak, char att);
  bool gnx_TX_LCF(std::uint32_t handle, ctyx::Channel ch, std::uint16_t frequency);
  bool gnx_TX_48V(std::uint32_t handle, ctyx::Channel ch, ctyx::PhantomStatus status);
  bool gnx_TX_ATT(std::uint32_t handle, ctyx::Channel ch, char att);
  bool gnx_TX_NAME(std::uint32_t handle, ctyx::Channel ch, const char* name);
  bool gnx_TX_MIC_LINE_SEL(std::uint32_t handle, ctyx::Channel ch, ctyx::InputLevelStatus level);
  bool gnx_TX_INTERNAL_SG(std::uint32_t handle, ctyx::Channel ch, bool on);
  bool gnx_TX_POWER_SW_LOCK(std::uint32_t handle, ctyx::Channel ch, bool on);
  bool gnx_DANTE_ID(std::uint32_t handle, const char* id);
  bool gnx_ANT_ATT_V2(std::uint32_t handle, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
  bool gnx_DIVERSITY_SETTING(std::uint32_t handle, ctyx::DiversitySetting value);
  bool gnx_MONITORING_MODE(std::uint32_t handle, ctyx::MonitoringMode mode);
  bool gnx_SUBOUT_SELECT(std::uint32_t handle, ctyx::SuboutSelect value);
  bool gnx_OUTPUT_SWAP(std::uint32_t handle, ctyx::OutputSwap value);
  bool gnx_RX_SETTING_LOCK(std::uint32_t handle, ctyx::SettingLock lock);
  bool gnx_MAIN_OUT_LEVEL(std::uint32_t handle, ctyx::Channel ch, std::uint8_t level);
  bool gnx_TX_BATTERY_DISPLAY(std::uint32_t handle, ctyx::Channel ch, ctyx::BatteryDisplayMode mode);
  bool gnx_TX_LOCK(std::uint32_t handle, ctyx::Channel ch, ctyx::TxLock lock);

  // --- Receiver actions and queries on the device's polling worker,
  // whatever the online state; false without one
  bool gnx_SECURE_KEY(std::uint32_t handle, ctyx::Channel ch, const std::uint8_t key[7]);
  bool gnx_SECURE_KEY_USE_RF_REMOTE(std::uint32_t handle, ctyx::Channel ch, bool first, bool second);
  bool gnx_PAIRING_SELECT(std::uint32_t handle, ctyx::Channel ch, std::uint8_t index, const char* txName);
  bool gnx_PAIRING_COMPLE(std::uint32_t handle, ctyx::Channel ch);
  bool gnx_TX_BATTERY_TIME_RESET(std::uint32_t handle, ctyx::Channel ch);
  bool gnx_CHANNEL_SCAN_CLEAR_SCAN(std::uint32_t handle, ctyx::Channel ch, std::uint8_t repeat,
                                   std::uint8_t band, std::uint8_t group);
  bool gnx_CHANNEL_SCAN_ACTIVE_SCAN(std::uint32_t handle, ctyx::Channel ch, std::uint8_t repeat,
                                    std::uint8_t band, std::uint8_t group);
  bool gnx_CHANNEL_SCAN_SCAN_STOP(std::uint32_t handle, ctyx::Channel ch, std::uint8_t band,
                                  std::uint8_t group);
  bool gnx_CHANNEL_SCAN_SPECTRUM_SCAN(std::uint32_t handle, ctyx::Channel ch, std::uint8_t repeat,
                                      std::uint8_t band, std::uint8_t group, std::uint16_t startChannel,
                                      std::uint16_t endChannel);
  bool gnx_SEND_GP_CH_TO_TX(std::uint32_t handle, ctyx::Channel ch);
  bool gnx_SEND_RF_FREQ_TO_RM_CPU(std::uint32_t handle, ctyx::Channel ch);
  bool gnx_SEND_CODEC_MODE_TO_TX(std::uint32_t handle, ctyx::Channel ch);
  bool gnx_SEARCH_TX(std::uint32_t handle, ctyx::Channel ch);
  bool gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult(std::uint32_t handle, ctyx::Channel ch, std::uint8_t& band,
                                             std::uint8_t& group,
                                             std::vector<ctyx::tagChannelScanClearScanResult>& results);
  // The same with the scan's cancelled marker.
  bool gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult(std::uint32_t handle, ctyx::Channel ch, std::uint8_t& band,
                                             std::uint8_t& group,
                                             std::vector<ctyx::tagChannelScanClearScanResult>& results,
                                             bool& cancelled);
  bool gnx_CHANNEL_SCAN_ACTIVE_SCAN_GetResult(std::uint32_t handle, ctyx::Channel ch, std::uint8_t& band,
                                              std::uint8_t& group, std::uint16_t& channelNo);
  bool gnx_CHANNEL_SCAN_SPECTRUM_SCAN_GetResult(std::uint32_t handle, ctyx::Channel ch, std::uint8_t& band,
                                                std::uint8_t& group, std::uint16_t& startChannel,
                                                std::uint16_t& endChannel, std::vector<std::uint8_t>& levels);
  bool gnx_get_SECURE_KEY_STATUS(std::uint32_t handle, ctyx::Channel ch, ctyx::GNZCommandProcess& process,
                                 ctyx::SecureKeyResult& result);
  bool gnx_get_PAIRING_LIST(std::uint32_t handle, ctyx::Channel ch, std::vector<std::string>& names);
  bool gnx_get_GNZ_INFORMATION(std::uint32_t handle, ctyx::Channel ch, ctyx::CGNZInformation& information);
  bool gnx_get_GP_CH_TO_TX_STATUS(std::uint32_t handle, ctyx::Channel ch, ctyx::GNZCommandProcess& process,
                                  ctyx::GPCHtoTXResult& result);
  bool gnx_get_CODEC_MODE_TO_TX_STATUS(std::uint32_t handle, ctyx::Channel ch,
                                       ctyx::GNZCommandProcess& process, ctyx::GNZCommandResult& result);
  bool gnx_get_TX_LOCK(std::uint32_t handle, ctyx::Channel ch, ctyx::TxLock& lock);
  bool gnx_get_STATUS_FOR_SEARCH_TX(std::uint32_t handle, ctyx::Channel ch, ctyx::GNZCommandProcess& process,
                                    ctyx::GNZCommandResult& result);

  // --- Hub settings: online to the device, offline to its stored data
  bool zq_ANT_ATT(std::uint32_t handle, ctyx::AntAtt a, ctyx::AntAtt b);
  bool zq_ANT_DC_OUTPUT(std::uint32_t handle, ctyx::AntDcOut value);
  bool zq_ANALOG_OUTPUT_LEVEL(std::uint32_t handle, ctyx::AnalogOutputLevel level);
  bool zq_AES_EBU_LVL_MIC(std::uint32_t handle, ctyx::ModeAESEBU mode);
  bool zq_WORD_SYNC_SOURCE(std::uint32_t handle, ctyx::WordSyncSource source);
  bool zq_HP_MONITOR_MODE(std::uint32_t handle, ctyx::HpMonitorMode mode);
  bool zq_ZQ_NAME(std::uint32_t handle, const char* name);
  bool zq_ALERT_FUNCTION_SETTING(std::uint32_t handle, const ctyx::tagGNXAlertFunctionSetting& setting);
  bool zq_SELECT_MONITOR(std::uint32_t handle, std::uint8_t setting);
  bool zq_QL_SENSITIVITY(std::uint32_t handle, ctyx::QL_Sensitivity value);

  // --- Charger
  bool qh_CHARGE_MODE(std::uint32_t handle, ctyx::QHChargeMode mode);
  // On the charger's polling worker, whatever the online state.
  bool qh_IDENTIFICATION(std::uint32_t handle, ctyx::Channel slot, bool blink);

  // --- Message log, on the caller's thread under the log's lock
  // The folder also becomes where auto-saves go when their setting names no
  // existing folder.  False while a series is open or when the folder or
  // its first file cannot be made.
  bool InitializeMessageLog(const char* folder, const char* baseName);
  // One entry: its time (milliseconds used, day of week not), receiver name,
  // channel text and one or more message lines.
  bool AddMessageLog(const tyxglib::TimeParts& time, const char* receiverName, const char* channel,
                     const std::vector<std::string>& lines);

  // --- Status recorder, on the caller's thread under the recorder's locks
  // Start discards every recording first; stop keeps them.
  bool gr_StartGNXStatusRecorder();
  bool gr_StopGNXStatusRecorder();
  // A copy of a receiver channel's whole log, or of the seconds from start
  // (local time; milliseconds and day of week unused) on; false when the
  // receiver has no log, or for a start that is no calendar time.
  bool gr_GetGNXStatusLog(std::uint32_t handle, ctyx::Channel ch, ctyx::CLogSRData& log);
  bool gr_GetGNXStatusLog(std::uint32_t handle, ctyx::Channel ch, const tyxglib::TimeParts& start,
                          std::uint32_t seconds, ctyx::CLogSRData& log);
  bool gr_ClearGNXStatusLog();
  bool gr_ClearGNXStatusLog(std::uint32_t handle);
  bool gr_AddAlert(std::uint32_t handle, ctyx::Channel ch, const ctyx::tagLogSRAlert& alert);
  bool gr_RemoveAlert(std::uint32_t handle, ctyx::Channel ch, int first, int count);
  bool gr_SetAlert(std::uint32_t handle, ctyx::Channel ch, const std::list<ctyx::tagLogSRAlert>& alerts);
  // The marks are copied; they stay the caller's.
  bool gr_SetMark(bool markAll, std::uint32_t handle, ctyx::Channel ch, const std::list<ctyx::CLogSRMark*>& marks);
  // Posted: every registered receiver's recording is saved into the folder
  // (which must exist), reported through callback slots 13 to 15.
  bool gr_SaveAsSRDFile(const char* folder);
  // Posted; the interval counts from when the engine takes the setting.
  bool gr_SetAutoSaveSetting(const CSRDSaveSetting& setting);

 private:
  std::atomic<CTessalyEngineBody*> body_{nullptr};  // owned
};
