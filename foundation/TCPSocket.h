// The TCP connection of a polling worker to one device.  A reply is read
// until its whole frame (9 + the length in header bytes 5 and 6) has
// arrived; bytes that arrived after it stay for GetNextResponse, and
// whatever is left in the connection (a late reply, a duplicate, the tail of
// a partial one) is drained before the next request (or was seen not to
// have come in the wait before it).  Waits end early, with
// WSAEINTR as the last error, when the thread's SocketInterrupt is set.  Used
// by one thread at a time; takes no locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/platform/Socket.h"

namespace tyxglib {

class TCPSocket {
 public:
  static constexpr std::size_t kBufferSize = 4096;
  static constexpr std::uint32_t kDefaultRetry = 3;
  // Default bound of a connect to a device that never answers (21 s); tests
  // shorten it with SetConnectTimeout.
  static constexpr std::uint32_t kDefaultConnectTimeoutMs = 21000;

  TCPSocket() = default;
  virtual ~TCPSocket();
  TCPSocket(const TCPSocket&) = delete;
  TCPSocket& operator=(const TCPSocket&) = delete;

  // Connects to the device; the time-out applies to each response wait.
  bool Open(const char* address, std::int32_t port, std::uint32_t timeoutMs);
  // Drains every byte left in the connection, then sends all bytes: a reply
  // that came after its request gave up must not answer this one.
  bool SendRequest(const std::uint8_t* data, std::uint32_t length);
  // Waits up to retry count x time-out for a reply to begin, then up to one
  // time-out for the rest of its frame.  A frame still partial then is handed
  // over as it is, with the garbage flag set.  `received` counts every byte
  // that arrived with the reply, those behind its frame included.
  bool GetResponse(std::uint32_t& received);
  // Drops the frame last handed over and hands over the one after it: bytes
  // that came behind it first, then what arrives within the rest of the
  // retry count x time-out that GetResponse began with.  For a caller that
  // found the frame was not the reply to its request.
  bool GetNextResponse(std::uint32_t& received);
  // One wait of the time-out and one receive into the receive buffer.
  bool DoGetResponse(std::uint32_t& received, bool& timedOut);
  // Discards bytes that are waiting, without blocking.
  void TryToCleanupGarbage();
  // The wait between two exchanges: up to the time-out, until the wake is
  // raised (true).  The connection is watched meanwhile; when nothing arrived
  // on it up to the end of the wait, the next SendRequest knows there is
  // nothing to drain and sends at once.
  bool WaitForWake(std::uint32_t timeoutMs, SocketWake& wake);
  void Close();

  bool IsOpen() const { return socket_.IsValid(); }
  const std::uint8_t* GetReceiveBuffer() const { return buffer_.get(); }
  std::uint32_t GetReceivedCount() const { return received_; }
  std::uint32_t GetBufferSize() const { return static_cast<std::uint32_t>(kBufferSize); }
  int GetLastError() const { return lastError_; }
  bool GetGarbageFlag() const { return garbage_; }
  const std::string& GetAddress() const { return address_; }
  std::int32_t GetPort() const { return port_; }
  std::uint32_t GetTimeout() const { return timeoutMs_; }
  std::uint32_t GetRetryCount() const { return retry_; }
  // Bound of the connect in Open (tests shorten it).
  void SetConnectTimeout(std::uint32_t ms) { connectTimeoutMs_ = ms; }
  std::uint32_t GetConnectTimeout() const { return connectTimeoutMs_; }

 private:
  // Receives more bytes at offset within the time-out; false with timedOut
  // after it, false without it on error or end of connection.
  bool ReceiveMore(std::uint32_t offset, std::uint32_t waitMs, std::uint32_t& got, bool& timedOut);
  // Reads the rest of a begun reply frame; true when the frame is whole.
  // Bytes beyond it stay in the buffer as the start of the next frame.
  bool CompleteFrame(std::uint32_t& received);

  Socket socket_;
  std::string address_;
  std::int32_t port_ = 0;
  SocketAddress peer_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint32_t received_ = 0;
  // Length of the frame at the start of the buffer; bytes beyond it are the
  // start of the next one.
  std::uint32_t frameLength_ = 0;
  // Tick count when GetResponse began and how long its waits may take.
  std::uint32_t windowStart_ = 0;
  std::uint32_t windowMs_ = 0;
  bool garbage_ = false;
  // Set by a WaitForWake that saw nothing arrive, up to the next SendRequest
  // or receive: the drain would find nothing.
  bool quiet_ = false;
  std::uint32_t timeoutMs_ = 0;
  std::uint32_t retry_ = kDefaultRetry;
  std::uint32_t connectTimeoutMs_ = kDefaultConnectTimeoutMs;
  int lastError_ = 0;
};

}  // namespace tyxglib
