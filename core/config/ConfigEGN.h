// Another transmitter's configuration file (".egn"): its transmitter types.
#pragma once

#include <string>
#include <vector>

#include "core/config/DeviceConfig.h"

namespace ctyx {

class ConfigEGN : public DeviceConfig {
 public:
  ConfigEGN(Location location, std::string fileName) : DeviceConfig(location, std::move(fileName)) {}

  // A TRANSMITTER_TYPE_RANGE that differs from the table's length is only warned about.
  bool Parse(const char* path) override;
  using DeviceConfig::FindValue;
  // TRANSMITTER_TYPE_TABLE.
  bool FindValue(const char* key, std::vector<std::string>& out) const override;
  // TRANSMITTER_TYPE_RANGE.
  bool FindValue(const char* key, int& out) const override;

 private:
  int m_TRANSMITTER_TYPE_RANGE = 0;
  std::vector<std::string> m_TRANSMITTER_TYPE_TABLE;
};

}  // namespace ctyx
