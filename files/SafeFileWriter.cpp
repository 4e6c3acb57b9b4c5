#include "files/SafeFileWriter.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "foundation/platform/FileSync.h"

namespace ctyx {

namespace {

std::uint32_t ProcessSalt() {
  try {
    return std::random_device{}();
  } catch (...) {
    return 0;
  }
}

// Longest file name the common file systems take (NAME_MAX).
constexpr std::size_t kMaxNameLength = 255;

// The counter keeps temporaries of one process apart, the salt those of
// different processes; exclusive creation ("x") turns a collision into a
// retry, never a shared file.  The target's name is shortened where the
// suffix would make it too long, so that any target that can be created can
// also be saved.
std::string MakeTempName(const std::string& path) {
  static const std::uint32_t salt = ProcessSalt();
  static std::atomic<std::uint32_t> counter{0};
  const std::string suffix = ".~tmp" + std::to_string(salt) + "-" + std::to_string(counter++);
  const std::filesystem::path target(path);
  std::string name = target.filename().string();
  if (name.size() + suffix.size() > kMaxNameLength) name.resize(kMaxNameLength - suffix.size());
  return (target.parent_path() / (name + suffix)).string();
}

// Links the kernel follows before it gives up (ELOOP).
constexpr int kMaxLinkHops = 40;

// The file a link names, following a chain of links; the named file need
// not exist.  False for a loop or a link that cannot be read.
bool ResolveLink(std::filesystem::path& path) {
  std::error_code ec;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) return true;
    const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    if (ec) return false;
    path = (target.is_absolute() ? target : path.parent_path() / target).lexically_normal();
  }
  return false;
}

}  // namespace

SafeFileWriter::Result SafeFileWriter::Open() {
  Abort();
  failed_ = false;
  error_.clear();
  // An empty path names no file; a temporary would land in the working folder.
  if (path_.empty()) {
    error_ = "cannot create file";
    return Result::OpenFailed;
  }
  std::error_code ec;
  // Saving through a link updates the file it names, or creates it when the
  // link dangles; the link stays.
  std::filesystem::path resolved(path_);
  if (!ResolveLink(resolved)) {
    error_ = "cannot create file";
    return Result::OpenFailed;
  }
  path_ = resolved.string();
  // A file that cannot be opened for writing is not replaced either: one with
  // no write permission for anyone counts as read-only even for a privileged
  // user, as a read-only document does elsewhere.
  const std::filesystem::file_status target = std::filesystem::status(path_, ec);
  if (!ec && std::filesystem::is_regular_file(target)) {
    constexpr auto kWrite = std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                            std::filesystem::perms::others_write;
    bool writable = (target.permissions() & kWrite) != std::filesystem::perms::none;
    if (writable) {
      // Append mode opens an existing file without changing it.
      std::FILE* probe = std::fopen(path_.c_str(), "ab");
      writable = probe != nullptr;
      if (probe) std::fclose(probe);
    }
    if (!writable) {
      error_ = "cannot open file";
      return Result::OpenFailed;
    }
  }
  for (unsigned attempt = 0; attempt < 16; ++attempt) {
    std::string candidate = MakeTempName(path_);
    errno = 0;
    file_ = std::fopen(candidate.c_str(), "wbx");
    if (file_) {
      tempPath_ = std::move(candidate);
      return Result::Ok;
    }
    if (errno != EEXIST) break;
  }
  error_ = "cannot create file";
  return Result::OpenFailed;
}

bool SafeFileWriter::Write(const void* data, std::size_t size) {
  if (!file_ || failed_) return false;
  if (size != 0 && std::fwrite(data, 1, size, file_) != size) {
    failed_ = true;
    error_ = "write error";
  }
  return !failed_;
}

SafeFileWriter::Result SafeFileWriter::Commit() {
  if (!file_) {
    if (error_.empty()) error_ = "file not open";
    return Result::WriteFailed;
  }
  std::error_code ec;
  // A replaced file keeps its permissions; set before the sync, which makes them durable too.
  const std::filesystem::file_status target = std::filesystem::status(path_, ec);
  if (!ec && std::filesystem::is_regular_file(target)) {
    std::filesystem::permissions(tempPath_, target.permissions(), ec);
  }
  // The data must be on the device before the name points at it: after a
  // power loss the target is then either the old file or the whole new one.
  const bool flushed = !failed_ && std::fflush(file_) == 0 && !std::ferror(file_);
  const bool synced = flushed && tyxglib::SyncFileToDisk(file_);
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed || !synced || !closed) {
    if (error_.empty()) error_ = flushed ? "cannot flush file to disk" : "write error";
    Abort();
    return Result::WriteFailed;
  }
  ec.clear();
  std::filesystem::rename(tempPath_, path_, ec);
  if (ec) {
    error_ = "cannot replace file: " + ec.message();
    Abort();
    return Result::WriteFailed;
  }
  tempPath_.clear();
  // Makes the rename itself durable.  The new contents are in place by now,
  // so a folder that cannot be synced does not turn the save into a failure.
  tyxglib::SyncFolderToDisk(std::filesystem::path(path_).parent_path().string());
  return Result::Ok;
}

void SafeFileWriter::Abort() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!tempPath_.empty()) {
    std::error_code ec;
    std::filesystem::remove(tempPath_, ec);
    tempPath_.clear();
  }
}

SafeFileWriter::Result SafeFileWriter::WriteFile(const std::string& path,
                                                 const std::vector<std::uint8_t>& bytes, std::string& error) {
  SafeFileWriter writer(path);
  Result result = writer.Open();
  if (result == Result::Ok) {
    writer.Write(bytes.data(), bytes.size());
    result = writer.Commit();
  }
  error = writer.Error();
  return result;
}

}  // namespace ctyx
