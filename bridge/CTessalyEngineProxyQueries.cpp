// The proxy's secure-key members, the transmitter-command status getters,
// the pairing list, the transmitter information and the scan results,
// decoded from the engine's out-values.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/CParamConverter.h"
#include "bridge/CTessalyEngineProxy.h"
#include "core/engine/CTessalyEngine.h"
#include "devices/comm/tagChannelScanClearScanResult.h"
#include "devices/model/CGNZInformation.h"
#include "devices/model/GNXTypes.h"

namespace CorvaneTessalyEngine {

namespace {

constexpr std::size_t kSecureKeySize = 7;
// An active scan's channel when the scan was cancelled.
constexpr std::uint16_t kActiveScanCancelled = 0xFFFE;

// The value 1 alone counts as running. Every other value, 0 and unknown ones included, is reported
// as idle, so a host that waits for the end of a command does not wait on a value it cannot name.
TypeOfGNZCommandStatus StatusOf(ctyx::GNZCommandProcess process) {
  return static_cast<std::uint32_t>(process) == 1 ? TypeOfGNZCommandStatus::RUNNING
                                                  : TypeOfGNZCommandStatus::IDLE;
}

// The engine's result when it is one the host's type names between first
// and last, otherwise the host's 0.
template <class To, class From>
To ResultOf(From result, std::uint32_t first, std::uint32_t last) {
  // The number is carried over unchanged, so both enumerations must number their results alike.
  // With the range 1 to 3, a 2 stays 2, while 0 and 5 both become 0.
  const auto value = static_cast<std::uint32_t>(result);
  return value >= first && value <= last ? static_cast<To>(value) : static_cast<To>(0);
}

// Clears a copy of key material so that it does not linger on the stack.
void Wipe(std::array<std::uint8_t, kSecureKeySize>& key) {
  // Written through a volatile pointer, since the array is not read again and plain stores could
  // be optimised away as dead.
  volatile std::uint8_t* bytes = key.data();
  for (std::size_t i = 0; i < key.size(); ++i) bytes[i] = 0;
}

}  // namespace

bool CTessalyEngineProxy::gnx_SECURE_KEY(std::uint32_t handle, TypeOfChannel channel,
                                         const std::vector<std::uint8_t>& key) {
  // A short key is refused before anything is sent; bytes past the seventh
  // are not part of it.
  if (m_pEngine == nullptr || key.size() < kSecureKeySize) return false;
  // A fixed array of exactly the key's length, so the engine gets a pointer to seven bytes however
  // long the host's vector is.
  std::array<std::uint8_t, kSecureKeySize> copy{};
  for (std::size_t i = 0; i < kSecureKeySize; ++i) copy[i] = key[i];
  const bool sent = m_pEngine->gnx_SECURE_KEY(handle, CParamConverter::ConvertChannel(channel), copy.data());
  // The result is kept in a variable so that the copy can be cleared after the engine has read it
  // and before the method returns, whether or not the key was sent.
  Wipe(copy);
  return sent;
}

bool CTessalyEngineProxy::gnx_SECURE_KEY_USE_RF_REMOTE(std::uint32_t handle, TypeOfChannel channel,
                                                       bool cancel) {
  // The false selects the variant without AES256; the AES256 member below makes the same engine
  // call with true. The cancel flag goes through unchanged, so one member serves for starting and
  // for cancelling.
  return m_pEngine != nullptr && m_pEngine->gnx_SECURE_KEY_USE_RF_REMOTE(
                                     handle, CParamConverter::ConvertChannel(channel), false, cancel);
}

bool CTessalyEngineProxy::gnx_SECURE_KEY_USE_RF_REMOTE_AES256(std::uint32_t handle, TypeOfChannel channel,
                                                              bool cancel) {
  return m_pEngine != nullptr && m_pEngine->gnx_SECURE_KEY_USE_RF_REMOTE(
                                     handle, CParamConverter::ConvertChannel(channel), true, cancel);
}

// Reads how far a secure-key command has come. Without an engine, or when the engine has no
// answer, the host gets a default-constructed status, because both fields are set only after a
// successful call.
SecureKeyStat CTessalyEngineProxy::gnx_get_SECURE_KEY_STATUS(std::uint32_t handle, TypeOfChannel channel) {
  SecureKeyStat stat;
  ctyx::GNZCommandProcess process{};
  ctyx::SecureKeyResult result{};
  if (m_pEngine != nullptr && m_pEngine->gnx_get_SECURE_KEY_STATUS(
                                  handle, CParamConverter::ConvertChannel(channel), process, result)) {
    stat.set_Status(StatusOf(process));
    // Results 1 to 3 have a name in the host's type. When a new one is added there, this upper
    // bound has to grow too, or the new result arrives as 0.
    stat.set_Result(ResultOf<TypeOfSecureKeyResult>(result, 1, 3));
  }
  return stat;
}

std::optional<std::vector<std::string>> CTessalyEngineProxy::gnx_get_PAIRING_LIST(std::uint32_t handle,
                                                                                  TypeOfChannel channel) {
  std::vector<std::string> names;
  if (m_pEngine == nullptr ||
      !m_pEngine->gnx_get_PAIRING_LIST(handle, CParamConverter::ConvertChannel(channel), names)) {
    // No value means that the list could not be read. An empty list is a different answer: the
    // read succeeded and no names came back.
    return std::nullopt;
  }
  return names;
}

GnzInformation CTessalyEngineProxy::gnx_get_GNZ_INFORMATION(std::uint32_t handle, TypeOfChannel channel) {
  GnzInformation information;
  ctyx::CGNZInformation engine;
  if (m_pEngine != nullptr &&
      m_pEngine->gnx_get_GNZ_INFORMATION(handle, CParamConverter::ConvertChannel(channel), engine)) {
    // Copies from the engine's object into the host's, and only after a successful read; otherwise
    // the host gets the information as it was constructed.
    SetGNZInformation(engine, information);
  }
  return information;
}

GPCHtoTX CTessalyEngineProxy::gnx_get_GP_CH_TO_TX_STATUS(std::uint32_t handle, TypeOfChannel channel) {
  GPCHtoTX stat;
  ctyx::GNZCommandProcess process{};
  ctyx::GPCHtoTXResult result{};
  if (m_pEngine != nullptr && m_pEngine->gnx_get_GP_CH_TO_TX_STATUS(
                                  handle, CParamConverter::ConvertChannel(channel), process, result)) {
    stat.set_Status(StatusOf(process));
    // This command has one named result more than the secure-key command, hence 4 as the upper
    // bound: a 4 is kept here, while the secure-key status would turn it into 0.
    stat.set_Result(ResultOf<TypeOfGPCHtoTXResult>(result, 1, 4));
  }
  return stat;
}

GNZCommandStatus CTessalyEngineProxy::gnx_get_CODEC_MODE_TO_TX_STATUS(std::uint32_t handle,
                                                                      TypeOfChannel channel) {
  GNZCommandStatus stat;
  ctyx::GNZCommandProcess process{};
  ctyx::GNZCommandResult result{};
  if (m_pEngine != nullptr && m_pEngine->gnx_get_CODEC_MODE_TO_TX_STATUS(
                                  handle, CParamConverter::ConvertChannel(channel), process, result)) {
    stat.set_Status(StatusOf(process));
    // The range holds one number: a result of 1 is kept and any other becomes 0. The transmitter
    // search below uses the same range.
    stat.set_Result(ResultOf<TypeOfGNZCommandResult>(result, 1, 1));
  }
  return stat;
}

TypeOfTxLock CTessalyEngineProxy::gnx_get_TX_LOCK(std::uint32_t handle, TypeOfChannel channel) {
  ctyx::TxLock lock = ctyx::TxLock::NO_FUNCTION;
  if (m_pEngine == nullptr ||
      !m_pEngine->gnx_get_TX_LOCK(handle, CParamConverter::ConvertChannel(channel), lock)) {
    // A failed read gives the same answer as a transmitter without the lock function, so the host
    // cannot tell the two apart by this value.
    return TypeOfTxLock::NO_FUNCTION;
  }
  return CParamConverter::ConvertTxLock(lock);
}

GNZCommandStatus CTessalyEngineProxy::gnx_get_STATUS_FOR_SEARCH_TX(std::uint32_t handle,
                                                                   TypeOfChannel channel) {
  GNZCommandStatus stat;
  ctyx::GNZCommandProcess process{};
  ctyx::GNZCommandResult result{};
  // Reports on the search that gnx_SEARCH_TX starts. The host reads it repeatedly and looks at the
  // status first, then at the result.
  if (m_pEngine != nullptr && m_pEngine->gnx_get_STATUS_FOR_SEARCH_TX(
                                  handle, CParamConverter::ConvertChannel(channel), process, result)) {
    stat.set_Status(StatusOf(process));
    stat.set_Result(ResultOf<TypeOfGNZCommandResult>(result, 1, 1));
  }
  return stat;
}

// Gives the clear scan's result as a new object that the caller owns, or null when the engine has
// none to give.
std::unique_ptr<ChannelScanResult> CTessalyEngineProxy::gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult(
    std::uint32_t handle, TypeOfChannel channel) {
  std::uint8_t band = 0;
  std::uint8_t group = 0;
  std::vector<ctyx::tagChannelScanClearScanResult> entries;
  bool cancelled = false;
  if (m_pEngine == nullptr ||
      !m_pEngine->gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult(handle, CParamConverter::ConvertChannel(channel),
                                                        band, group, entries, cancelled)) {
    return nullptr;
  }
  auto result = std::make_unique<ChannelScanResult>();
  result->set_BAND(band);
  result->set_GP(group);
  // A cancelled scan still yields an object, marked as such, with whatever entries the engine
  // returned.
  result->set_Canceled(cancelled);
  for (const ctyx::tagChannelScanClearScanResult& entry : entries) {
    // Each entry brings its own channel number, so the channels need not be consecutive, unlike in
    // the spectrum scan.
    result->AddRFLevel(entry.ChannelNo, entry.RFLevel);
  }
  return result;
}

// An active scan yields a single channel and no levels. The engine has no separate flag for a
// cancelled scan here; the channel number itself says so.
std::unique_ptr<ChannelScanResult> CTessalyEngineProxy::gnx_CHANNEL_SCAN_ACTIVE_SCAN_GetResult(
    std::uint32_t handle, TypeOfChannel channel) {
  std::uint8_t band = 0;
  std::uint8_t group = 0;
  std::uint16_t channelNo = 0;
  if (m_pEngine == nullptr || !m_pEngine->gnx_CHANNEL_SCAN_ACTIVE_SCAN_GetResult(
                                  handle, CParamConverter::ConvertChannel(channel), band, group, channelNo)) {
    return nullptr;
  }
  auto result = std::make_unique<ChannelScanResult>();
  result->set_BAND(band);
  result->set_GP(group);
  // Set even when the scan was cancelled; the channel then reads 0xFFFE, so look at the cancelled
  // mark before using it.
  result->set_CH(channelNo);
  result->set_Canceled(channelNo == kActiveScanCancelled);
  return result;
}

std::unique_ptr<ChannelScanResult> CTessalyEngineProxy::gnx_CHANNEL_SCAN_SPECTRUM_SCAN_GetResult(
    std::uint32_t handle, TypeOfChannel channel) {
  std::uint8_t band = 0;
  std::uint8_t group = 0;
  std::uint16_t startChannel = 0;
  std::uint16_t endChannel = 0;  // not used: the levels say how far the scan went
  std::vector<std::uint8_t> levels;
  if (m_pEngine == nullptr ||
      !m_pEngine->gnx_CHANNEL_SCAN_SPECTRUM_SCAN_GetResult(handle, CParamConverter::ConvertChannel(channel),
                                                           band, group, startChannel, endChannel, levels)) {
    return nullptr;
  }
  // A reply whose levels would run past the last channel number is no scan.
  if (levels.size() > 0x10000u - startChannel) return nullptr;
  auto result = std::make_unique<ChannelScanResult>();
  result->set_BAND(band);
  result->set_GP(group);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // Levels come without channel numbers; the position gives them. With start channel 100, three
    // levels belong to 100, 101 and 102.
    result->AddRFLevel(static_cast<std::uint16_t>(startChannel + i), levels[i]);
  }
  return result;
}

}  // namespace CorvaneTessalyEngine
