// The bridge's callback object as the engine calls it: every slot against
// the code and the two integers the host function receives, and the
// pending-update queue (keeping, merging, dropping, taking out) with the
// host's view of a taken record.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bridge/CClientCallback.h"
#include "bridge/CTessalyEngineCallbackImpl.h"
#include "bridge/CTessalyEngineProxy.h"
#include "bridge/DeviceUpdateInfo.h"
#include "devices/model/ModifiedValue.h"
#include "testing/HostNotificationRecorder.h"

namespace CorvaneTessalyEngine {
namespace {

using tessaly::testing::HostNotification;
using tessaly::testing::HostNotificationRecorder;
using Value = ctyx::ModifiedValue;

// Runs the callback object on its own, without an engine. The constructor makes a shared recorder
// the host function, a test calls slots of impl_, and Calls() and Take() then read the two
// outcomes: what was announced and what was kept. Both the recorder and the registered function
// outlive a single test, so setup and teardown each reset them.
class CallbackImplTest : public ::testing::Test {
 protected:
  CallbackImplTest() {
    recorder_.Clear();
    TYXLIB_SetCallbackProc(&HostNotificationRecorder::Proc);
  }
  // The function is unregistered before the recorder is cleared, so a late notification cannot
  // leave an entry for the next test.
  ~CallbackImplTest() override {
    TYXLIB_SetCallbackProc(nullptr);
    recorder_.Clear();
  }

  // Reduces a recorded call to what the host function receives; the defaulted comparison lets
  // whole call sequences be checked with EXPECT_EQ.
  struct Seen {
    Notification code;
    int param1, param2;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> Calls() const {
    std::vector<Seen> seen;
    for (const HostNotification& n : recorder_.Calls()) seen.push_back({n.code, n.param1, n.param2});
    return seen;
  }
  // Takes the device's record out, as the host's GetDeviceUpdateInfo does.
  std::vector<std::pair<std::string, std::string>> Take(std::uint32_t handle) {
    std::vector<std::pair<std::string, std::string>> values;
    const std::unique_ptr<nativeHelper::DeviceUpdateInfo> record = impl_.TakeOutDeviceUpdateInfo(handle);
    // An unknown handle and an already taken record both end here as an empty list.
    if (!record) return values;
    const DeviceUpdateInfomation info = CTessalyEngineProxy::CreateDeviceUpdateInfomation(*record);
    for (int i = 0; i < info.get_Count(); ++i) {
      const DeviceUpdateValue& v = *info.Item(i);
      // Texts are put in quotes so that the kind of value shows in the comparison: the integer 3
      // reads as 3, the text as '3'.
      values.emplace_back(v.get_XPath(), v.get_IsInteger() ? std::to_string(v.get_ValueInteger())
                                                           : "'" + v.get_ValueString() + "'");
    }
    return values;
  }
  void Small(std::uint32_t handle, const char* path, const Value& value, bool last,
             ctyx::DeviceType type = ctyx::DT_GNX) {
    impl_.OnUpdateDeviceSmall(type, handle, path, value, last);
  }

