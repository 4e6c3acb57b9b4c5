/*
 * Checks the change set of a single device: how Add builds keys and types, how Find and Merge
 * treat repeated keys, and what copying and moving carry along. Items turns a set into key and
 * integer pairs, so a comparison covers order as well as values. Times come from At, which lets a
 * check tell the set's own time from that of its items.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "devices/model/ModifiedDeviceInfo.h"

namespace ctyx {
namespace {

using Entry = std::pair<std::string, std::int32_t>;

// The value type is lost in the conversion to an integer, so cases that depend on the type look at
// the item itself.
std::vector<Entry> Items(const ModifiedDeviceInfo& set) {
  std::vector<Entry> out;
  for (const auto& item : set.GetItems())
    out.emplace_back(item->GetKey(), item->GetValue().GetValueAsInt32());
  return out;
}

tyxglib::DateTime At(int second) { return tyxglib::DateTime(2024, 5, 6, 7, 8, second); }

const char* const kPrefix = "/device/GNX/CommonStatus/";

TEST(ModifiedDeviceInfo, AddAppendsTypedItemsStampedWithTheSetTime) {
  ModifiedDeviceInfo set(DT_GNX, 7, MIM_CommonStatus, At(1));
  // The cast selects the overload. A bare 200 is an int, which converts equally well to several of
  // the numeric parameters, and the call would be ambiguous.
  EXPECT_TRUE(set.Add(kPrefix, "A", static_cast<unsigned char>(200)));
  EXPECT_TRUE(set.Add(kPrefix, "B", static_cast<unsigned short>(60000)));
  EXPECT_TRUE(set.Add(kPrefix, "C", 1.5f));
  EXPECT_TRUE(set.Add(kPrefix, "D", "name"));
  EXPECT_TRUE(set.Add(kPrefix, "E", ""));
  EXPECT_TRUE(set.Add(kPrefix, "A", static_cast<unsigned char>(1)));  // repeated keys are kept
  ASSERT_EQ(set.GetCount(), 6u);

  const ModifiedValue::ValueType types[] = {ModifiedValue::VT_UCHAR,  ModifiedValue::VT_USHORT,
                                            ModifiedValue::VT_FLOAT,  ModifiedValue::VT_STRING,
                                            ModifiedValue::VT_STRING, ModifiedValue::VT_UCHAR};
  for (std::size_t i = 0; i < set.GetCount(); ++i) {
    EXPECT_EQ(set.GetItem(i)->GetValue().GetType(), types[i]) << i;
    EXPECT_EQ(set.GetItem(i)->GetTime(), At(1)) << i;
  }
  EXPECT_EQ(set.GetItem(0)->GetKey(), "/device/GNX/CommonStatus/A");
  EXPECT_EQ(set.GetItem(3)->GetValue().Get(), "name");
  EXPECT_FALSE(set.GetItem(4)->GetValue().HasText());  // empty text: string without text
  // Index 6 equals the count, the first position past the end, and gives null.
  EXPECT_EQ(set.GetItem(6), nullptr);
}

TEST(ModifiedDeviceInfo, CharAddAlwaysUsesTheAttenuationName) {
  ModifiedDeviceInfo set;
  // The name "Anything" must vanish from the key, and the negative value must keep its sign.
  set.Add("/device/GNX/ChannelStatus[1]/MetaData/", "Anything", static_cast<char>(-12));
  set.Add("p/", nullptr, static_cast<char>(3));
  ASSERT_EQ(set.GetCount(), 2u);
  EXPECT_EQ(set.GetItem(0)->GetKey(), "/device/GNX/ChannelStatus[1]/MetaData/ATT_Status");
  EXPECT_EQ(set.GetItem(0)->GetValue().GetType(), ModifiedValue::VT_CHAR);
  EXPECT_EQ(set.GetItem(0)->GetValue().GetValueAsInt32(), -12);
  EXPECT_EQ(set.GetItem(1)->GetKey(), "p/ATT_Status");
}

TEST(ModifiedDeviceInfo, NullPrefixOrNameCountsAsEmpty) {
  ModifiedDeviceInfo set;
  set.Add(nullptr, "RSSI_a", static_cast<unsigned char>(1));
  set.Add("/p/", nullptr, static_cast<unsigned char>(2));
  set.Add("/p/", "T", static_cast<const char*>(nullptr));
  // A null name leaves the prefix alone as the key, and a null text reads as the number 0.
  EXPECT_EQ(Items(set), (std::vector<Entry>{{"RSSI_a", 1}, {"/p/", 2}, {"/p/T", 0}}));
}

TEST(ModifiedDeviceInfo, FindReturnsTheFirstExactMatch) {
  ModifiedDeviceInfo set;
  EXPECT_EQ(set.Find("K"), nullptr);
  set.Add("", "K", static_cast<unsigned char>(1));
  set.Add("", "K", static_cast<unsigned char>(2));
  // Differs from the other keys only in case, so it must be found as an item of its own.
  set.Add("", "k", static_cast<unsigned char>(3));
  ASSERT_NE(set.Find("K"), nullptr);
  EXPECT_EQ(set.Find("K")->GetValue().GetValueAsInt32(), 1);
  EXPECT_EQ(set.Find("k")->GetValue().GetValueAsInt32(), 3);
  // The trailing space counts: keys are compared whole, without trimming.
  EXPECT_EQ(set.Find("K "), nullptr);
  EXPECT_EQ(set.Find(nullptr), nullptr);
}

TEST(ModifiedDeviceInfo, MergeLetsNewerValuesWinInPlaceAndAppendsNewKeys) {
  ModifiedDeviceInfo older(DT_GNX, 1, 0, At(1));
  older.Add("", "K", static_cast<unsigned char>(1));
  older.Add("", "M", static_cast<unsigned char>(9));
  ModifiedDeviceInfo newer(DT_GNX, 1, 0, At(2));
  // L is added before K so that the result shows whose order wins: K keeps its place from the
  // older set and L goes to the end.
  newer.Add("", "L", static_cast<unsigned char>(3));
  newer.Add("", "K", static_cast<unsigned char>(2));

  EXPECT_TRUE(older.Merge(&newer));
  EXPECT_EQ(Items(older), (std::vector<Entry>{{"K", 2}, {"M", 9}, {"L", 3}}));
  EXPECT_EQ(older.GetItem(0)->GetTime(), At(1));                      // a replaced item keeps its time
  EXPECT_EQ(older.GetItem(2)->GetTime(), At(2));                      // an appended copy keeps the other's
  EXPECT_EQ(Items(newer), (std::vector<Entry>{{"L", 3}, {"K", 2}}));  // source untouched
  EXPECT_FALSE(older.Merge(nullptr));
}

TEST(ModifiedDeviceInfo, MergeReplacesTheValueTypeToo) {
  ModifiedDeviceInfo a, b;
  a.Add("", "V", static_cast<unsigned char>(1));
  b.Add("", "V", "12.5");
  a.Merge(&b);
  ASSERT_EQ(a.GetCount(), 1u);
  // The byte value has become text under the same key; merging does not convert to the old type.
  EXPECT_EQ(a.GetItem(0)->GetValue().Get(), "12.5");
}

TEST(ModifiedDeviceInfo, SelfMergeAndSelfAssignmentKeepTheSet) {
  ModifiedDeviceInfo set(DT_ZQ, 4, MIM_ZQReceiver, At(3));
  set.Add("", "K", static_cast<unsigned char>(1));
  // The repeated key is what makes the self-merge telling. Without the check in Merge, Find would
  // return the first K both times, setting it to 1 and then to 2, and the set would end as K=2,
  // K=2.
  set.Add("", "K", static_cast<unsigned char>(2));
  set.Add("", "L", "x");
  const auto before = Items(set);
  EXPECT_TRUE(set.Merge(&set));
  EXPECT_EQ(Items(set), before);
  ModifiedDeviceInfo& alias = set;
  set = alias;
  EXPECT_EQ(Items(set), before);
  // Without its own check, MoveFrom would append to the list it is walking through and then clear
  // it, losing the items.
  EXPECT_TRUE(set.MoveFrom(set));
  EXPECT_EQ(Items(set), before);
}

TEST(ModifiedDeviceInfo, MoveFromTransfersEveryItemInOrder) {
  ModifiedDeviceInfo target(DT_GNX, 1, MIM_RxStatusCH1, At(1));
  target.Add("", "A", static_cast<unsigned char>(1));
  ModifiedDeviceInfo source(DT_QH, 2, MIM_QHSlot, At(2));
  source.Add("", "B", static_cast<unsigned char>(2));
  source.Add("", "A", static_cast<unsigned char>(3));
  // Remembered before the move, because the source has no items left to ask afterwards.
  const ModifiedItem* moved = source.GetItem(0);

  EXPECT_TRUE(target.MoveFrom(source));
  // A appears twice: unlike Merge, moving does not match keys, so the 1 is not replaced by the 3.
  EXPECT_EQ(Items(target), (std::vector<Entry>{{"A", 1}, {"B", 2}, {"A", 3}}));
  EXPECT_EQ(target.GetItem(1), moved);  // the items themselves moved
  EXPECT_TRUE(source.IsEmpty());
  // Only items move. Handle and mask of the target stay, and the emptied source keeps its kind and
  // time.
  EXPECT_EQ(target.GetHandle(), 1u);
  EXPECT_EQ(target.GetMask(), static_cast<std::uint32_t>(MIM_RxStatusCH1));
  EXPECT_EQ(source.GetDeviceType(), DT_QH);
  EXPECT_EQ(source.GetTime(), At(2));
}

TEST(ModifiedDeviceInfo, AssignmentCopiesItemsAndIdentityButKeepsItsOwnTime) {
  ModifiedDeviceInfo source(DT_ZSN, 9, MIM_CommonStatus, At(5));
  source.Add("", "A", "text");
  // Three distinct times are in play: 5 for the source and its item, 7 for the target, and the
  // clock, which must not appear.
  ModifiedDeviceInfo target(DT_GNX, 1, 0, At(7));
  target.Add("", "Old", static_cast<unsigned char>(1));
  target = source;
  EXPECT_EQ(target.GetDeviceType(), DT_ZSN);
  EXPECT_EQ(target.GetHandle(), 9u);
  EXPECT_EQ(target.GetMask(), static_cast<std::uint32_t>(MIM_CommonStatus));
  // Assignment leaves the set's time at 7, while the copied item below still carries the 5 it was
  // stamped with.
  EXPECT_EQ(target.GetTime(), At(7));
  ASSERT_EQ(target.GetCount(), 1u);
  EXPECT_EQ(target.GetItem(0)->GetTime(), At(5));
  EXPECT_NE(target.GetItem(0), source.GetItem(0));  // deep copy
  EXPECT_EQ(target.GetItem(0)->GetValue().Get(), "text");
}

}  // namespace
}  // namespace ctyx
