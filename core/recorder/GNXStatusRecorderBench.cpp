// Filing one simulated day for 100 receivers: 2 x 86400 records each, handed
// in through AddData as polling workers would (ten seconds at a time) and
// filed by the recorder thread.  Measures the CPU per record of both sides (the caller's AddData,
// the recorder thread's filing) and the heap the logs hold per receiver-day
// against its 3.1 MB of payload, interleaved with a plain baseline that
// stores the same records straight into one reserved vector per channel.
// Run by hand: ./GNXStatusRecorderBench [repetitions]
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/recorder/GNXStatusRecorder.h"
#include "foundation/platform/Clock.h"

namespace {

constexpr std::uint32_t kReceivers = 100;
constexpr std::int64_t kSeconds = 86400;
constexpr std::int64_t kStart = 1735689600;
constexpr double kPayloadPerReceiverDay = 2.0 * 86400 * sizeof(ctyx::tagLogSRDataV5);

std::int64_t SelfCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// CPU time of another thread of this process, from its scheduler statistics.
std::int64_t ThreadCpuNs(std::uint32_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/schedstat");
  std::int64_t ns = 0;
  in >> ns;
  return ns;
}

double HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

double Rss() {
  std::ifstream in("/proc/self/statm");
  long size = 0, resident = 0;
  in >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

ctyx::tagLogSRDataV5 Record(std::int64_t s, std::uint32_t r) {
  ctyx::tagLogSRDataV5 rec{};
  rec.RF_a_avg = static_cast<std::uint8_t>(s + r);
  rec.QL = static_cast<std::uint16_t>(s * 7 + r);
  return rec;
}

struct Result {
  double producerNsPerRecord = 0;
  double filerNsPerRecord = 0;
  double totalNsPerRecord = 0;
  double heapPerReceiverDay = 0;
  double rssPerReceiverDay = 0;
  double wallSeconds = 0;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

Result RunEngine(ctyx::GNXStatusRecorder& recorder) {
  if (!recorder.Start()) std::abort();  // discards the previous run's logs
  malloc_trim(0);
  const double heap0 = HeapInUse(), rss0 = Rss();
  const std::uint32_t tid = recorder.GetThreadId();
  const std::int64_t filer0 = ThreadCpuNs(tid);
  const auto wall0 = std::chrono::steady_clock::now();
  std::int64_t producer = 0;
  for (std::int64_t s = 0; s < kSeconds; ++s) {
    const std::int64_t c0 = SelfCpuNs();
    for (std::uint32_t r = 1; r <= kReceivers; ++r) {
      const ctyx::tagLogSRDataV5 rec = Record(s, r);
      recorder.AddData(r, ctyx::CH_1, kStart + s, 3, rec);
      recorder.AddData(r, ctyx::CH_2, kStart + s, 3, rec);
    }
    producer += SelfCpuNs() - c0;
    // Workers deliver a second's records at a time, not a day's: hand over
    // ten seconds, then let the thread take them, as it would between polls.
    if (s % 10 == 9) {
      while (recorder.GetQueuedCount() != 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  ctyx::CLogSRData last;
  while (recorder.GetQueuedCount() != 0 ||
         !(recorder.GetGNXStatusLog(kReceivers, ctyx::CH_2, last) && last.GetTotalSeconds() == kSeconds)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Result r;
  const double records = 2.0 * kReceivers * kSeconds;
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  r.producerNsPerRecord = static_cast<double>(producer) / records;
  r.filerNsPerRecord = static_cast<double>(ThreadCpuNs(tid) - filer0) / records;
  r.totalNsPerRecord = r.producerNsPerRecord + r.filerNsPerRecord;
  r.heapPerReceiverDay = (HeapInUse() - heap0) / kReceivers;
  r.rssPerReceiverDay = (Rss() - rss0) / kReceivers;
  return r;
}

Result RunPlain() {
  malloc_trim(0);
  const double heap0 = HeapInUse(), rss0 = Rss();
  const std::int64_t c0 = SelfCpuNs();
  std::vector<std::vector<ctyx::tagLogSRDataV5>> logs(2 * kReceivers);
  for (auto& log : logs) log.reserve(kSeconds);
  for (std::int64_t s = 0; s < kSeconds; ++s) {
    for (std::uint32_t r = 1; r <= kReceivers; ++r) {
      ctyx::tagLogSRDataV5 rec = Record(s, r);
      rec.flag = 3;
      logs[2 * (r - 1)].push_back(rec);
      logs[2 * (r - 1) + 1].push_back(rec);
    }
  }
  Result r;
  r.totalNsPerRecord = static_cast<double>(SelfCpuNs() - c0) / (2.0 * kReceivers * kSeconds);
  r.heapPerReceiverDay = (HeapInUse() - heap0) / kReceivers;
  r.rssPerReceiverDay = (Rss() - rss0) / kReceivers;
  volatile std::uint8_t sink = logs.back().back().RF_a_avg;
  (void)sink;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  tyxglib::ManualClock clock(kStart * 1000000);  // the per-second tick sees a still clock
  tyxglib::ScopedClock scope(clock);
  ctyx::GNXStatusRecorder recorder;
  std::vector<Result> engine, plain;
  for (int i = 0; i < repetitions; ++i) {
    engine.push_back(RunEngine(recorder));
    plain.push_back(RunPlain());
    const Result& e = engine.back();
    std::printf(
        "run %d: engine %.1f ns/record (AddData %.1f + filing %.1f), %.2f s wall, heap %.3f MB, "
        "RSS %.3f MB per receiver-day; plain %.1f ns/record, heap %.3f MB\n",
        i + 1, e.totalNsPerRecord, e.producerNsPerRecord, e.filerNsPerRecord, e.wallSeconds,
        e.heapPerReceiverDay / 1e6, e.rssPerReceiverDay / 1e6, plain.back().totalNsPerRecord,
        plain.back().heapPerReceiverDay / 1e6);
  }
  auto median = [](const std::vector<Result>& v, double Result::*field) {
    std::vector<double> values;
    for (const Result& r : v) values.push_back(r.*field);
    return Median(values);
  };
  const double e = median(engine, &Result::totalNsPerRecord), p = median(plain, &Result::totalNsPerRecord);
  const double heap = median(engine, &Result::heapPerReceiverDay);
  std::printf(
      "median of %d: engine %.1f ns/record (AddData %.1f, filing %.1f) against plain %.1f ns/record, "
      "ratio %.2f\n",
      repetitions, e, median(engine, &Result::producerNsPerRecord), median(engine, &Result::filerNsPerRecord),
      p, e / p);
  std::printf(
      "memory per receiver-day: engine heap %.3f MB (RSS %.3f MB), plain heap %.3f MB, payload %.3f MB, "
      "engine/payload %.3f\n",
      heap / 1e6, median(engine, &Result::rssPerReceiverDay) / 1e6,
      median(plain, &Result::heapPerReceiverDay) / 1e6, kPayloadPerReceiverDay / 1e6,
      heap / kPayloadPerReceiverDay);
  return 0;
}
