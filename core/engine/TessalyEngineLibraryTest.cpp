// The shared engine library's load step, seen from a process that loads it by
// name as a host does.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>

#include <cstdlib>

#include "core/engine/TessalyEngineLibrary.h"

namespace {

// A null new action makes sigaction report the installed one without changing it. On Linux
// sa_sigaction shares its storage with sa_handler, so the pointer can be compared whichever form
// the handler has.
void* HandlerOf(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return reinterpret_cast<void*>(current.sa_sigaction);
}

TEST(TessalyEngineLibrary, CommandsExecuteInAProgramThatLinksTheEngine) {
  EXPECT_TRUE(ctyx::IsCommandExecutionEnabled());
}

TEST(TessalyEngineLibrary, LoadingTheSharedLibraryInstallsTheCrashReport) {
  const char* path = std::getenv("TESSALY_ENGINE_LIBRARY");
  if (path == nullptr || path[0] == '\0') GTEST_SKIP() << "TESSALY_ENGINE_LIBRARY is not set";
  // RTLD_NOLOAD yields a handle only if the library is already in the process. In that case the
  // dlopen below would not run its constructor again, and the handlers would compare equal.
  ASSERT_EQ(dlopen(path, RTLD_NOW | RTLD_NOLOAD), nullptr) << "already loaded";
  const int signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
  void* before[std::size(signals)];
  for (std::size_t i = 0; i < std::size(signals); ++i) before[i] = HandlerOf(signals[i]);

  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (std::size_t i = 0; i < std::size(signals); ++i) {
    EXPECT_NE(HandlerOf(signals[i]), before[i]) << "signal " << signals[i];
  }
  dlclose(library);
}

}  // namespace
