/*
 * Joins three parties: DataAccess, which keeps the devices, the Poller, whose workers talk to
 * them, and the client's callback. Lifecycle calls go down from the façade to DataAccess and the
 * Poller. Events come back up: device and alive reports go from the Poller into DataAccess, whose
 * OnDa events are passed to the client. The pointers and the online flag are atomics, because
 * events arrive on other threads; monitorLock_ keeps worker additions apart from online and
 * shutdown changes, and droppedLock_ guards the list of detached workers. Shutdown runs in a fixed
 * order: refuse new workers, go offline, stop polling, join the dropped workers, then end
 * DataAccess.
 */
#include "core/engine/CTessalyEngineBody.h"

#include <utility>

#include "core/dataaccess/DataAccess.h"
#include "core/engine/CTessalyEngineCallback.h"
#include "devices/comm/PollingWorker.h"
#include "devices/comm/tagLogSRDataV5.h"
#include "devices/model/CTyxDevice.h"
#include "foundation/Logger.h"

using ctyx::CTyxDevice;
using ctyx::DeviceType;

CTessalyEngineBody::CTessalyEngineBody() = default;

// After an explicit Uninitialize this second run finds dataAccess_ null and merely clears the
// router and client pointer again.
CTessalyEngineBody::~CTessalyEngineBody() { Uninitialize(); }

// --- Lifecycle ------------------------------------------------------------------

void CTessalyEngineBody::LogPollingConfig(const ctyx::CPollingConfig& config) {
  Logger::Log1(Logger::INFO_, "  Polling Config");
  // Each format must take exactly four ints in the order status interval, basic info interval,
  // timeout, retry count. The format warning is switched off around the loop, so a mismatch would
  // go unnoticed at compile time.
  static const struct {
    const char* format;
    DeviceType type;
  } kRows[] = {
      {"    GNX: StatusPolling[%dms] BasicInfoPolling[%ds] Timeout[%dms] Retry[%d]", ctyx::DT_GNX},
      {"    ZSN: StatusPolling[%dms] BasicInfoPolling[%ds] Timeout[%dms] Retry[%d]", ctyx::DT_ZSN},
      {"    ZQ : StatusPolling[%dms] BasicInfoPolling[%ds] Timeout[%dms] Retry[%d]", ctyx::DT_ZQ},
      {"    QH : StatusPolling[%dms] BasicInfoPolling[%ds] Timeout[%dms] Retry[%d]", ctyx::DT_QH},
  };
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  for (const auto& row : kRows) {
    Logger::Log1(Logger::INFO_, row.format, static_cast<int>(config.GetStatusPollingInterval(row.type)),
                 static_cast<int>(config.GetBasicInfoPollingInterval(row.type)),
                 static_cast<int>(config.GetWaitResponseTimeout(row.type)),
                 static_cast<int>(config.GetRequestRetryCount(row.type)));
  }
#pragma GCC diagnostic pop
}

bool CTessalyEngineBody::Initialize(ctyx::Location location, const char* configFolder,
                                    const ctyx::CPollingConfig& config, CTessalyEngineCallback* client) {
  // Refused before anything is touched, so a second call leaves the running engine's configuration
  // and client as they are.
  if (dataAccess_.load() != nullptr) return false;
  const char* folder = configFolder != nullptr ? configFolder : "";
  Logger::Log1(Logger::INFO_, "<CTessalyEngineBody::Initialize> <Location[%d] ConfigPath[%s]>",
               static_cast<int>(location), folder);
  LogPollingConfig(config);
  // Replaced before DataAccess and the poller are initialized, so whatever they read from the
  // shared instance is this configuration.
  ctyx::CPollingConfig::GetInstance() = config;
  // Stored before DataAccess receives this object as its event target, so an event raised during
  // its initialization already finds the client.
  client_.store(client);
  auto* dataAccess = new ctyx::DataAccess();
  // Stored before its own Initialize runs, because the failure path below relies on Uninitialize
  // finding the object here to delete it.
  dataAccess_.store(dataAccess);
  if (dataAccess->Initialize(location, folder, this) && !poller_.IsInitialized()) {
    poller_.Initialize(this);
    // The router holds plain pointers to DataAccess and the poller and owns neither, so it must
    // not be used past Uninitialize.
    router_ = std::make_unique<DeviceCommandRouter>(dataAccess, &poller_);
    std::lock_guard<std::mutex> guard(monitorLock_);
    // After an earlier Uninitialize the gate is still closed; until this line OnDaMonitorDevice
    // turns away every device it is asked to poll.
    monitorClosed_ = false;
    return true;
  }
  // The ordinary teardown also serves a half-built engine: dataAccess_ is already set, and router_
  // may still be empty.
  Uninitialize();
  return false;
}

