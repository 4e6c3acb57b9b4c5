// The proxy's registry and monitoring members beyond registration, and the
// hub slot assignment composed of the engine's slot calls.
#include <cstdint>

#include "bridge/CParamConverter.h"
#include "bridge/CTessalyEngineProxy.h"
#include "core/engine/CTessalyEngine.h"

namespace CorvaneTessalyEngine {

bool CTessalyEngineProxy::EndMonitor(std::uint32_t handle) {
  return m_pEngine != nullptr && m_pEngine->EndMonitor(handle);
}

bool CTessalyEngineProxy::TryToReconnect(std::uint32_t handle) {
  return m_pEngine != nullptr && m_pEngine->TryToReconnect(handle);
}

bool CTessalyEngineProxy::ChangeIpAddress(std::uint32_t handle, const char* ipAddress) {
  return m_pEngine != nullptr && m_pEngine->ChangeIpAddress(handle, ipAddress);
}

bool CTessalyEngineProxy::ChangeModel(std::uint32_t handle, TypeOfModel model) {
  return m_pEngine != nullptr && m_pEngine->ChangeModel(handle, CParamConverter::ConvertModel(model));
}

bool CTessalyEngineProxy::SetReceiveChannelFrequency(std::uint32_t handle, TypeOfChannel channel,
                                                     double mhz) {
  return m_pEngine != nullptr &&
         m_pEngine->SetReceiveChannelFrequency(handle, CParamConverter::ConvertChannel(channel), mhz);
}

bool CTessalyEngineProxy::SetReceiverToZQ(std::uint32_t hubHandle, const MountedReceiverList& receivers) {
  if (m_pEngine == nullptr) return false;
  // Removing the slots removes the hub's worker; only the final entry starts
  // it again.  Without one (no entries, or a failure on the way) the hub
  // gets back the worker it had, in the mode it had.
  bool alwaysPolling = false;
  const bool wasPolled = m_pEngine->IsPolled(hubHandle, alwaysPolling);
  bool done = m_pEngine->zq_RemoveReceiver(hubHandle);
  const std::int32_t count = receivers.get_ReceiverCount();
  for (std::int32_t i = 0; done && i < count; ++i) {
    const MountedReceiver& entry = *receivers.GetAtReceiverInfo(i);
    done = m_pEngine->zq_AddReceiver(hubHandle, entry.get_Index(),
                                     CParamConverter::ConvertModel(entry.get_Model()),
                                     entry.get_IpAddress().c_str(), i == count - 1);
  }
  if (wasPolled && (!done || count == 0)) m_pEngine->RestartPolling(hubHandle, alwaysPolling);
  return done;
}

bool CTessalyEngineProxy::zq_UpdateReceiverInfo(std::uint32_t handle) {
  return m_pEngine != nullptr && m_pEngine->zq_UpdateReceiverInfo(handle);
}

}  // namespace CorvaneTessalyEngine
