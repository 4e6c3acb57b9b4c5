#include "devices/comm/PollingTimings.h"

#include <atomic>

namespace ctyx {

namespace {

// One atomic per field: workers read single values at different moments,
// so a profile need not change as a whole.
std::atomic<std::uint32_t> gCommandWaitMs{PollingTimings{}.commandWaitMs};
std::atomic<std::uint32_t> gPauseAfterCommandMs{PollingTimings{}.pauseAfterCommandMs};
std::atomic<std::uint32_t> gFirstWaitMs{PollingTimings{}.firstWaitMs};
std::atomic<std::uint32_t> gFailedPollLimit{PollingTimings{}.failedPollLimit};
std::atomic<bool> gStopEndsExchange{PollingTimings{}.stopEndsExchange};

}  // namespace

PollingTimings PollingTimings::Get() {
  PollingTimings t;
  t.commandWaitMs = gCommandWaitMs.load();
  t.pauseAfterCommandMs = gPauseAfterCommandMs.load();
  t.firstWaitMs = gFirstWaitMs.load();
  t.failedPollLimit = gFailedPollLimit.load();
  t.stopEndsExchange = gStopEndsExchange.load();
  return t;
}

void PollingTimings::Set(const PollingTimings& timings) {
  gCommandWaitMs.store(timings.commandWaitMs);
  gPauseAfterCommandMs.store(timings.pauseAfterCommandMs);
  gFirstWaitMs.store(timings.firstWaitMs);
  gFailedPollLimit.store(timings.failedPollLimit);
  gStopEndsExchange.store(timings.stopEndsExchange);
}

}  // namespace ctyx
