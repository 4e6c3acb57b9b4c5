// One receive channel of a receiver snapshot: its Rx, remote-link and
// meta-data records.
#pragma once

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/GNXMetaData.h"
#include "bridge/GNXRmStatus.h"
#include "bridge/GNXRxStatus.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API GNXChannelStatus {
 public:
  TYX_PROPERTY(TypeOfChannel, Channel, TypeOfChannel::CH_Unspecified)
  TYX_OBJECT(GNXRxStatus, RxStatus)
  TYX_OBJECT(GNXRmStatus, RmStatus)
  TYX_OBJECT(GNXMetaData, MetaData)
};

}  // namespace CorvaneTessalyEngine
