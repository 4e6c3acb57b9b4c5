#include "devices/model/CDeviceGNX.h"

#include <string>

#include "foundation/Logger.h"

namespace ctyx {

CDeviceGNX::CDeviceGNX() : CTyxDevice(DT_GNX) {}

CDeviceGNX::~CDeviceGNX() = default;

bool CDeviceGNX::UpdateFrom(const CTyxDevice* source) {
  if (source == nullptr || !source->IsGNX()) return false;
  return CTyxDevice::UpdateFrom(source);
}

bool CDeviceGNX::UpdateFrom(const CTyxDevice* source, std::uint32_t mask, ModifiedDeviceInfo& changes) {
  if (source == nullptr || !source->IsGNX()) return false;
  return CTyxDevice::UpdateFrom(source, mask, changes);
}

void CDeviceGNX::CopyContentsFrom(const CTyxDevice* source) {
  if (source == nullptr || source == this) return;
  CTyxDevice::CopyContentsFrom(source);
  if (!source->IsGNX()) return;
  m_parentZQ = static_cast<const CDeviceGNX*>(source)->m_parentZQ;
}

bool CDeviceGNX::OnConnectionRequest() {
  const std::string ip = GetIPAddress();
  switch (RunConnectionSequence(IsChild(), true)) {
    case ConnectionResult::kOk:
      Logger::Log1(Logger::INFO_, "<CDeviceGNX::OnConnectionRequest> <OK. IP[%s]>", ip.c_str());
      return true;
    case ConnectionResult::kOpenFailed:
      Logger::Log0(Logger::ERROR, "<CDeviceGNX::OnConnectionRequest> <Failed to open socket.  IP[%s]>",
                   ip.c_str());
      return false;
    case ConnectionResult::kPreConnectionFailed:
      Logger::Log0(Logger::ERROR,
                   "<CDeviceGNX::OnConnectionRequest> <Failed to command[PRE CONNECTION REQUEST] IP[%s].>",
                   ip.c_str());
      return false;
    case ConnectionResult::kConnectionFailed:
    default:
      Logger::Log0(Logger::ERROR,
                   "<CDeviceGNX::OnConnectionRequest> <Failed to command[CONNECTION REQUEST] IP[%s].>",
                   ip.c_str());
      return false;
  }
}

}  // namespace ctyx
