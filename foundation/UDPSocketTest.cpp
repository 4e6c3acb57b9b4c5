/*
 * Exercises UDPSocket over real loopback sockets, first as the client of one device and then as a
 * broadcaster to a segment. A UdpPeer plays the other side: the client sends its request, the peer
 * learns the client's port from that datagram, and replies go back to that address. The fixture
 * captures the log as well, so tests check return values, the state left in the socket, and the
 * text written. The broadcast tests choose masks and loopback addresses so that the computed
 * target reaches a bound peer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/UDPSocket.h"
#include "testing/LogCapture.h"
#include "testing/LoopbackTestAddress.h"

namespace tyxglib {
namespace {

using tessaly::testing::LogCapture;
using Bytes = std::vector<std::uint8_t>;
using Steady = std::chrono::steady_clock;

// SendRequest and SendBroadcast take a bare pointer with no length, so the array must hold the
// full kRequestSize bytes.
const std::uint8_t kRequest[10] = {0x01, 0x00, 0x00, 0x01, 0x0B, 0x00, 0x01, 0xFF, 0xFE, 0xF3};

// Byte i is seed + 7 * i modulo 256, so seed 0x41 gives 0x41, 0x48, 0x4F and so on. Different
// seeds let a content check tell which of several equally long datagrams was received.
Bytes Pattern(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
  return b;
}

// A datagram peer on this process's own loopback address (ephemeral port).
class UdpPeer {
 public:
  explicit UdpPeer(const std::string& address) {
    EXPECT_EQ(socket_.Create(SocketKind::kUdp), 0);
    // Port 0 lets the system pick a free port, so LocalAddress has to run after Bind to learn
    // which one it was.
    EXPECT_EQ(socket_.Bind({InetAddr(address.c_str()), 0}), 0);
    EXPECT_EQ(socket_.LocalAddress(address_), 0);
  }
  const SocketAddress& address() const { return address_; }

  // Takes one datagram; returns its sender (the port stays 0 when none came).
  SocketAddress Take(Bytes* bytes = nullptr) {
    SocketAddress from;
    bool ready = false;
    // The bounded wait turns a lost datagram into a test failure instead of a hang in ReceiveFrom.
    EXPECT_EQ(socket_.WaitReadable(2000, ready), 0);
    if (!ready) {
      ADD_FAILURE() << "no datagram at the peer";
      return from;
    }
    // Larger than the largest UDP payload, so a datagram cannot be cut short here and n is its
    // true length.
    Bytes buffer(65536);
    std::size_t n = 0;
    EXPECT_EQ(socket_.ReceiveFrom(buffer.data(), buffer.size(), n, &from), 0);
    buffer.resize(n);
    if (bytes != nullptr) *bytes = buffer;
    return from;
  }
  void Send(const Bytes& bytes, const SocketAddress& to) {
    EXPECT_EQ(socket_.SendTo(bytes.data(), bytes.size(), to), 0);
  }

 private:
  Socket socket_;
  SocketAddress address_;
};

class UDPSocketTest : public ::testing::Test {
 protected:
  UDPSocketTest() { SetLoopbackOnly(true); }  // also set for every test binary

  // Opens the client to the peer and sends one request; returns the client's address.
  SocketAddress OpenAndSend(std::uint32_t timeoutMs) {
    EXPECT_TRUE(client_.Open(address_.c_str(), peer_.address().port, timeoutMs));
    EXPECT_TRUE(client_.SendRequest(kRequest));
    Bytes request;
    const SocketAddress from = peer_.Take(&request);
    EXPECT_EQ(request, Bytes(kRequest, kRequest + 10));
    return from;
  }

  // Declaration order matters: address_ must come before peer_, whose initialiser reads it. Since
  // log_ comes first, it is destroyed after both sockets.
  LogCapture log_{2};
  std::string address_ = tessaly::testing::OwnLoopbackAddress();
  UdpPeer peer_{address_};
  UDPSocket client_;
};

TEST_F(UDPSocketTest, SendsTheTenByteRequestAndTakesThePeersReply) {
  const SocketAddress client = OpenAndSend(500);
  const Bytes reply = Pattern(13, 0x41);
  peer_.Send(reply, client);

  std::uint32_t n = 0;
  ASSERT_TRUE(client_.GetResponse(n));
  EXPECT_EQ(n, 13u);
  EXPECT_EQ(client_.GetReceivedCount(), 13u);
  EXPECT_EQ(Bytes(client_.GetReceiveBuffer(), client_.GetReceiveBuffer() + n), reply);
  EXPECT_EQ(client_.GetSourceAddress(), peer_.address());
  EXPECT_TRUE(log_.Contains("<UDPSocket::Open> <Address[" + address_ + ":" +
                            std::to_string(peer_.address().port) + "] Timeout[500ms]>"));
}

TEST_F(UDPSocketTest, DropsDatagramsFromOtherAddressesAndWaitsOnForThePeer) {
  const SocketAddress client = OpenAndSend(2000);
  // The stranger differs from the peer by address and not just by port, because GetResponse
  // filters on the address. Its two datagrams are queued ahead of the real reply, so the test
  // passes only if the wait continues after each drop.
  UdpPeer stranger("127.0.0.1");
  stranger.Send(Pattern(13, 0x10), client);
  stranger.Send(Pattern(13, 0x20), client);
  const Bytes reply = Pattern(13, 0x41);
  peer_.Send(reply, client);

  std::uint32_t n = 0;
  ASSERT_TRUE(client_.GetResponse(n));
  EXPECT_EQ(Bytes(client_.GetReceiveBuffer(), client_.GetReceiveBuffer() + n), reply);
  EXPECT_EQ(client_.GetSourceAddress(), peer_.address());
  EXPECT_TRUE(log_.Contains("<UDPSocket::GetResponse> <Dropped datagram from[127.0.0.1:"));
}

TEST_F(UDPSocketTest, TimesOutWhenOnlyStrangersAnswer) {
  const SocketAddress client = OpenAndSend(60);
  UdpPeer stranger("127.0.0.1");
  stranger.Send(Pattern(13, 0x10), client);

  const auto start = Steady::now();
  // A nonzero start value makes the later check for 0 prove that a failed GetResponse overwrites
  // the count.
  std::uint32_t n = 99;
  EXPECT_FALSE(client_.GetResponse(n));
  // Tick counts are whole milliseconds: the wait may end up to one early.
  EXPECT_GE(Steady::now() - start, std::chrono::milliseconds(59));
  // The lower bound shows that the stranger's datagram did not end the wait early. This upper
  // bound is loose so that a busy machine does not fail the test.
  EXPECT_LT(Steady::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(log_.Contains("<UDPSocket::GetResponse> <Timeout[60ms]>"));
  // The flag keeps the checks inside the loop from passing unnoticed when no such line was logged.
  // Calling rfind with position 0 can match only at the start of the text, which makes it a prefix
  // test.
  bool finalLine = false;
  for (const auto& e : log_.Entries()) {
    if (e.text.rfind("<UDPSocket::GetResponse> <Timeout! [", 0) == 0) {
      finalLine = true;
      EXPECT_EQ(e.verbosity, 1);
      EXPECT_EQ(e.category, "WARN_");
    }
  }
  EXPECT_TRUE(finalLine);
}

TEST_F(UDPSocketTest, AnOversizedOrEmptyDatagramFailsItsReceiveAndTheWaitGoesOn) {
  const SocketAddress client = OpenAndSend(2000);
  // One byte over the 4096-byte buffer, then an empty datagram, then the real reply: a single
  // GetResponse call has to get past the first two to return the third.
  peer_.Send(Pattern(UDPSocket::kBufferSize + 1, 1), client);
  peer_.Send(Bytes{}, client);
  const Bytes reply = Pattern(13, 0x41);
  peer_.Send(reply, client);

  std::uint32_t n = 0;
  ASSERT_TRUE(client_.GetResponse(n));
  EXPECT_EQ(Bytes(client_.GetReceiveBuffer(), client_.GetReceiveBuffer() + n), reply);
  // The call succeeded, yet the error of the earlier failed receive is still stored. GetLastError
  // therefore does not tell whether the last call worked; callers must go by the return value.
  EXPECT_EQ(client_.GetLastError(), WSAEMSGSIZE);
  EXPECT_TRUE(log_.Contains("<UDPSocket::GetResponse> <Failed to ::recvfrom(). Error(10040)>"));
}

TEST_F(UDPSocketTest, ADatagramOfExactlyTheBufferSizeIsAReply) {
  const SocketAddress client = OpenAndSend(2000);
  // 4096 bytes fill the buffer exactly and still succeed, while 4097 fail in the test above. A
  // full buffer must not be taken as a sign of truncation.
  const Bytes reply = Pattern(UDPSocket::kBufferSize, 3);
  peer_.Send(reply, client);
  std::uint32_t n = 0;
  ASSERT_TRUE(client_.GetResponse(n));
  EXPECT_EQ(n, UDPSocket::kBufferSize);
}

TEST_F(UDPSocketTest, OpenOnAnOpenSocketIsRefusedAndLeavesItUntouched) {
  ASSERT_TRUE(client_.Open(address_.c_str(), peer_.address().port, 500));
  // Address, port and time-out all differ from the first Open, so a refused call that stored one
  // of the checked values before failing would show in the getters below.
  EXPECT_FALSE(client_.Open("127.0.0.1", 9, 100));
  EXPECT_TRUE(log_.Contains("<UDPSocket::Open> <already opened>"));
  EXPECT_EQ(client_.GetAddress(), address_);
  EXPECT_EQ(client_.GetTimeout(), 500u);
  ASSERT_TRUE(client_.SendRequest(kRequest));
  EXPECT_NE(peer_.Take().port, 0);  // still reaches the first peer
}

TEST_F(UDPSocketTest, AClosedSocketNeitherSendsNorWaitsAndCanBeOpenedAgain) {
  // Starts nonzero: even on a socket that was never opened, GetResponse has to set the count to 0.
  std::uint32_t n = 5;
  EXPECT_FALSE(client_.SendRequest(kRequest));
  EXPECT_FALSE(client_.GetResponse(n));
  EXPECT_EQ(n, 0u);
  ASSERT_TRUE(client_.Open(address_.c_str(), peer_.address().port, 500));
  EXPECT_NE(client_.GetReceiveBuffer(), nullptr);
  client_.Close();
  EXPECT_FALSE(client_.IsOpen());
  // The receive buffer is gone after Close, so a pointer from GetReceiveBuffer must not be used
  // beyond that call.
  EXPECT_EQ(client_.GetReceiveBuffer(), nullptr);
  EXPECT_EQ(client_.GetAddress(), address_);  // address and port stay stored
  EXPECT_FALSE(client_.SendRequest(kRequest));
  const SocketAddress client = OpenAndSend(500);
  peer_.Send(Pattern(13, 0), client);
  EXPECT_TRUE(client_.GetResponse(n));
}

struct BadOpen {
  const char* address;
  std::int32_t port;
  const char* line;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to name the parameter in
// failure messages. The null case is replaced because streaming a null char pointer is undefined.
void PrintTo(const BadOpen& c, std::ostream* os) { *os << (c.address ? c.address : "null") << ":" << c.port; }

class UDPSocketBadOpenTest : public ::testing::TestWithParam<BadOpen> {};

TEST_P(UDPSocketBadOpenTest, FailsBeforeAnySocketExists) {
  // This fixture does not derive from UDPSocketTest, so it needs a log capture of its own.
  LogCapture log(2);
  UDPSocket s;
  EXPECT_FALSE(s.Open(GetParam().address, GetParam().port, 100));
  EXPECT_FALSE(s.IsOpen());
  EXPECT_EQ(s.GetReceiveBuffer(), nullptr);
  EXPECT_TRUE(log.Contains(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, UDPSocketBadOpenTest,
    ::testing::Values(BadOpen{nullptr, 51010, "<UDPSocket::Open> <Failed to ::inet_addr()>"},
                      BadOpen{"", 51010, "<UDPSocket::Open> <Failed to ::inet_addr()>"},
                      BadOpen{"receiver", 51010, "<UDPSocket::Open> <Failed to ::inet_addr()>"},
                      BadOpen{"127.0.0.256", 51010, "<UDPSocket::Open> <Failed to ::inet_addr()>"},
                      BadOpen{"127.0.0.1.1", 51010, "<UDPSocket::Open> <Failed to ::inet_addr()>"},
                      BadOpen{"255.255.255.255", 51010, "<UDPSocket::Open> <Failed to ::inet_addr()>"},
                      BadOpen{"0.0.0.0", 51010, "<UDPSocket::Open> <Not a unicast address[0.0.0.0]>"},
                      BadOpen{"127.0.0.1", -1, "<UDPSocket::Open> <Invalid port[-1]>"},
                      BadOpen{"127.0.0.1", 65536, "<UDPSocket::Open> <Invalid port[65536]>"}));

class UDPBroadcastTest : public UDPSocketTest {
 protected:
  // A port no other process can listen on anywhere while the test holds it.
  UdpPeer reserved_{"0.0.0.0"};
  // Reads reserved_, so it must stay declared after it.
  std::uint16_t port_ = reserved_.address().port;
  tessaly::testing::LoopbackOctets o_ = tessaly::testing::OwnLoopbackOctets();
  // Keeps o_.a and lets the caller pick the last two octets, the ones the masks in these tests
  // affect.
  std::string Address(std::uint8_t b, std::uint8_t c) const {
    return tessaly::testing::LoopbackText(o_.a, b, c);
  }
};

TEST_F(UDPBroadcastTest, SendsToTheSegmentsBroadcastAddressAndWaitsForReplies) {
  UdpPeer segment(Address(o_.b, 255));
  ASSERT_TRUE(
      client_.SendBroadcast(Address(o_.b, 20).c_str(), "255.255.255.0", segment.address().port, kRequest));
  EXPECT_TRUE(client_.IsOpen());
  EXPECT_EQ(client_.GetPeerAddress(), segment.address());
  Bytes request;
  const SocketAddress client = segment.Take(&request);
  EXPECT_EQ(request, Bytes(kRequest, kRequest + 10));

  const Bytes reply = Pattern(13, 0x41);
  segment.Send(reply, client);
  std::uint8_t buffer[UDPSocket::kBroadcastReplyMax] = {};
  std::uint32_t n = 0;
  ASSERT_TRUE(client_.WaitResponse(buffer, n, 1000));
  EXPECT_EQ(Bytes(buffer, buffer + n), reply);
  EXPECT_EQ(client_.GetSourceAddress(), segment.address());

  // Nothing more: a time-out at verbosity 2.
  EXPECT_FALSE(client_.WaitResponse(buffer, n, 20));
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(log_.Contains("<UDPSocket::WaitResponse> <timeout>"));

  // A time-out leaves the broadcast socket open, so another SendBroadcast on the same object is
  // refused until Close is called.
  EXPECT_FALSE(
      client_.SendBroadcast(Address(o_.b, 20).c_str(), "255.255.255.0", segment.address().port, kRequest));
  EXPECT_TRUE(log_.Contains("<UDPSocket::SendBroadcast> <already opened>"));
}

TEST_F(UDPBroadcastTest, TakesRepliesOfUpTo128BytesAndFailsLongerOnesWithTheMessageSizeError) {
  UdpPeer segment(Address(o_.b, 255));
  ASSERT_TRUE(
      client_.SendBroadcast(Address(o_.b, 20).c_str(), "255.255.255.0", segment.address().port, kRequest));
  const SocketAddress client = segment.Take();
  // WaitResponse is not told the size of the buffer, so callers must provide at least 128 bytes.
  // The 64 spare bytes here show that the limit is the method's own and not the array's.
  std::uint8_t buffer[UDPSocket::kBroadcastReplyMax + 64] = {};
  std::uint32_t n = 0;

  segment.Send(Pattern(128, 1), client);
  ASSERT_TRUE(client_.WaitResponse(buffer, n, 1000));
  EXPECT_EQ(n, 128u);

  // An empty datagram counts as a reply here, with success and a count of 0, whereas GetResponse
  // skips it and waits on.
  segment.Send(Bytes{}, client);
  ASSERT_TRUE(client_.WaitResponse(buffer, n, 1000));
  EXPECT_EQ(n, 0u);

  segment.Send(Pattern(129, 1), client);
  EXPECT_FALSE(client_.WaitResponse(buffer, n, 1000));
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(client_.GetLastError(), WSAEMSGSIZE);
  EXPECT_TRUE(log_.Contains("<UDPSocket::WaitResponse> <Failed to recvfrom(). Error(10040)>"));
}

TEST_F(UDPBroadcastTest, TargetsTheLocalAddressOrTheComplementOfTheMask) {
  struct Case {
    const char* mask;
    std::string target;
  };
  const Case cases[] = {
      {"255.255.255.0", Address(o_.b, 255)},
      {"255.255.255.252", Address(o_.b, 23)},
      {"255.255.255.255", Address(o_.b, 20)},  // a one-host segment: the mask text must parse
      {"255.255.240.0", Address(static_cast<std::uint8_t>(o_.b | 0x0F), 255)},
  };
  for (const Case& c : cases) {
    // A fresh socket for each case, because SendBroadcast refuses one that is already open.
    UDPSocket s;
    ASSERT_TRUE(s.SendBroadcast(Address(o_.b, 20).c_str(), c.mask, port_, kRequest)) << c.mask;
    EXPECT_EQ(FormatIPv4(s.GetPeerAddress().address), c.target) << c.mask;
    EXPECT_EQ(s.GetPeerAddress().port, port_);
    EXPECT_NE(reserved_.Take().port, 0) << c.mask;
  }
}

TEST_F(UDPBroadcastTest, RefusesASegmentWhoseAddressOrMaskDoesNotParse) {
  const std::string local = Address(o_.b, 20);
  struct Case {
    // Plain pointers, so that a row can hold null. They point into local, which has to outlive the
    // table.
    const char* local;
    const char* mask;
  };
  // Each of these once became 255.255.255.255, the broadcast to every network.
  const Case cases[] = {{"segment", "255.255.255.0"}, {local.c_str(), "mask"},    {nullptr, "255.255.255.0"},
                        {local.c_str(), nullptr},     {local.c_str(), "0.0.0.0"}, {"", ""}};
  for (const Case& c : cases) {
    UDPSocket s;
    EXPECT_FALSE(s.SendBroadcast(c.local, c.mask, port_, kRequest));
    EXPECT_FALSE(s.IsOpen());
  }
  int lines = 0;
  for (const auto& e : log_.Entries()) {
    if (e.text.rfind("<UDPSocket::SendBroadcast> <Invalid segment.", 0) == 0) ++lines;
  }
  // One refusal line for each row of the table; the number changes with the rows.
  EXPECT_EQ(lines, 6);
}

}  // namespace
}  // namespace tyxglib
