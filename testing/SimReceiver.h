// The receiver personality of the simulated device.
//
// State blocks (named as below) hold what a receiver would report: model,
// version, destination, delay samples, the 134-byte common block and, per
// channel, the 63-byte Rx, 26-byte Rm and 44-byte meta-data blocks, plus the
// replies of the queries (scan results, pairing list, transmitter
// information, progress of transmitter actions).  Every read a receiver
// worker sends is answered from them, every setting write is acknowledged
// after its payload size was checked, and the writes that a receiver shows
// in its status change the status blocks, so that the next status read
// carries the new setting.
//
// Written from the device's side with its own layout constants, sharing
// nothing with the engine's records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/SimDevice.h"

namespace sim {

// Byte positions of the receiver's blocks.
namespace gnx {

constexpr std::size_t kCommonSize = 134;
constexpr std::size_t kRxSize = 63;
constexpr std::size_t kRmSize = 26;
constexpr std::size_t kMetaSize = 44;
constexpr std::size_t kLegacyCommonSize = 52;
constexpr std::size_t kLegacyRxSize = 44;

// Common block.
constexpr std::size_t kCommonAlert = 0;
constexpr std::size_t kCommonError = 1;
constexpr std::size_t kWordSync = 2;
constexpr std::size_t kAntDcOut = 5;
constexpr std::size_t kBandCode = 6;
constexpr std::size_t kDelayAdjust = 7;
constexpr std::size_t kReceiverName = 8;    // 16 bytes
constexpr std::size_t kAlertFunction = 24;  // 20 bytes
constexpr std::size_t kBandBlock = 45;
constexpr std::size_t kPowerSwState = 46;
constexpr std::size_t kQLSensitivity = 47;
constexpr std::size_t kDanteId = 48;  // 32 bytes
constexpr std::size_t kAntAtt = 80;   // a, b, c, d
constexpr std::size_t kDiversity = 84;
constexpr std::size_t kMonitoring = 85;
constexpr std::size_t kSubout = 86;
constexpr std::size_t kOutputSwap = 87;
constexpr std::size_t kSettingLock = 88;
constexpr std::size_t kRxIpAddress = 91;

// Rx block.
constexpr std::size_t kRxAlert = 0;
constexpr std::size_t kRxScanMode = 2;
constexpr std::size_t kRxDiversitySel = 3;
constexpr std::size_t kRxRssiSel = 4;
constexpr std::size_t kRxRssiA = 5;  // a, b, c, d
constexpr std::size_t kRxQL = 9;     // 2 bytes, high first
constexpr std::size_t kRxAFLevel = 11;
constexpr std::size_t kRxGroup = 12;
constexpr std::size_t kRxChannel = 13;  // 2 bytes, high first
constexpr std::size_t kRxEncryption = 15;
constexpr std::size_t kRxPassword = 16;  // 8 bytes
constexpr std::size_t kRxBalOut = 24;
constexpr std::size_t kRxAFPeak = 25;
constexpr std::size_t kRxDiverMaxHold = 26;  // then min; a, b, c, d max/min pairs
constexpr std::size_t kRxUnbalOutAtt = 40;
constexpr std::size_t kRxGroundLift = 41;
constexpr std::size_t kRxCodecMode = 43;
constexpr std::size_t kRxBandCode = 44;
constexpr std::size_t kRxAFOutput = 45;
constexpr std::size_t kRxMainOutLevel = 46;

// Rm block.
constexpr std::size_t kRmLinkStatus = 0;
constexpr std::size_t kRmSetting = 2;
constexpr std::size_t kRmTxName = 5;  // 16 bytes

// Meta-data block.
constexpr std::size_t kMetaInputLevel = 0;
constexpr std::size_t kMetaLCF = 4;
constexpr std::size_t kMetaTimeHour = 5;
constexpr std::size_t kMetaTimeMinutes = 6;
constexpr std::size_t kMetaATT = 7;
constexpr std::size_t kMetaOther = 8;
constexpr std::size_t kMetaPhantom = 11;
constexpr std::size_t kMetaOther2 = 15;
constexpr std::size_t kMetaTxName = 16;   // 16 bytes
constexpr std::size_t kMetaRFPower = 40;  // 2 bytes
constexpr std::size_t kMetaPowerSave = 42;

// Model codes.
constexpr std::uint8_t kModelK10 = 1;
constexpr std::uint8_t kModelK20 = 3;
constexpr std::uint8_t kModelK20V = 4;
constexpr std::uint8_t kModelJ10V = 6;
constexpr std::uint8_t kModelK30 = 7;

}  // namespace gnx

class SimReceiver : public SimDevice {
 public:
  // Block names.
  static constexpr const char* kModel = "model";
  static constexpr const char* kVersion = "version";
  static constexpr const char* kDestination = "destination";
  static constexpr const char* kCommon = "common";
  // The status reply's payload length, two bytes high first: 400, 280 or 164
  // give those forms; any other length is a 400-byte reply cut or padded.
  static constexpr const char* kStatusForm = "status-form";
  static std::string Delay(int channel) { return "delay" + std::to_string(channel); }
  static std::string Rx(int channel) { return "rx" + std::to_string(channel); }
  static std::string Rm(int channel) { return "rm" + std::to_string(channel); }
  static std::string Meta(int channel) { return "meta" + std::to_string(channel); }
  static std::string ScanResult(int channel) { return "scan" + std::to_string(channel); }
  static std::string PairingList(int channel) { return "pairing" + std::to_string(channel); }
  static std::string GNZInformation(int channel) { return "gnzinfo" + std::to_string(channel); }
  static std::string SecureKeyStatus(int channel) { return "securekey" + std::to_string(channel); }
  static std::string GPCHtoTXStatus(int channel) { return "gpch-to-tx" + std::to_string(channel); }
  static std::string CodecToTXStatus(int channel) { return "codec-to-tx" + std::to_string(channel); }
  static std::string SearchTXStatus(int channel) { return "search-tx" + std::to_string(channel); }
  static std::string SecureKey(int channel) { return "key" + std::to_string(channel); }

