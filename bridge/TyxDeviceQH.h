// A charger snapshot: its common status and its two charging slots.
#pragma once

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"
#include "bridge/QHCommonStatus.h"
#include "bridge/QHSlotStatus.h"
#include "bridge/TyxDevice.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API TyxDeviceQH : public TyxDevice {
 public:
  TyxDeviceQH() : TyxDevice(TypeOfDevice::QH) {}
  ~TyxDeviceQH() override;

  TYX_OBJECT(QHCommonStatus, CommonStatus)
  TYX_OBJECT(QHSlotStatus, StatusSlot1)
  TYX_OBJECT(QHSlotStatus, StatusSlot2)
};

}  // namespace CorvaneTessalyEngine
