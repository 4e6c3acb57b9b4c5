// A FIFO of commands under its own lock, each operation one short hold.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

#include "core/dataaccess/DaCommand.h"

namespace ctyx {

class DaCommandQueue {
 public:
  DaCommandQueue() = default;
  virtual ~DaCommandQueue();
  DaCommandQueue(const DaCommandQueue&) = delete;
  DaCommandQueue& operator=(const DaCommandQueue&) = delete;

  // Appends at the tail; false for null.
  bool Push(DaCommandPtr command);
  // Takes the head; remaining is the number left after it (0 when empty).
  DaCommandPtr Pop(std::uint32_t& remaining);
  // Unlinks the command; false when it is not queued.
  bool Remove(const DaCommand* command);
  // Empties the queue: a command that a sender waits for completes with
  // false, the others go.
  void Clear();
  std::uint32_t GetCount() const;
  bool IsEmpty() const { return GetCount() == 0; }

 private:
  mutable std::mutex lock_;
  std::deque<DaCommandPtr> commands_;
};

}  // namespace ctyx
