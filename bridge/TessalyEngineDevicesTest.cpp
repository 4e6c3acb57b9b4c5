// The host's registry and monitoring methods end to end, the hub slot
// assignment composed of the engine's slot calls, and what every method
// beyond the lifetime answers without Initialize.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/BridgeTestFixture.h"
#include "bridge/TessalyEngine.h"
#include "bridge/TyxDeviceGNX.h"
#include "bridge/TyxDeviceZQ.h"
#include "testing/LogCapture.h"

namespace CorvaneTessalyEngine::testing {
namespace {

using sim::Match;
using tessaly::testing::LogCapture;

// Formats a handle the way the engine's log lines print it, so expected lines can be built from
// it: 26 becomes 0x0000001A. Ten characters and the terminator fit the 16-byte buffer.
std::string Hex(std::uint32_t handle) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", handle);
  return text;
}

// The texts of the log lines that contain the fragment, in order.
std::vector<std::string> Lines(LogCapture& log, const std::string& fragment) {
  std::vector<std::string> lines;
  for (const std::string& text : log.Texts()) {
    if (text.find(fragment) != std::string::npos) lines.push_back(text);
  }
  // Repeated lines are kept, so the result serves both to compare a sequence and to count how
  // often a command was sent.
  return lines;
}

// --- Without Initialize ----------------------------------------------------------------

TEST(TessalyEngineWithoutProxy, EveryMethodOfTheFamiliesAnswersItsEmptyResult) {
  // Only the constructor has run, so the proxy pointer is null and no call below can reach an
  // engine or a device.
  TessalyEngine e;
  constexpr TypeOfChannel CH1 = TypeOfChannel::CH_1;
  MountedReceiverList list;
  list.AddReceiverInfo(MountedReceiver(0, TypeOfModel::GNX_K10, "127.0.0.1"));
  EXPECT_FALSE(e.EndMonitor(1));
  EXPECT_FALSE(e.TryToReconnect(1));
  EXPECT_FALSE(e.ChangeIpAddress(1, "127.0.0.1"));
  EXPECT_FALSE(e.ChangeModel(1, TypeOfModel::GNX_K10));
  EXPECT_FALSE(e.SetReceiveChannelFrequency(1, CH1, 606.125));
  EXPECT_FALSE(e.SetReceiverToZQ(1, list));
  // The empty list is tried as well as the filled one: with an engine it is a valid assignment
  // that answers true, so the false here comes from the missing proxy.
  EXPECT_FALSE(e.SetReceiverToZQ(1, MountedReceiverList()));
  EXPECT_FALSE(e.zq_UpdateReceiverInfo(1));
  EXPECT_FALSE(e.gnx_ANT_ATT(1, TypeOfAntAtt::_0dB, TypeOfAntAtt::_0dB));
  EXPECT_FALSE(e.gnx_RECEIVER_NAME(1, "X"));
  EXPECT_FALSE(e.gnx_RX_SETTING_LOCK(1, TypeOfSettingLock::LOCK));
  EXPECT_FALSE(e.gnx_GP_CH(1, CH1, TypeOfBandCode::J_12H, 1, 2));
  EXPECT_FALSE(e.gnx_PASSWORD(1, CH1, "abc"));
  EXPECT_FALSE(e.gnx_PAIRING_COMPLE(1, CH1));
  // The key has exactly seven bytes, the shortest length accepted, so its length cannot be the
  // cause of the refusal.
  EXPECT_FALSE(e.gnx_SECURE_KEY(1, CH1, {1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(e.gnx_SECURE_KEY_USE_RF_REMOTE(1, CH1, false));
  EXPECT_FALSE(e.gnx_SECURE_KEY_USE_RF_REMOTE_AES256(1, CH1, false));
  EXPECT_FALSE(e.gnx_CHANNEL_SCAN_SPECTRUM_SCAN(1, CH1, 1, 2, 3, 4, 5));
  EXPECT_FALSE(e.gnx_TX_ATT(1, CH1, -3));
  EXPECT_FALSE(e.gnx_SEARCH_TX(1, CH1));
  EXPECT_FALSE(e.zq_ZQ_NAME(1, "HUB"));
  EXPECT_FALSE(e.qh_CHARGE_MODE(1, TypeOfQHChargeMode::SLOW));
  EXPECT_FALSE(e.qh_IDENTIFICATION(1, CH1, true));
  EXPECT_EQ(e.gnx_get_SECURE_KEY_STATUS(1, CH1), nullptr);
  // has_value is what matters here: an optional holding an empty list would mean a query that
  // succeeded and found no names.
  EXPECT_FALSE(e.gnx_get_PAIRING_LIST(1, CH1).has_value());
  EXPECT_EQ(e.gnx_get_GNZ_INFORMATION(1, CH1), nullptr);
  EXPECT_EQ(e.gnx_get_GP_CH_TO_TX_STATUS(1, CH1), nullptr);
  EXPECT_EQ(e.gnx_get_CODEC_MODE_TO_TX_STATUS(1, CH1), nullptr);
  // The lock is returned by value and has no null, so NO_FUNCTION stands for the missing answer.
  EXPECT_EQ(e.gnx_get_TX_LOCK(1, CH1), TypeOfTxLock::NO_FUNCTION);
  EXPECT_EQ(e.gnx_get_STATUS_FOR_SEARCH_TX(1, CH1), nullptr);
  EXPECT_EQ(e.gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult(1, CH1), nullptr);
  EXPECT_EQ(e.gnx_CHANNEL_SCAN_ACTIVE_SCAN_GetResult(1, CH1), nullptr);
  EXPECT_EQ(e.gnx_CHANNEL_SCAN_SPECTRUM_SCAN_GetResult(1, CH1), nullptr);
}

// --- Registry and monitoring -------------------------------------------------------------

class BridgeDevices : public BridgeTest {
 protected:
  std::unique_ptr<TyxDevice> Snapshot(std::uint32_t handle) { return engine_->GetDevice(handle); }
  // Waits for the device to be read so many more times.
  static bool Polled(const sim::SimDevice& device, std::size_t more) {
    // The target is worked out from the count at the moment of the call, so earlier reads do not
    // help: with 10 reads so far and more = 3 it waits for the 13th.
    return device.WaitForCount(Match::Tcp(), device.Count(Match::Tcp()) + more, kWaitMs);
  }
  // Whether the device is left unread for a while.
  static bool Quiet(const sim::SimDevice& device) {
    // The first pause, three intervals long, lets a read already under way finish before the
    // baseline is taken. The count must then stand still for six intervals, long enough for a
    // running worker to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kIntervalMs));
    const std::size_t reads = device.Count(Match::Tcp());
    std::this_thread::sleep_for(std::chrono::milliseconds(6 * kIntervalMs));
    return device.Count(Match::Tcp()) == reads;
  }
};

// One registry method: its call, its result, and the engine call it must
// make as the engine logs it.
struct RegistryCase {
  const char* name;
  std::function<bool(TessalyEngine&, std::uint32_t)> call;
  bool result;
  // Left empty when no log line is expected; the loop then skips the log check.
  std::function<std::string(std::uint32_t)> engineLine;
  // Left empty when the snapshot has nothing to show for the call.
  std::function<void(const TyxDevice&)> check;
};

TEST_F(BridgeDevices, OffLineTheRegistryMethodsMakeTheirEngineCallsWithTheirArguments) {
  // Capturing starts before Initialize, so the engine's lines are collected from its start.
  LogCapture log(2);
  Initialize();
  const std::uint32_t rx = Register(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
  ASSERT_NE(rx, 0u);
  // The cases share one device and run in order, so each starts from what the previous one left;
  // the check therefore follows its own call at once. Model 77 lies outside the enumeration: the
  // call still succeeds, but the engine logs model 0 and the snapshot shows Unknown.
  const std::vector<RegistryCase> cases = {
      {"ChangeModel", [](TessalyEngine& e, auto h) { return e.ChangeModel(h, TypeOfModel::GNX_K30); }, true,
       [](auto h) { return "<DataAccess::ChangeModel> <handle[" + Hex(h) + "] model[7]>"; },
       [](const TyxDevice& d) { EXPECT_EQ(d.get_Model(), TypeOfModel::GNX_K30); }},
      {"ChangeModel outside",
       [](TessalyEngine& e, auto h) { return e.ChangeModel(h, static_cast<TypeOfModel>(77)); }, true,
       [](auto h) { return "<DataAccess::ChangeModel> <handle[" + Hex(h) + "] model[0]>"; },
       [](const TyxDevice& d) { EXPECT_EQ(d.get_Model(), TypeOfModel::Unknown); }},
      {"ChangeIpAddress", [](TessalyEngine& e, auto h) { return e.ChangeIpAddress(h, "127.1.2.3"); }, true,
       [](auto h) { return "<DataAccess::ChangeIpAddress> <handle[" + Hex(h) + "] address[127.1.2.3]>"; },
       [](const TyxDevice& d) { EXPECT_EQ(d.get_IPAddress(), "127.1.2.3"); }},
      {"SetReceiveChannelFrequency",
       [](TessalyEngine& e, auto h) { return e.SetReceiveChannelFrequency(h, TypeOfChannel::CH_2, 606.125); },
       true,
       [](auto h) {
         // The engine prints the channel as a number and the frequency with three decimals, so
         // CH_2 and 606.125 become CH[2] and 606.125MHz.
         return "<DataAccess::SetReceiveChannelFrequency> <handle[" + Hex(h) + "] CH[2] Freq[606.125MHz]>";
       },
       nullptr},
      {"SetReceiveChannelFrequency outside",
       [](TessalyEngine& e, auto h) {
         // The cast gets a channel past the compiler that the enumeration does not have.
         return e.SetReceiveChannelFrequency(h, static_cast<TypeOfChannel>(9), 470.5);
       },
       true,
       [](auto h) {
         // Channel 9 arrives as CH[0] while the call still answers true, and 470.5 is padded to
         // 470.500.
         return "<DataAccess::SetReceiveChannelFrequency> <handle[" + Hex(h) + "] CH[0] Freq[470.500MHz]>";
       },
       nullptr},
      {"zq_UpdateReceiverInfo off-line", [](TessalyEngine& e, auto h) { return e.zq_UpdateReceiverInfo(h); },
       false, nullptr, nullptr},
      {"TryToReconnect without a worker", [](TessalyEngine& e, auto h) { return e.TryToReconnect(h); }, false,
       nullptr, nullptr},
      {"EndMonitor without a worker", [](TessalyEngine& e, auto h) { return e.EndMonitor(h); }, true, nullptr,
       nullptr},
  };
  for (const RegistryCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(*engine_, rx), c.result);
    if (c.engineLine) {
      const std::string line = c.engineLine(rx);
      // The line is polled for, which allows for a log entry that appears after the call has
      // returned. Handle and arguments are part of it, so another case's line cannot match.
      EXPECT_TRUE(Eventually([&] { return log.Contains(line); })) << line;
    }
    if (c.check) {
      const std::unique_ptr<TyxDevice> snapshot = Snapshot(rx);
      // Stops the test here, since the check below dereferences the snapshot.
      ASSERT_NE(snapshot, nullptr);
      c.check(*snapshot);
    }
  }
  // Unknown handles.
  EXPECT_FALSE(engine_->ChangeModel(0xFFFF0000u, TypeOfModel::GNX_K10));
  EXPECT_FALSE(engine_->ChangeIpAddress(0xFFFF0000u, "127.1.2.4"));
  // Stopping a worker that does not exist counts as done, so an unknown handle gives true here,
  // unlike the two calls above that must find a device to change.
  EXPECT_TRUE(engine_->EndMonitor(0xFFFF0000u));
}

TEST_F(BridgeDevices, OnLineTheModelStaysADeadDeviceReconnectsAndAHubReadsItsSlotsAgain) {
  Initialize();
  const std::uint32_t hub = Register(TypeOfDevice::ZQ, TypeOfModel::ZQ_10, hub_);
  ASSERT_TRUE(engine_->OnLine());
  ASSERT_TRUE(recorder_.WaitFor(Notification::DeviceFirstPolling, 1, kWaitMs, static_cast<int>(hub)));
  // Registered on-line, the receiver is polled all the time.
  const std::uint32_t rx = Register(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
  ASSERT_TRUE(recorder_.WaitFor(Notification::DeviceFirstPolling, 1, kWaitMs, static_cast<int>(rx)));
  // On-line the change is refused, and the snapshot on the next line shows that the model was left
  // alone, not merely that the call answered false.
  EXPECT_FALSE(engine_->ChangeModel(rx, TypeOfModel::GNX_K30));
  EXPECT_EQ(Snapshot(rx)->get_Model(), TypeOfModel::GNX_K20V);
  EXPECT_FALSE(engine_->TryToReconnect(rx)) << "connected: nothing to do";
  rx_.Pause();
  // Reconnecting is meant for a device already given up as dead, so the test waits for that notice
  // before trying. The same call was refused above while the device was connected.
  ASSERT_TRUE(recorder_.WaitFor(Notification::DeviceDeadOrAlive, 1, kWaitMs, static_cast<int>(rx)));
  rx_.Resume();
  EXPECT_TRUE(engine_->TryToReconnect(rx));
  // WaitFor counts from the start of the test: the first notice was the death, the second is the
  // return, and its param2 of 1 is what tells them apart.
  ASSERT_TRUE(recorder_.WaitFor(Notification::DeviceDeadOrAlive, 2, kWaitMs, static_cast<int>(rx)));
  EXPECT_EQ(recorder_.Of(Notification::DeviceDeadOrAlive).back().param2, 1) << "alive";
  EXPECT_TRUE(engine_->zq_UpdateReceiverInfo(hub));
  EXPECT_FALSE(engine_->zq_UpdateReceiverInfo(rx)) << "not a hub";
}

TEST_F(BridgeDevices, AWatchedDeviceIsPolledOffLineUntilEndMonitor) {
  Initialize();
  const std::uint32_t rx = Register(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
  // Registering off-line must not start any reading by itself; without this baseline the reads
  // counted below could not be credited to StartMonitor.
  ASSERT_TRUE(Quiet(rx_));
  ASSERT_TRUE(engine_->StartMonitor(rx));
  EXPECT_TRUE(Polled(rx_, 3));
  EXPECT_TRUE(engine_->EndMonitor(rx));
  EXPECT_TRUE(Quiet(rx_));
}

TEST_F(BridgeDevices, MembersThatDeleteWorkersRefuseFromInsideTheHostFunction) {
  Initialize();
  const std::uint32_t hub = Register(TypeOfDevice::ZQ, TypeOfModel::ZQ_10, hub_);
  ASSERT_NE(hub, 0u);
  struct Inside {
    // Each flag starts as the opposite of the result expected for it, so a call that never ran or
    // never stored its answer fails the test.
    bool end = true, address = true, slots = true, update = false;
  };
  auto inside = std::make_shared<Inside>();
  std::promise<void> done;
  // A once_flag cannot be copied, so the action holds it through a shared pointer and stays
  // copyable.
  auto once = std::make_shared<std::once_flag>();
  recorder_.SetAction([this, inside, once, hub, &done](const HostNotification& n) {
    if (n.code != Notification::DeviceFirstPolling) return;
    // The notification may come more than once, and a second set_value on the same promise would
    // throw.
    std::call_once(*once, [&] {
      inside->end = engine_->EndMonitor(hub);
      inside->address = engine_->ChangeIpAddress(hub, "127.1.2.3");
      // An empty list is a valid assignment from outside a notification, so the refusal recorded
      // here is due to the calling thread alone.
      inside->slots = engine_->SetReceiverToZQ(hub, MountedReceiverList());
      inside->update = engine_->zq_UpdateReceiverInfo(hub);
      // Comes last, so the flags are all written before the future becomes ready and the test
      // thread can read them without a lock.
      done.set_value();
    });
  });
  ASSERT_TRUE(engine_->OnLine());
  ASSERT_EQ(done.get_future().wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
  // The action refers to the promise, a local of this test, so it is taken off before the test
  // returns.
  recorder_.SetAction(nullptr);
  EXPECT_FALSE(inside->end);
  EXPECT_FALSE(inside->address);
  EXPECT_FALSE(inside->slots);
  EXPECT_TRUE(inside->update) << "a member that deletes nothing works";
  // The refused address change must have left no trace: the hub keeps the address it was
  // registered with.
  EXPECT_EQ(Snapshot(hub)->get_IPAddress(), hub_.GetAddress());
}

// --- Hub slot assignment -----------------------------------------------------------------

MountedReceiverList Receivers(const std::vector<MountedReceiver>& entries) {
  MountedReceiverList list;
  // The order of the entries is kept, and it matters, because receivers are mounted in list order
  // and the last one is treated as final.
  for (const MountedReceiver& entry : entries) list.AddReceiverInfo(entry);
  return list;
}

// Slot, model and address differ in every entry, so a receiver put in the wrong slot shows up in
// the comparison.
const std::vector<MountedReceiver> kThree = {{0, TypeOfModel::GNX_K10, "127.9.9.1"},
                                             {1, TypeOfModel::GNX_K20, "127.9.9.2"},
                                             {2, TypeOfModel::GNX_K30, "127.9.9.3"}};

TEST_F(BridgeDevices, SlotAssignmentEmptiesTheHubThenMountsEachEntryInOrder) {
  LogCapture log(2);
  Initialize();
  const std::uint32_t hub = Register(TypeOfDevice::ZQ, TypeOfModel::ZQ_10, hub_);
  ASSERT_NE(hub, 0u);
  EXPECT_TRUE(engine_->SetReceiverToZQ(hub, Receivers(kThree)));
  const std::unique_ptr<TyxDevice> snapshot = Snapshot(hub);
  // GetDevice returns the base type; the cast gives null if the snapshot is not a hub, which the
  // next line catches.
  const auto* zq = dynamic_cast<const TyxDeviceZQ*>(snapshot.get());
  ASSERT_NE(zq, nullptr);
  ASSERT_EQ(zq->get_ReceiverCount(), 3);
  for (int slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    const TyxDeviceGNX* receiver = zq->GetAtReceiver(slot);
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(receiver->get_Model(), kThree[static_cast<std::size_t>(slot)].get_Model());
    EXPECT_EQ(receiver->get_IPAddress(), kThree[static_cast<std::size_t>(slot)].get_IpAddress());
    // A mounted receiver refers back to the hub by handle, so the link is checked as well as the
    // receiver's own data.
    EXPECT_EQ(receiver->get_HandleParentZQ(), hub);
  }
  // The >> prefix picks the start of each slot command and leaves out its << end. The exact
  // comparison demands a single removal for the whole hub, then one add for each of the three
  // entries, and nothing after them.
  const std::vector<std::string> commands = Lines(log, "PERF :   >>WM_KQVX_ZQ_");
  EXPECT_EQ(commands, (std::vector<std::string>{
                          "PERF :   >>WM_KQVX_ZQ_REMOVE_RECEIVER", "PERF :   >>WM_KQVX_ZQ_ADD_RECEIVER",
                          "PERF :   >>WM_KQVX_ZQ_ADD_RECEIVER", "PERF :   >>WM_KQVX_ZQ_ADD_RECEIVER"}));
  // Assigned again, the earlier receivers go.
  EXPECT_TRUE(engine_->SetReceiverToZQ(hub, Receivers({{1, TypeOfModel::GNX_K20V, "127.9.9.4"}})));
  const std::unique_ptr<TyxDevice> again = Snapshot(hub);
  const auto* zq2 = dynamic_cast<const TyxDeviceZQ*>(again.get());
  ASSERT_NE(zq2, nullptr);
  // The new list names slot 1 alone, so slots 0 and 2 must be empty; receivers surviving from the
  // first assignment would show here.
  EXPECT_EQ(zq2->GetAtReceiver(0), nullptr);
  ASSERT_NE(zq2->GetAtReceiver(1), nullptr);
  EXPECT_EQ(zq2->GetAtReceiver(1)->get_IPAddress(), "127.9.9.4");
  EXPECT_EQ(zq2->GetAtReceiver(2), nullptr);
}

TEST_F(BridgeDevices, OnLineOnlyTheFinalEntryStartsTheHubsPollingAgain) {
  LogCapture log(2);
  Initialize();
  const std::uint32_t hub = Register(TypeOfDevice::ZQ, TypeOfModel::ZQ_10, hub_);
  ASSERT_TRUE(engine_->OnLine());
  // Waits until the worker started by OnLine has polled the hub, so the assignment interrupts
  // polling that is really running.
  ASSERT_TRUE(recorder_.WaitFor(Notification::DeviceFirstPolling, 1, kWaitMs, static_cast<int>(hub)));
  EXPECT_TRUE(engine_->SetReceiverToZQ(hub, Receivers(kThree)));
  // The one worker start comes inside the third slot command.
  std::vector<std::string> sequence;
  std::vector<std::string> texts = log.Texts();
  // OnLine has already logged a worker start with the same text, so everything before the removal
  // is dropped; otherwise that earlier start would appear in the sequence.
  texts.erase(texts.begin(), std::find_if(texts.begin(), texts.end(), [](const std::string& text) {
                return text.find("WM_KQVX_ZQ_REMOVE_RECEIVER") != std::string::npos;
              }));
  for (const std::string& text : texts) {
    if (text.find("WM_KQVX_ZQ_") != std::string::npos ||
        text.find("<CTessalyEngineBody::OnDaMonitorDevice> <Type[2]") != std::string::npos) {
      // Cuts the measured time off a line, since it differs from run to run. A line without it is
      // kept whole, because substr takes npos as up to the end.
      sequence.push_back(text.substr(0, text.find(" time[")));
    }
  }
  const std::string start =
      "<CTessalyEngineBody::OnDaMonitorDevice> <Type[2] Model[5] IP[" + hub_.GetAddress() + "] MonitorOn[0]>";
  // The start must stand between the >> and << of the third add. A start after an earlier entry,
  // or one after the last command has ended, would give a different sequence.
  EXPECT_EQ(sequence,
            (std::vector<std::string>{
                "PERF :   >>WM_KQVX_ZQ_REMOVE_RECEIVER", "PERF :   <<WM_KQVX_ZQ_REMOVE_RECEIVER",
                "PERF :   >>WM_KQVX_ZQ_ADD_RECEIVER", "PERF :   <<WM_KQVX_ZQ_ADD_RECEIVER",
                "PERF :   >>WM_KQVX_ZQ_ADD_RECEIVER", "PERF :   <<WM_KQVX_ZQ_ADD_RECEIVER",
                "PERF :   >>WM_KQVX_ZQ_ADD_RECEIVER", start, "PERF :   <<WM_KQVX_ZQ_ADD_RECEIVER"}));
  // The first notice belongs to the worker from OnLine, so the second proves that the restarted
  // worker reached the hub.
  EXPECT_TRUE(recorder_.WaitFor(Notification::DeviceFirstPolling, 2, kWaitMs, static_cast<int>(hub)));
}

TEST_F(BridgeDevices, ARefusedEntryStopsTheAssignmentKeepsWhatWasMountedAndTheHubIsPolledAsBefore) {
  LogCapture log(2);
  Initialize();
  const std::uint32_t hub = Register(TypeOfDevice::ZQ, TypeOfModel::ZQ_10, hub_);
  // The second entry names a slot the hub does not have.
  const MountedReceiverList refused = Receivers({kThree[0], {99, TypeOfModel::GNX_K20, "127.9.9.2"}, kThree[2]});

  // Off-line no worker polls the hub's own slot table over what the entries left.
  EXPECT_FALSE(engine_->SetReceiverToZQ(hub, refused));
  // Two adds are logged for three entries, so slot 99 is turned down by the engine after the
  // command is sent, not filtered out beforehand.
  EXPECT_EQ(Lines(log, "PERF :   >>WM_KQVX_ZQ_ADD_RECEIVER").size(), 2u) << "the third is not tried";
  const std::unique_ptr<TyxDevice> snapshot = Snapshot(hub);
  const auto* zq = dynamic_cast<const TyxDeviceZQ*>(snapshot.get());
  ASSERT_NE(zq, nullptr);
  ASSERT_NE(zq->GetAtReceiver(0), nullptr);
  EXPECT_EQ(zq->GetAtReceiver(0)->get_IPAddress(), "127.9.9.1");
  EXPECT_EQ(zq->GetAtReceiver(1), nullptr);
  EXPECT_EQ(zq->GetAtReceiver(2), nullptr);

  // On-line the hub is polled as OnLine polled it: a worker again, not polling all the time.
  ASSERT_TRUE(engine_->OnLine());
  ASSERT_TRUE(recorder_.WaitFor(Notification::DeviceFirstPolling, 1, kWaitMs, static_cast<int>(hub)));
  const std::string started =
      "<CTessalyEngineBody::OnDaMonitorDevice> <Type[2] Model[5] IP[" + hub_.GetAddress() + "] MonitorOn[0]>";
  // The log keeps growing through the test, so the starts made by OnLine are counted first and
  // compared with the count after the assignment.
  const std::size_t starts = log.Count(started);
  EXPECT_FALSE(engine_->SetReceiverToZQ(hub, refused));
  // The total covers both attempts: two adds off-line and two on-line make four.
  EXPECT_EQ(Lines(log, "PERF :   >>WM_KQVX_ZQ_ADD_RECEIVER").size(), 4u);
  EXPECT_TRUE(recorder_.WaitFor(Notification::DeviceFirstPolling, 2, kWaitMs, static_cast<int>(hub)));
  // Checked after the wait above, when the new worker has already polled. One more start is
  // expected: none would leave the hub unpolled, two would mean it was started twice.
  EXPECT_EQ(log.Count(started), starts + 1);
}

TEST_F(BridgeDevices, AnEmptyAssignmentLeavesTheHubPolledAsBeforeInEveryMode) {
  Initialize();
  // Registered on-line: polled all the time.
  ASSERT_TRUE(engine_->OnLine());
  const std::uint32_t hub = Register(TypeOfDevice::ZQ, TypeOfModel::ZQ_10, hub_);
  ASSERT_NE(hub, 0u);
  // Several reads, not just a first one, show that the hub is polled all the time before the
  // assignment, which is the mode that has to come back.
  ASSERT_TRUE(Polled(hub_, 3));
  EXPECT_TRUE(engine_->SetReceiverToZQ(hub, MountedReceiverList()));
  const std::unique_ptr<TyxDevice> snapshot = Snapshot(hub);
  const auto* zq = dynamic_cast<const TyxDeviceZQ*>(snapshot.get());
  ASSERT_NE(zq, nullptr);
  for (int slot = 0; slot < zq->get_ReceiverCount(); ++slot)
    EXPECT_EQ(zq->GetAtReceiver(slot), nullptr) << slot;
  // Counts three further reads from this point, so those made before the assignment do not satisfy
  // it.
  EXPECT_TRUE(Polled(hub_, 3)) << "still polled all the time";

  // Watched off-line: polled all the time again afterwards.
  ASSERT_TRUE(engine_->OffLine());
  // OffLine ended the earlier polling, so StartMonitor is now the sole reason for the hub being
  // read, and the assignment has to restore that mode too.
  ASSERT_TRUE(engine_->StartMonitor(hub));
  ASSERT_TRUE(Polled(hub_, 3));
  EXPECT_TRUE(engine_->SetReceiverToZQ(hub, MountedReceiverList()));
  EXPECT_TRUE(Polled(hub_, 3));

  // Off-line without a worker nothing starts one.
  ASSERT_TRUE(engine_->EndMonitor(hub));
  EXPECT_TRUE(engine_->SetReceiverToZQ(hub, MountedReceiverList()));
  // An assignment that succeeds and one that is refused are both tried without a worker, since
  // either could restart polling; the quiet check below covers the two together.
  EXPECT_FALSE(engine_->SetReceiverToZQ(hub, Receivers({{99, TypeOfModel::GNX_K10, "127.9.9.1"}})));
  EXPECT_TRUE(Quiet(hub_));
}

TEST_F(BridgeDevices, AnAssignmentToAReceiversHandleFailsAndLeavesTheReceiverPolled) {
  Initialize();
  ASSERT_TRUE(engine_->OnLine());
  const std::uint32_t rx = Register(TypeOfDevice::GNX, TypeOfModel::GNX_K20V, rx_);
  ASSERT_NE(rx, 0u);
  ASSERT_TRUE(Polled(rx_, 3));
  // The list is the one that succeeds on a hub, so only the handle, which names a receiver, can
  // cause the failure.
  EXPECT_FALSE(engine_->SetReceiverToZQ(rx, Receivers(kThree)));
  // The receiver had a running worker when the call was made; three more reads show that the
  // failed assignment did not leave it stopped.
  EXPECT_TRUE(Polled(rx_, 3));
}

}  // namespace
}  // namespace CorvaneTessalyEngine::testing
