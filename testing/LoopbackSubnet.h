// This test process's own loopback segment 127.a.b.0/24.
//
// Every address in 127.0.0.0/8 is local on Linux, so each simulated device
// can take its own address on the real ports of its kind, and test processes
// running side by side each take their own segment: a and b come from the
// process id, and the segment is claimed by binding its broadcast address
// 127.a.b.255 on the four discovery ports (a segment that another process
// holds is skipped).  A broadcast relay hands the datagrams that the engine
// broadcasts to the segment to every simulated device of that port's kind
// attached to it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>

#include "testing/SimBroadcastRelay.h"

namespace sim {

class SimDevice;

class LoopbackSubnet {
 public:
  static constexpr std::uint8_t kFirstHost = 1;
  static constexpr std::uint8_t kLastHost = 253;  // 254 stands for the engine's own side
  static constexpr std::uint16_t kDiscoveryPorts[4] = {51010, 51011, 51012, 51013};

  // The process's segment, claimed on first use.
  static LoopbackSubnet& ForThisProcess();
  // The segment a process id maps to first: a and b each in 1 to 254.
  static std::pair<std::uint8_t, std::uint8_t> SegmentForProcessId(std::uint32_t processId);
  // This process's id (0 when it cannot be read).
  static std::uint32_t CurrentProcessId();

  std::uint8_t A() const { return a_; }
  std::uint8_t B() const { return b_; }
  std::string Address(std::uint8_t host) const;
  // A fresh device address, 127.a.b.1 up to 127.a.b.253, then round again.
  std::string NextAddress();
  std::string BroadcastAddress() const { return Address(255); }
  // The local side of the segment as the engine's discovery is given it.
  std::string LocalAddress() const { return Address(254); }
  static const char* Mask() { return "255.255.255.0"; }
  bool Contains(const std::string& address) const;
  // Whether the broadcast address is bound on every discovery port.
  bool IsBroadcastBound() const { return bound_; }

  // Devices receive the segment's broadcasts while attached.
  void Attach(SimDevice* device);
  void Detach(SimDevice* device);

  ~LoopbackSubnet();
  LoopbackSubnet(const LoopbackSubnet&) = delete;
  LoopbackSubnet& operator=(const LoopbackSubnet&) = delete;

 private:
  LoopbackSubnet();
  bool Claim(std::uint8_t a, std::uint8_t b);

  std::uint8_t a_ = 0;
  std::uint8_t b_ = 0;
  bool bound_ = false;
  SimBroadcastRelay relay_;

  std::mutex mutex_;  // nextHost_
  std::uint8_t nextHost_ = kFirstHost;
};

}  // namespace sim
