/*
 * Checks the command methods of PollingWorkerGNX against a simulated receiver, from the call down
 * to the bytes on the wire and the line in the log. Tables of cases drive two parameterized tests:
 * one compares the frame, the outcome and the log text of a command, then makes the receiver
 * refuse it; the other sends a setting and waits for it to come back as a property change in a
 * polled report. Both fixtures share a base that sets the retry count and reads the simulator's
 * journal of writes. Single tests cover input that must not be sent, secrets in the log, a stopped
 * worker and null texts. Order matters in each: the journal is cleared after the worker starts and
 * before the command, so that counts refer to the command alone, unless a test filters by command
 * number instead.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "devices/comm/PollingWorkerGNX.h"
#include "devices/comm/PollingWorkerGNXTestHelper.h"
#include "devices/model/ModifiedInfoMask.h"
#include "testing/SimFrame.h"
#include "testing/SimReceiver.h"

namespace ctyx::gnxtest {
namespace {

using sim::Bytes;
using sim::Fault;
using sim::Match;
using sim::SimFrame;
using W = PollingWorkerGNX;

// Builds the fixed-width text field expected in a payload. Short text is filled up with pad and
// long text is cut: Text("pw", 8, ' ') is 0x70 0x77 and six 0x20, while a 20-character name with
// width 16 keeps its first 16 characters and has no terminator.
Bytes Text(const std::string& text, std::size_t width, std::uint8_t pad) {
  // The min keeps the end iterator inside the text when it is shorter than the field.
  Bytes out(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), width)));
  // At most width bytes were copied, so this resize can only add padding; it never cuts.
  out.resize(width, pad);
  return out;
}

// Takes a by value, so the caller's bytes stay as they were and a temporary can be extended in
// place. It puts a leading byte before a field: Concat({3}, Text("TX9", 16, ' ')) gives 17 bytes.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Puts the receiver's address into an expected log line. The format must hold exactly one %s and
// no other conversion, because a single argument is passed; a literal percent sign would have to
// be doubled.
std::string WithIp(const char* format, const std::string& ip) {
  // A longer result would be cut at 511 characters and then no longer be the full expected line,
  // so keep this above the longest line in the table.
  char text[512];
  std::snprintf(text, sizeof text, format, ip.c_str());
  return text;
}

// Workers here retry three times, so a refusal that is sent once shows that
// refusals are final.
class ReceiverCommandTest : public ReceiverWorkerTest {
 protected:
  ReceiverCommandTest() {
    // Runs in the constructor, so the setting is in place before a test body calls StartWorker. A
    // test that needs another retry count calls Set again before starting its worker, as the
    // password test does with 0.
    CPollingConfig::GetInstance().Set(DT_GNX, CDevicePollingSetting(3600, kIntervalMs, kTimeoutMs, 3));
  }
  // Passing -1 instead of a command number takes in writes of any command, which the null text
  // test needs to count commands 22 and 91 together. The result is a copy, so call it again after
  // each send to see new entries.
  std::vector<sim::SimJournalEntry> Writes() const { return receiver_.Requests(Match::TcpWrite(-1)); }
};

// One row of the command table: a call, the parts of the frame it must produce, and the log text
// for success and failure.
struct CommandCase {
  // Becomes the last part of the test's name. GoogleTest accepts only letters, digits and
  // underscores there and needs unique names, so further rows for one command carry a suffix such
  // as _Long.
  const char* name;
  // Called twice per test, first to succeed and then to be refused, so it must build the same
  // request each time.
  std::function<bool(W&)> send;
  // Also selects the request that the fault is applied to. Rows may share a number: the four
  // channel scan commands all use 37 and differ in the first payload byte, 1 to 4.
  std::uint8_t command;
  // 1 or 2, matching the CH_1 or CH_2 in the call, and 0 for commands that take no channel.
  std::uint8_t channel;
  // Wide values go high byte first: channel 0x0102 becomes 1, 2. For TX_RF_POWER the power code
  // fills the upper four bits of the first byte and the low ten bits of the mW value follow: code
  // 8 with 1023 (0x3FF) gives 0x83 0xFF, and code 1 with 1500 (0x5DC) gives 0x11 0xDC, since 0x5DC
  // keeps only 0x1DC. Negative attenuations are two's complement, so -10 is 0xF6.
  Bytes payload;
  // Shows the arguments as the caller gave them, not as they were encoded: the low cut row logs
  // 150 while its byte is 30, and a long name is logged whole although the field is cut. PASSWORD,
  // SECURE_KEY and some other rows log no value.
  const char* line;         // with %s for the address
  // Only BAND_SELECT sets this, because its two texts differ.
  const char* failureLine;  // null: the same text
};

// The fixture already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class CommandFrameTest : public ReceiverCommandTest, public ::testing::WithParamInterface<CommandCase> {};

// Runs each row twice against one worker. The first send must be accepted and logged as a success;
// the second meets a refusal and must return false, log an error and go out once.
TEST_P(CommandFrameTest, SendsItsExactFrameAndLogsItsOutcome) {
  const CommandCase& c = GetParam();
  W& worker = StartWorker(false);
  // Drops whatever was recorded while the worker started, so that the count of one below is this
  // command alone.
  receiver_.ClearJournal();
  const std::string ip = receiver_.GetAddress();

  ASSERT_TRUE(c.send(worker));
  auto writes = Writes();
  // An assertion rather than an expectation, because the lines below index the first entry.
  ASSERT_EQ(writes.size(), 1u);
  // Compared as hex text so that a mismatch prints both frames in readable form. The whole raw
  // frame is compared, so a wrong channel, command or length fails here as well as a wrong
  // payload.
  EXPECT_EQ(SimFrame::Hex(writes[0].raw),
            SimFrame::Hex(SimFrame::Make(1, 0, c.channel, 1, c.command, c.payload)));
  // A matching frame only shows what was sent; this shows that the simulator also accepted it.
  EXPECT_EQ(writes[0].outcome, "ack") << "the receiver took the payload";
  // A success is expected with result 1 at level INFO_, a failure further down with result 0 at
  // level ERROR.
  EXPECT_TRUE(LoggedAs(WithIp(c.line, ip), 1, "INFO_")) << WithIp(c.line, ip);

  // Added only after the successful half, so the first send is not affected.
  receiver_.AddFault(Match::TcpWrite(c.command), Fault::Refuse());
  EXPECT_FALSE(c.send(worker));
  // The journal was not cleared in between, so 2 is one accepted write plus one refused write. Any
  // retry of the refusal would raise the count.
  EXPECT_EQ(Writes().size(), 2u) << "a refusal is not repeated";
  const char* failure = c.failureLine != nullptr ? c.failureLine : c.line;
  EXPECT_TRUE(LoggedAs(WithIp(failure, ip), 0, "ERROR")) << WithIp(failure, ip);
}

// The key row expects eight payload bytes, a leading 0 and then these seven. The overload that
// takes two flags sends a single byte instead: 1 for no flag, 2 for both and 3 for the first
// alone.
const std::uint8_t kKey[7] = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03};

// Fills the setting through its raw bytes, so the row does not depend on member names. Each byte
// holds its position plus one, which makes a swapped, skipped or repeated byte visible. The
// expected Sequence(1, 20) holds as long as the command sends the struct in memory order as 20
// bytes; a changed layout or size shows up in that row.
tagGNXAlertFunctionSetting Afs() {
  tagGNXAlertFunctionSetting afs{};
  // Access through an unsigned byte pointer is allowed for an object of any type, so this write
  // does not break the aliasing rules.
  auto* bytes = reinterpret_cast<std::uint8_t*>(&afs);
  for (std::size_t i = 0; i < sizeof afs; ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
  return afs;
}

// Counts upward from first: Sequence(1, 20) is 1, 2 and so on to 20. The cast makes values above
// 255 wrap to 0.
Bytes Sequence(std::uint8_t first, std::size_t count) {
  Bytes out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(first + i);
  return out;
}

// Forty characters, eight more than the Dante field of 32 holds. The payload therefore ends at V,
// while the log line must still show the text down to abcd.
const std::string k40 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";

// Where a rule has an edge, a command has several rows. Names test both padding and cutting, and
// the padding differs: spaces for RECEIVER_NAME, PASSWORD and PAIRING_SELECT, zeros for TX_NAME
// and DANTE_ID. TX_LCF sends a fifth of the frequency without its fraction, so 7 gives 1 and 1279
// gives 255, the largest byte. TX_INPUT_LEVEL puts the level in the upper four bits and 3 or 0 for
// the peak flag in the lower: level 2 with the flag is 0x23. Several commands without a value
// still send one byte, 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandFrameTest,
    ::testing::Values(
        CommandCase{"BAND_SELECT",
                    [](W& w) { return w.cmd_BAND_SELECT(CH_2, static_cast<BandCode>(0x31)); },
                    18,
                    2,
                    {0x31},
                    "<PollingWorkerGNX::cmd_BAND_SELECT> <CH[2] BAND CODE[0x31] IP[%s]>",
                    "<PollingWorkerGNX::cmd_BAND_SELECT> <CH[2] BAND CODE[0x31] IP[%s]]>"},
        CommandCase{"ANT_ATT",
                    [](W& w) { return w.cmd_ANT_ATT(AntAtt::_5dB, AntAtt::_10dB); },
                    19,
                    0,
                    {1, 2},
                    "<PollingWorkerGNX::cmd_ANT_ATT> <a[1] b[2] IP[%s]>",
                    nullptr},
        CommandCase{"ANT_DC_OUTPUT",
                    [](W& w) { return w.cmd_ANT_DC_OUTPUT(AntDcOut::_12V); },
                    20,
                    0,
                    {2},
                    "<PollingWorkerGNX::cmd_ANT_DC_OUTPUT> <ANT DC OUTPUT[2] IP[%s]>",
                    nullptr},
        CommandCase{"WORD_SYNC_SOURCE",
                    [](W& w) { return w.cmd_WORD_SYNC_SOURCE(WordSyncSource::EXTERNAL); },
                    21,
                    0,
                    {2},
                    "<PollingWorkerGNX::cmd_WORD_SYNC_SOURCE> <WORD SYNC SOURCE[2] IP[%s]>",
                    nullptr},
        CommandCase{"RECEIVER_NAME",
                    [](W& w) { return w.cmd_RECEIVER_NAME("XYZ"); },
                    22,
                    0,
                    {0x58, 0x59, 0x5A, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
                    "<PollingWorkerGNX::cmd_RECEIVER_NAME> <Name[XYZ] IP[%s]>",
                    nullptr},
        CommandCase{"RECEIVER_NAME_Long", [](W& w) { return w.cmd_RECEIVER_NAME("ABCDEFGHIJKLMNOPQRST"); },
                    22, 0, Text("ABCDEFGHIJKLMNOP", 16, ' '),
                    "<PollingWorkerGNX::cmd_RECEIVER_NAME> <Name[ABCDEFGHIJKLMNOPQRST] IP[%s]>", nullptr},
        CommandCase{"DELAY_ADJUST",
                    [](W& w) { return w.cmd_DELAY_ADJUST(true); },
                    23,
                    0,
                    {1},
                    "<PollingWorkerGNX::cmd_DELAY_ADJUST> <DELAY ADJUST[1] IP[%s]>",
                    nullptr},
        CommandCase{"ALERT_FUNCTION_SETTING", [](W& w) { return w.cmd_ALERT_FUNCTION_SETTING(Afs()); }, 25, 0,
                    Sequence(1, 20), "<PollingWorkerGNX::cmd_ALERT_FUNCTION_SETTING> <IP[%s]>", nullptr},
        CommandCase{"BAND_BLOCK_SELECT",
                    [](W& w) { return w.cmd_BAND_BLOCK_SELECT(BandBlockCode::CE_TV21_29); },
                    27,
                    0,
                    {52},
                    "<PollingWorkerGNX::cmd_BAND_BLOCK_SELECT> <BAND BLOCK CODE[0x34] IP[%s]>",
                    nullptr},
        CommandCase{"QL_SENSITIVITY",
                    [](W& w) { return w.cmd_QL_SENSITIVITY(QL_Sensitivity::LOW); },
                    30,
                    0,
                    {2},
                    "<PollingWorkerGNX::cmd_QL_SENSITIVITY> <QL SENSITIVITY[0x02] IP[%s]>",
                    nullptr},
        CommandCase{"DANTE_ID", [](W& w) { return w.cmd_DANTE_ID("AB"); }, 31, 0, Text("AB", 32, 0),
                    "<PollingWorkerGNX::cmd_DANTE_ID> <Name[AB] IP[%s]>", nullptr},
        CommandCase{
            "DANTE_ID_Long", [](W& w) { return w.cmd_DANTE_ID(k40.c_str()); }, 31, 0, Text(k40, 32, 0),
            "<PollingWorkerGNX::cmd_DANTE_ID> <Name[0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcd] IP[%s]>",
            nullptr},
        CommandCase{"GP_CH",
                    [](W& w) { return w.cmd_GP_CH(CH_1, static_cast<BandCode>(0x31), 5, 0x0102); },
                    32,
                    1,
                    {0x31, 5, 1, 2},
                    "<PollingWorkerGNX::cmd_GP_CH> <Ch[1] BAND CODE[0x31] GP[5] CH[258] IP[%s]>",
                    nullptr},
        CommandCase{"ENCRYPTION",
                    [](W& w) { return w.cmd_ENCRYPTION(CH_2, EncryptionMode::AES256); },
                    33,
                    2,
                    {4},
                    "<PollingWorkerGNX::cmd_ENCRYPTION> <Ch[2] ENCRYPTION[4] IP[%s]>",
                    nullptr},
        CommandCase{"ENCRYPTION_Unknown",
                    [](W& w) { return w.cmd_ENCRYPTION(CH_1, EncryptionMode::Unknown); },
                    33,
                    1,
                    {0xFF},
                    "<PollingWorkerGNX::cmd_ENCRYPTION> <Ch[1] ENCRYPTION[255] IP[%s]>",
                    nullptr},
        CommandCase{"PASSWORD", [](W& w) { return w.cmd_PASSWORD(CH_1, "pw"); }, 34, 1, Text("pw", 8, ' '),
                    "<PollingWorkerGNX::cmd_PASSWORD> <Ch[1] IP[%s]>", nullptr},
        CommandCase{"SECURE_KEY", [](W& w) { return w.cmd_SECURE_KEY(CH_2, kKey); }, 35, 2,
                    Concat({0}, Bytes(kKey, kKey + 7)), "<PollingWorkerGNX::cmd_SECURE_KEY> <Ch[2] IP[%s]>",
                    nullptr},
        CommandCase{"SECURE_KEY_BothFlags",
                    [](W& w) { return w.cmd_SECURE_KEY(CH_1, true, true); },
                    35,
                    1,
                    {2},
                    "<PollingWorkerGNX::cmd_SECURE_KEY> <Ch[1] Command[2] IP[%s]>",
                    nullptr},
        CommandCase{"SECURE_KEY_FirstFlag",
                    [](W& w) { return w.cmd_SECURE_KEY(CH_1, true, false); },
                    35,
                    1,
                    {3},
                    "<PollingWorkerGNX::cmd_SECURE_KEY> <Ch[1] Command[3] IP[%s]>",
                    nullptr},
        CommandCase{"SECURE_KEY_NoFlag",
                    [](W& w) { return w.cmd_SECURE_KEY(CH_2, false, false); },
                    35,
                    2,
                    {1},
                    "<PollingWorkerGNX::cmd_SECURE_KEY> <Ch[2] Command[1] IP[%s]>",
                    nullptr},
        CommandCase{"ANALOG_OUTPUT_LEVEL",
                    [](W& w) { return w.cmd_ANALOG_OUTPUT_LEVEL(CH_1, AnalogOutputLevel::LINE); },
                    36,
                    1,
                    {1},
                    "<PollingWorkerGNX::cmd_ANALOG_OUTPUT_LEVEL> <Ch[1] ANALOG OUTPUT LEVEL[1] IP[%s]>",
                    nullptr},
        CommandCase{"CHANNEL_SCAN_CLEAR_SCAN",
                    [](W& w) { return w.cmd_CHANNEL_SCAN_CLEAR_SCAN(CH_1, 2, 49, 3); },
                    37,
                    1,
                    {1, 2, 49, 3},
                    "<PollingWorkerGNX::cmd_CHANNEL_SCAN_CLEAR_SCAN> <Ch[1] REPEAT[2] BAND[49] GP[3] IP[%s]>",
                    nullptr},
        CommandCase{
            "CHANNEL_SCAN_ACTIVE_SCAN",
            [](W& w) { return w.cmd_CHANNEL_SCAN_ACTIVE_SCAN(CH_2, 1, 50, 4); },
            37,
            2,
            {2, 1, 50, 4},
            "<PollingWorkerGNX::cmd_CHANNEL_SCAN_ACTIVE_SCAN> <Ch[2] REPEAT[1] BAND[50] GP[4] IP[%s]>",
            nullptr},
        CommandCase{
            "CHANNEL_SCAN_SPECTRUM_SCAN",
            [](W& w) { return w.cmd_CHANNEL_SCAN_SPECTRUM_SCAN(CH_2, 1, 49, 3, 0x0102, 0x0304); },
            37,
            2,
            {3, 1, 49, 3, 1, 2, 3, 4},
            "<PollingWorkerGNX::cmd_CHANNEL_SCAN_SPECTRUM_SCAN> <Ch[2] REPEAT[1] BAND[49] GP[3] START "
            "CH[258]  END CH[772] IP[%s]>",
            nullptr},
        CommandCase{"CHANNEL_SCAN_SCAN_STOP",
                    [](W& w) { return w.cmd_CHANNEL_SCAN_SCAN_STOP(CH_1, 49, 3); },
                    37,
                    1,
                    {4, 0, 49, 3},
                    "<PollingWorkerGNX::cmd_CHANNEL_SCAN_SCAN_STOP> <Ch[1] BAND[49] GP[3] IP[%s]>",
                    nullptr},
        CommandCase{"UNBAL_OUT_ATT",
                    [](W& w) { return w.cmd_UNBAL_OUT_ATT(CH_2, UnbalOutAtt::_9dB); },
                    40,
                    2,
                    {3},
                    "<PollingWorkerGNX::cmd_UNBAL_OUT_ATT> <Ch[2] UNBAL OUT ATT[3] IP[%s]>",
                    nullptr},
        CommandCase{"GROUND_LIFT",
                    [](W& w) { return w.cmd_GROUND_LIFT(CH_1, GroundLift::LIFT); },
                    41,
                    1,
                    {1},
                    "<PollingWorkerGNX::cmd_GROUND_LIFT> <Ch[1] GROUND LIFT[1] IP[%s]>",
                    nullptr},
        CommandCase{"CODEC_MODE",
                    [](W& w) { return w.cmd_CODEC_MODE(CH_2, CodecMode::MODE3); },
                    42,
                    2,
                    {2},
                    "<PollingWorkerGNX::cmd_CODEC_MODE> <Ch[2] CODEC MODE[2] IP[%s]>",
                    nullptr},
        CommandCase{"AF_OUTPUT",
                    [](W& w) { return w.cmd_AF_OUTPUT(CH_1, 0xA5); },
                    43,
                    1,
                    {0xA5},
                    "<PollingWorkerGNX::cmd_AF_OUTPUT> <Ch[1] AF OUTPUT[0xA5] IP[%s]>",
                    nullptr},
        CommandCase{"MAIN_OUT_LEVEL",
                    [](W& w) { return w.cmd_MAIN_OUT_LEVEL(CH_2, 200); },
                    44,
                    2,
                    {200},
                    "<PollingWorkerGNX::cmd_MAIN_OUT_LEVEL> <Ch[2] Level[200] IP[%s]>",
                    nullptr},
        CommandCase{"RF_REMOTE",
                    [](W& w) { return w.cmd_RF_REMOTE(CH_1, RmSetting::PAIRING); },
                    48,
                    1,
                    {2},
                    "<PollingWorkerGNX::cmd_RF_REMOTE> <Ch[1] RM SETTING[2] IP[%s]>",
                    nullptr},
        CommandCase{"PAIRING_SELECT", [](W& w) { return w.cmd_PAIRING_SELECT(CH_2, 3, "TX9"); }, 51, 2,
                    Concat({3}, Text("TX9", 16, ' ')),
                    "<PollingWorkerGNX::cmd_PAIRING_SELECT> <Ch[2] INDEX[3] TxName[TX9] IP[%s]>", nullptr},
        CommandCase{"PAIRING_COMPLE",
                    [](W& w) { return w.cmd_PAIRING_COMPLE(CH_1); },
                    52,
                    1,
                    {1},
                    "<PollingWorkerGNX::cmd_PAIRING_COMPLE> <Ch[1] IP[%s]>",
                    nullptr},
        CommandCase{"DIVERSITY_SETTING",
                    [](W& w) { return w.cmd_DIVERSITY_SETTING(DiversitySetting::_4_ANTENNA); },
                    65,
                    0,
                    {1},
                    "<PollingWorkerGNX::cmd_DIVERSITY_SETTING> <DiversitySetting[1] IP[%s]>",
                    nullptr},
        CommandCase{"ANT_ATT_V2",
                    [](W& w) { return w.cmd_ANT_ATT_V2(0, 1, 2, 1); },
                    64,
                    0,
                    {0, 1, 2, 1},
                    "<PollingWorkerGNX::cmd_ANT_ATT_V2> <a[0] b[1] c[2] d[1] IP[%s]>",
                    nullptr},
        CommandCase{"MONITORING_MODE",
                    [](W& w) { return w.cmd_MONITORING_MODE(MonitoringMode::IP_MIX); },
                    66,
                    0,
                    {3},
                    "<PollingWorkerGNX::cmd_MONITORING_MODE> <MonitoringMode[3] IP[%s]>",
                    nullptr},
        CommandCase{"SUBOUT_SELECT",
                    [](W& w) { return w.cmd_SUBOUT_SELECT(SuboutSelect::ANALOG); },
                    67,
                    0,
                    {1},
                    "<PollingWorkerGNX::cmd_SUBOUT_SELECT> <SuboutSelect[1] IP[%s]>",
                    nullptr},
        CommandCase{"OUTPUT_SWAP",
                    [](W& w) { return w.cmd_OUTPUT_SWAP(OutputSwap::AUTO); },
                    68,
                    0,
                    {2},
                    "<PollingWorkerGNX::cmd_OUTPUT_SWAP> <OutputSwap[2] IP[%s]>",
                    nullptr},
        CommandCase{"RX_SETTING_LOCK",
                    [](W& w) { return w.cmd_RX_SETTING_LOCK(SettingLock::LOCK); },
                    69,
                    0,
                    {1},
                    "<PollingWorkerGNX::cmd_RX_SETTING_LOCK> <SettingLock[1] IP[%s]>",
                    nullptr},
        CommandCase{"TX_POWER_SAVE",
                    [](W& w) { return w.cmd_TX_POWER_SAVE(CH_1, PowerSave::SLEEP); },
                    81,
                    1,
                    {3},
                    "<PollingWorkerGNX::cmd_TX_POWER_SAVE> <Ch[1] POWER SAVE[3] IP[%s]>",
                    nullptr},
        CommandCase{"TX_RF_POWER",
                    [](W& w) { return w.cmd_TX_RF_POWER(CH_1, RfPower::High, 50); },
                    82,
                    1,
                    {0x40, 0x32},
                    "<PollingWorkerGNX::cmd_TX_RF_POWER> <Ch[1] RF POWER[4] mW[50] IP[%s]>",
                    nullptr},
        CommandCase{"TX_RF_POWER_MidPlus",
                    [](W& w) { return w.cmd_TX_RF_POWER(CH_2, RfPower::MidPlus, 1023); },
                    82,
                    2,
                    {0x83, 0xFF},
                    "<PollingWorkerGNX::cmd_TX_RF_POWER> <Ch[2] RF POWER[8] mW[1023] IP[%s]>",
                    nullptr},
        CommandCase{"TX_RF_POWER_WideValue",
                    [](W& w) { return w.cmd_TX_RF_POWER(CH_2, RfPower::Low, 1500); },
                    82,
                    2,
                    {0x11, 0xDC},
                    "<PollingWorkerGNX::cmd_TX_RF_POWER> <Ch[2] RF POWER[1] mW[1500] IP[%s]>",
                    nullptr},
        CommandCase{
            "TX_INPUT_LEVEL",
            [](W& w) { return w.cmd_TX_INPUT_LEVEL(CH_2, InputLevelStatus::LINE_Plus4dBu, true, -6); },
            83,
            2,
            {0x23, 0xFA},
            "<PollingWorkerGNX::cmd_TX_INPUT_LEVEL> <Ch[2] INPUT LEVEL[2] Audio Peak[1] ATT[-6] IP[%s]>",
            nullptr},
        CommandCase{
            "TX_INPUT_LEVEL_NoPeak",
            [](W& w) { return w.cmd_TX_INPUT_LEVEL(CH_1, InputLevelStatus::AES3, false, 0); },
            83,
            1,
            {0x40, 0x00},
            "<PollingWorkerGNX::cmd_TX_INPUT_LEVEL> <Ch[1] INPUT LEVEL[4] Audio Peak[0] ATT[0] IP[%s]>",
            nullptr},
        CommandCase{"TX_LCF",
                    [](W& w) { return w.cmd_TX_LCF(CH_1, 150); },
                    84,
                    1,
                    {30},
                    "<PollingWorkerGNX::cmd_TX_LCF> <Ch[1] Actual LCF[150] IP[%s]>",
                    nullptr},
        CommandCase{"TX_LCF_FractionDropped",
                    [](W& w) { return w.cmd_TX_LCF(CH_2, 7); },
                    84,
                    2,
                    {1},
                    "<PollingWorkerGNX::cmd_TX_LCF> <Ch[2] Actual LCF[7] IP[%s]>",
                    nullptr},
        CommandCase{"TX_LCF_Highest",
                    [](W& w) { return w.cmd_TX_LCF(CH_1, 1279); },
                    84,
                    1,
                    {255},
                    "<PollingWorkerGNX::cmd_TX_LCF> <Ch[1] Actual LCF[1279] IP[%s]>",
                    nullptr},
        CommandCase{"TX_48V",
                    [](W& w) { return w.cmd_TX_48V(CH_2, PhantomStatus::ON); },
                    85,
                    2,
                    {2},
                    "<PollingWorkerGNX::cmd_TX_48V> <Ch[2] Phantom Status[2] IP[%s]>",
                    nullptr},
        CommandCase{"TX_ATT",
                    [](W& w) { return w.cmd_TX_ATT(CH_1, -10); },
                    87,
                    1,
                    {0xF6},
                    "<PollingWorkerGNX::cmd_TX_ATT> <Ch[1] ATT[-10] IP[%s]>",
                    nullptr},
        CommandCase{"SEND_GP_CH_TO_TX",
                    [](W& w) { return w.cmd_SEND_GP_CH_TO_TX(CH_2); },
                    88,
                    2,
                    {0xFF},
                    "<PollingWorkerGNX::cmd_SEND_GP_CH_TO_TX> <Ch[2] IP[%s]>",
                    nullptr},
        CommandCase{"SEND_RF_FREQ_TO_RM_CPU",
                    [](W& w) { return w.cmd_SEND_RF_FREQ_TO_RM_CPU(CH_1); },
                    90,
                    1,
                    {0xFF},
                    "<PollingWorkerGNX::cmd_SEND_RF_FREQ_TO_RM_CPU> <Ch[1] IP[%s]>",
                    nullptr},
        CommandCase{"TX_NAME",
                    [](W& w) { return w.cmd_TX_NAME(CH_1, "XYZ"); },
                    91,
                    1,
                    {0x58, 0x59, 0x5A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                    "<PollingWorkerGNX::cmd_TX_NAME> <Ch[1] Name[XYZ] IP[%s]>",
                    nullptr},
        CommandCase{"TX_NAME_Long", [](W& w) { return w.cmd_TX_NAME(CH_2, "ABCDEFGHIJKLMNOPQRST"); }, 91, 2,
                    Text("ABCDEFGHIJKLMNOP", 16, 0),
                    "<PollingWorkerGNX::cmd_TX_NAME> <Ch[2] Name[ABCDEFGHIJKLMNOPQRST] IP[%s]>", nullptr},
        CommandCase{"TX_MIC_LINE_SEL",
                    [](W& w) { return w.cmd_TX_MIC_LINE_SEL(CH_2, InputLevelStatus::AES3); },
                    92,
                    2,
                    {4},
                    "<PollingWorkerGNX::cmd_TX_MIC_LINE_SEL> <Ch[2] INPUT LEVEL[4] IP[%s]>",
                    nullptr},
        CommandCase{"TX_BATTERY_TIME_RESET",
                    [](W& w) { return w.cmd_TX_BATTERY_TIME_RESET(CH_1); },
                    93,
                    1,
                    {0xFF},
                    "<PollingWorkerGNX::cmd_TX_BATTERY_TIME_RESET> <Ch[1] IP[%s]>",
                    nullptr},
        CommandCase{"TX_INTERNAL_SG",
                    [](W& w) { return w.cmd_TX_INTERNAL_SG(CH_2, true); },
                    94,
                    2,
                    {1},
                    "<PollingWorkerGNX::cmd_TX_INTERNAL_SG> <Ch[2] IP[%s]>",
                    nullptr},
        CommandCase{"TX_POWER_SW_LOCK",
                    [](W& w) { return w.cmd_TX_POWER_SW_LOCK(CH_1, false); },
                    95,
                    1,
                    {0},
                    "<PollingWorkerGNX::cmd_TX_POWER_SW_LOCK> <Ch[1] IP[%s]>",
                    nullptr},
        CommandCase{"SEND_CODEC_MODE_TO_TX",
                    [](W& w) { return w.cmd_SEND_CODEC_MODE_TO_TX(CH_2); },
                    96,
                    2,
                    {0xFF},
                    "<PollingWorkerGNX::cmd_SEND_CODEC_MODE_TO_TX> <Ch[2] IP[%s]>",
                    nullptr},
        CommandCase{"SEARCH_TX",
                    [](W& w) { return w.cmd_SEARCH_TX(CH_1); },
                    98,
                    1,
                    {0xFF},
                    "<PollingWorkerGNX::cmd_SEARCH_TX> <Ch[1] IP[%s]>",
                    nullptr},
        CommandCase{"TX_BATTERY_DISPLAY",
                    [](W& w) { return w.cmd_TX_BATTERY_DISPLAY(CH_2, BatteryDisplayMode::REMAIN_TIME); },
                    99,
                    2,
                    {2},
                    "<PollingWorkerGNX::cmd_TX_BATTERY_DISPLAY> <Ch[2] BatteryDisplayMode[2] IP[%s]>",
                    nullptr},
        CommandCase{"TX_LOCK",
                    [](W& w) { return w.cmd_TX_LOCK(CH_1, TxLock::SETTING); },
                    100,
                    1,
                    {2},
                    "<PollingWorkerGNX::cmd_TX_LOCK> <Ch[1] TxLock[2] IP[%s]>",
                    nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Continues from the row with 1279, the highest frequency that can be sent. 1280 / 5 is 256, one
// more than a byte holds, so the command must return false before anything goes out.
TEST_F(ReceiverCommandTest, LowCutWhoseFifthDoesNotFitInAByteFailsWithoutSending) {
  W& worker = StartWorker(false);
  receiver_.ClearJournal();
  // The first value just past the limit and the largest 16-bit value. Cut to a byte, their fifths
  // 256 and 13107 (0x3333) would become 0 and 0x33, which look like valid settings, so a missing
  // range check would not be obvious on the receiver.
  for (const std::uint16_t frequency : {1280, 0xFFFF}) {
    EXPECT_FALSE(worker.cmd_TX_LCF(CH_1, frequency));
    EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::cmd_TX_LCF> <Ch[1] Actual LCF[" + std::to_string(frequency) +
                             "] IP[" + receiver_.GetAddress() + "]>",
                         0, "ERROR"));
  }
  // Checked once after the loop; the journal was not cleared between the two values, so this
  // covers both.
  EXPECT_TRUE(Writes().empty());
}

// Sends both secrets along three paths, accepted, unanswered and refused, and then searches the
// complete log for them as text and as hex.
TEST_F(ReceiverCommandTest, PasswordAndSecureKeyNeverReachTheLog) {
  // Zero replaces the fixture's three retries, so the unanswered password goes out once and the
  // count of 2 below holds.
  CPollingConfig::GetInstance().Set(DT_GNX, CDevicePollingSetting(3600, kIntervalMs, kTimeoutMs, 0));
  W& worker = StartWorker(false);
  const std::uint8_t key[7] = {0x5E, 0xC7, 0x3E, 0x7A, 0x11, 0x22, 0x33};
  // The accepted sends come before the faults are added, so that the log of a success is searched
  // too.
  ASSERT_TRUE(worker.cmd_PASSWORD(CH_1, "s3cr3tpw"));
  ASSERT_TRUE(worker.cmd_SECURE_KEY(CH_1, key));
  // Unanswered writes log the request; refused ones log the refusal.
  receiver_.AddFault(Match::TcpWrite(34), Fault::NoAnswer());
  // The two secrets take different failure paths: the password gets no answer and the key is
  // refused.
  receiver_.AddFault(Match::TcpWrite(35), Fault::Refuse());
  EXPECT_FALSE(worker.cmd_PASSWORD(CH_2, "s3cr3tpw"));
  EXPECT_FALSE(worker.cmd_SECURE_KEY(CH_2, key));
  // One accepted write on the first channel and one unanswered on the second. This confirms that
  // the failing call really sent the password and did not stop before that.
  EXPECT_EQ(receiver_.Count(Match::TcpWrite(34)), 2u);

  // Copied after the last send, so that the searches below cover the lines of all four calls.
  const std::string raw = log_.Raw();
  // Proves that the path which logs a request was taken. Without it, the searches below would also
  // pass if nothing had been logged.
  EXPECT_TRUE(log_.Contains("<CommandHelper::SendCommand(TCP)> <Failed to receive response"));
  EXPECT_EQ(raw.find("s3cr3tpw"), std::string::npos);
  // The hex form of "s3c", the start of the password, as it would stand in a dump of the frame
  // with spaces between bytes.
  EXPECT_EQ(raw.find("73 33 63"), std::string::npos);
  // The first two key bytes, searched with a space here and without one below, to cover both ways
  // of printing hex.
  EXPECT_EQ(raw.find("5E C7"), std::string::npos);
  EXPECT_EQ(raw.find("5EC7"), std::string::npos);
}

// After Stop the worker object is still there and can be called; a command must then fail without
// a write, yet leave the same kind of error line as a refused one.
TEST_F(ReceiverCommandTest, CommandToAStoppedWorkerFailsAtOnceWithItsErrorLine) {
  W& worker = StartWorker(false);
  worker.Stop();
  // Cleared after Stop, so that a write made while starting or stopping is not counted against the
  // command.
  receiver_.ClearJournal();
  EXPECT_FALSE(worker.cmd_TX_ATT(CH_2, 3));
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::cmd_TX_ATT> <Ch[2] ATT[3] IP[" + receiver_.GetAddress() + "]>", 0,
                       "ERROR"));
}

// A null name counts as an empty one and is sent as a field of padding alone, but a null key is an
// error, because a key has no empty form to send.
TEST_F(ReceiverCommandTest, NullTextsAreSentAsEmptyFields) {
  W& worker = StartWorker(false);
  receiver_.ClearJournal();
  ASSERT_TRUE(worker.cmd_RECEIVER_NAME(nullptr));
  ASSERT_TRUE(worker.cmd_TX_NAME(CH_1, nullptr));
  EXPECT_FALSE(worker.cmd_SECURE_KEY(CH_1, nullptr));
  const auto writes = Writes();
  // Two writes for three calls: the null key sent nothing. The size is asserted because both
  // entries are indexed below.
  ASSERT_EQ(writes.size(), 2u);
  // Round brackets give sixteen spaces; braces would make a two-byte list of 16 and a space. The
  // next line expects zeros, as the two names use different padding.
  EXPECT_EQ(writes[0].payload, Bytes(16, ' '));
  EXPECT_EQ(writes[1].payload, Bytes(16, 0));
}

// A setting reaches the receiver, which shows it in its next status.
struct SettingCase {
  const char* name;
  std::function<bool(W&)> send;
  // The complete mask of the report, compared for equality, so a change flagged in any other part
  // of the status fails the test.
  std::uint32_t mask;
  // Pairs of a property path and its new value, written as type, colon and value, such as "i8:-6".
  // The list must be complete: a property that changes without being named here fails the test.
  ChangeList changes;
};

// Adds the row type to the command fixture in the same way as the frame test does.
class SettingRoundTripTest : public ReceiverCommandTest, public ::testing::WithParamInterface<SettingCase> {};

// Follows a setting full circle: the command changes the simulated receiver, a later poll reads
// its status, and the worker reports the difference through the callback. Exactly one report may
// result.
TEST_P(SettingRoundTripTest, ComesBackInTheNextPollAsItsPropertyChanges) {
  const SettingCase& c = GetParam();
  W& worker = StartWorker(true);
  // Lets the worker take in the starting state first. Otherwise its initial reports could be taken
  // for the effect of the command.
  ASSERT_TRUE(WaitForStatusReads(2));
  // Reports are counted from here, so the test does not depend on how many the start produced.
  const std::size_t before = callback_->DeviceCount();
  ASSERT_TRUE(c.send(worker));
  ASSERT_TRUE(callback_->WaitForDevices(before + 1));
  // The reports are copied after this wait and not before it, so that a second report which has
  // arrived by then breaks the count below.
  ASSERT_TRUE(WaitForStatusReads(3));
  const auto reports = callback_->Devices();
  // Exactly one more than before; with it, back() is sure to be the report caused by the command.
  ASSERT_EQ(reports.size(), before + 1);
  EXPECT_EQ(reports.back().mask, c.mask);
  EXPECT_EQ(reports.back().changes, c.changes);
}

// Path prefixes that the rows complete with a property name. The channel index in a path starts at
// 1, so CH_1 belongs to ChannelStatus[1].
const std::string kCommon = "/device/GNX/CommonStatus/";
const std::string kCh1 = "/device/GNX/ChannelStatus[1]/";
const std::string kCh2 = "/device/GNX/ChannelStatus[2]/";

// A row lists only what differs from the simulator's starting state. GroupAndChannel also sends
// band 49 but expects just GP and CH, and AntennaAttenuations sends four values but expects two. A
// new row must therefore choose a value that the receiver does not already hold, or no report
// comes and the wait fails. Values appear as encoded: a low cut of 120 returns as 24, its fifth.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingRoundTripTest,
    ::testing::Values(SettingCase{"ReceiverName",
                                  [](W& w) { return w.cmd_RECEIVER_NAME("FOH"); },
                                  MIM_CommonStatus,
                                  {{kCommon + "RECEIVER_NAME", "s:FOH"}}},
                      SettingCase{"DanteId",
                                  [](W& w) { return w.cmd_DANTE_ID("NEW-ID"); },
                                  MIM_CommonStatus,
                                  {{kCommon + "DANTE_ID", "s:NEW-ID"}}},
                      SettingCase{"AntennaAttenuations",
                                  [](W& w) { return w.cmd_ANT_ATT_V2(1, 2, 0, 0); },
                                  MIM_CommonStatus,
                                  {{kCommon + "ANT_ATT[1]", "u8:1"}, {kCommon + "ANT_ATT[2]", "u8:2"}}},
                      SettingCase{"GroupAndChannel",
                                  [](W& w) { return w.cmd_GP_CH(CH_2, static_cast<BandCode>(49), 3, 16); },
                                  MIM_RxStatusCH2,
                                  {{kCh2 + "RxStatus/GP", "u8:3"}, {kCh2 + "RxStatus/CH", "u16:16"}}},
                      SettingCase{"RemoteSetting",
                                  [](W& w) { return w.cmd_RF_REMOTE(CH_1, RmSetting::OFF); },
                                  MIM_RmStatusCH1,
                                  {{kCh1 + "RmStatus/SETTING", "u8:0"}}},
                      SettingCase{"TransmitterAttenuation",
                                  [](W& w) { return w.cmd_TX_ATT(CH_1, -6); },
                                  MIM_MetaDataCH1,
                                  {{kCh1 + "MetaData/ATT_Status", "i8:-6"}}},
                      SettingCase{"TransmitterInputLevel",
                                  [](W& w) {
                                    // One command that changes two properties in a single report.
                                    // Level 2 with the peak flag is 0x23, read back as 35, and the
                                    // attenuation returns as a signed value.
                                    return w.cmd_TX_INPUT_LEVEL(CH_2, InputLevelStatus::LINE_Plus4dBu, true,
                                                                -20);
                                  },
                                  MIM_MetaDataCH2,
                                  {{kCh2 + "MetaData/INPUTLEVEL_Status_and_AudioPeak", "u8:35"},
                                   {kCh2 + "MetaData/ATT_Status", "i8:-20"}}},
                      SettingCase{"TransmitterLock",
                                  [](W& w) { return w.cmd_TX_LOCK(CH_2, TxLock::PWRplusSET); },
                                  MIM_MetaDataCH2,
                                  {{kCh2 + "MetaData/OtherRemoteSetting", "u8:2"},
                                   {kCh2 + "MetaData/OtherRemoteSetting2", "u8:80"}}},
                      SettingCase{"LowCut",
                                  [](W& w) { return w.cmd_TX_LCF(CH_1, 120); },
                                  MIM_MetaDataCH1,
                                  {{kCh1 + "MetaData/LCF", "u8:24"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ctyx::gnxtest
