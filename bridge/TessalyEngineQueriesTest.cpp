// The host's receiver queries end to end: the transmitter-command status
// getters decoded from what the receiver answers, the transmitter lock, the
// pairing list, the transmitter information and the three scan results,
// each with its failure (refused, silent, no worker, no proxy).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/BridgeTestFixture.h"
#include "bridge/TessalyEngine.h"

namespace CorvaneTessalyEngine::testing {
namespace {

using sim::Bytes;
using sim::Fault;
using sim::Match;
using sim::SimReceiver;

// Drives the engine against a simulated receiver and checks what the host gets for good, odd and
// failed replies. The fixture brings one receiver on-line; a test then plants a reply block,
// clears the journal, runs a getter and counts the reads that reached the receiver. Faults and an
// unregistered handle supply the failures. Status and scan cases are tables, with small value
// types that turn the engine's pointers into something comparable. The last tests silence the
// receiver and take the engine off-line, where queries must fail without any traffic.
constexpr TypeOfChannel CH1 = TypeOfChannel::CH_1;
constexpr TypeOfChannel CH2 = TypeOfChannel::CH_2;

// A receiver registered off-line and polled once on-line: its worker
// answers queries and is otherwise quiet.
class BridgeQueries : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    // A skip or fatal failure in the base SetUp merely returns to this method, so it has to be
    // tested before the engine is used.
    if (IsSkipped() || HasFatalFailure()) return;
    Initialize();
    rx = Register(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
    ASSERT_NE(rx, 0u);
    ASSERT_TRUE(engine_->OnLine());
    // Going on-line starts work on another thread. Waiting for the first poll makes sure that the
    // worker is up before a test sends its first query.
    ASSERT_TRUE(recorder_.WaitFor(Notification::DeviceFirstPolling, 1, kWaitMs, static_cast<int>(rx)));
  }
  // Zero means not registered; SetUp fails if Register answers it.
  std::uint32_t rx = 0;
};

// A status getter as the pair of numbers its object holds.
using Status = std::pair<int, int>;
// Null becomes {-1, -1}, which keeps a missing object apart from the {0, 0} of a query that failed
// but still gave an object.
template <class T>
Status Of(const std::unique_ptr<T>& stat) {
  return stat ? Status{static_cast<int>(stat->get_Status()), static_cast<int>(stat->get_Result())}
              : Status{-1, -1};
}

// The reply is what the receiver holds in the block for the channel, the command is the number of
// the read that must fetch it, and expected is the decoded pair.
struct StatusCase {
  const char* name;
  std::function<Status(TessalyEngine&, std::uint32_t, TypeOfChannel)> get;
  std::string (*block)(int channel);
  std::uint8_t command;
  TypeOfChannel channel;
  Bytes reply;
  Status expected;
};

// Replies hold the process in the first byte and the result in the second. Each is checked by
// itself and falls back to 0 when it is out of range: {1, 5} for group and channel keeps its
// process and becomes {1, 0}, while {2, 4} for the secure key becomes {0, 0}. The range depends on
// the command, as result 2 is valid for the secure key but not for the codec mode.
std::vector<StatusCase> StatusCases() {
  using E = TessalyEngine;
  // The getters return different types, so each is wrapped to give a plain Status and fit one
  // function type.
  auto secure = [](E& e, std::uint32_t h, TypeOfChannel c) { return Of(e.gnx_get_SECURE_KEY_STATUS(h, c)); };
  auto gpch = [](E& e, std::uint32_t h, TypeOfChannel c) { return Of(e.gnx_get_GP_CH_TO_TX_STATUS(h, c)); };
  auto codec = [](E& e, std::uint32_t h, TypeOfChannel c) {
    return Of(e.gnx_get_CODEC_MODE_TO_TX_STATUS(h, c));
  };
  auto search = [](E& e, std::uint32_t h, TypeOfChannel c) {
    return Of(e.gnx_get_STATUS_FOR_SEARCH_TX(h, c));
  };
  return {
      {"secure key running, transmitter set", secure, &SimReceiver::SecureKeyStatus, 38, CH1, {1, 2}, {1, 2}},
      {"secure key idle, cancelled", secure, &SimReceiver::SecureKeyStatus, 38, CH2, {0, 3}, {0, 3}},
      {"secure key results outside 1 to 3", secure, &SimReceiver::SecureKeyStatus, 38, CH1, {2, 4}, {0, 0}},
      {"group and channel running, channel unmatched",
       gpch,
       &SimReceiver::GPCHtoTXStatus,
       89,
       CH2,
       {1, 4},
       {1, 4}},
      {"group and channel result 5", gpch, &SimReceiver::GPCHtoTXStatus, 89, CH1, {1, 5}, {1, 0}},
      {"codec mode complete", codec, &SimReceiver::CodecToTXStatus, 97, CH1, {1, 1}, {1, 1}},
      {"codec mode result 2", codec, &SimReceiver::CodecToTXStatus, 97, CH2, {0, 2}, {0, 0}},
      {"search complete", search, &SimReceiver::SearchTXStatus, 101, CH2, {1, 1}, {1, 1}},
      {"search process 3", search, &SimReceiver::SearchTXStatus, 101, CH1, {3, 0}, {0, 0}},
  };
}

TEST_F(BridgeQueries, TransmitterCommandStatusGettersDecodeTheReceiversAnswer) {
  for (const StatusCase& c : StatusCases()) {
    SCOPED_TRACE(c.name);
    const int channel = static_cast<int>(c.channel);
    rx_.SetBlock(c.block(channel), c.reply);
    // Cleared just before the getter runs, so that the count below covers this one query.
    rx_.ClearJournal();
    EXPECT_EQ(c.get(*engine_, rx, c.channel), c.expected);
    // Exactly one read, for this channel: the answer is neither cached nor fetched twice.
    EXPECT_EQ(rx_.Count(Match::TcpRead(c.command, channel)), 1u);
    // Refused: the object with its initial values, not null.
    rx_.AddFault(Match::TcpRead(c.command), Fault::Refuse());
    EXPECT_EQ(c.get(*engine_, rx, c.channel), (Status{0, 0}));
    // No worker for the handle.
    EXPECT_EQ(c.get(*engine_, 0xFFFF0000u, c.channel), (Status{0, 0}));
  }
}

TEST_F(BridgeQueries, TheTransmitterLockIsReadBackAndNoFunctionOnFailure) {
  // The two channels get different locks, and both are set before either is read, so a mix-up of
  // channels would show.
  ASSERT_TRUE(engine_->gnx_TX_LOCK(rx, CH2, TypeOfTxLock::PWRplusSET));
  ASSERT_TRUE(engine_->gnx_TX_LOCK(rx, CH1, TypeOfTxLock::SETTING));
  EXPECT_EQ(engine_->gnx_get_TX_LOCK(rx, CH2), TypeOfTxLock::PWRplusSET);
  EXPECT_EQ(engine_->gnx_get_TX_LOCK(rx, CH1), TypeOfTxLock::SETTING);
  rx_.AddFault(Match::TcpRead(100), Fault::Refuse());
  EXPECT_EQ(engine_->gnx_get_TX_LOCK(rx, CH2), TypeOfTxLock::NO_FUNCTION);
  EXPECT_EQ(engine_->gnx_get_TX_LOCK(0xFFFF0000u, CH2), TypeOfTxLock::NO_FUNCTION);
}

TEST_F(BridgeQueries, ThePairingListTellsAnEmptyListFromAFailure) {
  rx_.SetBlock(SimReceiver::PairingList(2), SimReceiver::PairingReply({"ONE", "TWO", "THREE"}));
  EXPECT_EQ(engine_->gnx_get_PAIRING_LIST(rx, CH2), (std::vector<std::string>{"ONE", "TWO", "THREE"}));
  rx_.SetBlock(SimReceiver::PairingList(1), SimReceiver::PairingReply({}));
  const std::optional<std::vector<std::string>> empty = engine_->gnx_get_PAIRING_LIST(rx, CH1);
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  // Channel 1 still holds the empty list, so the refusal is all that turns an empty answer into no
  // value.
  rx_.AddFault(Match::TcpRead(49), Fault::Refuse());
  EXPECT_FALSE(engine_->gnx_get_PAIRING_LIST(rx, CH1).has_value());
}

TEST_F(BridgeQueries, TheTransmitterInformationIsCopiedOverItsDefaults) {
  const std::unique_ptr<GnzInformation> information = engine_->gnx_get_GNZ_INFORMATION(rx, CH1);
  ASSERT_NE(information, nullptr);
  // The receiver's block: band 49, three power values, input table 1,
  // attenuation step 1 from 0 to -30, three low cuts, phantom table 1.
  EXPECT_EQ(information->get_BAND_CODE(), TypeOfBandCode::CE_TV21_23);
  EXPECT_EQ(information->get_RF_POWER_TABLE(), (std::vector<std::uint16_t>{0x1001, 0x200A, 0x4032}));
  EXPECT_EQ(information->get_INPUT_LEVEL_TABLE(), 1);
  EXPECT_EQ(information->get_ATT_STEP(), 1);
  EXPECT_EQ(information->get_ATT_MAX(), 0);
  // The getter gives the raw byte: 0xE2 is 226, which as a signed byte is 226 - 256 = -30.
  EXPECT_EQ(information->get_ATT_MIN(), 0xE2);
  EXPECT_EQ(information->get_LCF_TABLE(), (std::vector<std::uint8_t>{0, 16, 24}));
  EXPECT_EQ(information->get_PHANTOM_TABLE(), 1);
  rx_.AddFault(Match::TcpRead(50), Fault::Refuse());
  const std::unique_ptr<GnzInformation> failed = engine_->gnx_get_GNZ_INFORMATION(rx, CH1);
  ASSERT_NE(failed, nullptr);
  // Compares whole objects, so no field of the earlier successful answer may linger.
  EXPECT_EQ(*failed, GnzInformation());
}

struct Level {
  int ch;
  int level;
  // The defaulted comparison is what lets the vectors of levels, and with them whole scans, be
  // compared in one expectation.
  bool operator==(const Level&) const = default;
};
struct Scan {
  int band, group, channel;
  bool canceled;
  std::vector<Level> levels;
  bool operator==(const Scan&) const = default;
};
// Copies a result into plain values and turns null into nullopt, so failed and decoded scans go
// through the same comparison.
std::optional<Scan> Read(const std::unique_ptr<ChannelScanResult>& result) {
  if (!result) return std::nullopt;
  Scan scan{result->get_BAND(), result->get_GP(), result->get_CH(), result->get_Canceled(), {}};
  for (int i = 0; i < result->get_CountRFLevel(); ++i) {
    scan.levels.push_back({result->GetAtRFLevel(i)->get_CH(), result->GetAtRFLevel(i)->get_LEVEL()});
  }
  // One past the end must answer null: with three levels, index 3. The check runs for each result
  // that is read, including those with no levels, where index 0 is already past the end.
  EXPECT_EQ(result->GetAtRFLevel(result->get_CountRFLevel()), nullptr);
  return scan;
}
// Lets a failed comparison print the scan's values instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Scan& s) {
  out << "band " << s.band << " group " << s.group << " ch " << s.channel << (s.canceled ? " canceled" : "");
  for (const Level& l : s.levels) out << " " << l.ch << ":" << l.level;
  return out;
}

