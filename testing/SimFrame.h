// Frames as a device sees them: requests it receives and replies it sends.
//
// Written from the device's side on purpose and sharing nothing with the
// engine's framing, so that a mistake in one cannot hide behind the same
// mistake in the other.
//
// A frame is a 7-byte header, a payload and a 16-bit checksum (high byte
// first).  Header: byte 0 unit code, 1 zero, 2 channel, 3 direction (0 read,
// 1 write) in requests and 'A'/'N' in replies, 4 command code, 5-6 payload
// length (high byte first).  The checksum is 0x10000 minus the byte sum of
// everything in front of it, kept to 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kAck = 0x41;  // 'A'
constexpr std::uint8_t kNak = 0x4E;  // 'N'
constexpr std::uint8_t kRead = 0;
constexpr std::uint8_t kWrite = 1;

// One request as the device received it.
struct SimRequest {
  std::uint8_t unit = 0;
  std::uint8_t reserved = 0;  // byte 1, always 0 from the engine
  std::uint8_t channel = 0;
  std::uint8_t direction = 0;
  std::uint8_t command = 0;
  Bytes payload;
  bool checksumOk = true;
  Bytes raw;  // every byte of the frame as received
};

class SimFrame {
 public:
  static constexpr std::size_t kHeaderSize = 7;
  static constexpr std::size_t kOverhead = 9;  // header and checksum

  // The checksum that follows these bytes.
  static std::uint16_t Checksum(const std::uint8_t* bytes, std::size_t count);
  static std::uint16_t Checksum(const Bytes& bytes) { return Checksum(bytes.data(), bytes.size()); }
  // True when the last two bytes are the checksum of the ones before.
  static bool HasValidChecksum(const Bytes& frame);

  // A complete frame: header bytes 0 to 4, the payload length, the payload
  // and the checksum.
  static Bytes Make(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t command,
                    const Bytes& payload);
  // The reply a device sends to a request: the request's unit code, 0 and
  // channel in bytes 0 to 2, 'A' or 'N', the request's command code.
  static Bytes Reply(const SimRequest& request, bool acknowledge, const Bytes& payload);
  // Recomputes the checksum in the last two bytes (after a test edited a frame).
  static void Reseal(Bytes& frame);

  // One request from a datagram: the whole datagram is the frame.  Null when
  // it is shorter than a frame or its length field disagrees with its size.
  static std::optional<SimRequest> ParseDatagram(const std::uint8_t* bytes, std::size_t count);

  // "01 00 0B " style text, for failure messages.
  static std::string Hex(const Bytes& bytes);
};

// Cuts a TCP byte stream into request frames.  Bytes stay buffered until a
// whole frame (its length field says how long) has arrived.
class SimFrameReader {
 public:
  void Append(const std::uint8_t* bytes, std::size_t count);
  // The next complete request, or null while one is still incomplete.
  std::optional<SimRequest> Next();
  std::size_t Pending() const { return buffer_.size(); }
  void Reset() { buffer_.clear(); }

 private:
  Bytes buffer_;
};

}  // namespace sim
