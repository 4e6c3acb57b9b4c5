#include "core/engine/TessalyEngineLibrary.h"

#include <atomic>

namespace ctyx {

namespace {

std::atomic<bool> g_commandExecution{false};

// Process attach: commands execute from now on.  The shared library also
// installs the crash report when it loads (core/library); sockets and
// threads need no start-up here.
__attribute__((constructor)) void OnLibraryLoad() { g_commandExecution.store(true); }

}  // namespace

bool IsCommandExecutionEnabled() { return g_commandExecution.load(); }

void SetCommandExecutionEnabled(bool enabled) { g_commandExecution.store(enabled); }

}  // namespace ctyx
