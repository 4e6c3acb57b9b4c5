// Test helpers of the receiver worker's tests: a poller callback that merges
// every report into a stored receiver, as the engine's DataAccess does, and
// keeps the change lists, RF records and dead/alive reports; and a fixture
// with a simulated receiver, short timings and a captured debug log.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/PollerCallback.h"
#include "devices/comm/PollingTimings.h"
#include "devices/comm/PollingWorkerGNX.h"
#include "devices/comm/tagLogSRDataV5.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/StatusChangeTestHelper.h"
#include "foundation/platform/Clock.h"
#include "testing/LogCapture.h"
#include "testing/SimReceiver.h"

namespace ctyx::gnxtest {

using statustest::ChangeList;

// Holds both sides of one report: what the worker claimed had changed (mask) and what merging
// under that mask altered in the stored receiver (changes), so a test can compare the two.
struct DeviceReport {
  std::uint32_t mask = 0;
  bool initial = false;
  bool monitoring = false;  // the copy's Monitoring attribute at the call
  ChangeList changes;       // what the stored receiver's merge listed
};

// Keeps the time and the record by value, because the callback gets them as pointers and a test
// reads them after the call has returned.
struct RFReport {
  Channel channel = CH_Unspecified;
  std::int64_t time = 0;
  int timeMode = 0;
  tagLogSRDataV5 record{};
};

// The callbacks and the accessors take the same mutex and the accessors hand out copies, so the
// worker may go on reporting while a test looks at what has come in so far.
class ReceiverCallback : public PollerCallback {
 public:
  // The clone is the baseline for the first merge, so the callback has to be made from the same
  // device state as the worker; otherwise the first change list would also show the difference
  // between the two.
  explicit ReceiverCallback(const CTyxDevice* stored) : stored_(CTyxDevice::Clone(stored)) {}

  void OnPollerNotifyFirstPolling(CTyxDevice*) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++firstPolls_;
    changed_.notify_all();
  }
  void OnPollerNotifyDeviceInfo(CTyxDevice* device, std::uint32_t mask, const tyxglib::DateTime&,
                                bool initial) override {
    // The merge and the new list entry share one lock, so Stored() cannot show a merge whose
    // report is not in Devices() yet.
    std::lock_guard<std::mutex> lock(mutex_);
    // A new list for each call keeps a report down to its own merge, while stored_ accumulates
    // over all of them.
    ModifiedDeviceInfo changes;
    stored_->UpdateFrom(device, mask, changes);
    devices_.push_back({mask, initial, device->IsMonitoring(), statustest::Changes(changes)});
    changed_.notify_all();
  }
  void OnPollerNotifyDeadOrAlive(CTyxDevice*, bool alive, const tyxglib::DateTime&, bool) override {
    std::lock_guard<std::mutex> lock(mutex_);
    deadOrAlive_.push_back(alive);
    changed_.notify_all();
  }
  void OnPollerNotifyRFValue(CTyxDevice* device, Channel channel, const std::int64_t* time, int timeMode,
                             const tagLogSRDataV5* record) override {
    std::lock_guard<std::mutex> lock(mutex_);
    EXPECT_NE(device, nullptr);
    // Both pointers are read here, so the worker must pass a time and a record with every RF
    // value.
    rf_.push_back({channel, *time, timeMode, *record});
    changed_.notify_all();
  }

  std::vector<DeviceReport> Devices() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return devices_;
  }
  std::vector<RFReport> RF() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rf_;
  }
  std::vector<bool> DeadOrAlive() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return deadOrAlive_;
  }
  int FirstPolls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return firstPolls_;
  }
  // Counts on the copy that Devices() makes under the lock. It must not be called with mutex_
  // held, since a std::mutex cannot be locked twice by one thread.
  std::size_t DeviceCount() const { return Devices().size(); }
  std::size_t RFCount() const { return RF().size(); }
  // A copy of the stored receiver, as the merges left it.
  std::unique_ptr<CTyxDevice> Stored() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return CTyxDevice::Clone(stored_.get());
  }

  // The predicate runs without the lock, because the accessors it calls take the lock themselves.
  // It is tried before the deadline is looked at, so a time-out of 0 still checks once.
  bool WaitUntil(const std::function<bool()>& predicate, std::uint32_t timeoutMs = 3000) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (predicate()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::unique_lock<std::mutex> lock(mutex_);
      // A report that lands between the predicate and the lock notifies nobody, so the wait is cut
      // at 10 ms and the predicate is tried again. An early wake-up does no harm for the same
      // reason.
      changed_.wait_for(lock, std::chrono::milliseconds(10));
    }
  }
  // The count is the total since the callback was made, not the number of further reports, and
  // more than that also satisfies it.
  bool WaitForDevices(std::size_t count, std::uint32_t timeoutMs = 3000) const {
    return WaitUntil([&] { return DeviceCount() >= count; }, timeoutMs);
  }
  bool WaitForRF(std::size_t count, std::uint32_t timeoutMs = 3000) const {
    return WaitUntil([&] { return RFCount() >= count; }, timeoutMs);
  }

 private:
  // Guards all the members below; mutable because the const accessors lock it.
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::unique_ptr<CTyxDevice> stored_;
  std::vector<DeviceReport> devices_;
  std::vector<RFReport> rf_;
  std::vector<bool> deadOrAlive_;
  int firstPolls_ = 0;
};

