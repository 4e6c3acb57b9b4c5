/*
 * Loads the device-model files of one folder into a list per kind and answers lookups from those
 * lists by file name and key. The extension decides the kind, the kind decides which config class
 * parses the file and which list keeps it, and a lookup derives the kind again from the name it is
 * given, so both ways must go through KindOfFileName. Initialize has to run before lookups can
 * find anything, and it empties the lists before loading.
 */
#include "core/config/DeviceConfigManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/config/ConfigEGN.h"
#include "core/config/ConfigGNX.h"
#include "core/config/ConfigGNZ.h"
#include "core/config/ConfigZQ.h"
#include "foundation/Logger.h"

namespace fs = std::filesystem;

namespace {

// File names are compared as the host's file system does: letters without
// regard to case, every other byte as it is.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  // The size test must come first: std::equal reads as many bytes from b as a has. The casts are
  // needed because tolower is undefined for a negative char, which a non-ASCII byte can be.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Gives nullptr for KIND_NONE; LoadConfigFile skips such files before calling, since it uses the
// result unchecked.
std::unique_ptr<ctyx::DeviceConfig> Create(DeviceConfigManager::Kind kind, ctyx::Location location,
                                           const std::string& fileName) {
  switch (kind) {
    case DeviceConfigManager::KIND_GNX:
      return std::make_unique<ctyx::ConfigGNX>(location, fileName);
    case DeviceConfigManager::KIND_GNZ:
      return std::make_unique<ctyx::ConfigGNZ>(location, fileName);
    case DeviceConfigManager::KIND_ZQ:
      return std::make_unique<ctyx::ConfigZQ>(location, fileName);
    case DeviceConfigManager::KIND_EGN:
      return std::make_unique<ctyx::ConfigEGN>(location, fileName);
    default:
      return nullptr;
  }
}

}  // namespace

DeviceConfigManager::Kind DeviceConfigManager::KindOfFileName(const std::string& fileName) {
  // The last dot counts: "a.b.gnx" gives ".gnx", while "K20" has no dot and "K20." gives ".", so
  // both have no kind.
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string::npos) return KIND_NONE;
  const std::string extension = fileName.substr(dot);
  if (EqualsIgnoringCase(extension, ".gnx")) return KIND_GNX;
  if (EqualsIgnoringCase(extension, ".gnz")) return KIND_GNZ;
  if (EqualsIgnoringCase(extension, ".zq")) return KIND_ZQ;
  if (EqualsIgnoringCase(extension, ".egn")) return KIND_EGN;
  return KIND_NONE;
}

bool DeviceConfigManager::Initialize(ctyx::Location location, const char* folder) {
  Logger::Log1(Logger::INFO_, "<DeviceConfigManager::Initialize> <eLocation[%d] ConfigFolder[%s]>",
               static_cast<int>(location), folder != nullptr ? folder : "");
  // LoadConfigFile appends to the lists, so without this a second Initialize would keep the files
  // of the earlier location. Pointers got from GetConfigs or Find dangle from here on.
  Cleanup();
  return LoadConfigFile(location, folder);
}

void DeviceConfigManager::Cleanup() {
  for (auto& list : m_configs) list.clear();
}

std::size_t DeviceConfigManager::GetCount() const {
  std::size_t count = 0;
  for (const auto& list : m_configs) count += list.size();
  return count;
}

