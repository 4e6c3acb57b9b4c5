// The host's notification function: registered through the bridge's C
// export TYXLIB_SetCallbackProc and called only from OnNotifyFromEngine,
// synchronously on the engine thread that raised the event.
#pragma once

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"

namespace CorvaneTessalyEngine {

// Returns nothing and takes the code and two integers, all 32-bit.
using NotificationProc = void (*)(Notification eNotification, int nParam1, int nParam2);

class CClientCallback {
 public:
  CClientCallback() = delete;

  // The last registration wins; null switches notifications off.  Safe to
  // call at any time, also while notifications flow.
  static void SetCallbackProc(NotificationProc proc);
  static NotificationProc GetCallbackProc();
  // Calls the registered function, if any, on this thread.
  static void OnNotifyFromEngine(Notification eNotification, int nParam1, int nParam2);
  // True while this thread is inside the host's notification function:
  // members that would wait for the calling engine thread refuse then.
  static bool IsInsideNotification();
};

}  // namespace CorvaneTessalyEngine

extern "C" TESSALY_CLR_API void TYXLIB_SetCallbackProc(CorvaneTessalyEngine::NotificationProc pProc);
