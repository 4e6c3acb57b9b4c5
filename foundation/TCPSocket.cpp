#include "foundation/TCPSocket.h"

#include <algorithm>
#include <cstring>

#include "foundation/Logger.h"
#include "foundation/platform/Clock.h"

namespace tyxglib {

namespace {

// A reply frame: 7 header bytes, a payload whose length is in bytes 5 and 6
// (high byte first), and a 2-byte checksum.
constexpr std::uint32_t kHeaderSize = 7;
constexpr std::uint32_t kFrameOverhead = 9;
// Late bytes discarded before one request at most (16 buffers); more than
// that is a peer that keeps sending, which the next reply's checks meet.
constexpr int kMaxDrainRounds = 16;

unsigned AsUnsigned(int error) { return static_cast<unsigned>(error); }

}  // namespace

TCPSocket::~TCPSocket() { Close(); }

bool TCPSocket::Open(const char* address, std::int32_t port, std::uint32_t timeoutMs) {
  if (IsOpen()) {
    Logger::Log1(Logger::WARN_, "<TCPSocket::Open> <already opened>");
    return false;
  }
  const std::uint32_t peer = InetAddr(address);
  if (peer == kInaddrNone) {
    Logger::Log0(Logger::ERROR, "<TCPSocket::Open> <Failed to ::inet_addr()>");
    return false;
  }
  if (peer == kInaddrAny) {
    // A connect to 0.0.0.0 would reach this machine, not a device.
    Logger::Log0(Logger::ERROR, "<TCPSocket::Open> <Not a unicast address[%s]>", address);
    return false;
  }
  if (port < 0 || port > 0xFFFF) {
    Logger::Log0(Logger::ERROR, "<TCPSocket::Open> <Invalid port[%d]>", port);
    return false;
  }
  if (!buffer_) buffer_ = std::make_unique<std::uint8_t[]>(kBufferSize);
  timeoutMs_ = timeoutMs;
  retry_ = kDefaultRetry;
  port_ = port;
  address_ = address;
  peer_ = {peer, static_cast<std::uint16_t>(port)};
  received_ = 0;
  frameLength_ = 0;
  garbage_ = false;  // a new connection has no late bytes
  quiet_ = false;

  if (const int e = socket_.Create(SocketKind::kTcp); e != 0) {
    lastError_ = e;
    Logger::Log0(Logger::ERROR, "<TCPSocket::Open> <Failed to ::socket(). Error(%u)>", AsUnsigned(e));
    Close();
    return false;
  }
  if (const int e = socket_.Connect(peer_, connectTimeoutMs_); e != 0) {
    lastError_ = e;
    Logger::Log0(Logger::ERROR, "<TCPSocket::Open> <Failed to ::connect(%s:%d). Error(%u)>", address_.c_str(),
                 port_, AsUnsigned(e));
    socket_.Close();
    buffer_.reset();
    return false;
  }
  Logger::Log2(Logger::INFO_, "<TCPSocket::Open> <Address[%s:%d] Timeout[%ums]>", address_.c_str(), port_,
               timeoutMs_);
  return true;
}

bool TCPSocket::SendRequest(const std::uint8_t* data, std::uint32_t length) {
  if (!IsOpen() || (data == nullptr && length > 0)) return false;
  // Always, not only after a timed-out wait: a device that answers twice
  // leaves a whole frame behind even when the first answer was in time.
  // A wait just before that saw nothing arrive has checked that already.
  if (quiet_) {
    frameLength_ = received_;  // as the drain does: what came with the last reply went with it
    quiet_ = false;
  } else {
    TryToCleanupGarbage();
  }
  garbage_ = false;
  const int e = socket_.Send(data, length);
  if (e == 0) return true;
  lastError_ = e;
  if (e == WSAECONNRESET) return true;  // the reply wait reports the dead connection
  Logger::Log0(Logger::ERROR, "<TCPSocket::SendRequest> <Failed to ::send(%s). Error(%u)>", address_.c_str(),
               AsUnsigned(e));
  return false;
}

bool TCPSocket::WaitForWake(std::uint32_t timeoutMs, SocketWake& wake) {
  quiet_ = false;
  bool woken = false;
  bool quiet = false;
  const int e = tyxglib::WaitForWake(wake, IsOpen() ? &socket_ : nullptr, timeoutMs, woken, quiet);
  if (e != 0) {
    lastError_ = e;
    Logger::Log0(Logger::ERROR, "<TCPSocket::WaitForWake> <Failed to ::poll(%s). Error(%u)>", address_.c_str(),
                 AsUnsigned(e));
    return false;
  }
  quiet_ = quiet && IsOpen();
  return woken;
}

bool TCPSocket::DoGetResponse(std::uint32_t& received, bool& timedOut) {
  quiet_ = false;
  timedOut = false;
  received = 0;
  bool ready = false;
  if (const int e = socket_.WaitReadable(timeoutMs_, ready); e != 0) {
    lastError_ = e;
    if (e == WSAEINTR) {
      // The thread was told to stop: no fault of the device.
      Logger::Log1(Logger::INFO_, "<TCPSocket::DoGetResponse> <Stopped[%s]>", address_.c_str());
    } else {
      Logger::Log0(Logger::ERROR, "<TCPSocket::DoGetResponse> <Failed to ::select(%s). Error(%u)>",
                   address_.c_str(), AsUnsigned(e));
    }
    return false;
  }
  if (!ready) {
    timedOut = true;
    Logger::Log0(Logger::WARN_, "<TCPSocket::DoGetResponse> <Timeout![%s] [%ums]>", address_.c_str(),
                 timeoutMs_);
    return false;
  }
  std::size_t n = 0;
  const int e = socket_.Receive(buffer_.get(), kBufferSize, n);
  if (e == 0 && n > 0) {
    received_ = static_cast<std::uint32_t>(n);
    received = received_;
    return true;
  }
  lastError_ = e;  // 0 when the peer ended the connection
  Logger::Log0(Logger::ERROR, "<TCPSocket::DoGetResponse> <Failed to ::recv(%s). Error(%u)>",
               address_.c_str(), AsUnsigned(e));
  return false;
}

bool TCPSocket::GetResponse(std::uint32_t& received) {
  received = 0;
  received_ = 0;
  frameLength_ = 0;
  bool timedOut = false;
  bool ok = false;
  const std::uint32_t calls = std::max<std::uint32_t>(retry_, 1);
  windowStart_ = GetClock().TickCount();
  windowMs_ = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(calls) * timeoutMs_, 0xFFFFFFFEu));
  for (std::uint32_t i = 0; i < calls; ++i) {
    ok = DoGetResponse(received, timedOut);
    if (ok || !timedOut) break;
  }
  if (!ok) {
    if (timedOut) garbage_ = true;  // the reply may still come: drain it before the next request
    return false;
  }
  // One receive is not a reply on a real network: a long one spans segments.
  if (!CompleteFrame(received)) garbage_ = true;
  return true;
}

