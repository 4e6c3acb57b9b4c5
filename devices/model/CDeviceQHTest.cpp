/*
 * Checks how a charger stores, merges, clones and requests its data. Replies are built as zeroed
 * byte blocks with single bytes set, so each expected value or changed bit can be traced to one
 * offset. The merge tests start from a stored charger and a polled clone of it that differs only
 * in its status bytes and version. The connection test talks to a simulated charger and counts the
 * requests that reach it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devices/comm/CPollingConfig.h"
#include "devices/model/CDeviceQH.h"
#include "devices/model/CDeviceZSN.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/ModifiedInfoMask.h"
#include "devices/model/StatusChangeTestHelper.h"
#include "testing/LogCapture.h"
#include "testing/SimDevice.h"

namespace ctyx {
namespace {

using statustest::ChangeList;
using statustest::Changes;

// Offsets of the two slot blocks inside a status reply; adding a record's own byte offset reaches
// one field, as in kSlot1 + 9 for the battery flag of the second slot.
constexpr std::uint32_t kSlot0 = CQHCommonStatus::kSize;
constexpr std::uint32_t kSlot1 = CQHCommonStatus::kSize + CQHSlotStatus::kSize;

// Builds a record in which just the percent byte is set. The byte counts steps of five percent: 19
// reads as 95 and 7 as 35.
CQHSlotStatus SlotRecord(std::int32_t slot, std::uint8_t percentByte) {
  CQHSlotStatus record(slot);
  std::uint8_t raw[CQHSlotStatus::kSize] = {};
  raw[2] = percentByte;
  EXPECT_TRUE(record.SetRawData(raw, sizeof(raw)));
  return record;
}

std::unique_ptr<CDeviceQH> CloneOf(const CDeviceQH& charger) {
  std::unique_ptr<CTyxDevice> copy = CTyxDevice::Clone(&charger);
  // The clone of a charger is itself a charger, which makes the downcast valid; release hands
  // ownership over to the new pointer.
  return std::unique_ptr<CDeviceQH>(static_cast<CDeviceQH*>(copy.release()));
}

TEST(CDeviceQH, NewChargerHasTwoNumberedSlotRecords) {
  CDeviceQH charger;
  EXPECT_EQ(charger.GetType(), DT_QH);
  EXPECT_EQ(charger.GetModel(), Model::QH_HVM1);
  EXPECT_EQ(charger.GetPortTCP(), 51003);
  ASSERT_EQ(charger.GetSlotCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const CQHSlotStatus* slot = charger.GetSlotStatus(i);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetSlotNumber(), i);
    EXPECT_EQ(slot->GetVersion(), TyxVersion(1, 0));
    EXPECT_EQ(*slot, CQHSlotStatus(i));
  }
  EXPECT_EQ(charger.GetSlotStatus(2), nullptr);
  EXPECT_EQ(charger.GetSlotStatus(-1), nullptr);
}

TEST(CDeviceQH, SetSlotStatusStoresOnlyADifferentRecord) {
  CDeviceQH charger;
  // Starts with all bits set, so the zero expected below proves that the call wrote it.
  std::uint32_t changed = 0xFFFFFFFFu;
  EXPECT_TRUE(charger.SetSlotStatus(1, CQHSlotStatus(1), changed));
  EXPECT_EQ(changed, 0u);

  // Byte 19 gives 95 percent, which differs from the stored 0, so the record is written and
  // flagged. Slot 0 must stay as it was.
  EXPECT_TRUE(charger.SetSlotStatus(1, SlotRecord(1, 19), changed));
  EXPECT_EQ(changed, MIM_QHSlot);
  EXPECT_EQ(charger.GetSlotStatus(1)->GetPercent(), 95);
  EXPECT_EQ(charger.GetSlotStatus(0)->GetPercent(), 0);

  // The slot number is part of the record.
  EXPECT_TRUE(charger.SetSlotStatus(0, CQHSlotStatus(5), changed));
  EXPECT_EQ(changed, MIM_QHSlot);
  EXPECT_EQ(charger.GetSlotStatus(0)->GetSlotNumber(), 5);

  for (int i : {-1, 2}) {
    changed = 0xFFFFFFFFu;
    EXPECT_FALSE(charger.SetSlotStatus(i, SlotRecord(1, 3), changed)) << i;
    EXPECT_EQ(changed, 0u);
  }
}

class CDeviceQHStatusReply : public ::testing::Test {
 protected:
  // A full-size reply of zeros; each test sets the bytes it needs. Take can pass a size other than
  // the buffer's.
  CDeviceQHStatusReply() : reply_(CDeviceQH::kStatusDataSize, 0) {}
  bool Take(std::uint32_t size) { return charger_.SetStatusData(reply_.data(), size, changed_); }

  CDeviceQH charger_;
  std::vector<std::uint8_t> reply_;
  std::uint32_t changed_ = 0xFFFFFFFFu;
};

TEST_F(CDeviceQHStatusReply, SplitsIntoCommonAndSlotRecordsAndFlagsWhatDiffered) {
  ASSERT_EQ(CDeviceQH::kStatusDataSize, 128u);
  std::memcpy(reply_.data(), "Charger A       ", 16);
  // 10 steps of five percent give the 50 expected for the first slot, while the battery flag is
  // set in the second slot alone. Mixed-up slot offsets would therefore show.
  reply_[kSlot0 + 2] = 10;
  reply_[kSlot1 + 9] = 1;
  ASSERT_TRUE(Take(128));
  EXPECT_EQ(changed_, MIM_CommonStatus | MIM_QHSlot);
  EXPECT_EQ(charger_.GetCommonStatus().get_QH_NAME(), "Charger A");
  EXPECT_EQ(charger_.GetSlotStatus(0)->GetPercent(), 50);
  EXPECT_FALSE(charger_.GetSlotStatus(0)->HasBattery());
  EXPECT_TRUE(charger_.GetSlotStatus(1)->HasBattery());
  EXPECT_EQ(charger_.GetSlotStatus(1)->GetSlotNumber(), 1);

  // The same bytes again match what is stored, so no bit may be set although the reply is
  // accepted.
  ASSERT_TRUE(Take(128));
  EXPECT_EQ(changed_, 0u);
  reply_[kSlot1 + 2] = 4;
  ASSERT_TRUE(Take(128));
  EXPECT_EQ(changed_, MIM_QHSlot);
  // Byte 25 lies in the common block. The slot byte changed before is already stored, so
  // MIM_CommonStatus must come alone.
  reply_[25] = 1;
  ASSERT_TRUE(Take(128));
  EXPECT_EQ(changed_, MIM_CommonStatus);
}

// A short or long reply never blanks what the charger last reported.
TEST_F(CDeviceQHStatusReply, ReplyOfAnotherSizeIsRefusedAndChangesNothing) {
  std::memcpy(reply_.data(), "Charger A       ", 16);
  reply_[kSlot0 + 2] = 10;
  ASSERT_TRUE(Take(128));
  // Built first and assigned afterwards, because the list of unique_ptr slot records cannot be
  // copy-constructed.
  CDeviceQH before;
  before = charger_;
  // The buffer grows to the largest size tried, so no call names more bytes than exist. Its zeros
  // would visibly blank the name and percent if a reply were taken.
  reply_.assign(200, 0);
  for (std::uint32_t size : {0u, 64u, 100u, 127u, 129u, 200u}) {
    changed_ = 0xFFFFFFFFu;
    EXPECT_FALSE(Take(size)) << size;
    EXPECT_EQ(changed_, 0u);
  }
  // Null data is refused even with the right size.
  EXPECT_FALSE(charger_.SetStatusData(nullptr, 128, changed_));
  EXPECT_EQ(charger_.GetCommonStatus(), before.GetCommonStatus());
  EXPECT_EQ(*charger_.GetSlotStatus(0), *before.GetSlotStatus(0));
  EXPECT_EQ(charger_.GetSlotStatus(0)->GetPercent(), 50);
}

TEST(CDeviceQH, VersionReplyTakesTextUpToNulWithoutTrailingBlanks) {
  CDeviceQH charger;
  charger.SetSystemVersion("0.90");
  std::uint32_t changed = 0;
  ASSERT_TRUE(charger.SetVersionData("1.23\0\0\0\0", 8, changed));
  EXPECT_EQ(charger.GetSystemVersion(), "1.23");
  EXPECT_EQ(changed, MIM_BasicInfo);
  // Blanks instead of NULs after the text give the same 1.23, so nothing has changed.
  ASSERT_TRUE(charger.SetVersionData("1.23    ", 8, changed));
  EXPECT_EQ(changed, 0u);
  // Only blanks at the end are dropped; the one inside the text stays.
  ASSERT_TRUE(charger.SetVersionData("V1 2.00 ", 8, changed));
  EXPECT_EQ(charger.GetSystemVersion(), "V1 2.00");
  EXPECT_EQ(changed, MIM_BasicInfo);
  // Any size: a shorter or longer text, a refusal's one byte, nothing at all.
  ASSERT_TRUE(charger.SetVersionData("9.9", 3, changed));
  EXPECT_EQ(charger.GetSystemVersion(), "9.9");
  ASSERT_TRUE(charger.SetVersionData("10.0.1-beta", 11, changed));
  EXPECT_EQ(charger.GetSystemVersion(), "10.0.1-beta");
  // A single NUL gives an empty text, which differs from 10.0.1-beta and is flagged. The empty
  // reply after it then finds the text already empty and reports 0.
  ASSERT_TRUE(charger.SetVersionData("\0", 1, changed));
  EXPECT_EQ(charger.GetSystemVersion(), "");
  EXPECT_EQ(changed, MIM_BasicInfo);
  ASSERT_TRUE(charger.SetVersionData(nullptr, 0, changed));
  EXPECT_EQ(changed, 0u);
  EXPECT_FALSE(charger.SetVersionData(nullptr, 8, changed));
  EXPECT_EQ(changed, 0u);
}

class CDeviceQHMerge : public ::testing::Test {
 protected:
  void SetUp() override {
    stored_.SetHandle(0x8100);
    stored_.SetIPAddress("10.2.0.1");
    // The clone takes over handle and address, so the two objects stand for the same charger
    // before and after a poll.
    polled_ = CloneOf(stored_);
    std::vector<std::uint8_t> reply(CDeviceQH::kStatusDataSize, 0);
    reply[24] = 1;           // CHARGE_MODE
    // 21 steps of five percent would be 105; the value read is limited to 100, as the tests below
    // expect.
    reply[kSlot0 + 2] = 21;  // PERCENT of slot 1
    reply[kSlot1 + 3] = 12;  // BatteryVoltage1 of slot 2
    reply[kSlot1 + 4] = 34;
    std::uint32_t changed = 0;
    ASSERT_TRUE(polled_->SetStatusData(reply.data(), CDeviceQH::kStatusDataSize, changed));
    polled_->SetSystemVersion("2.00");
  }

  CDeviceQH stored_;
  std::unique_ptr<CDeviceQH> polled_;
  ModifiedDeviceInfo changes_;
};

TEST_F(CDeviceQHMerge, SlotBitListsTheChangesOfEachSlotRecord) {
  ASSERT_TRUE(stored_.UpdateFrom(polled_.get(), MIM_QHSlot, changes_));
  // Paths number the slots from 1 while GetSlotStatus counts from 0. The voltage joins two bytes,
  // whole volts and hundredths: 12 and 34 give 12.34.
  EXPECT_EQ(Changes(changes_), (ChangeList{{"/device/QH/SlotStatus[1]/PERCENT", "u8:100"},
                                           {"/device/QH/SlotStatus[2]/BatteryVoltage1", "f:12.34"}}));
  EXPECT_EQ(*stored_.GetSlotStatus(0), *polled_->GetSlotStatus(0));
  EXPECT_EQ(*stored_.GetSlotStatus(1), *polled_->GetSlotStatus(1));
  // The polled charger differs here as well, but its bits were not in the mask, so common record
  // and version keep their old values.
  EXPECT_EQ(stored_.GetCommonStatus().get_CHARGE_MODE(), QHChargeMode::NORMAL);
  EXPECT_EQ(stored_.GetSystemVersion(), "");
}

TEST_F(CDeviceQHMerge, CommonBitAloneLeavesTheSlotRecords) {
  ASSERT_TRUE(stored_.UpdateFrom(polled_.get(), MIM_CommonStatus, changes_));
  EXPECT_EQ(Changes(changes_), (ChangeList{{"/device/QH/CommonStatus/CHARGE_MODE", "u8:1"}}));
  EXPECT_EQ(*stored_.GetSlotStatus(0), CQHSlotStatus(0));
  EXPECT_EQ(*stored_.GetSlotStatus(1), CQHSlotStatus(1));
}

TEST_F(CDeviceQHMerge, BasicInformationTakesTheWholeChargerWithoutListing) {
  ASSERT_TRUE(stored_.UpdateFrom(polled_.get(), MIM_BasicInfo, changes_));
  // A whole-charger update overwrites the records directly, so the list stays empty even though
  // status values did change.
  EXPECT_TRUE(changes_.IsEmpty());
  EXPECT_EQ(stored_.GetSystemVersion(), "2.00");
  EXPECT_EQ(stored_.GetCommonStatus(), polled_->GetCommonStatus());
  EXPECT_EQ(*stored_.GetSlotStatus(1), *polled_->GetSlotStatus(1));
  EXPECT_EQ(stored_.GetHandle(), 0x8100u);
  EXPECT_EQ(stored_.GetIPAddress(), "10.2.0.1");
}

TEST_F(CDeviceQHMerge, UpdatesFromAnotherKindFailAndChangeNothing) {
  CDeviceZSN remote;
  remote.SetSystemVersion("9.99");
  EXPECT_FALSE(stored_.UpdateFrom(&remote));
  // The kind is checked before the mask, so even a mask with all three bits takes nothing from the
  // other device.
  EXPECT_FALSE(stored_.UpdateFrom(&remote, MIM_BasicInfo | MIM_CommonStatus | MIM_QHSlot, changes_));
  EXPECT_FALSE(stored_.UpdateFrom(nullptr, MIM_QHSlot, changes_));
  EXPECT_EQ(stored_.GetSystemVersion(), "");
  EXPECT_TRUE(changes_.IsEmpty());
  // A copy from another kind takes only the base part.
  std::uint32_t changed = 0;
  ASSERT_TRUE(stored_.SetSlotStatus(0, SlotRecord(0, 7), changed));
  // The base reference selects the base assignment, which accepts a device of another kind. The
  // version comes across, while the type and the slot's 35 percent (7 steps of five) remain.
  static_cast<CTyxDevice&>(stored_) = remote;
  EXPECT_EQ(stored_.GetSystemVersion(), "9.99");
  EXPECT_EQ(stored_.GetType(), DT_QH);
  EXPECT_EQ(stored_.GetSlotStatus(0)->GetPercent(), 35);
}

TEST_F(CDeviceQHMerge, CloneCopiesTheRecordsIntoRecordsOfItsOwn) {
  std::unique_ptr<CDeviceQH> copy = CloneOf(*polled_);
  EXPECT_EQ(copy->GetHandle(), 0x8100u);
  EXPECT_EQ(copy->GetSystemVersion(), "2.00");
  EXPECT_EQ(copy->GetCommonStatus(), polled_->GetCommonStatus());
  ASSERT_EQ(copy->GetSlotCount(), 2);
  for (int i = 0; i < 2; ++i) {
    // The addresses must differ while the contents match; a shared record would let an edit of the
    // copy reach the original.
    EXPECT_NE(copy->GetSlotStatus(i), polled_->GetSlotStatus(i));
    EXPECT_EQ(*copy->GetSlotStatus(i), *polled_->GetSlotStatus(i));
  }
  std::uint32_t changed = 0;
  ASSERT_TRUE(copy->SetSlotStatus(0, CQHSlotStatus(0), changed));
  EXPECT_EQ(polled_->GetSlotStatus(0)->GetPercent(), 100);
}

TEST(CDeviceQH, OfflineChargeModeEditsTheStoredRecord) {
  CDeviceQH charger;
  charger.SetChargeMode(QHChargeMode::SLOW);
  EXPECT_EQ(charger.GetCommonStatus().get_CHARGE_MODE(), QHChargeMode::SLOW);
}

// --- Connection request ------------------------------------------------------------

class CDeviceQHConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    // The polling configuration is one shared instance. A copy is kept and put back in TearDown,
    // so the short timeout and single retry do not leak into other tests.
    saved_ = CPollingConfig::GetInstance();
    CPollingConfig::GetInstance().SetWaitResponseTimeout(DT_QH, 100);
    CPollingConfig::GetInstance().SetRequestRetryCount(DT_QH, 1);
  }
  void TearDown() override { CPollingConfig::GetInstance() = saved_; }
  CPollingConfig saved_;
};

TEST_F(CDeviceQHConnection, ChargerAsksOnItsOwnPortAndTakesARefusalAsAnAnswer) {
  tessaly::testing::LogCapture log(2);
  sim::SimDevice device(sim::SimKind::kCharger);
  ASSERT_TRUE(device.Start());
  EXPECT_EQ(device.GetUdpPort(), 51013);
  CDeviceQH charger;
  charger.SetIPAddress(device.GetAddress().c_str());
  device.AddFault(sim::Match::Udp(11), sim::Fault::Refuse(10), 0, 1);
  EXPECT_TRUE(charger.BeginCommunication());
  EXPECT_TRUE(charger.BeginCommunication());
  const auto requests = device.Requests(sim::Match::Udp());
  // Two calls made two requests, so the refusal ended its call as an answer and caused no retry.
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& r : requests) {
    EXPECT_EQ(r.unit, 8);
    EXPECT_EQ(r.command, 11);
  }
  EXPECT_TRUE(log.Contains("<CDeviceQH::OnConnectionRequest> <OK>"));

  device.AddFault(sim::Match::Udp(11), sim::Fault::NoAnswer(), 0, 0);
  EXPECT_FALSE(charger.BeginCommunication());
  // The two requests from before plus two unanswered attempts make 4.
  EXPECT_EQ(device.Count(sim::Match::Udp()), 4u);  // retry count 1: two attempts
  EXPECT_TRUE(log.Contains("<CDeviceQH::OnConnectionRequest> <Failed to send command[CONNECTION REQUEST].>"));
}

}  // namespace
}  // namespace ctyx
