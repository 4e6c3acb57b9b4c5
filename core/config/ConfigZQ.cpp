/*
 * Adds one integer to the base settings, read only after the base has accepted the file.
 */
#include "core/config/ConfigZQ.h"

namespace ctyx {

bool ConfigZQ::Parse(const char* path) {
  if (!DeviceConfig::Parse(path)) return false;
  return Guard(path, [&] { ReadInt("MODEL_CODE", m_MODEL_CODE); });
}

bool ConfigZQ::FindValue(const char* key, int& out) const {
  return FindIn(key, {{"MODEL_CODE", m_MODEL_CODE}}, out);
}

}  // namespace ctyx
