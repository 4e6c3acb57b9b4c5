/*
 * Delivers queued notification records to a callback on a thread of its own, oldest first. Post
 * numbers a record, queues it and sets an event; the thread wakes and, until the queue is empty,
 * pops a record, folds later small updates into it, dispatches it and marks it delivered. The
 * posted and delivered numbers share the queue's mutex, and WaitUntilDelivered compares them.
 * Callbacks run without that mutex, so a slow one does not block Post.
 */
#include "core/notify/DaNotifyMessage.h"

#include <chrono>
#include <utility>

#include "core/dataaccess/DaCallback.h"
#include "foundation/Logger.h"
#include "foundation/TyxThread.h"

namespace ctyx {

DaNotifyMessage::DaNotifyMessage() : TyxThread("DaNotifyMessage") {}

DaNotifyMessage::~DaNotifyMessage() {
  // Has to happen here: by the time the base destructor runs, the queue and event are destroyed
  // and the SignalStop override is no longer reached.
  Stop();
  Clear();
}

void DaNotifyMessage::Post(std::unique_ptr<Message> message) {
  if (!message || !IsRunning()) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Numbering and appending under one lock keeps the numbers rising along the queue, which
    // MarkDelivered depends on.
    messages_.push_back({++posted_, std::move(message)});
  }
  // Several posts may end in one wake-up, since OnNewMessage drains the queue and does not take
  // one record per event.
  newMessage_.Set();
}

void DaNotifyMessage::Clear() {
  // Declared outside the locked block, so the records are destroyed after the lock is released.
  std::deque<Queued> dropped;
  {
    std::lock_guard<std::mutex> guard(lock_);
    dropped.swap(messages_);
    // Nothing is left to wait for.
    delivered_ = posted_;
  }
  deliveredChanged_.notify_all();
}

std::unique_ptr<DaNotifyMessage::Message> DaNotifyMessage::Pop(std::uint32_t& remaining) {
  std::lock_guard<std::mutex> guard(lock_);
  remaining = 0;
  if (messages_.empty()) return nullptr;
  std::unique_ptr<Message> head = std::move(messages_.front().message);
  messages_.pop_front();
  remaining = static_cast<std::uint32_t>(messages_.size());
  return head;
}

std::size_t DaNotifyMessage::GetQueuedCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return messages_.size();
}

bool DaNotifyMessage::OnThreadStart() {
  std::lock_guard<std::mutex> guard(lock_);
  // Resets the flag of an earlier stop; otherwise waiters on a restarted thread would give up at
  // once.
  stopping_ = false;
  return true;
}

void DaNotifyMessage::SignalStop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Set under the lock, so a waiter between its test and its sleep cannot miss the notification.
    stopping_ = true;
  }
  deliveredChanged_.notify_all();
  TyxThread::SignalStop();
}

bool DaNotifyMessage::WaitUntilDelivered() {
  if (GetThreadId() == tyxglib::CurrentThreadId()) return false;
  std::unique_lock<std::mutex> guard(lock_);
  // Taken once, so records posted during the wait do not prolong it.
  const std::uint64_t target = posted_;
  // The periodic look at IsRunning covers a thread that ended on its own.
  while (delivered_ < target) {
    if (stopping_ || !IsRunning()) return false;
    deliveredChanged_.wait_for(guard, std::chrono::milliseconds(100));
  }
  return true;
}

void DaNotifyMessage::MarkDelivered() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Folded records count as well: if 2 took in 3 and the head is now 4, delivered becomes 3.
    // With an empty queue it becomes the last number posted.
    delivered_ = messages_.empty() ? posted_ : messages_.front().number - 1;
  }
  deliveredChanged_.notify_all();
}

void DaNotifyMessage::OnThreadRun() {
  for (;;) {
    const int which = tyxglib::WaitForEvents({GetStopEvent(), &newMessage_}, tyxglib::kInfinite);
    // Index 0 is the stop event; records still queued are left undelivered.
    if (which == 0) return;
    if (which != 1) {
      Logger::Log0(Logger::PANIC, "<DaNotifyMessage::OnThreadRun> <Invalid event handle.>");
      return;
    }
    OnNewMessage();
  }
}

