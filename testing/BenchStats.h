// Small measuring helpers for the benchmarks: medians and percentiles, the
// process's resident memory and thread count, and the CPU time of one thread.
#pragma once

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace tessaly::bench {

// The value below which the given fraction of the values lies (0.5: median).
inline double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}
inline double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

// A number field of /proc/self/status ("VmRSS:", "Threads:"), or 0.
inline std::uint64_t ProcStatusField(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string name;
  std::uint64_t value = 0;
  while (in >> name) {
    if (name == key) {
      in >> value;
      return value;
    }
    in.ignore(1 << 20, '\n');
  }
  return 0;
}
inline double ResidentMiB() { return static_cast<double>(ProcStatusField("VmRSS:")) / 1024.0; }
inline std::uint64_t ThreadCount() { return ProcStatusField("Threads:"); }

inline double ClockSeconds(clockid_t clock) {
  timespec ts{};
  if (clock_gettime(clock, &ts) != 0) return 0;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
// CPU time the calling thread has used.
inline double ThisThreadCpuSeconds() { return ClockSeconds(CLOCK_THREAD_CPUTIME_ID); }
// CPU time a running thread has used; 0 once it has ended.
inline double ThreadCpuSeconds(pthread_t thread) {
  clockid_t clock;
  if (pthread_getcpuclockid(thread, &clock) != 0) return 0;
  return ClockSeconds(clock);
}

}  // namespace tessaly::bench
