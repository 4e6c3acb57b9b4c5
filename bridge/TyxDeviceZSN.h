// A remote-unit snapshot.  PackageVersion is the base's SystemVersion under
// the name the host uses for this kind.
#pragma once

#include <string>
#include <utility>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"
#include "bridge/TyxDevice.h"
#include "bridge/ZSNCommonStatus.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API TyxDeviceZSN : public TyxDevice {
 public:
  TyxDeviceZSN() : TyxDevice(TypeOfDevice::ZSN) {}
  ~TyxDeviceZSN() override;

  TYX_PROPERTY(std::string, MainCPUVersion, {})
  TYX_PROPERTY(std::string, RmCPUVersion, {})
  std::string get_PackageVersion() const { return get_SystemVersion(); }
  void set_PackageVersion(std::string value) { set_SystemVersion(std::move(value)); }
  TYX_OBJECT(ZSNCommonStatus, CommonStatus)
};

}  // namespace CorvaneTessalyEngine
