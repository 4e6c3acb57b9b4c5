// An alert attached to a recording: when, and which.
#pragma once

#include "bridge/BridgeExport.h"
#include "bridge/DateTime.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API SRDAlert {
 public:
  SRDAlert() = default;
  SRDAlert(const DateTime& timeAlert, int nAlertCode) : m_TimeAlert(timeAlert), m_AlertCode(nAlertCode) {}

  TYX_PROPERTY(DateTime, TimeAlert, {})
  TYX_PROPERTY(int, AlertCode, 0)

  bool operator==(const SRDAlert&) const = default;
};

}  // namespace CorvaneTessalyEngine
