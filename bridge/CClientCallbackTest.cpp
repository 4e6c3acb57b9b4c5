// The bridge as a host binds it: the built shared library loaded at run
// time, its C export TYXLIB_SetCallbackProc found by name, and a detection
// run by that library's own engine reaching the host's function through it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "bridge/BridgeTestFixture.h"
#include "bridge/CClientCallback.h"

namespace CorvaneTessalyEngine::testing {
namespace {

// The library's C++ names of the façade members the test drives, as a
// native host linking the library would bind them.
constexpr const char* kConstructor = "_ZN20CorvaneTessalyEngine13TessalyEngineC1Ev";
constexpr const char* kDestructor = "_ZN20CorvaneTessalyEngine13TessalyEngineD1Ev";
constexpr const char* kInitialize =
    "_ZN20CorvaneTessalyEngine13TessalyEngine10InitializeENS_14TypeOfLocationERKNSt7__cxx1112basic_"
    "stringIcSt11"
    "char_traitsIcESaIcEEE";
constexpr const char* kDetectDevice =
    "_ZN20CorvaneTessalyEngine13TessalyEngine12DetectDeviceERKNS_17DeviceFinderParamE";

using SetCallbackProc = void (*)(NotificationProc);
using Constructor = void (*)(void*);
using Destructor = void (*)(void*);
using InitializeFn = bool (*)(void*, TypeOfLocation, const std::string&);
using DetectDeviceFn = bool (*)(void*, const DeviceFinderParam&);

template <typename F>
F Symbol(void* library, const char* name) {
  return reinterpret_cast<F>(dlsym(library, name));
}

TEST_F(BridgeTest, TheLoadedLibrarysExportDeliversItsEnginesNotificationsToTheHost) {
  const char* path = std::getenv("TESSALY_CLR_LIBRARY");
  if (path == nullptr) GTEST_SKIP() << "TESSALY_CLR_LIBRARY does not name the built bridge library";
  // This process's own static bridge registers nothing: whatever arrives
  // comes through the loaded library.
  TYXLIB_SetCallbackProc(nullptr);

  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto setCallbackProc = Symbol<SetCallbackProc>(library, "TYXLIB_SetCallbackProc");
  ASSERT_NE(setCallbackProc, nullptr) << "no C export TYXLIB_SetCallbackProc";
  const auto construct = Symbol<Constructor>(library, kConstructor);
  const auto destroy = Symbol<Destructor>(library, kDestructor);
  const auto initialize = Symbol<InitializeFn>(library, kInitialize);
  const auto detect = Symbol<DetectDeviceFn>(library, kDetectDevice);
  ASSERT_TRUE(construct && destroy && initialize && detect) << "the façade's members are not exported";

  setCallbackProc(&HostNotificationRecorder::Proc);
  alignas(TessalyEngine) unsigned char storage[sizeof(TessalyEngine)];
  construct(storage);
  ASSERT_TRUE(initialize(storage, TypeOfLocation::Japan, ""));
  ASSERT_TRUE(detect(storage, Param()));
  EXPECT_TRUE(recorder_.WaitFor(Notification::DetectDeviceEnd, 1, kWaitMs));
  EXPECT_EQ(recorder_.Count(Notification::DetectDeviceBegin), 1u);
  EXPECT_GE(recorder_.Count(Notification::DetectDeviceProgress), 1u);
  // The receiver, hub, charger and remote unit of the segment.
  EXPECT_TRUE(recorder_.WaitFor(Notification::DeviceDetected, 4, kWaitMs));
  std::set<int> types;
  for (const HostNotification& n : recorder_.Of(Notification::DeviceDetected)) types.insert(n.param1);
  EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3}));

  setCallbackProc(nullptr);
  destroy(storage);
  EXPECT_EQ(dlclose(library), 0) << dlerror();
}

}  // namespace
}  // namespace CorvaneTessalyEngine::testing
