/*
 * Creates device objects by kind, copies and updates their common data, hands out device handles
 * and runs the UDP connection sequence. The second factory overload and Clone build on the first,
 * so a kind is tied to its class in one place. The handle counter is shared by the whole process
 * and guarded by its own lock. A connection attempt uses one socket for its one or two requests
 * and, once that is open, closes it whatever the requests bring.
 */
#include "devices/model/CTyxDevice.h"

#include <cstring>
#include <mutex>

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/CommandHelper.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceQH.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/CDeviceZSN.h"
#include "devices/model/CTyxBuffer.h"
#include "devices/model/ModifiedInfoMask.h"
#include "foundation/Logger.h"
#include "foundation/UDPSocket.h"
#include "foundation/platform/Lock.h"
#include "foundation/platform/Socket.h"

namespace ctyx {

namespace {

// Both constant-initialised, so the counter works before and after every
// other static object of the library.
constinit tyxglib::PlainLock s_handleLock;
// Read and changed only under s_handleLock. It starts at 1 because 0 means no handle.
constinit std::uint32_t s_nextHandle = 1;

// The receiver has no case here and so starts as Unknown.
Model DefaultModel(DeviceType type) {
  switch (type) {
    case DT_ZSN:
      return Model::ZSN_10;
    case DT_ZQ:
      return Model::ZQ_10;
    case DT_QH:
      return Model::QH_HVM1;
    default:
      return Model::Unknown;
  }
}

// Expected payload lengths of the two acknowledgements.
constexpr std::uint16_t kPreConnectionReplyPayload = 1;
constexpr std::uint16_t kConnectionReplyPayload = 4;

// A refusal is kept apart from silence because it ends the repetition and some kinds accept it as
// an answer.
enum class Exchange { kAcknowledged, kRefused, kUnanswered };

// One fixed request, repeated while unanswered, at most `attempts` times.
Exchange RepeatWhileUnanswered(tyxglib::UDPSocket& socket, const std::uint8_t (&frame)[8],
                               std::uint16_t expected, std::uint32_t attempts) {
  for (std::uint32_t i = 0; i < attempts; ++i) {
    // Rebuilt for each attempt, so each one starts from the same bytes whatever the call before
    // did with the array.
    std::uint8_t request[CommandHelper::kFrameOverhead + 1] = {};
    for (int k = 0; k < 8; ++k) request[k] = frame[k];
    bool acknowledged = false;
    CTyxBuffer reply;
    // True means that an answer came, and acknowledged then tells which sort; false leads to the
    // next attempt.
    if (CommandHelper::SendCommand(socket, request, expected, acknowledged, reply)) {
      return acknowledged ? Exchange::kAcknowledged : Exchange::kRefused;
    }
    if (tyxglib::IsSocketInterrupted()) break;  // the worker is stopping
  }
  return Exchange::kUnanswered;
}

}  // namespace

CTyxDevice::CTyxDevice(DeviceType type) : m_type(type), m_model(DefaultModel(type)) {}

CTyxDevice::~CTyxDevice() = default;

std::unique_ptr<CTyxDevice> CTyxDevice::CreateDevice(DeviceType type) {
  switch (type) {
    case DT_GNX:
      return std::make_unique<CDeviceGNX>();
    case DT_ZSN:
      return std::make_unique<CDeviceZSN>();
    case DT_ZQ:
      return std::make_unique<CDeviceZQ>();
    case DT_QH:
      return std::make_unique<CDeviceQH>();
    default:
      return nullptr;
  }
}

// The model is stored without a check against the kind, and a null address becomes empty text.
std::unique_ptr<CTyxDevice> CTyxDevice::CreateDevice(DeviceType type, Model model, const char* ip) {
  std::unique_ptr<CTyxDevice> device = CreateDevice(type);
  if (device) {
    device->SetModel(model);
    device->SetIPAddress(ip);
  }
  return device;
}

std::unique_ptr<CTyxDevice> CTyxDevice::Clone(const CTyxDevice* source) {
  if (source == nullptr) return nullptr;
  std::unique_ptr<CTyxDevice> copy = CreateDevice(source->GetType());
  // A virtual call on an object of the source's class, so the kind's own parts are copied too.
  if (copy) copy->CopyContentsFrom(source);
  return copy;
}

std::uint32_t CTyxDevice::GetNextDeviceHandle() {
  std::lock_guard<tyxglib::PlainLock> lock(s_handleLock);
  // Giving out 0xFFFFFFFE moves the counter to 0xFFFFFFFF, where this test fails from then on. The
  // counter therefore stays there and cannot wrap round to old handles.
  if (s_nextHandle < 0xFFFFFFFFu) return s_nextHandle++;
  return 0;
}

void CTyxDevice::SetNextDeviceHandle(std::uint32_t next) {
  std::lock_guard<tyxglib::PlainLock> lock(s_handleLock);
  s_nextHandle = next;
}

CTyxDevice& CTyxDevice::operator=(const CTyxDevice& other) {
  CopyContentsFrom(&other);
  return *this;
}

bool CTyxDevice::UpdateFrom(const CTyxDevice* source) {
  if (source == nullptr) return false;
  if (source == this) return true;
  m_attributes = source->m_attributes;
  m_model = source->m_model;
  m_systemVersion = source->m_systemVersion;
  return true;
}

bool CTyxDevice::UpdateFrom(const CTyxDevice* source, std::uint32_t mask, ModifiedDeviceInfo& /*changes*/) {
  if (source == nullptr) return false;
  // The qualified name avoids the virtual call: a kind's full update would also take over parts
  // that the mask does not name.
  if ((mask & MIM_BasicInfo) != 0) CTyxDevice::UpdateFrom(source);
  return true;
}

// Unlike UpdateFrom, this takes the handle and address as well, so the target then stands for the
// same device.
void CTyxDevice::CopyContentsFrom(const CTyxDevice* source) {
  if (source == nullptr || source == this) return;
  m_attributes = source->m_attributes;
  m_handle = source->m_handle;
  m_ipAddress = source->m_ipAddress;
  m_model = source->m_model;
  m_systemVersion = source->m_systemVersion;
}

CTyxDevice::ConnectionResult CTyxDevice::RunConnectionSequence(bool preConnection,
                                                               bool acknowledgementRequired) const {
  const CPollingConfig& config = CPollingConfig::GetInstance();
  const std::uint32_t timeout = config.GetWaitResponseTimeout(m_type);
  const std::uint32_t attempts = config.GetRequestAttemptCount(m_type);

  tyxglib::UDPSocket socket;
  if (!socket.Open(m_ipAddress.c_str(), CommandHelper::GetPortUDP(m_type), timeout)) {
    return ConnectionResult::kOpenFailed;
  }
  ConnectionResult result = ConnectionResult::kOk;
  if (preConnection) {
    static constexpr std::uint8_t kPreConnection[8] = {
        CommandHelper::kUnitReceiver,         0x00, 0x00, 0x00,
        CommandHelper::kPreConnectionRequest, 0x00, 0x01, 0xFF};
    // Silence and refusal both fail here, and the connection request below is then not sent.
    if (RepeatWhileUnanswered(socket, kPreConnection, kPreConnectionReplyPayload, attempts) !=
        Exchange::kAcknowledged) {
      result = ConnectionResult::kPreConnectionFailed;
    }
  }
  if (result == ConnectionResult::kOk) {
    const std::uint8_t connection[8] = {CommandHelper::GetUnitCode(m_type), 0x00, 0x00, 0x01,
                                        CommandHelper::kConnectionRequest,  0x00, 0x01, 0xFF};
    const Exchange exchange = RepeatWhileUnanswered(socket, connection, kConnectionReplyPayload, attempts);
    // Silence is a failure for each kind; a refusal is one only where the caller requires the
    // acknowledgement.
    if (exchange == Exchange::kUnanswered || (exchange == Exchange::kRefused && acknowledgementRequired)) {
      result = ConnectionResult::kConnectionFailed;
    }
  }
  socket.Close();
  return result;
}

bool CTyxDevice::RequestConnectionTakingAnyAnswer(const char* className) const {
  switch (RunConnectionSequence(false, false)) {
    case ConnectionResult::kOk:
      Logger::Log2(Logger::INFO_, "<%s::OnConnectionRequest> <OK>", className);
      return true;
    case ConnectionResult::kOpenFailed:
      Logger::Log0(Logger::ERROR, "<%s::OnConnectionRequest> <Failed to open socket.>", className);
      return false;
    // Stands for a failed connection request, since the sequence was started without
    // pre-connection.
    default:
      Logger::Log0(Logger::ERROR, "<%s::OnConnectionRequest> <Failed to send command[CONNECTION REQUEST].>",
                   className);
      return false;
  }
}

// The field need not end in a NUL: the search stops after size bytes and the whole field is then
// used. A field holding 1.02, two blanks and a NUL gives 1.02.
std::string CTyxDevice::ReplyText(const std::uint8_t* data, std::uint32_t size) {
  const void* nul = std::memchr(data, 0, size);
  std::string text(
      reinterpret_cast<const char*>(data),
      nul != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - data) : size);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace ctyx
