// The requests to end a console program that its user or the system sends
// (Ctrl+C; SIGINT and SIGTERM on POSIX).  A program that installs the
// handler sees them as a flag it polls, so it can stop its threads and end
// in order instead of being killed in the middle.  A second request while
// the first is still pending ends the process at once, as it would without
// the handler, so a program that hangs on its way out can still be stopped.
// A request the process was started to ignore (the SIGINT of a background
// job) stays ignored.
#pragma once

namespace tyxglib {

// Installs the handler, keeping the previous ones for Uninstall; true when
// it is installed (also when it already was).
bool InstallStopRequestHandler();
// Puts the previous handlers back; a pending request stays pending.
void UninstallStopRequestHandler();

// Whether a request came since the handler was installed or last cleared.
// Safe from any thread.
bool IsStopRequested();
// The request that came: "SIGINT", "SIGTERM"; an empty text before one.
const char* GetStopRequestName();
// Forgets a pending request, so that the next one counts as a first again.
void ClearStopRequest();

}  // namespace tyxglib
