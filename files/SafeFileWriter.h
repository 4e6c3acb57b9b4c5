// Replaces a document file without ever destroying the previous one: the
// bytes go to a new temporary file in the target's folder, which is renamed
// over the target only once everything was written.  On any failure only the
// temporary is removed, and the target stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace ctyx {

class SafeFileWriter {
 public:
  enum class Result {
    Ok,
    OpenFailed,   // no temporary could be created (the folder is missing or not writable), the target is
                  // read-only, or it is a loop of links
    WriteFailed,  // writing, flushing to the device, closing or the final rename failed
  };

  explicit SafeFileWriter(std::string path) : path_(std::move(path)) {}
  ~SafeFileWriter() { Abort(); }
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  // Creates the temporary beside the target (beside the file a link names,
  // which need not exist yet).
  // A target that exists but cannot be written fails as a missing folder does.
  Result Open();
  // Appends to the temporary; false once any write has failed.
  bool Write(const void* data, std::size_t size);
  // Flushes the temporary to the device, closes it, renames it over the
  // target and flushes the folder, so that a power loss leaves either the
  // previous file or the whole new one.
  Result Commit();
  // Closes and removes the temporary, if any; the target is not touched.
  void Abort();

  // A short text for the last failure ("cannot create file", "write error", ...).
  const std::string& Error() const { return error_; }
  const std::string& TempPath() const { return tempPath_; }

  // Open, Write and Commit in one step.
  static Result WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                          std::string& error);

 private:
  std::string path_;
  std::string tempPath_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::string error_;
};

}  // namespace ctyx
