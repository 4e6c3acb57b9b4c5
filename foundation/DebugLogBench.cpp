// Cost of a log call: one that the level filters out, one that is written,
// and eight threads logging at once into one queue.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "foundation/Logger.h"

namespace {

// One logger for the whole run, at level 1, in a fresh temporary folder.
class BenchLog {
 public:
  BenchLog() {
    folder_ = std::filesystem::temp_directory_path() / "tessaly-debuglog-bench";
    std::filesystem::remove_all(folder_);
    Logger::StartLogger((folder_ / "bench.log").string().c_str(), 1);
  }
  ~BenchLog() {
    Logger::EndLogger();
    std::filesystem::remove_all(folder_);
  }

 private:
  std::filesystem::path folder_;
};

void EnsureLogger() { static BenchLog log; }

void BM_LogFilteredOutByLevel(benchmark::State& state) {
  EnsureLogger();
  int i = 0;
  for (auto _ : state) {
    Logger::Log2(Logger::INFO_, "<Bench::Filtered> <Index[%d] Name[%s]>", ++i, "receiver");
  }
}
BENCHMARK(BM_LogFilteredOutByLevel);

void BM_LogWritten(benchmark::State& state) {
  EnsureLogger();
  int i = 0;
  for (auto _ : state) {
    Logger::Log1(Logger::INFO_, "<Bench::Written> <Index[%d] Name[%s] IP[%s]>", ++i, "receiver",
                 "192.168.0.10");
  }
  // The writer thread drains the queue once a second; keep it from growing across runs.
  Logger::FlushLogger();
}
BENCHMARK(BM_LogWritten);

void BM_LogWrittenFromEightThreads(benchmark::State& state) {
  EnsureLogger();
  int i = 0;
  for (auto _ : state) {
    Logger::Log0(Logger::WARN_, "<Bench::Threads> <Thread[%d] Index[%d]>", state.thread_index(), ++i);
  }
  if (state.thread_index() == 0) {
    Logger::FlushLogger();
  }
}
BENCHMARK(BM_LogWrittenFromEightThreads)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
