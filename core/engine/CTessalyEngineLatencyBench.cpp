// From a status change at a simulated receiver to the client's callback:
// the engine's whole road (worker poll, DataAccess merge, notification
// thread, client) against the bare road of the same worker under a Poller
// whose callback takes the report directly, interleaved round by round.
// Goal: the engine's p99 within one poll interval plus 2 ms.
// Run by hand: ./CTessalyEngineLatencyBench [samples per round] [rounds]
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/CTessalyEngine.h"
#include "devices/comm/CPollingConfig.h"
#include "devices/comm/Poller.h"
#include "devices/model/ModifiedInfoMask.h"
#include "foundation/platform/Socket.h"
#include "testing/EngineCallbackRecorder.h"
#include "testing/PollerCallbackRecorder.h"
#include "testing/SimReceiver.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kIntervalMs = 20;
// Has to name the same value that PatchRx(1, kRxRssiA) changes, as the engine road recognizes its
// update by this path.
const char* const kPath = "/device/GNX/ChannelStatus[1]/RxStatus/RSSI_a";

// A change lands at a random point of the poll cycle, not always just after
// the poll that reported the last one.
void RandomPause() {
  // The fixed seed makes the sequence of pauses repeat from run to run. It is static, so the
  // sequence continues across samples, rounds and both roads; pauses run from 0 to 19999
  // microseconds.
  static std::mt19937 random(7);
  std::this_thread::sleep_for(std::chrono::microseconds(random() % (kIntervalMs * 1000)));
}

// The index p * n is rounded down and capped at n - 1, so p = 1.0 yields the maximum. With 200
// samples p99 is index 198, the second largest.
double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0
                   : v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

ctyx::CPollingConfig Config() {
  ctyx::CPollingConfig config;
  config.Set(ctyx::DT_GNX, ctyx::CDevicePollingSetting(3600, kIntervalMs, 1000, 3));
  return config;
}

