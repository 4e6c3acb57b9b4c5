// Receiver workers polling many simulated receivers at the 50 ms status
// interval, against a plain POSIX socket loop doing the same exchange with
// the same simulators at the same rate.  Run by hand:
//
//   PollingWorkerGNXBench [--seconds=N] [--rounds=N] [--sizes=16,64,256,1024]
//                         [--only=workers|plain]   (one side alone, to profile it)
//
// The simulated receivers run in a second process (forked at the start and
// driven through a pipe), so that this process's CPU time and memory are the
// engine's (or the plain loop's) alone.  For each number of receivers the
// two runs alternate, `rounds` times; each run starts its pollers, waits
// until every receiver has been polled, then measures for `seconds`:
//  - CPU per poll: this process's CPU time over the window divided by the
//    status reads the simulators received in it; ratio = workers / plain;
//  - lateness: how much later than the interval a status read followed the
//    previous one at the same receiver, as the simulator saw them arrive
//    (median and 99th percentile over all receivers);
//  - threads and resident memory of this process during the window.
// Both sides spread their receivers' polls evenly over the interval (the
// i-th of N starts i/N of an interval after the first), as receivers that
// registered at different moments do.  Started all at once, the plain
// loop's threads would poll in one burst per interval and find the CPUs
// busy with each other, where spread polls each wake an idle CPU, which on
// a virtual machine costs more than the exchange itself: the two would not
// be doing the same work.
// Medians over the rounds are printed, then the goals: CPU per poll within
// 1.2 times the plain loop at every size; 1024 receivers with a p99
// lateness under 5 ms.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/PollerCallback.h"
#include "devices/comm/PollingWorkerGNX.h"
#include "devices/model/CDeviceGNX.h"
#include "testing/BenchStats.h"
#include "testing/LoopbackSubnet.h"
#include "testing/SimBroadcastRelay.h"
#include "testing/SimReceiver.h"

namespace {

using Steady = std::chrono::steady_clock;
using tessaly::bench::Median;
using tessaly::bench::Percentile;

constexpr std::uint32_t kIntervalMs = 50;
int gSeconds = 5;
int gRounds = 3;
std::vector<std::size_t> gSizes = {16, 64, 256, 1024};
std::string gOnly;  // "workers" or "plain": one side alone, for profiling

// ---------------------------------------------------------------------------
// The simulator process.  Commands, one a line: "start N" (answers N
// addresses, one a line, then "end"), "reset" (forgets the arrivals; "ok"),
// "collect" ("stats POLLS P50 P99", lateness in ms), "quit".

struct Arrivals {
  std::mutex mutex;
  std::vector<Steady::time_point> times;
};

class SimulatorSite {
 public:
  // Receivers on segments of their own, claimed as the tests claim theirs.
  bool Grow(std::size_t count) {
    while (receivers_.size() < count) {
      if (host_ > sim::LoopbackSubnet::kLastHost || relays_.empty()) {
        if (!ClaimSegment()) return false;
      }
      const std::string address =
          "127." + std::to_string(a_) + "." + std::to_string(b_) + "." + std::to_string(host_++);
      auto receiver = std::make_unique<sim::SimReceiver>(address, sim::gnx::kModelK10);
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
      if (!receiver->Start()) continue;  // address taken: the next one
      receivers_.push_back(std::move(receiver));
      arrivals_.push_back(std::move(arrivals));
    }
    return true;
  }
  const std::string& Address(std::size_t i) const { return receivers_[i]->GetAddress(); }

  void Reset() {
    for (auto& a : arrivals_) {
      std::lock_guard<std::mutex> lock(a->mutex);
      a->times.clear();
    }
  }
  // Status reads since the reset, and the lateness of each one that followed another.
  void Collect(std::size_t& polls, std::vector<double>& lateness) {
    polls = 0;
    for (auto& a : arrivals_) {
      std::lock_guard<std::mutex> lock(a->mutex);
      polls += a->times.size();
      for (std::size_t k = 1; k < a->times.size(); ++k) {
        lateness.push_back(std::chrono::duration<double, std::milli>(a->times[k] - a->times[k - 1]).count() -
                           kIntervalMs);
      }
    }
  }

