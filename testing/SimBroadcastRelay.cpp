/*
 * Listens on the four discovery ports of one broadcast address and passes each datagram to the
 * attached devices of that port. Start binds the sockets and launches the thread that runs Run;
 * Stop ends it. The mutex guards the device list and the stop flag, which callers share with that
 * thread.
 */
#include "testing/SimBroadcastRelay.h"

#include <algorithm>

#include "testing/LoopbackSubnet.h"
#include "testing/SimDevice.h"

namespace sim {

// The thread must be joined before the members it uses go away.
SimBroadcastRelay::~SimBroadcastRelay() { Stop(); }

bool SimBroadcastRelay::Start(const std::string& broadcastAddress) {
  if (thread_.joinable()) return false;
  std::uint32_t address = 0;
  if (!tyxglib::ParseIPv4(broadcastAddress.c_str(), address)) return false;
  for (int i = 0; i < 4; ++i) {
    if (sockets_[i].Create(tyxglib::SocketKind::kUdp) != 0 ||
        sockets_[i].Bind(tyxglib::SocketAddress{address, LoopbackSubnet::kDiscoveryPorts[i]}) != 0) {
      // All four ports or none: sockets already bound are released, so Start can be called again
      // with another address.
      for (auto& s : sockets_) s.Close();
      return false;
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = false;
  }
  thread_ = std::thread([this] { Run(); });
  return true;
}

void SimBroadcastRelay::Stop() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    // Set the flag first, then wake: Run checks it only between waits.
    poller_.Wake();
    thread_.join();
  }
  // Closed after the join, since Run may still be reading from them.
  for (auto& s : sockets_) s.Close();
}

void SimBroadcastRelay::Attach(SimDevice* device) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (std::find(devices_.begin(), devices_.end(), device) == devices_.end()) devices_.push_back(device);
}

void SimBroadcastRelay::Detach(SimDevice* device) {
  std::lock_guard<std::mutex> lock(mutex_);
  devices_.erase(std::remove(devices_.begin(), devices_.end(), device), devices_.end());
}

void SimBroadcastRelay::Run() {
  const tyxglib::Socket* sockets[4] = {&sockets_[0], &sockets_[1], &sockets_[2], &sockets_[3]};
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
    }
    bool ready[4] = {};
    if (poller_.Wait(sockets, 4, 0xFFFFFFFFu, ready) != 0) continue;
    for (int i = 0; i < 4; ++i) {
      if (!ready[i]) continue;
      std::uint8_t buffer[2048];
      std::size_t received = 0;
      tyxglib::SocketAddress from;
      if (sockets_[i].ReceiveFrom(buffer, sizeof buffer, received, &from) != 0) continue;
      const Bytes datagram(buffer, buffer + received);
      // Delivered under the lock, so that Detach is final.
      std::lock_guard<std::mutex> lock(mutex_);
      // PostBroadcast runs with the mutex held, so it must not call Attach or Detach on this
      // relay.
      for (SimDevice* device : devices_) {
        if (device->GetUdpPort() == LoopbackSubnet::kDiscoveryPorts[i]) device->PostBroadcast(datagram, from);
      }
    }
  }
}

}  // namespace sim
