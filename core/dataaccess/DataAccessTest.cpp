#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/dataaccess/DaCallback.h"
#include "core/dataaccess/DaCommandDevice.h"
#include "core/dataaccess/DaCommandRegisterDevice.h"
#include "core/dataaccess/DataAccess.h"
#include "core/engine/TessalyEngineLibrary.h"
#include "devices/model/CTyxDevice.h"
#include "foundation/platform/Event.h"
#include "testing/LogCapture.h"
#include "testing/Waits.h"

namespace ctyx {
namespace {

using tessaly::testing::Eventually;
using tessaly::testing::LogCapture;
using tessaly::testing::WithinOrAbort;

// A DaCallback whose worker requests run a hook on the DataAccess thread.
class Callback : public DaCallback {
 public:
  void OnDaBeginDetectDevice() override {}
  void OnDaDetectDeviceProgress(int, int) override {}
  void OnDaEndDetectDevice() override {}
  void OnDaBeginRegisterLoadedDevice() override {}
  void OnDaEndRegisterLoadedDevice() override {}
  bool OnDaMonitorDevice(std::uint32_t, bool) override { return true; }
  bool OnDaMonitorDevice(CTyxDevice* device, bool, bool) override {
    if (onMonitor) onMonitor(device);
    return true;
  }
  void OnDaDetectDevice(DeviceType, std::uint32_t) override {}
  void OnDaRegisterDevice(DeviceType, std::uint32_t) override {}
  void OnDaUnregisterDeviceAll() override {}
  void OnDaUnregisterDevice(DeviceType, std::uint32_t) override {}
  void OnDaUpdateDeviceAlmostAll(DeviceType, std::uint32_t, std::uint32_t) override {}
  void OnDaUpdateDeviceSmall(DeviceType, std::uint32_t, const char*, const ModifiedValue&, bool) override {}
  void OnDaDeviceDeadOrAlive(bool, DeviceType, std::uint32_t) override {}
  void OnDaBeginSaveSRDFile() override {}
  void OnDaSaveSRDFileProgress(int, int) override {}
  void OnDaEndSaveSRDFile() override {}
  void OnDaDropDevices(const std::vector<std::uint32_t>&) override {}

