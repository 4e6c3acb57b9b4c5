// The calling thread's system id, the number log lines show.
#include <unistd.h>

#include "foundation/TyxThread.h"

namespace tyxglib {

std::uint32_t CurrentThreadId() {
  thread_local const std::uint32_t id = static_cast<std::uint32_t>(::gettid());
  return id;
}

}  // namespace tyxglib
