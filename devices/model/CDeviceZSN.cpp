#include "devices/model/CDeviceZSN.h"

#include "foundation/Logger.h"

namespace ctyx {

CDeviceZSN::CDeviceZSN() : CTyxDevice(DT_ZSN) {}

CDeviceZSN::~CDeviceZSN() = default;

bool CDeviceZSN::UpdateFrom(const CTyxDevice* source) {
  if (source == nullptr || !source->IsZSN()) return false;
  return CTyxDevice::UpdateFrom(source);
}

bool CDeviceZSN::UpdateFrom(const CTyxDevice* source, std::uint32_t mask, ModifiedDeviceInfo& changes) {
  if (source == nullptr || !source->IsZSN()) return false;
  return CTyxDevice::UpdateFrom(source, mask, changes);
}

void CDeviceZSN::CopyContentsFrom(const CTyxDevice* source) {
  if (source == nullptr || source == this) return;
  CTyxDevice::CopyContentsFrom(source);
}

bool CDeviceZSN::OnConnectionRequest() {
  // Any answer will do, a refusal included.
  switch (RunConnectionSequence(false, false)) {
    case ConnectionResult::kOk:
      Logger::Log2(Logger::INFO_, "<CDeviceZSN::OnConnectionRequest> <OK>");
      return true;
    case ConnectionResult::kOpenFailed:
      Logger::Log0(Logger::ERROR, "<CDeviceZSN::OnConnectionRequest> <Failed to open socket.>");
      return false;
    default:
      Logger::Log0(Logger::ERROR,
                   "<CDeviceZSN::OnConnectionRequest> <Failed to send command[CONNECTION REQUEST].>");
      return false;
  }
}

}  // namespace ctyx
