/*
 * Runs the hub's slot handling from decoding a slot table through rebuilds, offline edits, copies
 * and merges, and ends with the connection request against a simulated device. Most tests share a
 * fixture that gives the hub a handle, feeds it tables through Read, and then checks the hub, the
 * list of removed addresses and the rebuild result together. Receiver handles come from a counter
 * shared by the whole process, so tests compare handles with each other or with ones saved
 * earlier; the test that sets the counter puts it back to a usable value. Object identity is
 * checked by pointer, because a kept slot must carry its receiver along unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/comm/CPollingConfig.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceQH.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/CTyxBuffer.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/ModifiedInfoMask.h"
#include "devices/model/StatusChangeTestHelper.h"
#include "devices/model/ZQSlot.h"
#include "testing/LogCapture.h"
#include "testing/SimDevice.h"

namespace ctyx {
namespace {

using statustest::ChangeList;
using statustest::Changes;

// Must not be 0: a receiver mounted under a hub without a handle does not count as a child.
constexpr std::uint32_t kHubHandle = 0x7000;

// One table entry in the order its bytes are sent, state first. Rx(11) therefore becomes 1, 192,
// 168, 0, 11, and reordering the members would change each table built by brace initialisation.
struct Entry {
  std::uint8_t state;
  std::uint8_t a, b, c, d;
};

// Uses EXPECT because the ASSERT macros return without a value and cannot be used in a function
// that returns one. A failed Set is recorded and the test goes on with the buffer as it stands.
CTyxBuffer Bytes(const std::vector<std::uint8_t>& bytes) {
  CTyxBuffer buffer;
  EXPECT_TRUE(buffer.Set(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
  return buffer;
}

// A slot table as the hub sends it: the count, then five bytes per slot.
CTyxBuffer Table(const std::vector<Entry>& entries) {
  // The count is a single byte, so a list of more than 255 entries would wrap. Three entries give
  // a count of 3 and a block of 1 + 3 * 5 = 16 bytes.
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(entries.size())};
  for (const Entry& e : entries) bytes.insert(bytes.end(), {e.state, e.a, e.b, e.c, e.d});
  return Bytes(bytes);
}

const Entry kOff{0, 0, 0, 0, 0};
Entry Rx(std::uint8_t last) { return {1, 192, 168, 0, last}; }
std::string Ip(std::uint8_t last) { return "192.168.0." + std::to_string(last); }

// The hub's usual reply: a receiver in slots 0 and 2, slot 1 empty.
const std::vector<Entry> kTableA{Rx(11), kOff, Rx(12)};

class CDeviceZQSlots : public ::testing::Test {
 protected:
  // The handle is set before any table is read because a receiver takes its parent from the hub at
  // the moment it is mounted.
  CDeviceZQSlots() { hub_.SetHandle(kHubHandle); }

  // Clears removed_ so that each check sees the last rebuild alone. result_ is not cleared here;
  // the tests expect CreateSlot to replace it, even when the rebuild fails.
  bool Read(const std::vector<Entry>& entries) {
    removed_.clear();
    return hub_.CreateSlot(Table(entries), removed_, result_);
  }
  // One pointer per slot, null where no receiver is mounted, so that two calls can be compared
  // slot by slot. Equal pointers show that an object was kept; a new receiver is recognised by its
  // higher handle instead, since freed memory may be used again at the same address.
  std::vector<const CDeviceGNX*> Receivers() const {
    std::vector<const CDeviceGNX*> out;
    for (int i = 0; i < hub_.GetSlotCount(); ++i) out.push_back(hub_.GetMountedReceiver(i));
    return out;
  }
  // Keeps the slot positions, with 0 for an empty slot: after kTableA the result has the form {h,
  // 0, h + 1}.
  std::vector<std::uint32_t> Handles() const {
    std::vector<std::uint32_t> out;
    for (const CDeviceGNX* r : Receivers()) out.push_back(r != nullptr ? r->GetHandle() : 0);
    return out;
  }

  CDeviceZQ hub_;
  std::vector<std::string> removed_;
  CDeviceZQ::SlotRebuild result_;
};

TEST_F(CDeviceZQSlots, HubTableMountsReceiversWithConsecutiveNewHandles) {
  tessaly::testing::LogCapture log(2);
  const CTyxBuffer table =
      Bytes({0x03, 0x01, 0xC0, 0xA8, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xC0, 0xA8, 0x00, 0x0C});
  ASSERT_TRUE(hub_.CreateSlot(table, removed_, result_));

  ASSERT_EQ(hub_.GetSlotCount(), 3);
  EXPECT_TRUE(removed_.empty());
  const std::vector<std::pair<bool, std::string>> expected{
      {true, Ip(11)}, {false, "0.0.0.0"}, {true, Ip(12)}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(hub_.GetSlot(i)->IsEnable(), expected[i].first);
    EXPECT_EQ(hub_.GetSlot(i)->GetIPAddress(), expected[i].second);
    EXPECT_TRUE(result_.IsAdded(i));
  }
  EXPECT_EQ(hub_.GetMountedReceiver(1), nullptr);
  const CDeviceGNX* first = hub_.GetMountedReceiver(0);
  const CDeviceGNX* second = hub_.GetMountedReceiver(2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first->GetHandle(), 0u);
  // The handles are consecutive although the slots are two apart, because the empty slot between
  // them takes no handle.
  EXPECT_EQ(second->GetHandle(), first->GetHandle() + 1);
  for (const CDeviceGNX* r : {first, second}) {
    // The block carries only a state and an address, so a receiver mounted from a table starts
    // with this model whatever the device really is.
    EXPECT_EQ(r->GetModel(), Model::GNX_J10V);
    EXPECT_EQ(r->GetParentZQ(), kHubHandle);
    EXPECT_TRUE(r->IsChild());
    EXPECT_TRUE(r->IsAvailable());
  }
  EXPECT_EQ(first->GetIPAddress(), Ip(11));
  EXPECT_EQ(result_.slots[0].handle, first->GetHandle());
  EXPECT_EQ(result_.slots[1].handle, 0u);
  EXPECT_TRUE(result_.removedHandles.empty());
  EXPECT_TRUE(hub_.IsEqualSlotInfo(table));
  EXPECT_EQ(hub_.GetSlotInfo(), table);

  EXPECT_TRUE(log.Contains("<CDeviceZQ::DecodeSlotInfo> <RECEIVER NUM[3]>"));
  EXPECT_TRUE(log.Contains("<CDeviceZQ::DecodeSlotInfo> <Index[1] STATE[0] IP[0.0.0.0]>"));
  EXPECT_TRUE(log.Contains("<CDeviceZQ::DoAddSlot> <Enable[1] Available[1] Address[192.168.0.12]>"));
}

// --- Rebuild sequences: table A, then another table, then that table again ---

struct RebuildCase {
  const char* name;
  // Read after kTableA. Its length must equal that of previous, available and hasReceiver, because
  // the test reads all three with the same index.
  std::vector<Entry> next;
  std::vector<int> previous;         // per new slot: the slot index it came from, -1 for a new one
  std::vector<bool> available;       // per new slot: has an available receiver
  std::vector<bool> hasReceiver;     // per new slot
  std::vector<std::string> removed;  // addresses reported
  std::vector<int> removedOldSlots;  // old slots whose receivers were deleted
};

// The parameter comes in through WithParamInterface because the base fixture already derives from
// Test; TestWithParam would add a second Test base.
class CDeviceZQRebuild : public CDeviceZQSlots, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(CDeviceZQRebuild, KeepsMatchedReceiversAndReportsTheOthers) {
  const RebuildCase& c = GetParam();
  ASSERT_TRUE(Read(kTableA));
  const std::vector<const CDeviceGNX*> before = Receivers();
  const std::vector<std::uint32_t> handlesBefore = Handles();
  // Slot 2 is mounted last in kTableA and so has the highest handle so far. A receiver with a
  // greater handle must have been created by the second read.
  const std::uint32_t newest = handlesBefore[2];

  ASSERT_TRUE(Read(c.next));
  ASSERT_EQ(hub_.GetSlotCount(), static_cast<int>(c.next.size()));
  ASSERT_EQ(result_.slots.size(), c.next.size());
  EXPECT_EQ(removed_, c.removed);
  for (std::size_t i = 0; i < c.next.size(); ++i) {
    SCOPED_TRACE(i);
    const int index = static_cast<int>(i);
    const CDeviceGNX* receiver = hub_.GetMountedReceiver(index);
    EXPECT_EQ(result_.slots[i].previousIndex, c.previous[i]);
    EXPECT_EQ(receiver != nullptr, c.hasReceiver[i]);
    EXPECT_EQ(result_.slots[i].handle, receiver != nullptr ? receiver->GetHandle() : 0u);
    EXPECT_EQ(result_.slots[i].available, c.available[i]);
    if (receiver != nullptr) {
      EXPECT_EQ(receiver->IsAvailable(), c.available[i]);
    }
    if (c.previous[i] >= 0) {
      // The same object, so the same handle, wherever the slot went.
      EXPECT_EQ(receiver, before[static_cast<std::size_t>(c.previous[i])]);
      EXPECT_EQ(result_.IsKept(index), c.previous[i] == index);
      EXPECT_EQ(result_.IsMoved(index), c.previous[i] != index);
    } else {
      EXPECT_TRUE(result_.IsAdded(index));
      if (receiver != nullptr) {
        EXPECT_GT(receiver->GetHandle(), newest);
      }
    }
  }
  // Built from the handles saved before the rebuild, since the receivers themselves are deleted by
  // now. The comparison includes order, so removedOldSlots must be ascending: for NoSlots, {0, 2}
  // yields the old handles of slots 0 and 2.
  std::vector<std::uint32_t> removedHandles;
  for (int k : c.removedOldSlots) removedHandles.push_back(handlesBefore[static_cast<std::size_t>(k)]);
  EXPECT_EQ(result_.removedHandles, removedHandles);
  EXPECT_TRUE(hub_.IsEqualSlotInfo(Table(c.next)));

  // The same table again keeps every slot where it is.
  const std::vector<const CDeviceGNX*> settled = Receivers();
  // With a repeated address this also checks that each entry claims a slot of its own: after
  // Rx(11), kOff, Rx(11) the third entry must find slot 2 again and not slot 0, which the first
  // entry has already taken.
  ASSERT_TRUE(Read(c.next));
  EXPECT_TRUE(removed_.empty());
  EXPECT_TRUE(result_.removedHandles.empty());
  EXPECT_EQ(Receivers(), settled);
  for (int i = 0; i < hub_.GetSlotCount(); ++i) EXPECT_TRUE(result_.IsKept(i)) << i;
}

// In ReceiverMovedToAnotherSlot, {0, 2, 1} means that new slot 1 is the old slot 2 and the old
// empty slot moved to 2. When slot 2 is emptied, the first kOff claims the single old empty slot
// and the second gets a new one, hence {0, 1, -1}. A changed state breaks the match even at the
// same address, so a receiver switched off in its slot is deleted. FewerSlots reports two
// addresses but one handle, because the dropped empty slot is listed by its address and has no
// receiver to delete.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CDeviceZQRebuild,
    ::testing::Values(
        RebuildCase{"SameTableAgain", kTableA, {0, 1, 2}, {true, false, true}, {true, false, true}, {}, {}},
        RebuildCase{"ReceiverReplacedInItsSlot",
                    {Rx(11), kOff, Rx(13)},
                    {0, 1, -1},
                    {true, false, true},
                    {true, false, true},
                    {Ip(12)},
                    {2}},
        RebuildCase{"ReceiverMovedToAnotherSlot",
                    {Rx(11), Rx(12), kOff},
                    {0, 2, 1},
                    {true, true, false},
                    {true, true, false},
                    {},
                    {}},
        RebuildCase{"ReceiversSwapSlots",
                    {Rx(12), kOff, Rx(11)},
                    {2, 1, 0},
                    {true, false, true},
                    {true, false, true},
                    {},
                    {}},
        RebuildCase{"ReceiverRemovedAndSlotEmptied",
                    {Rx(11), kOff, kOff},
                    {0, 1, -1},
                    {true, false, false},
                    {true, false, false},
                    {Ip(12)},
                    {2}},
        // The slot still names the address but reports no receiver in it.
        RebuildCase{"ReceiverSwitchedOffInItsSlot",
                    {{0, 192, 168, 0, 11}, kOff, Rx(12)},
                    {-1, 1, 2},
                    {false, false, true},
                    {false, false, true},
                    {Ip(11)},
                    {0}},
        RebuildCase{"RepeatedAddressLeavesTheLaterReceiverUnavailable",
                    {Rx(11), kOff, Rx(11)},
                    {0, 1, -1},
                    {true, false, false},
                    {true, false, true},
                    {Ip(12)},
                    {2}},
        RebuildCase{"FewerSlots", {Rx(12)}, {2}, {true}, {true}, {Ip(11), "0.0.0.0"}, {0}},
        RebuildCase{"NoSlots", {}, {}, {}, {}, {Ip(11), "0.0.0.0", Ip(12)}, {0, 2}}),
    [](const ::testing::TestParamInfo<RebuildCase>& info) { return std::string(info.param.name); });

TEST_F(CDeviceZQSlots, RepeatedAddressIsLoggedAndNotReportedRemovedWhileServed) {
  tessaly::testing::LogCapture log(2);
  ASSERT_TRUE(Read({Rx(11), kOff, Rx(11)}));
  EXPECT_TRUE(log.Contains("<CDeviceZQ::DoAddSlot> <Found same IP Address[192.168.0.11]>"));
  EXPECT_TRUE(hub_.GetMountedReceiver(0)->IsAvailable());
  // The later of two equal addresses still gets a receiver, but an unavailable one, so a single
  // available receiver serves the address. The lookup by address stops at the first slot and
  // returns that one.
  EXPECT_FALSE(hub_.GetMountedReceiver(2)->IsAvailable());
  EXPECT_EQ(hub_.FindReceiver(Ip(11).c_str()), hub_.GetMountedReceiver(0));

  // The unavailable duplicate leaves; its address is still served, so nothing is reported.
  const std::uint32_t duplicate = hub_.GetMountedReceiver(2)->GetHandle();
  ASSERT_TRUE(Read({Rx(11), kOff, kOff}));
  EXPECT_TRUE(removed_.empty());
  EXPECT_EQ(result_.removedHandles, std::vector<std::uint32_t>{duplicate});
}

TEST_F(CDeviceZQSlots, EmptiedHubRebuildsFromTheSameTable) {
  ASSERT_TRUE(Read(kTableA));
  const std::vector<std::uint32_t> first = Handles();

  using Emptier = void (*)(CDeviceZQ&);
  // Lambdas without captures convert to the plain function pointer type, so one array can hold all
  // three. CreateSlot(3) leaves three empty slots and the other two leave none, yet each of them
  // must empty the block, or the unchanged table would look up to date and the receivers would not
  // come back.
  const Emptier emptiers[] = {
      [](CDeviceZQ& h) { h.CleanupSlot(); },
      [](CDeviceZQ& h) { h.DeleteAllSlots(); },
      [](CDeviceZQ& h) { h.CreateSlot(3); },
  };
  std::vector<std::uint32_t> previous = first;
  for (Emptier empty : emptiers) {
    empty(hub_);
    EXPECT_TRUE(hub_.GetSlotInfo().IsEmpty());
    EXPECT_FALSE(hub_.IsEqualSlotInfo(Table(kTableA)));  // so the worker rebuilds
    ASSERT_TRUE(Read(kTableA));
    EXPECT_TRUE(removed_.empty());
    const std::vector<std::uint32_t> now = Handles();
    ASSERT_NE(hub_.GetMountedReceiver(0), nullptr);
    ASSERT_NE(hub_.GetMountedReceiver(2), nullptr);
    // now[0] is the lowest handle of this round and previous[2] the highest of the last, so this
    // one comparison shows that neither receiver survived the emptying.
    EXPECT_GT(now[0], previous[2]);  // new receivers
    EXPECT_TRUE(hub_.IsEqualSlotInfo(Table(kTableA)));
    previous = now;
  }
}

TEST_F(CDeviceZQSlots, StoredBlockReadAgainKeepsEverySlot) {
  ASSERT_TRUE(Read(kTableA));
  const std::vector<const CDeviceGNX*> before = Receivers();
  // The argument is a reference to the block the hub itself stores, so CreateSlot has to finish
  // decoding it before it empties or overwrites the stored one.
  ASSERT_TRUE(hub_.CreateSlot(hub_.GetSlotInfo(), removed_, result_));
  EXPECT_EQ(Receivers(), before);
  EXPECT_TRUE(removed_.empty());
  EXPECT_EQ(hub_.GetSlotInfo(), Table(kTableA));
}

struct DecodeCase {
  const char* name;
  std::vector<std::uint8_t> block;
  // The smaller of the count byte and the number of whole entries. Sixteen bytes hold (16 - 1) / 5
  // = 3 entries although the count says 5; thirteen bytes hold 2 with two bytes left over; a count
  // of 1 ignores the second entry.
  int slots;
};

class CDeviceZQDecode : public CDeviceZQSlots, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(CDeviceZQDecode, StopsAtTheLastWholeEntry) {
  const DecodeCase& c = GetParam();
  ASSERT_TRUE(Read(kTableA));
  CTyxBuffer block;
  // The empty case keeps the default buffer, so it does not depend on what Set answers for a size
  // of zero.
  if (!c.block.empty()) block = Bytes(c.block);
  removed_.clear();
  EXPECT_TRUE(hub_.CreateSlot(block, removed_, result_));
  EXPECT_EQ(hub_.GetSlotCount(), c.slots);
  // The block is stored as it arrived, dropped bytes and oversized count included, so reading the
  // same one again compares equal. An empty block is the exception, because equality requires both
  // sides to hold data.
  EXPECT_EQ(hub_.IsEqualSlotInfo(block), !c.block.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, CDeviceZQDecode,
    ::testing::Values(
        DecodeCase{
            "CountOfFiveInSixteenBytes", {5, 1, 192, 168, 0, 11, 0, 0, 0, 0, 0, 1, 192, 168, 0, 12}, 3},
        DecodeCase{"PartialLastEntryIsDropped", {3, 1, 192, 168, 0, 11, 0, 0, 0, 0, 0, 1, 192}, 2},
        DecodeCase{"CountBelowTheEntries", {1, 1, 192, 168, 0, 11, 0, 0, 0, 0, 0}, 1},
        DecodeCase{"CountZero", {0, 1, 192, 168, 0, 11}, 0}, DecodeCase{"CountWithoutEntries", {3}, 0},
        DecodeCase{"EmptyBlock", {}, 0}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST_F(CDeviceZQSlots, EnabledSlotWithAnAddressNoReceiverCanHaveStaysEmpty) {
  tessaly::testing::LogCapture log(2);
  // The unspecified, broadcast and multicast addresses cannot belong to a single receiver. Such an
  // entry does not fail the read: its slot stays enabled without a receiver and later entries are
  // still mounted.
  ASSERT_TRUE(Read({{1, 0, 0, 0, 0}, {1, 255, 255, 255, 255}, {1, 224, 0, 0, 1}, Rx(11)}));
  ASSERT_EQ(hub_.GetSlotCount(), 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(hub_.GetSlot(i)->IsEnable()) << i;
    EXPECT_EQ(hub_.GetMountedReceiver(i), nullptr) << i;
  }
  EXPECT_NE(hub_.GetMountedReceiver(3), nullptr);
  EXPECT_TRUE(log.Contains("<CDeviceZQ::CreateSlot> <Invalid receiver address[255.255.255.255]>"));
  // Read again, the slots match and nothing is reported.
  ASSERT_TRUE(Read({{1, 0, 0, 0, 0}, {1, 255, 255, 255, 255}, {1, 224, 0, 0, 1}, Rx(11)}));
  EXPECT_TRUE(removed_.empty());
}

// The counter outlives a single test, so leaving it exhausted would make receiver creation fail in
// later tests. TearDown also runs after a fatal assertion, and next_ + 100 lies above next_ + 10
// and next_ + 11, the handles this test gives out last.
class CDeviceZQHandleCounter : public CDeviceZQSlots {
 protected:
  void SetUp() override { next_ = CTyxDevice::GetNextDeviceHandle() + 1; }
  void TearDown() override { CTyxDevice::SetNextDeviceHandle(next_ + 100); }
  std::uint32_t next_ = 0;
};

TEST_F(CDeviceZQHandleCounter, ExhaustedCounterFailsTheRebuildAndEmptiesTheHub) {
  tessaly::testing::LogCapture log(2);
  ASSERT_TRUE(Read(kTableA));
  const std::vector<std::uint32_t> old = Handles();
  CTyxDevice::SetNextDeviceHandle(0xFFFFFFFFu);

  EXPECT_FALSE(Read({Rx(11), kOff, Rx(13)}));
  EXPECT_EQ(hub_.GetSlotCount(), 0);
  EXPECT_TRUE(hub_.GetSlotInfo().IsEmpty());
  // After a failure no address is reported, although both receivers are gone. A caller that keeps
  // workers by handle must therefore go through removedHandles even when CreateSlot returns false.
  EXPECT_TRUE(removed_.empty());
  EXPECT_EQ(result_.removedHandles, (std::vector<std::uint32_t>{old[0], old[2]}));
  EXPECT_TRUE(result_.slots.empty());
  EXPECT_TRUE(log.Contains("<CDeviceZQ::DoAddSlot> <Enable[1] Address[192.168.0.13]>"));

  // Once handles are available again the next read rebuilds everything.
  CTyxDevice::SetNextDeviceHandle(next_ + 10);
  ASSERT_TRUE(Read({Rx(11), kOff, Rx(13)}));
  EXPECT_EQ(Handles(), (std::vector<std::uint32_t>{next_ + 10, 0, next_ + 11}));
}

TEST_F(CDeviceZQSlots, MountedReceiversAreFoundByAddressAndHandle) {
  ASSERT_TRUE(Read(kTableA));
  const CDeviceGNX* second = hub_.GetMountedReceiver(2);
  EXPECT_EQ(hub_.FindReceiver(Ip(12).c_str()), second);
  EXPECT_EQ(hub_.FindReceiver(second->GetHandle()), second);
  EXPECT_EQ(hub_.FindReceiver("0.0.0.0"), nullptr);  // the empty slot has no receiver
  EXPECT_EQ(hub_.FindReceiver(Ip(99).c_str()), nullptr);
  EXPECT_EQ(hub_.FindReceiver(static_cast<const char*>(nullptr)), nullptr);
  // The lookup covers mounted receivers alone and does not answer with the hub for its own handle.
  EXPECT_EQ(hub_.FindReceiver(kHubHandle), nullptr);
  EXPECT_EQ(hub_.GetMountedReceiver(-1), nullptr);
  EXPECT_EQ(hub_.GetMountedReceiver(3), nullptr);
  EXPECT_EQ(hub_.GetSlot(3), nullptr);
}

TEST(CDeviceZQ, SlotInformationIsEqualOnlyWhenBothHoldTheSameBytes) {
  CDeviceZQ hub;
  const CTyxBuffer empty;
  const CTyxBuffer table = Table(kTableA);
  // Two empty blocks count as different, so a hub that has read no table is not mistaken for one
  // that is up to date.
  EXPECT_FALSE(hub.IsEqualSlotInfo(empty));
  EXPECT_FALSE(hub.IsEqualSlotInfo(table));
  std::vector<std::string> removed;
  ASSERT_TRUE(hub.CreateSlot(table, removed));
  EXPECT_TRUE(hub.IsEqualSlotInfo(table));
  EXPECT_FALSE(hub.IsEqualSlotInfo(empty));
  std::vector<std::uint8_t> longer(table.GetData(), table.GetData() + table.GetSize());
  longer.push_back(0);
  EXPECT_FALSE(hub.IsEqualSlotInfo(Bytes(longer)));
  longer.pop_back();
  // Byte 15 is the last address byte of the third entry, so 12 becomes 13. The extra byte was
  // removed first, which leaves the size equal and the content as the only difference.
  longer[15] ^= 1;
  EXPECT_FALSE(hub.IsEqualSlotInfo(Bytes(longer)));
}

// --- Offline slot editing ------------------------------------------------------

TEST_F(CDeviceZQSlots, AddSlotRefusesIndexesOutsideTheThreeSlots) {
  tessaly::testing::LogCapture log(2);
  EXPECT_FALSE(hub_.AddSlot(3, Model::GNX_K20, true, "10.0.0.5"));
  EXPECT_FALSE(hub_.AddSlot(-1, Model::GNX_K20, true, "10.0.0.5"));
  // The index is refused before the three slots are created, so a bad call leaves the hub without
  // slots.
  EXPECT_EQ(hub_.GetSlotCount(), 0);
  EXPECT_TRUE(log.Contains("<CDeviceZQ::AddSlot> <Invalid index[3]>"));
  EXPECT_TRUE(log.Contains("<CDeviceZQ::AddSlot> <Invalid index[-1]>"));
  // Unlike AddSlot, SetSlot creates no slots, so even index 0 is out of range here.
  EXPECT_FALSE(hub_.SetSlot(0, Model::GNX_K20, true, "10.0.0.5"));
  EXPECT_TRUE(log.Contains("<CDeviceZQ::SetSlot> <Invalid index[0] SlotCount[0]>"));
}

TEST_F(CDeviceZQSlots, AddSlotMountsAReceiverAndTheHubsSameTableKeepsIt) {
  ASSERT_TRUE(hub_.AddSlot(1, Model::GNX_K20, true, "10.0.0.5"));
  ASSERT_EQ(hub_.GetSlotCount(), 3);
  const CDeviceGNX* offline = hub_.GetMountedReceiver(1);
  ASSERT_NE(offline, nullptr);
  EXPECT_EQ(offline->GetModel(), Model::GNX_K20);
  EXPECT_EQ(offline->GetIPAddress(), "10.0.0.5");
  EXPECT_EQ(offline->GetParentZQ(), kHubHandle);
  EXPECT_EQ(hub_.GetMountedReceiver(0), nullptr);
  const std::vector<Entry> table{{0, 0, 0, 0, 0}, {1, 10, 0, 0, 5}, {0, 0, 0, 0, 0}};
  // The two slots that AddSlot created without an address are written as five zero bytes, the same
  // form in which the hub reports an empty slot. This is what lets the offline block match an
  // online one.
  EXPECT_EQ(hub_.GetSlotInfo(), Table(table));

  // Online, the hub reporting the same layout keeps the configured receiver.
  EXPECT_TRUE(hub_.IsEqualSlotInfo(Table(table)));
  ASSERT_TRUE(Read(table));
  EXPECT_EQ(hub_.GetMountedReceiver(1), offline);
  // The table names no model, so K20 can survive only because the slot matched by address and
  // state and kept its receiver object.
  EXPECT_EQ(offline->GetModel(), Model::GNX_K20);
  EXPECT_TRUE(removed_.empty());
}

TEST_F(CDeviceZQSlots, SetSlotReplacesTheReceiverAndRebuildsTheBlock) {
  ASSERT_TRUE(hub_.AddSlot(0, Model::GNX_K10, true, "10.0.0.1"));
  const std::uint32_t first = hub_.GetMountedReceiver(0)->GetHandle();
  ASSERT_TRUE(hub_.SetSlot(0, Model::GNX_K30, true, "10.0.0.2"));
  EXPECT_GT(hub_.GetMountedReceiver(0)->GetHandle(), first);
  EXPECT_EQ(hub_.GetMountedReceiver(0)->GetModel(), Model::GNX_K30);
  // Disabling keeps the address in the block and drops the receiver.
  ASSERT_TRUE(hub_.SetSlot(0, Model::GNX_K30, false, "10.0.0.2"));
  EXPECT_EQ(hub_.GetMountedReceiver(0), nullptr);
  EXPECT_EQ(hub_.GetSlotInfo(), Table({{0, 10, 0, 0, 2}, kOff, kOff}));
  // An address that does not convert still gets its receiver; its entry stays zero.
  ASSERT_TRUE(hub_.SetSlot(2, Model::GNX_K30, true, "not an address"));
  EXPECT_NE(hub_.GetMountedReceiver(2), nullptr);
  // The whole entry is zero, state byte included, so the block is the same as before the call
  // although slot 2 is now enabled and has a receiver.
  EXPECT_EQ(hub_.GetSlotInfo(), Table({{0, 10, 0, 0, 2}, kOff, kOff}));
  // An enabled slot without an address has no receiver but is set.
  EXPECT_TRUE(hub_.SetSlot(1, Model::GNX_K30, true, ""));
  EXPECT_EQ(hub_.GetMountedReceiver(1), nullptr);
  // An empty address, in contrast to one that does not convert, keeps the enabled state in its
  // entry: 1, 0, 0, 0, 0.
  EXPECT_EQ(hub_.GetSlotInfo(), Table({{0, 10, 0, 0, 2}, {1, 0, 0, 0, 0}, kOff}));
}

TEST(ZQSlot, ReceiverFollowsTheSlotsFlagAndAddress) {
  ZQSlot slot(false, "10.0.0.1");
  // A disabled slot needs no receiver, so creating none counts as success. Callers must test
  // GetReceiver and not rely on the return value.
  EXPECT_TRUE(slot.CreateReceiver(5, Model::GNX_K10));
  EXPECT_EQ(slot.GetReceiver(), nullptr);
  slot.Enable(true);
  slot.SetIPAddress("");
  EXPECT_FALSE(slot.CreateReceiver(5, Model::GNX_K10));
  EXPECT_EQ(slot.GetReceiver(), nullptr);
  slot.SetIPAddress("10.0.0.1");
  ASSERT_TRUE(slot.CreateReceiver(5, Model::GNX_K10));
  EXPECT_EQ(slot.GetReceiver()->GetParentZQ(), 5u);
  slot.Available(false);
  EXPECT_FALSE(slot.GetReceiver()->IsAvailable());

  std::uint8_t entry[ZQSlot::kRawInfoSize];
  ASSERT_TRUE(slot.GetRawInfo(entry));
  EXPECT_EQ(std::vector<std::uint8_t>(entry, entry + 5), (std::vector<std::uint8_t>{1, 10, 0, 0, 1}));
  EXPECT_FALSE(slot.GetRawInfo(nullptr));
  slot.SetIPAddress("10.0.0");
  // Three address parts do not convert. The failed call clears all five bytes, so the entry
  // written by the earlier call is not left behind in the caller's buffer.
  EXPECT_FALSE(slot.GetRawInfo(entry));
  EXPECT_EQ(std::vector<std::uint8_t>(entry, entry + 5), (std::vector<std::uint8_t>(5, 0)));
}

TEST(ZQSlot, SetReceiverCopiesItsSourceEvenFromItself) {
  ZQSlot slot(true, "10.0.0.1");
  ASSERT_TRUE(slot.CreateReceiver(5, Model::GNX_K10));
  slot.GetReceiver()->SetSystemVersion("1.2");
  const std::uint32_t handle = slot.GetReceiver()->GetHandle();
  // The source is the receiver the slot owns, so the copy has to be made before the old object is
  // deleted. The handle and the version then come through unchanged.
  EXPECT_TRUE(slot.SetReceiver(slot.GetReceiver()));
  ASSERT_NE(slot.GetReceiver(), nullptr);
  EXPECT_EQ(slot.GetReceiver()->GetHandle(), handle);
  EXPECT_EQ(slot.GetReceiver()->GetSystemVersion(), "1.2");
  // Null clears the slot's receiver and still returns false, so false here does not mean that
  // nothing changed.
  EXPECT_FALSE(slot.SetReceiver(nullptr));
  EXPECT_EQ(slot.GetReceiver(), nullptr);
}

// --- Copies and updates --------------------------------------------------------

class CDeviceZQCopies : public CDeviceZQSlots {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Read(kTableA));
    hub_.SetIPAddress("10.1.0.1");
    hub_.SetSystemVersion("1.00");
    hub_.SetZQName("Stage left");
  }
  static std::unique_ptr<CDeviceZQ> CloneOf(const CDeviceZQ& hub) {
    // Clone returns a base pointer, and release hands its ownership to the new unique_ptr. The
    // cast is unchecked and relies on the clone of a hub being a hub.
    std::unique_ptr<CTyxDevice> copy = CTyxDevice::Clone(&hub);
    return std::unique_ptr<CDeviceZQ>(static_cast<CDeviceZQ*>(copy.release()));
  }
};

TEST_F(CDeviceZQCopies, CloneHoldsSlotsOfItsOwn) {
  std::unique_ptr<CDeviceZQ> copy = CloneOf(hub_);
  ASSERT_EQ(copy->GetSlotCount(), 3);
  for (int i : {0, 2}) {
    const CDeviceGNX* mine = hub_.GetMountedReceiver(i);
    const CDeviceGNX* theirs = copy->GetMountedReceiver(i);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
    // A copied receiver is another object with the same handle. Merging a polled copy back depends
    // on this, because receivers are matched by handle.
    EXPECT_EQ(theirs->GetHandle(), mine->GetHandle());
    EXPECT_EQ(theirs->GetParentZQ(), kHubHandle);
  }
  EXPECT_EQ(copy->GetSlotInfo(), hub_.GetSlotInfo());
  EXPECT_EQ(copy->GetCommonStatus(), hub_.GetCommonStatus());
  EXPECT_EQ(copy->GetHandle(), kHubHandle);

  copy->GetMountedReceiver(0)->SetSystemVersion("changed");
  copy.reset();
  // The copy was changed and then destroyed, so an intact original shows that the two share no
  // receiver.
  EXPECT_EQ(hub_.GetMountedReceiver(0)->GetSystemVersion(), "");
  EXPECT_EQ(hub_.GetMountedReceiver(0)->GetIPAddress(), Ip(11));
}

TEST_F(CDeviceZQCopies, HubGivenItsHandleLaterPassesItToItsReceiversInCopies) {
  CDeviceZQ unregistered;
  ASSERT_TRUE(unregistered.AddSlot(0, Model::GNX_K20, true, "10.0.0.5"));
  EXPECT_FALSE(unregistered.GetMountedReceiver(0)->IsChild());
  unregistered.SetHandle(0x7100);  // as a directory does on entry
  std::unique_ptr<CDeviceZQ> copy = CloneOf(unregistered);
  // Copying the slots writes the hub's current handle into the copied receivers, which repairs a
  // parent that was still 0 when the receiver was mounted.
  EXPECT_EQ(copy->GetMountedReceiver(0)->GetParentZQ(), 0x7100u);
  EXPECT_TRUE(copy->GetMountedReceiver(0)->IsChild());
}

TEST_F(CDeviceZQCopies, UpdatesRequireAHub) {
  CDeviceQH charger;
  ModifiedDeviceInfo changes;
  EXPECT_FALSE(hub_.UpdateFrom(&charger));
  EXPECT_FALSE(hub_.UpdateFrom(&charger, MIM_BasicInfo | MIM_ZQReceiver, changes));
  EXPECT_FALSE(hub_.UpdateFrom(nullptr));
  EXPECT_EQ(hub_.GetSlotCount(), 3);
  EXPECT_EQ(hub_.GetSystemVersion(), "1.00");
  // Source and target are the same slot list here, so an update that cleared its slots before
  // copying would lose them all.
  EXPECT_TRUE(hub_.UpdateFrom(&hub_));
  EXPECT_TRUE(hub_.UpdateFrom(&hub_, MIM_ZQReceiver, changes));
  EXPECT_EQ(hub_.GetSlotCount(), 3);
  ASSERT_NE(hub_.GetMountedReceiver(0), nullptr);
}

TEST_F(CDeviceZQCopies, FullUpdateTakesTheSourcesSlotsAndKeepsHandleAndAddress) {
  CDeviceZQ source;
  source.SetHandle(0x7200);
  source.SetIPAddress("10.9.9.9");
  source.SetSystemVersion("2.00");
  std::vector<std::string> removed;
  ASSERT_TRUE(source.CreateSlot(Table({Rx(21)}), removed));

  ASSERT_TRUE(hub_.UpdateFrom(&source));
  // The hub keeps its own handle and address, while version, slots, block and record come from the
  // source. Its receivers, however, take the source's handles.
  EXPECT_EQ(hub_.GetHandle(), kHubHandle);
  EXPECT_EQ(hub_.GetIPAddress(), "10.1.0.1");
  EXPECT_EQ(hub_.GetSystemVersion(), "2.00");
  ASSERT_EQ(hub_.GetSlotCount(), 1);
  EXPECT_NE(hub_.GetMountedReceiver(0), source.GetMountedReceiver(0));
  EXPECT_EQ(hub_.GetMountedReceiver(0)->GetHandle(), source.GetMountedReceiver(0)->GetHandle());
  EXPECT_EQ(hub_.GetSlotInfo(), source.GetSlotInfo());
  // The record is replaced as a whole, so the source's empty name overwrites "Stage left".
  EXPECT_EQ(hub_.GetCommonStatus().get_ZQ_NAME(), "");
}

// The stored hub of the engine merges the copy of its polling worker.
TEST_F(CDeviceZQCopies, MergeOfHubReceiversKeepsWhatStoredReceiversLearnt) {
  std::unique_ptr<CDeviceZQ> polled = CloneOf(hub_);
  const std::uint32_t kept = hub_.GetMountedReceiver(0)->GetHandle();
  const std::uint32_t gone = hub_.GetMountedReceiver(2)->GetHandle();
  // What the receiver's own worker reported into the stored receiver.
  CDeviceGNX* stored = hub_.GetMountedReceiver(0);
  // These changes come after the clone was taken, so the polled copy still has the old model,
  // version and alive flag. The merge must not bring them back.
  stored->SetModel(Model::GNX_K30);
  stored->SetSystemVersion("3.10");
  stored->Alive(false);

  std::vector<std::string> removed;
  ASSERT_TRUE(polled->CreateSlot(Table({kOff, Rx(11), Rx(11)}), removed));  // moved, plus a duplicate
  ModifiedDeviceInfo changes;
  ASSERT_TRUE(hub_.UpdateFrom(polled.get(), MIM_ZQReceiver, changes));
  EXPECT_TRUE(changes.IsEmpty());

  ASSERT_EQ(hub_.GetSlotCount(), 3);
  EXPECT_EQ(hub_.GetMountedReceiver(0), nullptr);
  EXPECT_EQ(hub_.GetMountedReceiver(1), stored);  // the same object, moved
  EXPECT_EQ(stored->GetHandle(), kept);
  EXPECT_EQ(stored->GetModel(), Model::GNX_K30);
  EXPECT_EQ(stored->GetSystemVersion(), "3.10");
  EXPECT_FALSE(stored->IsAlive());
  EXPECT_TRUE(stored->IsAvailable());
  const CDeviceGNX* duplicate = hub_.GetMountedReceiver(2);
  ASSERT_NE(duplicate, nullptr);
  // A receiver unknown to the stored hub is copied with the handle the polled hub gave it, so both
  // sides go on naming it alike.
  EXPECT_EQ(duplicate->GetHandle(), polled->GetMountedReceiver(2)->GetHandle());
  EXPECT_FALSE(duplicate->IsAvailable());
  EXPECT_EQ(hub_.FindReceiver(gone), nullptr);
  EXPECT_EQ(hub_.GetSlotInfo(), polled->GetSlotInfo());
}

TEST_F(CDeviceZQCopies, MaskedUpdateTakesOnlyTheNamedParts) {
  std::unique_ptr<CDeviceZQ> polled = CloneOf(hub_);
  polled->SetSystemVersion("1.01");
  polled->SetZQName("Stage right");
  polled->SetAntDCOutput(AntDcOut::_12V);
  std::vector<std::string> removed;
  ASSERT_TRUE(polled->CreateSlot(Table({Rx(11)}), removed));

  ModifiedDeviceInfo changes;
  // A mask that names nothing still returns true, so the result tells that the source was accepted
  // and not that something changed.
  ASSERT_TRUE(hub_.UpdateFrom(polled.get(), MIM_None, changes));
  EXPECT_EQ(hub_.GetCommonStatus().get_ZQ_NAME(), "Stage left");

  // The status bit merges the record and lists it; slots and version stay.
  ASSERT_TRUE(hub_.UpdateFrom(polled.get(), MIM_CommonStatus, changes));
  EXPECT_EQ(Changes(changes), (ChangeList{{"/device/ZQ/CommonStatus/ANT_DC_OUT", "u8:2"},
                                          {"/device/ZQ/CommonStatus/ZQ_NAME", "s:Stage right"}}));
  EXPECT_EQ(hub_.GetSlotCount(), 3);
  EXPECT_EQ(hub_.GetSystemVersion(), "1.00");

  // Basic information takes the whole hub, slots included.
  changes.ClearItems();
  ASSERT_TRUE(hub_.UpdateFrom(polled.get(), MIM_BasicInfo, changes));
  // An update of the whole hub lists no changes, although the version and the slot count differ
  // afterwards. An empty list therefore does not prove that the hub stayed the same.
  EXPECT_TRUE(changes.IsEmpty());
  EXPECT_EQ(hub_.GetSystemVersion(), "1.01");
  EXPECT_EQ(hub_.GetSlotCount(), 1);
}

TEST(CDeviceZQ, StatusReplyOfTheWrongSizeIsRefused) {
  CDeviceZQ hub;
  // One byte longer than a reply, so that the oversized call below stays inside the buffer.
  std::vector<std::uint8_t> reply(CZQCommonStatus::kSize + 1, 0);
  reply[4] = 1;
  // Starts with a value no call is expected to return, which shows that SetStatusData writes
  // changed even when the answer is 0.
  std::uint32_t changed = 0xFFFFFFFFu;
  ASSERT_TRUE(hub.SetStatusData(reply.data(), CZQCommonStatus::kSize, changed));
  EXPECT_EQ(changed, MIM_CommonStatus);
  EXPECT_EQ(hub.GetCommonStatus().GetANT_DC_OUT(), AntDcOut::_9V);
  EXPECT_TRUE(hub.SetStatusData(reply.data(), CZQCommonStatus::kSize, changed));
  // The same reply is accepted again but differs in nothing: the return value reports acceptance,
  // and changed alone reports a difference.
  EXPECT_EQ(changed, 0u);
  // All zeros would change the antenna output if stored, so the final check for 9 V shows that the
  // refused replies left the record alone.
  reply.assign(reply.size(), 0);
  for (std::uint32_t size : {0u, CZQCommonStatus::kSize - 1, CZQCommonStatus::kSize + 1}) {
    changed = 0xFFFFFFFFu;
    EXPECT_FALSE(hub.SetStatusData(reply.data(), size, changed)) << size;
    EXPECT_EQ(changed, 0u);
  }
  EXPECT_FALSE(hub.SetStatusData(nullptr, CZQCommonStatus::kSize, changed));
  EXPECT_EQ(hub.GetCommonStatus().GetANT_DC_OUT(), AntDcOut::_9V);
}

// --- Connection request ------------------------------------------------------------

class CDeviceZQConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    // The configuration is one shared instance, so it is copied whole and put back in TearDown;
    // otherwise the shortened wait and the single retry would carry over into other tests.
    saved_ = CPollingConfig::GetInstance();
    CPollingConfig::GetInstance().SetWaitResponseTimeout(DT_ZQ, 100);
    CPollingConfig::GetInstance().SetRequestRetryCount(DT_ZQ, 1);
  }
  void TearDown() override { CPollingConfig::GetInstance() = saved_; }
  CPollingConfig saved_;
};

TEST_F(CDeviceZQConnection, HubAsksOnItsOwnPortWithoutPreConnectionAndTakesARefusal) {
  sim::SimDevice device(sim::SimKind::kHub);
  ASSERT_TRUE(device.Start());
  EXPECT_EQ(device.GetUdpPort(), 51012);
  CDeviceZQ hub;
  hub.SetIPAddress(device.GetAddress().c_str());
  std::vector<std::string> removed;
  ASSERT_TRUE(hub.CreateSlot(Table(kTableA), removed));  // mounted receivers change nothing

  EXPECT_TRUE(hub.BeginCommunication());
  device.AddFault(sim::Match::Udp(11), sim::Fault::Refuse(10), 0, 1);
  // A refusal is still an answer from the hub, so communication begins as it does after an
  // acceptance.
  EXPECT_TRUE(hub.BeginCommunication());
  const auto requests = device.Requests(sim::Match::Udp());
  // Two calls and exactly two requests: no other request goes ahead of them, and the refused one
  // is not sent again.
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& r : requests) {
    EXPECT_EQ(r.unit, 6);
    EXPECT_EQ(r.command, 11);
  }
}

TEST_F(CDeviceZQConnection, HubAtAReceiversAddressGetsNoAnswer) {
  tessaly::testing::LogCapture log(2);
  sim::SimDevice device(sim::SimKind::kReceiver);
  ASSERT_TRUE(device.Start());
  CDeviceZQ hub;
  hub.SetIPAddress(device.GetAddress().c_str());
  EXPECT_FALSE(hub.BeginCommunication());
  // No request reached the simulated receiver, so the failure comes from silence on the hub's port
  // and not from a refusal, which would have been accepted.
  EXPECT_EQ(device.Count(sim::Match::Udp()), 0u);
  EXPECT_TRUE(log.Contains("<CDeviceZQ::OnConnectionRequest> <Failed to send command[CONNECTION REQUEST].>"));
}

}  // namespace
}  // namespace ctyx
