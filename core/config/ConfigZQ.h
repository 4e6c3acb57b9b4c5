// A hub model's configuration file (".zq").
#pragma once

#include <string>

#include "core/config/DeviceConfig.h"

namespace ctyx {

class ConfigZQ : public DeviceConfig {
 public:
  ConfigZQ(Location location, std::string fileName) : DeviceConfig(location, std::move(fileName)) {}

  bool Parse(const char* path) override;
  using DeviceConfig::FindValue;
  // MODEL_CODE.
  bool FindValue(const char* key, int& out) const override;

 private:
  int m_MODEL_CODE = 0;
};

}  // namespace ctyx
