// The debug log under load.  Run by hand:
//
//   DebugLogBench [--rounds=N] [--folder=PATH] [google benchmark flags]
//
// Three measurements, each printed as a table, then the Google Benchmark
// cases (the cost of one call that the level filters out, of one written):
//  - throughput: lines per second that reach the log (calls minus the lines
//    the logger dropped) from one thread and from eight, against a baseline
//    that does a log call's own work (reading the clock, formatting the text
//    and the line's prefix) without queueing it; the four runs interleaved
//    in each round, medians over the rounds, the ratios printed.  Once into a
//    file in memory (there the writer's own speed, rotation included, is the
//    ceiling) and once into /dev/null (what the callers' side allows);
//  - latency: eight threads log for one second, each call timed; the slowest
//    call and the 99.9th percentile of each run, and how often the system
//    took the threads off their cores (involuntary switches), which on a
//    busy machine also shows as slow calls;
//  - blocked writer: the log file is a pipe that nobody reads, so the writer
//    thread hangs in its write as it would on a stuck disk; eight threads log
//    for one second; resident memory before and after, and the lines dropped.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/DebugLog.h"
#include "foundation/Logger.h"
#include "foundation/platform/Clock.h"
#include "testing/BenchStats.h"

namespace {

using Steady = std::chrono::steady_clock;
namespace fs = std::filesystem;
using tessaly::bench::Median;
using tessaly::bench::Percentile;
int gRounds = 5;

// In memory where the system has it (/dev/shm), so that the disk's own speed
// does not decide how many lines get through; --folder=PATH to choose.
std::string gFolder;
fs::path BenchFolder() {
  std::error_code ec;
  const fs::path base = !gFolder.empty()                   ? fs::path(gFolder)
                        : fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm")
                                                           : fs::temp_directory_path();
  return base / ("tessaly-debuglog-bench-" + std::to_string(getpid()));
}

std::uint64_t Dropped() {
  Logger::DebugLog* log = Logger::GetDebugLog();
  return log != nullptr ? log->DroppedCount() : 0;
}

#define BENCH_FORMAT "<PollingWorkerGNX::PollStatus> <Thread[%d] Index[%llu] IP[%s] RSSI[%d]>"

// A typical engine line: a class and method, a few fields.
void LogOne(int thread, std::uint64_t i) {
  Logger::Log1(Logger::INFO_, BENCH_FORMAT, thread, static_cast<unsigned long long>(i), "192.168.0.10",
               static_cast<int>(i % 100));
}

// A log call's work without the queue: the text and the line's prefix formatted on the stack.
__attribute__((format(printf, 1, 2))) void FormatOnly(const char* format, ...) {
  char text[65536];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The broken-down time of the current second kept per thread, as the logger keeps it.
  thread_local std::int64_t second = -1;
  thread_local tyxglib::TimeParts t;
  const std::int64_t us = tyxglib::GetClock().NowMicroseconds();
  if (us / 1000000 != second) {
    second = us / 1000000;
    t = tyxglib::ToLocalTime(second);
  }
  t.millisecond = static_cast<int>(us / 1000 % 1000);
  char head[160];
  const int h = std::snprintf(head, sizeof head, "%02d/%02d %02d:%02d:%02d.%03d [%d] %s [0x%04X] ", t.month,
                              t.day, t.hour, t.minute, t.second, t.millisecond, 1, "INFO_", 0x1234u);
  benchmark::DoNotOptimize(n + h + static_cast<int>(std::strlen(text)));
  benchmark::ClobberMemory();
}
void BaselineOne(int thread, std::uint64_t i) {
  FormatOnly(BENCH_FORMAT, thread, static_cast<unsigned long long>(i), "192.168.0.10",
             static_cast<int>(i % 100));
}

struct RunResult {
  std::uint64_t calls = 0;
  std::uint64_t dropped = 0;
  std::uint64_t switches = 0;  // involuntary, all threads
  double cpuSeconds = 0;       // the logging threads' own
  double seconds = 0;
  std::vector<double> callMicros;  // only when timed

  double LinesPerSecond() const { return static_cast<double>(calls - dropped) / seconds; }
  double CpuMicrosPerCall() const { return calls != 0 ? cpuSeconds * 1e6 / static_cast<double>(calls) : 0; }
};

long InvoluntarySwitches() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nivcsw;
}

