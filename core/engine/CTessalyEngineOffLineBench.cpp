// Going offline while N registered receivers are silent, each worker in the
// middle of a failing exchange, against one response time-out and against
// the same with one silent receiver, interleaved.  Workers are told to stop
// together and joined after, so the goal is not N times the time-out.
// Run by hand: ./CTessalyEngineOffLineBench [receivers] [rounds]
#include <algorithm>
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
constexpr std::uint32_t kTimeoutMs = 500;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds OffLine took with the first n receivers registered and silent.
double Round(std::vector<std::unique_ptr<sim::SimReceiver>>& sims, std::size_t n) {
  ctyx::CPollingConfig config;
  config.Set(ctyx::DT_GNX, ctyx::CDevicePollingSetting(3600, 50, kTimeoutMs, 3));
  tessaly::testing::EngineCallbackRecorder client;
  CTessalyEngine engine;
  engine.Initialize(ctyx::Location::Japan, "", config, &client);
  engine.OnLine();
  for (std::size_t i = 0; i < n; ++i) {
    engine.RegisterDevice(ctyx::DT_GNX, ctyx::Model::GNX_K20, sims[i]->GetAddress().c_str());
  }
  client.WaitFor(tessaly::testing::EngineEvent::kFirstPolling, n, 20000);
  for (std::size_t i = 0; i < n; ++i) sims[i]->Pause();
  // Each worker is now waiting for a reply that does not come.
  std::this_thread::sleep_for(std::chrono::milliseconds(kTimeoutMs / 2));
  const auto t0 = Clock::now();
  engine.OffLine();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  for (std::size_t i = 0; i < n; ++i) sims[i]->Resume();
  engine.Uninitialize();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t receivers = argc > 1 ? static_cast<std::size_t>(std::max(1, std::atoi(argv[1]))) : 16;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  tyxglib::SetLoopbackOnly(true);
  std::vector<std::unique_ptr<sim::SimReceiver>> sims;
  for (std::size_t i = 0; i < receivers; ++i) {
    sims.push_back(std::make_unique<sim::SimReceiver>(sim::gnx::kModelK20));
    if (!sims.back()->Start()) return 1;
  }
  std::vector<double> many, one;
  for (int r = 0; r < rounds; ++r) {
    many.push_back(Round(sims, receivers));
    one.push_back(Round(sims, 1));
    std::printf("round %d: OffLine with %zu silent receivers %.0f ms, with one %.0f ms\n", r + 1, receivers,
                many.back(), one.back());
  }
  const double m = Median(many), o = Median(one);
  std::printf(
      "median: %zu silent receivers %.0f ms, one %.0f ms, ratio %.2f; response time-out %u ms, OffLine / "
      "time-out "
      "%.2f (goal: well below %zu)\n",
      receivers, m, o, m / std::max(1.0, o), kTimeoutMs, m / kTimeoutMs, receivers);
  return 0;
}
