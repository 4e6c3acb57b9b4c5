#include "devices/model/CDeviceQH.h"

#include "foundation/Logger.h"

namespace ctyx {

CDeviceQH::CDeviceQH() : CTyxDevice(DT_QH) {}

CDeviceQH::~CDeviceQH() = default;

bool CDeviceQH::UpdateFrom(const CTyxDevice* source) {
  if (source == nullptr || !source->IsQH()) return false;
  return CTyxDevice::UpdateFrom(source);
}

bool CDeviceQH::UpdateFrom(const CTyxDevice* source, std::uint32_t mask, ModifiedDeviceInfo& changes) {
  if (source == nullptr || !source->IsQH()) return false;
  return CTyxDevice::UpdateFrom(source, mask, changes);
}

void CDeviceQH::CopyContentsFrom(const CTyxDevice* source) {
  if (source == nullptr || source == this) return;
  CTyxDevice::CopyContentsFrom(source);
}

bool CDeviceQH::OnConnectionRequest() {
  // Any answer will do, a refusal included.
  switch (RunConnectionSequence(false, false)) {
    case ConnectionResult::kOk:
      Logger::Log2(Logger::INFO_, "<CDeviceQH::OnConnectionRequest> <OK>");
      return true;
    case ConnectionResult::kOpenFailed:
      Logger::Log0(Logger::ERROR, "<CDeviceQH::OnConnectionRequest> <Failed to open socket.>");
      return false;
    default:
      Logger::Log0(Logger::ERROR,
                   "<CDeviceQH::OnConnectionRequest> <Failed to send command[CONNECTION REQUEST].>");
      return false;
  }
}

}  // namespace ctyx
