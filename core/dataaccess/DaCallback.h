// What DataAccess, its notification thread and its device-finder callback
// report to the engine body.  The slot order is fixed; each comment names
// the thread that calls it.
#pragma once

#include <cstdint>
#include <vector>

#include "devices/model/TyxTypes.h"

namespace ctyx {

class CTyxDevice;
class ModifiedValue;

class DaCallback {
 public:
  virtual ~DaCallback() = default;

  // Device finder thread.
  virtual void OnDaBeginDetectDevice() = 0;
  virtual void OnDaDetectDeviceProgress(int step, int total) = 0;
  virtual void OnDaEndDetectDevice() = 0;
  // Notification thread.
  virtual void OnDaBeginRegisterLoadedDevice() = 0;
  virtual void OnDaEndRegisterLoadedDevice() = 0;
  // DataAccess thread: switch the always-polling mode of a device's worker,
  // or give the device a worker (a copy of it; the device itself is the
  // stored object and must not be kept).
  virtual bool OnDaMonitorDevice(std::uint32_t handle, bool alwaysPolling) = 0;
  virtual bool OnDaMonitorDevice(CTyxDevice* device, bool alwaysPolling, bool forced) = 0;
  // Notification thread.
  virtual void OnDaDetectDevice(DeviceType type, std::uint32_t handle) = 0;
  virtual void OnDaRegisterDevice(DeviceType type, std::uint32_t handle) = 0;
  virtual void OnDaUnregisterDeviceAll() = 0;
  virtual void OnDaUnregisterDevice(DeviceType type, std::uint32_t handle) = 0;
  virtual void OnDaUpdateDeviceAlmostAll(DeviceType type, std::uint32_t handle, std::uint32_t mask) = 0;
  virtual void OnDaUpdateDeviceSmall(DeviceType type, std::uint32_t handle, const char* path,
                                     const ModifiedValue& value, bool last) = 0;
  virtual void OnDaDeviceDeadOrAlive(bool alive, DeviceType type, std::uint32_t handle) = 0;
  // Reserved; nobody calls it.
  virtual void OnDaReserved(std::uint32_t) {}
  // DataAccess thread, during a recording save.
  virtual void OnDaBeginSaveSRDFile() = 0;
  virtual void OnDaSaveSRDFileProgress(int index, int count) = 0;
  virtual void OnDaEndSaveSRDFile() = 0;

  // DataAccess thread: the detected devices with these handles are gone
  // from every directory, so their polling workers must go too.  The
  // callee must not wait for a worker to end here: a worker's callback may
  // be waiting for this very thread.
  virtual void OnDaDropDevices(const std::vector<std::uint32_t>& handles) = 0;
};

}  // namespace ctyx
