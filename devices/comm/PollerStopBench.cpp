// Poller::Stop while every worker waits for a reply that will not come, at
// the default response time-out and retry count (an exchange gives up after
// 4 attempts of 3 waits of 1000 ms).  Each run starts 16 receiver workers
// through a Poller, lets their first polls succeed, silences the simulated
// receivers' status reads, waits until every worker is half a second into
// its unanswered exchange and times Poller::Stop(false).
//
// Two ways of stopping, interleaved run by run:
//   prompt  a stop ends the exchange in progress (the engine's behaviour);
//   waited  a stop waits until the exchange has run out (the behaviour
//           before, PollingTimings::stopEndsExchange off).
// Wall time of the Stop call is what a client waits; the medians of both
// and their ratio are printed.  Run by hand:
//
//   PollerStopBench [--reps=N] [--devices=N]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/Poller.h"
#include "devices/comm/PollerCallback.h"
#include "devices/comm/PollingTimings.h"
#include "devices/comm/PollingWorkerGNX.h"
#include "devices/model/CTyxDevice.h"
#include "foundation/Logger.h"
#include "testing/SimReceiver.h"

namespace {

using Steady = std::chrono::steady_clock;

class FirstPolls : public ctyx::PollerCallback {
 public:
  void OnPollerNotifyFirstPolling(ctyx::CTyxDevice*) override { count.fetch_add(1); }
  void OnPollerNotifyDeviceInfo(ctyx::CTyxDevice*, std::uint32_t, const tyxglib::DateTime&, bool) override {}
  void OnPollerNotifyDeadOrAlive(ctyx::CTyxDevice*, bool alive, const tyxglib::DateTime&, bool) override {
    if (!alive) dead.fetch_add(1);
  }
  void OnPollerNotifyRFValue(ctyx::CTyxDevice*, ctyx::Channel, const std::int64_t*, int,
                             const ctyx::tagLogSRDataV5*) override {}
  std::atomic<int> count{0};
  std::atomic<int> dead{0};
};

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = Steady::now() + limit;
  while (!done()) {
    if (Steady::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// One run; the milliseconds Poller::Stop took, or a negative number when the
// setup failed.
double RunOnce(std::vector<std::unique_ptr<sim::SimReceiver>>& receivers, bool prompt) {
  ctyx::PollingTimings timings = ctyx::PollingTimings::Defaults();
  timings.stopEndsExchange = prompt;
  const ctyx::PollingTimings::Scope scope(timings);
  const sim::Match statusRead = sim::Match::TcpRead(ctyx::PollingWorkerGNX::kReadCurrentStatus);
  for (auto& r : receivers) {
    r->ClearFaults();
    r->ClearJournal();
  }

  FirstPolls callback;
  ctyx::Poller poller;
  poller.Initialize(&callback);
  std::uint32_t handle = 1;
  for (auto& r : receivers) {
    auto device = ctyx::CTyxDevice::CreateDevice(ctyx::DT_GNX, ctyx::Model::GNX_K20, r->GetAddress().c_str());
    device->SetHandle(handle++);
    poller.AddDevice(device.get(), true);
  }
  const int n = static_cast<int>(receivers.size());
  if (!WaitUntil([&] { return callback.count.load() == n; }, std::chrono::seconds(20))) {
    std::fprintf(stderr, "first polls: %d of %d\n", callback.count.load(), n);
    return -1;
  }
  for (auto& r : receivers) r->AddFault(statusRead, sim::Fault::NoAnswer(), 0, 0);
  auto silent = [&](const sim::SimReceiver& r) {
    for (const auto& e : r.Requests(statusRead)) {
      if (e.outcome == "no-answer") return true;
    }
    return false;
  };
  if (!WaitUntil(
          [&] {
            return std::all_of(receivers.begin(), receivers.end(), [&](auto& r) { return silent(*r); });
          },
          std::chrono::seconds(5))) {
    return -1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  const auto t0 = Steady::now();
  poller.Stop(false);
  const double ms = std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
  poller.Uninitialize();
  if (callback.dead.load() != 0) std::fprintf(stderr, "%d devices reported dead\n", callback.dead.load());
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 != 0 ? v[m] : (v[m - 1] + v[m]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 3;
  int devices = 16;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--reps=", 7) == 0) {
      reps = std::max(1, std::atoi(argv[i] + 7));
    } else if (std::strncmp(argv[i], "--devices=", 10) == 0) {
      devices = std::max(1, std::atoi(argv[i] + 10));
    } else {
      std::fprintf(stderr, "usage: %s [--reps=N] [--devices=N]\n", argv[0]);
      return 2;
    }
  }
  tyxglib::SetLoopbackOnly(true);
  std::vector<std::unique_ptr<sim::SimReceiver>> receivers;
  for (int i = 0; i < devices; ++i) {
    receivers.push_back(std::make_unique<sim::SimReceiver>());
    if (!receivers.back()->Start()) return 1;
  }
  const ctyx::CPollingConfig& config = ctyx::CPollingConfig::GetInstance();
  std::printf("%d receivers, response time-out %u ms, %u retries, status interval %u ms, %d runs each\n",
              devices, config.GetWaitResponseTimeout(ctyx::DT_GNX), config.GetRequestRetryCount(ctyx::DT_GNX),
              config.GetStatusPollingInterval(ctyx::DT_GNX), reps);
  std::vector<double> prompt;
  std::vector<double> waited;
  for (int i = 0; i < reps; ++i) {
    for (bool mode : {true, false}) {
      const double ms = RunOnce(receivers, mode);
      if (ms < 0) {
        std::fprintf(stderr, "run %d (%s): setup failed\n", i, mode ? "prompt" : "waited");
        return 1;
      }
      (mode ? prompt : waited).push_back(ms);
      std::printf("run %d %-6s Stop %9.1f ms\n", i, mode ? "prompt" : "waited", ms);
      std::fflush(stdout);
    }
  }
  const double p = Median(prompt);
  const double w = Median(waited);
  std::printf("median Stop: prompt %.1f ms, waited %.1f ms, ratio waited/prompt %.0f\n", p, w, w / p);
  return 0;
}