bool DeviceConfigManager::LoadConfigFile(ctyx::Location location, const char* folder) {
  if (folder == nullptr || folder[0] == '\0') return true;
  try {
    const fs::path root(folder);
    std::error_code ec;
    const fs::file_status status = fs::status(root, ec);
    // status follows links, so a link to a folder is accepted. A path that names a plain file also
    // ends here, without a log line.
    if (ec || !fs::is_directory(status)) return true;  // missing: nothing to load, no failure

    // Regular files only (links followed), in name order so that which of
    // two names differing in case loads first does not depend on the listing.
    std::vector<fs::path> files;
    fs::directory_iterator it(root, ec);
    // A failed increment sets ec and ends the loop; the files collected up to then are still
    // loaded after the warning.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
      std::error_code statusError;
      // Uses its own error code so that one unreadable entry does not end the listing. A link to
      // nothing is not a regular file and drops out here.
      if (fs::is_regular_file(it->status(statusError)) && !statusError) files.push_back(it->path());
    }
    if (ec) {
      Logger::Log1(Logger::WARN_, "<DeviceConfigManager::LoadConfigFile> <Can't list folder[%s]>", folder);
    }
    // Compares bytes, so capitals come before small letters: "DUP.gnx" loads before "dup.gnx" and
    // wins lookups for either spelling.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
      return a.filename().string() < b.filename().string();
    });

    for (const fs::path& file : files) {
      const std::string fileName = file.filename().string();
      const std::string path = file.string();
      const Kind kind = KindOfFileName(fileName);
      if (kind == KIND_NONE) {
        Logger::Log1(Logger::WARN_, "<DeviceConfigManager::LoadConfigFile> <Unknown file[%s]>", path.c_str());
        continue;
      }
      std::unique_ptr<ctyx::DeviceConfig> config = Create(kind, location, fileName);
      // A refused file has been logged by Parse, and its object is deleted at the end of this
      // pass.
      if (config->Parse(path.c_str())) {
        // The kind is the index into m_configs, so the enum values must stay 0 to 3 with KIND_NONE
        // as the array's size.
        m_configs[kind].push_back(std::move(config));
        Logger::Log2(Logger::INFO_, "<DeviceConfigManager::LoadConfigFile> <File[%s]>", fileName.c_str());
      }
    }
  } catch (...) {
    // Only memory exhaustion gets here; what loaded so far stays.
    Logger::Log0(Logger::ERROR, "<DeviceConfigManager::LoadConfigFile> <Loading stopped. Folder[%s]>",
                 folder);
  }
  return true;
}

// The returned object stays owned by the manager and is valid until the next Cleanup or
// Initialize. A null name is treated as empty, which has no kind and so gets the warning.
const ctyx::DeviceConfig* DeviceConfigManager::Find(const char* fileName,
                                                    std::initializer_list<Kind> answered) const {
  const std::string name = fileName != nullptr ? fileName : "";
  const Kind kind = KindOfFileName(name);
  if (kind == KIND_NONE) {
    Logger::Log1(Logger::WARN_, "<DeviceConfigManager::FindConfigValue> <Invalid file extension[%s]>",
                 name.c_str());
    return nullptr;
  }
  // A known kind that this lookup form does not answer fails quietly; the warning is kept for
  // names without a kind.
  if (std::find(answered.begin(), answered.end(), kind) == answered.end()) return nullptr;
  // Walks in load order, which is what makes the first loaded of two equal names win.
  for (const auto& config : m_configs[kind]) {
    if (EqualsIgnoringCase(config->GetFileName(), name)) return config.get();
  }
  return nullptr;
}

bool DeviceConfigManager::FindConfigValue(const char* fileName, const char* key, int& out) const {
  const ctyx::DeviceConfig* config = Find(fileName, {KIND_GNX, KIND_GNZ, KIND_ZQ, KIND_EGN});
  return config != nullptr && config->FindValue(key, out);
}

// KIND_EGN is left out, so even the TYPE_NAME of such a file cannot be had through this form.
bool DeviceConfigManager::FindConfigValue(const char* fileName, const char* key, std::string& out) const {
  const ctyx::DeviceConfig* config = Find(fileName, {KIND_GNX, KIND_GNZ, KIND_ZQ});
  return config != nullptr && config->FindValue(key, out);
}

bool DeviceConfigManager::FindConfigValue(const char* fileName, const char* key,
                                          std::vector<int>& out) const {
  const ctyx::DeviceConfig* config = Find(fileName, {KIND_GNZ});
  return config != nullptr && config->FindValue(key, out);
}

bool DeviceConfigManager::FindConfigValue(const char* fileName, const char* key,
                                          std::vector<std::string>& out) const {
  const ctyx::DeviceConfig* config = Find(fileName, {KIND_EGN});
  return config != nullptr && config->FindValue(key, out);
}
