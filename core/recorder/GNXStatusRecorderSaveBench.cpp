// Saving a full day of 16 receivers (32 status-recording files of 86400
// records each, with alerts and marks) through the recorder, against a plain
// buffered write of the same bytes.  A second thread keeps calling a
// logs-lock operation while the engine saves and times each call, which
// shows how long the logs lock is held per receiver.  Repetitions alternate
// engine and plain; medians and the ratio are printed.
// Run by hand: ./GNXStatusRecorderSaveBench [repetitions]
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/recorder/GNXStatusRecorder.h"
#include "foundation/platform/Clock.h"

namespace {

constexpr std::uint32_t kReceivers = 16;
constexpr std::int64_t kSeconds = 86400;
constexpr std::int64_t kStart = 1735689600;

using Clock = std::chrono::steady_clock;

double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// CPU time of the calling thread alone: the work of the prober and of the recorder thread is left
// out, and time blocked on a lock or on the disk shows in the wall figures instead.
std::int64_t SelfCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Takes a copy, so sorting leaves the caller's samples in the order they were taken, which the
// per-run figures depend on. An even count gives the upper of the two middle values: of 16, index
// 8, the ninth smallest. No samples give 0.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string Path(const std::filesystem::path& dir, std::uint32_t receiver, int channel) {
  return (dir / ("rx" + std::to_string(receiver) + "_ch" + std::to_string(channel) + ".srd3")).string();
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
  return bytes;
}

