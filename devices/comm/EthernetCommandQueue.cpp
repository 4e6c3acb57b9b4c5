/*
 * Passes shared commands from senders to a worker through a deque touched only under its lock. A
 * command leaves by one of Pop, Remove or Clear, and only Clear completes it; after the other two,
 * completion is up to the caller.
 */
#include "devices/comm/EthernetCommandQueue.h"

#include <algorithm>
#include <mutex>

namespace ctyx {

EthernetCommandQueue::~EthernetCommandQueue() { Clear(); }

bool EthernetCommandQueue::Push(EthernetCommandPtr command) {
  if (!command) return false;
  tyxglib::ScopedLock lock(lock_);
  commands_.push_back(std::move(command));
  return true;
}

EthernetCommandPtr EthernetCommandQueue::Pop() {
  tyxglib::ScopedLock lock(lock_);
  if (commands_.empty()) return nullptr;
  EthernetCommandPtr head = std::move(commands_.front());
  commands_.pop_front();
  return head;
}

bool EthernetCommandQueue::Remove(const EthernetCommand* command) {
  if (command == nullptr) return false;
  tyxglib::ScopedLock lock(lock_);
  // Matches by address without dereferencing the pointer, so commands with equal contents stay
  // distinct.
  auto it = std::find_if(commands_.begin(), commands_.end(),
                         [command](const EthernetCommandPtr& queued) { return queued.get() == command; });
  if (it == commands_.end()) return false;
  commands_.erase(it);
  return true;
}

void EthernetCommandQueue::Clear() {
  std::deque<EthernetCommandPtr> taken;
  {
    tyxglib::ScopedLock lock(lock_);
    // The swap fixes which commands are cleared: one pushed after the lock is released stays
    // queued.
    taken.swap(commands_);
  }
  // Completed outside the lock: signalling takes the events' own lock.
  for (const EthernetCommandPtr& command : taken) command->Complete(false);
}

std::uint32_t EthernetCommandQueue::GetCount() const {
  tyxglib::ScopedLock lock(lock_);
  return static_cast<std::uint32_t>(commands_.size());
}

}  // namespace ctyx
