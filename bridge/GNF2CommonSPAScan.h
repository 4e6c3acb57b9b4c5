// A stored spectrum scan (or scan file) of the spectrum analyser: its label
// index, its name and its points.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/GNF2CommonSPAScanData.h"
#include "bridge/ManagedList.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API GNF2CommonSPAScan {
 public:
  GNF2CommonSPAScan() = default;
  GNF2CommonSPAScan(int Index_Scan_and_File, std::string NAME)
      : m_Index_Scan_and_File(Index_Scan_and_File), m_NAME(std::move(NAME)) {}

  TYX_PROPERTY(int, Index_Scan_and_File, 0)
  TYX_PROPERTY(std::string, NAME, {})

  int CountData() const { return m_data.Count(); }
  GNF2CommonSPAScanData* GetAtData(int index) { return m_data.At(index); }
  const GNF2CommonSPAScanData* GetAtData(int index) const { return m_data.At(index); }
  bool Add(std::uint32_t frequency, std::uint8_t level) {
    return m_data.Append(GNF2CommonSPAScanData(frequency, level));
  }

  bool operator==(const GNF2CommonSPAScan&) const = default;

 private:
  ManagedList<GNF2CommonSPAScanData> m_data;
};

}  // namespace CorvaneTessalyEngine
