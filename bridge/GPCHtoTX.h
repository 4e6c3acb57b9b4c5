// Where sending the channel's group and channel to its transmitter stands.
#pragma once

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API GPCHtoTX {
 public:
  TYX_PROPERTY(TypeOfGNZCommandStatus, Status, TypeOfGNZCommandStatus::IDLE)
  TYX_PROPERTY(TypeOfGPCHtoTXResult, Result, TypeOfGPCHtoTXResult::RM_DISSCONNECT)

  bool operator==(const GPCHtoTX&) const = default;
};

}  // namespace CorvaneTessalyEngine
