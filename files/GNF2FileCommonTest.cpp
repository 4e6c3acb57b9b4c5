/*
 * Checks the whole common block against byte images from FileBuilder, in both directions: a block
 * filled through the API must save to the same bytes, and the loaded bytes must show the same
 * values and save back unchanged. Further tests damage those bytes by cutting them short or
 * overwriting counts, and expect Load to fail with a given log line and leave the lists empty. The
 * last ones call the shortcut and spectrum classes directly for their limits, then cover moving
 * and resetting. FillFull and the "common_full.bin" image must stay in step, since many expected
 * numbers and offsets come from them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/BinaryReader.h"
#include "files/GNF2FileCommon.h"
#include "testing/FileBuilder.h"
#include "testing/LogCapture.h"

namespace ctyx {
namespace {

using tessaly::testing::FileBuilder;
using tessaly::testing::LogCapture;
using Bytes = std::vector<std::uint8_t>;

// Copies the bytes instead of casting the pointer, because the offset need not be aligned for a
// 32-bit read. The caller must leave four bytes from at onwards.
std::uint32_t U32At(const Bytes& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}

// Besides saving, this checks on every use that CalcIOSize predicts the number of bytes written
// for the same part count n.
Bytes SaveCommon(const GNF2FileCommon& common, std::uint32_t n = 4) {
  BinaryWriter out;
  EXPECT_TRUE(common.Save(out, n));
  EXPECT_EQ(out.Size(), common.CalcIOSize(n));
  return out.Bytes();
}

// The contents of the builder's "common_full.bin", built through the API.
void FillFull(GNF2FileCommon& c) {
  // The ASSERT macros return from the function on failure, which is why this helper returns void
  // and fills an object passed in.
  GNF2FileCommonLoadSettingShortcut& shortcut = c.GetLoadSettingShortcut();
  shortcut.SetMode(2);
  ASSERT_TRUE(shortcut.Add(0, true, false, true));
  ASSERT_TRUE(shortcut.Add(3, false, true, true));
  // 255 is the highest index Add accepts.
  ASSERT_TRUE(shortcut.Add(255, true, true, false));
  c.GetGPCHDisplaySetting().SetSetting(6);

  GNF2FileCommonCPASetting& cpa = c.GetCPASetting();
  cpa.SetLocation(Location::China);
  cpa.SetGcProgressStatus(true, false, true, true, false, true);
  cpa.SetGcScanCondition(8, 0x2345, 44, true);
  cpa.SetGcAvoidCondition(5, true, 0x0708, false, 0x090A, true, 0x0B0C);
  cpa.SetGcPlanType(10);
  cpa.AddTargetBand(1, 2, 3);
  cpa.AddTargetBand(4, 5, 6);
  cpa.AddTvChannel(7, 8);
  cpa.AddTvChannel(9, 10);
  cpa.AddTvChannel(11, 12);
  cpa.AddOtherWirelessDevice(470125000);
  // Four different bytes with the top bit set, so a swapped byte order or a signed reading would
  // show.
  cpa.AddOtherWirelessDevice(0xA1B2C3D4);
  cpa.AddScanResult(500000000, 0x55);
  // A level above 127 would come back negative if it were read as a signed byte.
  cpa.AddScanResult(600000000, 200);
  cpa.AddChannelPlanSummery(13, 14, 15, 16, 0x1718, 19);
  cpa.AddChannelPlanSummery(20, 21, 22, 23, 0x2425, 26);
  cpa.SetFileName("Plan North Hall");
  cpa.SetUserDefineFileName("user_freqs.csv");
  cpa.AddUserDefineInformation(700000000);
  cpa.AddUserDefineInformation(710000000);
  cpa.AddUserDefineInformation(720000001);

  GNF2FileCommonSPASetting& spa = c.GetSPASetting();
  spa.SetLocation(Location::Japan);
  spa.SetScanConditionParam(3, 4, 0x0BCD, true, 9);
  spa.SetOtherParam(10, 11, 12);
  // The result is the position 0, not the index 5 that was passed in.
  ASSERT_EQ(spa.AddScan(5, "scan A"), 0);
  ASSERT_TRUE(spa.AddScanData(0, 470000000, 10));
  ASSERT_TRUE(spa.AddScanData(0, 470125000, 11));
  ASSERT_EQ(spa.AddScan(5, std::string(40, 'S').c_str()), 1);  // stored as its first 32
  ASSERT_EQ(spa.AddFile(200, "file one"), 0);
  ASSERT_TRUE(spa.AddFileData(0, 500000000, 250));
  const std::uint8_t ip1[4] = {192, 168, 0, 10};
  const std::uint8_t ip2[4] = {10, 0, 0, 1};
  ASSERT_TRUE(spa.AddBandAndReceiver(7, ip1));
  ASSERT_TRUE(spa.AddBandAndReceiver(8, ip2));
}

TEST(GNF2FileCommonTest, ADefaultBlockWritesTheBuildersBytes) {
  GNF2FileCommon common;
  const Bytes b = SaveCommon(common);
  // A table of four 4-byte sizes comes first, then the four parts: 16 + 16 + 32 + 180 + 144 = 388.
  ASSERT_EQ(b.size(), 388u);
  EXPECT_EQ(U32At(b, 0), 16u);
  EXPECT_EQ(U32At(b, 4), 32u);
  EXPECT_EQ(U32At(b, 8), 64u + 116u);
  // The spectrum part without scans, files or bands is its 64-byte head plus 80 bytes of
  // parameters.
  EXPECT_EQ(U32At(b, 12), 144u);
  EXPECT_EQ(b, FileBuilder::Bytes("common_default.bin"));
}

TEST(GNF2FileCommonTest, AFullBlockWritesTheBuildersBytes) {
  GNF2FileCommon common;
  FillFull(common);
  // The 16-byte head plus three entries of 4 bytes.
  EXPECT_EQ(common.GetLoadSettingShortcut().CalcIOSize(), 28u);
  EXPECT_EQ(common.GetLoadSettingShortcut().GetHead().Count, 3);
  EXPECT_EQ(SaveCommon(common), FileBuilder::Bytes("common_full.bin"));
}

TEST(GNF2FileCommonTest, ReadsTheBuildersFullBlockIntoEveryFieldAndWritesItBack) {
  const Bytes bytes = FileBuilder::Bytes("common_full.bin");
  GNF2FileCommon c;
  BinaryReader in(bytes);
  ASSERT_TRUE(c.Load(in, 4));
  // Bytes left over would mean that some part was read shorter than it was written.
  EXPECT_TRUE(in.AtEnd());

  const GNF2FileCommonLoadSettingShortcut& shortcut = c.GetLoadSettingShortcut();
  EXPECT_EQ(shortcut.GetMode(), 2);
  ASSERT_EQ(shortcut.GetInfos().size(), 3u);
  EXPECT_EQ(shortcut.GetInfos()[1].Index, 3);
  EXPECT_EQ(shortcut.GetInfos()[1].GNX_Check, 0);
  EXPECT_EQ(shortcut.GetInfos()[1].CH1_Check, 1);
  EXPECT_EQ(shortcut.GetInfos()[2].Index, 255);
  EXPECT_EQ(shortcut.GetInfos()[2].CH2_Check, 0);
  EXPECT_EQ(c.GetGPCHDisplaySetting().GetSetting(), 6);

  const GNF2FileCommonCPASetting& cpa = c.GetCPASetting();
  EXPECT_EQ(cpa.GetLocation(), Location::China);
  EXPECT_EQ(cpa.GetGcProgressStatus().Step[4], 0);
  EXPECT_EQ(cpa.GetGcProgressStatus().Step[5], 1);
  EXPECT_EQ(cpa.GetGcScanCondition().RepeatCount, 8);
  EXPECT_EQ(+cpa.GetGcScanCondition().FrequencyInterval, 0x2345);
  EXPECT_EQ(cpa.GetGcScanCondition().DetectThresholdLevel, 44);
  EXPECT_EQ(cpa.GetGcScanCondition().SleepEnable, 1);
  EXPECT_EQ(cpa.GetGcAvoidCondition().ConditionType, 5);
  EXPECT_EQ(+cpa.GetGcAvoidCondition().GuardTV, 0x0708);
  EXPECT_EQ(cpa.GetGcAvoidCondition().CheckOther, 0);
  EXPECT_EQ(+cpa.GetGcAvoidCondition().GuardOther, 0x090A);
  EXPECT_EQ(+cpa.GetGcAvoidCondition().GuardScan, 0x0B0C);
  EXPECT_EQ(cpa.GetGcPlanType(), 10);
  EXPECT_EQ(cpa.GetTargetBands().size(), 2u);
  EXPECT_EQ(cpa.GetTVChannels().size(), 3u);
  EXPECT_EQ(+cpa.GetOtherWirelessDevices()[0].Frequency, 470125000u);
  EXPECT_EQ(cpa.GetScanResults()[1].Level, 200);
  EXPECT_EQ(+cpa.GetChannelPlanSummeries()[0].ChannelIndex, 0x1718);
  EXPECT_EQ(cpa.GetFileName(), "Plan North Hall");
  EXPECT_EQ(cpa.GetUserDefineFileName(), "user_freqs.csv");
  EXPECT_EQ(cpa.GetUserDefineInfos().size(), 3u);

  const GNF2FileCommonSPASetting& spa = c.GetSPASetting();
  EXPECT_EQ(spa.GetLocation(), Location::Japan);
  const tagGNF2SPAParameter& p = spa.GetSPAParameter();
  EXPECT_EQ(p.ScanCondition_ScanMode, 3);
  EXPECT_EQ(p.ScanCondition_RepeatCount, 4);
  // The unary plus makes a temporary value. EXPECT_EQ takes its arguments by reference, and a
  // reference should not bind directly to a multi-byte field of a packed struct.
  EXPECT_EQ(+p.ScanCondition_FrequencyInterval, 0x0BCD);
  EXPECT_EQ(p.ScanCondition_SleepEnable, 1);
  EXPECT_EQ(p.ScanCondition_PeakHold, 9);
  EXPECT_EQ(p.Other_TopLayer, 10);
  EXPECT_EQ(p.Other_Data1_Index, 11);
  EXPECT_EQ(p.Other_Data2_Index, 12);
  ASSERT_EQ(spa.GetScanLists().size(), 2u);
  EXPECT_EQ(spa.GetScanLists()[0]->GetIndex(), 5);
  EXPECT_EQ(spa.GetScanLists()[0]->GetName(), "scan A");
  ASSERT_EQ(spa.GetScanLists()[0]->GetDatas().size(), 2u);
  EXPECT_EQ(+spa.GetScanLists()[0]->GetDatas()[1].Frequency, 470125000u);
  EXPECT_EQ(spa.GetScanLists()[0]->GetDatas()[1].Level, 11);
  // The 32 characters fill the field without a NUL, so reading the name has to stop at the field's
  // size.
  EXPECT_EQ(spa.GetScanLists()[1]->GetName(), std::string(32, 'S'));
  EXPECT_TRUE(spa.GetScanLists()[1]->GetDatas().empty());
  ASSERT_EQ(spa.GetFileLists().size(), 1u);
  EXPECT_EQ(spa.GetFileLists()[0]->GetIndex(), 200);
  EXPECT_EQ(spa.GetFileLists()[0]->GetDatas()[0].Level, 250);
  ASSERT_EQ(spa.GetBandAandReceivers().size(), 2u);
  EXPECT_EQ(spa.GetBandAandReceivers()[0].BandCode, 7);
  EXPECT_EQ(spa.GetBandAandReceivers()[0].IPAddress[0], 192);
  EXPECT_EQ(spa.GetBandAandReceivers()[1].IPAddress[3], 1);

  // Saving again also covers the bytes that no check above looks at, such as the reserved ones.
  EXPECT_EQ(SaveCommon(c), bytes);
}

TEST(GNF2FileCommonTest, ASecondLoadReplacesEveryList) {
  const Bytes full = FileBuilder::Bytes("common_full.bin");
  const Bytes plain = FileBuilder::Bytes("common_default.bin");
  GNF2FileCommon c;
  BinaryReader first(full);
  ASSERT_TRUE(c.Load(first, 4));
  BinaryReader second(plain);
  ASSERT_TRUE(c.Load(second, 4));
  // Entries left over from the first load would make the saved block longer than the default one.
  EXPECT_EQ(SaveCommon(c), plain);
  EXPECT_EQ(c.GetCPASetting().GetUserDefineFileName(), "");
}

TEST(GNF2FileCommonTest, EveryTruncatedPrefixFails) {
  const Bytes bytes = FileBuilder::Bytes("common_full.bin");
  // Cuts the block at each length from 0 to one byte short of complete, so the cut falls within
  // the size table and within each of the parts.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    GNF2FileCommon c;
    BinaryReader in(bytes.data(), n);
    ASSERT_FALSE(c.Load(in, 4)) << "cut at " << n;
  }
}

TEST(GNF2FileCommonTest, APartCountOfTwoLeavesTheOtherPartsAsTheyWere) {
  const Bytes full = FileBuilder::Bytes("common_full.bin");
  // Sizes of the first two parts, the parts themselves, then what follows (the hub section).
  Bytes two(full.begin(), full.begin() + 8);
  // The source table has four sizes, so its parts start at 16, while the shortened table takes
  // only 8 bytes. The first two parts are 28 and 32 bytes long.
  two.insert(two.end(), full.begin() + 16, full.begin() + 16 + 28 + 32);
  // Two bytes that belong to whatever follows; Load must leave them unread.
  two.insert(two.end(), {0xAB, 0xCD});

  GNF2FileCommon c;
  // Marks the third and fourth parts, so that the checks below can tell untouched lists from
  // cleared ones.
  c.GetCPASetting().AddTargetBand(9, 9, 9);
  c.GetSPASetting().AddScan(1, "kept");
  BinaryReader in(two);
  ASSERT_TRUE(c.Load(in, 2));
  EXPECT_EQ(in.Remaining(), 2u);
  EXPECT_EQ(c.GetLoadSettingShortcut().GetInfos().size(), 3u);
  EXPECT_EQ(c.GetGPCHDisplaySetting().GetSetting(), 6);
  EXPECT_EQ(c.GetCPASetting().GetTargetBands().size(), 1u);
  EXPECT_EQ(c.GetSPASetting().GetScanLists().size(), 1u);
}

class GNF2FileCommonSpectrumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = FileBuilder::Bytes("common_full.bin");
    // The spectrum part is the fourth, so it starts after the 16-byte table and the sizes of the
    // three parts before it. Reading those sizes from the table keeps the offset right if an
    // earlier part changes length.
    spa_ = 16 + U32At(bytes_, 0) + U32At(bytes_, 4) + U32At(bytes_, 8);
  }
  void SetU32(std::size_t at, std::uint32_t v) { std::memcpy(&bytes_[at], &v, 4); }
  Bytes bytes_;
  std::size_t spa_ = 0;
};

TEST_F(GNF2FileCommonSpectrumTest, AScanCountBeyondTheScansInTheFileFails) {
  // Three scans announced, the file ending after two.
  const std::size_t afterTwoScans = spa_ + 64 + 80 + (38 + 16) + 38;
  // Keeps the spectrum head, the parameters, a scan with two points (38 + 16 bytes) and a scan
  // with none (38 bytes), which is 236 bytes from the start of the part.
  bytes_.resize(afterTwoScans);
  // Offsets 24, 28 and 32 in the spectrum head are ScanCount, FileCount and BandCount. The last
  // two are zeroed so that only the scan count asks for more than the file holds.
  SetU32(spa_ + 24, 3);
  SetU32(spa_ + 28, 0);
  SetU32(spa_ + 32, 0);
  LogCapture log(0);
  GNF2FileCommon c;
  BinaryReader in(bytes_);
  EXPECT_FALSE(c.Load(in, 4));
  // Two scans load before the third fails, so an empty list shows that Load deleted those as well.
  EXPECT_TRUE(c.GetSPASetting().GetScanLists().empty());
  EXPECT_TRUE(log.Contains("<GNF2FileCommonSPAScanData::Load> <Error[unexpected end of file]>"));
}

TEST_F(GNF2FileCommonSpectrumTest, CorruptCountsFailBeforeAnythingIsSizedByThem) {
  struct Case {
    std::size_t offset;
    std::uint32_t value;
    const char* line;
  };
  // Count sits at offset 34 of a scan's head, and the first scan follows directly after the head
  // and parameters.
  const std::size_t firstScanCount = spa_ + 64 + 80 + 34;
  // Two values are chosen for multiplication: 0x10000000 bands of 16 bytes and 0x20000000 points
  // of 8 bytes both come to 2^32, which is 0 in 32 bits and would pass a careless size check. With
  // a huge scan or file count, the bytes that follow are read as further scans until one fails, so
  // the scan class logs the error and its text is left open. The last two offsets lie in the third
  // part, which starts at 16 + 28 + 32 = 76.
  for (const Case& k :
       {Case{spa_ + 32, 0xFFFFFFFFu, "<GNF2FileCommonSPASetting::Load> <Error[record count"},
        Case{spa_ + 32, 0x10000000u, "<GNF2FileCommonSPASetting::Load> <Error[record count"},
        Case{spa_ + 24, 0xFFFFFFFFu, "<GNF2FileCommonSPAScanData::Load> <Error["},
        Case{spa_ + 28, 0xFFFFFFFFu, "<GNF2FileCommonSPAScanData::Load> <Error["},
        Case{firstScanCount, 0x20000000u, "<GNF2FileCommonSPAScanData::Load> <Error[record count"},
        Case{16 + 28 + 32 + 28, 0xFFFFFFFFu, "<CPAContentsGNF::Load> <Error[record count"},
        Case{16 + 28 + 32 + 52, 0xFFFFFFFFu, "<CPAContentsGNF::Load> <Error[record count"}}) {
    // Each case starts from a fresh copy, so only one count is wrong at a time.
    Bytes edited = bytes_;
    std::memcpy(&edited[k.offset], &k.value, 4);
    LogCapture log(0);
    GNF2FileCommon c;
    BinaryReader in(edited);
    EXPECT_FALSE(c.Load(in, 4)) << k.offset;
    EXPECT_TRUE(log.Contains(k.line)) << k.offset << " " << k.line;
  }
  // The shortcut's count is one byte: 255 entries are more than the rest of a short section holds.
  Bytes edited(bytes_.begin(), bytes_.begin() + 16 + 28);
  // Byte 1 of the shortcut's head is Count. 255 entries need 1020 bytes, while only the 12 bytes
  // of three entries follow the head.
  edited[16 + 1] = 255;
  GNF2FileCommon c;
  BinaryReader in(edited);
  EXPECT_FALSE(c.Load(in, 4));
  EXPECT_TRUE(c.GetLoadSettingShortcut().GetInfos().empty());
  // The head had already been read with 255 in it, so 0 here shows that the failed load reset it.
  EXPECT_EQ(c.GetLoadSettingShortcut().GetHead().Count, 0);
}

TEST(GNF2FileCommonTest, APartCountTheSectionCannotHoldFailsAtTheSizeTable) {
  LogCapture log(0);
  const Bytes bytes = FileBuilder::Bytes("common_default.bin");
  GNF2FileCommon c;
  BinaryReader in(bytes);
  // A table of 0xFFFFFFFF sizes would need about 17 billion bytes, while the block has 388, so
  // Load has to give up before it reads a part.
  EXPECT_FALSE(c.Load(in, 0xFFFFFFFFu));
  EXPECT_TRUE(log.Contains("<GNF2FileCommon::Load> <Error[record count beyond end of file]>"));
}

TEST(GNF2FileCommonTest, ShortcutAddRefusesBadIndexesDuplicatesAndTheTwoHundredFiftySixth) {
  LogCapture log(1);
  GNF2FileCommonLoadSettingShortcut s;
  EXPECT_FALSE(s.Add(256, true, true, true));
  EXPECT_FALSE(s.Add(-1, true, true, true));
  EXPECT_TRUE(log.Contains("<GNF2FileCommonLoadSettingShortcut::Add> <Invalid index of GNX[256].>"));
  EXPECT_TRUE(log.Contains("<GNF2FileCommonLoadSettingShortcut::Add> <Invalid index of GNX[-1].>"));
  ASSERT_TRUE(s.Add(7, true, false, false));
  // The flags differ from the first call; the index alone decides what counts as a duplicate.
  EXPECT_FALSE(s.Add(7, false, false, false));
  EXPECT_TRUE(log.Contains("<GNF2FileCommonLoadSettingShortcut::Add> <Found same index of GNX[7].>"));
  // Adds 0 to 254 without 7, which is 254 entries; with the 7 from above the list holds 255.
  for (int i = 0; i < 255; ++i) {
    if (i != 7) {
      ASSERT_TRUE(s.Add(i, true, true, true)) << i;
    }
  }
  EXPECT_EQ(s.GetInfos().size(), 255u);
  // Index 255 is valid and still unused, so only the limit on the number of entries can refuse it.
  EXPECT_FALSE(s.Add(255, true, true, true));
  EXPECT_TRUE(log.Contains("<GNF2FileCommonLoadSettingShortcut::Add> <Maximum number reached. >"));
  EXPECT_EQ(s.GetHead().Count, 255);
}

TEST(GNF2FileCommonTest, SpectrumScansAndFilesKeepTheirOwnPositions) {
  LogCapture log(1);
  GNF2FileCommonSPASetting spa;
  EXPECT_EQ(spa.AddScan(300, "x"), -1);
  EXPECT_EQ(spa.AddFile(-1, "x"), -1);
  EXPECT_TRUE(log.Contains("<GNF2FileCommonSPASetting::AddScan> <Invalid index[300]>"));
  EXPECT_TRUE(log.Contains("<GNF2FileCommonSPASetting::AddFile> <Invalid index[-1]>"));
  EXPECT_EQ(spa.AddScan(5, "x"), 0);
  // Unlike the shortcut's Add, a repeated index is accepted here and gets a position of its own.
  EXPECT_EQ(spa.AddScan(5, "x"), 1);
  EXPECT_EQ(spa.GetScanLists()[1]->GetIndex(), 5);
  EXPECT_FALSE(spa.AddFileData(0, 1, 1));  // position 0 exists among the scans only
  EXPECT_TRUE(log.Contains("<GNF2FileCommonSPASetting::AddFileData> <Invalid index[0]>"));
  // Two scans take positions 0 and 1, so 2 is the first position past the end.
  EXPECT_FALSE(spa.AddScanData(2, 1, 1));
  EXPECT_TRUE(log.Contains("<GNF2FileCommonSPASetting::AddScanData> <Invalid index[2]>"));

  GNF2FileCommonSPAScanData scan(1, std::string(40, 'q').c_str());
  // The field holds no NUL after 32 characters, so the string is built with an explicit length
  // instead of reading on past the field.
  EXPECT_EQ(std::string(scan.GetHead().NAME, 32), std::string(32, 'q'));
  EXPECT_EQ(scan.GetName(), std::string(32, 'q'));
}

TEST(GNF2FileCommonTest, ResetKeepsModesAndMoveHandsTheListsOver) {
  const Bytes full = FileBuilder::Bytes("common_full.bin");
  GNF2FileCommon loaded;
  BinaryReader in(full);
  ASSERT_TRUE(loaded.Load(in, 4));

  GNF2FileCommon target;
  target.MoveContents(loaded);
  // The target began with empty lists, so appending must reproduce the loaded block exactly,
  // including the order of entries and the values in the heads and parameters.
  EXPECT_EQ(SaveCommon(target), full);
  EXPECT_TRUE(loaded.GetLoadSettingShortcut().GetInfos().empty());
  EXPECT_TRUE(loaded.GetCPASetting().GetTargetBands().empty());
  // The scans now belong to target. Pointers left here would be deleted twice, once by each
  // object's destructor.
  EXPECT_TRUE(loaded.GetSPASetting().GetScanLists().empty());
  EXPECT_TRUE(loaded.GetSPASetting().GetBandAandReceivers().empty());

  target.ResetContents();
  EXPECT_TRUE(target.GetLoadSettingShortcut().GetInfos().empty());
  EXPECT_EQ(target.GetLoadSettingShortcut().GetHead().Count, 0);
  EXPECT_TRUE(target.GetCPASetting().GetUserDefineInfos().empty());
  EXPECT_TRUE(target.GetSPASetting().GetFileLists().empty());
  // From here on the values checked are settings rather than list entries, and they must still be
  // those of the loaded block after the reset.
  EXPECT_EQ(target.GetLoadSettingShortcut().GetMode(), 2);
  EXPECT_EQ(target.GetGPCHDisplaySetting().GetSetting(), 6);
  EXPECT_EQ(target.GetCPASetting().GetGcPlanType(), 10);
  EXPECT_EQ(target.GetCPASetting().GetFileName(), "Plan North Hall");
  EXPECT_EQ(target.GetSPASetting().GetSPAParameter().Other_TopLayer, 10);
}

}  // namespace
}  // namespace ctyx
