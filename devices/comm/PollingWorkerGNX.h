// The polling worker of a receiver, stand-alone or mounted in a hub (then
// the hub's worker owns it).  A poll reads the status block and, on the
// first poll of a connection and once per basic-information interval, the
// model, system version, destination and delay samples.  It turns the reply
// into the worker's copy of the receiver, sets the changed-part bits, and
// feeds each channel's Rx record to that channel's per-second RF statistics.
//
// Client threads (under the Poller lock) use the queries get_* and the
// setting commands cmd_* (PollingWorkerGNXCommands.cpp): each builds one
// command, hands it to the worker thread through SendCommand and reports
// whether the receiver acknowledged it.  They never touch the device copy.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/comm/PollingWorker.h"
#include "devices/comm/StRFValueCalculator.h"
#include "devices/comm/StRFValueCalculatorCallback.h"
#include "devices/comm/tagChannelScanClearScanResult.h"
#include "devices/model/CDelaySample.h"
#include "devices/model/CGNZInformation.h"
#include "devices/model/DevicePropertyCallback.h"
#include "devices/model/GNXTypes.h"
#include "devices/model/TyxTypes.h"
#include "devices/model/tagGNXAlertFunctionSetting.h"

namespace ctyx {

class CDeviceGNX;
class CGNXChannelStatus;
class CGNXCommonStatus;

class PollingWorkerGNX : public PollingWorker,
                         public DevicePropertyCallback,
                         public StRFValueCalculatorCallback {
 public:
  // Read command codes (unit code 1).
  static constexpr std::uint8_t kReadModelCode = 1;
  static constexpr std::uint8_t kReadSystemVersion = 2;
  static constexpr std::uint8_t kReadDestination = 7;
  static constexpr std::uint8_t kReadDelaySample = 8;
  static constexpr std::uint8_t kReadCurrentStatus = 16;
  static constexpr std::uint8_t kReadChannelScanResult = 37;
  static constexpr std::uint8_t kReadSecureKeyStatus = 38;
  static constexpr std::uint8_t kReadPairingList = 49;
  static constexpr std::uint8_t kReadGNZInformation = 50;
  static constexpr std::uint8_t kReadGPCHtoTXStatus = 89;
  static constexpr std::uint8_t kReadCodecModeToTXStatus = 97;
  static constexpr std::uint8_t kReadTxLock = 100;
  static constexpr std::uint8_t kReadStatusForSearchTX = 101;

  // Status reply forms by payload length.
  static constexpr std::uint32_t kStatusSize = 400;
  static constexpr std::uint32_t kLegacyStatusSize = 280;
  static constexpr std::uint32_t kOldVersionStatusSize = 164;
  // Clear-scan reply: 4 header bytes and 48 entries of 3 bytes.
  static constexpr std::uint32_t kClearScanMaxCount = 48;
  static constexpr std::uint32_t kClearScanResultSize = 4 + kClearScanMaxCount * 3;
  static constexpr std::uint32_t kPairingNameSize = 16;

  // Splits a status reply of kStatusSize or kLegacyStatusSize bytes (no other
  // size) into the common record and each channel's Rx, Rm and meta-data
  // records, as a poll does.
  static bool ParseCurrentStatus(const std::uint8_t* data, std::uint32_t size, CGNXCommonStatus& common,
                                 CGNXChannelStatus& ch1, CGNXChannelStatus& ch2);

  // The device must be a receiver; another kind gives a worker that never starts.
  explicit PollingWorkerGNX(const CTyxDevice* device);
  ~PollingWorkerGNX() override;

  // The base Start; the RF calculators are started before the thread, and
  // only by a call that starts it (a running worker's calculators are left
  // alone), and stopped again when the thread does not start.
  bool Start(PollerCallback* callback) override;
  // Starts in the given polling mode: the flag is in place before the thread
  // runs, so the first poll is reported as that of a device in this mode.
  bool Start(PollerCallback* callback, bool alwaysPolling);
  // The base Stop, then both RF calculators.
  bool Stop() override;

  // The worker's copy of the receiver; null for a device of another kind.
  // Touch it only on the worker thread or while the thread is stopped.
  CDeviceGNX* GetDeviceGNX() const { return gnx_; }

  // Queries, on a client thread.  Each sends a read with payload 0xFF on the
  // channel and succeeds only when the receiver acknowledged it and the
  // reply passes its checks; outputs are written only then.
  bool get_SECURE_KEY_STATUS(Channel ch, GNZCommandProcess& process, SecureKeyResult& result);
  bool get_CHANNEL_SCAN_CLEAR_SCAN_Result(Channel ch, std::uint8_t& band, std::uint8_t& group,
                                          std::vector<tagChannelScanClearScanResult>& results,
                                          bool& cancelled);
  bool get_CHANNEL_SCAN_ACTIVE_SCAN_Result(Channel ch, std::uint8_t& band, std::uint8_t& group,
                                           std::uint16_t& channelNo, bool& cancelled);
  bool get_CHANNEL_SCAN_SPECTRUM_SCAN_Result(Channel ch, std::uint8_t& band, std::uint8_t& group,
                                             std::uint16_t& startChannel, std::uint16_t& endChannel,
                                             std::vector<std::uint8_t>& levels);
  // Appends the names to the caller's list.
  bool get_PAIRING_LIST(Channel ch, std::vector<std::string>& names);
  bool get_GNZ_INFORMATION(Channel ch, CGNZInformation& information);
  bool get_GP_CH_TO_TX_STATUS(Channel ch, GNZCommandProcess& process, GPCHtoTXResult& result);
  bool get_CODEC_MODE_TO_TX_STATUS(Channel ch, GNZCommandProcess& process, GNZCommandResult& result);
  bool get_TX_LOCK(Channel ch, TxLock& lock);
  bool get_STATUS_FOR_SEARCH_TX(Channel ch, GNZCommandProcess& process, GNZCommandResult& result);

  // Setting commands, on a client thread: one write each, true only when
  // acknowledged.  Arguments are sent as given; "ch" is request byte 2, the
  // others address the whole receiver.
  bool cmd_BAND_SELECT(Channel ch, BandCode band);
  bool cmd_ANT_ATT(AntAtt a, AntAtt b);
  bool cmd_ANT_DC_OUTPUT(AntDcOut value);
  bool cmd_WORD_SYNC_SOURCE(WordSyncSource source);
  bool cmd_RECEIVER_NAME(const char* name);
  bool cmd_DELAY_ADJUST(bool on);
  bool cmd_ALERT_FUNCTION_SETTING(const tagGNXAlertFunctionSetting& setting);
  bool cmd_BAND_BLOCK_SELECT(BandBlockCode code);
  bool cmd_QL_SENSITIVITY(QL_Sensitivity value);
  bool cmd_DANTE_ID(const char* id);
  bool cmd_GP_CH(Channel ch, BandCode band, std::uint8_t group, std::uint16_t channelNo);
  bool cmd_ENCRYPTION(Channel ch, EncryptionMode mode);
  bool cmd_PASSWORD(Channel ch, const char* password);
  bool cmd_SECURE_KEY(Channel ch, const std::uint8_t key[7]);
  bool cmd_SECURE_KEY(Channel ch, bool first, bool second);
  bool cmd_ANALOG_OUTPUT_LEVEL(Channel ch, AnalogOutputLevel level);
  bool cmd_CHANNEL_SCAN_CLEAR_SCAN(Channel ch, std::uint8_t repeat, std::uint8_t band, std::uint8_t group);
  bool cmd_CHANNEL_SCAN_ACTIVE_SCAN(Channel ch, std::uint8_t repeat, std::uint8_t band, std::uint8_t group);
  bool cmd_CHANNEL_SCAN_SPECTRUM_SCAN(Channel ch, std::uint8_t repeat, std::uint8_t band, std::uint8_t group,
                                      std::uint16_t startChannel, std::uint16_t endChannel);
  bool cmd_CHANNEL_SCAN_SCAN_STOP(Channel ch, std::uint8_t band, std::uint8_t group);
  bool cmd_UNBAL_OUT_ATT(Channel ch, UnbalOutAtt att);
  bool cmd_GROUND_LIFT(Channel ch, GroundLift lift);
  bool cmd_CODEC_MODE(Channel ch, CodecMode mode);
  bool cmd_AF_OUTPUT(Channel ch, std::uint8_t value);
  bool cmd_MAIN_OUT_LEVEL(Channel ch, std::uint8_t level);
  bool cmd_RF_REMOTE(Channel ch, RmSetting setting);
  bool cmd_PAIRING_SELECT(Channel ch, std::uint8_t index, const char* txName);
  bool cmd_PAIRING_COMPLE(Channel ch);
  bool cmd_DIVERSITY_SETTING(DiversitySetting value);
  bool cmd_ANT_ATT_V2(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
  bool cmd_MONITORING_MODE(MonitoringMode mode);
  bool cmd_SUBOUT_SELECT(SuboutSelect value);
  bool cmd_OUTPUT_SWAP(OutputSwap value);
  bool cmd_RX_SETTING_LOCK(SettingLock lock);
  bool cmd_TX_POWER_SAVE(Channel ch, PowerSave value);
  bool cmd_TX_RF_POWER(Channel ch, RfPower power, std::uint16_t milliwatts);
  bool cmd_TX_INPUT_LEVEL(Channel ch, InputLevelStatus level, bool audioPeak, char att);
  // Sends the frequency divided by 5; a frequency whose fifth does not fit
  // in the byte fails without sending.
  bool cmd_TX_LCF(Channel ch, std::uint16_t frequency);
  bool cmd_TX_48V(Channel ch, PhantomStatus status);
  bool cmd_TX_ATT(Channel ch, char att);
  bool cmd_SEND_GP_CH_TO_TX(Channel ch);
  bool cmd_SEND_RF_FREQ_TO_RM_CPU(Channel ch);
  bool cmd_TX_NAME(Channel ch, const char* name);
  bool cmd_TX_MIC_LINE_SEL(Channel ch, InputLevelStatus level);
  bool cmd_TX_BATTERY_TIME_RESET(Channel ch);
  bool cmd_TX_INTERNAL_SG(Channel ch, bool on);
  bool cmd_TX_POWER_SW_LOCK(Channel ch, bool on);
  bool cmd_SEND_CODEC_MODE_TO_TX(Channel ch);
  bool cmd_SEARCH_TX(Channel ch);
  bool cmd_TX_BATTERY_DISPLAY(Channel ch, BatteryDisplayMode mode);
  bool cmd_TX_LOCK(Channel ch, TxLock lock);

 protected:
  bool OnPolling(std::uint64_t pollCounter) override;
  bool GetPollingSetting(CDevicePollingSetting& setting) override;

  // Worker thread, while a channel status takes over a newer one.
  void OnChangeCodecMode(Channel channel, CodecMode oldMode, CodecMode newMode) override;
  // Worker thread: a finished RF record, forwarded to the poller callback.
  void OnStRFValueCalculated(CDeviceGNX* device, Channel channel, const std::int64_t* time, int timeMode,
                             const tagLogSRDataV5* record) override;

 private:
  // Worker thread.
  bool Read(std::uint8_t command, Channel ch, std::uint16_t expected, bool& acknowledged);
  bool OnPollingBasicInfo();
  bool OnPollingDelaySample();
  bool GetModelCode(Model& model);
  bool GetSystemVersion(std::string& version);
  bool GetDestinationCode(Destination& destination);
  bool GetDelaySample(Channel ch, CDelaySample& sample);
  // Reads the samples of a model into the device copy; changed tells whether
  // a sample is new or differs.  A failed read keeps the samples read so
  // far and puts back the previous ones of the channels not read.
  bool ReadDelaySamples(Model model, bool& changed);
  bool GetCurrentStatus();

  // Client thread: one read with payload 0xFF; the command when it
  // completed with an acknowledgement, else null.
  EthernetCommandPtr Query(std::uint8_t command, Channel ch, std::uint16_t expected);
  // Client thread: one write; true when acknowledged.
  bool Write(std::uint8_t command, Channel ch, const std::uint8_t* payload, std::uint32_t size);
  bool WriteByte(std::uint8_t command, Channel ch, std::uint8_t value) {
    return Write(command, ch, &value, 1);
  }
  enum class ReplyCheck { kNoReply, kInvalid, kOk };
  // Client thread: a read of a two-byte progress and result reply.
  ReplyCheck ReadTwoByteStatus(std::uint8_t command, Channel ch, std::uint8_t& first, std::uint8_t& second,
                               std::uint32_t& received);

  CDeviceGNX* const gnx_;
  std::atomic<bool> delaySamplesStale_{false};
  // Worker thread: the bits of a failed poll, reported with the next one.
  std::uint32_t unreportedMask_ = 0;
  StRFValueCalculator rfCalculator1_;
  StRFValueCalculator rfCalculator2_;
};

}  // namespace ctyx
