// The receivers to mount in a hub's slots, in the order they are sent.
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedList.h"
#include "bridge/MountedReceiver.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API MountedReceiverList {
 public:
  std::int32_t get_ReceiverCount() const { return m_list.Count(); }
  // Null for an index out of range.
  MountedReceiver* GetAtReceiverInfo(std::int32_t index) { return m_list.At(index); }
  const MountedReceiver* GetAtReceiverInfo(std::int32_t index) const { return m_list.At(index); }
  bool AddReceiverInfo(const MountedReceiver& receiver) { return m_list.Append(receiver); }

 private:
  ManagedList<MountedReceiver> m_list;
};

}  // namespace CorvaneTessalyEngine
