// Devices rebuilt from workspace records: storing them again gives the same
// records, and the bytes no record carries are as a restored device has them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceQH.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/CDeviceZSN.h"
#include "devices/model/ZQSlot.h"
#include "files/CGNF3File.h"
#include "files/GNFDeviceRestore.h"
#include "testing/FileBuilder.h"
#include "testing/WorkspaceSamples.h"

namespace ctyx {
namespace {

using tessaly::testing::FileBuilder;
using Bytes = std::vector<std::uint8_t>;

// Copies raw memory into a vector, so that a comparison covers reserved bytes as well as named
// fields and a failure prints the bytes.
Bytes Image(const void* record, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(record);
  return Bytes(p, p + size);
}

class GNFDeviceRestoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Bytes bytes = FileBuilder::Bytes("gnf3_full.gnf");
    // A fatal failure here makes the test framework skip the test body, so the tests can index the
    // record lists without asking whether the load worked.
    ASSERT_TRUE(workspace_.LoadExFromMemory(bytes.data(), bytes.size(), "full"));
  }
  // Fresh for each test, and alive for the whole test body, which works with record pointers
  // obtained from it.
  CGNF3File workspace_;
};

// A round trip: record to device, device to a record of a second workspace, then a byte comparison
// with the source.
TEST_F(GNFDeviceRestoreTest, StoringRestoredDevicesGivesTheSameRecords) {
  CGNF3File again;
  for (const tagDIOPropGNX3* record : workspace_.GetGNX3s()) {
    // Mounted receivers are not added on their own. They have to come back through AddZQ with
    // their hub, or the size check below fails.
    if (record->Common.SUB_FLAG != 1) {
      ASSERT_TRUE(again.AddGNX(*GNFDeviceRestore::CreateGNX(*record), false));
    }
  }
  for (const tagGNF2ZSN* record : workspace_.GetZSNs())
    ASSERT_TRUE(again.AddZSN(*GNFDeviceRestore::CreateZSN(*record)));
  for (const tagDIOPropZQ* record : workspace_.GetZQs()) {
    ASSERT_TRUE(again.AddZQ(*GNFDeviceRestore::CreateZQ(workspace_, *record)));
  }
  for (const tagDIOPropQH* record : workspace_.GetQHs())
    ASSERT_TRUE(again.AddQH(*GNFDeviceRestore::CreateQH(*record)));

  // Fatal, so that the loop never indexes past the shorter list. Comparing by position also
  // demands the same order of records.
  ASSERT_EQ(again.GetGNX3s().size(), workspace_.GetGNX3s().size());
  for (std::size_t i = 0; i < again.GetGNX3s().size(); ++i) {
    // 676 is the whole record: a 160-byte head and two channel blocks of 258 bytes.
    EXPECT_EQ(Image(again.GetGNX3s()[i], 676), Image(workspace_.GetGNX3s()[i], 676)) << "receiver " << i;
  }
  EXPECT_EQ(Image(again.GetZSNs()[0], 64), Image(workspace_.GetZSNs()[0], 64));
  EXPECT_EQ(Image(again.GetZQs()[0], 80), Image(workspace_.GetZQs()[0], 80));
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_EQ(Image(again.GetQHs()[i], 64), Image(workspace_.GetQHs()[i], 64));
}

// Reads the raw images directly, so that a wrong offset is caught even where storing the device
// again would undo it.
TEST_F(GNFDeviceRestoreTest, AReceiverCarriesOnlyWhatItsRecordHolds) {
  const tagDIOPropGNX3& record = *workspace_.GetGNX3s()[0];
  auto device = GNFDeviceRestore::CreateGNX(record);
  EXPECT_EQ(device->GetModel(), Model::GNX_K30);
  EXPECT_EQ(device->GetIPAddress(), "192.168.1.10");
  EXPECT_EQ(static_cast<int>(device->GetDestination()), 53);
  EXPECT_FALSE(device->IsAlive());
  const CGNXCommonStatus& common = device->GetCommonStatus();
  // TyxVersion(2, 0) reads back with the major number in the upper 16 bits.
  EXPECT_EQ(common.GetVersion().GetVersion(), 0x20000u);
  const std::uint8_t* c = common.GetRawData().raw;
  EXPECT_EQ(c[3], record.Common.ANT_ATT_a);  // raw 2..7 take record 32..37
  EXPECT_EQ(c[80], record.Common.ANT_ATT_a);
  // Raw 87 and 88 are checked as a pair because the record stores these two fields in reverse
  // order.
  EXPECT_EQ(c[87], record.Common.OUTPUT_SWAP);
  EXPECT_EQ(c[88], record.Common.RX_SETTING_LOCK);
  EXPECT_EQ(Image(c + 8, 16), Image(record.Common.RECEIVER_NAME, 16));  // NUL bytes stay NUL
  // No record field supplies raw 0 or raw 133.
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[133], 0);

  const CGNXChannelStatus& ch = device->GetChannelStatus(CH_2);
  EXPECT_EQ(ch.GetChannel(), CH_2);
  EXPECT_EQ(ch.GetFrequency(), 0.0);
  const std::uint8_t* rx = ch.GetRxStatus().GetRawData().raw;
  EXPECT_EQ(rx[11], 0x3E);
  EXPECT_EQ(rx[25], 0);
  // Bytes 0x01 and 0x23 give 0x0123. The unary plus makes an int copy of CH, because EXPECT_EQ
  // takes references and CH is a member of a packed struct.
  EXPECT_EQ((rx[13] << 8) | rx[14], +record.Ch[1].Rx.CH);
  const std::uint8_t* rm = ch.GetRmStatus().GetRawData().raw;
  EXPECT_EQ(rm[0], 1);
  EXPECT_EQ(rm[2], record.Ch[1].Rm.RM_SETTING);
  EXPECT_EQ(Image(rm + 5, 16), Image(record.Ch[1].Tx.TX_NAME, 16));
  EXPECT_EQ(ch.GetMetaData().GetVersion().GetVersion(), 0x10000u);
  EXPECT_EQ(Image(ch.GetMetaData().GetRawData().raw + 40, 2), Image(record.Ch[1].Tx.RF_POWER, 2));
}

