#include "devices/model/CDeviceZQ.h"

#include "foundation/Logger.h"

namespace ctyx {

CDeviceZQ::CDeviceZQ() : CTyxDevice(DT_ZQ) {}

CDeviceZQ::~CDeviceZQ() = default;

bool CDeviceZQ::UpdateFrom(const CTyxDevice* source) {
  if (source == nullptr || !source->IsZQ()) return false;
  return CTyxDevice::UpdateFrom(source);
}

bool CDeviceZQ::UpdateFrom(const CTyxDevice* source, std::uint32_t mask, ModifiedDeviceInfo& changes) {
  if (source == nullptr || !source->IsZQ()) return false;
  return CTyxDevice::UpdateFrom(source, mask, changes);
}

void CDeviceZQ::CopyContentsFrom(const CTyxDevice* source) {
  if (source == nullptr || source == this) return;
  CTyxDevice::CopyContentsFrom(source);
}

bool CDeviceZQ::OnConnectionRequest() {
  // Any answer will do, a refusal included.
  switch (RunConnectionSequence(false, false)) {
    case ConnectionResult::kOk:
      Logger::Log2(Logger::INFO_, "<CDeviceZQ::OnConnectionRequest> <OK>");
      return true;
    case ConnectionResult::kOpenFailed:
      Logger::Log0(Logger::ERROR, "<CDeviceZQ::OnConnectionRequest> <Failed to open socket.>");
      return false;
    default:
      Logger::Log0(Logger::ERROR,
                   "<CDeviceZQ::OnConnectionRequest> <Failed to send command[CONNECTION REQUEST].>");
      return false;
  }
}

}  // namespace ctyx