void CTessalyEngineBody::Uninitialize() {
  if (ctyx::DataAccess* dataAccess = dataAccess_.load()) {
    Logger::Log1(Logger::INFO_, "<CTessalyEngineBody::Uninitialize>");
    {
      std::lock_guard<std::mutex> guard(monitorLock_);
      // From here on OnDaMonitorDevice refuses even forced additions. One already under way holds
      // the lock and finishes first, so the stop below meets its worker and none starts behind it.
      monitorClosed_ = true;
    }
    SetOnlineFlags(false);
    // Polling stops before DataAccess, so no worker posts into a stopped
    // command thread.  No lock is held here: a worker may be inside a
    // callback that waits for one.
    poller_.Stop(false);
    poller_.Uninitialize();
    // Detached workers are no longer in the poller, so its stop does not reach them. They are
    // joined while DataAccess still exists, since they may report to it until they end.
    JoinDroppedWorkers();
    dataAccess->Uninitialize();
    dataAccess_.store(nullptr);
    delete dataAccess;
  }
  router_.reset();
  client_.store(nullptr);
}

void CTessalyEngineBody::SetOnlineFlags(bool online) {
  // Under the monitor lock: a worker addition in progress on the DataAccess
  // thread ends before the flag changes, and none follows it while offline.
  std::lock_guard<std::mutex> guard(monitorLock_);
  online_.store(online);
  // Empty when Initialize failed before creating the router, a case in which Uninitialize still
  // comes through here.
  if (router_) router_->SetOnline(online);
  if (ctyx::DataAccess* dataAccess = dataAccess_.load()) {
    // Only going offline is passed on here; for going online, OnLine calls DataAccess itself,
    // after releasing this lock.
    if (!online) dataAccess->SetOnline(false);
  }
}

bool CTessalyEngineBody::OnLine() {
  ctyx::DataAccess* dataAccess = dataAccess_.load();
  if (dataAccess == nullptr) return false;
  if (online_.load()) return true;
  Logger::Log1(Logger::INFO_, "<CTessalyEngineBody::OnLine>");
  // Workers dropped earlier end before the poller starts new ones.
  JoinDroppedWorkers();
  if (!poller_.Start()) return false;
  {
    // Set before DataAccess gives the registered devices their workers.
    std::lock_guard<std::mutex> guard(monitorLock_);
    online_.store(true);
  }
  // This leads to OnDaMonitorDevice for the registered devices. With online_ still false it would
  // answer true without adding a worker, leaving them unpolled. The lock is released first because
  // that method takes it too.
  dataAccess->OnLine();
  // Switched last, so settings are routed to the devices only after DataAccess has handled the
  // change.
  if (router_) router_->SetOnline(true);
  return true;
}

bool CTessalyEngineBody::OffLine() {
  // Already offline means nothing is stopped: monitors forced on while offline keep running.
  if (!online_.load()) return true;
  Logger::Log1(Logger::INFO_, "<CTessalyEngineBody::OffLine>");
  // The flag falls before the workers stop; otherwise DataAccess could add an ordinary worker
  // behind the stop.
  SetOnlineFlags(false);
  // Forced monitors go too.
  poller_.Stop(true);
  JoinDroppedWorkers();
  // What the stopped workers reported is delivered before OffLine returns,
  // so nothing of theirs reaches the client after it.
  if (ctyx::DataAccess* dataAccess = dataAccess_.load()) dataAccess->DrainNotices();
  return true;
}

