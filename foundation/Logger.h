// The process-wide debug log: three entry points that any thread may call,
// a queue of finished lines, and the "QvLog" writer thread.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "foundation/Export.h"

namespace Logger {

enum LogCategory {
  PANIC = 0,
  ERROR = 1,
  MINOR = 2,
  WARN_ = 3,
  CLEAR = 4,
  INFO_ = 5,
  OPERA = 6,
};

// Log0 writes whenever a logger runs, Log1 from level 1, Log2 at level 2; the
// line carries the entry point's verbosity.  A text that formats to nothing or
// to more than 65,535 characters gives no line.  Callers pass a category of
// the table; any other value prints "?????".
TESSALY_API void Log0(int category, const char* format, ...) __attribute__((format(printf, 2, 3)));
TESSALY_API void Log1(int category, const char* format, ...) __attribute__((format(printf, 2, 3)));
TESSALY_API void Log2(int category, const char* format, ...) __attribute__((format(printf, 2, 3)));
// What the three hand over to; drops lines above the logger's level as they do.
TESSALY_API void VLog(int verbosity, int category, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

// Creates and starts the logger; true at once when one exists (its path and
// level stay).  False when the path's folder cannot be created or the file
// cannot be opened; a path without a folder part fails.
TESSALY_API bool StartLogger(const char* path, int level);
// End sequence: end banner, final write, thread stopped, logger destroyed.
TESSALY_API void EndLogger();
// Whether a logger exists (tests).
TESSALY_API bool IsLoggerRunning();
// Wakes the writer thread and waits until it has written out everything queued
// before the call (and rotated the file if due); false without a logger or on
// time-out.  For tests, which must not wait for the writer's one-second round.
TESSALY_API bool FlushLogger(std::uint32_t timeoutMs = 5000);

}  // namespace Logger