// In the sample hub slots 0 and 2 name receivers and slot 1 names none, so both outcomes of the
// slot loop are seen.
TEST_F(GNFDeviceRestoreTest, AHubGetsItsMountedReceiversBack) {
  auto hub = GNFDeviceRestore::CreateZQ(workspace_, *workspace_.GetZQs()[0]);
  EXPECT_EQ(hub->GetModel(), Model::ZQ_10);
  EXPECT_EQ(hub->GetIPAddress(), "10.0.2.1");
  ASSERT_EQ(hub->GetSlotCount(), 3);
  EXPECT_EQ(hub->GetMountedReceiver(1), nullptr);
  const CDeviceGNX* first = hub->GetMountedReceiver(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetIPAddress(), "10.0.2.11");
  EXPECT_EQ(first->GetModel(), Model::GNX_K20V);
  // Taking over the record's state must not clear the handle of the slot's receiver.
  EXPECT_NE(first->GetHandle(), 0u);
  // The mounted receiver took the state of its own record.
  EXPECT_EQ(first->GetCommonStatus().get_RECEIVER_NAME(), "Slot One");
  EXPECT_FALSE(first->IsAlive());
  EXPECT_EQ(hub->GetMountedReceiver(2)->GetCommonStatus().get_RECEIVER_NAME(), "Slot Three");
  EXPECT_EQ(hub->GetCommonStatus().get_ZQ_NAME(), "Hub Main");
}

// Separates the two steps of filling a slot: position 0 yields a model and an address, but no
// SUB_FLAG 1 record has that address, so no state follows and the name stays empty.
TEST_F(GNFDeviceRestoreTest, ASlotNamingATopLevelRecordGetsOnlyItsModelAndAddress) {
  // A copy, so that the slot bytes can be changed without touching the workspace.
  tagDIOPropZQ record = *workspace_.GetZQs()[0];
  record.SLOT_GNX[0] = 0;    // the first top-level receiver, SUB_FLAG 0
  record.SLOT_GNX[2] = 200;  // beyond the list
  auto hub = GNFDeviceRestore::CreateZQ(workspace_, record);
  const CDeviceGNX* mounted = hub->GetMountedReceiver(0);
  ASSERT_NE(mounted, nullptr);
  EXPECT_EQ(mounted->GetIPAddress(), "192.168.1.10");
  EXPECT_EQ(mounted->GetModel(), Model::GNX_K30);
  EXPECT_EQ(mounted->GetCommonStatus().get_RECEIVER_NAME(), "");
  EXPECT_EQ(hub->GetMountedReceiver(2), nullptr);
}

TEST_F(GNFDeviceRestoreTest, RemoteUnitsAndChargersTakeTheirNamesModesAndAddresses) {
  auto unit = GNFDeviceRestore::CreateZSN(*workspace_.GetZSNs()[0]);
  EXPECT_EQ(unit->GetModel(), Model::ZSN_10);
  EXPECT_EQ(unit->GetIPAddress(), "10.0.1.1");
  EXPECT_EQ(unit->GetCommonStatus().get_ZSN_NAME(), "Remote 1");
  // Unlike CreateGNX, CreateZSN does not switch the alive state off.
  EXPECT_TRUE(unit->IsAlive());
  auto charger = GNFDeviceRestore::CreateQH(*workspace_.GetQHs()[0]);
  EXPECT_EQ(charger->GetIPAddress(), "10.0.3.1");
  const std::uint8_t* q = charger->GetCommonStatus().GetRawData().raw;
  // The record's CHARGE_MODE, carried over unchanged.
  EXPECT_EQ(q[24], 255);
  EXPECT_EQ(Image(q + 27, 4), (Bytes{10, 0, 3, 1}));
  EXPECT_EQ(charger->GetCommonStatus().GetVersion().GetVersion(), 0x10000u);
}

}  // namespace
}  // namespace ctyx
