// Making written files survive a power loss.  Data that a write handed to
// the system may sit in its cache for a while; these calls return only once
// the storage device holds it.
#pragma once

#include <cstdio>
#include <string>

namespace tyxglib {

// Writes the stream's buffer out and then the file's data to the device;
// false when either fails.
bool SyncFileToDisk(std::FILE* file);

// Makes the folder's entries durable: a file created, renamed or removed in
// it before the call is still there (or gone) after a power loss.  True
// also where the file system has nothing to sync for a folder.
bool SyncFolderToDisk(const std::string& folder);

}  // namespace tyxglib
