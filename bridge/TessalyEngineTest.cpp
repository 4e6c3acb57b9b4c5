// The host's façade end to end, against simulated devices: its lifetime in
// every order, the notifications a real engine run raises, and the pending
// updates the host fetches.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bridge/BridgeTestFixture.h"
#include "bridge/TessalyEngine.h"
#include "bridge/TyxDeviceGNX.h"
#include "devices/comm/CPollingConfig.h"
#include "testing/TempDir.h"

namespace CorvaneTessalyEngine::testing {
namespace {

using sim::Match;

// --- Lifetime --------------------------------------------------------------------------

TEST(TessalyEngineLifetime, WithoutInitializeEveryMethodAnswersItsEmptyResult) {
  // No Initialize runs here, so these are the answers of a façade with no engine behind it: false
  // from the bool methods and null from the two lookups. The arguments are well formed, so a false
  // can't be put down to a bad parameter.
  TessalyEngine engine;
  AlertFunctionSetting afs;
  DeviceFinderParam param;
  param.AddNetworkSegment("127.0.0.1", "255.255.255.0");
  EXPECT_FALSE(engine.OnLine());
  EXPECT_FALSE(engine.OffLine());
  EXPECT_FALSE(engine.DetectDevice(param));
  EXPECT_FALSE(engine.DetectDevice("127.0.0.1", "255.255.255.0"));
  EXPECT_EQ(engine.GetDevice(1), nullptr);
  // Null stands for "no engine" here. Once the façade is initialized, an unknown handle gets an
  // empty object instead, as the check with 0xDEAD further down shows.
  EXPECT_EQ(engine.GetDeviceUpdateInfo(1), nullptr);
  EXPECT_FALSE(engine.RegisterDevice(1));
  EXPECT_FALSE(engine.RegisterDevice(TypeOfDevice::GNX, TypeOfModel::GNX_K10, "127.0.0.1"));
  EXPECT_FALSE(engine.UnregisterDevice(1));
  EXPECT_FALSE(engine.StartMonitor(1));
  EXPECT_FALSE(engine.gnx_ALERT_FUNCTION_SETTING(1, afs));
  EXPECT_FALSE(engine.zq_ALERT_FUNCTION_SETTING(1, afs));
  // Releasing what was never made counts as success, and so does releasing it again. Dispose must
  // also accept a façade that is already released.
  EXPECT_TRUE(engine.Uninitialize());
  EXPECT_TRUE(engine.Uninitialize());
  engine.Dispose();
}

// Initialize writes the host's rows into a process-wide singleton. The fixture copies that
// singleton before the test body and puts the copy back afterwards, otherwise values such as 200
// or 1234 would carry over into later tests of the same process. The engine is a local of the test
// body, so it is gone before the restore.
class TessalyEngineInit : public ::testing::Test {
 protected:
  ~TessalyEngineInit() override { ctyx::CPollingConfig::GetInstance() = saved_; }
  // Held by value: a reference would follow the changes that the test is meant to undo.
  const ctyx::CPollingConfig saved_ = ctyx::CPollingConfig::GetInstance();
};

TEST_F(TessalyEngineInit, TheHostsPollingRowsReachTheEngineAndASecondInitializeChangesNothing) {
  // Each device row gets one changed field, and a different one per row. The checks below also
  // read untouched fields (1000, 2000 and 3), so a value that lands in the wrong row or field
  // shows up.
  PollingConfig config;
  config.get_GNX().set_StatusPollingInterval(200);
  config.get_ZSN().set_Timeout(1234);
  config.get_ZQ().set_RetryCount(5);
  config.get_QH().set_BasicInfoPollingInterval(77);
  TessalyEngine engine;
  ASSERT_TRUE(engine.Initialize(TypeOfLocation::Europe, "", config));
  const ctyx::CPollingConfig& live = ctyx::CPollingConfig::GetInstance();
  EXPECT_EQ(live.GetStatusPollingInterval(ctyx::DT_GNX), 200u);
  EXPECT_EQ(live.GetWaitResponseTimeout(ctyx::DT_GNX), 1000u);
  EXPECT_EQ(live.GetStatusPollingInterval(ctyx::DT_ZSN), 2000u);
  EXPECT_EQ(live.GetWaitResponseTimeout(ctyx::DT_ZSN), 1234u);
  EXPECT_EQ(live.GetRequestRetryCount(ctyx::DT_ZQ), 5u);
  EXPECT_EQ(live.GetStatusPollingInterval(ctyx::DT_ZQ), 1000u);
  EXPECT_EQ(live.GetBasicInfoPollingInterval(ctyx::DT_QH), 77u);
  EXPECT_EQ(live.GetRequestRetryCount(ctyx::DT_QH), 3u);

  // The refused call carries 300 while the live value is 200. Reading 200 afterwards shows that
  // the refusal comes before the configuration is copied.
  config.get_GNX().set_StatusPollingInterval(300);
  EXPECT_FALSE(engine.Initialize(TypeOfLocation::Europe, "", config));
  EXPECT_EQ(ctyx::CPollingConfig::GetInstance().GetStatusPollingInterval(ctyx::DT_GNX), 200u);
  // Released, it starts again with the new rows.
  EXPECT_TRUE(engine.Uninitialize());
  EXPECT_TRUE(engine.Initialize(TypeOfLocation::Europe, "", config));
  EXPECT_EQ(ctyx::CPollingConfig::GetInstance().GetStatusPollingInterval(ctyx::DT_GNX), 300u);
}

TEST_F(TessalyEngineInit, ANegativePollingValueIsRefusedBeforeAnythingIsMade) {
  using Row = DevicePollingSetting& (PollingConfig::*)();
  using Field = void (DevicePollingSetting::*)(std::int32_t);
  // Four rows times four fields give 16 passes. The casts give the braced list the type Row, a
  // getter returning a mutable reference, so that a setter can be applied to its result.
  for (Row row : {static_cast<Row>(&PollingConfig::get_GNX), static_cast<Row>(&PollingConfig::get_ZSN),
                  static_cast<Row>(&PollingConfig::get_ZQ), static_cast<Row>(&PollingConfig::get_QH)}) {
    for (Field field : {&DevicePollingSetting::set_BasicInfoPollingInterval,
                        &DevicePollingSetting::set_StatusPollingInterval, &DevicePollingSetting::set_Timeout,
                        &DevicePollingSetting::set_RetryCount}) {
      // A fresh configuration on each pass keeps exactly one field negative. Reused, it would
      // still hold the -1 of earlier passes, and a field that goes unchecked would be hidden by
      // them.
      PollingConfig config;
      ((config.*row)().*field)(-1);
      TessalyEngine engine;
      // The same engine object is used for the next call. Since a second Initialize on a running
      // engine answers false, the true that follows proves the refused one left nothing behind.
      EXPECT_FALSE(engine.Initialize(TypeOfLocation::Japan, "", config));
      // Nothing was made: the next Initialize is a first one.
      EXPECT_TRUE(engine.Initialize(TypeOfLocation::Japan, ""));
    }
  }
}

TEST_F(TessalyEngineInit, AMissingConfigurationFolderIsNoFailure) {
  TessalyEngine engine;
  // The folder does not exist, yet Initialize succeeds, and going on-line and off-line shows that
  // the engine is usable without it.
  EXPECT_TRUE(engine.Initialize(TypeOfLocation::Unknown, "/nonexistent/tessaly/config"));
  EXPECT_TRUE(engine.OnLine());
  EXPECT_TRUE(engine.OffLine());
}

TEST(TessalyEngineLogger, RunsWithoutAnEngineBeforeAndAfterIt) {
  tessaly::testing::TempDir dir;
  TessalyEngine engine;
  // The log is opened before Initialize and closed after Uninitialize, so its lifetime encloses
  // the engine's and neither call may depend on the other.
  ASSERT_TRUE(engine.StartLogger((dir.path() / "before.log").string(), 2));
  ASSERT_TRUE(engine.Initialize(TypeOfLocation::Japan, ""));
  EXPECT_TRUE(engine.Uninitialize());
  engine.EndLogger();
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "before.log"));
  // EndLogger must leave the logger ready to start again, here with another file and no engine at
  // all.
  EXPECT_TRUE(engine.StartLogger((dir.path() / "after.log").string(), 1));
  engine.EndLogger();
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "after.log"));
}

