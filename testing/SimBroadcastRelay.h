// Hands the broadcasts of any one segment to simulated devices, as the
// loopback segment does for its own: the relay holds the segment's broadcast
// address a.b.c.255 on the four discovery ports (a socket bound to a device's
// own address never sees a broadcast) and passes each datagram to every
// attached device of that port's kind, which answers from its own address.
// Used where devices sit on a real segment, such as a network namespace.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/platform/Socket.h"

namespace sim {

class SimDevice;

class SimBroadcastRelay {
 public:
  SimBroadcastRelay() = default;
  ~SimBroadcastRelay();
  SimBroadcastRelay(const SimBroadcastRelay&) = delete;
  SimBroadcastRelay& operator=(const SimBroadcastRelay&) = delete;

  // Binds the broadcast address on the discovery ports and starts relaying;
  // false when an address cannot be bound.
  bool Start(const std::string& broadcastAddress);
  void Stop();

  // No datagram reaches a device after Detach has returned.
  void Attach(SimDevice* device);
  void Detach(SimDevice* device);

 private:
  void Run();

  tyxglib::Socket sockets_[4];
  tyxglib::SocketPoller poller_;
  std::thread thread_;
  std::mutex mutex_;  // devices_, stop_
  std::vector<SimDevice*> devices_;
  bool stop_ = false;
};

}  // namespace sim