// Threads call `one` for the given time; with timing, every call's duration is kept.
RunResult Run(void (*one)(int, std::uint64_t), int threads, double seconds, bool timed) {
  std::atomic<bool> go{false};
  std::atomic<bool> stop{false};
  std::vector<std::uint64_t> calls(static_cast<std::size_t>(threads), 0);
  std::vector<long> switches(static_cast<std::size_t>(threads), 0);
  std::vector<double> cpu(static_cast<std::size_t>(threads), 0);
  std::vector<std::vector<double>> micros(static_cast<std::size_t>(threads));
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      auto& mine = micros[static_cast<std::size_t>(t)];
      if (timed) mine.reserve(8 << 20);
      while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
      const long switches0 = InvoluntarySwitches();
      const double cpu0 = tessaly::bench::ThisThreadCpuSeconds();
      std::uint64_t n = 0;
      while (!stop.load(std::memory_order_relaxed)) {
        if (timed) {
          const auto t0 = Steady::now();
          one(t, n);
          mine.push_back(std::chrono::duration<double, std::micro>(Steady::now() - t0).count());
        } else {
          one(t, n);
        }
        ++n;
      }
      cpu[static_cast<std::size_t>(t)] = tessaly::bench::ThisThreadCpuSeconds() - cpu0;
      switches[static_cast<std::size_t>(t)] = InvoluntarySwitches() - switches0;
      calls[static_cast<std::size_t>(t)] = n;
    });
  }
  const std::uint64_t dropped0 = Dropped();
  const auto t0 = Steady::now();
  go.store(true, std::memory_order_release);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop.store(true);
  for (auto& th : pool) th.join();
  RunResult r;
  r.seconds = std::chrono::duration<double>(Steady::now() - t0).count();
  r.dropped = one == LogOne ? Dropped() - dropped0 : 0;
  for (int t = 0; t < threads; ++t) {
    r.calls += calls[static_cast<std::size_t>(t)];
    r.switches += static_cast<std::uint64_t>(switches[static_cast<std::size_t>(t)]);
    r.cpuSeconds += cpu[static_cast<std::size_t>(t)];
    auto& m = micros[static_cast<std::size_t>(t)];
    r.callMicros.insert(r.callMicros.end(), m.begin(), m.end());
  }
  return r;
}

void PrintLoad() {
  std::ifstream in("/proc/loadavg");
  std::string one, five;
  in >> one >> five;
  std::printf("(load average %s %s on %u cores)\n", one.c_str(), five.c_str(),
              std::thread::hardware_concurrency());
}

void Throughput(const std::string& path) {
  Logger::StartLogger(path.c_str(), 1);
  std::vector<double> log1, log8, base1, base8, cpu1, cpu8, cpuBase1, cpuBase8;
  std::printf("throughput into %s, 0.5 s runs\n", path.c_str());
  std::printf(
      "lines reaching the log per second (calls - dropped); baseline: the same calls' own work, no queue\n");
  std::printf(
      "and the calling threads' CPU per call in us (contention shows there, a busy machine does not)\n");
  std::printf("%6s %11s %11s %11s %11s %9s %9s %7s %7s %7s %7s\n", "round", "log 1", "log 8", "base 1",
              "base 8", "dropped 1", "dropped 8", "cpu l1", "cpu l8", "cpu b1", "cpu b8");
  for (int round = 0; round < gRounds; ++round) {
    const RunResult a = Run(LogOne, 1, 0.5, false);
    Logger::FlushLogger();
    const RunResult b = Run(BaselineOne, 1, 0.5, false);
    const RunResult c = Run(LogOne, 8, 0.5, false);
    Logger::FlushLogger();
    const RunResult d = Run(BaselineOne, 8, 0.5, false);
    log1.push_back(a.LinesPerSecond());
    base1.push_back(b.LinesPerSecond());
    log8.push_back(c.LinesPerSecond());
    base8.push_back(d.LinesPerSecond());
    cpu1.push_back(a.CpuMicrosPerCall());
    cpuBase1.push_back(b.CpuMicrosPerCall());
    cpu8.push_back(c.CpuMicrosPerCall());
    cpuBase8.push_back(d.CpuMicrosPerCall());
    std::printf("%6d %11.0f %11.0f %11.0f %11.0f %9llu %9llu %7.3f %7.3f %7.3f %7.3f\n", round, log1.back(),
                log8.back(), base1.back(), base8.back(), static_cast<unsigned long long>(a.dropped),
                static_cast<unsigned long long>(c.dropped), cpu1.back(), cpu8.back(), cpuBase1.back(),
                cpuBase8.back());
  }
  const double l1 = Median(log1), l8 = Median(log8), b1 = Median(base1), b8 = Median(base8);
  std::printf("median %11.0f %11.0f %11.0f %11.0f %9s %9s %7.3f %7.3f %7.3f %7.3f\n", l1, l8, b1, b8, "", "",
              Median(cpu1), Median(cpu8), Median(cpuBase1), Median(cpuBase8));
  std::printf(
      "8 threads / 1 thread: log %.2f (goal >= 4), baseline %.2f; log / baseline: 1 thread %.2f, 8 threads "
      "%.2f\n",
      l8 / l1, b8 / b1, l1 / b1, l8 / b8);
  PrintLoad();
  std::printf("\n");
  Logger::EndLogger();
}

