// A device-model configuration file: one XML file of the configuration
// folder whose ROOTDOC element holds the model's values as element texts.
// The base reads the XML, the location filter and TYPE_NAME; each kind of
// file (ConfigGNX, ConfigGNZ, ConfigZQ, ConfigEGN) reads its own keys.
#pragma once

#include <boost/property_tree/ptree.hpp>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "devices/model/TyxTypes.h"

namespace ctyx {

class DeviceConfig {
 public:
  virtual ~DeviceConfig() = default;
  DeviceConfig(const DeviceConfig&) = delete;
  DeviceConfig& operator=(const DeviceConfig&) = delete;

  // Reads the file at path.  False, after one log line naming the file and
  // the reason, when it cannot be read, is not well-formed XML, holds a value
  // that does not convert or does not apply to the engine's location.  Never
  // throws.
  virtual bool Parse(const char* path);

  // Lookups by key, without the "ROOTDOC." prefix, compared exactly.  A key
  // that the kind does not answer gives false and leaves out unchanged.
  virtual bool FindValue(const char* key, std::vector<std::string>& out) const;
  virtual bool FindValue(const char* key, std::vector<int>& out) const;
  virtual bool FindValue(const char* key, std::string& out) const;  // TYPE_NAME
  virtual bool FindValue(const char* key, int& out) const;

  std::uint32_t GetLocation() const { return m_location; }
  // The name within the folder, with its extension, as the listing gave it.
  const std::string& GetFileName() const { return m_fileName; }
  const std::string& GetTypeName() const { return m_typeName; }
  const boost::property_tree::ptree& GetTree() const { return m_tree; }

  // A text converted as strtol with base 0 does (white space skipped, "0x"
  // hexadecimal, a leading "0" octal, anything after the number ignored),
  // within the 32-bit range.  False with error set to the reason otherwise.
  static bool ToInt(const std::string& text, int& out, const char*& error);

 protected:
  DeviceConfig(Location location, std::string fileName);

  // Runs step under the file's error handling: a failed read or conversion
  // in it gives the ERROR line and false.
  bool Guard(const char* path, const std::function<void()>& step);

  // The value of key among (name, value) pairs; false when no name equals it.
  static bool FindIn(const char* key, std::initializer_list<std::pair<const char*, int>> values, int& out);

  // Read the value of ROOTDOC.<name> into out when the element is present;
  // a value that does not convert throws the engine's conversion error,
  // which Guard reports.
  void ReadInt(const char* name, int& out) const;
  void ReadIntList(const char* name, std::vector<int>& out) const;
  void ReadText(const char* name, std::string& out) const;
  // Every space removed, then split at ",".
  void ReadTextList(const char* name, std::vector<std::string>& out) const;

 private:
  void ReadFile(const char* path);

  std::uint32_t m_location;
  std::string m_fileName;
  std::string m_typeName;
  boost::property_tree::ptree m_tree;
};

}  // namespace ctyx
