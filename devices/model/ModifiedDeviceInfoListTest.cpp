/*
 * Checks how the list finds, hands over and copies change sets. Handles reduces a list to its
 * handles in order, so one comparison covers both content and sequence, and At supplies fixed
 * times that can be told from the clock. The last case plays through the merging of a queued
 * update into one already being delivered.
 */
#include <gtest/gtest.h>

#include <vector>

#include "devices/model/ModifiedDeviceInfoList.h"

namespace ctyx {
namespace {

// A fixed past moment that differs only in its second, so a set stamped with the current time
// cannot equal it.
tyxglib::DateTime At(int second) { return tyxglib::DateTime(2024, 5, 6, 7, 8, second); }

std::vector<std::uint32_t> Handles(const ModifiedDeviceInfoList& list) {
  std::vector<std::uint32_t> out;
  for (const auto& set : list.GetSets()) out.push_back(set->GetHandle());
  return out;
}

TEST(ModifiedDeviceInfoList, KeepsItsTwoHeaderWords) {
  ModifiedDeviceInfoList list(1, 5);
  EXPECT_EQ(list.GetHeaderWord1(), 1u);
  EXPECT_EQ(list.GetHeaderWord2(), 5u);
  list.SetHeaderWord1(0xFFFFFFFFu);
  list.SetHeaderWord2(0);
  EXPECT_EQ(list.GetHeaderWord1(), 0xFFFFFFFFu);
  EXPECT_EQ(list.GetHeaderWord2(), 0u);
  EXPECT_EQ(ModifiedDeviceInfoList().GetHeaderWord1(), 0u);
}

TEST(ModifiedDeviceInfoList, GetOrAddFindsByHandleOnlyAndAppendsOtherwise) {
  ModifiedDeviceInfoList list;
  ModifiedDeviceInfo* first = list.GetOrAdd(DT_GNX, 3, MIM_RxStatusCH1, At(1));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetMask(), static_cast<std::uint32_t>(MIM_RxStatusCH1));
  EXPECT_EQ(first->GetTime(), At(1));
  EXPECT_TRUE(first->IsEmpty());
  ModifiedDeviceInfo* second = list.GetOrAdd(DT_QH, 8, MIM_QHSlot, At(2));
  // Same handle, other kind and mask: the existing set, its old mask kept.
  EXPECT_EQ(list.GetOrAdd(DT_ZQ, 3, MIM_CommonStatus, At(3)), first);
  EXPECT_EQ(first->GetMask(), static_cast<std::uint32_t>(MIM_RxStatusCH1));
  EXPECT_EQ(first->GetDeviceType(), DT_GNX);
  // A mask of 0 is not applied to the existing set either; the same pointer comes back.
  EXPECT_EQ(list.GetOrAdd(DT_QH, 8, 0, At(4)), second);
  EXPECT_EQ(Handles(list), (std::vector<std::uint32_t>{3, 8}));
}

TEST(ModifiedDeviceInfoList, RemoveUnlinksTheFirstSetAndHandsItOver) {
  ModifiedDeviceInfoList list;
  list.GetOrAdd(DT_GNX, 1, 0, At(1));
  ModifiedDeviceInfo* two = list.GetOrAdd(DT_GNX, 2, 0, At(1));
  two->Add("", "K", static_cast<unsigned char>(4));
  list.GetOrAdd(DT_GNX, 3, 0, At(1));

  std::unique_ptr<ModifiedDeviceInfo> taken = list.Remove(2);
  // Equal addresses show that the set itself was handed over, not a copy.
  ASSERT_EQ(taken.get(), two);
  EXPECT_EQ(taken->GetCount(), 1u);
  EXPECT_EQ(Handles(list), (std::vector<std::uint32_t>{1, 3}));
  // The handle is gone after the first removal, so a second one finds nothing.
  EXPECT_EQ(list.Remove(2), nullptr);
  EXPECT_EQ(list.Find(3)->GetHandle(), 3u);
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
}

TEST(ModifiedDeviceInfoList, AssignmentIsDeepAndSelfAssignmentKeepsTheList) {
  ModifiedDeviceInfoList source(1, 5);
  ModifiedDeviceInfo* set = source.GetOrAdd(DT_ZSN, 4, MIM_CommonStatus, At(1));
  set->Add("/device/ZSN/CommonStatus/", "Name", "remote");
  source.GetOrAdd(DT_GNX, 6, 0, At(1));

  ModifiedDeviceInfoList copy(9, 9);
  // Content that the assignment has to drop: handle 99 must not show up among the copied handles.
  copy.GetOrAdd(DT_GNX, 99, 0, At(1));
  copy = source;
  EXPECT_EQ(copy.GetHeaderWord1(), 1u);
  EXPECT_EQ(copy.GetHeaderWord2(), 5u);
  EXPECT_EQ(Handles(copy), (std::vector<std::uint32_t>{4, 6}));
  ModifiedDeviceInfo* copied = copy.Find(4);
  // Different addresses are the first sign of a deep copy; the item added to the source further
  // down is the second.
  ASSERT_NE(copied, set);
  EXPECT_EQ(copied->GetDeviceType(), DT_ZSN);
  EXPECT_EQ(copied->GetMask(), static_cast<std::uint32_t>(MIM_CommonStatus));
  EXPECT_NE(copied->GetTime(), At(1));  // the time of copying
  ASSERT_EQ(copied->GetCount(), 1u);
  EXPECT_EQ(copied->GetItem(0)->GetTime(), At(1));  // items keep their own
  EXPECT_EQ(copied->GetItem(0)->GetValue().Get(), "remote");
  // The source now has two items and the copy still one. This is also why the list constructed
  // from source at the end finds two.
  set->Add("", "More", static_cast<unsigned char>(1));
  EXPECT_EQ(copied->GetCount(), 1u);

  ModifiedDeviceInfoList& alias = copy;
  // The address check in operator= has to catch this. Without it, Clear would empty the very list
  // that is about to be copied.
  copy = alias;
  EXPECT_EQ(Handles(copy), (std::vector<std::uint32_t>{4, 6}));
  EXPECT_EQ(copy.Find(4)->GetCount(), 1u);

  ModifiedDeviceInfoList constructed(source);
  EXPECT_EQ(constructed.GetHeaderWord2(), 5u);
  EXPECT_EQ(constructed.Find(4)->GetCount(), 2u);
}

// The notification thread's use: a newer update's set is taken out and merged
// into the message being delivered, so the newest value wins and keys keep the
// position of their first change.
TEST(ModifiedDeviceInfoList, MergingQueuedUpdatesKeepsFirstPositionsWithNewestValues) {
  // Both lists carry the same header words, but nothing in the merge compares them.
  ModifiedDeviceInfoList delivering(1, 5), queued(1, 5);
  ModifiedDeviceInfo* current = delivering.GetOrAdd(DT_GNX, 1, 0, At(1));
  current->Add("", "RSSI_a", static_cast<unsigned char>(10));
  current->Add("", "QL", static_cast<unsigned short>(5));
  ModifiedDeviceInfo* later = queued.GetOrAdd(DT_GNX, 1, 0, At(2));
  later->Add("", "QL", static_cast<unsigned short>(6));
  later->Add("", "RSSI_b", static_cast<unsigned char>(20));
  queued.GetOrAdd(DT_GNX, 2, 0, At(2));

  // Removing the set keeps handle 2 waiting in the queue, while taken owns the set during the
  // merge and frees it at the end of the test.
  std::unique_ptr<ModifiedDeviceInfo> taken = queued.Remove(1);
  ASSERT_TRUE(current->Merge(taken.get()));
  std::vector<std::pair<std::string, std::int32_t>> got;
  for (const auto& item : current->GetItems())
    got.emplace_back(item->GetKey(), item->GetValue().GetValueAsInt32());
  // QL is found and goes from 5 to 6 at its old second place; RSSI_b has no match and is appended
  // as a copy.
  EXPECT_EQ(got,
            (std::vector<std::pair<std::string, std::int32_t>>{{"RSSI_a", 10}, {"QL", 6}, {"RSSI_b", 20}}));
  EXPECT_EQ(Handles(queued), (std::vector<std::uint32_t>{2}));
}

}  // namespace
}  // namespace ctyx