enum class Kind { kClear, kActive, kSpectrum };
struct ScanCase {
  const char* name;
  Kind kind;
  TypeOfChannel channel;
  Bytes reply;
  std::optional<Scan> expected;
};

// An expected nullopt means that the getter must answer null; a scan with no levels is still a
// result.
std::vector<ScanCase> ScanCases() {
  // Channel numbers take two bytes, high byte first: 0x01, 0x07 is 0x0107, or 263. An active scan
  // is cancelled at exactly 0xFFFE and a clear scan at 254 after the group, and the active result
  // keeps 0xFFFE as its channel. A spectrum reply gives a start and an end, then levels: from 100,
  // the levels 20, 21, 22 belong to 100, 101, 102, and the closing 0 adds none. Starting at
  // 0xFFFE, the third level would need 65536, more than two bytes hold, so the whole result is
  // refused.
  return {
      {"clear scan: channels and levels in order", Kind::kClear, CH1,
       SimReceiver::ClearScanReply(49, 2, {{3, 42}, {0x0102, 38}, {300, 7}}),
       Scan{49, 2, 0, false, {{3, 42}, {0x0102, 38}, {300, 7}}}},
      {"clear scan: nothing found", Kind::kClear, CH2, SimReceiver::ClearScanReply(50, 3, {}),
       Scan{50, 3, 0, false, {}}},
      {"clear scan: cancelled", Kind::kClear, CH1, {1, 49, 4, 254}, Scan{49, 4, 0, true, {}}},
      {"active scan: a channel", Kind::kActive, CH2, {2, 49, 1, 0x01, 0x07}, Scan{49, 1, 0x0107, false, {}}},
      {"active scan: cancelled", Kind::kActive, CH1, {2, 49, 1, 0xFF, 0xFE}, Scan{49, 1, 0xFFFE, true, {}}},
      {"active scan: 0xFFFD is no cancel",
       Kind::kActive,
       CH1,
       {2, 49, 1, 0xFF, 0xFD},
       Scan{49, 1, 0xFFFD, false, {}}},
      {"spectrum scan: numbered from the start channel",
       Kind::kSpectrum,
       CH1,
       {49, 1, 0, 100, 0, 102, 20, 21, 22, 0},
       Scan{49, 1, 0, false, {{100, 20}, {101, 21}, {102, 22}}}},
      {"spectrum scan: no levels", Kind::kSpectrum, CH2, {49, 1, 0, 100, 0, 102}, Scan{49, 1, 0, false, {}}},
      {"spectrum scan: levels past the last channel number",
       Kind::kSpectrum,
       CH1,
       {49, 1, 0xFF, 0xFE, 0xFF, 0xFF, 20, 21, 22, 0},
       std::nullopt},
      {"clear scan: refused by the receiver's own check", Kind::kClear, CH1, {2, 49, 1, 0}, std::nullopt},
  };
}

