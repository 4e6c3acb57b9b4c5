// A channel-plan file as the host sees it: the plan (its location travels in
// the CPASetting's Location) and its custom channel settings.  Loading puts
// GNF2Custom objects, with their names, into the custom list; saving accepts
// any SGNXCustom and stores no name.
#pragma once

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/GNF2CommonCPASetting.h"
#include "bridge/ManagedProperty.h"
#include "bridge/SGNXCustom.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API CPAFormatData {
 public:
  // Neither filled by loading nor read by saving: the file's location is the
  // CPASetting's.
  TYX_PROPERTY(TypeOfLocation, Location, TypeOfLocation::Unknown)

  TYX_OBJECT(GNF2CommonCPASetting, CPASetting)

  int CountCustom() const { return m_customs.Count(); }
  SGNXCustom* GetAtCustom(int index) { return m_customs.At(index); }
  const SGNXCustom* GetAtCustom(int index) const { return m_customs.At(index); }
  bool AddCustom(const SGNXCustom& custom) { return m_customs.Append(custom); }

  bool operator==(const CPAFormatData&) const = default;

 private:
  SGNXCustomList m_customs;
};

}  // namespace CorvaneTessalyEngine
