// A transmitter model's configuration file (".gnz"): its RF power, input
// level, attenuator, low-cut and phantom tables.
#pragma once

#include <string>
#include <vector>

#include "core/config/DeviceConfig.h"

namespace ctyx {

class ConfigGNZ : public DeviceConfig {
 public:
  ConfigGNZ(Location location, std::string fileName) : DeviceConfig(location, std::move(fileName)) {}

  // A *_RANGE that differs from its table's length is only warned about.
  bool Parse(const char* path) override;
  using DeviceConfig::FindValue;
  // RF_POWER_TABLE, LCF_TABLE.
  bool FindValue(const char* key, std::vector<int>& out) const override;
  // RF_POWER_TABLE_RANGE, INPUT_LEVEL_TABLE, ATT_STEP, ATT_MAX, ATT_MIN,
  // LCF_TABLE_RANGE, PHANTOM_TABLE.
  bool FindValue(const char* key, int& out) const override;

 private:
  int m_RF_POWER_TABLE_RANGE = 0;
  std::vector<int> m_RF_POWER_TABLE;
  int m_INPUT_LEVEL_TABLE = 0;
  int m_ATT_STEP = 0;
  int m_ATT_MAX = 0;
  int m_ATT_MIN = 0;
  int m_LCF_TABLE_RANGE = 0;
  std::vector<int> m_LCF_TABLE;
  int m_PHANTOM_TABLE = 0;
};

}  // namespace ctyx
