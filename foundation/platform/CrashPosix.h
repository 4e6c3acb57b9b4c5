// Fatal-signal handling for the crash report on POSIX: handlers for SIGSEGV,
// SIGBUS, SIGFPE, SIGILL and SIGABRT that run on an alternate signal stack,
// gather what the report needs with async-signal-safe calls only, append it to
// CrashLog.txt and pass the signal on to the handler that was there before.
#pragma once

#include <string>

namespace tyxglib {

// Installs the handlers, keeping the previous ones for chaining and for
// UninstallCrashSignalHandlers; false when one could not be installed.
bool InstallCrashSignalHandlers();
void UninstallCrashSignalHandlers();

// Gives the calling thread an alternate signal stack, so that a crash report
// can still be written after a stack overflow.  Every engine thread calls it
// once when it starts; a thread that already has a stack keeps it, and the
// stack is released when the thread ends.
bool InstallSignalStack();

// The full path of the host executable (/proc/self/exe); empty when unknown.
std::string HostExecutablePath();
// The computer's name; empty when it cannot be read.
std::string ReadHostName();

// "SIGSEGV" and the like, and the name of the kind of fault in the style of
// the exception names ("ACCESS_VIOLATION", "INT_DIVIDE_BY_ZERO").
const char* SignalName(int signalNumber);
const char* SignalKindName(int signalNumber, int signalCode);

}  // namespace tyxglib
