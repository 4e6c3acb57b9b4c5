// The proxy's lookups in the device configuration files the engine loaded
// at Initialize.
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/CTessalyEngineProxy.h"
#include "core/engine/CTessalyEngine.h"

namespace CorvaneTessalyEngine {

// A failed lookup leaves value as the caller set it, so a default placed there beforehand
// survives.
bool CTessalyEngineProxy::FindDeviceConfigValueAsInt(const char* fileName, const char* tagName,
                                                     std::int32_t& value) {
  // The engine's overload is picked by the type of this variable, hence a plain int that is copied
  // afterwards.
  int found = 0;
  if (m_pEngine == nullptr || !m_pEngine->FindDeviceConfigValue(fileName, tagName, found)) return false;
  value = found;
  return true;
}

// An entry holding an empty text looks the same to the caller as a failed lookup.
std::string CTessalyEngineProxy::FindDeviceConfigValueAsString(const char* fileName, const char* tagName) {
  std::string value;
  if (m_pEngine == nullptr || !m_pEngine->FindDeviceConfigValue(fileName, tagName, value))
    return std::string();
  return value;
}

std::vector<std::int32_t> CTessalyEngineProxy::FindDeviceConfigValueAsIntArrray(const char* fileName,
                                                                                const char* tagName) {
  // Filled as int for the engine's overload, then copied element by element into the fixed-width
  // type.
  std::vector<int> values;
  if (m_pEngine == nullptr || !m_pEngine->FindDeviceConfigValue(fileName, tagName, values)) return {};
  return std::vector<std::int32_t>(values.begin(), values.end());
}

// A null engine and a failed lookup both give an empty list.
std::vector<std::string> CTessalyEngineProxy::FindDeviceConfigValueAsStringArray(const char* fileName,
                                                                                 const char* tagName) {
  std::vector<std::string> values;
  if (m_pEngine == nullptr || !m_pEngine->FindDeviceConfigValue(fileName, tagName, values)) return {};
  return values;
}

}  // namespace CorvaneTessalyEngine
