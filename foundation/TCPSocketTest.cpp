/*
 * Drives a TCPSocket against a real connection on the loopback address. A TcpPeer plays the
 * device: its thread accepts one connection and runs the test's script, while the test thread
 * sends requests and takes replies through client_. Events put the two threads in order where a
 * reply has to come late, and short pauses give sent bytes time to arrive. Captured log lines show
 * which path the socket took. Scripts capture locals by reference, so these are declared before
 * the peer, whose destructor joins the thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/TCPSocket.h"
#include "foundation/platform/Event.h"
#include "testing/LogCapture.h"
#include "testing/LoopbackTestAddress.h"

namespace tyxglib {
namespace {

using tessaly::testing::LogCapture;
using Bytes = std::vector<std::uint8_t>;
using Steady = std::chrono::steady_clock;

// Ten bytes in the layout that Frame builds: a 7-byte header with length 1, the payload 0xFF and
// the checksum. The bytes before the checksum add up to 0x102, and 0x10000 - 0x102 is 0xFEFE.
// Scripts read 10 bytes to take one whole request.
const Bytes kRequest = {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0xFF, 0xFE, 0xFE};

// A reply frame with an M-byte payload: header, payload, checksum.
Bytes Frame(std::size_t m, std::uint8_t seed = 0x30, std::uint8_t ack = 'A') {
  // The length goes into bytes 5 and 6, high byte first, where TCPSocket looks for it; m has to
  // fit in 16 bits.
  Bytes f = {0x01, 0x00, 0x00, ack, 0x01, static_cast<std::uint8_t>(m >> 8), static_cast<std::uint8_t>(m)};
  for (std::size_t i = 0; i < m; ++i) f.push_back(static_cast<std::uint8_t>(seed + i));
  std::uint32_t sum = 0;
  for (std::uint8_t b : f) sum += b;
  // The checksum brings the 16-bit sum to zero. Frame(1) adds up to 0x74 before it, so the
  // checksum is 0xFF8C. TCPSocket does not look at it; it goes by the length alone.
  const std::uint16_t check = static_cast<std::uint16_t>(0x10000 - (sum & 0xFFFF));
  f.push_back(static_cast<std::uint8_t>(check >> 8));
  f.push_back(static_cast<std::uint8_t>(check));
  return f;
}

Bytes Slice(const Bytes& b, std::size_t from, std::size_t to) {
  // Takes from up to but not including to, so two slices that share a cut join without a gap or an
  // overlap. Needs from <= to <= b.size().
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The device side of one connection, run on its own thread.
struct Conn {
  // Borrowed from the peer's thread, where the accepted socket lives until the script returns.
  Socket& socket;

  // Collects exactly n bytes over as many receives as it takes. Gives false when nothing arrives
  // for 3 s, on an error, or when the client has closed; out is then left as it was.
  bool Read(std::size_t n, Bytes* out = nullptr) {
    Bytes got;
    while (got.size() < n) {
      bool ready = false;
      if (socket.WaitReadable(3000, ready) != 0 || !ready) return false;
      std::uint8_t buffer[8192];
      std::size_t k = 0;
      // Asks for no more than is still missing, so bytes of a following request stay in the
      // connection for the next Read.
      if (socket.Receive(buffer, std::min(sizeof buffer, n - got.size()), k) != 0 || k == 0) return false;
      got.insert(got.end(), buffer, buffer + k);
    }
    if (out != nullptr) *out = got;
    return true;
  }
  // A failed send is recorded as a test failure, but the script goes on.
  void Send(const Bytes& b) { EXPECT_EQ(socket.Send(b.data(), b.size()), 0); }
};

// Listens on this process's loopback address and runs a script on the first
// connection it accepts.
class TcpPeer {
 public:
  // Without a script no thread starts and nothing is ever accepted, which the connect time-out
  // tests use to fill the listen queue.
  explicit TcpPeer(std::function<void(Conn&)> script, int backlog = 4) {
    EXPECT_EQ(listener_.Create(SocketKind::kTcp), 0);
    EXPECT_EQ(listener_.SetReuseAddress(), 0);
    // Port 0 lets the system pick a free port; LocalAddress then reads back which one, for port().
    EXPECT_EQ(listener_.Bind({InetAddr(tessaly::testing::OwnLoopbackAddress().c_str()), 0}), 0);
    EXPECT_EQ(listener_.Listen(backlog), 0);
    EXPECT_EQ(listener_.LocalAddress(address_), 0);
    if (!script) return;
    // Started once the socket listens, so a client may connect before this thread gets to Accept.
    thread_ = std::thread([this, script] {
      bool ready = false;
      // The bound lets the thread end, and the destructor join it, in a test that never connects.
      if (listener_.WaitReadable(5000, ready) != 0 || !ready) return;
      Socket socket;
      if (listener_.Accept(socket) != 0) return;
      Conn conn{socket};
      script(conn);
    });
  }
  ~TcpPeer() {
    // There is nothing to join for a peer without a script or after Join; destroying a thread that
    // is still joinable would end the process.
    if (thread_.joinable()) thread_.join();
  }
  // Waits for the script to end, so that what it wrote can be read and its connection is closed.
  // May be called once, and only for a peer with a script.
  void Join() { thread_.join(); }
  std::uint16_t port() const { return address_.port; }

 private:
  Socket listener_;
  SocketAddress address_;
  std::thread thread_;
};

class TCPSocketTest : public ::testing::Test {
 protected:
  TCPSocketTest() { SetLoopbackOnly(true); }

  bool Open(const TcpPeer& peer, std::uint32_t timeoutMs) {
    return client_.Open(address_.c_str(), peer.port(), timeoutMs);
  }
  Bytes Received() const {
    // Copies every byte received, those behind the first frame included. Needs an open socket,
    // because Close frees the buffer.
    return Bytes(client_.GetReceiveBuffer(), client_.GetReceiveBuffer() + client_.GetReceivedCount());
  }
  int LinesStartingWith(const std::string& prefix) {
    int n = 0;
    for (const auto& e : log_.Entries()) {
      // A search from position 0 backwards can match only at the start of the line.
      if (e.text.rfind(prefix, 0) == 0) ++n;
    }
    return n;
  }

  // Declared before client_ and so destroyed after it, since the destructor of client_ closes the
  // connection and logs that.
  LogCapture log_{2};
  std::string address_ = tessaly::testing::OwnLoopbackAddress();
  TCPSocket client_;
};

TEST_F(TCPSocketTest, SendsTheRequestAndTakesAWholeReply) {
  const Bytes reply = Frame(1);
  Bytes request;
  TcpPeer peer([&](Conn& c) {
    if (c.Read(kRequest.size(), &request)) c.Send(reply);
  });
  ASSERT_TRUE(Open(peer, 500));
  EXPECT_TRUE(log_.Contains("<TCPSocket::Open> <Address[" + address_ + ":" + std::to_string(peer.port()) +
                            "] Timeout[500ms]>"));
  ASSERT_TRUE(client_.SendRequest(kRequest.data(), static_cast<std::uint32_t>(kRequest.size())));
  std::uint32_t n = 0;
  ASSERT_TRUE(client_.GetResponse(n));
  EXPECT_EQ(n, reply.size());
  EXPECT_EQ(Received(), reply);
  EXPECT_FALSE(client_.GetGarbageFlag());
  // The peer's thread writes request, so it is read only after the join.
  peer.Join();
  EXPECT_EQ(request, kRequest);
}

struct SplitCase {
  const char* name;
  std::size_t payload;
  // In rising order and within the frame: each piece runs from one cut to the next, and the last
  // one to the end of the reply.
  std::vector<std::size_t> cuts;  // offsets at which the peer pauses
};

// Lets the test framework print the case by its name instead of its raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class TCPSocketSplitTest : public TCPSocketTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(TCPSocketSplitTest, JoinsAReplyThatArrivesInPieces) {
  const SplitCase& c = GetParam();
  const Bytes reply = Frame(c.payload);
  TcpPeer peer([&](Conn& conn) {
    if (!conn.Read(kRequest.size())) return;
    std::size_t from = 0;
    for (std::size_t cut : c.cuts) {
      conn.Send(Slice(reply, from, cut));
      from = cut;
      // Gives the client time to receive this piece alone. Even the ten cuts of ByteByByte take
      // about 150 ms, well within the 1000 ms that CompleteFrame has for the rest of a frame.
      Pause(15);
    }
    conn.Send(Slice(reply, from, reply.size()));
  });
  ASSERT_TRUE(Open(peer, 1000));
  ASSERT_TRUE(client_.SendRequest(kRequest.data(), 10));
  std::uint32_t n = 0;
  ASSERT_TRUE(client_.GetResponse(n));
  EXPECT_EQ(n, reply.size());
  EXPECT_EQ(Received(), reply);
  EXPECT_FALSE(client_.GetGarbageFlag());
  // The joined pieces alone do not prove that the frame was seen as whole; the missing warning and
  // the clear garbage flag do.
  EXPECT_EQ(LinesStartingWith("<TCPSocket::GetResponse> <Incomplete reply"), 0);
}

// A cut at 3 leaves the length unread, and one at 6 falls between its two bytes, so the frame size
// is not known yet. A payload of 20 makes a frame of 29 bytes with its checksum at 27 and 28, so
// those cuts fall before and inside it. The 4090 bytes of the last case still fit the buffer of
// 4096.
INSTANTIATE_TEST_SUITE_P(
    Splits, TCPSocketSplitTest,
    ::testing::Values(SplitCase{"InsideTheHeader", 4, {3}}, SplitCase{"BetweenTheLengthBytes", 4, {6}},
                      SplitCase{"AfterTheHeader", 4, {7}}, SplitCase{"BeforeTheChecksum", 20, {27, 28}},
                      SplitCase{"ByteByByte", 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                      // The receiver's pairing list: 4090 bytes, always several segments.
                      SplitCase{"PairingListOfFourThousandNinetyBytes", 4081, {1000, 2000, 3000, 4000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TCPSocketTest, AReplyThatNeverComesWaitsRetryTimesThenDrainsItsLateBytesBeforeTheNextRequest) {
  Event late(true);
  Event lateSent(true);
  const Bytes lateReply = Frame(1, 0x10);
  const Bytes nextReply = Frame(3, 0x77);
  TcpPeer peer([&](Conn& c) {
    if (!c.Read(10)) return;
    // Holds the first reply back until the client has given up on it.
    if (!late.Wait(5000)) return;
    c.Send(lateReply);
    lateSent.Set();
    if (c.Read(10)) c.Send(nextReply);
  });
  ASSERT_TRUE(Open(peer, 40));
  ASSERT_TRUE(client_.SendRequest(kRequest.data(), 10));
  const auto start = Steady::now();
  // Starts at a value other than 0, so that the check below shows GetResponse reset it.
  std::uint32_t n = 7;
  EXPECT_FALSE(client_.GetResponse(n));
  // Three waits of 40 ms, one for each of the default retry count, make at least 120 ms.
  EXPECT_GE(Steady::now() - start, std::chrono::milliseconds(3 * 40));
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(client_.GetGarbageFlag());
  const std::string timeoutLine = "<TCPSocket::DoGetResponse> <Timeout![" + address_ + "] [40ms]>";
  int timeouts = 0;
  for (const auto& e : log_.Entries()) {
    if (e.text == timeoutLine) {
      ++timeouts;
      EXPECT_EQ(e.verbosity, 0);
      EXPECT_EQ(e.category, "WARN_");
    }
  }
  // DoGetResponse logs each wait that ran out, so the count shows how often GetResponse called it.
  EXPECT_EQ(timeouts, 3);

  late.Set();
  ASSERT_TRUE(lateSent.Wait(5000));
  // The drain does not wait for bytes, so the late reply has to be in the connection before the
  // next request.
  Pause(20);
  ASSERT_TRUE(client_.SendRequest(kRequest.data(), 10));
  EXPECT_FALSE(client_.GetGarbageFlag());
  // The late frame has a 1-byte payload and 9 bytes around it.
  EXPECT_TRUE(log_.Contains("<TCPSocket::TryToCleanupGarbage> <Clean up garbage(" + address_ + ") 10bytes>"));
  ASSERT_TRUE(client_.GetResponse(n));
  EXPECT_EQ(Received(), nextReply);
}

TEST_F(TCPSocketTest, FramesThatArriveTogetherCanBeTakenOneByOneAndLaterBytesAreDrained) {
  const Bytes first = Frame(2, 0x10);
  const Bytes second = Frame(3, 0x20);
  const Bytes third = Frame(1, 0x40);
  const Bytes nextReply = Frame(4, 0x60);
  // The three frames have 11, 12 and 10 bytes and are sent as one block of 33.
  Bytes together = first;
  together.insert(together.end(), second.begin(), second.end());
  together.insert(together.end(), third.begin(), third.end());
  Event later(true);
  Event done(true);
  TcpPeer peer([&](Conn& c) {
    if (!c.Read(10)) return;
    c.Send(together);
    if (!later.Wait(5000)) return;
    c.Send(Frame(5, 0x70));  // arrives while nobody waits: left in the connection
    if (c.Read(10)) c.Send(nextReply);
    // Keeps the connection open to the end. If the script returned earlier, the last
    // GetNextResponse would meet a closed connection instead of its time-out.
    done.Wait(5000);
  });
  ASSERT_TRUE(Open(peer, 40));
  ASSERT_TRUE(client_.SendRequest(kRequest.data(), 10));
  std::uint32_t n = 0;
  // A reply counts every byte that came with it; the next frame begins behind its own.
  ASSERT_TRUE(client_.GetResponse(n));
  EXPECT_EQ(Received(), together);
  ASSERT_TRUE(client_.GetNextResponse(n));
  // The first 11 bytes were dropped and the rest moved to the front, so the second frame now
  // starts the buffer.
  EXPECT_EQ(Slice(Received(), 0, second.size()), second);
  // The count covers what lies behind the frame as well: 12 + 10 = 22 bytes.
  EXPECT_EQ(n, second.size() + third.size());

  // The next request drops what came later.
  later.Set();
  Pause(20);
  ASSERT_TRUE(client_.SendRequest(kRequest.data(), 10));
  // Only the 14 bytes of the later frame are counted. The third frame was already in the buffer
  // and is dropped there without being received again.
  EXPECT_TRUE(log_.Contains("<TCPSocket::TryToCleanupGarbage> <Clean up garbage(" + address_ + ") 14bytes>"));
  ASSERT_TRUE(client_.GetResponse(n));
  EXPECT_EQ(Received(), nextReply);

  // Nothing more comes: the next frame is waited for only within what is
  // left of the three response waits.
  const auto start = Steady::now();
  EXPECT_FALSE(client_.GetNextResponse(n));
  // The window of 120 ms began with GetResponse, so this wait can take no longer than that; 200 ms
  // are added for a busy machine.
  EXPECT_LT(Steady::now() - start, std::chrono::milliseconds(3 * 40 + 200));
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(client_.GetGarbageFlag());
  // The line names the whole window, 3 x 40 ms, not the part that was left of it.
  EXPECT_EQ(LinesStartingWith("<TCPSocket::GetNextResponse> <Timeout![" + address_ + "] [120ms]>"), 1);
  done.Set();
}

struct PartialCase {
  const char* name;
  // Together with tail this makes up the length the header announces, except in the case without a
  // tail.
  Bytes sent;  // what arrives in time
  Bytes tail;  // what arrives after the wait gave up
};

void PrintTo(const PartialCase& c, std::ostream* os) { *os << c.name; }

class TCPSocketPartialTest : public TCPSocketTest, public ::testing::WithParamInterface<PartialCase> {};

TEST_P(TCPSocketPartialTest, HandsOverAPartialFrameAtTheTimeoutAndDrainsItsTail) {
  const PartialCase& c = GetParam();
  Event handed(true);
  const Bytes nextReply = Frame(2, 0x55);
  TcpPeer peer([&](Conn& conn) {
    if (!conn.Read(10)) return;
    conn.Send(c.sent);
    // The tail is held back until GetResponse has returned, so it cannot complete the frame.
    if (!handed.Wait(5000)) return;
    if (!c.tail.empty()) conn.Send(c.tail);
    if (conn.Read(10)) conn.Send(nextReply);
  });
  ASSERT_TRUE(Open(peer, 50));
  ASSERT_TRUE(client_.SendRequest(kRequest.data(), 10));
  std::uint32_t n = 0;
  ASSERT_TRUE(client_.GetResponse(n));  // a reply came, however short
  EXPECT_EQ(n, c.sent.size());
  EXPECT_EQ(Received(), c.sent);
  // Set because the frame stayed short; this tells the caller that more bytes may follow.
  EXPECT_TRUE(client_.GetGarbageFlag());
  EXPECT_EQ(LinesStartingWith("<TCPSocket::GetResponse> <Incomplete reply[" + address_ + "]"), 1);

  handed.Set();
  // Time for the tail to arrive, so that the drain in SendRequest finds it.
  Pause(30);
  ASSERT_TRUE(client_.SendRequest(kRequest.data(), 10));
  EXPECT_FALSE(client_.GetGarbageFlag());
  ASSERT_TRUE(client_.GetResponse(n));
  // If the tail had not been drained, it would stand in front of this reply.
  EXPECT_EQ(Received(), nextReply);
}

// A frame of 100 bytes whose header announces 0x0190 = 400 payload bytes, so 409 in all. The
// missing 309 are the tail of its case.
const Bytes kLengthLie = [] {
  Bytes f = Frame(91);
  f[5] = 0x01;  // says 400
  f[6] = 0x90;
  return f;
}();

// Frame(4) has 13 bytes. Cut at 5, the length is still unknown when the wait ends; cut at 7, it is
// known but no payload has come. The last case sends 20 of 39 bytes and nothing after them.
INSTANTIATE_TEST_SUITE_P(
    Replies, TCPSocketPartialTest,
    ::testing::Values(PartialCase{"FiveBytes", Slice(Frame(4), 0, 5), Slice(Frame(4), 5, 13)},
                      PartialCase{"HeaderOnly", Slice(Frame(4), 0, 7), Slice(Frame(4), 7, 13)},
                      PartialCase{"LengthSaysMoreThanArrives", kLengthLie, Bytes(309, 0xEE)},
                      PartialCase{"NoTailEver", Slice(Frame(30), 0, 20), Bytes{}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TCPSocketTest, AFrameLongerThanTheBufferFillsItAndTheWholeTailIsDrained) {
  const Bytes huge = Frame(12000);  // 12009 bytes, nearly three buffers
  const Bytes nextReply = Frame(1, 0x66);
  TcpPeer peer([&](Conn& c) {
    if (!c.Read(10)) return;
    c.Send(huge);
    if (c.Read(10)) c.Send(nextReply);
  });
  ASSERT_TRUE(Open(peer, 50));
  ASSERT_TRUE(client_.SendRequest(kRequest.data(), 10));
  std::uint32_t n = 0;
  ASSERT_TRUE(client_.GetResponse(n));
  // CompleteFrame stops as soon as the buffer is full, as waiting longer could not make the frame
  // fit.
  EXPECT_EQ(n, TCPSocket::kBufferSize);
  EXPECT_EQ(Received(), Slice(huge, 0, TCPSocket::kBufferSize));
  EXPECT_TRUE(client_.GetGarbageFlag());
  // The rest must have arrived before the next request, because the drain stops when it finds
  // nothing waiting.
  Pause(20);
  ASSERT_TRUE(client_.SendRequest(kRequest.data(), 10));
  // 12009 - 4096 leaves 7913 bytes, more than one receive can take, so the drain has to go round
  // more than once.
  EXPECT_TRUE(log_.Contains("<TCPSocket::TryToCleanupGarbage> <Clean up garbage(" + address_ + ") " +
                            std::to_string(huge.size() - TCPSocket::kBufferSize) + "bytes>"));
  ASSERT_TRUE(client_.GetResponse(n));
  EXPECT_EQ(Received(), nextReply);
}

TEST_F(TCPSocketTest, APeerThatClosesEndsTheWaitAtOnceWithARecvFailure) {
  TcpPeer peer([&](Conn& c) { c.Read(10); });  // reads the request and closes
  ASSERT_TRUE(Open(peer, 2000));
  ASSERT_TRUE(client_.SendRequest(kRequest.data(), 10));
  const auto start = Steady::now();
  std::uint32_t n = 0;
  EXPECT_FALSE(client_.GetResponse(n));
  // Less than a single wait of 2000 ms: the end of the connection makes the socket readable, and
  // GetResponse does not try again after anything but a time-out.
  EXPECT_LT(Steady::now() - start, std::chrono::milliseconds(1500));
  EXPECT_EQ(n, 0u);
  // The flag is for replies that may still come, and a closed connection brings none.
  EXPECT_FALSE(client_.GetGarbageFlag());
  // A receive of 0 bytes without an error means that the peer ended the connection, so the code in
  // the line is 0.
  EXPECT_TRUE(log_.Contains("<TCPSocket::DoGetResponse> <Failed to ::recv(" + address_ + "). Error(0)>"));
  EXPECT_EQ(LinesStartingWith("<TCPSocket::DoGetResponse> <Timeout!"), 0);
}

TEST_F(TCPSocketTest, APeerThatResetsReportsConnResetThenTheNextSendFailsAsAborted) {
  TcpPeer peer([&](Conn& c) {
    // Turns the close that follows the script into a reset.
    if (c.Read(10)) c.socket.SetAbortiveClose();
  });
  ASSERT_TRUE(Open(peer, 2000));
  ASSERT_TRUE(client_.SendRequest(kRequest.data(), 10));
  // After the join the peer's socket is closed, so the reset is on its way before the client waits
  // for a reply.
  peer.Join();
  std::uint32_t n = 0;
  EXPECT_FALSE(client_.GetResponse(n));
  EXPECT_EQ(client_.GetLastError(), WSAECONNRESET);
  EXPECT_TRUE(log_.Contains("<TCPSocket::DoGetResponse> <Failed to ::recv(" + address_ + "). Error(10054)>"));
  // No SIGPIPE: the send fails and the process goes on.
  EXPECT_FALSE(client_.SendRequest(kRequest.data(), 10));
  // SendRequest counts WSAECONNRESET as sent and leaves it to the reply wait, so its false above
  // needs a different code.
  EXPECT_EQ(client_.GetLastError(), WSAECONNABORTED);
  EXPECT_TRUE(log_.Contains("<TCPSocket::SendRequest> <Failed to ::send(" + address_ + "). Error(10053)>"));
  EXPECT_TRUE(client_.IsOpen());  // closing after failures is the worker's decision
}

TEST_F(TCPSocketTest, ARefusedConnectionLeavesTheObjectClosedForTheNextOpen) {
  // A bound socket that does not listen holds the port: connects are refused.
  Socket holder;
  // Port 0 again lets the system choose; the socket stays bound to the end of the test, so no
  // other program can take the port and listen on it.
  ASSERT_EQ(holder.Create(SocketKind::kTcp), 0);
  ASSERT_EQ(holder.Bind({InetAddr(address_.c_str()), 0}), 0);
  SocketAddress held;
  ASSERT_EQ(holder.LocalAddress(held), 0);

  EXPECT_FALSE(client_.Open(address_.c_str(), held.port, 100));
  // Open closes the socket after a failed connect. If it stayed valid, the next Open would be
  // refused as already opened.
  EXPECT_FALSE(client_.IsOpen());
  EXPECT_EQ(client_.GetLastError(), WSAECONNREFUSED);
  EXPECT_TRUE(log_.Contains("<TCPSocket::Open> <Failed to ::connect(" + address_ + ":" +
                            std::to_string(held.port) + "). Error(10061)>"));

  TcpPeer peer([](Conn& c) { c.Read(10); });
  EXPECT_TRUE(Open(peer, 100));
  EXPECT_FALSE(log_.Contains("<TCPSocket::Open> <already opened>"));
  // Ends the peer's Read at once; without a request it would wait 3 s before the peer could be
  // joined.
  ASSERT_TRUE(client_.SendRequest(kRequest.data(), 10));
}

TEST_F(TCPSocketTest, AConnectThatIsNeverAnsweredEndsAtTheConnectTimeout) {
  // A listener that never accepts, with its queue full, drops further SYNs.
  TcpPeer peer(nullptr, 0);
  // Keeps the connected sockets alive, so that their places in the listen queue stay taken.
  std::vector<Socket> queued;
  int error = 0;
  // Connects until one goes unanswered for 300 ms, which shows that the queue is full. How many
  // fit depends on the system, so 8 is only a limit.
  for (int i = 0; i < 8 && error == 0; ++i) {
    queued.emplace_back();
    ASSERT_EQ(queued.back().Create(SocketKind::kTcp), 0);
    error = queued.back().Connect({InetAddr(address_.c_str()), peer.port()}, 300);
  }
  // The rest of the test means something only if the queue is really full.
  ASSERT_EQ(error, WSAETIMEDOUT) << "the listen queue never filled";

  // Separate from the 1000 ms given to Open, which apply to response waits.
  client_.SetConnectTimeout(100);
  const auto start = Steady::now();
  EXPECT_FALSE(Open(peer, 1000));
  EXPECT_GE(Steady::now() - start, std::chrono::milliseconds(100));
  // Far below the default of 21 s, so the shorter bound was the one in use.
  EXPECT_LT(Steady::now() - start, std::chrono::milliseconds(3000));
  EXPECT_EQ(client_.GetLastError(), WSAETIMEDOUT);
  EXPECT_FALSE(client_.IsOpen());
  // A fresh object shows the default, as client_ has been changed.
  EXPECT_EQ(TCPSocket().GetConnectTimeout(), 21000u);
}

TEST_F(TCPSocketTest, TheThreadsInterruptEndsResponseWaitsAndConnectsAtOnceUntilItIsReset) {
  SocketInterrupt interrupt;
  // Ties the interrupt to the waits of this thread until the end of the test.
  const ScopedSocketInterrupt scope(&interrupt);
  // Starts a thread that sets the interrupt after 50 ms, when the call under test is already
  // waiting. The caller has to join it.
  auto setLater = [&] {
    return std::thread([&] {
      Pause(50);
      interrupt.Set();
    });
  };
  Event answer(true);
  const Bytes reply = Frame(1);
  TcpPeer peer([&](Conn& c) {
    // Reads the first request and leaves it unanswered; the reply goes to the second one.
    if (!c.Read(10) || !answer.Wait(5000)) return;
    if (c.Read(10)) c.Send(reply);
  });
  ASSERT_TRUE(Open(peer, 2000));
  ASSERT_TRUE(client_.SendRequest(kRequest.data(), 10));
  std::thread setter = setLater();
  auto start = Steady::now();
  std::uint32_t n = 0;
  EXPECT_FALSE(client_.GetResponse(n));
  setter.join();
  // One interrupt ends the whole call: DoGetResponse fails without a time-out, so GetResponse
  // makes no further attempt.
  EXPECT_LT(Steady::now() - start, std::chrono::milliseconds(1000));  // not 3 x 2000 ms
  EXPECT_EQ(client_.GetLastError(), WSAEINTR);
  // The interrupt stays set after it has ended a wait, and Reset has to clear it before the
  // connection is used again.
  EXPECT_TRUE(IsSocketInterrupted());
  EXPECT_TRUE(log_.Contains("<TCPSocket::DoGetResponse> <Stopped[" + address_ + "]>"));
  EXPECT_EQ(LinesStartingWith("<TCPSocket::DoGetResponse> <Timeout!"), 0);
  // A stop is logged as information, so that it does not look like a fault of the device.
  EXPECT_EQ(LinesStartingWith("<TCPSocket::DoGetResponse> <Failed"), 0);

  // Reset, the connection serves the next exchange as usual.
  interrupt.Reset();
  EXPECT_FALSE(IsSocketInterrupted());
  answer.Set();
  ASSERT_TRUE(client_.SendRequest(kRequest.data(), 10));
  ASSERT_TRUE(client_.GetResponse(n));
  EXPECT_EQ(Received(), reply);
  client_.Close();
  peer.Join();

  // A connect that is never answered (a full listen queue drops the SYN).
  TcpPeer full(nullptr, 0);
  std::vector<Socket> queued;
  int error = 0;
  {
    // Takes the interrupt away while the queue is filled, so these connects can end only by
    // success, refusal or time-out. After the block it applies again.
    const ScopedSocketInterrupt none(nullptr);
    for (int i = 0; i < 8 && error == 0; ++i) {
      queued.emplace_back();
      ASSERT_EQ(queued.back().Create(SocketKind::kTcp), 0);
      error = queued.back().Connect({InetAddr(address_.c_str()), full.port()}, 300);
    }
  }
  ASSERT_EQ(error, WSAETIMEDOUT) << "the listen queue never filled";
  // Long enough that the end within 2000 ms below can come only from the interrupt.
  client_.SetConnectTimeout(5000);
  setter = setLater();
  start = Steady::now();
  EXPECT_FALSE(client_.Open(address_.c_str(), full.port(), 1000));
  setter.join();
  EXPECT_LT(Steady::now() - start, std::chrono::milliseconds(2000));
  EXPECT_EQ(client_.GetLastError(), WSAEINTR);
}

TEST_F(TCPSocketTest, TheWaitBetweenRequestsEndsAtTheWakeAndWhatArrivedDuringItIsDrainedBeforeTheNextRequest) {
  const Bytes first = Frame(2, 0x10);
  const Bytes second = Frame(3, 0x30);
  const Bytes third = Frame(4, 0x40);
  Event duplicateNow(true);
  Event duplicateSent(true);
  TcpPeer peer([&](Conn& c) {
    if (!c.Read(10)) return;
    c.Send(first);
    if (!duplicateNow.Wait(5000)) return;
    // Eleven bytes that belong to no open request; taken as the reply to the second one, they
    // would shift every later reply by one.
    c.Send(first);  // the device answers the first request twice
    duplicateSent.Set();
    if (c.Read(10)) c.Send(second);
    if (c.Read(10)) c.Send(third);
  });
  ASSERT_TRUE(Open(peer, 1000));
  ASSERT_TRUE(client_.SendRequest(kRequest.data(), 10));
  std::uint32_t n = 0;
  ASSERT_TRUE(client_.GetResponse(n));
  EXPECT_EQ(Received(), first);

  // A raise from another thread ends the wait at once.
  SocketWake wake;
  std::thread raiser([&] {
    Pause(30);
    wake.Raise();
  });
  auto start = Steady::now();
  // The wait returns true for a raise and false when its time runs out.
  EXPECT_TRUE(client_.WaitForWake(5000, wake));
  raiser.join();
  EXPECT_LT(Steady::now() - start, std::chrono::milliseconds(1000));

  // The duplicate lands before or during the next wait, which still runs its
  // time-out; the request after it drains the duplicate and gets its own reply.
  duplicateNow.Set();
  ASSERT_TRUE(duplicateSent.Wait(5000));
  start = Steady::now();
  // False also shows that the raise above was used up by the wait it ended.
  EXPECT_FALSE(client_.WaitForWake(50, wake));
  // Bytes from the device do not cut the wait short, since the caller uses it to keep its distance
  // between requests.
  EXPECT_GE(Steady::now() - start, std::chrono::milliseconds(50));
  ASSERT_TRUE(client_.SendRequest(kRequest.data(), 10));
  const std::string drained = "<TCPSocket::TryToCleanupGarbage> <Clean up garbage(" + address_ + ") 11bytes>";
  // The duplicate cost the wait its quiet state, so SendRequest went through the drain and found
  // the 11 bytes of Frame(2).
  EXPECT_TRUE(log_.Contains(drained));
  ASSERT_TRUE(client_.GetResponse(n));
  EXPECT_EQ(Received(), second);

  // Nothing came in this wait: the request goes out with nothing to drain.
  EXPECT_FALSE(client_.WaitForWake(20, wake));
  ASSERT_TRUE(client_.SendRequest(kRequest.data(), 10));
  ASSERT_TRUE(client_.GetResponse(n));
  EXPECT_EQ(Received(), third);
  // The one line is that of the duplicate, so nothing was discarded before the third request.
  EXPECT_EQ(LinesStartingWith("<TCPSocket::TryToCleanupGarbage>"), 1);

  // Closed, the wait watches the wake alone.
  client_.Close();
  start = Steady::now();
  EXPECT_FALSE(client_.WaitForWake(20, wake));
  EXPECT_GE(Steady::now() - start, std::chrono::milliseconds(20));
  wake.Raise();
  // A raise that comes before the wait is kept, and the wait returns at once instead of after 5 s.
  EXPECT_TRUE(client_.WaitForWake(5000, wake));
}

TEST_F(TCPSocketTest, OpenOnAnOpenSocketIsRefusedAndCloseLogsOnce) {
  TcpPeer peer([](Conn& c) { c.Read(10); });
  ASSERT_TRUE(Open(peer, 100));
  // Refused before any field is written, so the address checked below is still that of the first
  // connection.
  EXPECT_FALSE(client_.Open("127.0.0.1", 9, 100));
  EXPECT_TRUE(log_.Contains("<TCPSocket::Open> <already opened>"));
  EXPECT_EQ(client_.GetAddress(), address_);
  EXPECT_EQ(client_.GetRetryCount(), 3u);
  client_.Close();
  // The second Close finds no valid socket and logs nothing, which the count of 1 below depends
  // on.
  client_.Close();
  EXPECT_FALSE(client_.IsOpen());
  EXPECT_EQ(client_.GetReceiveBuffer(), nullptr);
  EXPECT_EQ(LinesStartingWith("<TCPSocket::Close> <" + address_ + ":" + std::to_string(peer.port()) + ">"),
            1);
  // Starts at 3, so that the 0 below shows GetResponse resets the count even on a closed socket.
  std::uint32_t n = 3;
  EXPECT_FALSE(client_.SendRequest(kRequest.data(), 10));
  EXPECT_FALSE(client_.GetResponse(n));
  EXPECT_EQ(n, 0u);
}

struct BadOpen {
  const char* address;
  std::int32_t port;
  const char* line;
};

// Writing a null char pointer to a stream is undefined, so the case without an address prints a
// word instead.
void PrintTo(const BadOpen& c, std::ostream* os) { *os << (c.address ? c.address : "null") << ":" << c.port; }

class TCPSocketBadOpenTest : public ::testing::TestWithParam<BadOpen> {};

TEST_P(TCPSocketBadOpenTest, FailsBeforeAnySocketExists) {
  LogCapture log(2);
  TCPSocket s;
  EXPECT_FALSE(s.Open(GetParam().address, GetParam().port, 100));
  EXPECT_FALSE(s.IsOpen());
  // Open allocates the buffer after its checks of address and port, so a null buffer shows that it
  // returned at one of them.
  EXPECT_EQ(s.GetReceiveBuffer(), nullptr);
  EXPECT_TRUE(log.Contains(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, TCPSocketBadOpenTest,
    ::testing::Values(BadOpen{nullptr, 51000, "<TCPSocket::Open> <Failed to ::inet_addr()>"},
                      BadOpen{"receiver", 51000, "<TCPSocket::Open> <Failed to ::inet_addr()>"},
                      BadOpen{"255.255.255.255", 51000, "<TCPSocket::Open> <Failed to ::inet_addr()>"},
                      BadOpen{"0.0.0.0", 51000, "<TCPSocket::Open> <Not a unicast address[0.0.0.0]>"},
                      BadOpen{"127.0.0.1", 70000, "<TCPSocket::Open> <Invalid port[70000]>"}));

}  // namespace
}  // namespace tyxglib