bool TCPSocket::GetNextResponse(std::uint32_t& received) {
  received = 0;
  quiet_ = false;
  if (!IsOpen() || !buffer_) return false;
  const std::uint32_t behind = received_ - std::min(frameLength_, received_);
  if (behind > 0) std::memmove(buffer_.get(), buffer_.get() + frameLength_, behind);
  received_ = behind;
  frameLength_ = 0;
  if (behind == 0) {
    // Unsigned difference: correct across a wrap of the tick count.
    const std::uint32_t elapsed = GetClock().TickCount() - windowStart_;
    std::uint32_t got = 0;
    bool timedOut = elapsed >= windowMs_;
    if (timedOut || !ReceiveMore(0, windowMs_ - elapsed, got, timedOut)) {
      if (timedOut) {
        garbage_ = true;
        Logger::Log0(Logger::WARN_, "<TCPSocket::GetNextResponse> <Timeout![%s] [%ums]>", address_.c_str(),
                     windowMs_);
      } else if (lastError_ == WSAEINTR) {
        Logger::Log1(Logger::INFO_, "<TCPSocket::GetNextResponse> <Stopped[%s]>", address_.c_str());
      } else {
        Logger::Log0(Logger::ERROR, "<TCPSocket::GetNextResponse> <Failed to ::recv(%s). Error(%u)>",
                     address_.c_str(), AsUnsigned(lastError_));
      }
      return false;
    }
    received_ = got;
  }
  received = received_;
  if (!CompleteFrame(received)) garbage_ = true;
  return true;
}

