// Where a secure-key exchange with the transmitter stands.
#pragma once

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API SecureKeyStat {
 public:
  TYX_PROPERTY(TypeOfGNZCommandStatus, Status, TypeOfGNZCommandStatus::IDLE)
  TYX_PROPERTY(TypeOfSecureKeyResult, Result, TypeOfSecureKeyResult::RM_DISSCONNECT)

  bool operator==(const SecureKeyStat&) const = default;
};

}  // namespace CorvaneTessalyEngine