bool CTessalyEngineBody::RestoreFrom(CGNF3File* workspace) {
  ctyx::DataAccess* dataAccess = dataAccess_.load();
  if (dataAccess == nullptr || workspace == nullptr) return false;
  // Checked before the workers go, so that a refused workspace leaves the
  // engine polling as it was.
  if (!ctyx::DataAccess::CheckGNF3Format(*workspace)) return false;
  poller_.Stop(true);
  JoinDroppedWorkers();
  // online_ stays true through a restore, so OnDaMonitorDevice goes on adding workers, and the
  // poller has to be running before the new devices come in.
  if (online_.load()) poller_.Start();
  const bool restored = dataAccess->RestoreFrom(workspace);
  // Workers of devices the restore dropped after the stop.
  JoinDroppedWorkers();
  return restored;
}

// Takes the whole list under the lock and stops the workers outside it, so OnDaDropDevices can add
// more while this waits. Each worker is stopped by one caller only: with three in the list and two
// callers at once, the first takes three and the second finds none and returns without waiting for
// them.
void CTessalyEngineBody::JoinDroppedWorkers() {
  std::vector<std::shared_ptr<ctyx::PollingWorker>> workers;
  {
    std::lock_guard<std::mutex> guard(droppedLock_);
    workers.swap(dropped_);
  }
  for (const auto& worker : workers) worker->Stop();
}

// --- DataAccess events ----------------------------------------------------------

void CTessalyEngineBody::OnDaBeginDetectDevice() {
  Logger::Log2(Logger::INFO_, "<CTessalyEngineBody::OnDaBeginDetectDevice>");
  // The finder's thread may wait for workers: the previous detection's
  // devices' workers end here.
  JoinDroppedWorkers();
  // The pointer is loaded once, so the test and the call use the same value even if Uninitialize
  // clears client_ in between. The other forwarding events follow the same pattern.
  if (CTessalyEngineCallback* client = client_.load()) client->OnBeginDetectDevice();
}

void CTessalyEngineBody::OnDaDetectDeviceProgress(int step, int total) {
  Logger::Log2(Logger::INFO_, "<CTessalyEngineBody::OnDaDetectDeviceProgress> <%d/%d>", step, total);
  if (CTessalyEngineCallback* client = client_.load()) client->OnDetectDeviceProgress(step, total);
}

void CTessalyEngineBody::OnDaEndDetectDevice() {
  Logger::Log2(Logger::INFO_, "<CTessalyEngineBody::OnDaEndDetectDevice>");
  if (CTessalyEngineCallback* client = client_.load()) client->OnEndDetectDevice();
}

void CTessalyEngineBody::OnDaBeginRegisterLoadedDevice() {
  Logger::Log1(Logger::INFO_, "<CTessalyEngineBody::OnDaBeginRegisterLoadedDevice>");
  if (CTessalyEngineCallback* client = client_.load()) client->OnBeginRegisterLoadedDevice();
}

void CTessalyEngineBody::OnDaEndRegisterLoadedDevice() {
  Logger::Log1(Logger::INFO_, "<CTessalyEngineBody::OnDaEndRegisterLoadedDevice>");
  if (CTessalyEngineCallback* client = client_.load()) client->OnEndRegisterLoadedDevice();
}

bool CTessalyEngineBody::OnDaMonitorDevice(std::uint32_t handle, bool alwaysPolling) {
  std::lock_guard<std::mutex> guard(monitorLock_);
  // Offline or during shutdown there is no polling mode to switch, and that counts as success.
  if (monitorClosed_ || !online_.load()) return true;
  Logger::Log2(Logger::INFO_, "<CTessalyEngineBody::OnDaMonitorDevice> <Handle[0x%08X] MonitorOn[%d]>",
               handle, alwaysPolling ? 1 : 0);
  poller_.AlwaysPolling(handle, alwaysPolling);
  return true;
}

