// What the engine reports to its client, in fixed slot order.  Each comment
// names the engine thread that makes the call; calls from different
// threads may come at the same time.  Values passed by reference or
// pointer are valid only during the call.  The client owns its object (no
// virtual destructor: the engine never deletes it).
#pragma once

#include <cstdint>

#include "devices/model/ModifiedValue.h"
#include "devices/model/TyxTypes.h"
#include "foundation/Export.h"

class TESSALY_API CTessalyEngineCallback {
 public:
  // 0 to 2: the device-finder thread.
  virtual void OnBeginDetectDevice() = 0;
  virtual void OnDetectDeviceProgress(int step, int total) = 0;
  virtual void OnEndDetectDevice() = 0;
  // 3 to 10: the notification thread.
  virtual void OnBeginRegisterLoadedDevice() = 0;
  virtual void OnEndRegisterLoadedDevice() = 0;
  virtual void OnDetectDevice(ctyx::DeviceType type, std::uint32_t handle) = 0;
  virtual void OnRegisterDevice(ctyx::DeviceType type, std::uint32_t handle) = 0;
  virtual void OnUnregisterDevice(ctyx::DeviceType type, std::uint32_t handle) = 0;
  virtual void OnUnregisterDeviceAll() = 0;
  // mask: ctyx::ModifiedInfoMask bits.
  virtual void OnUpdateDeviceAlmostAll(ctyx::DeviceType type, std::uint32_t handle, std::uint32_t mask) = 0;
  // last: the final changed property of the device in this delivery.
  virtual void OnUpdateDeviceSmall(ctyx::DeviceType type, std::uint32_t handle, const char* path,
                                   const ctyx::ModifiedValue& value, bool last) = 0;
  // 11: the device's polling-worker thread.  A member that deletes that
  // worker (UnregisterDevice, EndMonitor, ChangeIpAddress,
  // zq_RemoveReceiver, OffLine, Uninitialize) must not be called from here.
  virtual void OnFirstPolling(std::uint32_t handle) = 0;
  // 12: the notification thread.
  virtual void OnChangeDeviceDeadOrAlive(bool alive, ctyx::DeviceType type, std::uint32_t handle) = 0;
  // 13 to 15: the DataAccess thread; from these no member that waits for the
  // DataAccess thread may be called (it fails at once).
  virtual void OnBeginSaveSRDFile() = 0;
  virtual void OnSaveSRDFileProgress(int index, int count) = 0;
  virtual void OnEndSaveSRDFile() = 0;

 protected:
  CTessalyEngineCallback() = default;
  CTessalyEngineCallback(const CTessalyEngineCallback&) = default;
  CTessalyEngineCallback& operator=(const CTessalyEngineCallback&) = default;
  ~CTessalyEngineCallback() = default;
};
