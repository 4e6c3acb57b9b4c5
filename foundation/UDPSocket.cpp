/*
 * Sends fixed-size requests over UDP and collects replies, either from one device or from a whole
 * network segment. For one device, Open sets the peer and allocates the buffer, SendRequest sends,
 * and GetResponse leaves the reply in that buffer. For a segment, SendBroadcast creates the socket
 * itself, and each WaitResponse takes one datagram into the caller's buffer. Both ways share the
 * socket, the peer and the last error, and neither begins while the socket is open, so Close must
 * come between them.
 */
#include "foundation/UDPSocket.h"

#include "foundation/Logger.h"
#include "foundation/platform/Clock.h"

namespace tyxglib {

namespace {

// Keeps GetResponse from spinning when a wait or receive fails at once, or an empty datagram
// arrives, again and again.
constexpr std::uint32_t kUnusableDatagramPauseMs = 10;

unsigned AsUnsigned(int error) { return static_cast<unsigned>(error); }

}  // namespace

UDPSocket::~UDPSocket() { Close(); }

// The arguments are checked before any member changes, so a rejected call keeps the earlier peer
// and timeout. Success means only that a socket exists; nothing has been sent to the device.
bool UDPSocket::Open(const char* address, std::int32_t port, std::uint32_t timeoutMs) {
  if (IsOpen()) {
    Logger::Log1(Logger::WARN_, "<UDPSocket::Open> <already opened>");
    return false;
  }
  const std::uint32_t peer = InetAddr(address);
  if (peer == kInaddrNone) {
    Logger::Log0(Logger::ERROR, "<UDPSocket::Open> <Failed to ::inet_addr()>");
    return false;
  }
  if (peer == kInaddrAny) {
    // 0.0.0.0 names no device (and 255.255.255.255 failed above): requests
    // go to one device, never to everyone.
    Logger::Log0(Logger::ERROR, "<UDPSocket::Open> <Not a unicast address[%s]>", address);
    return false;
  }
  // Checked before the cast to 16 bits below, which would turn 65536 into port 0.
  if (port < 0 || port > 0xFFFF) {
    Logger::Log0(Logger::ERROR, "<UDPSocket::Open> <Invalid port[%d]>", port);
    return false;
  }
  if (!buffer_) buffer_ = std::make_unique<std::uint8_t[]>(kBufferSize);
  timeoutMs_ = timeoutMs;
  port_ = port;
  address_ = address;
  peer_ = {peer, static_cast<std::uint16_t>(port)};
  received_ = 0;

  if (const int e = socket_.Create(SocketKind::kUdp); e != 0) {
    lastError_ = e;
    Logger::Log0(Logger::ERROR, "<UDPSocket::Open> <Failed to ::socket(). Error(%u)>", AsUnsigned(e));
    // Releases the buffer allocated above, which a failed Open would otherwise keep.
    Close();
    return false;
  }
  Logger::Log2(Logger::INFO_, "<UDPSocket::Open> <Address[%s:%d] Timeout[%ums]>", address_.c_str(), port_,
               timeoutMs_);
  return true;
}

// No length is passed, so the caller must supply at least kRequestSize readable bytes.
bool UDPSocket::SendRequest(const std::uint8_t* request) {
  if (!IsOpen() || request == nullptr) return false;
  const int e = socket_.SendTo(request, kRequestSize, peer_);
  if (e == 0) return true;
  // Stored before the reset check, so lastError_ can hold WSAECONNRESET after a call that returned
  // true.
  lastError_ = e;
  // A reset reports an earlier request that reached no listener, not this one.
  if (e == WSAECONNRESET) return true;
  Logger::Log0(Logger::ERROR, "<UDPSocket::SendRequest> <Failed to ::sendto(%s). Error(%u)>",
               address_.c_str(), AsUnsigned(e));
  return false;
}

// The timeout covers the whole call, not each datagram. With 1000 ms, a stranger's datagram after
// 300 ms leaves 700 ms for the next wait, so unrelated traffic cannot extend the call.
bool UDPSocket::GetResponse(std::uint32_t& received) {
  received = 0;
  if (!IsOpen()) return false;
  Clock& clock = GetClock();
  const std::uint32_t start = clock.TickCount();
  std::uint32_t waitMs = timeoutMs_;
  for (;;) {
    bool ready = false;
    bool waitedOut = false;
    if (const int e = socket_.WaitReadable(waitMs, ready); e != 0) {
      lastError_ = e;
      if (e == WSAEINTR) {
        // The thread was told to stop: no fault of the device.
        Logger::Log1(Logger::INFO_, "<UDPSocket::GetResponse> <Stopped[%s]>", address_.c_str());
        return false;
      }
      Logger::Log0(Logger::ERROR, "<UDPSocket::GetResponse> <Failed to ::WSAEnumNetworkEvents(). Error(%u)>",
                   AsUnsigned(e));
      clock.Sleep(kUnusableDatagramPauseMs);
    } else if (ready) {
      std::size_t n = 0;
      SocketAddress from;
      const int e = socket_.ReceiveFrom(buffer_.get(), kBufferSize, n, &from);
      // An oversized datagram still names its sender, so it is recorded and checked like a
      // complete one.
      if (e == 0 || e == WSAEMSGSIZE) source_ = from;
      // Only addresses are compared, so the device may answer from a different port than the one
      // it was asked on.
      if ((e == 0 || e == WSAEMSGSIZE) && from.address != peer_.address) {
        // Only the device answers its requests; anything else is not a reply.
        Logger::Log2(Logger::INFO_, "<UDPSocket::GetResponse> <Dropped datagram from[%s]>",
                     from.ToString().c_str());
      } else if (e == 0 && n > 0) {
        received_ = static_cast<std::uint32_t>(n);
        received = received_;
        return true;
      } else {
        // Reached by an empty or oversized datagram from the device and by other receive errors.
        // None ends the call; waiting goes on while time is left. A reset is recorded but not
        // logged.
        if (e != 0) {
          lastError_ = e;
          if (e != WSAECONNRESET) {
            Logger::Log0(Logger::ERROR, "<UDPSocket::GetResponse> <Failed to ::recvfrom(). Error(%u)>",
                         AsUnsigned(e));
          }
        }
        clock.Sleep(kUnusableDatagramPauseMs);
      }
    } else {
      waitedOut = true;
      Logger::Log2(Logger::INFO_, "<UDPSocket::GetResponse> <Timeout[%dms]>", static_cast<int>(timeoutMs_));
    }
    // For example, a start of 0xFFFFFFF0 and a present count of 0x10 give 0x20, or 32 ms.
    const std::uint32_t elapsed = clock.TickCount() - start;  // modular: right across the wrap
    // A wait that ran out its whole share also ends the call, so a clock
    // that does not move (a test's) cannot keep it waiting for ever.
    if (elapsed >= timeoutMs_ || waitedOut) {
      Logger::Log1(Logger::WARN_, "<UDPSocket::GetResponse> <Timeout! [%dms]>", static_cast<int>(elapsed));
      return false;
    }
    // Cannot wrap below zero, because the check above has returned unless elapsed is less than the
    // timeout.
    waitMs = timeoutMs_ - elapsed;
  }
}

// On success the socket stays open for WaitResponse, and the caller closes it when done
// collecting.
bool UDPSocket::SendBroadcast(const char* localAddress, const char* mask, std::int32_t port,
                              const std::uint8_t* request) {
  if (IsOpen()) {
    Logger::Log1(Logger::WARN_, "<UDPSocket::SendBroadcast> <already opened>");
    return false;
  }
  std::uint32_t local = 0;
  std::uint32_t netmask = 0;
  if (!ParseIPv4(localAddress, local) || !ParseIPv4(mask, netmask)) {
    // Never fall back to 255.255.255.255: that would reach every network
    // the machine is on.
    Logger::Log0(Logger::ERROR, "<UDPSocket::SendBroadcast> <Invalid segment. Address[%s] Mask[%s]>",
                 localAddress != nullptr ? localAddress : "", mask != nullptr ? mask : "");
    return false;
  }
  const std::uint32_t target = local | ~netmask;
  if (target == kInaddrNone || port < 0 || port > 0xFFFF || request == nullptr) {
    Logger::Log0(Logger::ERROR, "<UDPSocket::SendBroadcast> <Invalid segment. Address[%s] Mask[%s] Port[%d]>",
                 localAddress, mask, port);
    return false;
  }
  if (const int e = socket_.Create(SocketKind::kUdp); e != 0) {
    lastError_ = e;
    Logger::Log0(Logger::ERROR, "<UDPSocket::SendBroadcast> <Failed to ::socket(). Error(%u)>",
                 AsUnsigned(e));
    return false;
  }
  peer_ = {target, static_cast<std::uint16_t>(port)};
  port_ = port;
  address_ = FormatIPv4(target);
  // Sockets refuse to send to a broadcast address until this option is set, so it must come before
  // the send.
  if (const int e = socket_.SetBroadcast(true); e != 0) {
    lastError_ = e;
    Logger::Log0(Logger::ERROR, "<UDPSocket::SendBroadcast> <Failed to setsockopt(). Error(%u)>",
                 AsUnsigned(e));
    Close();
    return false;
  }
  if (const int e = socket_.SendTo(request, kRequestSize, peer_); e != 0) {
    lastError_ = e;
    Logger::Log0(Logger::ERROR, "<UDPSocket::SendBroadcast> <Failed to sendto(). Error(%u)>", AsUnsigned(e));
    Close();
    return false;
  }
  return true;
}

// The buffer must hold kBroadcastReplyMax bytes. Any sender is accepted, and source_ tells which
// one answered. The timeout applies to this call alone, so a caller collecting several replies has
// to limit the total itself. An empty datagram returns true with received at 0.
bool UDPSocket::WaitResponse(std::uint8_t* buffer, std::uint32_t& received, std::uint32_t timeoutMs) {
  received = 0;
  if (buffer == nullptr) return false;
  bool ready = false;
  if (const int e = socket_.WaitReadable(timeoutMs, ready); e != 0) {
    lastError_ = e;
    Logger::Log0(Logger::ERROR, "<UDPSocket::WaitResponse> <Failed to ::select(). Error(%u)>", AsUnsigned(e));
    return false;
  }
  if (!ready) {
    Logger::Log2(Logger::INFO_, "<UDPSocket::WaitResponse> <timeout>");
    return false;
  }
  std::size_t n = 0;
  SocketAddress from;
  const int e = socket_.ReceiveFrom(buffer, kBroadcastReplyMax, n, &from);
  if (e == 0 || e == WSAEMSGSIZE) source_ = from;
  if (e != 0) {
    lastError_ = e;
    Logger::Log0(Logger::ERROR, "<UDPSocket::WaitResponse> <Failed to recvfrom(). Error(%u)>", AsUnsigned(e));
    return false;
  }
  received = static_cast<std::uint32_t>(n);
  return true;
}

// Can be called repeatedly. The last reply in buffer_ is gone afterwards, but lastError_ and
// source_ are kept, so a failed call can close first and still report its cause.
void UDPSocket::Close() {
  if (socket_.IsValid()) {
    socket_.Shutdown();  // an unconnected datagram socket refuses; closing is what counts
    socket_.Close();
  }
  buffer_.reset();
}

}  // namespace tyxglib