// Decides whether a device gets a worker. Closed: false. Offline and not forced: true without a
// worker, since OnLine supplies it later. Offline but forced, or online: the result of AddDevice.
// The lock is held throughout, so an offline change waits until the addition is complete.
bool CTessalyEngineBody::OnDaMonitorDevice(CTyxDevice* device, bool alwaysPolling, bool forced) {
  if (device == nullptr) return false;
  std::lock_guard<std::mutex> guard(monitorLock_);
  if (monitorClosed_) return false;
  if (!online_.load() && !forced) return true;
  Logger::Log2(Logger::INFO_,
               "<CTessalyEngineBody::OnDaMonitorDevice> <Type[%d] Model[%d] IP[%s] MonitorOn[%d]>",
               static_cast<int>(device->GetType()), static_cast<int>(device->GetModel()),
               device->GetIPAddress().c_str(), alwaysPolling ? 1 : 0);
  // A worker that could not start is a failure the caller reports.
  return poller_.AddDevice(device, alwaysPolling);
}

// Detaches the workers without waiting for them; dropped_ keeps them alive until
// JoinDroppedWorkers stops them on a thread that may wait. Handles without a worker are skipped:
// of 1, 2 and 3 with only 2 polled, one entry is added.
void CTessalyEngineBody::OnDaDropDevices(const std::vector<std::uint32_t>& handles) {
  for (std::uint32_t handle : handles) {
    std::shared_ptr<ctyx::PollingWorker> worker = poller_.Detach(handle);
    if (!worker) continue;
    std::lock_guard<std::mutex> guard(droppedLock_);
    dropped_.push_back(std::move(worker));
  }
}

void CTessalyEngineBody::OnDaDetectDevice(DeviceType type, std::uint32_t handle) {
  Logger::Log2(Logger::INFO_, "<CTessalyEngineBody::OnDaDetectDevice> <Type[%d] HANDLE[0x%08X]>",
               static_cast<int>(type), handle);
  if (CTessalyEngineCallback* client = client_.load()) client->OnDetectDevice(type, handle);
}

void CTessalyEngineBody::OnDaRegisterDevice(DeviceType type, std::uint32_t handle) {
  Logger::Log2(Logger::INFO_, "<CTessalyEngineBody::OnDaRegisterDevice> <Type[%d] HANDLE[0x%08X]>",
               static_cast<int>(type), handle);
  if (CTessalyEngineCallback* client = client_.load()) client->OnRegisterDevice(type, handle);
}

void CTessalyEngineBody::OnDaUnregisterDeviceAll() {
  Logger::Log2(Logger::INFO_, "<CTessalyEngineBody::OnDaUnregisterDeviceAll>");
  if (CTessalyEngineCallback* client = client_.load()) client->OnUnregisterDeviceAll();
}

void CTessalyEngineBody::OnDaUnregisterDevice(DeviceType type, std::uint32_t handle) {
  Logger::Log2(Logger::INFO_, "<CTessalyEngineBody::OnDaUnregisterDevice> <Type[%d] HANDLE[0x%08X]>",
               static_cast<int>(type), handle);
  if (CTessalyEngineCallback* client = client_.load()) client->OnUnregisterDevice(type, handle);
}

void CTessalyEngineBody::OnDaUpdateDeviceAlmostAll(DeviceType type, std::uint32_t handle,
                                                   std::uint32_t mask) {
  Logger::Log2(Logger::INFO_, "<CTessalyEngineBody::OnDaUpdateDeviceAlmostAll> <Type[%d] HANDLE[0x%08X]>",
               static_cast<int>(type), handle);
  // The mask reaches the client unchanged but does not appear in the log line.
  if (CTessalyEngineCallback* client = client_.load()) client->OnUpdateDeviceAlmostAll(type, handle, mask);
}

void CTessalyEngineBody::OnDaUpdateDeviceSmall(DeviceType type, std::uint32_t handle, const char* path,
                                               const ctyx::ModifiedValue& value, bool last) {
  // Unlike the whole-device update above, this one leaves no trace in the log.
  if (CTessalyEngineCallback* client = client_.load())
    client->OnUpdateDeviceSmall(type, handle, path, value, last);
}

