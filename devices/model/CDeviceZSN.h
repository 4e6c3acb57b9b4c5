// A remote unit, the partner of the receivers' RF remote link.
#pragma once

#include <cstdint>

#include "devices/model/CTyxDevice.h"
#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API CDeviceZSN : public CTyxDevice {
 public:
  CDeviceZSN();
  ~CDeviceZSN() override;
  CDeviceZSN& operator=(const CDeviceZSN& other) {
    CTyxDevice::operator=(other);
    return *this;
  }

  int GetPortTCP() const override { return kPortTCPZSN; }
  // Both updates require a source of this kind.
  bool UpdateFrom(const CTyxDevice* source, std::uint32_t mask, ModifiedDeviceInfo& changes) override;
  bool UpdateFrom(const CTyxDevice* source) override;

 protected:
  bool OnConnectionRequest() override;
  void CopyContentsFrom(const CTyxDevice* source) override;
};

}  // namespace ctyx
