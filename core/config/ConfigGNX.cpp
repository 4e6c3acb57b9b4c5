/*
 * Adds two integers to the base settings; the base must parse first, and a file it rejects leaves
 * both unchanged.
 */
#include "core/config/ConfigGNX.h"

namespace ctyx {

bool ConfigGNX::Parse(const char* path) {
  if (!DeviceConfig::Parse(path)) return false;
  return Guard(path, [&] {
    ReadInt("MODEL_CODE", m_MODEL_CODE);
    ReadInt("SUB_FLAG", m_SUB_FLAG);
  });
}

bool ConfigGNX::FindValue(const char* key, int& out) const {
  return FindIn(key, {{"MODEL_CODE", m_MODEL_CODE}, {"SUB_FLAG", m_SUB_FLAG}}, out);
}

}  // namespace ctyx
