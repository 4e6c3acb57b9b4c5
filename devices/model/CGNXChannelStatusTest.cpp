/*
 * Builds channel status records, changes single raw bytes or versions in them, and checks how one
 * record takes over another. Two merge steps are covered: TryToUpdate copies the Rx, Rm and meta
 * records that differ and returns a bit mask, and UpdateFrom uses such a mask to merge named
 * fields and list them in a ModifiedDeviceInfo. The worker, stored and polled objects in one of
 * the tests show the two steps chained. The rest covers equality, the size checks of the raw
 * setters and the channel-level setters.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "devices/model/CGNXChannelStatus.h"
#include "devices/model/DevicePropertyCallback.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/StatusChangeTestHelper.h"

namespace ctyx {
namespace {

using statustest::ChangeList;
using statustest::Changes;

// Keeps the codec mode callbacks in the order they arrive, so a test can check both their number
// and their arguments.
class RecordingCallback : public DevicePropertyCallback {
 public:
  void OnChangeCodecMode(Channel channel, CodecMode oldMode, CodecMode newMode) override {
    // The modes are stored as plain numbers, so an unknown mode can be compared as 255 in a tuple.
    calls.emplace_back(channel, static_cast<unsigned>(oldMode), static_cast<unsigned>(newMode));
  }
  std::vector<std::tuple<Channel, unsigned, unsigned>> calls;
};

// Reads the whole block, changes one byte and writes the block back, so the other bytes keep their
// values. The offset is not checked and must lie inside the raw array.
void SetRxByte(CGNXChannelStatus& c, int offset, std::uint8_t value) {
  tagGNXRxStatusV3 raw = c.GetRxStatus().GetRawData();
  raw.raw[offset] = value;
  c.GetRxStatusObject()->SetRawData(raw);
}
void SetRmByte(CGNXChannelStatus& c, int offset, std::uint8_t value) {
  tagGNXRmStatusV2 raw = c.GetRmStatus().GetRawData();
  raw.raw[offset] = value;
  c.GetRmStatusObject()->SetRawData(raw);
}
void SetMetaByte(CGNXChannelStatus& c, int offset, std::uint8_t value) {
  tagGNXMetaData raw = c.GetMetaData().GetRawData();
  raw.raw[offset] = value;
  c.GetMetaDataObject()->SetRawData(raw);
}

TEST(CGNXChannelStatus, NewChannelHasNoFrequencyAndDefaultRecords) {
  CGNXChannelStatus c(CH_2);
  EXPECT_EQ(c.GetChannel(), CH_2);
  EXPECT_EQ(c.GetFrequency(), 0.0);
  EXPECT_TRUE(c.GetRxStatus() == CGNXRxStatus());
  EXPECT_TRUE(c.GetRmStatus() == CGNXRmStatus());
  EXPECT_TRUE(c.GetMetaData() == CGNXMetaData());
}

// A frequency alone leaves two channels equal, although the copy constructor does carry it over.
// Code that must notice a new frequency cannot rely on operator==.
TEST(CGNXChannelStatus, EqualityComparesChannelAndRecordsButNotFrequency) {
  CGNXChannelStatus a(CH_1);
  CGNXChannelStatus b(CH_1);
  b.SetFrequency(606.125);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a != CGNXChannelStatus(CH_2));
  SetMetaByte(b, 43, 1);
  EXPECT_TRUE(a != b);
  CGNXChannelStatus copy(b);
  EXPECT_TRUE(copy == b);
  EXPECT_EQ(copy.GetFrequency(), 606.125);
}

TEST(CGNXChannelStatus, TryToUpdateOfAnIdenticalChannelChangesNothing) {
  CGNXChannelStatus stored(CH_1);
  CGNXChannelStatus newer(CH_1);
  RecordingCallback cb;
  EXPECT_EQ(stored.TryToUpdate(newer, &cb), 0u);
  EXPECT_TRUE(cb.calls.empty());
}

// Which record a poll changed, and the bits that must come back per channel.
struct TakeoverCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*change)(CGNXChannelStatus&);
  std::uint32_t bitsCh1;
  // The channel 2 bits are the channel 1 bits shifted left by four, for example 0x700 becomes
  // 0x7000.
  std::uint32_t bitsCh2;
};

TEST(CGNXChannelStatus, TryToUpdateReturnsTheBitsOfTheRecordsThatDifferAndCopiesThem) {
  const TakeoverCase cases[] = {
      {"Rx", [](CGNXChannelStatus& c) { SetRxByte(c, 5, 80); }, 0x100, 0x1000},
      {"Rm", [](CGNXChannelStatus& c) { SetRmByte(c, 1, 9); }, 0x200, 0x2000},
      {"meta", [](CGNXChannelStatus& c) { SetMetaByte(c, 0, 0x10); }, 0x400, 0x4000},
      {"Rx version only", [](CGNXChannelStatus& c) { c.GetRxStatusObject()->SetVersion(TyxVersion(2, 1)); },
       0x100, 0x1000},
      {"all three",
       [](CGNXChannelStatus& c) {
         SetRxByte(c, 0, 1);
         // Writing 0 still has to set the Rm bit, so this case relies on a default Rm record
         // holding something other than 0 in byte 0.
         SetRmByte(c, 0, 0);
         SetMetaByte(c, 1, 1);
       },
       0x700, 0x7000},
  };
  // Each change is applied to a fresh pair on both channels, so no case sees what an earlier one
  // left behind.
  for (const TakeoverCase& tc : cases) {
    for (Channel ch : {CH_1, CH_2}) {
      CGNXChannelStatus stored(ch);
      stored.SetFrequency(500.0);
      CGNXChannelStatus newer(ch);
      tc.change(newer);
      // The null callback shows that TryToUpdate can be called without a listener.
      EXPECT_EQ(stored.TryToUpdate(newer, nullptr), ch == CH_1 ? tc.bitsCh1 : tc.bitsCh2) << tc.name;
      EXPECT_TRUE(stored == newer) << tc.name;
      // The newer channel still has frequency 0.0, so a value of 500.0 shows that the merge left
      // the stored frequency alone.
      EXPECT_EQ(stored.GetFrequency(), 500.0) << tc.name;
    }
  }
}

// TryToUpdate picks the bits from the stored channel: CH_1 gives the 0x100 group and anything else
// the 0x1000 group. The differing channel number of the newer object neither blocks the merge nor
// counts as a change.
TEST(CGNXChannelStatus, ChannelNumbersOtherThanOneReportAsChannelTwo) {
  CGNXChannelStatus stored(CH_Unspecified);
  CGNXChannelStatus newer(CH_1);  // the channel number is never copied
  SetRxByte(newer, 5, 1);
  EXPECT_EQ(stored.TryToUpdate(newer, nullptr), 0x1000u);
  EXPECT_EQ(stored.GetChannel(), CH_Unspecified);
}

// A listener may read the old state from the stored record during the call, so the callback has to
// come before the copy. Swapping the two steps would make seenOld 2 instead of 1.
TEST(CGNXChannelStatus, CodecModeChangeIsToldBeforeTheRecordIsCopied) {
  CGNXChannelStatus stored(CH_2);
  SetRxByte(stored, 43, 1);
  CGNXChannelStatus newer(CH_2);
  SetRxByte(newer, 43, 2);
  struct Checking : DevicePropertyCallback {
    const CGNXChannelStatus* stored = nullptr;
    int seenOld = -1;
    void OnChangeCodecMode(Channel, CodecMode, CodecMode) override {
      seenOld = static_cast<int>(stored->GetRxStatus().GetCodecMode());
    }
  } checking;
  // Must be set before TryToUpdate, because the callback reads through this pointer.
  checking.stored = &stored;
  RecordingCallback cb;
  // Taken before the first merge, so the second run starts again from mode 1 and sees the same
  // change.
  CGNXChannelStatus again = stored;
  EXPECT_EQ(stored.TryToUpdate(newer, &checking) & 0x1000u, 0x1000u);
  EXPECT_EQ(checking.seenOld, 1);
  EXPECT_EQ(again.TryToUpdate(newer, &cb), 0x1000u);
  ASSERT_EQ(cb.calls.size(), 1u);
  EXPECT_EQ(cb.calls[0], std::make_tuple(CH_2, 1u, 2u));
}

// The mask follows the raw bytes, while the callback follows the decoded modes. Bytes 5 and 7
// differ, so the Rx bit is set, but both decode to 255 and no call is made. Going on to 3 gives
// one call from 255 to 3.
TEST(CGNXChannelStatus, CodecBytesThatBothDecodeAsUnknownAreNoModeChange) {
  CGNXChannelStatus stored(CH_1);
  SetRxByte(stored, 43, 5);
  CGNXChannelStatus newer(CH_1);
  SetRxByte(newer, 43, 7);
  RecordingCallback cb;
  EXPECT_EQ(stored.TryToUpdate(newer, &cb), 0x100u);
  EXPECT_TRUE(cb.calls.empty());
  SetRxByte(newer, 43, 3);
  EXPECT_EQ(stored.TryToUpdate(newer, &cb), 0x100u);
  ASSERT_EQ(cb.calls.size(), 1u);
  EXPECT_EQ(cb.calls[0], std::make_tuple(CH_1, 255u, 3u));
}

// Runs both steps: the worker takes the polled record and yields the mask, then the stored channel
// merges from the worker. Byte 60 belongs to no named field, so it sets bit 0x100 but is neither
// listed nor copied into the stored record.
TEST(CGNXChannelStatus, UnnamedRxByteSetsTheBitButReportsNoItem) {
  CGNXChannelStatus worker(CH_1);
  CGNXChannelStatus stored(CH_1);
  CGNXChannelStatus polled(CH_1);
  SetRxByte(polled, 60, 0x77);
  const std::uint32_t mask = worker.TryToUpdate(polled, nullptr);
  EXPECT_EQ(mask, 0x100u);
  ModifiedDeviceInfo changes;
  EXPECT_TRUE(stored.UpdateFrom(mask, worker, changes));
  EXPECT_TRUE(changes.IsEmpty());
  EXPECT_EQ(stored.GetRxStatus().GetRawData().raw[60], 0);
}

// Bits of the other channel and unrelated low bits are ignored, and the result is still true when
// nothing is merged. The items come in the order Rx, Rm, meta.
TEST(CGNXChannelStatus, UpdateFromMergesOnlyTheMaskedRecordsOfItsOwnChannelInRecordOrder) {
  for (Channel ch : {CH_1, CH_2}) {
    const std::string prefix = ch == CH_1 ? "/device/GNX/ChannelStatus[1]/" : "/device/GNX/ChannelStatus[2]/";
    const std::uint32_t rx = ch == CH_1 ? 0x100 : 0x1000;
    const std::uint32_t rm = rx << 1;
    const std::uint32_t meta = rx << 2;
    const std::uint32_t otherChannel = ch == CH_1 ? 0x7000 : 0x700;
    CGNXChannelStatus newer(ch);
    SetRxByte(newer, 5, 70);
    SetRmByte(newer, 1, 200);
    // 0xFB is -5 as a signed byte, which is why the expected item below is of type i8.
    SetMetaByte(newer, 7, 0xFB);
    struct {
      std::uint32_t mask;
      ChangeList expected;
    } cases[] = {
        {rx | rm | meta | otherChannel,
         {{prefix + "RxStatus/RSSI_a", "u8:70"},
          {prefix + "RmStatus/LQI", "u8:200"},
          {prefix + "MetaData/ATT_Status", "i8:-5"}}},
        {rm, {{prefix + "RmStatus/LQI", "u8:200"}}},
        {rx | meta, {{prefix + "RxStatus/RSSI_a", "u8:70"}, {prefix + "MetaData/ATT_Status", "i8:-5"}}},
        {otherChannel | 0x10 | 0x1, {}},
    };
    for (const auto& c : cases) {
      CGNXChannelStatus stored(ch);
      ModifiedDeviceInfo changes;
      EXPECT_TRUE(stored.UpdateFrom(c.mask, newer, changes));
      EXPECT_EQ(Changes(changes), c.expected) << std::hex << c.mask;
      // Checks the copy itself besides the report: the value arrives only when the Rm bit is in
      // the mask.
      EXPECT_EQ(stored.GetRmStatus().get_LQI(), (c.mask & rm) ? 200 : 0);
    }
  }
}

// Unlike TryToUpdate, which reports this channel with the channel 2 bits, UpdateFrom refuses it:
// even a mask with every bit set returns false and changes nothing.
TEST(CGNXChannelStatus, UpdateFromOnChannelZeroDoesNothing) {
  CGNXChannelStatus stored(CH_Unspecified);
  CGNXChannelStatus newer(CH_Unspecified);
  SetRxByte(newer, 5, 1);
  ModifiedDeviceInfo changes;
  EXPECT_FALSE(stored.UpdateFrom(0xFFFFFFFF, newer, changes));
  EXPECT_TRUE(changes.IsEmpty());
  EXPECT_EQ(stored.GetRxStatus().get_RSSI_a(), 0);
}

// Rx accepts 63 or 44 bytes, Rm 26 and meta 44. A size that fits one record is refused by another,
// and loading bytes leaves the version words as they were.
TEST(CGNXChannelStatus, RawDataSettersCheckSizesAndKeepVersions) {
  CGNXChannelStatus c(CH_1);
  std::vector<std::uint8_t> bytes(63, 0x11);
  EXPECT_TRUE(c.SetRxStatusRawData(bytes.data(), 63));
  EXPECT_TRUE(c.SetRxStatusRawData(bytes.data(), 44));
  EXPECT_FALSE(c.SetRxStatusRawData(bytes.data(), 45));
  EXPECT_TRUE(c.SetRmStatusRawData(bytes.data(), 26));
  EXPECT_FALSE(c.SetRmStatusRawData(bytes.data(), 44));
  EXPECT_TRUE(c.SetMetaDataRawData(bytes.data(), 44));
  EXPECT_FALSE(c.SetMetaDataRawData(bytes.data(), 26));
  EXPECT_EQ(c.GetRxStatus().GetVersion(), TyxVersion(2, 0));
  EXPECT_EQ(c.GetRmStatus().GetVersion(), TyxVersion(2, 0));
  EXPECT_EQ(c.GetMetaData().GetVersion(), TyxVersion(1, 0));
  EXPECT_EQ(c.GetRmStatus().get_LQI(), 0x11);
}

// The power lock is bit 1 of byte 8 and the setting lock is bit 4 of byte 15. Both start set, so
// UNLOCK turns 0xF7 into 0xF5 and 0xFF into 0xEF while the other bits stay. NO_FUNCTION and the
// out-of-range 0x101 clear both bits as well.
TEST(CGNXChannelStatus, TxLockSetsPowerSwitchAndSettingLockBits) {
  const struct {
    TxLock lock;
    std::uint8_t byte8;
    std::uint8_t byte15;
  } cases[] = {
      {TxLock::UNLOCK, 0xF5, 0xEF},      {TxLock::POWER, 0xF7, 0xEF},
      {TxLock::SETTING, 0xF5, 0xFF},     {TxLock::PWRplusSET, 0xF7, 0xFF},
      {TxLock::NO_FUNCTION, 0xF5, 0xEF}, {static_cast<TxLock>(0x101), 0xF5, 0xEF},
  };
  for (const auto& c : cases) {
    CGNXChannelStatus ch(CH_1);
    SetMetaByte(ch, 8, 0xF7);
    SetMetaByte(ch, 15, 0xFF);
    ch.SetTxLock(c.lock);
    EXPECT_EQ(ch.GetMetaData().GetRawData().raw[8], c.byte8) << static_cast<unsigned>(c.lock);
    EXPECT_EQ(ch.GetMetaData().GetRawData().raw[15], c.byte15) << static_cast<unsigned>(c.lock);
  }
  CGNXChannelStatus ch(CH_1);
  // Starting from zero bytes shows that the setting lock sets its own bit and nothing else in the
  // two bytes.
  ch.SetTxLock(TxLock::SETTING);
  EXPECT_EQ(ch.GetMetaData().GetRawData().raw[8], 0x00);
  EXPECT_EQ(ch.GetMetaData().GetRawData().raw[15], 0x10);
}

TEST(CGNXChannelStatus, ChannelSettersReachTheirRecords) {
  CGNXChannelStatus c(CH_2);
  c.SetGPCH(3, 0x0102);
  c.SetPassword("abc");
  c.SetCodecMode(CodecMode::MODE2);
  c.SetRmSetting(RmSetting::PAIRING);
  // Code 255 must be ignored, so PAIRING from the line before is still read back below.
  c.SetRmSetting(static_cast<RmSetting>(255));
  c.SetTxInputLevel(InputLevelStatus::LINE_Minus20dBu, true, -6);
  c.SetTxName("Horn");
  // These bytes read back as mode High and value 0x200: the 2 in the first byte counts above the
  // whole second byte.
  const std::uint8_t rf[2] = {0x42, 0x00};
  c.SetTxRFPower(rf);
  c.SetTxPowerSave(PowerSave::ACTIVE);
  EXPECT_EQ(c.GetRxStatus().get_GP(), 3);
  EXPECT_EQ(c.GetRxStatus().get_CH(), 0x0102);
  EXPECT_EQ(c.GetRxStatus().get_PASSWORD(), "abc");
  EXPECT_EQ(c.GetRxStatus().GetCodecMode(), CodecMode::MODE2);
  EXPECT_EQ(c.GetRmStatus().GetSetting(), RmSetting::PAIRING);
  EXPECT_EQ(c.GetMetaData().GetInputLevelStatus(), InputLevelStatus::LINE_Minus20dBu);
  EXPECT_TRUE(c.GetMetaData().IsAudioPeak());
  EXPECT_EQ(c.GetMetaData().get_ATT_Status(), -6);
  EXPECT_EQ(c.GetMetaData().get_Transmitter_Name(), "Horn");
  EXPECT_EQ(c.GetMetaData().GetRfPowerMode(), RfPower::High);
  EXPECT_EQ(c.GetMetaData().GetRfPowerValue(), 0x200);
  EXPECT_EQ(c.GetMetaData().GetPowerSave(), PowerSave::ACTIVE);
}

}  // namespace
}  // namespace ctyx
