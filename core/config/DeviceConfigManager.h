// The device-model configuration files of the engine's configuration folder,
// loaded once for the engine's location and looked up by file name and key.
// Filled before the engine's threads start and only read afterwards, so it
// takes no lock.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/config/DeviceConfig.h"
#include "devices/model/TyxTypes.h"

class DeviceConfigManager {
 public:
  // File kinds by extension, compared without regard to case.
  enum Kind {
    KIND_GNX = 0,  // ".gnx" receiver model
    KIND_GNZ = 1,  // ".gnz" transmitter model
    KIND_ZQ = 2,   // ".zq" hub model
    KIND_EGN = 3,  // ".egn" other transmitter
    KIND_NONE = 4,
  };

  DeviceConfigManager() = default;
  ~DeviceConfigManager() = default;
  DeviceConfigManager(const DeviceConfigManager&) = delete;
  DeviceConfigManager& operator=(const DeviceConfigManager&) = delete;

  // What the engine's initialisation runs: the start line, Cleanup, then
  // LoadConfigFile.  True (a folder that is missing loads nothing).
  bool Initialize(ctyx::Location location, const char* folder);
  // Deletes every loaded file.
  void Cleanup();
  // Loads the folder's files, not descending into sub-folders, in name order.
  // A file that cannot be read, does not parse or is for another location is
  // skipped with a log line; the rest still load.  Always true; never throws.
  bool LoadConfigFile(ctyx::Location location, const char* folder);

  // The value of key in the loaded file of that name (a bare file name with
  // extension, compared without regard to case; the first loaded wins).
  // int: every kind; text: receiver, transmitter and hub files; list of int:
  // transmitter files; list of text: other-transmitter files.  False, out
  // unchanged, when the kind does not answer, or the file or key is not there.
  bool FindConfigValue(const char* fileName, const char* key, int& out) const;
  bool FindConfigValue(const char* fileName, const char* key, std::string& out) const;
  bool FindConfigValue(const char* fileName, const char* key, std::vector<int>& out) const;
  bool FindConfigValue(const char* fileName, const char* key, std::vector<std::string>& out) const;

  // The kind of a file name: by the text from its last ".".
  static Kind KindOfFileName(const std::string& fileName);
  // The files of a kind in load order.
  const std::vector<std::unique_ptr<ctyx::DeviceConfig>>& GetConfigs(Kind kind) const {
    return m_configs[kind < KIND_NONE ? kind : KIND_GNX];
  }
  std::size_t GetCount() const;

 private:
  // The object of that name among the kinds the lookup form answers, after
  // the invalid-extension warning where the name has no kind.
  const ctyx::DeviceConfig* Find(const char* fileName, std::initializer_list<Kind> answered) const;

  std::array<std::vector<std::unique_ptr<ctyx::DeviceConfig>>, KIND_NONE> m_configs;
};