// Picks the getter by kind, so one loop can run all three scans; the return after the switch
// covers a value outside the enumerators.
std::unique_ptr<ChannelScanResult> GetResult(TessalyEngine& e, Kind kind, std::uint32_t h, TypeOfChannel c) {
  switch (kind) {
    case Kind::kClear:
      return e.gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult(h, c);
    case Kind::kActive:
      return e.gnx_CHANNEL_SCAN_ACTIVE_SCAN_GetResult(h, c);
    case Kind::kSpectrum:
      return e.gnx_CHANNEL_SCAN_SPECTRUM_SCAN_GetResult(h, c);
  }
  return nullptr;
}

TEST_F(BridgeQueries, ScanResultsAreDecodedAndAFailureIsNull) {
  for (const ScanCase& c : ScanCases()) {
    SCOPED_TRACE(c.name);
    const int channel = static_cast<int>(c.channel);
    rx_.SetBlock(SimReceiver::ScanResult(channel), c.reply);
    rx_.ClearJournal();
    EXPECT_EQ(Read(GetResult(*engine_, c.kind, rx, c.channel)), c.expected);
    // All three kinds read command 37, so the kind decides just how the reply is decoded.
    EXPECT_EQ(rx_.Count(Match::TcpRead(37, channel)), 1u);
    rx_.AddFault(Match::TcpRead(37), Fault::Refuse());
    EXPECT_EQ(GetResult(*engine_, c.kind, rx, c.channel), nullptr);
    EXPECT_EQ(GetResult(*engine_, c.kind, 0xFFFF0000u, c.channel), nullptr);
  }
}

