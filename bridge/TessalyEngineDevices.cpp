// The host's registry and monitoring methods beyond registration: watching,
// reconnecting, address, model, frequency and hub slots.  Members that
// delete polling workers refuse from inside the host's notification
// function, which may run on the worker they would wait for.
#include <cstdint>
#include <string>

#include "bridge/CClientCallback.h"
#include "bridge/CTessalyEngineProxy.h"
#include "bridge/TessalyEngine.h"

namespace CorvaneTessalyEngine {

bool TessalyEngine::EndMonitor(std::uint32_t unDeviceHandle) {
  CTessalyEngineProxy* proxy = Proxy();
  if (proxy == nullptr || CClientCallback::IsInsideNotification()) return false;
  return proxy->EndMonitor(unDeviceHandle);
}

bool TessalyEngine::TryToReconnect(std::uint32_t unDeviceHandle) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->TryToReconnect(unDeviceHandle);
}

bool TessalyEngine::ChangeIpAddress(std::uint32_t unDeviceHandle, const std::string& strIpAddress) {
  CTessalyEngineProxy* proxy = Proxy();
  if (proxy == nullptr || CClientCallback::IsInsideNotification()) return false;
  return proxy->ChangeIpAddress(unDeviceHandle, strIpAddress.c_str());
}

bool TessalyEngine::ChangeModel(std::uint32_t unDeviceHandle, TypeOfModel eModelType) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->ChangeModel(unDeviceHandle, eModelType);
}

bool TessalyEngine::SetReceiveChannelFrequency(std::uint32_t unHandleOfGNX, TypeOfChannel eChannel,
                                               double dFrequencyAsMHz) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->SetReceiveChannelFrequency(unHandleOfGNX, eChannel, dFrequencyAsMHz);
}

bool TessalyEngine::SetReceiverToZQ(std::uint32_t unHandleOfZQ, const MountedReceiverList& listReceiver) {
  CTessalyEngineProxy* proxy = Proxy();
  if (proxy == nullptr || CClientCallback::IsInsideNotification()) return false;
  return proxy->SetReceiverToZQ(unHandleOfZQ, listReceiver);
}

bool TessalyEngine::zq_UpdateReceiverInfo(std::uint32_t unDeviceHandle) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->zq_UpdateReceiverInfo(unDeviceHandle);
}

}  // namespace CorvaneTessalyEngine