void CTessalyEngineBody::OnDaDeviceDeadOrAlive(bool alive, DeviceType type, std::uint32_t handle) {
  if (alive) {
    Logger::Log2(Logger::INFO_,
                 "<CTessalyEngineBody::OnDaDeviceDeadOrAlive(Alive)> <Type[%d] HANDLE[0x%08X]>",
                 static_cast<int>(type), handle);
  } else {
    Logger::Log2(Logger::INFO_, "<CTessalyEngineBody::OnDaDeviceDeadOrAlive(Dead)> <Type[%d] HANDLE[0x%08X]>",
                 static_cast<int>(type), handle);
  }
  // Both directions share one client callback, told apart by its first argument; the branch above
  // only picks the log text.
  if (CTessalyEngineCallback* client = client_.load()) client->OnChangeDeviceDeadOrAlive(alive, type, handle);
}

void CTessalyEngineBody::OnDaBeginSaveSRDFile() {
  Logger::Log2(Logger::INFO_, "<CTessalyEngineBody::OnDaBeginSaveSRDFile>");
  if (CTessalyEngineCallback* client = client_.load()) client->OnBeginSaveSRDFile();
}

void CTessalyEngineBody::OnDaSaveSRDFileProgress(int index, int count) {
  Logger::Log2(Logger::INFO_, "<CTessalyEngineBody::OnDaSaveSRDFileProgress> <%d/%d>", index, count);
  if (CTessalyEngineCallback* client = client_.load()) client->OnSaveSRDFileProgress(index, count);
}

void CTessalyEngineBody::OnDaEndSaveSRDFile() {
  Logger::Log2(Logger::INFO_, "<CTessalyEngineBody::OnDaEndSaveSRDFile>");
  if (CTessalyEngineCallback* client = client_.load()) client->OnEndSaveSRDFile();
}

// --- Polling events -------------------------------------------------------------

void CTessalyEngineBody::OnPollerNotifyFirstPolling(CTyxDevice* device) {
  if (device == nullptr) return;
  Logger::Log2(Logger::INFO_, "<CTessalyEngineBody::OnPollerNotifyFirstPolling> <Handle[0x%08X] IP[%s]>",
               device->GetHandle(), device->GetIPAddress().c_str());
  if (CTessalyEngineCallback* client = client_.load()) client->OnFirstPolling(device->GetHandle());
}

void CTessalyEngineBody::OnPollerNotifyDeviceInfo(CTyxDevice* device, std::uint32_t modifiedMask,
                                                  const tyxglib::DateTime& time, bool initialReport) {
  // Null once Uninitialize has cleared the pointer; the report is then dropped. The client is not
  // called from here but learns of changes through the OnDa events.
  if (ctyx::DataAccess* dataAccess = dataAccess_.load()) {
    dataAccess->UpdateDevice(device, modifiedMask, time, initialReport);
  }
}

void CTessalyEngineBody::OnPollerNotifyDeadOrAlive(CTyxDevice* device, bool alive,
                                                   const tyxglib::DateTime& time, bool unreported) {
  if (ctyx::DataAccess* dataAccess = dataAccess_.load())
    dataAccess->UpdateAttribute(device, alive, time, unreported);
}

void CTessalyEngineBody::OnPollerNotifyRFValue(CTyxDevice* device, ctyx::Channel channel,
                                               const std::int64_t* time, int timeMode,
                                               const ctyx::tagLogSRDataV5* record) {
  // All three are dereferenced below, so a sample lacking any of them is dropped whole.
  if (device == nullptr || time == nullptr || record == nullptr) return;
  // While recording is off the recorder refuses the record.
  if (ctyx::DataAccess* dataAccess = dataAccess_.load()) {
    // Filed under the device's handle and channel, directly on the calling thread.
    dataAccess->GetRecorder().AddData(device->GetHandle(), channel, *time, timeMode, *record);
  }
}
