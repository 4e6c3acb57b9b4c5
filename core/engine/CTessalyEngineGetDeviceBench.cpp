// GetDevice while 64 receivers polled every 50 ms flood DataAccess with
// updates (every poll finds a changed RSSI), against the same call on the
// same engine with the devices quiet, interleaved round by round.  The
// DataAccess thread takes a waiting request after every single notice, so
// the flood should cost little.
// Run by hand: ./CTessalyEngineGetDeviceBench [calls per round] [rounds]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "core/engine/CTessalyEngine.h"
#include "devices/comm/CPollingConfig.h"
#include "foundation/platform/Socket.h"
#include "testing/EngineCallbackRecorder.h"
#include "testing/SimReceiver.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kReceivers = 64;
// Every receiver is polled at most 1000 / 50 = 20 times a second, so 64 of them give up to 1280
// polls a second as load on the DataAccess thread.
constexpr std::uint32_t kIntervalMs = 50;

// Takes its own copy, so sorting leaves the caller's samples in call order. The result is the
// sample at index p * n, rounded down: with 1000 samples p50 is index 500. The index is capped at
// n - 1, and an empty set gives 0.
double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0
                   : v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// Walks the handles round robin, so handles must not be empty: the index is taken modulo its size.
std::vector<double> Calls(CTessalyEngine& engine, const std::vector<std::uint32_t>& handles, int calls) {
  std::vector<double> us;
  for (int i = 0; i < calls; ++i) {
    const auto t0 = Clock::now();
    std::unique_ptr<ctyx::CTyxDevice> device(
        engine.GetDevice(handles[static_cast<std::size_t>(i) % handles.size()]));
    // Recorded while the returned device is still owned here, so neither its destruction nor the
    // pause below counts as call time.
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return us;
}

}  // namespace

int main(int argc, char** argv) {
  const int calls = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  tyxglib::SetLoopbackOnly(true);
  std::vector<std::unique_ptr<sim::SimReceiver>> sims;
  for (int i = 0; i < kReceivers; ++i) {
    sims.push_back(std::make_unique<sim::SimReceiver>(sim::gnx::kModelK20));
    if (!sims.back()->Start()) return 1;
  }
  ctyx::CPollingConfig config;
  config.Set(ctyx::DT_GNX, ctyx::CDevicePollingSetting(3600, kIntervalMs, 1000, 3));
  // Declared before the engine, which keeps a plain pointer to it, so that it is destroyed after
  // the engine.
  tessaly::testing::EngineCallbackRecorder client;
  CTessalyEngine engine;
  if (!engine.Initialize(ctyx::Location::Japan, "", config, &client) || !engine.OnLine()) return 1;
  for (const auto& rx : sims)
    engine.RegisterDevice(ctyx::DT_GNX, ctyx::Model::GNX_K20, rx->GetAddress().c_str());
  // Waiting for the first polls keeps start-up work out of the timings. The handles come from the
  // recorded registrations, which must be read before the rounds call Clear.
  client.WaitFor(tessaly::testing::EngineEvent::kFirstPolling, kReceivers, 20000);
  std::vector<std::uint32_t> handles;
  for (const auto& e : client.Of(tessaly::testing::EngineEvent::kRegister)) handles.push_back(e.handle);

  std::atomic<bool> flood{false};
  std::atomic<bool> done{false};
  // Changes every receiver's RSSI faster than it is polled.
  std::thread changer([&] {
    std::uint8_t v = 0;
    while (!done.load()) {
      if (flood.load()) {
        // v wraps from 255 to 0, where v % 200 goes from 55 to 0, and from 199 to 200, where it
        // goes from 199 to 0, so each step still writes a new value. About five steps fall into
        // one poll interval.
        ++v;
        for (const auto& rx : sims) rx->PatchRx(1, sim::gnx::kRxRssiA, {static_cast<std::uint8_t>(v % 200)});
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  std::vector<double> flooded, quiet;
  for (int r = 0; r < rounds; ++r) {
    flood.store(true);
    // Four poll intervals let the flood build up before measuring; the same pause after switching
    // it off lets pending updates drain.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The rate is the growth of this count during the calls, so Clear may only run after it has
    // been computed, or the unsigned difference would wrap.
    const std::size_t updates0 = client.Count(tessaly::testing::EngineEvent::kSmall);
    const auto t0 = Clock::now();
    const std::vector<double> f = Calls(engine, handles, calls);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const double rate =
        static_cast<double>(client.Count(tessaly::testing::EngineEvent::kSmall) - updates0) / seconds;
    flood.store(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<double> q = Calls(engine, handles, calls);
    client.Clear();
    std::printf("round %d: flooded p50 %.1f us p99 %.1f us (%.0f updates/s); quiet p50 %.1f us p99 %.1f us\n",
                r + 1, Percentile(f, 0.5), Percentile(f, 0.99), rate, Percentile(q, 0.5),
                Percentile(q, 0.99));
    // The samples of all rounds are pooled, so the closing percentiles are taken over single
    // calls, not averaged from the rounds.
    flooded.insert(flooded.end(), f.begin(), f.end());
    quiet.insert(quiet.end(), q.begin(), q.end());
  }
  // Must precede join, since the thread loops until it sees this flag. The join in turn must come
  // before the flags and receivers it uses by reference are destroyed.
  done.store(true);
  changer.join();
  engine.Uninitialize();
  std::printf(
      "%d receivers at %u ms: GetDevice flooded p50 %.1f us p99 %.1f us; quiet p50 %.1f us p99 %.1f us; "
      "ratio "
      "flooded/quiet p50 %.2f p99 %.2f\n",
      kReceivers, kIntervalMs, Percentile(flooded, 0.5), Percentile(flooded, 0.99), Percentile(quiet, 0.5),
      Percentile(quiet, 0.99), Percentile(flooded, 0.5) / std::max(0.001, Percentile(quiet, 0.5)),
      Percentile(flooded, 0.99) / std::max(0.001, Percentile(quiet, 0.99)));
  return 0;
}
