// A PollerCallback for worker tests: it records every report with the
// reporting device's kind and handle, keeps a copy of each device as it was
// at its latest device-information report, and lets a test wait for a
// condition over the reports.  Header only: the simulator library does not
// link the engine.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "devices/comm/PollerCallback.h"
#include "devices/model/CTyxDevice.h"
#include "foundation/TyxThread.h"

namespace tessaly::testing {

struct PollerReport {
  enum Kind { kFirstPolling, kDeviceInfo, kDeadOrAlive, kRFValue } kind = kFirstPolling;
  ctyx::DeviceType type = ctyx::DT_Unknown;
  std::uint32_t handle = 0;
  std::uint32_t mask = 0;
  bool initial = false;
  bool alive = false;
  bool unreported = false;
  bool monitoring = false;  // the device copy's Monitoring attribute at the call
  std::uint32_t threadId = 0;
};

class PollerCallbackRecorder : public ctyx::PollerCallback {
 public:
  using Reports = std::vector<PollerReport>;

  void OnPollerNotifyFirstPolling(ctyx::CTyxDevice* device) override {
    Add(PollerReport::kFirstPolling, device, [](PollerReport&) {});
  }
  void OnPollerNotifyDeviceInfo(ctyx::CTyxDevice* device, std::uint32_t mask, const tyxglib::DateTime&,
                                bool initial) override {
    std::unique_ptr<ctyx::CTyxDevice> copy = ctyx::CTyxDevice::Clone(device);
    Add(PollerReport::kDeviceInfo, device, [&](PollerReport& r) {
      r.mask = mask;
      r.initial = initial;
      if (!copy) return;
      const std::uint32_t handle = copy->GetHandle();
      latest_[handle] = std::shared_ptr<ctyx::CTyxDevice>(std::move(copy));
    });
  }
  void OnPollerNotifyDeadOrAlive(ctyx::CTyxDevice* device, bool alive, const tyxglib::DateTime&,
                                 bool unreported) override {
    Add(PollerReport::kDeadOrAlive, device, [&](PollerReport& r) {
      r.alive = alive;
      r.unreported = unreported;
    });
  }
  void OnPollerNotifyRFValue(ctyx::CTyxDevice* device, ctyx::Channel, const std::int64_t*, int,
                             const ctyx::tagLogSRDataV5*) override {
    Add(PollerReport::kRFValue, device, [](PollerReport&) {});
  }

  Reports Get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
  }
  // Reports of one kind, optionally of one device handle (0: any).
  std::size_t Count(PollerReport::Kind kind, std::uint32_t handle = 0) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return CountLocked(kind, handle);
  }
  // The latest report of that kind; a default report when there is none.
  PollerReport Last(PollerReport::Kind kind) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = reports_.rbegin(); it != reports_.rend(); ++it) {
      if (it->kind == kind) return *it;
    }
    return PollerReport{};
  }
  bool WaitFor(PollerReport::Kind kind, std::size_t count, std::uint32_t timeoutMs,
               std::uint32_t handle = 0) const {
    return WaitUntil([&](const Reports&) { return CountLocked(kind, handle) >= count; }, timeoutMs);
  }
  bool WaitUntil(const std::function<bool(const Reports&)>& predicate, std::uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return predicate(reports_); });
  }
  // The device as its latest device-information report showed it; null before one.
  std::shared_ptr<const ctyx::CTyxDevice> Latest(std::uint32_t handle) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = latest_.find(handle);
    return it == latest_.end() ? nullptr : it->second;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    reports_.clear();
  }

 private:
  template <class F>
  void Add(PollerReport::Kind kind, const ctyx::CTyxDevice* device, F&& fill) {
    PollerReport r;
    r.kind = kind;
    if (device != nullptr) {
      r.type = device->GetType();
      r.handle = device->GetHandle();
      r.monitoring = device->IsMonitoring();
    }
    r.threadId = tyxglib::CurrentThreadId();
    std::lock_guard<std::mutex> lock(mutex_);
    fill(r);
    reports_.push_back(r);
    changed_.notify_all();
  }
  std::size_t CountLocked(PollerReport::Kind kind, std::uint32_t handle) const {
    return static_cast<std::size_t>(std::count_if(
        reports_.begin(), reports_.end(),
        [&](const PollerReport& r) { return r.kind == kind && (handle == 0 || r.handle == handle); }));
  }

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  Reports reports_;
  std::map<std::uint32_t, std::shared_ptr<ctyx::CTyxDevice>> latest_;
};

}  // namespace tessaly::testing
