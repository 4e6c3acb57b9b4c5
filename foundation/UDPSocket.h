// The UDP socket of connection requests (one device) and of the discovery
// broadcast (one segment).  Used by one thread at a time; takes no locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/platform/Socket.h"

namespace tyxglib {

class UDPSocket {
 public:
  static constexpr std::size_t kBufferSize = 4096;
  static constexpr std::size_t kRequestSize = 10;
  static constexpr std::size_t kBroadcastReplyMax = 128;

  UDPSocket() = default;
  virtual ~UDPSocket();
  UDPSocket(const UDPSocket&) = delete;
  UDPSocket& operator=(const UDPSocket&) = delete;

  // A socket for requests to one device (unicast addresses only).
  bool Open(const char* address, std::int32_t port, std::uint32_t timeoutMs);
  // Sends the 10-byte request to the device.
  bool SendRequest(const std::uint8_t* request);
  // Waits up to the time-out for one datagram from the device's address into
  // the receive buffer; datagrams from other addresses are dropped.
  bool GetResponse(std::uint32_t& received);
  // Opens a broadcast socket and sends the 10-byte request to the directed
  // broadcast address of the segment (local address, mask).
  bool SendBroadcast(const char* localAddress, const char* mask, std::int32_t port,
                     const std::uint8_t* request);
  // Waits for one datagram of at most 128 bytes on the broadcast socket.
  bool WaitResponse(std::uint8_t* buffer, std::uint32_t& received, std::uint32_t timeoutMs);
  void Close();

  bool IsOpen() const { return socket_.IsValid(); }
  const std::uint8_t* GetReceiveBuffer() const { return buffer_.get(); }
  std::uint32_t GetReceivedCount() const { return received_; }
  std::uint32_t GetBufferSize() const { return static_cast<std::uint32_t>(kBufferSize); }
  int GetLastError() const { return lastError_; }
  const std::string& GetAddress() const { return address_; }
  std::int32_t GetPort() const { return port_; }
  std::uint32_t GetTimeout() const { return timeoutMs_; }
  // Target of requests and broadcasts.
  const SocketAddress& GetPeerAddress() const { return peer_; }
  // Where the last datagram came from.
  const SocketAddress& GetSourceAddress() const { return source_; }

 private:
  Socket socket_;
  std::string address_;
  std::int32_t port_ = 0;
  SocketAddress peer_;
  SocketAddress source_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint32_t received_ = 0;
  std::uint32_t timeoutMs_ = 0;
  int lastError_ = 0;
};

}  // namespace tyxglib