// value is carried from round to round because the receiver keeps its state: each new sample must
// differ from what the last round left there. Samples that time out are left out, so the result
// may be shorter than samples.
std::vector<double> EngineRound(sim::SimReceiver& rx, int samples, std::uint8_t& value) {
  tessaly::testing::EngineCallbackRecorder client;
  CTessalyEngine engine;
  engine.Initialize(ctyx::Location::Japan, "", Config(), &client);
  engine.OnLine();
  engine.RegisterDevice(ctyx::DT_GNX, ctyx::Model::GNX_K20, rx.GetAddress().c_str());
  client.WaitFor(tessaly::testing::EngineEvent::kFirstPolling, 1, 5000);
  std::vector<double> ms;
  for (int i = 0; i < samples; ++i) {
    // Cycles through 1 to 200 and never repeats the previous value: 199 gives 200, and 200 gives
    // 1.
    value = static_cast<std::uint8_t>(value % 200 + 1);
    const std::uint8_t want = value;
    // Values recur after 200 samples, so old events must go before the wait. Clearing after the
    // patch could discard the very event being timed.
    client.Clear();
    RandomPause();
    const auto t0 = Clock::now();
    rx.PatchRx(1, sim::gnx::kRxRssiA, {want});
    const bool ok = client.WaitUntil(
        [&](const tessaly::testing::EngineCallbackRecorder::Events& events) {
          for (const auto& e : events) {
            if (e.slot == tessaly::testing::EngineEvent::kSmall && e.path == kPath &&
                e.value.GetValueAsInt32() == want) {
              return true;
            }
          }
          return false;
        },
        5000);
    if (ok) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  // Ends the engine's polling before the bare round puts its own worker on the same receiver.
  engine.Uninitialize();
  return ms;
}

std::vector<double> BareRound(sim::SimReceiver& rx, int samples, std::uint8_t& value) {
  // The Poller is handed no configuration, so the process-wide one is set directly, as the
  // engine's Initialize does on the other road.
  ctyx::CPollingConfig::GetInstance() = Config();
  tessaly::testing::PollerCallbackRecorder recorder;
  ctyx::Poller poller;
  poller.Initialize(&recorder);
  std::unique_ptr<ctyx::CTyxDevice> device =
      ctyx::CTyxDevice::CreateDevice(ctyx::DT_GNX, ctyx::Model::GNX_K20, rx.GetAddress().c_str());
  // No DataAccess assigns a handle here, so one is set by hand; the wait for the first polling
  // filters on it.
  device->SetHandle(0x7000);
  poller.AddDevice(device.get(), true);
  recorder.WaitFor(tessaly::testing::PollerReport::kFirstPolling, 1, 5000, 0x7000);
  std::vector<double> ms;
  for (int i = 0; i < samples; ++i) {
    value = static_cast<std::uint8_t>(value % 200 + 1);
    RandomPause();
    // This recorder is not cleared between samples. The count taken just before the patch marks
    // which reports are old.
    const std::size_t before = recorder.Count(tessaly::testing::PollerReport::kDeviceInfo);
    const auto t0 = Clock::now();
    rx.PatchRx(1, sim::gnx::kRxRssiA, {value});
    const bool ok = recorder.WaitUntil(
        [&](const tessaly::testing::PollerCallbackRecorder::Reports& reports) {
          std::size_t n = 0;
          for (const auto& r : reports) {
            // The order of the tests matters: n counts every device report, whatever its mask, to
            // stay in step with before. With before = 3 the first three are skipped and the fourth
            // is the first that can match. The match is by the channel's mask bit, not by the
            // value as on the engine road.
            if (r.kind == tessaly::testing::PollerReport::kDeviceInfo && ++n > before &&
                (r.mask & ctyx::MIM_RxStatusCH1) != 0) {
              return true;
            }
          }
          return false;
        },
        5000);
    if (ok) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  // device is destroyed before poller, so polling is ended explicitly while the device still
  // exists.
  poller.Uninitialize();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int samples = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  tyxglib::SetLoopbackOnly(true);
  sim::SimReceiver rx(sim::gnx::kModelK20);
  if (!rx.Start()) return 1;
  std::vector<double> engine, bare;
  // Shared by both roads, since both patch the same receiver in turn.
  std::uint8_t value = 1;
  for (int r = 0; r < rounds; ++r) {
    const std::vector<double> e = EngineRound(rx, samples, value);
    const std::vector<double> b = BareRound(rx, samples, value);
    std::printf(
        "round %d: engine p50 %.2f ms p99 %.2f ms (%zu samples); bare worker p50 %.2f ms p99 %.2f ms\n",
        r + 1, Percentile(e, 0.5), Percentile(e, 0.99), e.size(), Percentile(b, 0.5), Percentile(b, 0.99));
    engine.insert(engine.end(), e.begin(), e.end());
    bare.insert(bare.end(), b.begin(), b.end());
  }
  // The goal is met up to 20 + 2 = 22 ms: 21.5 prints 1.50 over the interval and "met", 23 prints
  // 3.00 and "missed". The subtraction is done in double, so a p99 below the interval shows as
  // negative.
  const double p99 = Percentile(engine, 0.99);
  std::printf(
      "poll interval %u ms; engine p50 %.2f p99 %.2f max %.2f ms; bare p50 %.2f p99 %.2f ms; p99 ratio "
      "engine/bare %.2f; p99 over the interval %.2f ms (goal: at most 2 ms): %s\n",
      kIntervalMs, Percentile(engine, 0.5), p99, Percentile(engine, 1.0), Percentile(bare, 0.5),
      Percentile(bare, 0.99), p99 / std::max(0.001, Percentile(bare, 0.99)), p99 - kIntervalMs,
      p99 <= kIntervalMs + 2.0 ? "met" : "missed");
  return 0;
}
