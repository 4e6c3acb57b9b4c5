/*
 * Checks how requests to the devices are built, sent and repeated, and how their replies are
 * judged. The first tests run the static helpers on byte arrays; later ones send through TCP and
 * UDP sockets to a simulated device, and the last drive a device object through its connection
 * sequence. An exchange test registers a fault on the simulated device, sends a request, then
 * compares three results (answered, acknowledged, payload) and the requests the device recorded.
 * Faults must be registered before the request they should hit. The polling configuration is one
 * instance shared by the process, so the fixtures that change it save it first and restore it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/CommandHelper.h"
#include "devices/comm/EthernetCommand.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CTyxBuffer.h"
#include "devices/model/CTyxDevice.h"
#include "foundation/TCPSocket.h"
#include "foundation/UDPSocket.h"
#include "testing/LogCapture.h"
#include "testing/SimDevice.h"

namespace {

using ctyx::CTyxBuffer;
using sim::Bytes;
using sim::Fault;
using sim::Match;
using sim::SimDevice;
using sim::SimFrame;
using sim::SimKind;

// Copies the bytes out, so a test can compare them by value with a literal after the buffer has
// been reused.
Bytes Contents(const CTyxBuffer& buffer) {
  return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

CTyxBuffer BufferOf(const Bytes& bytes) {
  CTyxBuffer buffer;
  buffer.Set(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return buffer;
}

// ---- checksum and hex dump

struct ChecksumCase {
  Bytes bytes;
  std::uint16_t expected;
};

TEST(CommandHelper, FillsTheChecksumOfTheFixedFramesAndOfBytesAbove0x7F) {
  // The expected value is the 16-bit sum of the bytes subtracted from 0x10000. The first row adds
  // up to 0x10D, which gives 0xFEF3. Bytes count as unsigned: FF adds 255, and a signed sum would
  // give another result. A sum of zero wraps round to 0x0000, as the last row shows.
  const ChecksumCase cases[] = {
      {{0x01, 0x00, 0x00, 0x01, 0x0B, 0x00, 0x01, 0xFF}, 0xFEF3},  // receiver connection request
      {{0x06, 0x00, 0x00, 0x01, 0x0B, 0x00, 0x01, 0xFF}, 0xFEEE},  // hub
      {{0x08, 0x00, 0x00, 0x01, 0x0B, 0x00, 0x01, 0xFF}, 0xFEEC},  // charger
      {{0x02, 0x00, 0x00, 0x01, 0x0B, 0x00, 0x01, 0xFF}, 0xFEF2},  // remote unit
      {{0x01, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x01, 0xFF}, 0xFEF3},  // pre-connection request
      {{0x01, 0x00, 0x01, 0x01, 0x57, 0x00, 0x01, 0xFA}, 0xFEAB},  // attenuation -6: unsigned sum 0x155
      {{0x00, 0x00, 0x00, 0x41, 0x0A, 0x00, 0x04, 0xC0, 0xA8, 0x00, 0x0A}, 0xFE3F},
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 0x0000},
  };
  for (const ChecksumCase& c : cases) {
    Bytes frame = c.bytes;
    // FillChecksum takes the whole frame length and writes into the last two bytes, high byte
    // first. The AA bytes hold that place; a value that stayed AA, or was added into the sum,
    // would make the comparison fail.
    frame.push_back(0xAA);
    frame.push_back(0xAA);
    CommandHelper::FillChecksum(frame.data(), static_cast<std::uint32_t>(frame.size()));
    EXPECT_EQ(frame[frame.size() - 2], c.expected >> 8) << SimFrame::Hex(c.bytes);
    EXPECT_EQ(frame[frame.size() - 1], c.expected & 0xFF) << SimFrame::Hex(c.bytes);
  }
  // 300 bytes of FF behind a 7-byte header: the sum 0x12B13 passes 16 bits.
  Bytes longFrame{0x01, 0x00, 0x00, 0x01, 0x10, 0x01, 0x2C};
  longFrame.insert(longFrame.end(), 300, 0xFF);
  // CalcChecksum is given the length without checksum bytes, unlike FillChecksum. The upper part
  // of the sum is dropped: 0x12B13 becomes 0x2B13, and 0x10000 - 0x2B13 is 0xD4ED. The length
  // field 0x012C in the header is 300.
  EXPECT_EQ(CommandHelper::CalcChecksum(longFrame.data(), longFrame.size()), 0xD4ED);
}

TEST(CommandHelper, DumpsTheRequestWithoutChecksumAndWithoutSecrets) {
  struct Case {
    Bytes request;
    std::string expected;
  };
  // The dump covers the frame less its two checksum bytes, cut at 10 bytes. For commands 34 and 35
  // with byte three set to 1 it stops after the 7-byte header, however short the payload is.
  // Frames of one or two bytes must give an empty text, so the size less two must not wrap below
  // zero.
  const Case cases[] = {
      // a read: 8 bytes, never the checksum
      {{0x01, 0x00, 0x00, 0x00, 0x10, 0x00, 0x01, 0xFF, 0xFE, 0xEF}, "01 00 00 00 10 00 01 FF "},
      // a long write: at most 10 bytes
      {SimFrame::Make(1, 0, 0, 1, 22, Bytes(16, 0x41)), "01 00 00 01 16 00 10 41 41 41 "},
      // channel password and secure key: the header only
      {SimFrame::Make(1, 0, 1, 1, 34, Bytes{'s', 'e', 'c', 'r', 'e', 't', ' ', ' '}),
       "01 00 01 01 22 00 08 "},
      {SimFrame::Make(1, 0, 2, 1, 35, Bytes{0, 1, 2, 3, 4, 5, 6, 7}), "01 00 02 01 23 00 08 "},
      {SimFrame::Make(1, 0, 2, 1, 35, Bytes{2}), "01 00 02 01 23 00 01 "},
      // the secure-key status read is no secret
      {SimFrame::Make(1, 0, 2, 0, 35, Bytes{0xFF}), "01 00 02 00 23 00 01 FF "},
      {{0x01, 0x02}, ""},
      {{0x01}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandHelper::DumpPacket(c.request.data(), static_cast<std::uint32_t>(c.request.size())),
              c.expected);
  }
  EXPECT_EQ(CommandHelper::DumpPacket(nullptr, 10), "");
}

// ---- reply classification, one table per transport

struct ReplyCase {
  // Becomes part of the generated test name, so it must be unique in its table and hold only
  // letters, digits and underscores.
  const char* name;
  // Number of payload bytes the request hopes for. A frame has 7 header and 2 checksum bytes
  // around its payload, so the reply of expected length is E + 9 bytes: 13 for E = 4, and 10 for E
  // = 1.
  std::uint16_t expected;  // E
  Bytes reply;
  bool answered;
  bool acknowledged;
  Bytes payload;  // handed over when answered
};

Bytes Frame(std::uint8_t ack, Bytes payload) { return SimFrame::Make(1, 0, 0, ack, 0x0B, payload); }
// Shortens a finished frame without touching its length field, so the header can claim more
// payload than is there.
Bytes Cut(Bytes b, std::size_t n) {
  b.resize(n);
  return b;
}

// Over UDP a reply of exactly E + 9 bytes counts as an answer only with 'A' in byte three. With
// another length it counts only if it is 'N' and at least 10 bytes long, and then as a refusal. So
// a 10-byte 'N' is an answer for E = 4 but none for E = 1, where 10 is the expected length. In the
// last row the header claims 10 payload bytes but 12 - 9 = 3 are handed over.
const ReplyCase kUdpCases[] = {
    {"ExpectedLengthAck", 4, Frame('A', {127, 0, 0, 9}), true, true, {127, 0, 0, 9}},
    {"ExpectedLengthNak", 4, Frame('N', {127, 0, 0, 9}), false, false, {}},
    {"ExpectedLengthOther", 4, Frame('X', {127, 0, 0, 9}), false, false, {}},
    {"TenByteNak", 4, Frame('N', {0x00}), true, false, {0x00}},
    {"LongerNak", 4, Frame('N', {1, 2, 3, 4, 5}), true, false, {1, 2, 3, 4, 5}},
    {"TenByteAck", 4, Frame('A', {0x00}), false, false, {}},
    {"NineByteNak", 4, Frame('N', {}), false, false, {}},
    {"FiveBytes", 4, Cut(Frame('N', {0}), 5), false, false, {}},
    {"PreConnectionAck", 1, Frame('A', {0x00}), true, true, {0x00}},
    {"PreConnectionNakOfExpectedLength", 1, Frame('N', {0x00}), false, false, {}},
    {"PreConnectionLongerNak", 1, Frame('N', {0, 0}), true, false, {0, 0}},
    {"NakWithLengthBeyondTheData", 4, Cut(Frame('N', Bytes(10, 7)), 12), true, false, {7, 7, 7}},
};

class CommandHelperUdpReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(CommandHelperUdpReply, ClassifiesByLengthAndByteThree) {
  const ReplyCase& c = GetParam();
  CTyxBuffer payload = BufferOf({0xEE});  // left as it was when not answered
  // Starts as true, so the rows that expect false also prove that the function clears it.
  bool acknowledged = true;
  const bool answered = CommandHelper::ClassifyUDPReply(
      c.reply.data(), static_cast<std::uint32_t>(c.reply.size()), c.expected, 0x0B, acknowledged, payload);
  EXPECT_EQ(answered, c.answered);
  EXPECT_EQ(acknowledged, c.acknowledged);
  EXPECT_EQ(Contents(payload), c.answered ? c.payload : Bytes{0xEE});
}

INSTANTIATE_TEST_SUITE_P(Table, CommandHelperUdpReply, ::testing::ValuesIn(kUdpCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Over TCP whatever arrives is an answer, even a single byte; the table settles only the
// acknowledgement and the payload. 'A' acknowledges in a frame of 10 bytes or more, whatever
// length was expected. Nine bytes acknowledge when E is 0 but not when E is 1, and shorter pieces
// do not acknowledge. The payload is the smaller of the length field and the received size less 9.
const ReplyCase kTcpCases[] = {
    {"ExpectedLengthAck", 4, Frame('A', {1, 2, 3, 4}), true, true, {1, 2, 3, 4}},
    {"ExpectedLengthNak", 4, Frame('N', {1, 2, 3, 4}), true, false, {1, 2, 3, 4}},
    {"TenByteNak", 4, Frame('N', {0x00}), true, false, {0x00}},
    {"TenByteAckOfAnotherLength", 4, Frame('A', {0x00}), true, true, {0x00}},
    {"LongerAck", 1, Frame('A', Bytes(280, 9)), true, true, Bytes(280, 9)},
    {"OtherByteThree", 4, Frame('Z', {1, 2, 3, 4}), true, false, {1, 2, 3, 4}},
    {"NineByteAckExpectingNothing", 0, Frame('A', {}), true, true, {}},
    {"NineByteAckExpectingOne", 1, Frame('A', {}), true, false, {}},
    {"FiveBytes", 4, Cut(Frame('A', {1, 2, 3, 4}), 5), true, false, {}},
    {"ThreeBytes", 4, Cut(Frame('A', {1, 2, 3, 4}), 3), true, false, {}},
    {"OneByte", 4, {0x41}, true, false, {}},
    // the length field says 400, 100 bytes arrived: 91 payload bytes
    {"LengthBeyondTheData", 4,
     [] {
       Bytes b = Frame('A', Bytes(400, 5));
       b.resize(100);
       return b;
     }(),
     true, true, Bytes(91, 5)},
    {"LengthBelowTheData",
     4,
     [] {
       Bytes b = Frame('A', {1, 2, 3, 4, 5, 6});
       // The length field is lowered to 2 while six payload bytes follow, so only the first two
       // may be handed over.
       b[6] = 2;
       return b;
     }(),
     true,
     true,
     {1, 2}},
};

class CommandHelperTcpReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(CommandHelperTcpReply, EveryReplyIsAnsweredAndByteThreeDecidesTheAcknowledgement) {
  const ReplyCase& c = GetParam();
  CTyxBuffer payload = BufferOf({0xEE});
  bool acknowledged = true;
  const bool answered = CommandHelper::ClassifyTCPReply(
      c.reply.data(), static_cast<std::uint32_t>(c.reply.size()), c.expected, acknowledged, payload);
  EXPECT_EQ(answered, c.answered);
  EXPECT_EQ(acknowledged, c.acknowledged);
  // Compared without looking at answered, unlike the UDP test: a short frame must replace the old
  // EE by an empty payload, not leave it there.
  EXPECT_EQ(Contents(payload), c.payload);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandHelperTcpReply, ::testing::ValuesIn(kTcpCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Zero bytes is the one TCP case that is no answer. The payload keeps its old content then, but
// acknowledged is still cleared.
TEST(CommandHelper, NothingReceivedIsNotAnswered) {
  CTyxBuffer payload = BufferOf({0xEE});
  bool acknowledged = true;
  EXPECT_FALSE(CommandHelper::ClassifyTCPReply(nullptr, 0, 4, acknowledged, payload));
  EXPECT_FALSE(acknowledged);
  EXPECT_EQ(Contents(payload), Bytes{0xEE});
}

// ---- exchanges with a simulated device

constexpr std::uint32_t kTimeoutMs = 40;

// Gives each test a started simulated receiver and an open TCP connection to it. The response
// timeout is lowered to 40 ms for the four device kinds, so tests with silent devices stay short.
class Exchange : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ctyx::CPollingConfig::GetInstance();
    for (int kind = 0; kind < 4; ++kind) {
      ctyx::CPollingConfig::GetInstance().SetWaitResponseTimeout(static_cast<ctyx::DeviceType>(kind),
                                                                 kTimeoutMs);
    }
    // The values have four bytes, the length Read expects by default. Writes to command 87 land in
    // the block named "att", where a test can look up what the device stored.
    device_.OnRead(16, 0, {0x10, 0x20, 0x30, 0x40});
    device_.OnWritePatch(87, -1, "att", 0);
    ASSERT_TRUE(device_.Start());
    ASSERT_TRUE(tcp_.Open(device_.GetAddress().c_str(), 51000, kTimeoutMs));
  }
  void TearDown() override { ctyx::CPollingConfig::GetInstance() = saved_; }

  bool Read(std::uint32_t retry, bool& acknowledged, CTyxBuffer& reply, std::uint16_t expected = 4) {
    return CommandHelper::SendReadCommand(tcp_, retry, 16, 1, acknowledged, reply, expected, 0);
  }

  ctyx::CPollingConfig saved_;
  // Declared before the socket, so on destruction the socket goes first and the device it is
  // connected to goes after it.
  SimDevice device_{SimKind::kReceiver};
  tyxglib::TCPSocket tcp_;
};

struct WireCase {
  const char* name;
  Fault fault;
  bool answered;
  bool acknowledged;
  Bytes payload;
};

// Repeats the classification through a real socket, where the bytes can also come in parts or not
// at all. In the split case the rest follows 10 ms later, inside the 40 ms timeout. Taking the
// first part for the whole reply would give the unacknowledged, empty result of the short frame.
const WireCase kTcpWireCases[] = {
    {"Answer", Fault{}, true, true, {0x10, 0x20, 0x30, 0x40}},
    {"RefusalOfExpectedLength", Fault::Refuse(), true, false, {0x10, 0x20, 0x30, 0x40}},
    {"RefusalOf10Bytes", Fault::Refuse(10), true, false, {0x00}},
    {"RefusalOf5Bytes", Fault::Refuse(5), true, false, {}},
    {"ShortFrame", Fault::Short(5), true, false, {}},
    {"OverLongFrame", Fault::OverLong(3), true, true, {0x10, 0x20, 0x30, 0x40, 0, 0, 0}},
    {"BadChecksumIsNotChecked", Fault::BadChecksum(), true, true, {0x10, 0x20, 0x30, 0x40}},
    {"SplitWithinTheTimeout", Fault::Split(5, kTimeoutMs / 4), true, true, {0x10, 0x20, 0x30, 0x40}},
    {"NoAnswer", Fault::NoAnswer(), false, false, {}},
    {"Closed", Fault::Close(), false, false, {}},
    {"Reset", Fault::Reset(), false, false, {}},
};

class ExchangeTcp : public Exchange, public ::testing::WithParamInterface<WireCase> {};

TEST_P(ExchangeTcp, ClassifiesWhatTheDeviceSent) {
  const WireCase& c = GetParam();
  device_.AddFault(Match::TcpRead(16), c.fault);
  CTyxBuffer reply = BufferOf({0xEE});
  bool acknowledged = true;
  EXPECT_EQ(Read(0, acknowledged, reply), c.answered);
  EXPECT_EQ(acknowledged, c.acknowledged);
  EXPECT_EQ(Contents(reply), c.answered ? c.payload : Bytes{0xEE});
  // With a retry count of zero the request goes out once, whether or not an answer came.
  EXPECT_EQ(device_.Count(Match::TcpRead(16)), 1u);
}

INSTANTIATE_TEST_SUITE_P(Faults, ExchangeTcp, ::testing::ValuesIn(kTcpWireCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Exchange, LengthFieldBeyondTheReceivedBytesHandsOverOnlyWhatArrived) {
  Bytes lie = SimFrame::Make(1, 0, 0, 'A', 16, Bytes(400, 5));
  lie.resize(100);
  device_.AddFault(Match::TcpRead(16), Fault::Raw(lie));
  CTyxBuffer reply;
  bool acknowledged = false;
  EXPECT_TRUE(Read(0, acknowledged, reply));
  EXPECT_TRUE(acknowledged);
  EXPECT_EQ(reply.GetSize(), 91u);
}

TEST_F(Exchange, LateReplyIsDrainedBeforeTheNextRequest) {
  // Later than the socket's three response waits: the first read gives up.
  device_.AddFault(Match::TcpRead(16),
                   Fault::Raw(SimFrame::Make(1, 0, 0, 'A', 16, {0xBA, 0xD0, 0xBA, 0xD0})));
  // The rule skips one request and hits the next, so the first read gets the BA D0 frame and the
  // second gets its reply after 160 ms. Three waits of 40 ms end at about 120 ms, before that
  // reply.
  device_.AddFault(Match::TcpRead(16), Fault::Late(kTimeoutMs * 4), 1, 1);
  CTyxBuffer reply;
  bool acknowledged = false;
  EXPECT_TRUE(Read(0, acknowledged, reply));
  EXPECT_EQ(Contents(reply), (Bytes{0xBA, 0xD0, 0xBA, 0xD0}));
  EXPECT_FALSE(Read(0, acknowledged, reply));                              // the late one
  std::this_thread::sleep_for(std::chrono::milliseconds(kTimeoutMs * 2));  // let the late reply land
  EXPECT_TRUE(Read(0, acknowledged, reply));
  EXPECT_TRUE(acknowledged);
  // The failed read leaves BA D0 in the buffer, so finding the normal values here shows that the
  // third read filled it itself.
  EXPECT_EQ(Contents(reply), (Bytes{0x10, 0x20, 0x30, 0x40}));
}

// Each read answered twice, both late: the first answer within the response
// waits, the second after the next request went out (or before it, to be
// drained).  Every read must get its own values, and a write refused after a
// stale acknowledgement must be reported refused.
class StaleReplies : public Exchange {
 protected:
  // The three reads have replies of different commands and lengths (4, 8 and 1 bytes), so a reply
  // given to the wrong request shows in the values. The fault matches reads of any command and,
  // with a count of 0, goes on for all of them. Its first answer comes after 50 ms, past one wait
  // of 40 ms but within three.
  void SetUp() override {
    Exchange::SetUp();
    device_.OnRead(2, 0, {'1', '.', '2', '3', 0, 0, 0, 0});
    device_.OnRead(1, 0, {0x05});
    device_.AddFault(Match{sim::Transport::kTcp, sim::kRead, -1, -1}, Fault::Twice(kTimeoutMs + 10, 20), 0,
                     0);
  }
  Bytes ReadOf(std::uint8_t command, std::uint16_t expected) {
    CTyxBuffer reply;
    bool acknowledged = false;
    // Sent without retries, so a wrongly taken or lost reply cannot be hidden by a second attempt.
    EXPECT_TRUE(CommandHelper::SendReadCommand(tcp_, 0, command, 1, acknowledged, reply, expected, 0));
    EXPECT_TRUE(acknowledged) << int{command};
    return Contents(reply);
  }
};

TEST_F(StaleReplies, EveryReadGetsItsOwnValues) {
  tessaly::testing::LogCapture log(1);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(ReadOf(16, 4), (Bytes{0x10, 0x20, 0x30, 0x40})) << round;
    EXPECT_EQ(ReadOf(2, 8), (Bytes{'1', '.', '2', '3', 0, 0, 0, 0})) << round;
    // In the second round the duplicate of command 2 arrives before the next request and has to be
    // cleaned out of the socket. In the other rounds it arrives while the next request is already
    // waiting and has to be told apart by its command.
    if (round == 1) std::this_thread::sleep_for(std::chrono::milliseconds(60));  // the duplicate lands first
    EXPECT_EQ(ReadOf(1, 1), Bytes{0x05}) << round;
  }
  EXPECT_EQ(device_.Count(Match::Tcp()), 9u);  // no read was repeated
  // The discarded header carries command 0x10 with 'A' (0x41), while the request under way is
  // command 2.
  EXPECT_TRUE(log.Contains("<CommandHelper::SendCommand(TCP)> <Discarded a reply to another request [" +
                           device_.GetAddress() +
                           "]. RxHeader[01 00 00 41 10 00 04 ] TxPacket[01 00 00 00 02 "));
  // The 17 bytes are one whole duplicate reply to command 2: 7 header, 8 payload and 2 checksum
  // bytes.
  EXPECT_TRUE(log.Contains("<TCPSocket::TryToCleanupGarbage> <Clean up garbage(" + device_.GetAddress() +
                           ") 17bytes>"));
}

TEST_F(StaleReplies, AWriteRefusedAfterALateDuplicateIsReportedRefused) {
  device_.AddFault(Match::TcpWrite(87), Fault::Refuse(), 0, 0);
  EXPECT_EQ(ReadOf(16, 4), (Bytes{0x10, 0x20, 0x30, 0x40}));
  // The duplicate of the read, an 'A' frame of command 16, is still on its way when this write
  // starts. If it were taken as the write's answer, Execute would return true although the device
  // refused.
  ctyx::EthernetCommand command(ctyx::EthernetCommand::kWrite, 87, 1, 0xFA, 2, 1);
  EXPECT_FALSE(command.Execute(tcp_, 3));
  EXPECT_EQ(device_.Count(Match::TcpWrite(87)), 1u);
}

struct RetryCase {
  const char* name;
  std::uint32_t retry;
  std::vector<std::pair<Fault, std::uint32_t>> faults;  // fault and how many requests it hits, in order
  std::size_t requests;
  bool answered;
  bool acknowledged;
};

// Up to retry + 1 requests go out, and the first answer ends the series, a refusal included. With
// 0xFFFFFFFF that sum wraps to 0 in 32 bits, and a loop counting up to it would send nothing; the
// last row demands one request.
const RetryCase kReadRetryCases[] = {
    {"AnsweredAtOnce", 3, {}, 1, true, true},
    {"SilentWithoutRetries", 0, {{Fault::NoAnswer(), 0}}, 1, false, false},
    {"SilentWithThreeRetries", 3, {{Fault::NoAnswer(), 0}}, 4, false, false},
    {"RefusalIsFinal", 3, {{Fault::Refuse(10), 0}}, 1, true, false},
    {"TwoSilentThenRefused", 3, {{Fault::NoAnswer(), 2}, {Fault::Refuse(10), 1}}, 3, true, false},
    {"TwoSilentThenAnswered", 3, {{Fault::NoAnswer(), 2}}, 3, true, true},
    {"HugeRetryCountStillMakesAnAttempt", 0xFFFFFFFFu, {}, 1, true, true},
};

class ReadRetries : public Exchange, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(ReadRetries, RepeatsOnlyWhileNothingCameBack) {
  const RetryCase& c = GetParam();
  std::uint32_t skip = 0;
  for (const auto& [fault, count] : c.faults) {
    device_.AddFault(Match::TcpRead(16), fault, skip, count);
    // Places the faults one after another: two silent requests and then one refusal become a rule
    // with skip 0 and count 2, and one with skip 2 and count 1. A count of 0 hits all further
    // requests and does not move skip, so such an entry has to be the last.
    skip += count;
  }
  CTyxBuffer reply;
  bool acknowledged = false;
  EXPECT_EQ(Read(c.retry, acknowledged, reply), c.answered);
  EXPECT_EQ(acknowledged, c.acknowledged);
  EXPECT_EQ(device_.Count(Match::TcpRead(16)), c.requests);
  for (const auto& request : device_.Requests(Match::TcpRead(16))) {
    // A repeated request must be the same frame byte for byte, checksum included.
    EXPECT_EQ(request.raw, (Bytes{0x01, 0x00, 0x00, 0x00, 0x10, 0x00, 0x01, 0xFF, 0xFE, 0xEF}));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ReadRetries, ::testing::ValuesIn(kReadRetryCases),
                         [](const auto& info) { return std::string(info.param.name); });

const RetryCase kWriteRetryCases[] = {
    {"AcknowledgedAtOnce", 3, {}, 1, true, true},
    {"RefusedOnceEvenWithRetries", 3, {{Fault::Refuse(), 0}}, 1, true, false},
    {"SilentSentRetryPlusOneTimes", 3, {{Fault::NoAnswer(), 0}}, 4, false, false},
    {"SilentWithoutRetries", 0, {{Fault::NoAnswer(), 0}}, 1, false, false},
    {"OneSilentThenAcknowledged", 3, {{Fault::NoAnswer(), 1}}, 2, true, true},
    {"HugeRetryCountStillMakesAnAttempt", 0xFFFFFFFFu, {}, 1, true, true},
};

class WriteRetries : public Exchange, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(WriteRetries, CommandRepeatsAWriteOnlyWhileUnanswered) {
  const RetryCase& c = GetParam();
  std::uint32_t skip = 0;
  for (const auto& [fault, count] : c.faults) {
    device_.AddFault(Match::TcpWrite(87), fault, skip, count);
    skip += count;
  }
  ctyx::EthernetCommand command(ctyx::EthernetCommand::kWrite, 87, 1, 0xFA, 2, 1);
  // Execute returns true only for an acknowledged write, so silence and refusal look the same
  // here. The number of requests tells them apart: with three retries, four for silence and one
  // for a refusal.
  EXPECT_EQ(command.Execute(tcp_, c.retry), c.acknowledged);
  EXPECT_EQ(device_.Count(Match::TcpWrite(87)), c.requests);
  for (const auto& request : device_.Requests(Match::TcpWrite(87))) {
    EXPECT_EQ(request.raw, SimFrame::Make(1, 0, 2, 1, 87, {0xFA}));
  }
  if (c.acknowledged) {
    EXPECT_EQ(device_.GetBlock("att"), Bytes{0xFA});
  }
}

INSTANTIATE_TEST_SUITE_P(Table, WriteRetries, ::testing::ValuesIn(kWriteRetryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Exchange, ReadCommandRefusedCompletesFalseWithTheRefusalPayload) {
  device_.AddFault(Match::TcpRead(16), Fault::Refuse(), 0, 0);
  ctyx::EthernetCommand command(ctyx::EthernetCommand::kRead, 16, 1, 0x00, 0, 4);
  EXPECT_FALSE(command.Execute(tcp_, 3));
  // The refusal carries the same four bytes as a good answer, so a caller must go by the result of
  // Execute, not by the reply content.
  EXPECT_EQ(Contents(command.GetReply()), (Bytes{0x10, 0x20, 0x30, 0x40}));
  EXPECT_EQ(device_.Count(Match::TcpRead(16)), 1u);
}

TEST_F(Exchange, WriteSendsItsPayloadFramedAndAnEmptyPayloadSendsNothing) {
  CTyxBuffer reply;
  bool acknowledged = false;
  const Bytes name{'X', 'Y', 'Z', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  EXPECT_TRUE(CommandHelper::SendWriteCommand(tcp_, 87, 1, 1, BufferOf(name), acknowledged, reply));
  EXPECT_TRUE(acknowledged);
  EXPECT_EQ(Contents(reply), Bytes{0x00});
  ASSERT_EQ(device_.Count(Match::TcpWrite(87)), 1u);
  EXPECT_EQ(device_.Requests(Match::TcpWrite(87))[0].raw, SimFrame::Make(1, 0, 1, 1, 87, name));

  // Without payload no frame is built, and both the helper and the command object report failure.
  // acknowledged is set to true beforehand to show that this early exit clears it too.
  CTyxBuffer empty;
  acknowledged = true;
  EXPECT_FALSE(CommandHelper::SendWriteCommand(tcp_, 87, 1, 1, empty, acknowledged, reply));
  EXPECT_FALSE(acknowledged);
  ctyx::EthernetCommand command(87, 1, empty, 1);
  EXPECT_FALSE(command.Execute(tcp_, 3));
  // Gives a request that was sent by mistake time to reach the device before the count is taken.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(device_.Count(Match::TcpWrite(87)), 1u);
}

TEST_F(Exchange, ClosedSocketIsNotAnsweredWithoutTouchingTheReply) {
  tcp_.Close();
  CTyxBuffer reply = BufferOf({0xEE});
  bool acknowledged = true;
  EXPECT_FALSE(Read(3, acknowledged, reply));
  EXPECT_FALSE(acknowledged);
  EXPECT_EQ(Contents(reply), Bytes{0xEE});
}

// The failure line of a password write shows its header, never the password.
TEST_F(Exchange, FailureLogOfASecretWriteHoldsOnlyTheHeader) {
  // A log folder of its own: a fixed file name would be shared with every
  // other run of these tests on the machine (plain and sanitizer builds).
  tessaly::testing::LogCapture log(2);
  device_.AddFault(Match::TcpWrite(34), Fault::NoAnswer(), 0, 0);
  CTyxBuffer reply;
  bool acknowledged = false;
  EXPECT_FALSE(CommandHelper::SendWriteCommand(
      tcp_, 34, 1, 1, BufferOf({'h', 'u', 'n', 't', 'e', 'r', '2', ' '}), acknowledged, reply));
  std::stringstream text;
  text << log.Raw();
  // The text closes right after the length byte 08, so the match itself shows that no payload byte
  // follows the header.
  EXPECT_NE(text.str().find("<CommandHelper::SendCommand(TCP)> <Failed to receive response [" +
                            device_.GetAddress() + "]. TxPacket[01 00 01 01 22 00 08 ]>"),
            std::string::npos)
      << text.str();
  // The dump limit of 10 bytes leaves room for three bytes behind the header, so these three would
  // appear if the command were not treated as secret.
  EXPECT_EQ(text.str().find("68 75 6E"), std::string::npos);  // "hun"
}

// ---- UDP exchange

class ExchangeUdp : public Exchange {
 protected:
  bool Connect(std::uint16_t expected, bool& acknowledged, CTyxBuffer& reply, std::uint8_t command = 0x0B) {
    tyxglib::UDPSocket udp;
    EXPECT_TRUE(udp.Open(device_.GetAddress().c_str(), 51010, kTimeoutMs));
    // The last two bytes are left at zero for SendCommand, which writes the checksum into the
    // caller's array. Byte three is 0 for the pre-connection command 0x0C and 1 otherwise.
    std::uint8_t request[10] = {1,    0, 0, static_cast<std::uint8_t>(command == 0x0C ? 0 : 1), command, 0, 1,
                                0xFF, 0, 0};
    const bool answered = CommandHelper::SendCommand(udp, request, expected, acknowledged, reply);
    const std::uint16_t sum = CommandHelper::CalcChecksum(request, 8);
    EXPECT_EQ(request[8], sum >> 8);  // filled in place
    EXPECT_EQ(request[9], sum & 0xFF);
    return answered;
  }
};

TEST_F(ExchangeUdp, ConnectionRequestAcknowledgementCarriesTheAddress) {
  CTyxBuffer reply;
  bool acknowledged = false;
  EXPECT_TRUE(Connect(4, acknowledged, reply));
  EXPECT_TRUE(acknowledged);
  std::uint32_t address = 0;
  ASSERT_EQ(reply.GetSize(), 4u);
  // The four payload bytes are copied in the order they were received, which makes the integer
  // network ordered like the result of InetAddr. Copying bytes also avoids reading an integer from
  // a possibly unaligned address.
  std::copy(reply.GetData(), reply.GetData() + 4, reinterpret_cast<std::uint8_t*>(&address));
  EXPECT_EQ(address, tyxglib::InetAddr(device_.GetAddress().c_str()));
  ASSERT_EQ(device_.Count(Match::Udp(11)), 1u);
  EXPECT_EQ(device_.Requests(Match::Udp(11))[0].raw,
            (Bytes{0x01, 0x00, 0x00, 0x01, 0x0B, 0x00, 0x01, 0xFF, 0xFE, 0xF3}));
}

TEST_F(ExchangeUdp, RefusalCountsAsAnswerOnlyWhenNotOfTheExpectedLength) {
  CTyxBuffer reply;
  bool acknowledged = true;
  // 13 bytes is the expected length for four payload bytes, so this refusal counts as no answer.
  // The 10-byte one below has another length and counts as an answered refusal.
  device_.AddFault(Match::Udp(11), Fault::Refuse(13));
  EXPECT_FALSE(Connect(4, acknowledged, reply));
  device_.AddFault(Match::Udp(11), Fault::Refuse(10));  // rules count from their addition
  EXPECT_TRUE(Connect(4, acknowledged, reply));
  EXPECT_FALSE(acknowledged);
  EXPECT_EQ(Contents(reply), Bytes{0x00});
  device_.AddFault(Match::Udp(11), Fault::NoAnswer());
  EXPECT_FALSE(Connect(4, acknowledged, reply));
}

// ---- the connection sequence of each device kind against each fault

struct KindCase {
  const char* name;
  SimKind kind;
  bool child;  // a receiver mounted in a hub
  // True where only an acknowledgement lets the sequence pass. For the other kinds an answered
  // refusal is enough, which is why a 10-byte refusal fails a receiver but passes a hub.
  bool acknowledgementRequired;
};

const KindCase kKinds[] = {
    {"Receiver", SimKind::kReceiver, false, true},  {"ReceiverInHub", SimKind::kReceiver, true, true},
    {"Hub", SimKind::kHub, false, false},           {"Charger", SimKind::kCharger, false, false},
    {"RemoteUnit", SimKind::kRemote, false, false},
};

struct SequenceCase {
  const char* name;
  int command;  // the request the fault hits: 11 connection, 12 pre-connection
  Fault fault;
  std::uint32_t count;         // requests it hits (0: all)
  bool noListener;             // the device has no socket at all
  bool passWhenAckNeeded;      // receivers
  bool passOtherwise;          // hub, charger, remote unit
  std::size_t connections;     // connection requests the device receives
  std::size_t preConnections;  // pre-connection requests (children only)
};

// Retry count 3: up to 4 attempts while unanswered.
const SequenceCase kSequences[] = {
    {"Answered", 11, Fault{}, 0, false, true, true, 1, 1},
    {"ConnectionSilent", 11, Fault::NoAnswer(), 0, false, false, false, 4, 1},
    {"ConnectionSilentTwice", 11, Fault::NoAnswer(), 2, false, true, true, 3, 1},
    {"ConnectionSilentThrice", 11, Fault::NoAnswer(), 3, false, true, true, 4, 1},
    {"ConnectionRefusedIn10Bytes", 11, Fault::Refuse(10), 0, false, false, true, 1, 1},
    {"ConnectionRefusedInExpectedLength", 11, Fault::Refuse(13), 0, false, false, false, 4, 1},
    {"ConnectionRefusedInExpectedLengthOnce", 11, Fault::Refuse(13), 1, false, true, true, 2, 1},
    {"ConnectionReplyTooShort", 11, Fault::Short(9), 0, false, false, false, 4, 1},
    {"ConnectionLate", 11, Fault::Late(kTimeoutMs * 3), 1, false, true, true, 2, 1},
    {"PreConnectionSilent", 12, Fault::NoAnswer(), 0, false, false, true, 0, 4},
    {"PreConnectionRefusedInExpectedLength", 12, Fault::Refuse(10), 0, false, false, true, 0, 4},
    {"PreConnectionRefusedIn11Bytes", 12, Fault::Refuse(11), 0, false, false, true, 0, 1},
    {"NoListener", 11, Fault{}, 0, true, false, false, 0, 0},
};

// Runs each device kind against each fault row, 5 times 13 tests. A row holds two outcomes, and
// the kind decides which one applies.
class ConnectionSequence : public ::testing::TestWithParam<std::tuple<KindCase, SequenceCase>> {
 protected:
  void SetUp() override { saved_ = ctyx::CPollingConfig::GetInstance(); }
  void TearDown() override { ctyx::CPollingConfig::GetInstance() = saved_; }
  ctyx::CPollingConfig saved_;
};

TEST_P(ConnectionSequence, PassesOrFailsAsTheKindRequires) {
  const auto& [kind, c] = GetParam();
  // Relies on both enumerations numbering the device kinds alike.
  const auto type = static_cast<ctyx::DeviceType>(kind.kind);
  ctyx::CPollingConfig::GetInstance().SetWaitResponseTimeout(type, kTimeoutMs);
  ctyx::CPollingConfig::GetInstance().SetRequestRetryCount(type, 3);

  SimDevice device(kind.kind);
  device.SetMountedInHub(kind.child);
  if (c.fault.kind != sim::FaultKind::kNone) device.AddFault(Match::Udp(c.command), c.fault, 0, c.count);
  ASSERT_TRUE(device.Start());
  if (c.noListener) {
    ASSERT_TRUE(device.SetListening(false));
  }

  auto object = ctyx::CTyxDevice::CreateDevice(type, ctyx::Model::Unknown, device.GetAddress().c_str());
  ASSERT_TRUE(object);
  // A parent is what makes the receiver send a pre-connection request first. The cast holds
  // because only a receiver row has child set; a new kind with child set would need to create the
  // same class.
  if (kind.child) static_cast<ctyx::CDeviceGNX*>(object.get())->SetParentZQ(7);

  // A fault on command 12 cannot fire for a device that does not send it. The sequence then runs
  // as if undisturbed: Hub with PreConnectionSilent must pass after one connection request,
  // whatever the row says.
  const bool hitsNothing = !kind.child && c.command == 12;  // only a mounted receiver pre-connects
  const bool expected = hitsNothing || (kind.acknowledgementRequired ? c.passWhenAckNeeded : c.passOtherwise);
  EXPECT_EQ(object->BeginCommunication(), expected);
  // A refused pre-connection ends the sequence before any connection request.
  const bool preFailed = kind.child && c.command == 12 && c.fault.kind != sim::FaultKind::kNone;
  std::size_t connections = c.connections;
  if (hitsNothing) connections = 1;
  if (preFailed) connections = 0;
  EXPECT_EQ(device.Count(Match::Udp(11)), connections);
  // The pre-connection reply is expected to have 10 bytes. A refusal of that length counts as
  // silence and is repeated up to four requests, while one of 11 bytes is an answer and ends the
  // sequence after one.
  EXPECT_EQ(device.Count(Match::Udp(12)), kind.child ? c.preConnections : 0u);
  // The pre-connection request always comes first.
  const auto requests = device.Requests(Match::Udp());
  // With no listener the device records no requests, and front() on an empty list would be
  // undefined.
  if (kind.child && !requests.empty()) {
    EXPECT_EQ(requests.front().command, 12);
  }
  for (const auto& r : device.Requests(Match::Udp(11))) {
    EXPECT_EQ(r.unit, device.GetUnit());
    EXPECT_TRUE(r.checksumOk);
  }
}

INSTANTIATE_TEST_SUITE_P(KindsAndFaults, ConnectionSequence,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kSequences)),
                         [](const auto& info) {
                           // Joins both row names, as in ReceiverInHub_ConnectionSilent, so names
                           // have to be unique only within their own table.
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