bool TCPSocket::ReceiveMore(std::uint32_t offset, std::uint32_t waitMs, std::uint32_t& got, bool& timedOut) {
  got = 0;
  timedOut = false;
  bool ready = false;
  if (const int e = socket_.WaitReadable(waitMs, ready); e != 0) {
    lastError_ = e;
    return false;
  }
  if (!ready) {
    timedOut = true;
    return false;
  }
  std::size_t n = 0;
  const int e = socket_.Receive(buffer_.get() + offset, kBufferSize - offset, n);
  if (e != 0 || n == 0) {
    lastError_ = e;
    return false;
  }
  got = static_cast<std::uint32_t>(n);
  return true;
}

bool TCPSocket::CompleteFrame(std::uint32_t& received) {
  Clock& clock = GetClock();
  const std::uint32_t start = clock.TickCount();
  std::uint32_t count = received_;
  std::uint32_t frame = 0;
  for (;;) {
    if (count >= kHeaderSize) {
      frame = kFrameOverhead + (static_cast<std::uint32_t>(buffer_[5]) << 8 | buffer_[6]);
      // A frame longer than the buffer cannot be held whole; its tail is garbage.
      if (count >= frame) {
        frameLength_ = frame;
        return true;
      }
      if (count >= kBufferSize) break;
    }
    const std::uint32_t elapsed = clock.TickCount() - start;
    if (elapsed >= timeoutMs_) break;
    std::uint32_t got = 0;
    bool timedOut = false;
    if (!ReceiveMore(count, timeoutMs_ - elapsed, got, timedOut)) break;
    count += got;
    received_ = count;
    received = count;
  }
  frameLength_ = count;
  Logger::Log0(Logger::WARN_, "<TCPSocket::GetResponse> <Incomplete reply[%s] %ubytes of %u. Error(%u)>",
               address_.c_str(), count, count >= kHeaderSize ? frame : kFrameOverhead,
               AsUnsigned(lastError_));
  return false;
}

void TCPSocket::TryToCleanupGarbage() {
  quiet_ = false;
  if (!IsOpen()) return;
  std::uint32_t total = 0;
  // Bytes that came with the last reply, behind its frame, went out with it.
  frameLength_ = received_;
  for (int round = 0; round < kMaxDrainRounds; ++round) {
    bool ready = false;
    if (const int e = socket_.WaitReadable(0, ready); e != 0) {
      lastError_ = e;
      if (e != WSAEINTR) {
        Logger::Log0(Logger::ERROR, "<TCPSocket::TryToCleanupGarbage> <Failed to ::select(%s). Error(%u)>",
                     address_.c_str(), AsUnsigned(e));
      }
      break;
    }
    if (!ready) break;
    std::size_t n = 0;
    const int e = socket_.Receive(buffer_.get(), kBufferSize, n);
    if (e != 0 || n == 0) {
      lastError_ = e;
      Logger::Log0(Logger::ERROR, "<TCPSocket::TryToCleanupGarbage> <Failed to ::recv(%s). Error(%u)>",
                   address_.c_str(), AsUnsigned(e));
      break;
    }
    total += static_cast<std::uint32_t>(n);
  }
  if (total > 0) {
    Logger::Log1(Logger::INFO_, "<TCPSocket::TryToCleanupGarbage> <Clean up garbage(%s) %dbytes>",
                 address_.c_str(), static_cast<int>(total));
  }
}

void TCPSocket::Close() {
  quiet_ = false;
  if (socket_.IsValid()) {
    Logger::Log2(Logger::INFO_, "<TCPSocket::Close> <%s:%u>", address_.c_str(), static_cast<unsigned>(port_));
    socket_.Shutdown();
    socket_.Close();
  }
  buffer_.reset();
}

}  // namespace tyxglib
