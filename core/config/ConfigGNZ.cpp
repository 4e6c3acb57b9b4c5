/*
 * Reads a transmitter model's integers and integer lists after the base has loaded the file, then
 * serves them by key. The two lists are compared with their stated lengths once all reads have
 * succeeded.
 */
#include "core/config/ConfigGNZ.h"

#include <cstring>

#include "foundation/Logger.h"

namespace ctyx {

bool ConfigGNZ::Parse(const char* path) {
  if (!DeviceConfig::Parse(path)) return false;
  const bool read = Guard(path, [&] {
    // The reads run in order and a bad number ends them, so values read before it stay changed.
    ReadInt("RF_POWER_TABLE_RANGE", m_RF_POWER_TABLE_RANGE);
    ReadIntList("RF_POWER_TABLE", m_RF_POWER_TABLE);
    // Despite its name this is a single integer, as is PHANTOM_TABLE: a text of "3,4" would give
    // 3.
    ReadInt("INPUT_LEVEL_TABLE", m_INPUT_LEVEL_TABLE);
    ReadInt("ATT_STEP", m_ATT_STEP);
    ReadInt("ATT_MAX", m_ATT_MAX);
    ReadInt("ATT_MIN", m_ATT_MIN);
    ReadInt("LCF_TABLE_RANGE", m_LCF_TABLE_RANGE);
    ReadIntList("LCF_TABLE", m_LCF_TABLE);
    ReadInt("PHANTOM_TABLE", m_PHANTOM_TABLE);
  });
  if (!read) return false;
  // Lookups return the list as read, whatever the stated length, so a caller should not index by
  // the range alone.
  if (static_cast<std::size_t>(m_RF_POWER_TABLE_RANGE) != m_RF_POWER_TABLE.size()) {
    Logger::Log1(Logger::WARN_,
                 "<ConfigGNZ::Parse> <[RF_POWER_TABLE_RANGE != count of RF_POWER_TABLE] file[%s]>", path);
  }
  if (static_cast<std::size_t>(m_LCF_TABLE_RANGE) != m_LCF_TABLE.size()) {
    Logger::Log1(Logger::WARN_, "<ConfigGNZ::Parse> <[LCF_TABLE_RANGE != count of LCF_TABLE] file[%s]>",
                 path);
  }
  return true;
}

bool ConfigGNZ::FindValue(const char* key, std::vector<int>& out) const {
  // strcmp needs a real string, so a null key is turned away first.
  if (key == nullptr) return false;
  if (std::strcmp(key, "RF_POWER_TABLE") == 0) {
    out = m_RF_POWER_TABLE;
    return true;
  }
  if (std::strcmp(key, "LCF_TABLE") == 0) {
    out = m_LCF_TABLE;
    return true;
  }
  return false;
}

bool ConfigGNZ::FindValue(const char* key, int& out) const {
  return FindIn(key,
                {{"RF_POWER_TABLE_RANGE", m_RF_POWER_TABLE_RANGE},
                 {"INPUT_LEVEL_TABLE", m_INPUT_LEVEL_TABLE},
                 {"ATT_STEP", m_ATT_STEP},
                 {"ATT_MAX", m_ATT_MAX},
                 {"ATT_MIN", m_ATT_MIN},
                 {"LCF_TABLE_RANGE", m_LCF_TABLE_RANGE},
                 {"PHANTOM_TABLE", m_PHANTOM_TABLE}},
                out);
}

}  // namespace ctyx