void DaNotifyMessage::OnNewMessage() {
  std::uint32_t count = 0;
  std::uint32_t remaining = 0;
  for (std::unique_ptr<Message> message = Pop(remaining); message; message = Pop(remaining)) {
    Coalesce(*message);
    Dispatch(*message);
    // The record is destroyed before waiters learn of its delivery.
    message.reset();
    MarkDelivered();
    // Tested at counts 0, 41, 82 of a batch. With 100 queued and nothing folded, 99 and then 58
    // are logged, but not 17.
    if (count % kBacklogEvery == 0 && remaining > kBacklogEvery) {
      Logger::Log1(Logger::INFO_, "<DaNotifyMessage::OnNewMessage> <Number of unprocessed messages[%u]>",
                   remaining);
    }
    ++count;
    if (GetStopEvent()->IsSet()) return;
  }
}

void DaNotifyMessage::Coalesce(Message& message) {
  if (!message.IsSmallUpdate()) return;
  // Held for the whole walk, because a Post meanwhile would invalidate the deque iterators. Going
  // from front to back merges the changes in posting order.
  std::lock_guard<std::mutex> guard(lock_);
  for (auto it = messages_.begin(); it != messages_.end();) {
    Message& queued = *it->message;
    bool took = false;
    if (queued.IsSmallUpdate()) {
      for (const auto& set : message.GetSets()) {
        std::unique_ptr<ModifiedDeviceInfo> later = queued.Remove(set->GetHandle());
        if (!later) continue;
        set->Merge(later.get());
        took = true;
      }
    }
    // Only a record emptied by this pass is erased; one that was posted empty keeps its place.
    if (took && queued.IsEmpty()) {
      it = messages_.erase(it);
    } else {
      ++it;
    }
  }
}

void DaNotifyMessage::Dispatch(const Message& message) {
  DaCallback* callback = callback_.load();
  if (callback == nullptr) return;
  const auto& sets = message.GetSets();
  if (message.GetClass() == kClassDevice) {
    switch (message.GetKind()) {
      case kDetected:
        for (const auto& s : sets) callback->OnDaDetectDevice(s->GetDeviceType(), s->GetHandle());
        break;
      case kRegistered:
        for (const auto& s : sets) callback->OnDaRegisterDevice(s->GetDeviceType(), s->GetHandle());
        break;
      case kUnregistered:
        for (const auto& s : sets) callback->OnDaUnregisterDevice(s->GetDeviceType(), s->GetHandle());
        break;
      case kUnregisteredAll:
        callback->OnDaUnregisterDeviceAll();
        break;
      case kSmallUpdate:
        for (const auto& s : sets) {
          const std::size_t n = s->GetCount();
          for (std::size_t i = 0; i < n; ++i) {
            const ModifiedItem* item = s->GetItem(i);
            // The last argument marks the final item of a device: three items give false, false,
            // true.
            callback->OnDaUpdateDeviceSmall(s->GetDeviceType(), s->GetHandle(), item->GetKey().c_str(),
                                            item->GetValue(), i + 1 == n);
          }
        }
        break;
      case kAlmostAllUpdate:
        for (const auto& s : sets) {
          callback->OnDaUpdateDeviceAlmostAll(s->GetDeviceType(), s->GetHandle(), s->GetMask());
        }
        break;
      case kBeginRestore:
        callback->OnDaBeginRegisterLoadedDevice();
        break;
      case kEndRestore:
        callback->OnDaEndRegisterLoadedDevice();
        break;
      default:
        break;
    }
  } else if (message.GetClass() == kClassAttribute) {
    if (message.GetKind() != kDead && message.GetKind() != kAlive) return;
    const bool alive = message.GetKind() == kAlive;
    for (const auto& s : sets) callback->OnDaDeviceDeadOrAlive(alive, s->GetDeviceType(), s->GetHandle());
  }
}

}  // namespace ctyx
