// Times a section of code: one debug-log line when it starts and one with the
// elapsed milliseconds when it ends.  Lives on the stack of the code it times.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/Stopwatch.h"

class PerfLogHelper {
 public:
  // level 1: both lines at verbosity 0; 2: start at 2, end at 1; 3: both at 2.
  PerfLogHelper(std::int32_t level, std::int32_t depth);
  ~PerfLogHelper();
  PerfLogHelper(const PerfLogHelper&) = delete;
  PerfLogHelper& operator=(const PerfLogHelper&) = delete;

  // Opens a section (an open one is replaced without a line); an empty name logs nothing.
  void Start(const char* name);
  void Start(const std::string& name) { Start(name.c_str()); }
  // Closes the open section; does nothing when none is open.
  void End();

  std::string MakeStartText() const;
  std::string MakeEndText(std::int32_t milliseconds) const;

 private:
  std::string Indent() const;

  std::int32_t level_;
  std::string name_;
  std::int32_t depth_;
  tyxglib::Stopwatch stopwatch_;
};
