#include "core/engine/TessalyEngineLibrary.h"

#include <atomic>

namespace ctyx {

namespace {

std::atomic<bool> g_commandExecution{false};

// Process attach.  The crash-report filter and the device-handle counter
// are set up by static initialisation before this runs; sockets and the
// threads' runtime need no start here, unlike on other systems.
__attribute__((constructor)) void OnLibraryLoad() { g_commandExecution.store(true); }

}  // namespace

bool IsCommandExecutionEnabled() { return g_commandExecution.load(); }

void SetCommandExecutionEnabled(bool enabled) { g_commandExecution.store(enabled); }

}  // namespace ctyx
