// Feeds arbitrary bytes to the decoder of the transmitter information block
// a receiver reports for a channel.  A block that decodes must encode to the
// bytes it was read from, and decode from those to an equal object; one that
// does not decode must leave the object as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "devices/model/CGNZInformation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const auto n = static_cast<std::uint32_t>(size);
  ctyx::CGNZInformation info;
  if (!info.CreateFrom(data, n)) {
    if (!(info == ctyx::CGNZInformation())) __builtin_trap();
    return 0;
  }
  std::vector<std::uint16_t> power;
  std::vector<std::uint8_t> lcf;
  info.GetRfPower(power);
  info.GetLCF(lcf);
  const std::size_t encoded = 8 + 2 * power.size() + lcf.size();
  std::vector<std::uint8_t> buffer(encoded + 4, 0xEE);
  if (!info.Encode(buffer.data(), static_cast<std::uint32_t>(buffer.size()))) __builtin_trap();
  // A block whose low-cut count is 0 may end before its phantom byte; every
  // byte that was there must come back.
  if (encoded > size + 1 || std::memcmp(buffer.data(), data, std::min(encoded, size)) != 0) __builtin_trap();
  if (buffer[encoded] != 0xEE) __builtin_trap();  // nothing written past the block
  ctyx::CGNZInformation again;
  if (!again.CreateFrom(buffer.data(), static_cast<std::uint32_t>(encoded)) || !(again == info))
    __builtin_trap();
  return 0;
}
