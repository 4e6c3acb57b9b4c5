// Load and unload steps of the shared engine library: the crash report covers
// the host process for as long as the library is loaded.  Programs and tests
// that link the engine statically install the crash report themselves.
#include "foundation/CrashHandler.h"

namespace {

__attribute__((constructor)) void OnProcessAttach() { CrashHandler::Install(); }

__attribute__((destructor)) void OnProcessDetach() { CrashHandler::Uninstall(); }

}  // namespace
