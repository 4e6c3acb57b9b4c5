// Receiver workers polling many simulated receivers at the default 50 ms
// status interval, against a bare loop that does the same status exchange
// with the same simulators at the same rate.  Run by hand:
//
//   PollingWorkerGNXBench [--seconds=N] [google benchmark flags]
//
// Per receiver poll it reports the process's CPU time (the simulators run in
// the same process, so both sides include their share) and the delay of a
// status read beyond the interval, as the simulator saw the reads arrive
// (median and 99th percentile).  cpu_ratio = worker CPU / bare-loop CPU.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/CommandHelper.h"
#include "devices/comm/PollerCallback.h"
#include "devices/comm/PollingWorkerGNX.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CTyxBuffer.h"
#include "foundation/TCPSocket.h"
#include "foundation/platform/Event.h"
#include "testing/SimReceiver.h"

namespace {

using Steady = std::chrono::steady_clock;
constexpr std::uint32_t kIntervalMs = 50;
int gSeconds = 5;

// Arrival times of the status reads at one simulated receiver.
struct Arrivals {
  std::mutex mutex;
  std::vector<Steady::time_point> times;
};

struct Bench {
  std::vector<std::unique_ptr<sim::SimReceiver>> receivers;
  std::vector<std::unique_ptr<Arrivals>> arrivals;
};
Bench* gBench = nullptr;

void InstallReceivers(std::size_t count) {
  while (gBench->receivers.size() < count) {
    auto receiver = std::make_unique<sim::SimReceiver>();
    auto arrivals = std::make_unique<Arrivals>();
    Arrivals* a = arrivals.get();
    receiver->On(sim::kRead, ctyx::PollingWorkerGNX::kReadCurrentStatus, 0,
                 [a](const sim::SimRequest&, sim::SimState& state) {
                   {
                     std::lock_guard<std::mutex> lock(a->mutex);
                     a->times.push_back(Steady::now());
                   }
                   return sim::SimReply::Ack(sim::SimReceiver::BuildStatus(state));
                 });
    if (!receiver->Start()) std::abort();
    gBench->receivers.push_back(std::move(receiver));
    gBench->arrivals.push_back(std::move(arrivals));
  }
}

void ResetArrivals(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    gBench->receivers[i]->ClearJournal();
    std::lock_guard<std::mutex> lock(gBench->arrivals[i]->mutex);
    gBench->arrivals[i]->times.clear();
  }
}

struct Stats {
  std::size_t polls = 0;
  double medianMs = 0;
  double p99Ms = 0;
};

Stats Collect(std::size_t count) {
  Stats stats;
  std::vector<double> delays;
  for (std::size_t i = 0; i < count; ++i) {
    std::lock_guard<std::mutex> lock(gBench->arrivals[i]->mutex);
    const auto& t = gBench->arrivals[i]->times;
    stats.polls += t.size();
    // The first read follows the connection, not an interval.
    for (std::size_t k = 2; k < t.size(); ++k) {
      const double gap = std::chrono::duration<double, std::milli>(t[k] - t[k - 1]).count();
      delays.push_back(gap - kIntervalMs);
    }
  }
  if (!delays.empty()) {
    std::sort(delays.begin(), delays.end());
    stats.medianMs = delays[delays.size() / 2];
    stats.p99Ms = delays[std::min(delays.size() - 1, delays.size() * 99 / 100)];
  }
  return stats;
}

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

class CountingCallback : public ctyx::PollerCallback {
 public:
  void OnPollerNotifyFirstPolling(ctyx::CTyxDevice*) override {}
  void OnPollerNotifyDeviceInfo(ctyx::CTyxDevice*, std::uint32_t, const tyxglib::DateTime&, bool) override {
    reports.fetch_add(1);
  }
  void OnPollerNotifyDeadOrAlive(ctyx::CTyxDevice*, bool alive, const tyxglib::DateTime&, bool) override {
    if (!alive) dead.fetch_add(1);
  }
  void OnPollerNotifyRFValue(ctyx::CTyxDevice*, ctyx::Channel, const std::int64_t*, int,
                             const ctyx::tagLogSRDataV5*) override {
    records.fetch_add(1);
  }
  std::atomic<int> reports{0};
  std::atomic<int> dead{0};
  std::atomic<int> records{0};
};

