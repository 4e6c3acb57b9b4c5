// A receiver to mount in a hub slot: the slot index, its model and address.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API MountedReceiver {
 public:
  MountedReceiver(std::int32_t Index, TypeOfModel Model, std::string IpAddress)
      : m_Index(Index), m_Model(Model), m_IpAddress(std::move(IpAddress)) {}

  TYX_PROPERTY(std::int32_t, Index, 0)
  TYX_PROPERTY(TypeOfModel, Model, TypeOfModel::Unknown)
  TYX_PROPERTY(std::string, IpAddress, {})

  bool operator==(const MountedReceiver&) const = default;
};

}  // namespace CorvaneTessalyEngine