  // The host function is a plain function pointer without a context argument, so it has to find
  // its recorder through this shared instance.
  HostNotificationRecorder& recorder_ = HostNotificationRecorder::Instance();
  CTessalyEngineCallbackImpl impl_;
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST_F(CallbackImplTest, EverySlotRaisesItsCodeWithItsTwoIntegers) {
  struct Slot {
    const char* name;
    // Taking the base class makes each call go through the virtual interface, as the engine's
    // calls do.
    std::function<void(CTessalyEngineCallback&)> call;
    Seen expected;
  };
  const Value value(static_cast<unsigned char>(7));
  // The order of the integers differs by event. Detect, register and unregister send the type
  // number and then the handle, so DT_ZQ with handle 41 gives 2, 41. Updates and dead-or-alive
  // send the handle first and leave the type out.
  const std::vector<Slot> slots = {
      {"OnBeginDetectDevice",
       [](auto& c) { c.OnBeginDetectDevice(); },
       {Notification::DetectDeviceBegin, 0, 0}},
      {"OnDetectDeviceProgress",
       [](auto& c) { c.OnDetectDeviceProgress(3, 11); },
       {Notification::DetectDeviceProgress, 3, 11}},
      {"OnEndDetectDevice", [](auto& c) { c.OnEndDetectDevice(); }, {Notification::DetectDeviceEnd, 0, 0}},
      {"OnBeginRegisterLoadedDevice",
       [](auto& c) { c.OnBeginRegisterLoadedDevice(); },
       {Notification::LoadedDeviceBegin, 0, 0}},
      {"OnEndRegisterLoadedDevice",
       [](auto& c) { c.OnEndRegisterLoadedDevice(); },
       {Notification::LoadedDeviceEnd, 0, 0}},
      {"OnDetectDevice",
       [](auto& c) { c.OnDetectDevice(ctyx::DT_ZQ, 41); },
       {Notification::DeviceDetected, 2, 41}},
      {"OnRegisterDevice",
       [](auto& c) { c.OnRegisterDevice(ctyx::DT_QH, 42); },
       {Notification::DeviceRegistered, 3, 42}},
      {"OnUnregisterDevice",
       [](auto& c) { c.OnUnregisterDevice(ctyx::DT_ZSN, 43); },
       {Notification::DeviceUnregistered, 1, 43}},
      {"OnUnregisterDeviceAll",
       [](auto& c) { c.OnUnregisterDeviceAll(); },
       {Notification::DeviceUnregisteredAll, 0, 0}},
      {"OnUpdateDeviceAlmostAll",
       [](auto& c) { c.OnUpdateDeviceAlmostAll(ctyx::DT_GNX, 44, 0x100010); },
       {Notification::DeviceUpdatedAlmostAll, 44, 0x100010}},
      {"OnUpdateDeviceSmall",
       [&](auto& c) { c.OnUpdateDeviceSmall(ctyx::DT_GNX, 45, "/p", value, true); },
       {Notification::DeviceUpdatedSmall, 45, 0}},
      {"OnFirstPolling", [](auto& c) { c.OnFirstPolling(46); }, {Notification::DeviceFirstPolling, 46, 0}},
      {"OnChangeDeviceDeadOrAlive(alive)",
       [](auto& c) { c.OnChangeDeviceDeadOrAlive(true, ctyx::DT_QH, 47); },
       {Notification::DeviceDeadOrAlive, 47, 1}},
      {"OnChangeDeviceDeadOrAlive(dead)",
       [](auto& c) { c.OnChangeDeviceDeadOrAlive(false, ctyx::DT_QH, 48); },
       {Notification::DeviceDeadOrAlive, 48, 0}},
      {"OnBeginSaveSRDFile", [](auto& c) { c.OnBeginSaveSRDFile(); }, {Notification::SaveSRDFileBegin, 0, 0}},
      {"OnSaveSRDFileProgress",
       [](auto& c) { c.OnSaveSRDFileProgress(2, 9); },
       {Notification::SaveSRDFileProgress, 2, 9}},
      {"OnEndSaveSRDFile", [](auto& c) { c.OnEndSaveSRDFile(); }, {Notification::SaveSRDFileEnd, 0, 0}},
  };
  for (const Slot& slot : slots) {
    recorder_.Clear();
    slot.call(impl_);
    // Comparing with a one-element list also fails on a second, unexpected notification.
    EXPECT_EQ(Calls(), std::vector<Seen>{slot.expected}) << slot.name;
  }
  // A handle above 0x7FFFFFFF reaches the host as the same 32 bits.
  recorder_.Clear();
  impl_.OnFirstPolling(0xFFFFFFF0u);
  // 0xFFFFFFF0 is 4294967280; less 2^32 that is -16 as a signed integer.
  EXPECT_EQ(Calls(), (std::vector<Seen>{{Notification::DeviceFirstPolling, -16, 0}}));
}

TEST_F(CallbackImplTest, SmallUpdatesMergeByPathAndAreAnnouncedOncePerBatch) {
  Small(5, "A", Value(static_cast<unsigned char>(1)), false);
  Small(5, "B", Value(static_cast<unsigned short>(2)), false);
  // The second value for A replaces 1 but keeps A's place ahead of B. Only this call is marked
  // last, hence the single announcement for three updates.
  Small(5, "A", Value(static_cast<unsigned char>(3)), true);
  EXPECT_EQ(Calls(), (std::vector<Seen>{{Notification::DeviceUpdatedSmall, 5, 0}}));
  EXPECT_EQ(Take(5), (Pairs{{"A", "3"}, {"B", "2"}}));
  EXPECT_TRUE(Take(5).empty()) << "a second take finds nothing";
  // Paths compare byte-wise, case-sensitive.
  Small(5, "A", Value(1), false);
  // Neither call is marked last, yet both values can be taken: keeping does not wait for the end
  // of a batch.
  Small(5, "a", Value(2), false);
  EXPECT_EQ(Take(5), (Pairs{{"A", "1"}, {"a", "2"}}));
}

TEST_F(CallbackImplTest, AFullRefreshDropsWhatWasPendingForThatDeviceOnly) {
  Small(5, "A", Value(1), true);
  Small(6, "A", Value(9), true);
  impl_.OnUpdateDeviceAlmostAll(ctyx::DT_GNX, 5, 0x1);
  // Arrives after the refresh and starts a new record, so B stands alone while device 6 still has
  // its A.
  Small(5, "B", Value(2), true);
  EXPECT_EQ(Take(5), (Pairs{{"B", "2"}}));
  EXPECT_EQ(Take(6), (Pairs{{"A", "9"}}));
}

TEST_F(CallbackImplTest, RecordsAreKeyedByHandleAlone) {
  Small(7, "A", Value(1), false, ctyx::DT_GNX);
  Small(7, "B", Value(2), true, ctyx::DT_QH);
  // The two updates differ in type but share handle 7, so they land in one record.
  EXPECT_EQ(Take(7), (Pairs{{"A", "1"}, {"B", "2"}}));
}

TEST_F(CallbackImplTest, ValuesReachTheHostAsIntegersOrTexts) {
  Small(8, "s", Value("STAGE LEFT"), false);
  Small(8, "f", Value(12.7f), false);
  Small(8, "n", Value(-12.7f), false);
  Small(8, "t", Value(true), false);
  Small(8, "c", Value(static_cast<char>(-3)), false);
  Small(8, "u", Value(0xFFFFFFFFu), true);
  const std::unique_ptr<nativeHelper::DeviceUpdateInfo> record = impl_.TakeOutDeviceUpdateInfo(8);
  // Must stop the test here, since the next line dereferences the record.
  ASSERT_NE(record, nullptr);
  const DeviceUpdateInfomation info = CTessalyEngineProxy::CreateDeviceUpdateInfomation(*record);
  ASSERT_EQ(info.get_Count(), 6);
  EXPECT_FALSE(info.Item(0)->get_IsInteger());
  EXPECT_EQ(info.Item(0)->get_ValueString(), "STAGE LEFT");
  EXPECT_EQ(info.Item(0)->get_ValueInteger(), 0);
  EXPECT_EQ(info.Item(1)->get_ValueInteger(), 12);
  // Fractions are cut toward zero: -12.7 becomes -12, where rounding down would give -13.
  EXPECT_EQ(info.Item(2)->get_ValueInteger(), -12);
  EXPECT_EQ(info.Item(3)->get_ValueInteger(), 1);
  EXPECT_EQ(info.Item(4)->get_ValueInteger(), -3);
  // 0xFFFFFFFF keeps its 32 bits and so reads as -1.
  EXPECT_EQ(info.Item(5)->get_ValueInteger(), -1);
  for (int i = 1; i < 6; ++i) EXPECT_TRUE(info.Item(i)->get_IsInteger()) << i;
}

TEST_F(CallbackImplTest, WithoutAHostFunctionEventsAreLostButValuesKept) {
  TYXLIB_SetCallbackProc(nullptr);
  impl_.OnBeginDetectDevice();
  Small(9, "A", Value(4), true);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Take(9), (Pairs{{"A", "4"}}));
}

TEST_F(CallbackImplTest, TheLastRegistrationWins) {
  // Static because a lambda with captures could not become the plain function pointer; it is
  // cleared below since it survives a repeated run.
  static std::vector<int> first;
  first.clear();
  TYXLIB_SetCallbackProc([](Notification, int p1, int) { first.push_back(p1); });
  impl_.OnFirstPolling(1);
  TYXLIB_SetCallbackProc(&HostNotificationRecorder::Proc);
  impl_.OnFirstPolling(2);
  EXPECT_EQ(first, std::vector<int>{1});
  EXPECT_EQ(Calls(), (std::vector<Seen>{{Notification::DeviceFirstPolling, 2, 0}}));
  EXPECT_EQ(CClientCallback::GetCallbackProc(), &HostNotificationRecorder::Proc);
}

TEST_F(CallbackImplTest, TheHostMayChangeItsFunctionWhileNotificationsFlow) {
  static std::atomic<int> other{0};
  std::atomic<bool> stop{false};
  std::thread engine([&] {
    while (!stop.load()) impl_.OnFirstPolling(3);
  });
  for (int i = 0; i < 2000; ++i) {
    // Even rounds remove the function, odd ones install a counter. The plus turns the lambda into
    // a function pointer.
    TYXLIB_SetCallbackProc(i % 2 == 0 ? nullptr : +[](Notification, int, int) { other.fetch_add(1); });
  }
  TYXLIB_SetCallbackProc(&HostNotificationRecorder::Proc);
  const std::size_t before = recorder_.Count(Notification::DeviceFirstPolling);
  // The engine thread is still running, so one call beyond the count just read shows that
  // notifications reach the recorder again. An ASSERT would return before the join and destroy a
  // joinable thread, which ends the process.
  EXPECT_TRUE(recorder_.WaitFor(Notification::DeviceFirstPolling, before + 1, 1000));
  stop.store(true);
  engine.join();
}

TEST_F(CallbackImplTest, TheHostMayTakeUpdatesFromInsideItsFunction) {
  // The queue's lock is released before the host function runs.
  Pairs taken;
  bool inside = false;
  recorder_.SetAction([&](const HostNotification& n) {
    inside = CClientCallback::IsInsideNotification();
    // For a small update the first integer is the handle, here 10.
    taken = Take(static_cast<std::uint32_t>(n.param1));
  });
  // The results are read without waiting, so the notification has to run within this call.
  Small(10, "A", Value(1), true);
  EXPECT_TRUE(inside);
  EXPECT_FALSE(CClientCallback::IsInsideNotification());
  EXPECT_EQ(taken, (Pairs{{"A", "1"}}));
}

TEST_F(CallbackImplTest, AClosedQueueKeepsNothingUntilOpenedAgain) {
  Small(11, "A", Value(1), true);
  impl_.CloseAndCleanup();
  Small(11, "B", Value(2), true);
  EXPECT_TRUE(Take(11).empty());
  // The one call is the announcement of A, made before the queue was closed.
  EXPECT_EQ(Calls().size(), 1u) << "nothing announced while closed";
  impl_.Open();
  Small(11, "C", Value(3), true);
  // Opening brings nothing back: A was dropped on closing and B was never kept.
  EXPECT_EQ(Take(11), (Pairs{{"C", "3"}}));
}

}  // namespace
}  // namespace CorvaneTessalyEngine
