// The receiver's setting commands: each encodes its arguments into one write
// (unit code 1), runs it through the worker's queue and logs one line, INFO_
// at verbosity 1 when the receiver acknowledged it and ERROR at verbosity 0
// when not, with the same text.  Secrets (channel password, secure key) are
// never put in a line.
#include <cstdarg>
#include <cstring>

#include "devices/comm/CommandHelper.h"
#include "devices/comm/PollingWorkerGNX.h"
#include "foundation/Logger.h"

namespace ctyx {

namespace {

// Turns setting calls into bytes for the receiver. A cmd_ method lays its arguments out in a small
// payload on its own stack and passes it to Write, directly or through WriteByte, which wraps it
// in a command and runs that on the worker thread; the answer comes back as one bool that the
// method logs and returns. Nothing is remembered here between calls, so a setting reaches the
// worker's device copy only through polling. Values go out unchecked except where a method refuses
// them itself, and a refusal is logged like a failed write.
constexpr std::uint8_t kUnit = CommandHelper::kUnitReceiver;

// Write command codes.
enum : std::uint8_t {
  kBandSelect = 18,
  kAntAtt = 19,
  kAntDcOutput = 20,
  kWordSyncSource = 21,
  kReceiverName = 22,
  kDelayAdjust = 23,
  kAlertFunctionSetting = 25,
  kBandBlockSelect = 27,
  kQLSensitivity = 30,
  kDanteID = 31,
  kGPCH = 32,
  kEncryption = 33,
  kPassword = 34,
  kSecureKey = 35,
  kAnalogOutputLevel = 36,
  // The same number as kReadChannelScanResult, just as kTxLock below equals kReadTxLock. The code
  // alone therefore does not identify a request; whether it is a read or a write must be known
  // too.
  kChannelScan = 37,
  kUnbalOutAtt = 40,
  kGroundLift = 41,
  kCodecMode = 42,
  kAFOutput = 43,
  kMainOutLevel = 44,
  kRFRemote = 48,
  kPairingSelect = 51,
  kPairingComple = 52,
  kAntAttV2 = 64,
  kDiversitySetting = 65,
  kMonitoringMode = 66,
  kSuboutSelect = 67,
  kOutputSwap = 68,
  kRxSettingLock = 69,
  kTxPowerSave = 81,
  kTxRFPower = 82,
  kTxInputLevel = 83,
  kTxLCF = 84,
  kTx48V = 85,
  kTxATT = 87,
  kSendGPCHToTx = 88,
  kSendRFFreqToRmCPU = 90,
  kTxName = 91,
  kTxMicLineSel = 92,
  kTxBatteryTimeReset = 93,
  kTxInternalSG = 94,
  kTxPowerSwLock = 95,
  kSendCodecModeToTx = 96,
  kSearchTx = 98,
  kTxBatteryDisplay = 99,
  kTxLock = 100,
};

// Scan actions, the first payload byte of command 37.
enum : std::uint8_t { kClearScan = 1, kActiveScan = 2, kSpectrumScan = 3, kScanStop = 4 };

// Payload of commands that have no argument to carry. They still need one byte, because Write
// refuses an empty payload.
constexpr std::uint8_t kTrigger = 0xFF;

// The attribute lets the compiler check the arguments against the text: the format is parameter 2
// and the variable arguments start at 3. A member function would need both numbers one higher, for
// the hidden this.
void LogOutcome(bool ok, const char* format, ...) __attribute__((format(printf, 2, 3)));
// One text serves both outcomes, so only verbosity and severity depend on ok. Callers pass
// GetIPAddress().c_str() directly in the call; even a temporary string lives until the call
// returns, so the pointer must not be kept beyond it.
void LogOutcome(bool ok, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The started argument list is handed on whole, which is why VLog is needed here and not a
  // variadic log call. The list is used up by it and must not be read again before va_end.
  Logger::VLog(ok ? 1 : 0, ok ? Logger::INFO_ : Logger::ERROR, format, args);
  va_end(args);
}

// A fixed-width text field: the text's characters up to its end or the
// width, then the pad byte.  A null text is an empty one.
void PutText(std::uint8_t* field, std::size_t width, const char* text, std::uint8_t pad) {
  // The field is filled before the null check, so a null text still gives a complete field of pad
  // bytes and no stack garbage is sent. With width 16 and pad ' ', "MIC" becomes three letters and
  // thirteen spaces.
  std::memset(field, pad, width);
  if (text == nullptr) return;
  // The width is tested before the character is read, so a longer text is cut and a text of
  // exactly the width leaves no pad byte. The field then has no terminator: it is a byte field,
  // not a C string.
  for (std::size_t i = 0; i < width && text[i] != '\0'; ++i) field[i] = static_cast<std::uint8_t>(text[i]);
}

// For log arguments only: passing a null pointer to %s is undefined behaviour, while the payload
// side handles null in PutText.
const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

template <class E>
std::uint8_t Byte(E value) {
  // Keeps the low 8 bits, so an enumerator must be no larger than 0xFF to arrive unchanged.
  return static_cast<std::uint8_t>(value);
}

// Scoped enums do not convert to int by themselves, and a variadic call needs exactly the type
// that %d or %02X expects.
template <class E>
int Int(E value) {
  return static_cast<int>(value);
}

// Whether plain char is signed depends on the platform. Going through signed char makes the byte
// 0xF4 print as -12 everywhere, where an unsigned char type would print 244.
int Signed(char value) { return static_cast<signed char>(value); }

}  // namespace

// The single way out for all the setting commands. It builds the command from a copy of the
// payload, so callers may clear or drop their array as soon as this returns. False covers several
// cases alike: an empty or uncopied payload, a command that did not complete, and one that was not
// acknowledged.
bool PollingWorkerGNX::Write(std::uint8_t command, Channel ch, const std::uint8_t* payload,
                             std::uint32_t size) {
  CTyxBuffer buffer;
  if (!buffer.Set(payload, size) || buffer.IsEmpty()) return false;
  // Held by shared pointer because the command is handed to the worker thread while this thread
  // still needs it to read the result.
  auto request = std::make_shared<EthernetCommand>(command, kUnit, buffer, ch);
  // A payload that could not be copied is never sent.
  if (request->GetPayload().IsEmpty()) return false;
  // The order matters: the result is looked at only after SendCommand has reported success, since
  // before that there is no reply to judge.
  return SendCommand(request) && request->GetResult();
}

// ---------------------------------------------------------------------------
// Receiver settings.

bool PollingWorkerGNX::cmd_BAND_SELECT(Channel ch, BandCode band) {
  const bool ok = WriteByte(kBandSelect, ch, Byte(band));
  // The failure line has its own closing bracket.
  if (ok) {
    // LogOutcome takes one text for both outcomes, so this method, whose two texts differ, has to
    // call the logger itself. The verbosities match those LogOutcome uses.
    Logger::Log1(Logger::INFO_, "<PollingWorkerGNX::cmd_BAND_SELECT> <CH[%d] BAND CODE[0x%02X] IP[%s]>",
                 Int(ch), Int(band), GetIPAddress().c_str());
  } else {
    Logger::Log0(Logger::ERROR, "<PollingWorkerGNX::cmd_BAND_SELECT> <CH[%d] BAND CODE[0x%02X] IP[%s]]>",
                 Int(ch), Int(band), GetIPAddress().c_str());
  }
  return ok;
}

// Both values travel in one write, a first and b second, so a caller that wants to change one of
// them must also pass the present value of the other.
bool PollingWorkerGNX::cmd_ANT_ATT(AntAtt a, AntAtt b) {
  const std::uint8_t payload[2] = {Byte(a), Byte(b)};
  const bool ok = Write(kAntAtt, CH_Unspecified, payload, sizeof payload);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_ANT_ATT> <a[%d] b[%d] IP[%s]>", Int(a), Int(b),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_ANT_DC_OUTPUT(AntDcOut value) {
  const bool ok = WriteByte(kAntDcOutput, CH_Unspecified, Byte(value));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_ANT_DC_OUTPUT> <ANT DC OUTPUT[%d] IP[%s]>", Int(value),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_WORD_SYNC_SOURCE(WordSyncSource source) {
  const bool ok = WriteByte(kWordSyncSource, CH_Unspecified, Byte(source));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_WORD_SYNC_SOURCE> <WORD SYNC SOURCE[%d] IP[%s]>", Int(source),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_RECEIVER_NAME(const char* name) {
  std::uint8_t payload[16];
  // Padded with spaces to 16 bytes, whereas cmd_TX_NAME pads with zeros; the two fields are not
  // interchangeable. The log line prints the caller's whole text, while the field holds at most
  // its first 16 bytes.
  PutText(payload, sizeof payload, name, ' ');
  const bool ok = Write(kReceiverName, CH_Unspecified, payload, sizeof payload);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_RECEIVER_NAME> <Name[%s] IP[%s]>", OrEmpty(name),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_DELAY_ADJUST(bool on) {
  const bool ok = WriteByte(kDelayAdjust, CH_Unspecified, on ? 1 : 0);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_DELAY_ADJUST> <DELAY ADJUST[%d] IP[%s]>", on ? 1 : 0,
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_ALERT_FUNCTION_SETTING(const tagGNXAlertFunctionSetting& setting) {
  std::uint8_t payload[sizeof(tagGNXAlertFunctionSetting)];
  // The structure's memory image is the payload, byte for byte. Adding, reordering or resizing a
  // member, or changing its packing, changes what the receiver gets, and the type must stay
  // trivially copyable for the copy to be valid.
  std::memcpy(payload, &setting, sizeof payload);
  const bool ok = Write(kAlertFunctionSetting, CH_Unspecified, payload, sizeof payload);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_ALERT_FUNCTION_SETTING> <IP[%s]>", GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_BAND_BLOCK_SELECT(BandBlockCode code) {
  const bool ok = WriteByte(kBandBlockSelect, CH_Unspecified, Byte(code));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_BAND_BLOCK_SELECT> <BAND BLOCK CODE[0x%02X] IP[%s]>", Int(code),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_QL_SENSITIVITY(QL_Sensitivity value) {
  const bool ok = WriteByte(kQLSensitivity, CH_Unspecified, Byte(value));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_QL_SENSITIVITY> <QL SENSITIVITY[0x%02X] IP[%s]>", Int(value),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_DANTE_ID(const char* id) {
  std::uint8_t payload[32];
  // A 32-byte field padded with zeros; an id of 32 characters fills it with no zero at the end.
  PutText(payload, sizeof payload, id, 0);
  const bool ok = Write(kDanteID, CH_Unspecified, payload, sizeof payload);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_DANTE_ID> <Name[%s] IP[%s]>", OrEmpty(id), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_GP_CH(Channel ch, BandCode band, std::uint8_t group, std::uint16_t channelNo) {
  // The channel number goes high byte first: 300 is 0x012C and is sent as 0x01, 0x2C. The cast of
  // the unshifted value keeps just the low byte.
  const std::uint8_t payload[4] = {Byte(band), group, static_cast<std::uint8_t>(channelNo >> 8),
                                   static_cast<std::uint8_t>(channelNo)};
  const bool ok = Write(kGPCH, ch, payload, sizeof payload);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_GP_CH> <Ch[%d] BAND CODE[0x%02X] GP[%d] CH[%d] IP[%s]>", Int(ch),
             Int(band), Int(group), Int(channelNo), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_ENCRYPTION(Channel ch, EncryptionMode mode) {
  const bool ok = WriteByte(kEncryption, ch, Byte(mode));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_ENCRYPTION> <Ch[%d] ENCRYPTION[%d] IP[%s]>", Int(ch), Int(mode),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_PASSWORD(Channel ch, const char* password) {
  std::uint8_t payload[8];
  // The field is 8 bytes padded with spaces, so a null or empty password is still sent, as eight
  // spaces, and a longer one is cut to its first 8 characters.
  PutText(payload, sizeof payload, password, ' ');
  const bool ok = Write(kPassword, ch, payload, sizeof payload);
  std::memset(payload, 0, sizeof payload);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_PASSWORD> <Ch[%d] IP[%s]>", Int(ch), GetIPAddress().c_str());
  return ok;
}

// The array parameter is really a pointer, so the 7 is not enforced: the caller must provide at
// least 7 readable bytes. A null key sends nothing, and is logged and returned as a failure.
bool PollingWorkerGNX::cmd_SECURE_KEY(Channel ch, const std::uint8_t key[7]) {
  bool ok = false;
  if (key != nullptr) {
    // The first byte stays 0 and the key fills bytes 1 to 7. This form shares its command code
    // with the overload below, which sends a single byte, so the payload length differs between
    // the two.
    std::uint8_t payload[8] = {0};
    std::memcpy(payload + 1, key, 7);
    ok = Write(kSecureKey, ch, payload, sizeof payload);
    std::memset(payload, 0, sizeof payload);
  }
  LogOutcome(ok, "<PollingWorkerGNX::cmd_SECURE_KEY> <Ch[%d] IP[%s]>", Int(ch), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_SECURE_KEY(Channel ch, bool first, bool second) {
  // second takes precedence over first: with second set the byte is 2 whatever first is, with
  // first alone it is 3, and with neither it is 1.
  const std::uint8_t command = second ? 2 : (first ? 3 : 1);
  const bool ok = WriteByte(kSecureKey, ch, command);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_SECURE_KEY> <Ch[%d] Command[%d] IP[%s]>", Int(ch), Int(command),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_ANALOG_OUTPUT_LEVEL(Channel ch, AnalogOutputLevel level) {
  const bool ok = WriteByte(kAnalogOutputLevel, ch, Byte(level));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_ANALOG_OUTPUT_LEVEL> <Ch[%d] ANALOG OUTPUT LEVEL[%d] IP[%s]>",
             Int(ch), Int(level), GetIPAddress().c_str());
  return ok;
}

// Scan requests share one command code and are told apart by their first byte. True means that the
// request was acknowledged; the outcome is fetched separately with
// get_CHANNEL_SCAN_CLEAR_SCAN_Result.
bool PollingWorkerGNX::cmd_CHANNEL_SCAN_CLEAR_SCAN(Channel ch, std::uint8_t repeat, std::uint8_t band,
                                                   std::uint8_t group) {
  const std::uint8_t payload[4] = {kClearScan, repeat, band, group};
  const bool ok = Write(kChannelScan, ch, payload, sizeof payload);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_CHANNEL_SCAN_CLEAR_SCAN> <Ch[%d] REPEAT[%u] BAND[%d] GP[%d] IP[%s]>",
             Int(ch), static_cast<unsigned>(repeat), Int(band), Int(group), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_CHANNEL_SCAN_ACTIVE_SCAN(Channel ch, std::uint8_t repeat, std::uint8_t band,
                                                    std::uint8_t group) {
  const std::uint8_t payload[4] = {kActiveScan, repeat, band, group};
  const bool ok = Write(kChannelScan, ch, payload, sizeof payload);
  LogOutcome(ok,
             "<PollingWorkerGNX::cmd_CHANNEL_SCAN_ACTIVE_SCAN> <Ch[%d] REPEAT[%u] BAND[%d] GP[%d] IP[%s]>",
             Int(ch), static_cast<unsigned>(repeat), Int(band), Int(group), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_CHANNEL_SCAN_SPECTRUM_SCAN(Channel ch, std::uint8_t repeat, std::uint8_t band,
                                                      std::uint8_t group, std::uint16_t startChannel,
                                                      std::uint16_t endChannel) {
  // The first four bytes follow the same layout as the other scan requests; the channel range is
  // appended high byte first. Start 258 and end 515 go out as 0x01, 0x02, 0x02, 0x03. The order of
  // the two channels is not checked.
  const std::uint8_t payload[8] = {kSpectrumScan,
                                   repeat,
                                   band,
                                   group,
                                   static_cast<std::uint8_t>(startChannel >> 8),
                                   static_cast<std::uint8_t>(startChannel),
                                   static_cast<std::uint8_t>(endChannel >> 8),
                                   static_cast<std::uint8_t>(endChannel)};
  const bool ok = Write(kChannelScan, ch, payload, sizeof payload);
  LogOutcome(
      ok,
      "<PollingWorkerGNX::cmd_CHANNEL_SCAN_SPECTRUM_SCAN> <Ch[%d] REPEAT[%u] BAND[%d] GP[%d] START CH[%u]  "
      "END CH[%u] IP[%s]>",
      Int(ch), static_cast<unsigned>(repeat), Int(band), Int(group), static_cast<unsigned>(startChannel),
      static_cast<unsigned>(endChannel), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_CHANNEL_SCAN_SCAN_STOP(Channel ch, std::uint8_t band, std::uint8_t group) {
  // The 0 stands in the repeat position, so that band and group keep the places they have in the
  // other scan requests.
  const std::uint8_t payload[4] = {kScanStop, 0, band, group};
  const bool ok = Write(kChannelScan, ch, payload, sizeof payload);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_CHANNEL_SCAN_SCAN_STOP> <Ch[%d] BAND[%d] GP[%d] IP[%s]>", Int(ch),
             Int(band), Int(group), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_UNBAL_OUT_ATT(Channel ch, UnbalOutAtt att) {
  const bool ok = WriteByte(kUnbalOutAtt, ch, Byte(att));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_UNBAL_OUT_ATT> <Ch[%d] UNBAL OUT ATT[%d] IP[%s]>", Int(ch), Int(att),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_GROUND_LIFT(Channel ch, GroundLift lift) {
  const bool ok = WriteByte(kGroundLift, ch, Byte(lift));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_GROUND_LIFT> <Ch[%d] GROUND LIFT[%d] IP[%s]>", Int(ch), Int(lift),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_CODEC_MODE(Channel ch, CodecMode mode) {
  const bool ok = WriteByte(kCodecMode, ch, Byte(mode));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_CODEC_MODE> <Ch[%d] CODEC MODE[%d] IP[%s]>", Int(ch), Int(mode),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_AF_OUTPUT(Channel ch, std::uint8_t value) {
  const bool ok = WriteByte(kAFOutput, ch, value);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_AF_OUTPUT> <Ch[%d] AF OUTPUT[0x%02X] IP[%s]>", Int(ch), Int(value),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_MAIN_OUT_LEVEL(Channel ch, std::uint8_t level) {
  const bool ok = WriteByte(kMainOutLevel, ch, level);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_MAIN_OUT_LEVEL> <Ch[%d] Level[%u] IP[%s]>", Int(ch),
             static_cast<unsigned>(level), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_RF_REMOTE(Channel ch, RmSetting setting) {
  const bool ok = WriteByte(kRFRemote, ch, Byte(setting));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_RF_REMOTE> <Ch[%d] RM SETTING[%d] IP[%s]>", Int(ch), Int(setting),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_PAIRING_SELECT(Channel ch, std::uint8_t index, const char* txName) {
  std::uint8_t payload[17];
  payload[0] = index;
  // The name starts after the index byte and takes the remaining 16 bytes, the same size as
  // kPairingNameSize in the header. If that width changes, the array size has to change with it.
  PutText(payload + 1, 16, txName, ' ');
  const bool ok = Write(kPairingSelect, ch, payload, sizeof payload);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_PAIRING_SELECT> <Ch[%d] INDEX[%u] TxName[%s] IP[%s]>", Int(ch),
             static_cast<unsigned>(index), OrEmpty(txName), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_PAIRING_COMPLE(Channel ch) {
  // Unlike the other commands without an argument, this one sends 1 and not kTrigger.
  const bool ok = WriteByte(kPairingComple, ch, 1);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_PAIRING_COMPLE> <Ch[%d] IP[%s]>", Int(ch), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_DIVERSITY_SETTING(DiversitySetting value) {
  const bool ok = WriteByte(kDiversitySetting, CH_Unspecified, Byte(value));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_DIVERSITY_SETTING> <DiversitySetting[%d] IP[%s]>", Int(value),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_ANT_ATT_V2(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  const std::uint8_t payload[4] = {a, b, c, d};
  const bool ok = Write(kAntAttV2, CH_Unspecified, payload, sizeof payload);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_ANT_ATT_V2> <a[%d] b[%d] c[%d] d[%d] IP[%s]>", Int(a), Int(b),
             Int(c), Int(d), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_MONITORING_MODE(MonitoringMode mode) {
  const bool ok = WriteByte(kMonitoringMode, CH_Unspecified, Byte(mode));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_MONITORING_MODE> <MonitoringMode[%d] IP[%s]>", Int(mode),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_SUBOUT_SELECT(SuboutSelect value) {
  const bool ok = WriteByte(kSuboutSelect, CH_Unspecified, Byte(value));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_SUBOUT_SELECT> <SuboutSelect[%d] IP[%s]>", Int(value),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_OUTPUT_SWAP(OutputSwap value) {
  const bool ok = WriteByte(kOutputSwap, CH_Unspecified, Byte(value));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_OUTPUT_SWAP> <OutputSwap[%d] IP[%s]>", Int(value),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_RX_SETTING_LOCK(SettingLock lock) {
  const bool ok = WriteByte(kRxSettingLock, CH_Unspecified, Byte(lock));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_RX_SETTING_LOCK> <SettingLock[%d] IP[%s]>", Int(lock),
             GetIPAddress().c_str());
  return ok;
}

// ---------------------------------------------------------------------------
// The transmitter paired to a channel.

bool PollingWorkerGNX::cmd_TX_POWER_SAVE(Channel ch, PowerSave value) {
  const bool ok = WriteByte(kTxPowerSave, ch, Byte(value));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_TX_POWER_SAVE> <Ch[%d] POWER SAVE[%d] IP[%s]>", Int(ch), Int(value),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_TX_RF_POWER(Channel ch, RfPower power, std::uint16_t milliwatts) {
  // Packs two values into 16 bits: the power setting in the top four and the milliwatts in the low
  // ten, with bits 10 and 11 left at zero. Power 2 with 50 mW gives 0x2000 | 0x0032 = 0x2032, sent
  // as 0x20, 0x32. Milliwatts up to 1023 pass the mask unchanged, and the setting must fit in four
  // bits.
  const std::uint16_t word =
      static_cast<std::uint16_t>(static_cast<std::uint32_t>(power) << 12 | (milliwatts & 0x3FFu));
  const std::uint8_t payload[2] = {static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
  const bool ok = Write(kTxRFPower, ch, payload, sizeof payload);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_TX_RF_POWER> <Ch[%d] RF POWER[%d] mW[%d] IP[%s]>", Int(ch),
             Int(power), Int(milliwatts), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_TX_INPUT_LEVEL(Channel ch, InputLevelStatus level, bool audioPeak, char att) {
  // The first byte holds the level in its high half and 3 or 0 in its low half for audioPeak:
  // level 1 with the peak on is 0x13. The second byte is the attenuation in two's complement, so
  // -12 is sent as 0xF4.
  const std::uint8_t payload[2] = {
      static_cast<std::uint8_t>(static_cast<std::uint8_t>(static_cast<std::uint32_t>(level) << 4) |
                                (audioPeak ? 3 : 0)),
      static_cast<std::uint8_t>(att)};
  const bool ok = Write(kTxInputLevel, ch, payload, sizeof payload);
  LogOutcome(ok,
             "<PollingWorkerGNX::cmd_TX_INPUT_LEVEL> <Ch[%d] INPUT LEVEL[%d] Audio Peak[%d] ATT[%d] IP[%s]>",
             Int(ch), Int(level), audioPeak ? 1 : 0, Signed(att), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_TX_LCF(Channel ch, std::uint16_t frequency) {
  // Integer division drops the remainder, so 100 and 104 both give code 20. The largest frequency
  // that fits is 1279, with code 255; 1280 gives 256, is refused without a request and gets the
  // ERROR line.
  const std::uint32_t code = frequency / 5u;
  // A code beyond the byte would go out wrapped, as another frequency.
  const bool ok = code <= 0xFF && WriteByte(kTxLCF, ch, static_cast<std::uint8_t>(code));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_TX_LCF> <Ch[%d] Actual LCF[%d] IP[%s]>", Int(ch), Int(frequency),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_TX_48V(Channel ch, PhantomStatus status) {
  const bool ok = WriteByte(kTx48V, ch, Byte(status));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_TX_48V> <Ch[%d] Phantom Status[%d] IP[%s]>", Int(ch), Int(status),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_TX_ATT(Channel ch, char att) {
  // A negative value goes out as its two's complement byte, the same form cmd_TX_INPUT_LEVEL uses
  // for its second byte; Signed turns it back for the log.
  const bool ok = WriteByte(kTxATT, ch, static_cast<std::uint8_t>(att));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_TX_ATT> <Ch[%d] ATT[%d] IP[%s]>", Int(ch), Signed(att),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_SEND_GP_CH_TO_TX(Channel ch) {
  // The bool tells only that the receiver acknowledged this request. get_GP_CH_TO_TX_STATUS is the
  // separate query that returns a process state and a result.
  const bool ok = WriteByte(kSendGPCHToTx, ch, kTrigger);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_SEND_GP_CH_TO_TX> <Ch[%d] IP[%s]>", Int(ch), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_SEND_RF_FREQ_TO_RM_CPU(Channel ch) {
  const bool ok = WriteByte(kSendRFFreqToRmCPU, ch, kTrigger);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_SEND_RF_FREQ_TO_RM_CPU> <Ch[%d] IP[%s]>", Int(ch),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_TX_NAME(Channel ch, const char* name) {
  std::uint8_t payload[16];
  // Zero padded, unlike the receiver's own name and the name in cmd_PAIRING_SELECT, which are
  // padded with spaces.
  PutText(payload, sizeof payload, name, 0);
  const bool ok = Write(kTxName, ch, payload, sizeof payload);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_TX_NAME> <Ch[%d] Name[%s] IP[%s]>", Int(ch), OrEmpty(name),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_TX_MIC_LINE_SEL(Channel ch, InputLevelStatus level) {
  const bool ok = WriteByte(kTxMicLineSel, ch, Byte(level));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_TX_MIC_LINE_SEL> <Ch[%d] INPUT LEVEL[%d] IP[%s]>", Int(ch),
             Int(level), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_TX_BATTERY_TIME_RESET(Channel ch) {
  const bool ok = WriteByte(kTxBatteryTimeReset, ch, kTrigger);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_TX_BATTERY_TIME_RESET> <Ch[%d] IP[%s]>", Int(ch),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_TX_INTERNAL_SG(Channel ch, bool on) {
  // The value of on goes into the payload but not into the log line, so both settings log the same
  // text; the same holds for cmd_TX_POWER_SW_LOCK.
  const bool ok = WriteByte(kTxInternalSG, ch, on ? 1 : 0);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_TX_INTERNAL_SG> <Ch[%d] IP[%s]>", Int(ch), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_TX_POWER_SW_LOCK(Channel ch, bool on) {
  const bool ok = WriteByte(kTxPowerSwLock, ch, on ? 1 : 0);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_TX_POWER_SW_LOCK> <Ch[%d] IP[%s]>", Int(ch), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_SEND_CODEC_MODE_TO_TX(Channel ch) {
  // As with the group and channel transfer, acknowledgement and outcome are separate: the latter
  // is read with get_CODEC_MODE_TO_TX_STATUS.
  const bool ok = WriteByte(kSendCodecModeToTx, ch, kTrigger);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_SEND_CODEC_MODE_TO_TX> <Ch[%d] IP[%s]>", Int(ch),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_SEARCH_TX(Channel ch) {
  // Asks for the search and returns on the acknowledgement; get_STATUS_FOR_SEARCH_TX reads its
  // process state and result.
  const bool ok = WriteByte(kSearchTx, ch, kTrigger);
  LogOutcome(ok, "<PollingWorkerGNX::cmd_SEARCH_TX> <Ch[%d] IP[%s]>", Int(ch), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_TX_BATTERY_DISPLAY(Channel ch, BatteryDisplayMode mode) {
  const bool ok = WriteByte(kTxBatteryDisplay, ch, Byte(mode));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_TX_BATTERY_DISPLAY> <Ch[%d] BatteryDisplayMode[%d] IP[%s]>", Int(ch),
             Int(mode), GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerGNX::cmd_TX_LOCK(Channel ch, TxLock lock) {
  // Writes under the same number with which get_TX_LOCK reads the lock back.
  const bool ok = WriteByte(kTxLock, ch, Byte(lock));
  LogOutcome(ok, "<PollingWorkerGNX::cmd_TX_LOCK> <Ch[%d] TxLock[%d] IP[%s]>", Int(ch), Int(lock),
             GetIPAddress().c_str());
  return ok;
}

}  // namespace ctyx