void Latency(const std::string& path) {
  Logger::StartLogger(path.c_str(), 1);
  std::printf("latency into %s: eight threads, one-second runs, every call timed\n", path.c_str());
  std::printf("%6s %10s %9s %9s %10s %9s %9s %9s\n", "run", "calls", "p50 us", "p99.9 us", "max us", ">1 ms",
              "switches", "dropped");
  std::vector<double> maxima;
  for (int round = 0; round < gRounds; ++round) {
    const RunResult r = Run(LogOne, 8, 1.0, true);
    Logger::FlushLogger();
    std::size_t slow = 0;
    for (double us : r.callMicros) slow += us > 1000 ? 1 : 0;
    maxima.push_back(Percentile(r.callMicros, 1.0));
    std::printf("%6d %10llu %9.2f %9.2f %10.1f %9zu %9llu %9llu\n", round,
                static_cast<unsigned long long>(r.calls), Percentile(r.callMicros, 0.5),
                Percentile(r.callMicros, 0.999), maxima.back(), slow,
                static_cast<unsigned long long>(r.switches), static_cast<unsigned long long>(r.dropped));
  }
  std::printf("median of the slowest calls: %.1f us (goal < 1000 us)\n", Median(maxima));
  PrintLoad();
  std::printf("\n");
  Logger::EndLogger();
}

void BlockedWriter(const fs::path& folder) {
  const fs::path pipe = folder / "stuck.log";
  if (mkfifo(pipe.c_str(), 0600) != 0) {
    std::perror("mkfifo");
    return;
  }
  Logger::StartLogger(pipe.string().c_str(), 1);
  std::printf("blocked writer: the log is a pipe nobody reads; eight threads, one-second runs\n");
  std::printf("%6s %12s %12s %14s %14s\n", "run", "calls", "dropped", "RSS before MiB", "RSS after MiB");
  for (int round = 0; round < 3; ++round) {
    const double before = tessaly::bench::ResidentMiB();
    const RunResult r = Run(LogOne, 8, 1.0, false);
    const double after = tessaly::bench::ResidentMiB();
    std::printf("%6d %12llu %12llu %14.1f %14.1f\n", round, static_cast<unsigned long long>(r.calls),
                static_cast<unsigned long long>(r.dropped), before, after);
  }
  // Unblock: read the pipe until the logger has ended.
  std::atomic<bool> ended{false};
  std::thread reader([&] {
    const int fd = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    std::vector<char> buffer(1 << 20);
    while (fd >= 0) {
      const ssize_t n = read(fd, buffer.data(), buffer.size());
      if (n <= 0) {
        if (ended.load()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    if (fd >= 0) close(fd);
  });
  Logger::EndLogger();
  ended.store(true);
  reader.join();
  std::printf("\n");
}

void BM_LogFilteredOutByLevel(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    Logger::Log2(Logger::INFO_, "<Bench::Filtered> <Index[%d] Name[%s]>", ++i, "receiver");
  }
}
BENCHMARK(BM_LogFilteredOutByLevel);

void BM_LogWritten(benchmark::State& state) {
  const std::uint64_t dropped0 = Dropped();
  std::uint64_t i = 0;
  for (auto _ : state) LogOne(0, ++i);
  Logger::FlushLogger();
  state.counters["dropped"] = static_cast<double>(Dropped() - dropped0);
}
BENCHMARK(BM_LogWritten);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
      gRounds = std::max(1, std::atoi(argv[i] + 9));
    } else if (std::strncmp(argv[i], "--folder=", 9) == 0) {
      gFolder = argv[i] + 9;
    } else {
      args.push_back(argv[i]);
    }
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  const fs::path folder = BenchFolder();
  fs::remove_all(folder);
  fs::create_directories(folder);

  // A file, rotated as always, and a writer whose writes cost nothing, which
  // shows the callers' side alone.
  const std::string file = (folder / "bench.log").string();
  const std::string null = "/dev/null";
  Throughput(file);
  Throughput(null);
  Latency(file);
  Latency(null);
  BlockedWriter(folder);

  Logger::StartLogger((folder / "micro.log").string().c_str(), 1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Logger::EndLogger();
  fs::remove_all(folder);
  return 0;
}