// Queues 16 x 2 x 86400 = 2764800 records, then sets alerts and marks, and returns once the logs
// are full. The fixed seed gives the same record bytes in each run of the program.
void Fill(ctyx::GNXStatusRecorder& recorder) {
  std::mt19937 gen(5);
  for (std::int64_t s = 0; s < kSeconds; ++s) {
    for (std::uint32_t r = 1; r <= kReceivers; ++r) {
      for (ctyx::Channel ch : {ctyx::CH_1, ctyx::CH_2}) {
        ctyx::tagLogSRDataV5 rec{};
        auto* b = reinterpret_cast<std::uint8_t*>(&rec);
        for (std::size_t j = 1; j < sizeof rec; ++j) b[j] = static_cast<std::uint8_t>(gen());
        recorder.AddData(r, ch, kStart + s, 3, rec);
      }
    }
    // Holds the queue to at most 100 x 16 x 2 = 3200 records. An empty queue means that the
    // recorder thread has taken them, not that they are filed, hence the further wait at the end.
    if (s % 100 == 99) {
      while (recorder.GetQueuedCount() != 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  for (std::uint32_t r = 1; r <= kReceivers; ++r) {
    for (ctyx::Channel ch : {ctyx::CH_1, ctyx::CH_2}) {
      for (int i = 0; i < 50; ++i) {
        recorder.AddRFChartAlert(
            r, ch, {{2025, 1, 1, static_cast<std::uint8_t>(i % 24), 0, 0}, static_cast<std::uint8_t>(i)});
      }
    }
    // Sized before the loop takes addresses: growing the vector would leave the pointers in list
    // dangling. Both are destroyed at the end of this round, so the recorder has to keep copies.
    std::vector<ctyx::CLogSRMark> marks(20);
    std::list<ctyx::CLogSRMark*> list;
    for (int i = 0; i < 20; ++i) {
      // The 16 is the comment's length byte and covers the 15 characters set next, so none are
      // cut.
      marks[i].SetHeader(
          {static_cast<std::uint8_t>(i), 1, {2025, 1, 1, 12, static_cast<std::uint8_t>(i), 0}, 16, 0});
      marks[i].SetComment("a mark on stage");
      list.push_back(&marks[i]);
    }
    // The first call gives channel 1 its own marks, the second gives both channels the mark-all
    // list, so the channel-2 file holds mark-alls but no marks of its own.
    recorder.SetRFChartMark(false, r, ctyx::CH_1, list);
    recorder.SetRFChartMark(true, r, ctyx::CH_1, list);
  }
  ctyx::CLogSRData last;
  // The last record queued was this receiver's channel 2 and records are filed in order, so its
  // full length means that the other logs are full too.
  while (!(recorder.GetGNXStatusLog(kReceivers, ctyx::CH_2, last) && last.GetTotalSeconds() == kSeconds)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  // Clock and scope are declared before the recorder and so outlive its thread, which the
  // recorder's destructor stops.
  tyxglib::ManualClock clock(kStart * 1000000);
  tyxglib::ScopedClock scope(clock);
  std::random_device random;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tessaly-recorder-save-bench-" + std::to_string(random()));
  const std::filesystem::path engineDir = dir / "engine", plainDir = dir / "plain";
  std::filesystem::create_directories(engineDir);
  std::filesystem::create_directories(plainDir);

  ctyx::GNXStatusRecorder recorder;
  if (!recorder.Start()) return 1;
  Fill(recorder);

  // The bytes a plain writer puts out: those of a first engine save.
  std::vector<std::vector<std::uint8_t>> bytes;
  std::size_t total = 0;
  for (std::uint32_t r = 1; r <= kReceivers; ++r) {
    if (!recorder.SaveAsSRDFile(r, Path(engineDir, r, 1), Path(engineDir, r, 2))) return 1;
    for (int ch = 1; ch <= 2; ++ch) {
      // Appended by receiver, then channel, which the plain writer's index below relies on:
      // receiver 3, channel 2 is at 2 x 2 + 1 = 5.
      bytes.push_back(ReadFile(Path(engineDir, r, ch)));
      total += bytes.back().size();
    }
  }

  // The prober: one logs-lock call after another, each one timed.
  std::atomic<int> current{-1};
  std::atomic<bool> running{true};
  std::vector<std::vector<double>> waits(kReceivers);
  std::thread prober([&] {
    ctyx::CLogSRData out;
    while (running.load()) {
      const int receiver = current.load();
      const auto t0 = Clock::now();
      recorder.GetGNXStatusLog(0xFFFFFFF0u, ctyx::CH_1, out);  // no such receiver: the lock and a lookup
      const double us = Us(Clock::now() - t0);
      // The receiver was read before the call, so a call is charged to the save under way when it
      // began; -1 means there was none, and the time is dropped.
      if (receiver >= 0) waits[receiver].push_back(us);
    }
  });

  // Each of these gains 16 entries per repetition, which is why the run's own figures are taken
  // from the last kReceivers entries.
  std::vector<double> engineUs, engineCpuUs, plainUs, plainCpuUs, maxWaitUs;
  for (int rep = 0; rep < repetitions; ++rep) {
    for (auto& w : waits) w.clear();
    for (std::uint32_t r = 1; r <= kReceivers; ++r) {
      current.store(static_cast<int>(r - 1));
      const auto t0 = Clock::now();
      const std::int64_t c0 = SelfCpuNs();
      if (!recorder.SaveAsSRDFile(r, Path(engineDir, r, 1), Path(engineDir, r, 2))) return 1;
      engineCpuUs.push_back(static_cast<double>(SelfCpuNs() - c0) / 1000);
      engineUs.push_back(Us(Clock::now() - t0));
      current.store(-1);
    }
    for (const auto& w : waits) maxWaitUs.push_back(w.empty() ? 0 : *std::max_element(w.begin(), w.end()));

    for (std::uint32_t r = 1; r <= kReceivers; ++r) {
      const auto t0 = Clock::now();
      const std::int64_t c0 = SelfCpuNs();
      for (int ch = 1; ch <= 2; ++ch) {
        const std::vector<std::uint8_t>& b = bytes[2 * (r - 1) + (ch - 1)];
        std::FILE* f = std::fopen(Path(plainDir, r, ch).c_str(), "wb");
        if (f == nullptr || std::fwrite(b.data(), 1, b.size(), f) != b.size()) return 1;
        // Stays inside the timed span because closing writes out what stdio still buffers.
        std::fclose(f);
      }
      plainCpuUs.push_back(static_cast<double>(SelfCpuNs() - c0) / 1000);
      plainUs.push_back(Us(Clock::now() - t0));
    }
    std::printf(
        "run %d: engine %.0f us a receiver (CPU %.0f), longest wait for the logs lock %.0f us; "
        "plain %.0f us (CPU %.0f)\n",
        rep + 1, Median({engineUs.end() - kReceivers, engineUs.end()}),
        Median({engineCpuUs.end() - kReceivers, engineCpuUs.end()}),
        *std::max_element(maxWaitUs.end() - kReceivers, maxWaitUs.end()),
        Median({plainUs.end() - kReceivers, plainUs.end()}),
        Median({plainCpuUs.end() - kReceivers, plainCpuUs.end()}));
  }
  // The prober has to end before its waits are gathered below.
  running.store(false);
  prober.join();

  // The waits are cleared at the start of each repetition, so these are the last repetition's,
  // while maxWaitUs covers the whole run.
  std::vector<double> allWaits;
  for (const auto& w : waits) allWaits.insert(allWaits.end(), w.begin(), w.end());
  const double e = Median(engineUs), p = Median(plainUs);
  std::printf("%u receivers, %.2f MB a receiver (two files), median of %d runs per receiver:\n", kReceivers,
              static_cast<double>(total) / kReceivers / 1e6, repetitions);
  std::printf("  save %.0f us (CPU %.0f us) against plain buffered write %.0f us (CPU %.0f us), ratio %.2f\n",
              e, Median(engineCpuUs), p, Median(plainCpuUs), e / p);
  std::printf(
      "  logs lock as other callers see it during a receiver's save: median of the longest waits %.0f us, "
      "longest %.0f us; a call's median %.2f us\n",
      Median(maxWaitUs), *std::max_element(maxWaitUs.begin(), maxWaitUs.end()), Median(allWaits));
  // With an error_code a failed clean-up is not thrown, so it does not spoil a finished
  // measurement.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