TEST_F(BridgeTest, DestructionWithoutUninitializeStopsEveryEngineThread) {
  Initialize();
  const std::uint32_t handle = Register(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
  ASSERT_NE(handle, 0u);
  ASSERT_TRUE(engine_->OnLine());
  // First polling proves that the worker runs and talks to the device. Without this wait the
  // destructor might meet threads that had not started yet, and the checks below would prove
  // little.
  ASSERT_TRUE(recorder_.WaitFor(Notification::DeviceFirstPolling, 1, kWaitMs, static_cast<int>(handle)));
  // Run under a time limit, because a destructor that waits for a thread which never ends would
  // otherwise hang the whole test run.
  WithinOrAbort(kWaitMs, "destruction", [this] { engine_.reset(); });
  EXPECT_EQ(rx_.GetOpenConnectionCount(), 0);
  // Both counts are taken after the destructor has returned. The pause of five intervals then
  // gives a surviving thread time to betray itself by a further notification or read.
  const std::size_t calls = recorder_.Calls().size();
  const std::size_t reads = rx_.Count(Match::Tcp());
  std::this_thread::sleep_for(std::chrono::milliseconds(5 * kIntervalMs));
  EXPECT_EQ(recorder_.Calls().size(), calls) << "no notification after destruction";
  EXPECT_EQ(rx_.Count(Match::Tcp()), reads) << "no polling after destruction";
}

TEST_F(BridgeTest, FromInsideTheHostFunctionReleaseAndWorkerRemovalRefuseAndTheQueueAnswers) {
  Initialize();
  const std::uint32_t handle = Register(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
  ASSERT_NE(handle, 0u);
  struct Inside {
    // Each flag starts as the opposite of the expected answer, so a call that never ran fails its
    // check instead of passing by default.
    bool uninitialize = true, offline = true, unregister = true, queue = false;
  };
  // The action holds shared pointers because a once_flag cannot be copied, while each copy of the
  // action must use the same flag and results.
  auto inside = std::make_shared<Inside>();
  std::promise<void> done;
  auto once = std::make_shared<std::once_flag>();
  // First polling comes on the device's worker thread, which these members
  // would wait for.
  recorder_.SetAction([this, inside, once, handle, &done](const HostNotification& n) {
    if (n.code != Notification::DeviceFirstPolling) return;
    // Runs for the first matching notification only: a second set_value on the same promise would
    // throw.
    std::call_once(*once, [&] {
      inside->uninitialize = engine_->Uninitialize();
      inside->offline = engine_->OffLine();
      inside->unregister = engine_->UnregisterDevice(handle);
      // Fetching pending updates has no thread to wait for, so it must answer even here, where the
      // three calls above refuse.
      inside->queue = engine_->GetDeviceUpdateInfo(handle) != nullptr;
      done.set_value();
    });
  });
  ASSERT_TRUE(engine_->OnLine());
  ASSERT_EQ(done.get_future().wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
  // The action refers to the local promise, so it is removed before that promise goes out of
  // scope.
  recorder_.SetAction(nullptr);
  EXPECT_FALSE(inside->uninitialize);
  EXPECT_FALSE(inside->offline);
  EXPECT_FALSE(inside->unregister);
  EXPECT_TRUE(inside->queue);
  // Nothing was released: the engine still works.
  EXPECT_NE(engine_->GetDevice(handle), nullptr);
  // The call that was refused inside the host function succeeds from the test's own thread, which
  // shows that the refusal depends on the calling thread and left no lasting state.
  EXPECT_TRUE(WithinOrAbort(kWaitMs, "OffLine", [this] { return engine_->OffLine(); }));
}

TEST_F(BridgeTest, ReleasingTheEngineFromInsideTheHostFunctionStopsItWithoutWaitingForTheCaller) {
  Initialize();
  // On-line comes before Register so that the device is polled all the time. The patch below is
  // noticed only if polling goes on after the first refresh.
  ASSERT_TRUE(engine_->OnLine());
  const std::uint32_t handle = Register(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
  ASSERT_NE(handle, 0u);
  // The first full refresh has to be over before the patch. Otherwise the new value could be taken
  // up by that refresh and no small update would follow.
  ASSERT_TRUE(recorder_.WaitFor(Notification::DeviceUpdatedAlmostAll, 1, kWaitMs, static_cast<int>(handle)));
  // A small update comes on the notification thread, which the release
  // would wait for; the host makes no other call meanwhile.
  std::promise<void> released;
  auto once = std::make_shared<std::once_flag>();
  recorder_.SetAction([this, once, &released](const HostNotification& n) {
    if (n.code != Notification::DeviceUpdatedSmall) return;
    std::call_once(*once, [&] {
      // Unlike Uninitialize in the test above, Dispose does not refuse on an engine thread. It
      // must return without waiting for the very thread it runs on, or the promise is never set.
      engine_->Dispose();
      released.set_value();
    });
  });
  rx_.PatchRx(1, sim::gnx::kRxRssiA, {99});
  ASSERT_EQ(released.get_future().wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready)
      << "deadlock";
  recorder_.SetAction(nullptr);
  // The host loses access at once, but the engine's threads may still be finishing. That is why
  // the connection count below is awaited and not read just once.
  EXPECT_EQ(engine_->GetDevice(handle), nullptr) << "released at once for the host";
  EXPECT_TRUE(Eventually([this] { return rx_.GetOpenConnectionCount() == 0; })) << "the engine stops";
}

// --- Notifications from a real engine run ----------------------------------------------

TEST_F(BridgeTest, DetectionRaisesBeginProgressEndAndOneDetectedPerDeviceWithItsEngineType) {
  Initialize();
  Detect();
  const std::vector<HostNotification> calls = recorder_.Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().code, Notification::DetectDeviceBegin);
  EXPECT_EQ(calls.front().param1, 0);
  EXPECT_EQ(calls.front().param2, 0);
  EXPECT_NE(calls.front().thread, std::this_thread::get_id());

  // Starting from 0, each step must be greater than the one before and no greater than the total
  // in param2. Steps 1, 2, 3 of 3 pass, while 1, 2, 2 fail at the repeat.
  int lastStep = 0;
  bool ended = false;
  for (const HostNotification& n : calls) {
    if (n.code == Notification::DetectDeviceProgress) {
      EXPECT_FALSE(ended);
      EXPECT_GT(n.param1, lastStep);
      EXPECT_LE(n.param1, n.param2);
      EXPECT_GT(n.param2, 0);
      lastStep = n.param1;
    }
    if (n.code == Notification::DetectDeviceEnd) {
      EXPECT_EQ(n.param1, 0);
      EXPECT_EQ(n.param2, 0);
      EXPECT_EQ(n.thread, calls.front().thread) << "begin, progress and end come from one thread";
      ended = true;
    }
  }
  // Guards the loop above: with no progress notification at all, its checks would never have run.
  EXPECT_GT(lastStep, 0);

  // Off-line every reply is announced at once: the engine's type numbers.
  struct Expected {
    // Pairs each simulated device with the engine's number for its type (0 to 3) and with the
    // host's enumeration value. The two are checked apart, the first in the notification and the
    // second on the device object.
    const sim::SimDevice* device;
    int engineType;
    TypeOfDevice type;
  };
  for (const Expected& e : {Expected{&rx_, 0, TypeOfDevice::GNX}, Expected{&zsn_, 1, TypeOfDevice::ZSN},
                            Expected{&hub_, 2, TypeOfDevice::ZQ}, Expected{&qh_, 3, TypeOfDevice::QH}}) {
    const std::uint32_t handle = HandleOf(*e.device);
    ASSERT_NE(handle, 0u) << e.device->GetAddress();
    std::size_t announced = 0;
    for (const HostNotification& n : recorder_.Of(Notification::DeviceDetected)) {
      // DeviceDetected carries the type in param1 and the handle in param2, so the device is
      // picked out by param2.
      if (static_cast<std::uint32_t>(n.param2) != handle) continue;
      ++announced;
      EXPECT_EQ(n.param1, e.engineType) << e.device->GetAddress();
    }
    EXPECT_EQ(announced, 1u) << e.device->GetAddress();
    EXPECT_EQ(engine_->GetDevice(handle)->get_Type(), e.type);
  }
}

TEST_F(BridgeTest, ARegisteredDeviceRaisesRegisteredFirstPollingUpdatesDeadAliveAndUnregistered) {
  Initialize();
  ASSERT_TRUE(engine_->OnLine());
  // Registered on-line, the device is polled all the time.
  const std::uint32_t handle = Register(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
  ASSERT_NE(handle, 0u);
  const int h = static_cast<int>(handle);
  const HostNotification registered = recorder_.Of(Notification::DeviceRegistered).back();
  EXPECT_EQ(registered.param1, 0) << "the engine's receiver type";

  ASSERT_TRUE(recorder_.WaitFor(Notification::DeviceFirstPolling, 1, kWaitMs, h));
  const HostNotification first = recorder_.Of(Notification::DeviceFirstPolling).back();
  EXPECT_EQ(first.param2, 0);
  EXPECT_NE(first.thread, std::this_thread::get_id());
  // Its first report is a full refresh whose mask holds basic information.
  ASSERT_TRUE(recorder_.WaitFor(Notification::DeviceUpdatedAlmostAll, 1, kWaitMs, h));
  // For this code param2 is a bit mask, of which only bit 0x1 is tested, so further bits may be
  // set. A small update carries 0 there.
  EXPECT_NE(recorder_.Of(Notification::DeviceUpdatedAlmostAll).back().param2 & 0x1, 0);

  // Counted before the patch, so that a small update raised earlier cannot satisfy the wait.
  const std::size_t small = recorder_.Count(Notification::DeviceUpdatedSmall, h);
  rx_.PatchRx(1, sim::gnx::kRxRssiA, {64});
  ASSERT_TRUE(recorder_.WaitFor(Notification::DeviceUpdatedSmall, small + 1, kWaitMs, h));
  EXPECT_EQ(recorder_.Of(Notification::DeviceUpdatedSmall).back().param2, 0);
  const std::unique_ptr<DeviceUpdateInfomation> info = engine_->GetDeviceUpdateInfo(handle);
  ASSERT_NE(info, nullptr);
  // Exactly one value is pending, so the first full refresh has queued nothing for the host.
  ASSERT_EQ(info->get_Count(), 1);
  EXPECT_EQ(info->Item(0)->get_XPath(), "/device/GNX/ChannelStatus[1]/RxStatus/RSSI_a");
  EXPECT_EQ(info->Item(0)->get_ValueInteger(), 64);

  rx_.Pause();
  ASSERT_TRUE(recorder_.WaitFor(Notification::DeviceDeadOrAlive, 1, kWaitMs, h));
  EXPECT_EQ(recorder_.Of(Notification::DeviceDeadOrAlive).back().param2, 0) << "dead";
  EXPECT_FALSE(engine_->GetDevice(handle)->get_Alive());
  rx_.Resume();
  // A detection that finds a registered device switches its worker to
  // always polling, which reconnects it.
  Detect();
  // The count includes the earlier "dead" notification, so the second one is the change back to
  // alive.
  ASSERT_TRUE(recorder_.WaitFor(Notification::DeviceDeadOrAlive, 2, kWaitMs, h));
  EXPECT_EQ(recorder_.Of(Notification::DeviceDeadOrAlive).back().param2, 1) << "alive";

  ASSERT_TRUE(engine_->UnregisterDevice(handle));
  // Waited for without a handle, since this code has the type in param1 and the handle in param2,
  // as the checks below confirm.
  ASSERT_TRUE(recorder_.WaitFor(Notification::DeviceUnregistered, 1, kWaitMs));
  const HostNotification unregistered = recorder_.Of(Notification::DeviceUnregistered).back();
  EXPECT_EQ(unregistered.param1, 0);
  EXPECT_EQ(unregistered.param2, h);
}

// --- Pending updates ----------------------------------------------------------------------

class BridgeUpdates : public BridgeTest {
 protected:
  // A device registered on-line (so polled all the time), past its first
  // full refresh.
  std::uint32_t Online(TypeOfDevice type, TypeOfModel model, const sim::SimDevice& device) {
    // Answers 0 if any step fails, which callers assert against. A test may call this once per
    // device, so OnLine has to succeed on an engine that is already on-line.
    if (!engine_->OnLine()) return 0;
    const std::uint32_t handle = Register(type, model, device);
    if (handle == 0) return 0;
    return recorder_.WaitFor(Notification::DeviceUpdatedAlmostAll, 1, kWaitMs, static_cast<int>(handle))
               ? handle
               : 0;
  }
  // Changes the device and waits for the batch that reports it.
  bool Change(std::uint32_t handle, const std::function<void()>& change) {
    // The count is read before the change is made; read afterwards, it could already include the
    // batch, and the wait would run out.
    const std::size_t before = recorder_.Count(Notification::DeviceUpdatedSmall, static_cast<int>(handle));
    change();
    return recorder_.WaitFor(Notification::DeviceUpdatedSmall, before + 1, kWaitMs, static_cast<int>(handle));
  }
  // Turns each pending value into one line, keeping the queue's order: integers as path=33, texts
  // in quotes as path='DRUMS'. Comparing whole vectors thus checks order and value kind too.
  static std::vector<std::string> Values(const DeviceUpdateInfomation& info) {
    std::vector<std::string> values;
    for (int i = 0; i < info.get_Count(); ++i) {
      const DeviceUpdateValue& v = *info.Item(i);
      values.push_back(
          v.get_XPath() + "=" +
          (v.get_IsInteger() ? std::to_string(v.get_ValueInteger()) : "'" + v.get_ValueString() + "'"));
    }
    return values;
  }
};

TEST_F(BridgeUpdates, ValuesOfOnePathMergeInPlaceUntilTheHostFetchesThem) {
  Initialize();
  const std::uint32_t handle = Online(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
  ASSERT_NE(handle, 0u);
  // Each change waits for its own notification, so three separate updates reach the queue: 11, 22,
  // then 33 on the first path again. The 33 replaces the 11 in its place, leaving two entries with
  // the first path still in front.
  ASSERT_TRUE(Change(handle, [this] { rx_.PatchRx(1, sim::gnx::kRxRssiA, {11}); }));
  ASSERT_TRUE(Change(handle, [this] { rx_.PatchRx(2, sim::gnx::kRxRssiA + 1, {22}); }));
  ASSERT_TRUE(Change(handle, [this] { rx_.PatchRx(1, sim::gnx::kRxRssiA, {33}); }));
  const std::unique_ptr<DeviceUpdateInfomation> info = engine_->GetDeviceUpdateInfo(handle);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(Values(*info), (std::vector<std::string>{"/device/GNX/ChannelStatus[1]/RxStatus/RSSI_a=33",
                                                     "/device/GNX/ChannelStatus[2]/RxStatus/RSSI_b=22"}));
  // The first fetch emptied the queue. A second one still returns an object, with nothing in it.
  const std::unique_ptr<DeviceUpdateInfomation> again = engine_->GetDeviceUpdateInfo(handle);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->IsEmpty());
  EXPECT_TRUE(engine_->GetDeviceUpdateInfo(0xDEAD)->IsEmpty());
}

TEST_F(BridgeUpdates, TextsArriveAsStringsAndVoltagesTruncated) {
  Initialize();
  const std::uint32_t rx = Online(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
  ASSERT_NE(rx, 0u);
  ASSERT_TRUE(Change(rx, [this] {
    // The name is sent padded with blanks, and the host receives it without them.
    const std::string name = "DRUMS           ";
    rx_.PatchCommon(sim::gnx::kReceiverName, sim::Bytes(name.begin(), name.end()));
  }));
  EXPECT_EQ(Values(*engine_->GetDeviceUpdateInfo(rx)),
            (std::vector<std::string>{"/device/GNX/CommonStatus/RECEIVER_NAME='DRUMS'"}));

  const std::uint32_t qh = Online(TypeOfDevice::QH, TypeOfModel::QH_HVM1, qh_);
  ASSERT_NE(qh, 0u);
  ASSERT_TRUE(Change(qh, [this] {
    // Slot 0 of the simulator is SlotStatus[1] for the host. The bytes 12 and 70 arrive as the
    // integer 12: the second is dropped, not rounded up to 13.
    qh_.SetSlotByte(0, 3, 12);
    qh_.SetSlotByte(0, 4, 70);
  }));
  std::vector<std::string> values = Values(*engine_->GetDeviceUpdateInfo(qh));
  // Searched for instead of compared as a whole, so other values in the same fetch do no harm.
  EXPECT_NE(std::find(values.begin(), values.end(), "/device/QH/SlotStatus[1]/BatteryVoltage1=12"),
            values.end())
      << ::testing::PrintToString(values);
}

TEST_F(BridgeUpdates, OffLineLeavesNothingPendingAndNothingStaleAfterItEvenWhenOnLineFollowsAtOnce) {
  Initialize();
  const std::uint32_t handle = Online(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
  ASSERT_NE(handle, 0u);
  // The host holds the notification thread in its function while a newer
  // update queues up behind it; the host goes off-line meanwhile.
  std::promise<void> held, release;
  std::shared_future<void> released = release.get_future().share();
  auto once = std::make_shared<std::once_flag>();
  recorder_.SetAction([&, once, released](const HostNotification& n) {
    if (n.code != Notification::DeviceUpdatedSmall) return;
    std::call_once(*once, [&] {
      held.set_value();
      // The wait has a limit, so the notification thread gets free again even if the test stops
      // before setting the promise.
      released.wait_for(std::chrono::milliseconds(kWaitMs));
    });
  });
  rx_.PatchRx(1, sim::gnx::kRxRssiA, {44});
  ASSERT_EQ(held.get_future().wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
  const std::size_t reads = rx_.Count(Match::Tcp());
  rx_.PatchRx(1, sim::gnx::kRxRssiA + 1, {45});
  // Four more reads after the patch, plus the pause below, give the worker time to see 45 and
  // queue it behind the held notification.
  ASSERT_TRUE(Eventually([&] { return rx_.Count(Match::Tcp()) >= reads + 4; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * kIntervalMs));
  // OffLine waits for the queued update to be delivered, then drops it; an
  // OnLine right after it finds nothing of the earlier run.
  std::future<bool> offline = std::async(std::launch::async, [this, handle] {
    // Runs on its own thread because OffLine blocks here. The queue is looked at between OffLine
    // and OnLine, and OnLine follows only if OffLine succeeded.
    const bool off = engine_->OffLine();
    const bool empty = engine_->GetDeviceUpdateInfo(handle)->IsEmpty();
    return off && engine_->OnLine() && empty;
  });
  // A timeout is the wanted result: while the host function is held, OffLine must still be
  // waiting.
  EXPECT_EQ(offline.wait_for(std::chrono::milliseconds(5 * kIntervalMs)), std::future_status::timeout);
  release.set_value();
  ASSERT_EQ(offline.wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
  EXPECT_TRUE(offline.get());
  recorder_.SetAction(nullptr);
  // The first notification of this code belongs to the earlier run, so the second shows that the
  // new run has polled the device. Only then does an empty queue mean anything.
  ASSERT_TRUE(recorder_.WaitFor(Notification::DeviceFirstPolling, 2, kWaitMs, static_cast<int>(handle)));
  std::this_thread::sleep_for(std::chrono::milliseconds(5 * kIntervalMs));
  EXPECT_TRUE(engine_->GetDeviceUpdateInfo(handle)->IsEmpty()) << "a stale update arrived after OffLine";

  // Updates are kept as before.
  Detect();  // polled all the time again
  ASSERT_TRUE(Change(handle, [this] { rx_.PatchRx(2, sim::gnx::kRxRssiA, {55}); }));
  std::vector<std::string> values = Values(*engine_->GetDeviceUpdateInfo(handle));
  EXPECT_NE(std::find(values.begin(), values.end(), "/device/GNX/ChannelStatus[2]/RxStatus/RSSI_a=55"),
            values.end());
}

TEST_F(BridgeUpdates, AnAlertFunctionSettingIsSentWithTheDevicesOtherBytes) {
  Initialize();
  // The receiver's record beyond the host's eight bytes.
  sim::Bytes tail;
  // Twelve bytes, 0xA0 to 0xAB, all different, so a shifted or lost byte shows in the comparison.
  for (std::uint8_t i = 0; i < 12; ++i) tail.push_back(static_cast<std::uint8_t>(0xA0 + i));
  // Patched before the device goes on-line, so that the bytes are already there when the engine
  // first reads its status.
  rx_.PatchCommon(sim::gnx::kAlertFunction + 8, tail);
  const std::uint32_t handle = Online(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
  ASSERT_NE(handle, 0u);
  AlertFunctionSetting afs;
  // Only the first and the last of the host's eight fields are set. The six between them keep
  // their default and go out as 2, giving 0, 2, 2, 2, 2, 2, 2, 1 before the tail.
  afs.set_RF_low(0);
  afs.set_Codec_mode_unmatch(1);
  ASSERT_TRUE(engine_->gnx_ALERT_FUNCTION_SETTING(handle, afs));
  const std::vector<sim::SimJournalEntry> writes = rx_.Requests(Match::TcpWrite(25));
  ASSERT_EQ(writes.size(), 1u);
  sim::Bytes expected = {0, 2, 2, 2, 2, 2, 2, 1};
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(writes[0].payload, expected);

  // The hub's record likewise.
  sim::Bytes status = hub_.GetStatus();
  // Fills the record from its ninth byte on with 0x58, 0x59 and so forth. The first eight are the
  // host's and get overwritten by the setting.
  for (std::size_t i = 8; i < sim::SimHub::kAlertFunctionSize; ++i) {
    status[sim::SimHub::kAlertFunctionOffset + i] = static_cast<std::uint8_t>(0x50 + i);
  }
  hub_.SetStatus(status);
  const std::uint32_t hub = Online(TypeOfDevice::ZQ, TypeOfModel::ZQ_10, hub_);
  ASSERT_NE(hub, 0u);
  ASSERT_TRUE(engine_->zq_ALERT_FUNCTION_SETTING(hub, AlertFunctionSetting()));
  const std::vector<sim::SimJournalEntry> hubWrites = hub_.Requests(Match::TcpWrite(24));
  ASSERT_EQ(hubWrites.size(), 1u);
  // An untouched setting sends 2 in seven fields but 255 in the eighth, so the last field's
  // default differs from the others.
  sim::Bytes hubExpected = {2, 2, 2, 2, 2, 2, 2, 255};
  for (std::size_t i = 8; i < sim::SimHub::kAlertFunctionSize; ++i) {
    hubExpected.push_back(static_cast<std::uint8_t>(0x50 + i));
  }
  EXPECT_EQ(hubWrites[0].payload, hubExpected);
}

}  // namespace
}  // namespace CorvaneTessalyEngine::testing
