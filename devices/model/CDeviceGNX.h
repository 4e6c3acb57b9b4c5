// A receiver: stand-alone, or mounted in a slot of a receiver hub.
#pragma once

#include <cstdint>

#include "devices/model/CTyxDevice.h"
#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API CDeviceGNX : public CTyxDevice {
 public:
  CDeviceGNX();
  ~CDeviceGNX() override;
  CDeviceGNX& operator=(const CDeviceGNX& other) {
    CTyxDevice::operator=(other);
    return *this;
  }

  int GetPortTCP() const override { return kPortTCPGNX; }
  // Mounted in a hub: it has a parent hub handle.
  bool IsChild() const override { return m_parentZQ != 0; }
  // Both updates require a source of this kind.
  bool UpdateFrom(const CTyxDevice* source, std::uint32_t mask, ModifiedDeviceInfo& changes) override;
  bool UpdateFrom(const CTyxDevice* source) override;

  // Handle of the hub whose slot holds this receiver; 0 for a stand-alone one.
  std::uint32_t GetParentZQ() const { return m_parentZQ; }
  void SetParentZQ(std::uint32_t hubHandle) { m_parentZQ = hubHandle; }

 protected:
  bool OnConnectionRequest() override;
  void CopyContentsFrom(const CTyxDevice* source) override;

 private:
  std::uint32_t m_parentZQ = 0;
};

}  // namespace ctyx
