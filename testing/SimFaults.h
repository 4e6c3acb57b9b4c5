// Misbehaviour a simulated device can be told to show, per request.
//
// A fault rule matches requests (transport, direction, command, channel),
// lets `skip` matching requests pass and then applies its fault to the next
// `count` of them (0: to every later one).  Occurrences are counted from the
// moment the rule is added.
#pragma once

#include <cstddef>
#include <cstdint>

#include "testing/SimFrame.h"

namespace sim {

enum class Transport { kAny, kUdp, kTcp };

enum class FaultKind {
  kNone,
  kNoAnswer,     // the request is journalled and never answered
  kRefuse,       // an 'N' reply; `length` is its total length in bytes (0: the answer's length)
  kLate,         // the answer, sent `delayMs` after the request
  kSplit,        // the answer in two sends: its first `length` bytes, a pause of `delayMs`, the rest
  kShort,        // only the first `length` bytes of the answer
  kOverLong,     // the answer with `length` extra payload bytes (length field and checksum agree)
  kLengthLie,    // the answer with its length field set to `length`, nothing else changed
  kBadChecksum,  // the answer with its checksum one off
  kClose,        // the TCP connection is closed instead of answering (UDP: no answer)
  kReset,        // the TCP connection is reset instead of answering (UDP: no answer)
  kRaw,          // exactly `bytes` instead of the answer
  kTwice,        // the answer sent `delayMs` after the request and once more `againMs` after that
};

struct Fault {
  FaultKind kind = FaultKind::kNone;
  std::uint32_t delayMs = 0;
  std::size_t length = 0;
  Bytes bytes;
  std::uint32_t againMs = 0;

  static Fault NoAnswer() { return {FaultKind::kNoAnswer, 0, 0, {}, 0}; }
  static Fault Refuse(std::size_t totalLength = 0) { return {FaultKind::kRefuse, 0, totalLength, {}, 0}; }
  static Fault Late(std::uint32_t delayMs) { return {FaultKind::kLate, delayMs, 0, {}, 0}; }
  static Fault Split(std::size_t firstBytes, std::uint32_t pauseMs) {
    return {FaultKind::kSplit, pauseMs, firstBytes, {}, 0};
  }
  static Fault Short(std::size_t bytes) { return {FaultKind::kShort, 0, bytes, {}, 0}; }
  static Fault OverLong(std::size_t extraBytes) { return {FaultKind::kOverLong, 0, extraBytes, {}, 0}; }
  static Fault LengthLie(std::size_t declared) { return {FaultKind::kLengthLie, 0, declared, {}, 0}; }
  static Fault BadChecksum() { return {FaultKind::kBadChecksum, 0, 0, {}, 0}; }
  static Fault Close() { return {FaultKind::kClose, 0, 0, {}, 0}; }
  static Fault Reset() { return {FaultKind::kReset, 0, 0, {}, 0}; }
  static Fault Twice(std::uint32_t delayMs, std::uint32_t againMs) {
    return {FaultKind::kTwice, delayMs, 0, {}, againMs};
  }
  static Fault Raw(Bytes reply) { return {FaultKind::kRaw, 0, 0, std::move(reply), 0}; }
};

// Which requests a rule applies to; -1 matches any value.
struct Match {
  Transport transport = Transport::kAny;
  int direction = -1;
  int command = -1;
  int channel = -1;

  static Match Any() { return {}; }
  static Match Tcp(int command = -1, int channel = -1) { return {Transport::kTcp, -1, command, channel}; }
  static Match TcpRead(int command, int channel = -1) { return {Transport::kTcp, kRead, command, channel}; }
  static Match TcpWrite(int command, int channel = -1) { return {Transport::kTcp, kWrite, command, channel}; }
  static Match Udp(int command = -1) { return {Transport::kUdp, -1, command, -1}; }

  bool Matches(Transport t, const SimRequest& r) const {
    return (transport == Transport::kAny || transport == t) && (direction < 0 || direction == r.direction) &&
           (command < 0 || command == r.command) && (channel < 0 || channel == r.channel);
  }
};

struct FaultRule {
  Match match;
  Fault fault;
  std::uint32_t skip = 0;
  std::uint32_t count = 1;  // 0: every matching request after the skipped ones
  std::uint32_t seen = 0;   // matching requests so far
};

}  // namespace sim
