// Feeds arbitrary bytes to the check of a discovery reply.  Byte 0 is the
// command code of the request, bytes 1 to 4 the segment's broadcast address;
// the next 13 bytes are the reply (shorter inputs are padded with zeros, as
// the finder only ever examines 13-byte datagrams).  A reply taken for a
// device must echo the command, carry a valid checksum and name an address
// that can be polled.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "devices/comm/CommandHelper.h"
#include "devices/comm/DeviceFinder.h"
#include "foundation/platform/Socket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  using ctyx::DeviceFinder;
  const std::uint8_t command = data[0];
  const std::uint32_t broadcast = tyxglib::MakeIPv4(data[1], data[2], data[3], data[4]);
  std::uint8_t reply[DeviceFinder::kReplySize] = {};
  std::memcpy(reply, data + 5, std::min<std::size_t>(size - 5, sizeof reply));

  std::uint32_t address = 0;
  const DeviceFinder::ReplyVerdict verdict = DeviceFinder::ExamineReply(reply, command, broadcast, address);
  if (address != tyxglib::MakeIPv4(reply[7], reply[8], reply[9], reply[10])) __builtin_trap();
  if (verdict != DeviceFinder::ReplyVerdict::kDevice) return 0;
  if (reply[4] != command) __builtin_trap();
  const std::uint16_t checksum = static_cast<std::uint16_t>(reply[11] << 8 | reply[12]);
  if (checksum != CommandHelper::CalcChecksum(reply, sizeof reply - 2)) __builtin_trap();
  if (!DeviceFinder::IsDeviceAddress(address) || address == broadcast) __builtin_trap();
  // The text the finder reports parses back to the same address.
  std::uint32_t parsed = 0;
  if (!tyxglib::ParseIPv4(tyxglib::FormatIPv4(address).c_str(), parsed) || parsed != address)
    __builtin_trap();
  return 0;
}
