/*
 * Picks this process's 127.a.b segment and hands out addresses in it. The constructor turns the
 * process id into a starting index and lets Claim try one segment after another until the relay
 * binds a broadcast address. Attach and Detach go straight to that relay. The mutex guards just
 * the address counter, since a_ and b_ stay fixed after construction.
 */
#include "testing/LoopbackSubnet.h"

#include <string>
#include <tuple>

#include "foundation/platform/Socket.h"
#include "testing/LoopbackTestAddress.h"

namespace sim {

namespace {

constexpr std::uint32_t kSegments = 254u * 254u;

std::pair<std::uint8_t, std::uint8_t> SegmentForIndex(std::uint32_t index) {
  // Index 255 gives {2, 2}, 64515 gives {254, 254} and 64516 starts over at {1, 1}, so neither
  // octet is ever 0 or 255.
  index %= kSegments;
  return {static_cast<std::uint8_t>(1 + index / 254), static_cast<std::uint8_t>(1 + index % 254)};
}

}  // namespace

std::uint32_t LoopbackSubnet::CurrentProcessId() { return tessaly::testing::TestProcessId(); }

std::pair<std::uint8_t, std::uint8_t> LoopbackSubnet::SegmentForProcessId(std::uint32_t processId) {
  return SegmentForIndex(processId);
}

LoopbackSubnet& LoopbackSubnet::ForThisProcess() {
  static LoopbackSubnet subnet;
  return subnet;
}

LoopbackSubnet::LoopbackSubnet() {
  const std::uint32_t first = CurrentProcessId() % kSegments;
  // A segment that another test process holds is skipped; 64 tries are far
  // more than the processes that run at once.
  for (std::uint32_t i = 0; i < 64; ++i) {
    const auto [a, b] = SegmentForIndex(first + i);
    if (Claim(a, b)) return;
  }
  // Nothing could be claimed: keep the first segment without broadcasts.
  std::tie(a_, b_) = SegmentForIndex(first);
}

LoopbackSubnet::~LoopbackSubnet() = default;

bool LoopbackSubnet::Claim(std::uint8_t a, std::uint8_t b) {
  // Stored before Start, because BroadcastAddress() is built from these two members.
  a_ = a;
  b_ = b;
  bound_ = relay_.Start(BroadcastAddress());
  return bound_;
}

std::string LoopbackSubnet::Address(std::uint8_t host) const {
  return "127." + std::to_string(a_) + "." + std::to_string(b_) + "." + std::to_string(host);
}

std::string LoopbackSubnet::NextAddress() {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::uint8_t host = nextHost_;
  nextHost_ = nextHost_ >= kLastHost ? kFirstHost : static_cast<std::uint8_t>(nextHost_ + 1);
  return Address(host);
}

bool LoopbackSubnet::Contains(const std::string& address) const {
  std::uint32_t value = 0;
  if (!tyxglib::ParseIPv4(address.c_str(), value)) return false;
  // The mask drops the host octet, so 127.a.b.9 and 127.a.b.255 both count as inside.
  return (value & 0x00FFFFFFu) == tyxglib::MakeIPv4(127, a_, b_, 0);
}

void LoopbackSubnet::Attach(SimDevice* device) { relay_.Attach(device); }

void LoopbackSubnet::Detach(SimDevice* device) { relay_.Detach(device); }

}  // namespace sim
