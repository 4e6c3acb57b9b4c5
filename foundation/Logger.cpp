// The log entry points and the logger's lifecycle.
#include "foundation/Logger.h"

#include <atomic>
#include <cstdio>
#include <thread>

#include "foundation/DebugLog.h"
#include "foundation/platform/Lock.h"

namespace Logger {

namespace {

std::atomic<DebugLog*> g_logger{nullptr};
// The running logger's level, or -1 without one: a call that the level filters
// out never touches the logger object.
std::atomic<int> g_level{-1};
// Calls that may be using the logger object; the end sequence waits for them
// before it destroys the object.  The count is spread over padded slots, one
// per thread in turn, so that threads logging at once share no counter.
struct alignas(64) InFlightSlot {
  std::atomic<int> calls{0};
};
constexpr std::size_t kInFlightSlots = 64;
InFlightSlot g_inFlight[kInFlightSlots];

std::atomic<int>& InFlight() { return g_inFlight[ThreadNumber() % kInFlightSlots].calls; }
tyxglib::PlainLock g_lifecycle;

constexpr std::size_t kTextBuffer = 65536;

bool Enabled(int verbosity) { return verbosity <= g_level.load(std::memory_order_relaxed); }

}  // namespace

DebugLog* GetDebugLog() { return g_logger.load(std::memory_order_acquire); }

void VLog(int verbosity, int category, const char* format, va_list args) {
  if (format == nullptr || !Enabled(verbosity)) {
    return;
  }
  std::atomic<int>& inFlight = InFlight();
  inFlight.fetch_add(1, std::memory_order_seq_cst);
  if (DebugLog* log = g_logger.load(std::memory_order_seq_cst)) {
    char buffer[kTextBuffer];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    // Empty, failed or too long for the buffer: no line.
    if (n > 0 && static_cast<std::size_t>(n) < sizeof buffer) {
      log->AddLine(verbosity, category, buffer);
    }
  }
  inFlight.fetch_sub(1, std::memory_order_release);
}

#define TESSALY_LOG_ENTRY(name, verbosity)           \
  void name(int category, const char* format, ...) { \
    if (!Enabled(verbosity)) {                       \
      return;                                        \
    }                                                \
    va_list args;                                    \
    va_start(args, format);                          \
    VLog(verbosity, category, format, args);         \
    va_end(args);                                    \
  }

TESSALY_LOG_ENTRY(Log0, 0)
TESSALY_LOG_ENTRY(Log1, 1)
TESSALY_LOG_ENTRY(Log2, 2)

#undef TESSALY_LOG_ENTRY

bool StartLogger(const char* path, int level) {
  tyxglib::ScopedPlainLock lock(g_lifecycle);
  if (g_logger.load(std::memory_order_acquire) != nullptr) {
    return true;
  }
  if (path == nullptr) {
    return false;
  }
  auto* log = new DebugLog(path, level);
  // Published only once it runs, so that a failed start frees an object no caller has seen.
  if (!log->StartLog()) {
    delete log;
    return false;
  }
  g_logger.store(log, std::memory_order_seq_cst);
  g_level.store(level, std::memory_order_relaxed);
  return true;
}

void EndLogger() {
  tyxglib::ScopedPlainLock lock(g_lifecycle);
  DebugLog* log = g_logger.load(std::memory_order_acquire);
  if (log == nullptr) {
    return;
  }
  log->EndLog();
  g_level.store(-1, std::memory_order_relaxed);
  g_logger.store(nullptr, std::memory_order_seq_cst);
  for (const InFlightSlot& slot : g_inFlight) {
    while (slot.calls.load(std::memory_order_seq_cst) != 0) {
      std::this_thread::yield();
    }
  }
  delete log;
}

bool IsLoggerRunning() { return g_logger.load(std::memory_order_acquire) != nullptr; }

bool FlushLogger(std::uint32_t timeoutMs) {
  tyxglib::ScopedPlainLock lock(g_lifecycle);
  DebugLog* log = g_logger.load(std::memory_order_acquire);
  return log != nullptr && log->FlushNow(timeoutMs);
}

}  // namespace Logger
