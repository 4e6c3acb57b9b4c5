/*
 * Passes engine events to the client as a notification code with two ints, and holds detailed
 * value changes back until TakeOutDeviceUpdateInfo collects them. Small updates gather in m_queue,
 * one record per device handle, and the last of a batch raises the notification. An almost-all
 * update first drops the device's pending record. m_lock guards the queue and m_open, and is
 * released before a notification goes out.
 */
#include "bridge/CTessalyEngineCallbackImpl.h"

#include <utility>

#include "bridge/CClientCallback.h"
#include "bridge/Enumerations.h"

namespace CorvaneTessalyEngine {

namespace {

void Raise(Notification code, int param1 = 0, int param2 = 0) {
  CClientCallback::OnNotifyFromEngine(code, param1, param2);
}

// Keeps the 32 bits on two's-complement targets, so a handle of 0x80000000 or more arrives
// negative and must be cast back to unsigned.
int Int(std::uint32_t value) { return static_cast<int>(value); }

}  // namespace

CTessalyEngineCallbackImpl::~CTessalyEngineCallbackImpl() { Cleanup(); }

void CTessalyEngineCallbackImpl::OnBeginDetectDevice() { Raise(Notification::DetectDeviceBegin); }

void CTessalyEngineCallbackImpl::OnDetectDeviceProgress(int step, int total) {
  Raise(Notification::DetectDeviceProgress, step, total);
}

void CTessalyEngineCallbackImpl::OnEndDetectDevice() { Raise(Notification::DetectDeviceEnd); }

void CTessalyEngineCallbackImpl::OnBeginRegisterLoadedDevice() { Raise(Notification::LoadedDeviceBegin); }

void CTessalyEngineCallbackImpl::OnEndRegisterLoadedDevice() { Raise(Notification::LoadedDeviceEnd); }

// The type goes out as the engine's own number, not converted to the host's.
void CTessalyEngineCallbackImpl::OnDetectDevice(ctyx::DeviceType type, std::uint32_t handle) {
  Raise(Notification::DeviceDetected, Int(type), Int(handle));
}

void CTessalyEngineCallbackImpl::OnRegisterDevice(ctyx::DeviceType type, std::uint32_t handle) {
  Raise(Notification::DeviceRegistered, Int(type), Int(handle));
}

void CTessalyEngineCallbackImpl::OnUnregisterDevice(ctyx::DeviceType type, std::uint32_t handle) {
  Raise(Notification::DeviceUnregistered, Int(type), Int(handle));
}

void CTessalyEngineCallbackImpl::OnUnregisterDeviceAll() { Raise(Notification::DeviceUnregisteredAll); }

void CTessalyEngineCallbackImpl::OnUpdateDeviceAlmostAll(ctyx::DeviceType type, std::uint32_t handle,
                                                         std::uint32_t mask) {
  {
    // The inner block ends the lock before Raise, so the client's handler runs without it.
    nativeHelper::CritLock lock(&m_lock);
    RemoveDeviceUpdateInfo(type, handle);
  }
  Raise(Notification::DeviceUpdatedAlmostAll, Int(handle), Int(mask));
}

void CTessalyEngineCallbackImpl::OnUpdateDeviceSmall(ctyx::DeviceType type, std::uint32_t handle,
                                                     const char* path, const ctyx::ModifiedValue& value,
                                                     bool last) {
  {
    nativeHelper::CritLock lock(&m_lock);
    // While closed, nothing is stored or announced, not even for the last value of a batch.
    if (!m_open) return;
    KeepDeviceUpdateInfo(type, handle, path, value);
  }
  // Carries only the handle. A close or another take may have removed the record before the client
  // fetches it.
  if (last) Raise(Notification::DeviceUpdatedSmall, Int(handle), 0);
}

// The codes of the last four slots are not their slot numbers.
void CTessalyEngineCallbackImpl::OnFirstPolling(std::uint32_t handle) {
  Raise(Notification::DeviceFirstPolling, Int(handle), 0);
}

void CTessalyEngineCallbackImpl::OnChangeDeviceDeadOrAlive(bool alive, ctyx::DeviceType /*type*/,
                                                           std::uint32_t handle) {
  Raise(Notification::DeviceDeadOrAlive, Int(handle), alive ? 1 : 0);
}

void CTessalyEngineCallbackImpl::OnBeginSaveSRDFile() { Raise(Notification::SaveSRDFileBegin); }

void CTessalyEngineCallbackImpl::OnSaveSRDFileProgress(int index, int count) {
  Raise(Notification::SaveSRDFileProgress, index, count);
}

void CTessalyEngineCallbackImpl::OnEndSaveSRDFile() { Raise(Notification::SaveSRDFileEnd); }

void CTessalyEngineCallbackImpl::KeepDeviceUpdateInfo(ctyx::DeviceType type, std::uint32_t handle,
                                                      const char* path, const ctyx::ModifiedValue& value) {
  // Records are keyed by handle alone; the type is only what the first
  // update of the device gave.
  if (nativeHelper::DeviceUpdateInfo* record = FindDeviceUpdateInfo(handle)) {
    record->Merge(path, value);
    return;
  }
  // Filled before it joins the queue, so an exception from Add leaves the queue unchanged.
  auto record = std::make_unique<nativeHelper::DeviceUpdateInfo>(type, handle);
  record->Add(path, value);
  m_queue.push_back(std::move(record));
}

// The caller must hold m_lock. The queue keeps ownership, so the pointer is valid only until the
// record is removed.
nativeHelper::DeviceUpdateInfo* CTessalyEngineCallbackImpl::FindDeviceUpdateInfo(std::uint32_t handle) {
  for (const auto& record : m_queue) {
    if (record->IsEqual(handle)) return record.get();
  }
  return nullptr;
}

void CTessalyEngineCallbackImpl::RemoveDeviceUpdateInfo(ctyx::DeviceType /*type*/, std::uint32_t handle) {
  for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
    if ((*it)->IsEqual(handle)) {
      m_queue.erase(it);
      // Merging keeps one record per handle, so the search can end; going on would use an iterator
      // that erase invalidated.
      return;
    }
  }
}

std::unique_ptr<nativeHelper::DeviceUpdateInfo> CTessalyEngineCallbackImpl::TakeOutDeviceUpdateInfo(
    std::uint32_t handle) {
  nativeHelper::CritLock lock(&m_lock);
  for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
    if ((*it)->IsEqual(handle)) {
      // Moved out first, since erase would destroy a record the list still owned.
      std::unique_ptr<nativeHelper::DeviceUpdateInfo> record = std::move(*it);
      m_queue.erase(it);
      return record;
    }
  }
  return nullptr;
}

void CTessalyEngineCallbackImpl::CloseAndCleanup() {
  // Declared outside the locked block, so the records are destroyed after the lock is released.
  std::list<std::unique_ptr<nativeHelper::DeviceUpdateInfo>> dropped;
  {
    nativeHelper::CritLock lock(&m_lock);
    // Closing and emptying under one lock keeps a small update from being queued in between.
    m_open = false;
    dropped.swap(m_queue);
  }
}

void CTessalyEngineCallbackImpl::Open() {
  nativeHelper::CritLock lock(&m_lock);
  m_open = true;
}

// Leaves m_open as it is, unlike CloseAndCleanup, so an open queue can fill again afterwards.
void CTessalyEngineCallbackImpl::Cleanup() {
  std::list<std::unique_ptr<nativeHelper::DeviceUpdateInfo>> dropped;
  {
    nativeHelper::CritLock lock(&m_lock);
    dropped.swap(m_queue);
  }
}

}  // namespace CorvaneTessalyEngine
