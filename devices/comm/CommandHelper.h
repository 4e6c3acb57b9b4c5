// The device exchange: one request frame out, one reply frame back.
//
// Frame: 7-byte header (unit code, 0, channel, direction or 'A'/'N',
// command code, payload length high/low), payload, and a 16-bit checksum,
// high byte first, that makes the 16-bit byte sum of the frame 0.  The
// functions keep no state; the caller owns the socket and the buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tyxglib {
class UDPSocket;
class TCPSocket;
}  // namespace tyxglib

namespace ctyx {
class CTyxBuffer;
}  // namespace ctyx

class CommandHelper {
 public:
  static constexpr std::uint32_t kHeaderSize = 7;
  static constexpr std::uint32_t kFrameOverhead = 9;  // header and checksum
  static constexpr std::uint8_t kAck = 0x41;          // 'A'
  static constexpr std::uint8_t kNak = 0x4E;          // 'N'

  // Command codes of the fixed frames.
  static constexpr std::uint8_t kDiscoveryRequest = 10;
  static constexpr std::uint8_t kConnectionRequest = 11;
  static constexpr std::uint8_t kPreConnectionRequest = 12;

  // Unit codes (request byte 0) and ports of the four device kinds, by
  // ctyx::DeviceType (0 receiver, 1 remote unit, 2 hub, 3 charger).
  static constexpr std::uint8_t kUnitReceiver = 1;
  static constexpr std::uint8_t kUnitRemote = 2;
  static constexpr std::uint8_t kUnitHub = 6;
  static constexpr std::uint8_t kUnitCharger = 8;
  // 0 for a kind outside the table.
  static std::uint8_t GetUnitCode(int deviceType);
  static int GetPortUDP(int deviceType);
  static int GetPortTCP(int deviceType);

  // UDP exchange: sends the 10-byte request (its checksum filled in place)
  // and classifies one datagram.  Returns answered; `acknowledged` tells 'A'.
  static bool SendCommand(tyxglib::UDPSocket& socket, std::uint8_t* request, std::uint16_t expected,
                          bool& acknowledged, ctyx::CTyxBuffer& reply);
  // TCP exchange: sends `length` request bytes (checksum filled in place in
  // the last two) and classifies the reply.  Returns answered.
  static bool SendCommand(tyxglib::TCPSocket& socket, std::uint8_t* request, std::uint32_t length,
                          std::uint16_t expected, bool& acknowledged, ctyx::CTyxBuffer& reply);
  // Read request (payload 0xFF) repeated up to retry + 1 times while unanswered.
  static bool SendReadCommand(tyxglib::TCPSocket& socket, std::uint32_t retry, std::uint8_t command,
                              std::uint32_t unit, bool& acknowledged, ctyx::CTyxBuffer& reply,
                              std::uint16_t expected, std::uint32_t channel);
  // One write exchange with the payload; an empty payload sends nothing.
  static bool SendWriteCommand(tyxglib::TCPSocket& socket, std::uint8_t command, std::uint32_t unit,
                               std::uint32_t channel, const ctyx::CTyxBuffer& payload, bool& acknowledged,
                               ctyx::CTyxBuffer& reply);
  // "%02X " of the first min(length - 2, 10) bytes; never the checksum, and
  // only the header of a password or secure-key write.
  static std::string DumpPacket(const std::uint8_t* request, std::uint32_t length);

  // The checksum that follows `count` bytes.
  static std::uint16_t CalcChecksum(const std::uint8_t* bytes, std::size_t count);
  // Writes the checksum of the first length - 2 bytes into the last two.
  static void FillChecksum(std::uint8_t* frame, std::uint32_t length);

  // Classification of a received reply of `length` bytes against the
  // expected payload length; sets `acknowledged`, hands the payload over
  // when answered, and logs the NAK lines.  Returns answered.
  static bool ClassifyUDPReply(const std::uint8_t* reply, std::uint32_t length, std::uint16_t expected,
                               std::uint8_t requestCommand, bool& acknowledged, ctyx::CTyxBuffer& payload);
  static bool ClassifyTCPReply(const std::uint8_t* reply, std::uint32_t length, std::uint16_t expected,
                               bool& acknowledged, ctyx::CTyxBuffer& payload);
  // The reply's payload: M bytes from offset 7 (M from bytes 5 and 6), never
  // more than the reply holds between header and checksum.
  static void HandOverPayload(const std::uint8_t* reply, std::uint32_t length, ctyx::CTyxBuffer& payload);

  // Write codes whose payload is secret (channel password, secure key).
  static bool IsSecretWrite(const std::uint8_t* request, std::uint32_t length);
};
