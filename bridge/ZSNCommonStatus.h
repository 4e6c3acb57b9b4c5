// A remote unit's common status as the host sees it.
#pragma once

#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API ZSNCommonStatus {
 public:
  TYX_PROPERTY(std::string, ZSN_NAME, {})
};

}  // namespace CorvaneTessalyEngine
