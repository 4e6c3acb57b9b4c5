// A receiver model's configuration file (".gnx").
#pragma once

#include <string>

#include "core/config/DeviceConfig.h"

namespace ctyx {

class ConfigGNX : public DeviceConfig {
 public:
  ConfigGNX(Location location, std::string fileName) : DeviceConfig(location, std::move(fileName)) {}

  bool Parse(const char* path) override;
  using DeviceConfig::FindValue;
  // MODEL_CODE, SUB_FLAG.
  bool FindValue(const char* key, int& out) const override;

 private:
  int m_MODEL_CODE = 0;
  int m_SUB_FLAG = 0;
};

}  // namespace ctyx
