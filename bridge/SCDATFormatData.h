// A scan-data file as the host sees it: the points of one RF spectrum scan
// for one region.
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/GNF2CommonCPAScanResult.h"
#include "bridge/ManagedList.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

// Pairs one region with the points of a scan, each point a frequency and a level. The region must
// be given at construction, while points are added afterwards, and both ways of adding feed the
// same list that the indexed getters read. Equality takes in the region as well as the points.
class TESSALY_CLR_API SCDATFormatData {
 public:
  explicit SCDATFormatData(TypeOfLocation Location) : m_Location(Location) {}

  TYX_PROPERTY(TypeOfLocation, Location, TypeOfLocation::Unknown)

  int CountScanData() const { return m_points.Count(); }
  // With three points, index 3 gives null, so the result needs a check before use.
  GNF2CommonCPAScanResult* GetAtScanData(int index) { return m_points.At(index); }
  const GNF2CommonCPAScanResult* GetAtScanData(int index) const { return m_points.At(index); }
  bool AddScanData(std::uint32_t frequency, std::uint8_t level) {
    return m_points.Append(GNF2CommonCPAScanResult(frequency, level));
  }
  bool AddScanData(const GNF2CommonCPAScanResult& point) { return m_points.Append(point); }

  bool operator==(const SCDATFormatData&) const = default;

 private:
  ManagedList<GNF2CommonCPAScanResult> m_points;
};

}  // namespace CorvaneTessalyEngine
