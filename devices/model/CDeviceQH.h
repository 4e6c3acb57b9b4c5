// A battery charger with two charging slots.
#pragma once

#include <cstdint>

#include "devices/model/CTyxDevice.h"
#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API CDeviceQH : public CTyxDevice {
 public:
  CDeviceQH();
  ~CDeviceQH() override;
  CDeviceQH& operator=(const CDeviceQH& other) {
    CTyxDevice::operator=(other);
    return *this;
  }

  int GetPortTCP() const override { return kPortTCPQH; }
  // Both updates require a source of this kind.
  bool UpdateFrom(const CTyxDevice* source, std::uint32_t mask, ModifiedDeviceInfo& changes) override;
  bool UpdateFrom(const CTyxDevice* source) override;

 protected:
  bool OnConnectionRequest() override;
  void CopyContentsFrom(const CTyxDevice* source) override;
};

}  // namespace ctyx
