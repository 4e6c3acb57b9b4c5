// The fixed waits of the polling workers, gathered in one profile so that
// tests can shorten them.  The engine never changes them; a test installs a
// shorter profile with PollingTimings::Scope and gets the defaults back when
// the scope ends.  The intervals, time-outs and retry counts that the host
// configures live in CPollingConfig, not here.
#pragma once

#include <cstdint>

namespace ctyx {

struct PollingTimings {
  // How long PollingWorker::SendCommand waits for the worker to complete a command.
  std::uint32_t commandWaitMs = 10000;
  // Pause after each successful command; the only point where a stop interrupts a batch.
  std::uint32_t pauseAfterCommandMs = 10;
  // Wait before the first tick of a worker thread.
  std::uint32_t firstWaitMs = 1;
  // Failed polls in a row that close the connection and report the device dead.
  std::uint32_t failedPollLimit = 3;
  // A stop ends the worker's exchange in progress at once.  Off, a stop waits
  // until the exchange has run out; a benchmark compares the two.
  bool stopEndsExchange = true;

  static PollingTimings Defaults() { return {}; }
  // The profile in force; safe to call from any thread.
  static PollingTimings Get();
  static void Set(const PollingTimings& timings);

  // Installs a profile for the lifetime of a scope and restores the one
  // before.  Set it before the workers under test start.
  class Scope;
};

class PollingTimings::Scope {
 public:
  explicit Scope(const PollingTimings& timings) : previous_(Get()) { Set(timings); }
  ~Scope() { Set(previous_); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  PollingTimings previous_;
};

}  // namespace ctyx
