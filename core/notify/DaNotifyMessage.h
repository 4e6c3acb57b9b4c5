// The notification thread.  The DataAccess thread never calls the client
// about registry changes itself: it queues a notification record here, and
// this thread delivers the records in order through the DaCallback, after
// folding queued small updates of the same device into the record at hand.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "devices/model/ModifiedDeviceInfoList.h"
#include "foundation/TyxThread.h"
#include "foundation/platform/Event.h"

namespace ctyx {

class DaCallback;

class DaNotifyMessage : public tyxglib::TyxThread {
 public:
  // Message classes and kinds.
  static constexpr std::uint32_t kClassDevice = 1;
  static constexpr std::uint32_t kClassAttribute = 2;
  static constexpr std::uint32_t kDetected = 1;
  static constexpr std::uint32_t kRegistered = 2;
  static constexpr std::uint32_t kUnregistered = 3;
  static constexpr std::uint32_t kUnregisteredAll = 4;
  static constexpr std::uint32_t kSmallUpdate = 5;
  static constexpr std::uint32_t kAlmostAllUpdate = 6;
  static constexpr std::uint32_t kDead = 7;
  static constexpr std::uint32_t kAlive = 8;
  static constexpr std::uint32_t kBeginRestore = 9;
  static constexpr std::uint32_t kEndRestore = 10;
  // Every so many deliveries the backlog may be logged.
  static constexpr std::uint32_t kBacklogEvery = 41;

  // A notification record: change sets of devices, with the class in the
  // first header word and the kind in the second.
  class Message : public ModifiedDeviceInfoList {
   public:
    Message(std::uint32_t messageClass, std::uint32_t kind) : ModifiedDeviceInfoList(messageClass, kind) {}
    std::uint32_t GetClass() const { return GetHeaderWord1(); }
    std::uint32_t GetKind() const { return GetHeaderWord2(); }
    bool IsSmallUpdate() const { return GetClass() == kClassDevice && GetKind() == kSmallUpdate; }
  };

  DaNotifyMessage();
  ~DaNotifyMessage() override;

  // Set before the thread starts; not owned.
  void SetCallback(DaCallback* callback) { callback_.store(callback); }
  DaCallback* GetCallback() const { return callback_.load(); }

  // Appends the message and wakes the thread; discarded while the thread
  // does not run.  Called by the DataAccess thread only.
  void Post(std::unique_ptr<Message> message);
  // Deletes every queued message.
  void Clear();
  // The head, and how many are left after it (0 when empty).
  std::unique_ptr<Message> Pop(std::uint32_t& remaining);
  std::size_t GetQueuedCount() const;

  // Merges the queued small updates of the devices the message names into
  // it (small updates only); queued messages left without change sets go.
  void Coalesce(Message& message);
  // Calls the callback for the message.
  void Dispatch(const Message& message);

  // Waits until every message posted before the call has been delivered
  // (those folded into a delivered one included).  False at once on this
  // thread, which would wait for itself, and when the thread does not run
  // or stops meanwhile.
  bool WaitUntilDelivered();
  void SignalStop() override;

 protected:
  bool OnThreadStart() override;
  void OnThreadRun() override;
  void OnThreadEnd() override {}

 private:
  struct Queued {
    std::uint64_t number;  // in posting order, from 1
    std::unique_ptr<Message> message;
  };

  void OnNewMessage();
  // After a delivery: everything posted before the new head is delivered.
  void MarkDelivered();

  tyxglib::Event newMessage_{false, false};
  mutable std::mutex lock_;
  std::deque<Queued> messages_;
  // Guarded by lock_.
  std::uint64_t posted_ = 0;
  std::uint64_t delivered_ = 0;
  bool stopping_ = false;
  std::condition_variable deliveredChanged_;
  std::atomic<DaCallback*> callback_{nullptr};
};

}  // namespace ctyx
