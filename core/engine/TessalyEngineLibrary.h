// The library's load and unload steps and the process-wide state they set.
#pragma once

namespace ctyx {

// Whether the DataAccess thread executes commands: set when the library is
// loaded (a program that links the engine statically counts as loading it)
// and true for the rest of the process.
bool IsCommandExecutionEnabled();
// Tests only: commands queued while it is clear complete as failed.
void SetCommandExecutionEnabled(bool enabled);

}  // namespace ctyx
