// A mark set on a recording: enabled, its number, when, and its label.
#pragma once

#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/DateTime.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API SRDMark {
 public:
  SRDMark() = default;
  SRDMark(bool bEnable, int nMarkNo, const DateTime& timeMark, std::string strLabel)
      : m_EnableFlag(bEnable), m_MarkNo(nMarkNo), m_TimeMark(timeMark), m_Label(std::move(strLabel)) {}

  TYX_PROPERTY(bool, EnableFlag, true)
  TYX_PROPERTY(int, MarkNo, 0)
  TYX_PROPERTY(DateTime, TimeMark, {})
  TYX_PROPERTY(std::string, Label, {})

  bool operator==(const SRDMark&) const = default;
};

}  // namespace CorvaneTessalyEngine
