// The implementation behind the engine façade: it owns the DataAccess
// command thread, the Poller with one polling worker per watched device and
// the command router, turns polling results into DataAccess notices and
// DataAccess's monitor requests into Poller calls, and forwards every event
// to the client's callback.
//
// Lifecycle calls (Initialize, Uninitialize, OnLine, OffLine) must not
// overlap with each other.  No engine lock is held while the client is
// called.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/dataaccess/DaCallback.h"
#include "core/engine/DeviceCommandRouter.h"
#include "devices/comm/CPollingConfig.h"
#include "devices/comm/Poller.h"
#include "devices/comm/PollerCallback.h"
#include "devices/model/TyxTypes.h"

class CGNF3File;
class CTessalyEngineCallback;

namespace ctyx {
class DataAccess;
class PollingWorker;
}  // namespace ctyx

class CTessalyEngineBody : public ctyx::DaCallback, public ctyx::PollerCallback {
 public:
  CTessalyEngineBody();
  ~CTessalyEngineBody() override;
  CTessalyEngineBody(const CTessalyEngineBody&) = delete;
  CTessalyEngineBody& operator=(const CTessalyEngineBody&) = delete;

  // Copies the polling configuration into the process-wide one, starts
  // DataAccess (notification thread, then its own), then sets up the Poller
  // and the router.  False, with everything undone, when a step fails or
  // the body is already initialized.
  bool Initialize(ctyx::Location location, const char* configFolder, const ctyx::CPollingConfig& config,
                  CTessalyEngineCallback* client);
  // Stops the polling workers, then DataAccess's threads; idempotent.
  void Uninitialize();
  bool OnLine();
  // Stops and removes every worker, then waits until what they reported has
  // been delivered to the client (not when called on the DataAccess or the
  // notification thread).
  bool OffLine();
  // Stops every polling worker (restarting the Poller while online), then
  // has DataAccess replace the registry by the workspace's devices.  A null
  // workspace, or one whose records do not fit, stops nothing.
  bool RestoreFrom(CGNF3File* workspace);
  static void LogPollingConfig(const ctyx::CPollingConfig& config);

  bool IsOnline() const { return online_.load(); }
  ctyx::DataAccess* GetDataAccess() const { return dataAccess_.load(); }
  ctyx::Poller& GetPoller() { return poller_; }
  DeviceCommandRouter* GetRouter() const { return router_.get(); }
  CTessalyEngineCallback* GetClient() const { return client_.load(); }

  // ctyx::DaCallback
  void OnDaBeginDetectDevice() override;
  void OnDaDetectDeviceProgress(int step, int total) override;
  void OnDaEndDetectDevice() override;
  void OnDaBeginRegisterLoadedDevice() override;
  void OnDaEndRegisterLoadedDevice() override;
  bool OnDaMonitorDevice(std::uint32_t handle, bool alwaysPolling) override;
  bool OnDaMonitorDevice(ctyx::CTyxDevice* device, bool alwaysPolling, bool forced) override;
  void OnDaDetectDevice(ctyx::DeviceType type, std::uint32_t handle) override;
  void OnDaRegisterDevice(ctyx::DeviceType type, std::uint32_t handle) override;
  void OnDaUnregisterDeviceAll() override;
  void OnDaUnregisterDevice(ctyx::DeviceType type, std::uint32_t handle) override;
  void OnDaUpdateDeviceAlmostAll(ctyx::DeviceType type, std::uint32_t handle, std::uint32_t mask) override;
  void OnDaUpdateDeviceSmall(ctyx::DeviceType type, std::uint32_t handle, const char* path,
                             const ctyx::ModifiedValue& value, bool last) override;
  void OnDaDeviceDeadOrAlive(bool alive, ctyx::DeviceType type, std::uint32_t handle) override;
  void OnDaBeginSaveSRDFile() override;
  void OnDaSaveSRDFileProgress(int index, int count) override;
  void OnDaEndSaveSRDFile() override;
  void OnDaDropDevices(const std::vector<std::uint32_t>& handles) override;

  // ctyx::PollerCallback, on worker threads.
  void OnPollerNotifyFirstPolling(ctyx::CTyxDevice* device) override;
  void OnPollerNotifyDeviceInfo(ctyx::CTyxDevice* device, std::uint32_t modifiedMask,
                                const tyxglib::DateTime& time, bool initialReport) override;
  void OnPollerNotifyDeadOrAlive(ctyx::CTyxDevice* device, bool alive, const tyxglib::DateTime& time,
                                 bool unreported) override;
  void OnPollerNotifyRFValue(ctyx::CTyxDevice* device, ctyx::Channel channel, const std::int64_t* time,
                             int timeMode, const ctyx::tagLogSRDataV5* record) override;

 private:
  // Stops the workers of dropped devices; only on a thread that may wait
  // for a worker (not the DataAccess thread, not a worker callback).
  void JoinDroppedWorkers();
  void SetOnlineFlags(bool online);

  std::atomic<bool> online_{false};
  std::atomic<ctyx::DataAccess*> dataAccess_{nullptr};  // owned
  ctyx::Poller poller_;
  std::unique_ptr<DeviceCommandRouter> router_;
  std::atomic<CTessalyEngineCallback*> client_{nullptr};  // not owned
  // Orders the DataAccess thread's worker additions against going offline
  // and shutting down, so that none slips in after the workers went.
  std::mutex monitorLock_;
  bool monitorClosed_ = true;  // guarded by monitorLock_
  // Workers unlinked on the DataAccess thread, still to be stopped.
  std::mutex droppedLock_;
  std::vector<std::shared_ptr<ctyx::PollingWorker>> dropped_;
};
