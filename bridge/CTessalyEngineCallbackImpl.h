// The bridge's one implementation of the engine's callback interface: turns
// every callback into one call of the host's notification function (a code
// and two integers) and keeps small property updates per device until the
// host takes them with GetDeviceUpdateInfo.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "bridge/CritSection.h"
#include "bridge/DeviceUpdateInfo.h"
#include "core/engine/CTessalyEngineCallback.h"
#include "devices/model/ModifiedValue.h"
#include "devices/model/TyxTypes.h"

namespace CorvaneTessalyEngine {

class CTessalyEngineCallbackImpl : public CTessalyEngineCallback {
 public:
  CTessalyEngineCallbackImpl() = default;
  // Drops every pending update.  The owner deletes the engine first, so no
  // engine thread calls in any more.
  virtual ~CTessalyEngineCallbackImpl();
  CTessalyEngineCallbackImpl(const CTessalyEngineCallbackImpl&) = delete;
  CTessalyEngineCallbackImpl& operator=(const CTessalyEngineCallbackImpl&) = delete;

  void OnBeginDetectDevice() override;
  void OnDetectDeviceProgress(int step, int total) override;
  void OnEndDetectDevice() override;
  void OnBeginRegisterLoadedDevice() override;
  void OnEndRegisterLoadedDevice() override;
  void OnDetectDevice(ctyx::DeviceType type, std::uint32_t handle) override;
  void OnRegisterDevice(ctyx::DeviceType type, std::uint32_t handle) override;
  void OnUnregisterDevice(ctyx::DeviceType type, std::uint32_t handle) override;
  void OnUnregisterDeviceAll() override;
  void OnUpdateDeviceAlmostAll(ctyx::DeviceType type, std::uint32_t handle, std::uint32_t mask) override;
  void OnUpdateDeviceSmall(ctyx::DeviceType type, std::uint32_t handle, const char* path,
                           const ctyx::ModifiedValue& value, bool last) override;
  void OnFirstPolling(std::uint32_t handle) override;
  void OnChangeDeviceDeadOrAlive(bool alive, ctyx::DeviceType type, std::uint32_t handle) override;
  void OnBeginSaveSRDFile() override;
  void OnSaveSRDFileProgress(int index, int count) override;
  void OnEndSaveSRDFile() override;

  // The pending-update queue.  The first three expect the caller to hold
  // the lock; the last two take it themselves.
  void KeepDeviceUpdateInfo(ctyx::DeviceType type, std::uint32_t handle, const char* path,
                            const ctyx::ModifiedValue& value);
  nativeHelper::DeviceUpdateInfo* FindDeviceUpdateInfo(std::uint32_t handle);
  void RemoveDeviceUpdateInfo(ctyx::DeviceType type, std::uint32_t handle);
  // Unlinks the device's record and hands it over; null when none is kept.
  std::unique_ptr<nativeHelper::DeviceUpdateInfo> TakeOutDeviceUpdateInfo(std::uint32_t handle);
  void Cleanup();

  // Off-line, small updates still on their way from the stopped workers
  // must leave nothing behind: the owner closes the queue (and empties it)
  // when the engine has gone off-line and opens it again before workers can
  // start.  While closed, small updates are neither kept nor announced.
  void CloseAndCleanup();
  void Open();

  nativeHelper::CritSection* GetLock() { return &m_lock; }

 private:
  nativeHelper::CritSection m_lock;
  std::list<std::unique_ptr<nativeHelper::DeviceUpdateInfo>> m_queue;  // insertion order
  bool m_open = true;                                                  // guarded by m_lock
};

}  // namespace CorvaneTessalyEngine