TEST_F(BridgeQueries, ASilentReceiverFailsEachKindOfQueryAfterItsWait) {
  // This one fault has to hold for four different commands and outlast the first read, unlike the
  // refusals above, which are spent at once.
  rx_.AddFault(Match::TcpRead(-1), Fault::NoAnswer(), 0, 0);
  EXPECT_EQ(Of(engine_->gnx_get_SECURE_KEY_STATUS(rx, CH1)), (Status{0, 0}));
  EXPECT_FALSE(engine_->gnx_get_PAIRING_LIST(rx, CH1).has_value());
  EXPECT_EQ(engine_->gnx_get_TX_LOCK(rx, CH1), TypeOfTxLock::NO_FUNCTION);
  EXPECT_EQ(engine_->gnx_CHANNEL_SCAN_ACTIVE_SCAN_GetResult(rx, CH1), nullptr);
}

TEST_F(BridgeQueries, OffLineTheReceiverHasNoWorkerAndEveryQueryFails) {
  ASSERT_TRUE(engine_->OffLine());
  // Cleared after going off-line, so the traffic of the on-line phase does not count against the
  // zero expected below.
  rx_.ClearJournal();
  EXPECT_EQ(Of(engine_->gnx_get_GP_CH_TO_TX_STATUS(rx, CH1)), (Status{0, 0}));
  EXPECT_EQ(*engine_->gnx_get_GNZ_INFORMATION(rx, CH1), GnzInformation());
  EXPECT_FALSE(engine_->gnx_get_PAIRING_LIST(rx, CH1).has_value());
  EXPECT_EQ(engine_->gnx_CHANNEL_SCAN_SPECTRUM_SCAN_GetResult(rx, CH1), nullptr);
  EXPECT_FALSE(engine_->gnx_SEARCH_TX(rx, CH1)) << "a worker action";
  EXPECT_FALSE(engine_->gnx_SECURE_KEY(rx, CH1, {1, 2, 3, 4, 5, 6, 7}));
  // No traffic at all: without a worker the calls fail inside the engine instead of trying the
  // receiver.
  EXPECT_EQ(rx_.Count(Match::Tcp()), 0u);
  // A watched receiver has a worker off-line too.
  ASSERT_TRUE(engine_->StartMonitor(rx));
  rx_.SetBlock(SimReceiver::SecureKeyStatus(1), {1, 1});
  // Polled, because the monitor's worker may not be ready when StartMonitor returns; until a query
  // gets through, the getter answers {0, 0}.
  EXPECT_TRUE(Eventually([&] { return Of(engine_->gnx_get_SECURE_KEY_STATUS(rx, CH1)) == Status{1, 1}; }));
}

}  // namespace
}  // namespace CorvaneTessalyEngine::testing
