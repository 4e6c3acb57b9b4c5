/*
 * Runs SimDevice against real loopback sockets and checks two views of each exchange: the bytes
 * the client receives and the entries in the device's journal. RawTcp is the TCP client, while UDP
 * tests use a bare Socket; expected frames come from SimFrame::Make. The fixture starts a receiver
 * that answers read 16, and tests add handlers, faults or pauses before sending. Faults are
 * table-driven through WireCase. Replies travel asynchronously, so tests wait with time limits,
 * and where an event leaves no bytes to read they wait on the journal instead. The last tests
 * cover hub mounting, the mapping of process ids to addresses, and broadcast delivery.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "foundation/platform/Socket.h"
#include "testing/LoopbackSubnet.h"
#include "testing/SimDevice.h"

namespace sim {
namespace {

using tyxglib::Socket;
using tyxglib::SocketAddress;
using tyxglib::SocketKind;

// Uses the steady clock because deadlines and elapsed times are computed by subtraction, which a
// wall-clock adjustment would distort.
std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

SocketAddress At(const std::string& address, std::uint16_t port) {
  return {tyxglib::InetAddr(address.c_str()), port};
}

// The engine's side, kept raw: bytes out, bytes in.
class RawTcp {
 public:
  // Keeps the connect result instead of asserting on it, because one test expects a refusal. The
  // checks here are EXPECT, since ASSERT returns from its function and cannot be used in a
  // constructor.
  explicit RawTcp(const SimDevice& device) {
    EXPECT_EQ(socket_.Create(SocketKind::kTcp), 0);
    connectError_ = socket_.Connect(At(device.GetAddress(), device.GetTcpPort()), 2000);
  }
  int ConnectError() const { return connectError_; }
  // A failed ASSERT leaves only this method, so the calling test carries on to its next statement.
  void Send(const Bytes& bytes) { ASSERT_EQ(socket_.Send(bytes.data(), bytes.size()), 0); }
  // Bytes that arrive within the wait, in one or more receives.
  Bytes ReceiveFor(std::uint32_t ms, std::size_t enough = 1 << 20) {
    Bytes got;
    // Once an end was seen, later calls return empty at once and keep the error that was recorded.
    if (ended_) return got;
    const std::int64_t end = SteadyMs() + ms;
    while (got.size() < enough) {
      // The remaining time is recomputed for each receive, so a reply arriving in pieces cannot
      // stretch the total wait beyond `ms`.
      const std::int64_t left = end - SteadyMs();
      if (left <= 0) break;
      bool ready = false;
      // A timeout or a failed wait stops the loop without marking the connection as ended, so a
      // later call can still receive.
      if (socket_.WaitReadable(static_cast<std::uint32_t>(left), ready) != 0 || !ready) break;
      std::uint8_t buffer[4096];
      std::size_t n = 0;
      lastError_ = socket_.Receive(buffer, sizeof buffer, n);
      // Zero bytes without an error is TCP's orderly close, and an error covers a reset. Both set
      // ended_; lastError_ tells them apart. Bytes gathered earlier in this call are still
      // returned.
      if (lastError_ != 0 || n == 0) {
        ended_ = true;
        break;
      }
      got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }
  bool Ended() const { return ended_; }
  int LastError() const { return lastError_; }

 private:
  Socket socket_;
  int connectError_ = 0;
  int lastError_ = 0;
  bool ended_ = false;
};

// The one-byte payload makes each request 10 bytes long: 7 of header, 1 of payload and 2 of
// checksum.
Bytes ReadRequest(std::uint8_t unit, std::uint8_t command, std::uint8_t channel = 0) {
  return SimFrame::Make(unit, 0, channel, kRead, command, {0xFF});
}

class SimDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This four-byte payload gives the 13-byte answer that Answer() spells out and on which the
    // fault tests base their sizes.
    device_.OnRead(16, 0, Bytes{0x10, 0x20, 0x30, 0x40});
    ASSERT_TRUE(device_.Start());
  }
  SimDevice device_{SimKind::kReceiver};
};

TEST_F(SimDeviceTest, ListensOnItsOwnAddressOfTheProcessSegment) {
  LoopbackSubnet& subnet = LoopbackSubnet::ForThisProcess();
  EXPECT_TRUE(subnet.Contains(device_.GetAddress()));
  EXPECT_EQ(device_.GetTcpPort(), 51000);
  EXPECT_EQ(device_.GetUdpPort(), 51010);
  SimDevice second(SimKind::kReceiver);
  // The addresses already differ before the second device is started.
  EXPECT_NE(second.GetAddress(), device_.GetAddress());
  EXPECT_TRUE(second.Start());  // the same ports on another address
}

TEST_F(SimDeviceTest, AcknowledgesTheConnectionRequestWithItsAddress) {
  Socket udp;
  ASSERT_EQ(udp.Create(SocketKind::kUdp), 0);
  // Written out by hand rather than with Make, so the checksum is fixed independently: the first
  // eight bytes sum to 0x010D, and 0x10000 - 0x010D = 0xFEF3.
  const Bytes request{0x01, 0x00, 0x00, 0x01, 0x0B, 0x00, 0x01, 0xFF, 0xFE, 0xF3};
  ASSERT_EQ(udp.SendTo(request.data(), request.size(), At(device_.GetAddress(), 51010)), 0);
  bool ready = false;
  ASSERT_EQ(udp.WaitReadable(2000, ready), 0);
  ASSERT_TRUE(ready);
  std::uint8_t buffer[64];
  std::size_t n = 0;
  SocketAddress from;
  ASSERT_EQ(udp.ReceiveFrom(buffer, sizeof buffer, n, &from), 0);
  // Nine bytes of frame overhead plus the four bytes of an IPv4 address.
  ASSERT_EQ(n, 13u);
  EXPECT_EQ(from, At(device_.GetAddress(), 51010));
  EXPECT_EQ(buffer[3], kAck);
  EXPECT_EQ(buffer[4], 0x0B);
  std::uint32_t carried = 0;
  // The payload starts at offset 7. Copying bytes avoids an unaligned read and keeps them in wire
  // order, which is how the value from InetAddr is compared.
  std::copy(buffer + 7, buffer + 11, reinterpret_cast<std::uint8_t*>(&carried));
  EXPECT_EQ(carried, tyxglib::InetAddr(device_.GetAddress().c_str()));
  EXPECT_TRUE(SimFrame::HasValidChecksum(Bytes(buffer, buffer + n)));

  const auto journal = device_.Requests(Match::Udp(11));
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].outcome, "ack");
  EXPECT_EQ(journal[0].raw, request);
}

TEST_F(SimDeviceTest, AnswersByHandlerRefusesUnknownRequestsAndJournalsEach) {
  RawTcp tcp(device_);
  ASSERT_EQ(tcp.ConnectError(), 0);
  tcp.Send(ReadRequest(1, 16));
  EXPECT_EQ(tcp.ReceiveFor(1000, 13), SimFrame::Make(1, 0, 0, kAck, 16, {0x10, 0x20, 0x30, 0x40}));
  tcp.Send(ReadRequest(1, 99, 2));
  EXPECT_EQ(tcp.ReceiveFor(1000, 10), SimFrame::Make(1, 0, 2, kNak, 99, {0x00}));
  tcp.Send(ReadRequest(6, 16));  // a hub's unit code reaches no receiver handler
  EXPECT_EQ(tcp.ReceiveFor(1000, 10)[3], kNak);

  const auto journal = device_.Journal();
  // One connect plus three requests. The client is still open here, so no disconnect entry is
  // expected.
  ASSERT_EQ(journal.size(), 4u);
  EXPECT_EQ(journal[0].event, SimEvent::kConnect);
  EXPECT_EQ(journal[1].command, 16);
  EXPECT_EQ(journal[1].outcome, "ack");
  EXPECT_EQ(journal[1].connection, journal[0].connection);
  EXPECT_EQ(journal[2].channel, 2);
  EXPECT_EQ(journal[2].outcome, "nak");
  EXPECT_EQ(journal[3].unit, 6);
}

TEST_F(SimDeviceTest, RefusesAFrameWithABadChecksum) {
  RawTcp tcp(device_);
  Bytes request = ReadRequest(1, 16);
  // Flipping one bit is certain to change the checksum, while the length field stays intact. The
  // device can therefore still cut out the frame and journal it as command 16.
  request.back() ^= 0x01;
  tcp.Send(request);
  EXPECT_EQ(tcp.ReceiveFor(1000, 10)[3], kNak);
  ASSERT_EQ(device_.Count(Match::Tcp(16)), 1u);
  EXPECT_FALSE(device_.Requests(Match::Tcp(16))[0].checksumOk);
}

TEST_F(SimDeviceTest, WritesChangeStateThatReadsShow) {
  device_.SetBlock("status", Bytes(8, 0x00));
  device_.OnReadBlock(17, 0, "status");
  // Patches the write's payload into the block at offset 4, so FA 01 lands in bytes 4 and 5 of the
  // eight.
  device_.OnWritePatch(87, 1, "status", 4);
  RawTcp tcp(device_);
  tcp.Send(SimFrame::Make(1, 0, 1, kWrite, 87, {0xFA, 0x01}));
  EXPECT_EQ(tcp.ReceiveFor(1000, 10), SimFrame::Make(1, 0, 1, kAck, 87, {0x00}));
  tcp.Send(SimFrame::Make(1, 0, 2, kWrite, 87, {0x05}));  // channel 2 has no handler
  EXPECT_EQ(tcp.ReceiveFor(1000, 10)[3], kNak);
  tcp.Send(ReadRequest(1, 17));
  // The refused write of 05 must leave no trace: byte 4 is still FA. The reply is 9 + 8 = 17
  // bytes.
  EXPECT_EQ(tcp.ReceiveFor(1000, 17), SimFrame::Make(1, 0, 0, kAck, 17, {0, 0, 0, 0, 0xFA, 0x01, 0, 0}));
  EXPECT_EQ(device_.GetBlock("status")[4], 0xFA);
}

// What each fault puts on the wire in place of the 13-byte answer of read 16.
struct WireCase {
  const char* name;
  Fault fault;
  Bytes expected;  // bytes that arrive within the wait
  bool ends;       // the connection ends
  const char* outcome;
};

Bytes Answer() { return SimFrame::Make(1, 0, 0, kAck, 16, {0x10, 0x20, 0x30, 0x40}); }
Bytes WithTail(Bytes b, Bytes tail) {
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

// For refusals the argument is the whole reply's length: 10 leaves one zero payload byte after the
// 9 of overhead, 13 leaves four. A length of 5 cuts the frame inside its header, so neither length
// field nor checksum is sent.
const WireCase kWireCases[] = {
    {"NoAnswer", Fault::NoAnswer(), {}, false, "no-answer"},
    {"RefuseLikeTheAnswer", Fault::Refuse(), SimFrame::Make(1, 0, 0, kNak, 16, {0x10, 0x20, 0x30, 0x40}),
     false, "refuse"},
    {"RefuseOf10Bytes", Fault::Refuse(10), SimFrame::Make(1, 0, 0, kNak, 16, {0x00}), false, "refuse"},
    {"RefuseOf13Bytes", Fault::Refuse(13), SimFrame::Make(1, 0, 0, kNak, 16, {0, 0, 0, 0}), false, "refuse"},
    {"RefuseOf5Bytes", Fault::Refuse(5), {0x01, 0x00, 0x00, kNak, 0x10}, false, "refuse"},
    {"Short", Fault::Short(5), {0x01, 0x00, 0x00, kAck, 0x10}, false, "short"},
    {"OverLong", Fault::OverLong(2), SimFrame::Make(1, 0, 0, kAck, 16, {0x10, 0x20, 0x30, 0x40, 0, 0}), false,
     "over-long"},
    {"BadChecksum", Fault::BadChecksum(),
     [] {
       Bytes b = Answer();
       // The valid checksum is FF 0A, so the last byte becomes 0B.
       b.back() = static_cast<std::uint8_t>(b.back() + 1);
       return b;
     }(),
     false, "bad-checksum"},
    {"LengthLie", Fault::LengthLie(400),
     [] {
       Bytes b = Answer();
       // 400 is 0x0190, stored high byte first. The payload stays four bytes long, and the
       // expected checksum is resealed over the altered length field.
       b[5] = 0x01;
       b[6] = 0x90;
       SimFrame::Reseal(b);
       return b;
     }(),
     false, "length-lie"},
    {"Raw", Fault::Raw({0xDE, 0xAD}), {0xDE, 0xAD}, false, "raw"},
    {"Close", Fault::Close(), {}, true, "close"},
    {"Reset", Fault::Reset(), {}, true, "reset"},
};

class SimDeviceWire : public SimDeviceTest, public ::testing::WithParamInterface<WireCase> {};

TEST_P(SimDeviceWire, PutsTheFaultOnTheWireOnceThenAnswersAgain) {
  const WireCase& c = GetParam();
  // The fault is in place before the client connects, so the first read 16 is the one it hits.
  device_.AddFault(Match::TcpRead(16), c.fault);
  RawTcp tcp(device_);
  tcp.Send(ReadRequest(1, 16));
  // When bytes are expected, the wait ends as soon as they are in. When none are, a short 150 ms
  // window is watched for even a single stray byte.
  EXPECT_EQ(tcp.ReceiveFor(c.expected.empty() ? 150 : 1000, c.expected.empty() ? 1 : c.expected.size()),
            c.expected);
  if (c.ends) {
    // The close may come after the first window, so it gets another 500 ms. If it was already
    // seen, this returns at once.
    tcp.ReceiveFor(500);
    EXPECT_TRUE(tcp.Ended());
    if (c.fault.kind == FaultKind::kReset) {
      EXPECT_EQ(tcp.LastError(), tyxglib::WSAECONNRESET);
    }
    EXPECT_TRUE(device_.WaitForEvent(SimEvent::kDisconnect, 1, 1000));
  } else {
    // Shows that the fault was used up and that the same connection survived, even after a
    // truncated or malformed reply.
    tcp.Send(ReadRequest(1, 16));
    EXPECT_EQ(tcp.ReceiveFor(1000, 13), Answer());
  }
  EXPECT_EQ(device_.Requests(Match::TcpRead(16))[0].outcome, c.outcome);
}

INSTANTIATE_TEST_SUITE_P(Faults, SimDeviceWire, ::testing::ValuesIn(kWireCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimDeviceTest, LateAnswerComesAfterItsDelayAndDelaysTheNextAnswer) {
  device_.AddFault(Match::TcpRead(16), Fault::Late(200));
  RawTcp tcp(device_);
  const std::int64_t start = SteadyMs();
  tcp.Send(ReadRequest(1, 16));
  tcp.Send(ReadRequest(1, 16));
  // Ends well before the 200 ms delay, so silence here shows that the second, unfaulted answer did
  // not overtake the late one.
  EXPECT_TRUE(tcp.ReceiveFor(120).empty());
  // Two answers of 13 bytes each.
  const Bytes both = tcp.ReceiveFor(2000, 26);
  EXPECT_GE(SteadyMs() - start, 200);
  EXPECT_EQ(both, WithTail(Answer(), Answer()));  // replies keep their order
}

TEST_F(SimDeviceTest, SplitAnswerArrivesInTwoPartsWithAPause) {
  device_.AddFault(Match::TcpRead(16), Fault::Split(4, 150));
  RawTcp tcp(device_);
  tcp.Send(ReadRequest(1, 16));
  const Bytes answer = Answer();
  // The 100 ms window is shorter than the 150 ms pause, so only the first four bytes may show up.
  // The other nine are collected below.
  const Bytes head = tcp.ReceiveFor(100);
  EXPECT_EQ(head, Bytes(answer.begin(), answer.begin() + 4));
  const Bytes rest = tcp.ReceiveFor(1000, 9);
  EXPECT_EQ(WithTail(head, rest), answer);
}

TEST_F(SimDeviceTest, FaultWindowsCountMatchingRequestsOnly) {
  // Skip the first read 16, then fail the next two; other commands do not count.
  device_.AddFault(Match::TcpRead(16), Fault::NoAnswer(), 1, 2);
  device_.OnRead(2, 0, {0x31});
  RawTcp tcp(device_);
  // With skip 1 and count 2, request 1 passes, 2 and 3 are swallowed, and 4 passes because the
  // window is spent.
  const char* expected[] = {"ack", "no-answer", "no-answer", "ack"};
  std::size_t sent = 0;
  for (const char* outcome : expected) {
    tcp.Send(ReadRequest(1, 2));
    tcp.Send(ReadRequest(1, 16));
    // An unanswered request gives the client nothing to wait for, so the journal's running count
    // serves as the signal. It is cumulative, hence the increment on each round.
    ASSERT_TRUE(device_.WaitForCount(Match::TcpRead(16), ++sent, 1000));
    // Drains whatever replies came in this round.
    tcp.ReceiveFor(50);
    EXPECT_EQ(device_.Requests(Match::TcpRead(16)).back().outcome, outcome);
  }
  for (const auto& e : device_.Requests(Match::TcpRead(2))) EXPECT_EQ(e.outcome, "ack");
}

TEST_F(SimDeviceTest, PausedDeviceJournalsButAnswersNothingUntilResumed) {
  RawTcp tcp(device_);
  device_.Pause();
  tcp.Send(ReadRequest(1, 16));
  EXPECT_TRUE(tcp.ReceiveFor(150).empty());
  device_.Resume();
  tcp.Send(ReadRequest(1, 16));
  // Only the new request is answered: the one sent during the pause is not replayed on resuming.
  EXPECT_EQ(tcp.ReceiveFor(1000, 13), Answer());
  const auto reads = device_.Requests(Match::TcpRead(16));
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].outcome, "paused");
  EXPECT_EQ(reads[1].outcome, "ack");
}

TEST_F(SimDeviceTest, WithoutListenerConnectsAreRefusedAndComeBackWhenListeningAgain) {
  RawTcp before(device_);
  ASSERT_EQ(before.ConnectError(), 0);
  // A TCP connect can succeed on the client before the device has accepted it, so wait until the
  // device has journalled the connection.
  ASSERT_TRUE(device_.WaitForEvent(SimEvent::kConnect, 1, 1000));
  ASSERT_TRUE(device_.SetListening(false));
  // Turning listening off is expected to end open connections too, not just to refuse new ones.
  before.ReceiveFor(500);
  EXPECT_TRUE(before.Ended());
  RawTcp refused(device_);
  EXPECT_EQ(refused.ConnectError(), tyxglib::WSAECONNREFUSED);
  ASSERT_TRUE(device_.SetListening(true));
  RawTcp after(device_);
  ASSERT_EQ(after.ConnectError(), 0);
  after.Send(ReadRequest(1, 16));
  EXPECT_EQ(after.ReceiveFor(1000, 13), Answer());
}

TEST_F(SimDeviceTest, ClosesAndResetsConnectionsOnDemand) {
  RawTcp a(device_);
  ASSERT_TRUE(device_.WaitForEvent(SimEvent::kConnect, 1, 1000));
  EXPECT_EQ(device_.GetOpenConnectionCount(), 1);
  device_.CloseConnections();
  a.ReceiveFor(500);
  EXPECT_TRUE(a.Ended());
  EXPECT_EQ(a.LastError(), 0);  // an orderly end
  RawTcp b(device_);
  // The event count is cumulative over the device's life, so the second connection is awaited as
  // number 2.
  ASSERT_TRUE(device_.WaitForEvent(SimEvent::kConnect, 2, 1000));
  device_.ResetConnections();
  b.ReceiveFor(500);
  EXPECT_TRUE(b.Ended());
  EXPECT_EQ(b.LastError(), tyxglib::WSAECONNRESET);
  EXPECT_EQ(device_.GetOpenConnectionCount(), 0);
}

TEST(SimDeviceHub, MountedReceiverWantsItsPreConnectionFirst) {
  SimDevice receiver(SimKind::kReceiver);
  receiver.SetMountedInHub(true);
  ASSERT_TRUE(receiver.Start());
  Socket udp;
  ASSERT_EQ(udp.Create(SocketKind::kUdp), 0);
  // Sends one datagram and returns its reply. It uses EXPECT because ASSERT needs a function
  // returning void. If nothing is received, n stays 0 and the result is empty.
  auto exchange = [&](const Bytes& request) {
    EXPECT_EQ(udp.SendTo(request.data(), request.size(), At(receiver.GetAddress(), 51010)), 0);
    bool ready = false;
    EXPECT_EQ(udp.WaitReadable(2000, ready), 0);
    std::uint8_t buffer[64];
    std::size_t n = 0;
    EXPECT_EQ(udp.ReceiveFrom(buffer, sizeof buffer, n), 0);
    return Bytes(buffer, buffer + n);
  };
  const Bytes connect = SimFrame::Make(1, 0, 0, kWrite, 11, {0xFF});
  const Bytes pre = SimFrame::Make(1, 0, 0, kRead, 12, {0xFF});
  // The same connect request is sent before and after read 12. It is first refused with 10 bytes,
  // then acknowledged with 13 once the pre-connection has gone through.
  Bytes reply = exchange(connect);
  EXPECT_EQ(reply.size(), 10u);
  EXPECT_EQ(reply[3], kNak);
  reply = exchange(pre);
  EXPECT_EQ(reply, SimFrame::Make(1, 0, 0, kAck, 12, {0x00}));
  reply = exchange(connect);
  EXPECT_EQ(reply.size(), 13u);
  EXPECT_EQ(reply[3], kAck);
}

TEST(LoopbackSubnet, MapsProcessIdsIntoSegmentsThatAvoidZeroAndBroadcastOctets) {
  struct Case {
    std::uint32_t pid;
    std::uint8_t a, b;
  };
  // Both octets run from 1 to 254, giving 254 * 254 = 64516 segments before ids wrap round. Id 254
  // carries into the first octet, 64515 is the last segment and 64516 is back at 1.1. For 4194303
  // the remainder is 763 = 3 * 254 + 1, so the result is 4.2.
  const Case cases[] = {{0, 1, 1},
                        {1, 1, 2},
                        {253, 1, 254},
                        {254, 2, 1},
                        {64515, 254, 254},
                        {64516, 1, 1},
                        {4194303, 1 + (4194303 % 64516) / 254, 1 + (4194303 % 64516) % 254}};
  for (const Case& c : cases) {
    const auto [a, b] = LoopbackSubnet::SegmentForProcessId(c.pid);
    EXPECT_EQ(a, c.a) << c.pid;
    EXPECT_EQ(b, c.b) << c.pid;
  }
  EXPECT_NE(LoopbackSubnet::CurrentProcessId(), 0u);
}

TEST(LoopbackSubnet, DeliversSegmentBroadcastsToEveryDeviceOfThePortsKind) {
  LoopbackSubnet& subnet = LoopbackSubnet::ForThisProcess();
  ASSERT_TRUE(subnet.IsBroadcastBound());
  SimDevice first(SimKind::kReceiver), second(SimKind::kReceiver), hub(SimKind::kHub);
  ASSERT_TRUE(first.Start());
  ASSERT_TRUE(second.Start());
  ASSERT_TRUE(hub.Start());

  Socket udp;
  ASSERT_EQ(udp.Create(SocketKind::kUdp), 0);
  ASSERT_EQ(udp.SetBroadcast(), 0);
  const Bytes discovery = SimFrame::Make(1, 0, 0, kWrite, 10, {0xFF});
  ASSERT_EQ(udp.SendTo(discovery.data(), discovery.size(), At(subnet.BroadcastAddress(), 51010)), 0);

  std::vector<std::string> from;
  // One datagram went out, and each of the two receivers must send its own reply.
  for (int i = 0; i < 2; ++i) {
    bool ready = false;
    ASSERT_EQ(udp.WaitReadable(2000, ready), 0);
    ASSERT_TRUE(ready);
    std::uint8_t buffer[64];
    std::size_t n = 0;
    SocketAddress source;
    ASSERT_EQ(udp.ReceiveFrom(buffer, sizeof buffer, n, &source), 0);
    ASSERT_EQ(n, 13u);
    EXPECT_EQ(buffer[4], 10);
    from.push_back(tyxglib::FormatIPv4(source.address));
  }
  // The replies can arrive in either order, so both lists are sorted before they are compared.
  std::sort(from.begin(), from.end());
  std::vector<std::string> expected{first.GetAddress(), second.GetAddress()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(from, expected);
  ASSERT_EQ(first.Count(Match::Udp(10)), 1u);
  EXPECT_TRUE(first.Requests(Match::Udp(10))[0].broadcast);
  EXPECT_EQ(hub.Count(Match::Any()), 0u);  // another kind's port
}

}  // namespace
}  // namespace sim
