// A receiver snapshot: common status, both channels and the delay samples;
// HandleParentZQ names the hub that holds it (0 for a free receiver).
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/DelaySampleList.h"
#include "bridge/Enumerations.h"
#include "bridge/GNXChannelStatus.h"
#include "bridge/GNXCommonStatus.h"
#include "bridge/ManagedProperty.h"
#include "bridge/TyxDevice.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API TyxDeviceGNX : public TyxDevice {
 public:
  TyxDeviceGNX() : TyxDevice(TypeOfDevice::GNX) {}
  ~TyxDeviceGNX() override;

  TYX_PROPERTY(std::uint32_t, HandleParentZQ, 0)
  bool get_IsMounted() const { return m_HandleParentZQ != 0; }
  TYX_PROPERTY(TypeOfDestination, Destination, TypeOfDestination::Unknown)
  TYX_OBJECT(DelaySampleList, DelaySamples)
  TYX_OBJECT(GNXCommonStatus, CommonStatus)
  TYX_OBJECT(GNXChannelStatus, StatusChannel1)
  TYX_OBJECT(GNXChannelStatus, StatusChannel2)
};

}  // namespace CorvaneTessalyEngine