  std::function<void(CTyxDevice*)> onMonitor;
};

TEST(DataAccess, TheBacklogLineCountsWhatIsLeftAfterTheFirstCommandOnlyAboveOneHundred) {
  for (const auto& [queued, line] :
       std::vector<std::pair<int, const char*>>{{150, "[149]"}, {101, nullptr}}) {
    LogCapture log(2);
    DataAccess dataAccess;
    const std::unique_ptr<CTyxDevice> device = CTyxDevice::CreateDevice(DT_GNX, Model::GNX_K10, "127.0.0.9");
    // Queued before the thread runs; nothing executes them yet.
    for (int i = 0; i < queued; ++i)
      ASSERT_TRUE(dataAccess.UpdateAttribute(device.get(), false, tyxglib::DateTime(), false));
    Callback callback;
    ASSERT_TRUE(dataAccess.Initialize(Location::Japan, "", &callback));
    // Watched through the log: a request or a barrier queued now could come
    // first or change what the first one leaves.
    EXPECT_TRUE(Eventually([&] {
      return log.Count("PERF :   <<WM_KQVX_CHANGE_DEVICE_DEADORALIVE") == static_cast<std::size_t>(queued);
    })) << queued;
    dataAccess.Uninitialize();
    // The line may come again after every tenth executed command while
    // more than 100 are left; the first counts what the first one left.
    const std::size_t lines = log.Count("<DataAccess::ExecuteCommand> <Number of unprocessed command[");
    if (line == nullptr) {
      EXPECT_EQ(lines, 0u) << queued;
    } else {
      EXPECT_GE(lines, 1u) << queued;
      EXPECT_EQ(log.Count(std::string("<Number of unprocessed command") + line), 1u);
    }
  }
}

TEST(DataAccess, ARequestOnItsOwnThreadFailsAtOnceInsteadOfWaitingForItself) {
  LogCapture log(1);
  DataAccess dataAccess;
  Callback callback;
  bool sawDevice = true;
  callback.onMonitor = [&](CTyxDevice* device) {
    sawDevice = dataAccess.GetDevice(device->GetHandle()) != nullptr;
  };
  ASSERT_TRUE(dataAccess.Initialize(Location::Japan, "", &callback));
  EXPECT_TRUE(WithinOrAbort(5000, "RegisterDevice",
                            [&] { return dataAccess.RegisterDevice(DT_GNX, Model::GNX_K10, "127.0.0.9"); }));
  EXPECT_FALSE(sawDevice);
  EXPECT_TRUE(log.Contains("<DataAccess::SendCommand> <Called on the DataAccess thread."));
}

TEST(DataAccess, ARequestWaitingWhenTheThreadStopsIsTakenBackAndFails) {
  DataAccess dataAccess;
  Callback callback;
  tyxglib::Event entered(true, false);
  tyxglib::Event release(true, false);
  callback.onMonitor = [&](CTyxDevice*) {
    entered.Set();
    release.Wait();
  };
  ASSERT_TRUE(dataAccess.Initialize(Location::Japan, "", &callback));
  // The thread is held inside a handler; a second request waits behind it.
  auto holding = std::async(std::launch::async,
                            [&] { return dataAccess.RegisterDevice(DT_GNX, Model::GNX_K10, "127.0.0.9"); });
  ASSERT_TRUE(entered.Wait(5000));
  auto waiting = std::async(std::launch::async, [&] { return dataAccess.GetDevice(1) != nullptr; });
  while (dataAccess.GetQueuedCount(DataAccess::kRequestQueue) == 0) tyxglib::Event(true).Wait(1);
  auto stopping = std::async(std::launch::async, [&] { dataAccess.Uninitialize(); });
  EXPECT_FALSE(WithinOrAbort(5000, "the waiting request", [&] { return waiting.get(); }));
  EXPECT_EQ(dataAccess.GetQueuedCount(DataAccess::kRequestQueue), 0u);
  // The request already running is finished before its sender goes on,
  // which still reports the stop.
  release.Set();
  EXPECT_FALSE(holding.get());
  stopping.get();
  // Once stopped, a request fails at once and nothing stays queued.
  EXPECT_FALSE(dataAccess.RegisterDevice(DT_GNX, Model::GNX_K10, "127.0.0.8"));
  EXPECT_EQ(dataAccess.GetQueuedCount(DataAccess::kRequestQueue), 0u);
}

TEST(DataAccess, CommandsFailWithoutWorkWhenCancelledInvalidOrWhileExecutionIsOff) {
  LogCapture log(1);
  DataAccess dataAccess;
  Callback callback;
  ASSERT_TRUE(dataAccess.Initialize(Location::Japan, "", &callback));

  auto cancelled = std::make_shared<DaCommandRegisterDevice>();
  cancelled->type = DT_GNX;
  cancelled->ipAddress = "127.0.0.9";
  ASSERT_TRUE(cancelled->CreateCancelEvent());
  cancelled->CancelAndWait(0);
  EXPECT_TRUE(dataAccess.SendCommand(cancelled));
  EXPECT_FALSE(cancelled->GetResult());
  EXPECT_EQ(dataAccess.GetDeviceCount(), 0u);

  for (const std::uint32_t id : {0x8000u, 0x8017u, 0x812Bu}) {
    auto command = std::make_shared<DaCommand>(id);
    EXPECT_TRUE(dataAccess.SendCommand(command)) << id;
    EXPECT_FALSE(command->GetResult()) << id;
  }
  EXPECT_TRUE(log.Contains("<DataAccess::ExecDirectoryCommand> <Invalid Command>"));
  EXPECT_TRUE(log.Contains("<DataAccess::ExecuteCommand> <Invalid Command! [32791]>"));
  auto resume = std::make_shared<DaCommand>(WM_KQVX_RESUME);
  EXPECT_TRUE(dataAccess.SendCommand(resume));
  EXPECT_TRUE(resume->GetResult());

  // The flag is read once per batch: a thread started with it clear
  // executes nothing.
  SetCommandExecutionEnabled(false);
  {
    DataAccess off;
    ASSERT_TRUE(off.Initialize(Location::Japan, "", &callback));
    EXPECT_FALSE(off.RegisterDevice(DT_GNX, Model::GNX_K10, "127.0.0.9"));
    SetCommandExecutionEnabled(true);
  }
  EXPECT_TRUE(dataAccess.RegisterDevice(DT_GNX, Model::GNX_K10, "127.0.0.9"));
  EXPECT_EQ(dataAccess.GetDeviceCount(), 1u);
}

TEST(DataAccess, TheClockCheckRunsOnlyOnceTheSecondHasChanged) {
  tyxglib::ManualClock clock;
  tyxglib::ScopedClock driven(clock);
  DataAccess dataAccess;
  Callback callback;
  const std::unique_ptr<CTyxDevice> device = CTyxDevice::CreateDevice(DT_GNX, Model::GNX_K10, "127.0.0.9");
  // Every tenth executed command looks at the clock; the second moves in between.
  for (int i = 0; i < 30; ++i)
    ASSERT_TRUE(dataAccess.UpdateAttribute(device.get(), true, tyxglib::DateTime(), false));
  ASSERT_TRUE(dataAccess.Initialize(Location::Japan, "", &callback));
  ASSERT_EQ(dataAccess.GetDeviceCount(), 0u);
  const std::uint64_t idle = dataAccess.GetClockCheckCount();
  EXPECT_EQ(idle, 0u);  // the second has not changed since the thread started
  clock.AdvanceMilliseconds(1000);
  ASSERT_EQ(dataAccess.GetDeviceCount(), 0u);
  // The check follows the batch, after the sender was answered.
  for (int i = 0; i < 1000 && dataAccess.GetClockCheckCount() == 0; ++i) tyxglib::Event(true).Wait(1);
  EXPECT_EQ(dataAccess.GetClockCheckCount(), 1u);
  ASSERT_EQ(dataAccess.GetDeviceCount(), 0u);
  EXPECT_EQ(dataAccess.GetClockCheckCount(), 1u);
}

}  // namespace
}  // namespace ctyx
