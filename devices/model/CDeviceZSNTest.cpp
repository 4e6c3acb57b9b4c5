/*
 * Checks how a remote unit parses its replies, merges and clones its state, and asks for a
 * connection. The parsing tests feed hand-built byte blocks and look at both the stored texts and
 * the changed mask. The merge tests start from a blank stored unit and a polled clone that has
 * received replies, so whatever arrives in the stored unit must come from the update. The
 * connection test runs against simulated devices with a temporarily altered polling configuration.
 */
#include <gtest/gtest.h>

#include <algorithm>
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

// Builds a 20-byte reply with fields at offsets 0, 4 and 12. Longer texts are cut to the field
// width; shorter ones leave zero bytes behind them, which serve as the terminator.
std::vector<std::uint8_t> VersionReply(const char* package, const char* main, const char* rm) {
  std::vector<std::uint8_t> reply(CDeviceZSN::kVersionDataSize, 0);
  std::memcpy(reply.data(), package, std::min<std::size_t>(std::strlen(package), 4));
  std::memcpy(reply.data() + 4, main, std::min<std::size_t>(std::strlen(main), 8));
  std::memcpy(reply.data() + 12, rm, std::min<std::size_t>(std::strlen(rm), 8));
  return reply;
}

// Clone hands back a base pointer, so ownership is released and wrapped again under the derived
// type. The cast relies on the clone having the type of its source.
std::unique_ptr<CDeviceZSN> CloneOf(const CDeviceZSN& remote) {
  std::unique_ptr<CTyxDevice> copy = CTyxDevice::Clone(&remote);
  return std::unique_ptr<CDeviceZSN>(static_cast<CDeviceZSN*>(copy.release()));
}

TEST(CDeviceZSN, NewRemoteUnitHasEmptyVersionsAndAZeroNameBlock) {
  CDeviceZSN remote;
  EXPECT_EQ(remote.GetType(), DT_ZSN);
  EXPECT_EQ(remote.GetModel(), Model::ZSN_10);
  EXPECT_EQ(remote.GetPortTCP(), 51001);
  EXPECT_EQ(remote.GetMainCPUVersion(), "");
  EXPECT_EQ(remote.GetRmCPUVersion(), "");
  EXPECT_EQ(remote.GetCommonStatus(), CZSNCommonStatus());
  // A null pointer has to be turned into an empty text, because assigning null to a std::string is
  // undefined behaviour.
  remote.SetMainCPUVersion(nullptr);
  EXPECT_EQ(remote.GetMainCPUVersion(), "");
}

TEST(CDeviceZSN, VersionReplyFillsThePackageAndBothCPUVersions) {
  CDeviceZSN remote;
  std::uint32_t changed = 0;
  ASSERT_TRUE(remote.SetVersionData(VersionReply("1.00", "2.10", "3.20").data(), 20, changed));
  EXPECT_EQ(remote.GetSystemVersion(), "1.00");
  EXPECT_EQ(remote.GetMainCPUVersion(), "2.10");
  EXPECT_EQ(remote.GetRmCPUVersion(), "3.20");
  EXPECT_EQ(changed, MIM_BasicInfo);

  // The main CPU text now fills all 8 bytes with four trailing blanks. They are dropped before the
  // comparison, so it still equals the stored 2.10 and no change is reported.
  ASSERT_TRUE(remote.SetVersionData(VersionReply("1.00", "2.10    ", "3.20").data(), 20, changed));
  EXPECT_EQ(changed, 0u);
  // A change in any one text counts; a field filled to its width has no NUL.
  ASSERT_TRUE(remote.SetVersionData(VersionReply("1.00", "2.10", "3.21-abc").data(), 20, changed));
  EXPECT_EQ(changed, MIM_BasicInfo);
  EXPECT_EQ(remote.GetRmCPUVersion(), "3.21-abc");
  EXPECT_EQ(remote.GetMainCPUVersion(), "2.10");
}