void Report(benchmark::State& state, const Stats& stats, double cpu, double elapsed) {
  state.SetIterationTime(elapsed);
  state.counters["polls"] = static_cast<double>(stats.polls);
  state.counters["cpu_us_per_poll"] = stats.polls != 0 ? cpu * 1e6 / static_cast<double>(stats.polls) : 0;
  state.counters["delay_median_ms"] = stats.medianMs;
  state.counters["delay_p99_ms"] = stats.p99Ms;
}

void BM_ReceiverWorkers(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  InstallReceivers(count);
  ctyx::CPollingConfig::GetInstance().Set(ctyx::DT_GNX,
                                          ctyx::CDevicePollingSetting(3600, kIntervalMs, 1000, 3));
  for (auto _ : state) {
    ResetArrivals(count);
    CountingCallback callback;
    std::vector<std::unique_ptr<ctyx::PollingWorkerGNX>> workers;
    for (std::size_t i = 0; i < count; ++i) {
      auto device = ctyx::CTyxDevice::CreateDevice(ctyx::DT_GNX, ctyx::Model::GNX_K10,
                                                   gBench->receivers[i]->GetAddress().c_str());
      device->SetHandle(static_cast<std::uint32_t>(i + 1));
      workers.push_back(std::make_unique<ctyx::PollingWorkerGNX>(device.get()));
    }
    const double cpu0 = CpuSeconds();
    const auto t0 = Steady::now();
    for (auto& w : workers) w->Start(&callback, true);
    std::this_thread::sleep_for(std::chrono::seconds(gSeconds));
    for (auto& w : workers) w->Stop();
    const double elapsed = std::chrono::duration<double>(Steady::now() - t0).count();
    const double cpu = CpuSeconds() - cpu0;
    const Stats stats = Collect(count);
    Report(state, stats, cpu, elapsed);
    state.counters["rf_records"] = callback.records.load();
    state.counters["dead"] = callback.dead.load();
  }
}

// The same status exchange with the same simulators, one thread per
// receiver, waiting the interval between exchanges as a worker does.
void BM_BareExchange(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  InstallReceivers(count);
  for (auto _ : state) {
    ResetArrivals(count);
    tyxglib::Event stop(true, false);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    const double cpu0 = CpuSeconds();
    const auto t0 = Steady::now();
    for (std::size_t i = 0; i < count; ++i) {
      threads.emplace_back([&, i] {
        tyxglib::TCPSocket socket;
        if (!socket.Open(gBench->receivers[i]->GetAddress().c_str(), ctyx::kPortTCPGNX, 1000)) {
          failures.fetch_add(1);
          return;
        }
        ctyx::CTyxBuffer reply;
        for (;;) {
          bool acknowledged = false;
          if (!CommandHelper::SendReadCommand(socket, 3, ctyx::PollingWorkerGNX::kReadCurrentStatus,
                                              CommandHelper::kUnitReceiver, acknowledged, reply, 280, 0)) {
            failures.fetch_add(1);
          }
          if (tyxglib::WaitForEvents({&stop}, kIntervalMs) == 0) break;
        }
        socket.Close();
      });
    }
    std::this_thread::sleep_for(std::chrono::seconds(gSeconds));
    stop.Set();
    for (auto& t : threads) t.join();
    const double elapsed = std::chrono::duration<double>(Steady::now() - t0).count();
    const double cpu = CpuSeconds() - cpu0;
    Report(state, Collect(count), cpu, elapsed);
    state.counters["failures"] = failures.load();
  }
}

BENCHMARK(BM_ReceiverWorkers)
    ->Arg(16)
    ->Arg(64)
    ->Arg(128)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_BareExchange)
    ->Arg(16)
    ->Arg(64)
    ->Arg(128)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--seconds=", 10) == 0) {
      gSeconds = std::max(1, std::atoi(argv[i] + 10));
    } else {
      args.push_back(argv[i]);
    }
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  Bench bench;
  gBench = &bench;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gBench = nullptr;
  return 0;
}
