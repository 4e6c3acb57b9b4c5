// The user-defined frequencies of a channel plan and the file they came from.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedList.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API GNF2CommonCPAUserDefineInfo {
 public:
  TYX_PROPERTY(std::string, USER_DEFINE_FILE_NAME, {})

  int CountFrequency() const { return m_frequencies.Count(); }
  // 0 for an index out of range.
  std::uint32_t GetAtFrequency(int index) const {
    const std::uint32_t* frequency = m_frequencies.At(index);
    return frequency ? *frequency : 0;
  }
  bool AddFrequency(std::uint32_t frequency) { return m_frequencies.Append(frequency); }

  bool operator==(const GNF2CommonCPAUserDefineInfo&) const = default;

 private:
  ManagedList<std::uint32_t> m_frequencies;
};

}  // namespace CorvaneTessalyEngine