// A reply of the wrong size keeps the versions the unit reported before.
TEST(CDeviceZSN, VersionReplyOfAnotherSizeKeepsTheStoredTexts) {
  CDeviceZSN remote;
  std::uint32_t changed = 0;
  ASSERT_TRUE(remote.SetVersionData(VersionReply("1.00", "2.10", "3.20").data(), 20, changed));
  // The buffer is as long as the largest size tried, so no call can read past its end. Its zero
  // bytes would blank the stored texts if a wrong size were accepted.
  const std::vector<std::uint8_t> blank(32, 0);
  for (std::uint32_t size : {0u, 4u, 19u, 21u, 32u}) {
    // Setting all bits first proves that the refused call itself clears changed, rather than
    // leaving an earlier 0 in place.
    changed = 0xFFFFFFFFu;
    EXPECT_FALSE(remote.SetVersionData(blank.data(), size, changed)) << size;
    EXPECT_EQ(changed, 0u);
  }
  EXPECT_FALSE(remote.SetVersionData(nullptr, 20, changed));
  EXPECT_EQ(remote.GetSystemVersion(), "1.00");
  EXPECT_EQ(remote.GetMainCPUVersion(), "2.10");
  EXPECT_EQ(remote.GetRmCPUVersion(), "3.20");
}

TEST(CDeviceZSN, StatusReplyTakesExactlySixteenBytes) {
  CDeviceZSN remote;
  std::uint32_t changed = 0;
  // Eight characters and eight blanks make the 16 bytes of the record; the array's terminating NUL
  // is a 17th byte that is not passed on.
  const char name[] = "Remote 1        ";
  ASSERT_TRUE(remote.SetStatusData(name, 16, changed));
  EXPECT_EQ(changed, MIM_CommonStatus);
  EXPECT_EQ(remote.GetCommonStatus().get_ZSN_NAME(), "Remote 1");
  // The same bytes again parse to an equal record, so the reply is accepted but reports no change.
  ASSERT_TRUE(remote.SetStatusData(name, 16, changed));
  EXPECT_EQ(changed, 0u);
  const std::vector<std::uint8_t> blank(17, 0);
  for (std::uint32_t size : {0u, 15u, 17u}) {
    changed = 0xFFFFFFFFu;
    EXPECT_FALSE(remote.SetStatusData(blank.data(), size, changed)) << size;
    EXPECT_EQ(changed, 0u);
  }
  EXPECT_EQ(remote.GetCommonStatus().get_ZSN_NAME(), "Remote 1");
}

// Both units share handle and address; they differ in the three version texts and the name, which
// only polled_ has received.
class CDeviceZSNMerge : public ::testing::Test {
 protected:
  void SetUp() override {
    stored_.SetHandle(0x9100);
    stored_.SetIPAddress("10.3.0.1");
    // The clone is taken after the handle and address are set, so that it carries them, and before
    // the replies, so that stored_ stays blank.
    polled_ = CloneOf(stored_);
    std::uint32_t changed = 0;
    ASSERT_TRUE(polled_->SetVersionData(VersionReply("1.00", "2.10", "3.20").data(), 20, changed));
    ASSERT_TRUE(polled_->SetStatusData("Remote 2        ", 16, changed));
  }
  CDeviceZSN stored_;
  std::unique_ptr<CDeviceZSN> polled_;
  ModifiedDeviceInfo changes_;
};

TEST_F(CDeviceZSNMerge, StatusBitListsTheNameOnly) {
  // Without the basic information bit the call goes to the record's own merge, which lists the
  // changed name and leaves the version texts empty.
  ASSERT_TRUE(stored_.UpdateFrom(polled_.get(), MIM_CommonStatus, changes_));
  EXPECT_EQ(Changes(changes_), (ChangeList{{"/device/ZSN/CommonStatus/ZSN_NAME", "s:Remote 2"}}));
  EXPECT_EQ(stored_.GetMainCPUVersion(), "");
  EXPECT_EQ(stored_.GetSystemVersion(), "");
}

