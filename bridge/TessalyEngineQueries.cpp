// The host's secure-key methods, transmitter-command status getters, pairing
// list, transmitter information and scan results.  Without a proxy each
// answers null (NO_FUNCTION for the transmitter lock); with one, a status
// getter answers an object with its initial values when the query fails,
// and the pairing list and the scan results answer null.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/CTessalyEngineProxy.h"
#include "bridge/TessalyEngine.h"

namespace CorvaneTessalyEngine {

// Carries the host's per-channel queries and secure-key commands to the proxy and shapes the
// answers for the host. A call names a device handle and a channel, fetches the proxy afresh and
// gives up at once if there is none. Otherwise the proxy does the work and its answer is passed
// on, or, for the status and information getters, moved into a heap object the caller owns.
// Nothing is kept here between calls, and handle and channel are not checked here.
bool TessalyEngine::gnx_SECURE_KEY(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                   const std::vector<std::uint8_t>& arraySECURE_KEY) {
  CTessalyEngineProxy* proxy = Proxy();
  // The key bytes are passed on as given, with no test of their number here. False covers a
  // missing proxy as well as a command that failed, for example for a receiver without a worker.
  return proxy != nullptr && proxy->gnx_SECURE_KEY(unDeviceHandle, eChannel, arraySECURE_KEY);
}

bool TessalyEngine::gnx_SECURE_KEY_USE_RF_REMOTE(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                                 bool cancel) {
  CTessalyEngineProxy* proxy = Proxy();
  // The cancel flag travels with the same command, so starting and cancelling share this one entry
  // point and its failure value.
  return proxy != nullptr && proxy->gnx_SECURE_KEY_USE_RF_REMOTE(unDeviceHandle, eChannel, cancel);
}

bool TessalyEngine::gnx_SECURE_KEY_USE_RF_REMOTE_AES256(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                                        bool cancel) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_SECURE_KEY_USE_RF_REMOTE_AES256(unDeviceHandle, eChannel, cancel);
}

std::unique_ptr<SecureKeyStat> TessalyEngine::gnx_get_SECURE_KEY_STATUS(std::uint32_t unDeviceHandle,
                                                                        TypeOfChannel eChannel) {
  CTessalyEngineProxy* proxy = Proxy();
  if (proxy == nullptr) return nullptr;
  // The proxy answers by value, so wrapping it always gives a non-null pointer. Null therefore
  // means no proxy, while a refused query looks like a status of 0 and a result of 0.
  return std::make_unique<SecureKeyStat>(proxy->gnx_get_SECURE_KEY_STATUS(unDeviceHandle, eChannel));
}

std::optional<std::vector<std::string>> TessalyEngine::gnx_get_PAIRING_LIST(std::uint32_t unDeviceHandle,
                                                                            TypeOfChannel eChannel) {
  CTessalyEngineProxy* proxy = Proxy();
  if (proxy == nullptr) return std::nullopt;
  // An empty list inside the optional is a real answer, a receiver with no pairings; an optional
  // without a value is a failure. Callers must test has_value before they look at the size.
  return proxy->gnx_get_PAIRING_LIST(unDeviceHandle, eChannel);
}

std::unique_ptr<GnzInformation> TessalyEngine::gnx_get_GNZ_INFORMATION(std::uint32_t unDeviceHandle,
                                                                       TypeOfChannel eChannel) {
  CTessalyEngineProxy* proxy = Proxy();
  if (proxy == nullptr) return nullptr;
  // After a failed query the object equals a default-constructed GnzInformation, so a non-null
  // pointer is no proof that the receiver answered.
  return std::make_unique<GnzInformation>(proxy->gnx_get_GNZ_INFORMATION(unDeviceHandle, eChannel));
}

std::unique_ptr<GPCHtoTX> TessalyEngine::gnx_get_GP_CH_TO_TX_STATUS(std::uint32_t unDeviceHandle,
                                                                    TypeOfChannel eChannel) {
  CTessalyEngineProxy* proxy = Proxy();
  if (proxy == nullptr) return nullptr;
  return std::make_unique<GPCHtoTX>(proxy->gnx_get_GP_CH_TO_TX_STATUS(unDeviceHandle, eChannel));
}

std::unique_ptr<GNZCommandStatus> TessalyEngine::gnx_get_CODEC_MODE_TO_TX_STATUS(std::uint32_t unDeviceHandle,
                                                                                 TypeOfChannel eChannel) {
  CTessalyEngineProxy* proxy = Proxy();
  if (proxy == nullptr) return nullptr;
  // The search getter below answers with this same type, so the object does not show which command
  // it belongs to; the caller has to keep track.
  return std::make_unique<GNZCommandStatus>(proxy->gnx_get_CODEC_MODE_TO_TX_STATUS(unDeviceHandle, eChannel));
}

TypeOfTxLock TessalyEngine::gnx_get_TX_LOCK(std::uint32_t unDeviceHandle, TypeOfChannel eChannel) {
  CTessalyEngineProxy* proxy = Proxy();
  // The enum has no null, so NO_FUNCTION stands for a missing proxy and for a failed query alike.
  if (proxy == nullptr) return TypeOfTxLock::NO_FUNCTION;
  return proxy->gnx_get_TX_LOCK(unDeviceHandle, eChannel);
}

std::unique_ptr<GNZCommandStatus> TessalyEngine::gnx_get_STATUS_FOR_SEARCH_TX(std::uint32_t unDeviceHandle,
                                                                              TypeOfChannel eChannel) {
  CTessalyEngineProxy* proxy = Proxy();
  if (proxy == nullptr) return nullptr;
  return std::make_unique<GNZCommandStatus>(proxy->gnx_get_STATUS_FOR_SEARCH_TX(unDeviceHandle, eChannel));
}

std::unique_ptr<ChannelScanResult> TessalyEngine::gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult(
    std::uint32_t unDeviceHandle, TypeOfChannel eChannel) {
  CTessalyEngineProxy* proxy = Proxy();
  // The proxy's pointer is handed on with its ownership. Unlike the status getters, a failed query
  // stays null here and cannot be told from a missing proxy.
  return proxy != nullptr ? proxy->gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult(unDeviceHandle, eChannel) : nullptr;
}

std::unique_ptr<ChannelScanResult> TessalyEngine::gnx_CHANNEL_SCAN_ACTIVE_SCAN_GetResult(
    std::uint32_t unDeviceHandle, TypeOfChannel eChannel) {
  CTessalyEngineProxy* proxy = Proxy();
  // The getter must match the scan that was run: the three read the same receiver command, and a
  // clear-scan read of an active-scan reply answers null.
  return proxy != nullptr ? proxy->gnx_CHANNEL_SCAN_ACTIVE_SCAN_GetResult(unDeviceHandle, eChannel) : nullptr;
}

std::unique_ptr<ChannelScanResult> TessalyEngine::gnx_CHANNEL_SCAN_SPECTRUM_SCAN_GetResult(
    std::uint32_t unDeviceHandle, TypeOfChannel eChannel) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr ? proxy->gnx_CHANNEL_SCAN_SPECTRUM_SCAN_GetResult(unDeviceHandle, eChannel)
                          : nullptr;
}

}  // namespace CorvaneTessalyEngine
