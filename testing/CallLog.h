// The recording half of a test's callback recorder: the calls in the order
// they came, under one lock, waits for a condition over them, and an action
// run on the calling thread after each call is recorded, outside the lock, so
// that it may call back into the code under test.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace tessaly::testing {

template <class Call>
class CallLog {
 public:
  using Calls = std::vector<Call>;
  using Action = std::function<void(const Call&)>;

  void Add(const Call& call) {
    Action action;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      calls_.push_back(call);
      action = action_;
    }
    changed_.notify_all();
    if (action) action(call);
  }
  void SetAction(Action action) {
    std::lock_guard<std::mutex> lock(mutex_);
    action_ = std::move(action);
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
  }

  Calls Snapshot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  template <class Match>
  Calls Of(const Match& match) const {
    Calls out;
    for (const Call& call : Snapshot()) {
      if (match(call)) out.push_back(call);
    }
    return out;
  }
  template <class Match>
  std::size_t Count(const Match& match) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return CountLocked(match);
  }
  bool WaitUntil(const std::function<bool(const Calls&)>& predicate, std::uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return predicate(calls_); });
  }
  // Waits until count calls match.
  template <class Match>
  bool WaitFor(const Match& match, std::size_t count, std::uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return CountLocked(match) >= count; });
  }

 private:
  template <class Match>
  std::size_t CountLocked(const Match& match) const {
    std::size_t n = 0;
    for (const Call& call : calls_) {
      if (match(call)) ++n;
    }
    return n;
  }

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  Calls calls_;
  Action action_;
};

}  // namespace tessaly::testing