 private:
  bool ClaimSegment() {
    for (int tries = 0; tries < 256; ++tries) {
      const auto [a, b] =
          sim::LoopbackSubnet::SegmentForProcessId(static_cast<std::uint32_t>(getpid()) + next_++);
      auto relay = std::make_unique<sim::SimBroadcastRelay>();
      if (relay->Start("127." + std::to_string(a) + "." + std::to_string(b) + ".255")) {
        relays_.push_back(std::move(relay));
        a_ = a;
        b_ = b;
        host_ = sim::LoopbackSubnet::kFirstHost;
        return true;
      }
    }
    return false;
  }

  std::vector<std::unique_ptr<sim::SimBroadcastRelay>> relays_;
  std::uint32_t next_ = 0;
  std::uint8_t a_ = 0, b_ = 0;
  unsigned host_ = sim::LoopbackSubnet::kLastHost + 1;
  std::vector<std::unique_ptr<sim::SimReceiver>> receivers_;
  std::vector<std::unique_ptr<Arrivals>> arrivals_;
};

[[noreturn]] void RunSimulators(int in, int out) {
  std::FILE* commands = fdopen(in, "r");
  std::FILE* answers = fdopen(out, "w");
  SimulatorSite site;
  char line[128];
  while (std::fgets(line, sizeof line, commands) != nullptr) {
    std::size_t n = 0;
    if (std::sscanf(line, "start %zu", &n) == 1) {
      if (site.Grow(n)) {
        for (std::size_t i = 0; i < n; ++i) std::fprintf(answers, "%s\n", site.Address(i).c_str());
      }
      std::fprintf(answers, "end\n");
    } else if (std::strncmp(line, "reset", 5) == 0) {
      site.Reset();
      std::fprintf(answers, "ok\n");
    } else if (std::strncmp(line, "collect", 7) == 0) {
      std::size_t polls = 0;
      std::vector<double> lateness;
      site.Collect(polls, lateness);
      std::fprintf(answers, "stats %zu %.4f %.4f\n", polls, Percentile(lateness, 0.5),
                   Percentile(lateness, 0.99));
    } else if (std::strncmp(line, "quit", 4) == 0) {
      break;
    }
    std::fflush(answers);
  }
  std::_Exit(0);
}

class Simulators {
 public:
  bool Fork() {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      close(down[1]);
      close(up[0]);
      RunSimulators(down[0], up[1]);
    }
    close(down[0]);
    close(up[1]);
    to_ = fdopen(down[1], "w");
    from_ = fdopen(up[0], "r");
    return to_ != nullptr && from_ != nullptr;
  }
  ~Simulators() {
    if (to_ != nullptr) {
      Send("quit");
      std::fclose(to_);
    }
    if (from_ != nullptr) std::fclose(from_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  std::vector<std::string> Start(std::size_t count) {
    Send("start " + std::to_string(count));
    std::vector<std::string> addresses;
    for (std::string line = Read(); line != "end" && !line.empty(); line = Read()) addresses.push_back(line);
    return addresses;
  }
  void Reset() {
    Send("reset");
    Read();
  }
  void Collect(std::size_t& polls, double& p50, double& p99) {
    Send("collect");
    std::istringstream in(Read());
    std::string word;
    in >> word >> polls >> p50 >> p99;
  }

 private:
  void Send(const std::string& command) {
    std::fprintf(to_, "%s\n", command.c_str());
    std::fflush(to_);
  }
  std::string Read() {
    char line[128];
    if (std::fgets(line, sizeof line, from_) == nullptr) return {};
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }

  pid_t pid_ = -1;
  std::FILE* to_ = nullptr;
  std::FILE* from_ = nullptr;
};

// ---------------------------------------------------------------------------
// The two pollers.

struct RunResult {
  double cpuUsPerPoll = 0;
  double p50Ms = 0;
  double p99Ms = 0;
  std::size_t polls = 0;
  std::uint64_t threads = 0;
  double residentMiB = 0;
};

// When the i-th of `count` receivers starts polling, from the first one's start.
Steady::duration PhaseOffset(std::size_t i, std::size_t count) {
  return std::chrono::microseconds(static_cast<std::int64_t>(i * kIntervalMs * 1000 / count));
}

// Measures one window once `start` has set the pollers going; `stop` ends them afterwards.
template <typename Start, typename Stop>
RunResult Measure(Simulators& sims, std::size_t count, Start start, Stop stop) {
  start();
  // Until every receiver answers its polls: connecting 1024 takes a moment.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000 + count));
  sims.Reset();
  const double cpu0 = tessaly::bench::ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
  std::this_thread::sleep_for(std::chrono::seconds(gSeconds));
  const double cpu = tessaly::bench::ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
  RunResult r;
  r.threads = tessaly::bench::ThreadCount();
  r.residentMiB = tessaly::bench::ResidentMiB();
  sims.Collect(r.polls, r.p50Ms, r.p99Ms);
  stop();
  r.cpuUsPerPoll = r.polls != 0 ? cpu * 1e6 / static_cast<double>(r.polls) : 0;
  return r;
}

class QuietCallback : public ctyx::PollerCallback {
 public:
  void OnPollerNotifyFirstPolling(ctyx::CTyxDevice*) override {}
  void OnPollerNotifyDeviceInfo(ctyx::CTyxDevice*, std::uint32_t, const tyxglib::DateTime&, bool) override {}
  void OnPollerNotifyDeadOrAlive(ctyx::CTyxDevice*, bool, const tyxglib::DateTime&, bool) override {}
  void OnPollerNotifyRFValue(ctyx::CTyxDevice*, ctyx::Channel, const std::int64_t*, int,
                             const ctyx::tagLogSRDataV5*) override {}
};

RunResult RunWorkers(Simulators& sims, const std::vector<std::string>& addresses) {
  ctyx::CPollingConfig::GetInstance().Set(ctyx::DT_GNX,
                                          ctyx::CDevicePollingSetting(3600, kIntervalMs, 1000, 3));
  QuietCallback callback;
  std::vector<std::unique_ptr<ctyx::PollingWorkerGNX>> workers;
  return Measure(
      sims, addresses.size(),
      [&] {
        for (std::size_t i = 0; i < addresses.size(); ++i) {
          auto device =
              ctyx::CTyxDevice::CreateDevice(ctyx::DT_GNX, ctyx::Model::GNX_K10, addresses[i].c_str());
          device->SetHandle(static_cast<std::uint32_t>(i + 1));
          workers.push_back(std::make_unique<ctyx::PollingWorkerGNX>(device.get()));
        }
        const auto begin = Steady::now();
        for (std::size_t i = 0; i < workers.size(); ++i) {
          std::this_thread::sleep_until(begin + PhaseOffset(i, workers.size()));
          workers[i]->Start(&callback, true);
        }
      },
      [&] {
        for (auto& w : workers) w->Stop();
        workers.clear();
      });
}

// The status read as the engine frames it: unit 1, channel 0, read, command,
// one payload byte 0xFF, the checksum.
std::vector<std::uint8_t> StatusRequest() {
  std::vector<std::uint8_t> r = {1, 0, 0, 0, ctyx::PollingWorkerGNX::kReadCurrentStatus, 0x00, 0x01, 0xFF};
  unsigned sum = 0;
  for (std::uint8_t b : r) sum += b;
  const unsigned check = (0x10000u - (sum & 0xFFFFu)) & 0xFFFFu;
  r.push_back(static_cast<std::uint8_t>(check >> 8));
  r.push_back(static_cast<std::uint8_t>(check & 0xFF));
  return r;
}

bool ReadFully(int fd, std::uint8_t* to, std::size_t count) {
  while (count != 0) {
    const ssize_t n = recv(fd, to, count, 0);
    if (n <= 0) return false;
    to += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// One thread per receiver, as the workers have: connect, wait for its turn
// (PhaseOffset), then send the
// status read, read the whole reply (within the response time-out), check
// its checksum and acknowledgement, and wait the interval.
RunResult RunPlainLoop(Simulators& sims, const std::vector<std::string>& addresses) {
  int stopPipe[2];
  if (pipe(stopPipe) != 0) std::abort();
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  const std::vector<std::uint8_t> request = StatusRequest();
  RunResult r = Measure(
      sims, addresses.size(),
      [&] {
        const auto begin = Steady::now();
        for (const std::string& address : addresses) {
          const Steady::time_point first = begin + PhaseOffset(threads.size(), addresses.size());
          threads.emplace_back([&, address, first] {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(51000);
            inet_pton(AF_INET, address.c_str(), &to.sin_addr);
            // A reply is waited for as long as the workers' response time-out.
            const timeval timeout{1, 0};
            if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
              failures.fetch_add(1);
              if (fd >= 0) close(fd);
              return;
            }
            std::uint8_t reply[7 + 0xFFFF + 2];
            pollfd stop{stopPipe[0], POLLIN, 0};
            std::this_thread::sleep_until(first);
            for (;;) {
              bool ok = send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                            static_cast<ssize_t>(request.size()) &&
                        ReadFully(fd, reply, 7);
              const std::size_t length = (std::size_t{reply[5]} << 8) | reply[6];
              ok = ok && ReadFully(fd, reply + 7, length + 2);
              if (ok) {
                unsigned sum = 0;
                for (std::size_t i = 0; i < 7 + length; ++i) sum += reply[i];
                const unsigned check = (std::size_t{reply[7 + length]} << 8) | reply[8 + length];
                ok = ((sum + check) & 0xFFFF) == 0 && reply[3] == 'A';
              }
              if (!ok) failures.fetch_add(1);
              if (poll(&stop, 1, kIntervalMs) != 0) break;
            }
            close(fd);
          });
        }
      },
      [&] {
        if (write(stopPipe[1], "x", 1) != 1) std::abort();
        for (auto& t : threads) t.join();
        threads.clear();
      });
  close(stopPipe[0]);
  close(stopPipe[1]);
  if (failures.load() != 0) std::fprintf(stderr, "plain loop: %d failed exchanges\n", failures.load());
  return r;
}

void PrintRun(const char* who, std::size_t count, int round, const RunResult& r) {
  std::printf("%6zu %5d %-8s %8zu %12.2f %9.2f %9.2f %8llu %10.1f\n", count, round, who, r.polls,
              r.cpuUsPerPoll, r.p50Ms, r.p99Ms, static_cast<unsigned long long>(r.threads), r.residentMiB);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--seconds=", 10) == 0) {
      gSeconds = std::max(1, std::atoi(argv[i] + 10));
    } else if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
      gRounds = std::max(1, std::atoi(argv[i] + 9));
    } else if (std::strncmp(argv[i], "--only=", 7) == 0) {
      gOnly = argv[i] + 7;
    } else if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
      gSizes.clear();
      std::istringstream in(argv[i] + 8);
      std::string item;
      while (std::getline(in, item, ',')) gSizes.push_back(static_cast<std::size_t>(std::atoi(item.c_str())));
    } else {
      std::fprintf(stderr,
                   "usage: %s [--seconds=N] [--rounds=N] [--sizes=16,64,256,1024] [--only=workers|plain]\n",
                   argv[0]);
      return 2;
    }
  }
  // Before any thread exists in this process.
  Simulators sims;
  if (!sims.Fork()) {
    std::perror("fork");
    return 1;
  }

  std::printf("receivers polled every %u ms, %d s windows, %d rounds; simulators in process %s\n",
              kIntervalMs, gSeconds, gRounds, "of their own");
  std::printf("%6s %5s %-8s %8s %12s %9s %9s %8s %10s\n", "recv", "round", "poller", "polls", "cpu us/poll",
              "p50 ms", "p99 ms", "threads", "RSS MiB");
  struct Row {
    std::size_t count;
    RunResult worker, plain;
    double ratio;
  };
  std::vector<Row> rows;
  for (std::size_t count : gSizes) {
    const std::vector<std::string> addresses = sims.Start(count);
    if (addresses.size() != count) {
      std::fprintf(stderr, "only %zu of %zu simulated receivers started\n", addresses.size(), count);
      return 1;
    }
    std::vector<double> wCpu, pCpu, wP50, pP50, wP99, pP99, ratios;
    RunResult w, p;
    for (int round = 0; round < gRounds; ++round) {
      // Alternate which goes first, so that neither always meets a warmer or busier machine.
      for (int k = 0; k < 2; ++k) {
        const bool workersNow = (k == 0) == (round % 2 == 0);
        if (workersNow && gOnly != "plain") {
          w = RunWorkers(sims, addresses);
          PrintRun("workers", count, round, w);
        } else if (!workersNow && gOnly != "workers") {
          p = RunPlainLoop(sims, addresses);
          PrintRun("plain", count, round, p);
        }
      }
      wCpu.push_back(w.cpuUsPerPoll);
      pCpu.push_back(p.cpuUsPerPoll);
      wP50.push_back(w.p50Ms);
      pP50.push_back(p.p50Ms);
      wP99.push_back(w.p99Ms);
      pP99.push_back(p.p99Ms);
      ratios.push_back(p.cpuUsPerPoll > 0 ? w.cpuUsPerPoll / p.cpuUsPerPoll : 0);
    }
    Row row{count, w, p, Median(ratios)};
    row.worker.cpuUsPerPoll = Median(wCpu);
    row.plain.cpuUsPerPoll = Median(pCpu);
    row.worker.p50Ms = Median(wP50);
    row.plain.p50Ms = Median(pP50);
    row.worker.p99Ms = Median(wP99);
    row.plain.p99Ms = Median(pP99);
    rows.push_back(row);
  }

  std::printf("\nmedians over the rounds\n");
  std::printf("%6s %14s %14s %7s %9s %9s %9s %9s %9s %9s %9s %9s\n", "recv", "worker us/poll",
              "plain us/poll", "ratio", "w p50 ms", "w p99 ms", "p p50 ms", "p p99 ms", "w thr", "p thr",
              "w RSS", "p RSS");
  bool cpuGoal = true, lateGoal = false, ran1024 = false;
  for (const Row& r : rows) {
    std::printf("%6zu %14.2f %14.2f %7.2f %9.2f %9.2f %9.2f %9.2f %9llu %9llu %9.1f %9.1f\n", r.count,
                r.worker.cpuUsPerPoll, r.plain.cpuUsPerPoll, r.ratio, r.worker.p50Ms, r.worker.p99Ms,
                r.plain.p50Ms, r.plain.p99Ms, static_cast<unsigned long long>(r.worker.threads),
                static_cast<unsigned long long>(r.plain.threads), r.worker.residentMiB, r.plain.residentMiB);
    cpuGoal = cpuGoal && r.ratio <= 1.2;
    if (r.count == 1024) {
      ran1024 = true;
      lateGoal = r.worker.p99Ms < 5.0;
    }
  }
  if (!gOnly.empty()) return 0;  // one side alone: no ratio, no goals
  const char* late = !ran1024 ? "not run" : lateGoal ? "met" : "missed";
  std::printf("goal: CPU per poll within 1.2 x the plain loop at every size: %s\n",
              cpuGoal ? "met" : "missed");
  std::printf("goal: 1024 receivers with p99 lateness under 5 ms: %s\n", late);
  return 0;
}
