// Where a command to the transmitter (codec mode, search) stands.
#pragma once

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API GNZCommandStatus {
 public:
  TYX_PROPERTY(TypeOfGNZCommandStatus, Status, TypeOfGNZCommandStatus::IDLE)
  TYX_PROPERTY(TypeOfGNZCommandResult, Result, TypeOfGNZCommandResult::RM_DISSCONNECT)

  bool operator==(const GNZCommandStatus&) const = default;
};

}  // namespace CorvaneTessalyEngine
