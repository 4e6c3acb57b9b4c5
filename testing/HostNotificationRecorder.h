// A host's notification function for bridge tests: a plain function, as a
// host registers through TYXLIB_SetCallbackProc, that records every call
// with its thread and lets a test wait for codes.  One recorder per process
// (the bridge has one registered function); a test may give it an action to
// run inside the host function, after the call is recorded.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "bridge/Enumerations.h"

namespace tessaly::testing {

struct HostNotification {
  CorvaneTessalyEngine::Notification code;
  int param1;
  int param2;
  std::thread::id thread;
};

class HostNotificationRecorder {
 public:
  using Action = std::function<void(const HostNotification&)>;

  static HostNotificationRecorder& Instance() {
    static HostNotificationRecorder recorder;
    return recorder;
  }

  // The function to register.
  static void Proc(CorvaneTessalyEngine::Notification code, int param1, int param2) {
    Instance().Record({code, param1, param2, std::this_thread::get_id()});
  }

  void Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    calls_.clear();
    action_ = nullptr;
  }
  void SetAction(Action action) {
    std::lock_guard<std::mutex> guard(lock_);
    action_ = std::move(action);
  }
  std::vector<HostNotification> Calls() const {
    std::lock_guard<std::mutex> guard(lock_);
    return calls_;
  }
  std::vector<HostNotification> Of(CorvaneTessalyEngine::Notification code) const {
    std::vector<HostNotification> result;
    for (const HostNotification& n : Calls()) {
      if (n.code == code) result.push_back(n);
    }
    return result;
  }
  // Calls of the code whose first parameter is param1 (any when param1 is -1).
  std::size_t Count(CorvaneTessalyEngine::Notification code, int param1 = -1) const {
    std::size_t count = 0;
    for (const HostNotification& n : Calls()) {
      if (n.code == code && (param1 == -1 || n.param1 == param1)) ++count;
    }
    return count;
  }
  bool WaitFor(CorvaneTessalyEngine::Notification code, std::size_t count, std::uint32_t timeoutMs,
               int param1 = -1) const {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
      std::size_t seen = 0;
      for (const HostNotification& n : calls_) {
        if (n.code == code && (param1 == -1 || n.param1 == param1)) ++seen;
      }
      return seen >= count;
    });
  }

 private:
  HostNotificationRecorder() = default;

  void Record(const HostNotification& n) {
    Action action;
    {
      std::lock_guard<std::mutex> guard(lock_);
      calls_.push_back(n);
      action = action_;
    }
    changed_.notify_all();
    if (action) action(n);
  }

  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<HostNotification> calls_;
  Action action_;
};

}  // namespace tessaly::testing