// Polls every 5 ms with a 100 ms response time-out and no retries.
class ReceiverWorkerTest : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kIntervalMs = 5;
  static constexpr std::uint32_t kTimeoutMs = 100;
  static constexpr std::uint8_t kStatusRead = PollingWorkerGNX::kReadCurrentStatus;

  // The one model byte picks both the simulator's model and the device's. The shared settings are
  // copied before they are overwritten, and the receiver is started before the device is made from
  // its address.
  explicit ReceiverWorkerTest(std::uint8_t model = sim::gnx::kModelK10) : receiver_(model) {
    saved_ = CPollingConfig::GetInstance();
    CPollingConfig::GetInstance().Set(DT_GNX, CDevicePollingSetting(3600, kIntervalMs, kTimeoutMs, 0));
    EXPECT_TRUE(receiver_.Start());
    device_ = CTyxDevice::CreateDevice(DT_GNX, static_cast<Model>(model), receiver_.GetAddress().c_str());
    device_->SetHandle(7);
  }
  ~ReceiverWorkerTest() override {
    // The worker goes before the callback it reports to, and the settings are put back after it,
    // so no worker runs on under the restored settings.
    worker_.reset();
    callback_.reset();
    CPollingConfig::GetInstance() = saved_;
  }

  CDeviceGNX& Device() { return static_cast<CDeviceGNX&>(*device_); }
  // The worker and its callback, made from the device as it stands now.
  PollingWorkerGNX& MakeWorker() {
    // The previous worker may still report to the old callback, which the next line destroys, so
    // it has to go first.
    worker_.reset();
    callback_ = std::make_unique<ReceiverCallback>(device_.get());
    worker_ = std::make_unique<PollingWorkerGNX>(device_.get());
    return *worker_;
  }
  // Returns after the first report has been merged, so a test begins with a receiver that has been
  // read. A failed expectation is recorded but the worker is still returned.
  PollingWorkerGNX& StartWorker(bool alwaysPolling) {
    PollingWorkerGNX& worker = MakeWorker();
    EXPECT_TRUE(worker.Start(callback_.get(), alwaysPolling));
    EXPECT_TRUE(callback_->WaitForDevices(1)) << "no first report";
    return worker;
  }
  // Status reads so far, and waiting for more.
  std::size_t StatusReads() const { return receiver_.Count(sim::Match::TcpRead(kStatusRead)); }
  bool WaitForStatusReads(std::size_t more) const {
    // Reads made before the call do not count: with 4 so far and more = 2, it waits up to 3
    // seconds for the sixth.
    return receiver_.WaitForCount(sim::Match::TcpRead(kStatusRead), StatusReads() + more, 3000);
  }
  // Installs a manual clock for the rest of the test; it outlives the worker.
  tyxglib::ManualClock& UseManualClock() {
    clock_ = std::make_unique<tyxglib::ManualClock>();
    // Members are destroyed in reverse order, so the scope ends before the clock that it was
    // given.
    scopedClock_ = std::make_unique<tyxglib::ScopedClock>(*clock_);
    return *clock_;
  }
  // Compares an entry's whole text; a fragment does not match.
  bool Logged(const std::string& text) {
    for (const tessaly::testing::LogEntry& e : log_.Entries()) {
      if (e.text == text) return true;
    }
    return false;
  }
  bool LoggedAs(const std::string& text, int verbosity, const std::string& category) {
    for (const tessaly::testing::LogEntry& e : log_.Entries()) {
      if (e.text == text && e.verbosity == verbosity && e.category == category) return true;
    }
    return false;
  }

  // The log capture and the timings are declared first, so they are in place before the receiver
  // and the worker exist and remain until both are gone.
  tessaly::testing::LogCapture log_{2};
  PollingTimings::Scope timings_{PollingTimings{2000, 1, 1, 3}};
  CPollingConfig saved_;
  std::unique_ptr<tyxglib::ManualClock> clock_;
  std::unique_ptr<tyxglib::ScopedClock> scopedClock_;
  sim::SimReceiver receiver_;
  std::unique_ptr<CTyxDevice> device_;
  std::unique_ptr<ReceiverCallback> callback_;
  std::unique_ptr<PollingWorkerGNX> worker_;
};

}  // namespace ctyx::gnxtest
