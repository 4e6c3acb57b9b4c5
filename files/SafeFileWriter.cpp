#include "files/SafeFileWriter.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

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
  // Saving through a link updates the file it names; the link stays.
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(path_, ec))) {
    const std::filesystem::path resolved = std::filesystem::canonical(path_, ec);
    if (!ec) path_ = resolved.string();
  }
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
  const bool flushed = std::fflush(file_) == 0 && !std::ferror(file_);
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (failed_ || !flushed || !closed) {
    if (error_.empty()) error_ = "write error";
    Abort();
    return Result::WriteFailed;
  }
  std::error_code ec;
  // A replaced file keeps its permissions.
  const std::filesystem::file_status target = std::filesystem::status(path_, ec);
  if (!ec && std::filesystem::is_regular_file(target)) {
    std::filesystem::permissions(tempPath_, target.permissions(), ec);
  }
  ec.clear();
  std::filesystem::rename(tempPath_, path_, ec);
  if (ec) {
    error_ = "cannot replace file: " + ec.message();
    Abort();
    return Result::WriteFailed;
  }
  tempPath_.clear();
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
