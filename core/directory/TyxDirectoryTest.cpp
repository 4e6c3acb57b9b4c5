/*
 * Exercises the directory with real device objects: lookups, removal, sorting, copying, updating,
 * moving and a used-up handle counter. The helpers AddNew and AddHub fill a directory and return
 * plain pointers to devices it owns, which the tests then compare by identity. Handles come from a
 * counter shared by the whole process, so the tests compare handles with each other instead of
 * expecting fixed numbers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/directory/TyxDirectory.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/ModifiedInfoMask.h"

namespace ctyx {
namespace {

// The plain pointer is taken before Add empties the unique_ptr. It may be used until the directory
// removes the device or is destroyed.
CTyxDevice* AddNew(TyxDirectory& directory, DeviceType type, const char* ip) {
  std::unique_ptr<CTyxDevice> device = CTyxDevice::CreateDevice(type, Model::Unknown, ip);
  CTyxDevice* stored = device.get();
  EXPECT_TRUE(directory.Add(device, true));
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(stored->GetParentDirectory(), &directory);
  return stored;
}

// A hub with receivers in slots 0 and 2.
CDeviceZQ* AddHub(TyxDirectory& directory, const char* ip, const char* slot0, const char* slot2) {
  auto* hub = static_cast<CDeviceZQ*>(AddNew(directory, DT_ZQ, ip));
  EXPECT_TRUE(hub->AddSlot(0, Model::GNX_K10, true, slot0));
  EXPECT_TRUE(hub->AddSlot(2, Model::GNX_K10, true, slot2));
  return hub;
}

TEST(TyxDirectory, LookupsReachHubMountedReceiversButRemovalIgnoresThem) {
  TyxDirectory directory;
  CTyxDevice* rx = AddNew(directory, DT_GNX, "192.168.0.10");
  CDeviceZQ* hub = AddHub(directory, "192.168.0.2", "192.168.0.1", "192.168.0.3");
  CTyxDevice* mounted = hub->GetMountedReceiver(2);
  ASSERT_NE(mounted, nullptr);
  EXPECT_EQ(directory.FindByHandle(mounted->GetHandle()), mounted);
  EXPECT_EQ(directory.FindByHandle(hub->GetHandle()), hub);
  // Exact text: 192.168.0.1 is a mounted receiver, not the prefix of 192.168.0.10.
  EXPECT_EQ(directory.FindByIPAddress("192.168.0.1"), hub->GetMountedReceiver(0));
  EXPECT_EQ(directory.FindByIPAddress("192.168.0.10"), rx);
  // A bare prefix matches nothing, although every address here starts with it.
  EXPECT_EQ(directory.FindByIPAddress("192.168.0."), nullptr);
  EXPECT_EQ(directory.FindByIPAddress(nullptr), nullptr);
  EXPECT_EQ(directory.Remove(mounted->GetHandle()), nullptr);
  EXPECT_EQ(directory.GetCount(), 2u);

  TyxDirectory detected;
  // The first directory is empty, so this shows that the search of the second one passes over
  // mounted receivers as well.
  EXPECT_FALSE(TyxDirectory::DeleteDevice(detected, directory, mounted->GetHandle()));
  // Deleting the hub takes its two receivers with it and leaves only the top-level receiver.
  EXPECT_TRUE(TyxDirectory::DeleteDevice(detected, directory, hub->GetHandle()));
  EXPECT_EQ(directory.GetCount(), 1u);
}

TEST(TyxDirectory, ReceiverListSortsTopLevelReceiversByAddressThenHubsSlotsInOrder) {
  TyxDirectory directory;
  CTyxDevice* a = AddNew(directory, DT_GNX, "10.0.0.20");
  CTyxDevice* b = AddNew(directory, DT_GNX, "10.0.0.3");
  CTyxDevice* c = AddNew(directory, DT_GNX, "9.255.255.255");
  CTyxDevice* bad = AddNew(directory, DT_GNX, "not an address");
  CDeviceZQ* hub = AddHub(directory, "10.0.0.1", "10.0.0.9", "10.0.0.8");
  AddNew(directory, DT_QH, "10.0.0.2");
  std::vector<CTyxDevice*> list;
  directory.GetReceiverList(list);
  const std::vector<CTyxDevice*> expected = {
      c, b, a, bad, hub->GetMountedReceiver(0), hub->GetMountedReceiver(2)};
  EXPECT_EQ(list, expected);
}

TEST(TyxDirectory, CopiesKeepHandlesAndFilterByKind) {
  TyxDirectory source;
  CTyxDevice* rx = AddNew(source, DT_GNX, "10.0.0.5");
  CDeviceZQ* hub = AddHub(source, "10.0.0.1", "10.0.0.9", "10.0.0.8");
  TyxDirectory copy;
  copy.CopyFrom(source, DT_ZQ);
  ASSERT_EQ(copy.GetCount(), 1u);
  EXPECT_EQ(copy.GetDevices()[0]->GetHandle(), hub->GetHandle());
  EXPECT_NE(copy.FindByHandle(hub->GetMountedReceiver(2)->GetHandle()), nullptr);
  // The copy already holds the hub; a count of 2 afterwards, not 3, shows that old contents are
  // cleared first.
  copy.CopyAll(source);
  ASSERT_EQ(copy.GetCount(), 2u);
  // The handle is the same but the object is another one.
  EXPECT_NE(copy.FindByHandle(rx->GetHandle()), rx);
  EXPECT_EQ(copy.FindByHandle(rx->GetHandle())->GetIPAddress(), "10.0.0.5");
  EXPECT_EQ(copy.FindByHandle(rx->GetHandle())->GetParentDirectory(), &copy);
}

TEST(TyxDirectory, UpdatesGoToTheStoredDeviceOfEitherDirectoryAndMovesKeepTheHandle) {
  TyxDirectory detected;
  TyxDirectory monitored;
  CTyxDevice* rx = AddNew(detected, DT_GNX, "10.0.0.5");
  // The clone carries the stored device's handle, which is how UpdateDevice finds its target.
  std::unique_ptr<CTyxDevice> polled = CTyxDevice::Clone(rx);
  polled->SetSystemVersion("1.23");
  ModifiedDeviceInfo changes;
  // A first report with basic information replaces the contents, listing nothing.
  EXPECT_TRUE(TyxDirectory::UpdateDevice(detected, monitored, *polled, MIM_BasicInfo, changes));
  EXPECT_EQ(rx->GetSystemVersion(), "1.23");
  EXPECT_TRUE(changes.IsEmpty());

  DeviceType kind = DT_Unknown;
  const std::uint32_t handle = rx->GetHandle();
  ASSERT_TRUE(TyxDirectory::MoveToMonitored(detected, monitored, handle, kind));
  EXPECT_EQ(kind, DT_GNX);
  EXPECT_TRUE(monitored.FindByHandle(handle)->IsMonitoring());
  EXPECT_EQ(monitored.FindByHandle(handle)->GetParentDirectory(), &monitored);
  // The device has left the detected directory, so a second move finds nothing there.
  EXPECT_FALSE(TyxDirectory::MoveToMonitored(detected, monitored, handle, kind));
  // The copy still says not monitored: the other directory is searched too.
  polled->Polled(true);
  // With the polled bit now set, this update takes the masked merge instead of the full
  // replacement.
  polled->SetSystemVersion("2.00");
  EXPECT_TRUE(TyxDirectory::UpdateDevice(detected, monitored, *polled, MIM_BasicInfo, changes));
  EXPECT_EQ(monitored.FindByHandle(handle)->GetSystemVersion(), "2.00");

  // This handle belongs to no device in either directory, so the update must fail and list no
  // change.
  polled->SetHandle(handle + 1000);
  ModifiedDeviceInfo none;
  EXPECT_FALSE(TyxDirectory::UpdateDevice(detected, monitored, *polled, MIM_BasicInfo, none));
  EXPECT_TRUE(none.IsEmpty());
}

TEST(TyxDirectory, AnExhaustedHandleCounterStoresNothing) {
  TyxDirectory directory;
  // Takes one handle to learn where the shared counter stands, so that it can be put back below.
  const std::uint32_t next = CTyxDevice::GetNextDeviceHandle();
  // From this value the next request yields 0, which Add treats as exhausted.
  CTyxDevice::SetNextDeviceHandle(0xFFFFFFFF);
  std::unique_ptr<CTyxDevice> device = CTyxDevice::CreateDevice(DT_GNX, Model::GNX_K10, "10.0.0.5");
  EXPECT_FALSE(directory.Add(device, true));
  EXPECT_NE(device, nullptr);
  EXPECT_TRUE(directory.IsEmpty());
  // Resumes just after the handle taken above, so tests that run later in this process get usable
  // handles.
  CTyxDevice::SetNextDeviceHandle(next + 1);
  std::unique_ptr<CTyxDevice> none;
  EXPECT_FALSE(directory.Add(none, false));
}

}  // namespace
}  // namespace ctyx
