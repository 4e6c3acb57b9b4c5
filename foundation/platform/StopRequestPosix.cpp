#include <signal.h>

#include <atomic>

#include "foundation/platform/StopRequest.h"

namespace tyxglib {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};
constexpr int kSignalCount = static_cast<int>(sizeof kSignals / sizeof kSignals[0]);

// Written by the signal handler: it must be lock-free to be safe there.
std::atomic<int> g_requested{0};
static_assert(std::atomic<int>::is_always_lock_free);

struct sigaction g_previous[kSignalCount];
bool g_caught[kSignalCount] = {};
bool g_installed = false;  // these three are touched by the installing thread only

extern "C" void OnStopSignal(int signalNumber) {
  int expected = 0;
  if (g_requested.compare_exchange_strong(expected, signalNumber)) return;
  // A second request: the default action, as if no handler were there.
  // signal and raise are async-signal-safe.
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

// Puts back the previous handlers of the first `count` signals.
void Restore(int count) {
  for (int i = 0; i < count; ++i) {
    if (g_caught[i]) sigaction(kSignals[i], &g_previous[i], nullptr);
    g_caught[i] = false;
  }
}

}  // namespace

bool InstallStopRequestHandler() {
  if (g_installed) return true;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls resume: the program polls the flag instead.
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < kSignalCount; ++i) {
    g_caught[i] = false;
    if (sigaction(kSignals[i], nullptr, &g_previous[i]) != 0) {
      Restore(i);
      return false;
    }
    // A signal the process was started to ignore (a background job's SIGINT) stays ignored.
    if (g_previous[i].sa_handler == SIG_IGN) continue;
    if (sigaction(kSignals[i], &action, nullptr) != 0) {
      Restore(i);
      return false;
    }
    g_caught[i] = true;
  }
  g_installed = true;
  return true;
}

void UninstallStopRequestHandler() {
  if (!g_installed) return;
  Restore(kSignalCount);
  g_installed = false;
}

bool IsStopRequested() { return g_requested.load() != 0; }

const char* GetStopRequestName() {
  switch (g_requested.load()) {
    case 0:
      return "";
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "signal";
  }
}

void ClearStopRequest() { g_requested.store(0); }

}  // namespace tyxglib
