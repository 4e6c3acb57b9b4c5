// A receiver hub: a unit with numbered slots, each of which may hold a receiver.
#pragma once

#include <cstdint>

#include "devices/model/CTyxDevice.h"
#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API CDeviceZQ : public CTyxDevice {
 public:
  CDeviceZQ();
  ~CDeviceZQ() override;
  CDeviceZQ& operator=(const CDeviceZQ& other) {
    CTyxDevice::operator=(other);
    return *this;
  }

  int GetPortTCP() const override { return kPortTCPZQ; }
  // Both updates require a source of this kind.
  bool UpdateFrom(const CTyxDevice* source, std::uint32_t mask, ModifiedDeviceInfo& changes) override;
  bool UpdateFrom(const CTyxDevice* source) override;

 protected:
  bool OnConnectionRequest() override;
  void CopyContentsFrom(const CTyxDevice* source) override;
};

}  // namespace ctyx
