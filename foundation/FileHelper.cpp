#include "foundation/FileHelper.h"

#include <filesystem>
#include <system_error>

#include "foundation/Logger.h"

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) { return c == FileHelper::kSeparator; }

// Position just after the last separator (0 when there is none).
std::size_t NameStart(const std::string& path) {
  const std::size_t last = path.rfind(FileHelper::kSeparator);
  return last == std::string::npos ? 0 : last + 1;
}

}  // namespace

std::string FileHelper::GetFileName(const std::string& path) {
  if (path.empty()) {
    return std::string();
  }
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    // The folder's own name, without the separators that may follow it.
    std::size_t end = path.size();
    while (end > 0 && IsSeparator(path[end - 1])) {
      --end;
    }
    if (end == 0) {
      return path.substr(0, 1);  // the root names itself
    }
    const std::string trimmed = path.substr(0, end);
    return trimmed.substr(NameStart(trimmed));
  }
  // The last component without its extension (from its last dot on).
  std::string name = path.substr(NameStart(path));
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) {
    name.erase(dot);
  }
  return name;
}

std::string FileHelper::GetFolder(const std::string& path) {
  // Everything up to and including the last separator, however long.
  return path.substr(0, NameStart(path));
}

std::string FileHelper::Combine(const std::string& folder, const std::string& name) {
  std::size_t end = folder.size();
  while (end > 0 && IsSeparator(folder[end - 1])) {
    --end;
  }
  if (end == 0) {
    // An empty folder gives the name alone; the root folder stays the root.
    return folder.empty() ? name : std::string(1, kSeparator) + name;
  }
  std::string result = folder.substr(0, end);
  result.push_back(kSeparator);
  result += name;
  return result;
}

bool FileHelper::RemoveFile(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !fs::exists(fs::symlink_status(path, ec))) {
    return true;
  }
  const bool removed = fs::remove(path, ec);
  if (ec) {
    Logger::Log0(Logger::ERROR, "<FileHelper::RemoveFile> <Can't remove file. Error[%s] File[%s]>",
                 ec.message().c_str(), path.c_str());
    return false;
  }
  return removed;
}

bool FileHelper::CreateFolder(const std::string& path) {
  if (path.empty()) {
    return false;
  }
  std::error_code ec;
  if (fs::exists(path, ec)) {
    // A file in the folder's place is no folder.
    return fs::is_directory(path, ec);
  }
  fs::create_directories(path, ec);
  return !ec && fs::is_directory(path, ec);
}
