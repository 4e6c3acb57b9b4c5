// Elapsed time of a section from the high-resolution counter.
#pragma once

#include <cstdint>

namespace tyxglib {

class Stopwatch {
 public:
  // Reads the counter's frequency; a clock that reports none leaves the
  // counter unavailable and every measurement 0.
  Stopwatch();
  virtual ~Stopwatch() = default;

  // Takes the counter value that marks the start of the section.
  void Start();
  // Milliseconds since Start, truncated (2.5 ms gives 2); 0 without a counter.
  std::int32_t ElapsedMilliseconds() const;

  bool IsCounterAvailable() const { return counterAvailable_; }
  std::int64_t GetFrequency() const { return frequency_; }

 private:
  bool counterAvailable_ = false;
  std::int64_t frequency_ = 0;
  std::int64_t start_ = 0;
};

}  // namespace tyxglib
