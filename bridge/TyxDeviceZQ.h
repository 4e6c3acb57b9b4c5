// A hub snapshot: its common status and one receiver snapshot per slot, list
// position equal to slot index, null for an empty slot.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"
#include "bridge/TyxDevice.h"
#include "bridge/TyxDeviceGNX.h"
#include "bridge/ZQCommonStatus.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API TyxDeviceZQ : public TyxDevice {
 public:
  TyxDeviceZQ() : TyxDevice(TypeOfDevice::ZQ) {}
  ~TyxDeviceZQ() override;

  TYX_OBJECT(ZQCommonStatus, CommonStatus)

  std::int32_t get_ReceiverCount() const { return static_cast<std::int32_t>(m_receivers.size()); }
  // Null for an empty slot and for an index out of range.
  TyxDeviceGNX* GetAtReceiver(std::int32_t index);
  const TyxDeviceGNX* GetAtReceiver(std::int32_t index) const;
  // Appends one slot; a null receiver stands for an empty slot.
  bool Add(std::unique_ptr<TyxDeviceGNX> receiver);

 private:
  std::vector<std::unique_ptr<TyxDeviceGNX>> m_receivers;
};

}  // namespace CorvaneTessalyEngine
