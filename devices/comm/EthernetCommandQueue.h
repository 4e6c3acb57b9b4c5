// First-in first-out commands of one polling worker, under their own lock.
// The lock is innermost: nothing else is locked while it is held.
#pragma once

#include <cstdint>
#include <deque>

#include "devices/comm/EthernetCommand.h"
#include "foundation/platform/Lock.h"

namespace ctyx {

class EthernetCommandQueue {
 public:
  EthernetCommandQueue() = default;
  // Clear: queued commands complete with false.
  virtual ~EthernetCommandQueue();
  EthernetCommandQueue(const EthernetCommandQueue&) = delete;
  EthernetCommandQueue& operator=(const EthernetCommandQueue&) = delete;

  // Appends at the tail; false for a null command.
  bool Push(EthernetCommandPtr command);
  // The head command, or null when the queue is empty.
  EthernetCommandPtr Pop();
  // Takes the command out if it is still queued; false when it is not (the
  // worker has taken it).  Serialised with Pop, so never both.
  bool Remove(const EthernetCommand* command);
  // Empties the queue, completing every command with false.
  void Clear();
  std::uint32_t GetCount() const;

 private:
  mutable tyxglib::CriticalSection lock_;
  std::deque<EthernetCommandPtr> commands_;
};

}  // namespace ctyx
