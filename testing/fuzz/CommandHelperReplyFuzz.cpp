// Feeds arbitrary bytes to the classification of one received reply and the
// handover of its payload, over UDP (connection requests) and TCP (every
// other exchange).  Byte 0 picks the transport, bytes 1 and 2 are the
// expected payload length, byte 3 the request's command code; the rest is
// the reply as one receive returned it.  The outcome must follow the rules
// of each transport, and a reply that is not answered must leave the
// caller's buffer alone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "devices/comm/CommandHelper.h"
#include "devices/model/CTyxBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || size > 0xFFFF) return 0;
  const bool udp = (data[0] & 1) != 0;
  const std::uint16_t expected = static_cast<std::uint16_t>(data[1] << 8 | data[2]);
  const std::uint8_t command = data[3];
  const std::uint8_t* reply = data + 4;
  const auto length = static_cast<std::uint32_t>(size - 4);

  static const std::uint8_t kUntouched[3] = {0xEE, 0xEF, 0xF0};
  ctyx::CTyxBuffer payload;
  payload.Set(kUntouched, sizeof kUntouched);
  bool acknowledged = true;
  const bool answered =
      udp ? CommandHelper::ClassifyUDPReply(reply, length, expected, command, acknowledged, payload)
          : CommandHelper::ClassifyTCPReply(reply, length, expected, acknowledged, payload);

  const bool whole = length == static_cast<std::uint32_t>(expected) + CommandHelper::kFrameOverhead;
  const std::uint8_t flag = length > 3 ? reply[3] : 0;
  bool shouldAnswer = false;
  bool shouldAcknowledge = false;
  if (udp) {
    shouldAnswer = whole ? flag == CommandHelper::kAck : (length >= 10 && flag == CommandHelper::kNak);
    shouldAcknowledge = whole && flag == CommandHelper::kAck;
  } else {
    shouldAnswer = length > 0;
    shouldAcknowledge = (whole || length >= 10) && flag == CommandHelper::kAck;
  }
  if (answered != shouldAnswer || acknowledged != shouldAcknowledge) __builtin_trap();

  if (!answered) {
    if (payload.GetSize() != sizeof kUntouched || std::memcmp(payload.GetData(), kUntouched, 3) != 0)
      __builtin_trap();
    return 0;
  }
  // M bytes from offset 7, never more than the reply holds before its checksum.
  std::uint32_t carried = 0;
  if (length > CommandHelper::kFrameOverhead) {
    const std::uint32_t declared = static_cast<std::uint32_t>(reply[5]) << 8 | reply[6];
    carried = std::min(declared, length - CommandHelper::kFrameOverhead);
  }
  if (payload.GetSize() != carried) __builtin_trap();
  if (carried > 0 && std::memcmp(payload.GetData(), reply + CommandHelper::kHeaderSize, carried) != 0)
    __builtin_trap();
  return 0;
}