TEST_F(CDeviceZSNMerge, BasicInformationTakesVersionsAndRecord) {
  ASSERT_TRUE(stored_.UpdateFrom(polled_.get(), MIM_BasicInfo, changes_));
  // The name did change, but the full copy is not given the change list, so the list stays empty.
  EXPECT_TRUE(changes_.IsEmpty());
  EXPECT_EQ(stored_.GetSystemVersion(), "1.00");
  EXPECT_EQ(stored_.GetMainCPUVersion(), "2.10");
  EXPECT_EQ(stored_.GetRmCPUVersion(), "3.20");
  EXPECT_EQ(stored_.GetCommonStatus(), polled_->GetCommonStatus());
  EXPECT_EQ(stored_.GetHandle(), 0x9100u);
}

TEST_F(CDeviceZSNMerge, CloneCarriesAllThreeVersionTexts) {
  std::unique_ptr<CDeviceZSN> copy = CloneOf(*polled_);
  EXPECT_EQ(copy->GetSystemVersion(), "1.00");
  EXPECT_EQ(copy->GetMainCPUVersion(), "2.10");
  EXPECT_EQ(copy->GetRmCPUVersion(), "3.20");
  EXPECT_EQ(copy->GetCommonStatus(), polled_->GetCommonStatus());
  EXPECT_EQ(copy->GetHandle(), 0x9100u);
  EXPECT_EQ(copy->GetIPAddress(), "10.3.0.1");
}

TEST_F(CDeviceZSNMerge, UpdatesFromAChargerFail) {
  CDeviceQH charger;
  charger.SetSystemVersion("9.99");
  EXPECT_FALSE(stored_.UpdateFrom(&charger));
  // The type check comes before the mask is looked at, so even with both bits set nothing is
  // copied or listed.
  EXPECT_FALSE(stored_.UpdateFrom(&charger, MIM_BasicInfo | MIM_CommonStatus, changes_));
  EXPECT_FALSE(stored_.UpdateFrom(nullptr));
  EXPECT_EQ(stored_.GetSystemVersion(), "");
  EXPECT_TRUE(changes_.IsEmpty());
}

// --- Connection request ------------------------------------------------------------

class CDeviceZSNConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    // The configuration is one shared instance, so a copy is kept here and put back in TearDown;
    // otherwise the altered timeout and retry count would leak into later tests.
    saved_ = CPollingConfig::GetInstance();
    CPollingConfig::GetInstance().SetWaitResponseTimeout(DT_ZSN, 100);
    CPollingConfig::GetInstance().SetRequestRetryCount(DT_ZSN, 1);
  }
  void TearDown() override { CPollingConfig::GetInstance() = saved_; }
  CPollingConfig saved_;
};

TEST_F(CDeviceZSNConnection, RemoteUnitAsksOnItsOwnPortAndTakesARefusalAsAnAnswer) {
  tessaly::testing::LogCapture log(2);
  sim::SimDevice device(sim::SimKind::kRemote);
  ASSERT_TRUE(device.Start());
  EXPECT_EQ(device.GetUdpPort(), 51011);
  CDeviceZSN remote;
  remote.SetIPAddress(device.GetAddress().c_str());
  // The simulator refuses the connection request, command 11. BeginCommunication must still
  // succeed, because a refusal also shows that the unit is there.
  device.AddFault(sim::Match::Udp(11), sim::Fault::Refuse(10), 0, 1);
  EXPECT_TRUE(remote.BeginCommunication());
  const auto requests = device.Requests(sim::Match::Udp());
  // This has to be an assertion that ends the test, since the next lines read element 0. A count
  // of one also shows that the refusal was not followed by a repeat.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].unit, 2);
  EXPECT_EQ(requests[0].command, 11);
  EXPECT_TRUE(log.Contains("<CDeviceZSN::OnConnectionRequest> <OK>"));

  // A remote unit at a charger's address is never reached: wrong port.
  sim::SimDevice charger(sim::SimKind::kCharger);
  ASSERT_TRUE(charger.Start());
  // The same object is pointed at the other simulator, so only the address changes. The zero count
  // below separates a request that never arrived from one that arrived and went unanswered.
  remote.SetIPAddress(charger.GetAddress().c_str());
  EXPECT_FALSE(remote.BeginCommunication());
  EXPECT_EQ(charger.Count(sim::Match::Udp()), 0u);
}

}  // namespace
}  // namespace ctyx