  explicit SimReceiver(std::uint8_t model = gnx::kModelK10);
  SimReceiver(std::string address, std::uint8_t model);

  void SetModel(std::uint8_t model) { SetBlock(kModel, {model}); }
  void SetStatusForm(std::size_t payloadBytes);
  void PatchCommon(std::size_t offset, const Bytes& bytes) { Patch(kCommon, offset, bytes); }
  void PatchRx(int channel, std::size_t offset, const Bytes& bytes) { Patch(Rx(channel), offset, bytes); }
  void PatchRm(int channel, std::size_t offset, const Bytes& bytes) { Patch(Rm(channel), offset, bytes); }
  void PatchMeta(int channel, std::size_t offset, const Bytes& bytes) { Patch(Meta(channel), offset, bytes); }
  void Patch(const std::string& block, std::size_t offset, const Bytes& bytes);

  // The payload the next status read gets.
  Bytes StatusPayload();
  // The blocks of a status payload laid out by its form, from the state.
  static Bytes BuildStatus(SimState& state);

  // Realistic contents of a fresh receiver.
  static Bytes DefaultCommon(const std::uint8_t address[4]);
  static Bytes DefaultRx(int channel);
  static Bytes DefaultRm(int channel);
  static Bytes DefaultMeta(int channel);
  // Query replies.
  static Bytes ClearScanReply(std::uint8_t band, std::uint8_t group,
                              const std::vector<std::pair<std::uint16_t, std::uint8_t>>& found);
  static Bytes PairingReply(const std::vector<std::string>& names);
  static Bytes DefaultGNZInformation();

 private:
  void Install(std::uint8_t model);
};

}  // namespace sim
