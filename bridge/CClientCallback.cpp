#include "bridge/CClientCallback.h"

#include <atomic>

namespace CorvaneTessalyEngine {

namespace {

// One per process, shared by every engine and bridge object.  Atomic, since
// the host may change it while engine threads call it.
std::atomic<NotificationProc> g_pCallbackProc{nullptr};

// How deep this thread is inside host notification functions.
thread_local int t_insideNotification = 0;

struct InsideNotification {
  InsideNotification() { ++t_insideNotification; }
  ~InsideNotification() { --t_insideNotification; }
  InsideNotification(const InsideNotification&) = delete;
  InsideNotification& operator=(const InsideNotification&) = delete;
};

}  // namespace

void CClientCallback::SetCallbackProc(NotificationProc proc) { g_pCallbackProc.store(proc); }

NotificationProc CClientCallback::GetCallbackProc() { return g_pCallbackProc.load(); }

void CClientCallback::OnNotifyFromEngine(Notification eNotification, int nParam1, int nParam2) {
  NotificationProc proc = g_pCallbackProc.load();
  if (proc == nullptr) return;
  const InsideNotification inside;
  proc(eNotification, nParam1, nParam2);
}

bool CClientCallback::IsInsideNotification() { return t_insideNotification > 0; }

}  // namespace CorvaneTessalyEngine

extern "C" void TYXLIB_SetCallbackProc(CorvaneTessalyEngine::NotificationProc pProc) {
  CorvaneTessalyEngine::CClientCallback::SetCallbackProc(pProc);
}
