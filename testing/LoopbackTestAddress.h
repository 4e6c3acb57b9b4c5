// A loopback address of this test process's own, 127.a.b.c with a, b and c
// taken from the process id, for socket tests that bind peers on ephemeral
// ports: test processes running side by side never share a peer address.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace tessaly::testing {

// /proc/self names the process; read through the standard library so that
// tests and the simulator need no system header.  0 when it cannot be read.
inline std::uint32_t TestProcessId() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self", error);
  if (error) return 0;
  try {
    return static_cast<std::uint32_t>(std::stoul(self.filename().string()));
  } catch (...) {
    return 0;
  }
}

// Octets 2 to 4 of the address; a stays within 192 to 254 (clear of
// 127.255.255.255).
struct LoopbackOctets {
  std::uint8_t a, b, c;
};

inline LoopbackOctets OwnLoopbackOctets() {
  const std::uint32_t pid = TestProcessId();
  return {static_cast<std::uint8_t>(192 + (pid >> 16) % 63), static_cast<std::uint8_t>(pid >> 8),
          static_cast<std::uint8_t>(pid)};
}

inline std::string LoopbackText(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  return "127." + std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c);
}

inline std::string OwnLoopbackAddress() {
  const LoopbackOctets o = OwnLoopbackOctets();
  return LoopbackText(o.a, o.b, o.c);
}

}  // namespace tessaly::testing
