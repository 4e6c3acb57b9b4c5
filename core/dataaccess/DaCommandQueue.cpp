/*
 * Holds commands in arrival order behind one mutex, shared by the threads that push, the thread
 * that pops and a sender that withdraws. A command leaves through Pop, Remove or Clear. The first
 * two leave completing it to their caller, while Clear completes the awaited ones itself.
 */
#include "core/dataaccess/DaCommandQueue.h"

#include <algorithm>
#include <utility>

namespace ctyx {

DaCommandQueue::~DaCommandQueue() { Clear(); }

bool DaCommandQueue::Push(DaCommandPtr command) {
  if (!command) return false;
  std::lock_guard<std::mutex> guard(lock_);
  commands_.push_back(std::move(command));
  return true;
}

DaCommandPtr DaCommandQueue::Pop(std::uint32_t& remaining) {
  std::lock_guard<std::mutex> guard(lock_);
  remaining = 0;
  if (commands_.empty()) return nullptr;
  DaCommandPtr head = std::move(commands_.front());
  commands_.pop_front();
  // Counted under the same hold as the pop: with three queued, the caller gets the first and
  // remaining is 2.
  remaining = static_cast<std::uint32_t>(commands_.size());
  return head;
}

bool DaCommandQueue::Remove(const DaCommand* command) {
  std::lock_guard<std::mutex> guard(lock_);
  // Matches by address, so the caller must pass the very object it pushed.
  auto it = std::find_if(commands_.begin(), commands_.end(),
                         [command](const DaCommandPtr& queued) { return queued.get() == command; });
  if (it == commands_.end()) return false;
  commands_.erase(it);
  return true;
}

void DaCommandQueue::Clear() {
  std::deque<DaCommandPtr> dropped;
  {
    std::lock_guard<std::mutex> guard(lock_);
    dropped.swap(commands_);
  }
  // Outside the lock: completing wakes senders.
  for (const DaCommandPtr& command : dropped) {
    if (command->HasDoneEvent()) command->Complete(false);
  }
}

std::uint32_t DaCommandQueue::GetCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<std::uint32_t>(commands_.size());
}

}  // namespace ctyx
