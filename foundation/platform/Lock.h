// Locks.  CriticalSection may be re-entered by the thread that holds it;
// PlainLock may not.  Both work with std::lock_guard and std::unique_lock.
#pragma once

#include <mutex>

namespace tyxglib {

using CriticalSection = std::recursive_mutex;
using PlainLock = std::mutex;
using ScopedLock = std::lock_guard<std::recursive_mutex>;
using ScopedPlainLock = std::lock_guard<std::mutex>;

}  // namespace tyxglib
