/*
 * Checks that the channel-to-bit helpers agree with what a channel record reports. For each table
 * row the test compares the three helpers with the expected bits, then changes one byte in each of
 * the three parts of a newer record. That record is merged twice: through TryToUpdate, which
 * returns a mask, and through UpdateFrom, which fills a list of changed keys.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "devices/model/CGNXChannelStatus.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/ModifiedInfoMask.h"

namespace ctyx {
namespace {

struct ChannelBitsRow {
  std::uint32_t channel;
  std::uint32_t rx, rm, meta;
  const char* prefix;
};

// Channel 1 has its own bits; every other number, 0 included, counts as channel 2.
constexpr ChannelBitsRow kRows[] = {
    {0, MIM_RxStatusCH2, MIM_RmStatusCH2, MIM_MetaDataCH2, "/device/GNX/ChannelStatus[2]/"},
    {1, MIM_RxStatusCH1, MIM_RmStatusCH1, MIM_MetaDataCH1, "/device/GNX/ChannelStatus[1]/"},
    {2, MIM_RxStatusCH2, MIM_RmStatusCH2, MIM_MetaDataCH2, "/device/GNX/ChannelStatus[2]/"},
    {3, MIM_RxStatusCH2, MIM_RmStatusCH2, MIM_MetaDataCH2, "/device/GNX/ChannelStatus[2]/"},
    {0xFFFFFFFFu, MIM_RxStatusCH2, MIM_RmStatusCH2, MIM_MetaDataCH2, "/device/GNX/ChannelStatus[2]/"},
};

TEST(ModifiedInfoMask, ChannelOneHasItsOwnBitsAndEveryOtherNumberCountsAsChannelTwo) {
  for (const ChannelBitsRow& row : kRows) {
    SCOPED_TRACE(row.channel);
    const auto ch = static_cast<Channel>(row.channel);
    EXPECT_EQ(MaskRxStatus(ch), row.rx);
    EXPECT_EQ(MaskRmStatus(ch), row.rm);
    EXPECT_EQ(MaskMetaData(ch), row.meta);

    // The channel record reports the same bits the helpers give.
    CGNXChannelStatus stored(ch);
    // Built for channel 1 in every row, so the bits and prefix expected for other channels must
    // come from the record being updated.
    CGNXChannelStatus newer(CH_1);
    tagGNXRxStatusV3 rx = newer.GetRxStatus().GetRawData();
    rx.raw[5] = 0x40;  // RSSI_a
    newer.GetRxStatusObject()->SetRawData(rx);
    tagGNXRmStatusV2 rm = newer.GetRmStatus().GetRawData();
    rm.raw[1] = 7;  // LQI
    newer.GetRmStatusObject()->SetRawData(rm);
    tagGNXMetaData meta = newer.GetMetaData().GetRawData();
    meta.raw[5] = 9;  // Time_hour
    newer.GetMetaDataObject()->SetRawData(meta);

    // Copied before TryToUpdate runs, so UpdateFrom below starts from the initial record whatever
    // TryToUpdate does to stored.
    CGNXChannelStatus merged(stored);
    EXPECT_EQ(stored.TryToUpdate(newer, nullptr), row.rx | row.rm | row.meta);

    // Channel 0 merges nothing; the others list their changes under their prefix.
    ModifiedDeviceInfo changes;
    const std::uint32_t all = MaskRxStatus(ch) | MaskRmStatus(ch) | MaskMetaData(ch);
    EXPECT_EQ(merged.UpdateFrom(all, newer, changes), row.channel != 0);
    if (row.channel == 0) {
      EXPECT_TRUE(changes.IsEmpty());
      continue;
    }
    // Ends the test on a wrong count, because the next lines index items 0 to 2.
    ASSERT_EQ(changes.GetCount(), 3u);
    EXPECT_EQ(changes.GetItem(0)->GetKey(), std::string(row.prefix) + "RxStatus/RSSI_a");
    EXPECT_EQ(changes.GetItem(1)->GetKey(), std::string(row.prefix) + "RmStatus/LQI");
    EXPECT_EQ(changes.GetItem(2)->GetKey(), std::string(row.prefix) + "MetaData/Time_hour");
  }
}

}  // namespace
}  // namespace ctyx
