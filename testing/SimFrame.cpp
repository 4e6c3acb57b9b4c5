/*
 * Builds reply and request frames and decodes received ones. Make lays out the bytes and leaves
 * the checksum to Reseal; ParseDatagram and SimFrameReader::Next check the size before both hand
 * over to Decode. A wrong checksum does not reject a frame but is recorded in the request, so the
 * device can decide how to answer.
 */
#include "testing/SimFrame.h"

#include <algorithm>
#include <cstdio>

namespace sim {

// The outer cast turns 0x10000 into 0 when the low 16 bits of the sum are zero.
std::uint16_t SimFrame::Checksum(const std::uint8_t* bytes, std::size_t count) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<std::uint16_t>(0x10000u - (sum & 0xFFFFu));
}

bool SimFrame::HasValidChecksum(const Bytes& frame) {
  if (frame.size() < 2) return false;
  const std::uint16_t carried = static_cast<std::uint16_t>((frame[frame.size() - 2] << 8) | frame.back());
  return carried == Checksum(frame.data(), frame.size() - 2);
}

// The two length bytes can describe payloads of up to 65535 bytes.
Bytes SimFrame::Make(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t command,
                     const Bytes& payload) {
  Bytes frame(payload.size() + kOverhead);
  frame[0] = b0;
  frame[1] = b1;
  frame[2] = b2;
  frame[3] = b3;
  frame[4] = command;
  frame[5] = static_cast<std::uint8_t>(payload.size() >> 8);
  frame[6] = static_cast<std::uint8_t>(payload.size() & 0xFF);
  std::copy(payload.begin(), payload.end(), frame.begin() + kHeaderSize);
  Reseal(frame);
  return frame;
}

Bytes SimFrame::Reply(const SimRequest& request, bool acknowledge, const Bytes& payload) {
  return Make(request.unit, 0, request.channel, acknowledge ? kAck : kNak, request.command, payload);
}

void SimFrame::Reseal(Bytes& frame) {
  if (frame.size() < 2) return;
  const std::uint16_t sum = Checksum(frame.data(), frame.size() - 2);
  frame[frame.size() - 2] = static_cast<std::uint8_t>(sum >> 8);
  frame[frame.size() - 1] = static_cast<std::uint8_t>(sum & 0xFF);
}

namespace {

// Needs at least kOverhead bytes: with fewer, the payload range would end before it begins. Both
// callers ensure this.
SimRequest Decode(const std::uint8_t* bytes, std::size_t count) {
  SimRequest request;
  request.unit = bytes[0];
  request.reserved = bytes[1];
  request.channel = bytes[2];
  request.direction = bytes[3];
  request.command = bytes[4];
  request.payload.assign(bytes + SimFrame::kHeaderSize, bytes + count - 2);
  request.raw.assign(bytes, bytes + count);
  request.checksumOk = SimFrame::HasValidChecksum(request.raw);
  return request;
}

std::size_t DeclaredLength(const std::uint8_t* header) {
  return (static_cast<std::size_t>(header[5]) << 8) | header[6];
}

}  // namespace

std::optional<SimRequest> SimFrame::ParseDatagram(const std::uint8_t* bytes, std::size_t count) {
  if (count < kOverhead) return std::nullopt;
  if (DeclaredLength(bytes) + kOverhead != count) return std::nullopt;
  return Decode(bytes, count);
}

std::string SimFrame::Hex(const Bytes& bytes) {
  std::string text;
  // Two hex digits, a space and the terminating zero.
  char part[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(part, sizeof part, "%02X ", b);
    text += part;
  }
  return text;
}

void SimFrameReader::Append(const std::uint8_t* bytes, std::size_t count) {
  buffer_.insert(buffer_.end(), bytes, bytes + count);
}

// Returns one request per call, so callers repeat it until null to drain several frames that
// arrived together.
std::optional<SimRequest> SimFrameReader::Next() {
  if (buffer_.size() < SimFrame::kHeaderSize) return std::nullopt;
  // A payload length of 1 gives 10 bytes. Anything beyond that stays buffered as the start of the
  // next frame.
  const std::size_t total = DeclaredLength(buffer_.data()) + SimFrame::kOverhead;
  if (buffer_.size() < total) return std::nullopt;
  SimRequest request = Decode(buffer_.data(), total);
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(total));
  return request;
}

}  // namespace sim
