/*
 * Flushes files and folders to the device with fsync, starting over when a signal interrupts it.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/platform/FileSync.h"

namespace tyxglib {

namespace {

int SyncDescriptor(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

bool SyncFileToDisk(std::FILE* file) {
  // fsync sees only what has reached the kernel, so the stream's own buffer must go out first.
  if (file == nullptr || std::fflush(file) != 0) return false;
  return SyncDescriptor(::fileno(file)) == 0;
}

bool SyncFolderToDisk(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = SyncDescriptor(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  ::close(fd);
  return synced;
}

}  // namespace tyxglib
