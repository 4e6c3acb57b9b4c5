// A host's notification function for bridge tests: a plain function, as a
// host registers through TYXLIB_SetCallbackProc, that records every call
// with its thread and lets a test wait for codes.  One recorder per process
// (the bridge has one registered function); a test may give it an action to
// run inside the host function, after the call is recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "bridge/Enumerations.h"
#include "testing/CallLog.h"

namespace tessaly::testing {

struct HostNotification {
  CorvaneTessalyEngine::Notification code;
  int param1;
  int param2;
  std::thread::id thread;
};

class HostNotificationRecorder {
 public:
  using Action = CallLog<HostNotification>::Action;

  static HostNotificationRecorder& Instance() {
    static HostNotificationRecorder recorder;
    return recorder;
  }

  // The function to register.
  static void Proc(CorvaneTessalyEngine::Notification code, int param1, int param2) {
    Instance().Record({code, param1, param2, std::this_thread::get_id()});
  }

  // Forgets the calls and the action.
  void Clear() {
    log_.Clear();
    log_.SetAction(nullptr);
  }
  void SetAction(Action action) { log_.SetAction(std::move(action)); }
  std::vector<HostNotification> Calls() const { return log_.Snapshot(); }
  std::vector<HostNotification> Of(CorvaneTessalyEngine::Notification code) const {
    return log_.Of([code](const HostNotification& n) { return n.code == code; });
  }
  // Calls of the code whose first parameter is param1 (any when param1 is -1).
  std::size_t Count(CorvaneTessalyEngine::Notification code, int param1 = -1) const {
    return log_.Count(Matches(code, param1));
  }
  bool WaitFor(CorvaneTessalyEngine::Notification code, std::size_t count, std::uint32_t timeoutMs,
               int param1 = -1) const {
    return log_.WaitFor(Matches(code, param1), count, timeoutMs);
  }

 private:
  HostNotificationRecorder() = default;

  static std::function<bool(const HostNotification&)> Matches(CorvaneTessalyEngine::Notification code,
                                                              int param1) {
    return [code, param1](const HostNotification& n) {
      return n.code == code && (param1 == -1 || n.param1 == param1);
    };
  }
  void Record(const HostNotification& n) { log_.Add(n); }

  CallLog<HostNotification> log_;
};

}  // namespace tessaly::testing
