// Waits that tests share: polling a condition until it holds, and a call that
// must return in time or end the process as a deadlock.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <utility>

namespace tessaly::testing {

// Waits until the condition holds or the time is up; a last look decides.
template <class F>
bool Eventually(F&& condition, std::uint32_t timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Runs a call on a thread of its own; a call that does not return in time is
// a deadlock, and the process ends rather than hang the run.
template <class F>
auto WithinOrAbort(std::uint32_t timeoutMs, const char* what, F&& call) {
  auto future = std::async(std::launch::async, std::forward<F>(call));
  if (future.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) {
    std::fprintf(stderr, "%s did not return within %u ms: deadlock\n", what, timeoutMs);
    std::abort();
  }
  return future.get();
}

}  // namespace tessaly::testing
