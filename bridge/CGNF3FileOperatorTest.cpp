/*
 * Checks the restore and store steps against workspace files from an independent builder and
 * against data put together here. Helpers load a sample from memory, describe what a full sample
 * should contain, and carry GNF2MiscData to bytes and back. Some tests compare whole objects and
 * whole files; others feed in odd values, overlong lists and refused entries and look at single
 * fields. All but the last call the static steps without an engine, so the devices a shortcut
 * refers to are added by hand where they are needed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/CGNF3FileOperator.h"
#include "files/CGNF3File.h"
#include "testing/FileBuilder.h"
#include "testing/HostChannelPlanSamples.h"
#include "testing/TempDir.h"
#include "testing/WorkspaceSamples.h"

namespace CorvaneTessalyEngine {
namespace {

using tessaly::testing::FileBuilder;
using Bytes = std::vector<std::uint8_t>;

bool LoadSample(CGNF3File& file, const std::string& name) {
  const Bytes bytes = FileBuilder::Bytes(name);
  // bytes dies with this call, yet the tests read file afterwards, so the loader has to keep its
  // own copy.
  return file.LoadExFromMemory(bytes.data(), bytes.size(), name.c_str());
}

GNF2Page PageOf(const std::string& name, const std::vector<std::pair<int, GNF2PageLine>>& set) {
  GNF2Page page;
  page.set_PageName(name);
  for (int i = 0; i < 82; ++i) {
    GNF2PageLine line("0.0.0.0", TypeOfChannel::CH_Unspecified);
    for (const auto& [index, value] : set) {
      if (index == i) line = value;
    }
    page.AddLine(line);
  }
  return page;
}

// What the builder's full workspace samples hold besides their devices
// (build_workspace.py, sample_common_parts), as the host sees it: codes
// that are no members of their enumerations come back as the fallbacks.
GNF2MiscData ExpectedFullMisc(bool memberCodes) {
  using L = TypeOfLocation;
  using B = TypeOfBandCode;
  GNF2MiscData m;
  m.AddPage(PageOf("Stage Left", {{0, GNF2PageLine("192.168.1.10", TypeOfChannel::CH_1)},
                                  {5, GNF2PageLine("10.0.0.2", TypeOfChannel::CH_2)},
                                  {81, GNF2PageLine("10.0.2.13", TypeOfChannel::CH_2)}}));
  m.AddPage(PageOf("A very long page", {}));
  m.AddOmit("10.0.9.9");
  m.AddOmit("255.255.255.0");
  m.AddLabel(GNF2Label("192.168.1.10", TypeOfChannel::CH_1, "Vocal"));
  m.AddLabel(GNF2Label("192.168.1.10", TypeOfChannel::CH_2, "Guitar label too"));
  m.AddLabel(GNF2Label("10.0.0.2", TypeOfChannel::CH_1, "x"));

  for (const GNF2Custom& custom : tessaly::testing::FullCustoms()) m.AddCustom(custom);

  GNF2Common& common = m.get_COMMON();
  common.get_LoadSettingShortcut().set_Load_setting_mode(2);
  // Addresses are expected although the file's entries give receiver positions, so a wrong lookup
  // shows up as a wrong address.
  common.get_LoadSettingShortcut().AddData("192.168.1.10", true, false, true);
  common.get_LoadSettingShortcut().AddData("10.0.0.4", false, true, true);
  common.set_GPCHDisplaySetting(6);

  GNF2CommonCPASetting& cpa = common.get_ChannelPlanAdviserSetting();
  cpa.set_Location(L::China);
  tessaly::testing::SetFullChannelPlan(cpa, false, memberCodes);

  GNF2CommonSPASetting& spa = common.get_SpectrumAnalyzerSetting();
  spa.set_Location(L::Japan);
  spa.set_ScanCondition_ScanMode(3);
  spa.set_ScanCondition_RepeatCount(4);
  // The two bytes differ and both are used, so a swapped order or a lost high byte would be
  // noticed.
  spa.set_ScanCondition_FrequencyInterval(0x0BCD);
  spa.set_ScanCondition_SleepEnable(true);
  spa.set_ScanCondition_PeakHold(9);
  spa.set_Other_TopLayer(10);
  spa.set_Other_Data1_Index(11);
  spa.set_Other_Data2_Index(12);
  const int scan = spa.AddScan(5, "scan A");
  spa.AddScanData(scan, 470000000, 10);
  spa.AddScanData(scan, 470125000, 11);
  // Repeats index 5 but has no points: an index may occur twice, and the two points above must
  // stay with the first scan.
  spa.AddScan(5, std::string(32, 'S'));
  // 200 and 250 lie above 127 and would turn negative if the index or level went through a signed
  // byte.
  spa.AddFileData(spa.AddFile(200, "file one"), 500000000, 250);
  spa.AddBandAndReceiver(memberCodes ? B::CE_TV21_23 : B::Unknown, "192.168.0.10");
  spa.AddBandAndReceiver(memberCodes ? B::U_TV50_51 : B::Unknown, "10.0.0.1");
  return m;
}

// The devices of the full samples, as the engine's store adds them.
void AddSampleDevices(CGNF3File& file) {
  // The qualified name is needed: without it the call would find this function itself and recurse
  // without end.
  tessaly::testing::AddSampleDevices(file);
  for (const auto& charger : tessaly::testing::SampleChargers()) ASSERT_TRUE(file.AddQH(*charger));
}

Bytes SaveWithDevices(const GNF2MiscData& misc) {
  CGNF3File file;
  // Devices go in first; otherwise the shortcuts would find no receiver and be missing from the
  // bytes.
  AddSampleDevices(file);
  CGNF3FileOperator::StoreMiscData(misc, file);
  Bytes bytes;
  // EXPECT_TRUE, because ASSERT_TRUE returns without a value and does not compile in a function
  // that returns Bytes.
  EXPECT_TRUE(file.SaveToMemory(bytes));
  return bytes;
}

std::unique_ptr<GNF2MiscData> Restore(const Bytes& bytes) {
  CGNF3File file;
  if (!file.LoadExFromMemory(bytes.data(), bytes.size(), "test.gnf")) return nullptr;
  return CGNF3FileOperator::RestoreMiscData(file);
}

// ---------------------------------------------------------------------------

TEST(CGNF3FileOperator, BuilderWorkspacesOfBothVersionsRestoreTheValuesTheyWereBuiltFrom) {
  // Both file versions are held to the same expected data; memberCodes merely decides whether
  // codes appear as named members or as fallbacks.
  const struct {
    const char* sample;
    bool memberCodes;
  } cases[] = {{"gnf3_full.gnf", false},
               {"gnf2_full.gnf", false},
               {"gnf2_full_as_gnf3.gnf", false},
               {"gnf3_member_codes.gnf", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample);
    CGNF3File file;
    ASSERT_TRUE(LoadSample(file, c.sample));
    const std::unique_ptr<GNF2MiscData> misc = CGNF3FileOperator::RestoreMiscData(file);
    ASSERT_NE(misc, nullptr);
    const GNF2MiscData expected = ExpectedFullMisc(c.memberCodes);
    // Part by part first, so that a difference is easy to place.
    EXPECT_TRUE(misc->get_COMMON().get_ChannelPlanAdviserSetting() ==
                expected.get_COMMON().get_ChannelPlanAdviserSetting());
    EXPECT_TRUE(misc->get_COMMON().get_SpectrumAnalyzerSetting() ==
                expected.get_COMMON().get_SpectrumAnalyzerSetting());
    EXPECT_TRUE(misc->get_COMMON().get_LoadSettingShortcut() ==
                expected.get_COMMON().get_LoadSettingShortcut());
    for (int i = 0; i < expected.CountPage(); ++i)
      EXPECT_TRUE(*misc->GetAtPage(i) == *expected.GetAtPage(i)) << i;
    // Also covers omits, labels, customs, the display setting and the page count, which have no
    // check of their own above.
    EXPECT_TRUE(*misc == expected);
  }
}

TEST(CGNF3FileOperator, DefaultPartsAndAbsentPartsRestoreAsANewObjectHasThem) {
  for (const char* sample : {"gnf3_minimal.gnf", "gnf2_minimal.gnf", "gnf3_ncommon0.gnf"}) {
    SCOPED_TRACE(sample);
    CGNF3File file;
    ASSERT_TRUE(LoadSample(file, sample));
    const std::unique_ptr<GNF2MiscData> misc = CGNF3FileOperator::RestoreMiscData(file);
    GNF2MiscData expected;
    // This sample carries one custom, and it is the one thing that sets it apart from a new
    // object.
    if (std::string(sample) == "gnf3_ncommon0.gnf") {
      expected.AddCustom(
          GNF2Custom(false, "", TypeOfLocation::NorthAmerica, TypeOfDestination::U_TV14_25, 7));
    }
    EXPECT_TRUE(*misc == expected);
  }
  // Two parts only: the shortcuts and the display setting come from the file,
  // the channel-plan and spectrum parts stay as a new object has them.
  CGNF3File file;
  ASSERT_TRUE(LoadSample(file, "gnf3_ncommon2.gnf"));
  const std::unique_ptr<GNF2MiscData> misc = CGNF3FileOperator::RestoreMiscData(file);
  EXPECT_EQ(misc->get_COMMON().get_GPCHDisplaySetting(), 6);
  EXPECT_EQ(misc->get_COMMON().get_LoadSettingShortcut().get_Load_setting_mode(), 2);
  EXPECT_TRUE(misc->get_COMMON().get_ChannelPlanAdviserSetting() == GNF2CommonCPASetting());
  EXPECT_TRUE(misc->get_COMMON().get_SpectrumAnalyzerSetting() == GNF2CommonSPASetting());
}

TEST(CGNF3FileOperator, StoringTheRestoredDataWritesTheBuildersBytes) {
  // With the devices the engine's store adds, the whole file is the
  // independent builder's, byte for byte.
  CGNF3File file;
  ASSERT_TRUE(LoadSample(file, "gnf3_member_codes.gnf"));
  const std::unique_ptr<GNF2MiscData> misc = CGNF3FileOperator::RestoreMiscData(file);
  // Needs the sample with member codes: a code restored as a fallback no longer tells which byte
  // it was read from, so the builder's bytes could not be rebuilt from it.
  EXPECT_EQ(SaveWithDevices(*misc), FileBuilder::Bytes("gnf3_member_codes.gnf"));
  // A version-2 file's data saves as version 3.
  CGNF3File v2;
  ASSERT_TRUE(LoadSample(v2, "gnf2_full.gnf"));
  const Bytes saved = SaveWithDevices(*CGNF3FileOperator::RestoreMiscData(v2));
  // The length 16 is given because the text ends in a zero byte, at which a plain C string would
  // stop.
  EXPECT_EQ(std::string(saved.begin(), saved.begin() + 16), std::string("GNF3           \0", 16));
}

TEST(CGNF3FileOperator, SavedDataRestoresEqual) {
  for (bool memberCodes : {false, true}) {
    const GNF2MiscData misc = ExpectedFullMisc(memberCodes);
    const Bytes first = SaveWithDevices(misc);
    const std::unique_ptr<GNF2MiscData> again = Restore(first);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(*again == misc);
    // The second save must match the first, so a save and restore cycle settles at once, fallback
    // codes included.
    EXPECT_EQ(SaveWithDevices(*again), first);
  }
}

TEST(CGNF3FileOperator, PageLinesKeepTheirSlotsAndLabelsTheirChannelByParity) {
  GNF2MiscData misc;
  GNF2Page page;
  page.set_PageName("P");
  page.AddLine(GNF2PageLine("1.2.3.4", TypeOfChannel::CH_2));
  // A blank line between two filled ones shows whether the second address stays in slot 2 or slips
  // into slot 1.
  page.AddLine(GNF2PageLine("0.0.0.0", TypeOfChannel::CH_Unspecified));
  page.AddLine(GNF2PageLine("5.6.7.8", TypeOfChannel::CH_1));
  misc.AddPage(page);
  misc.AddPage(GNF2Page());
  for (TypeOfChannel ch : {TypeOfChannel::CH_1, TypeOfChannel::CH_2, TypeOfChannel::CH_Unspecified})
    misc.AddLabel(GNF2Label("9.9.9.9", ch, "L"));
  CGNF3File file;
  CGNF3FileOperator::StoreMiscData(misc, file);
  // Labels are written with 0 for channel 1 and 1 for channel 2.
  ASSERT_EQ(file.GetLABELs().size(), 3u);
  EXPECT_EQ(file.GetLABELs()[0]->CHANNEL, 0);
  EXPECT_EQ(file.GetLABELs()[1]->CHANNEL, 1);
  // CH_Unspecified shares the 0 of channel 1, so a label cannot carry it through a file.
  EXPECT_EQ(file.GetLABELs()[2]->CHANNEL, 0);
  Bytes bytes;
  ASSERT_TRUE(file.SaveToMemory(bytes));
  // Channel bytes as another writer may leave them: 2 is even, 3 odd.
  const std::size_t labels = 64 + 2 * 768;
  // labels is 64 + 1536 = 1600, just past the two 768-byte pages. Label records are 31 bytes long
  // with the channel at offset 5, so the bytes patched are 1605, 1636 and 1667. Another page in
  // misc would shift all three.
  bytes[labels + 5] = 2;
  bytes[labels + 31 + 5] = 3;
  bytes[labels + 62 + 5] = 255;
  const std::unique_ptr<GNF2MiscData> back = Restore(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetAtLabel(0)->get_CH(), TypeOfChannel::CH_1);
  EXPECT_EQ(back->GetAtLabel(1)->get_CH(), TypeOfChannel::CH_2);
  EXPECT_EQ(back->GetAtLabel(2)->get_CH(), TypeOfChannel::CH_2);
  // Every page has 82 lines; the stored ones keep their positions.
  ASSERT_EQ(back->CountPage(), 2);
  const GNF2Page& p = *back->GetAtPage(0);
  ASSERT_EQ(p.CountLine(), 82);
  EXPECT_TRUE(*p.GetAtLine(0) == GNF2PageLine("1.2.3.4", TypeOfChannel::CH_2));
  EXPECT_TRUE(*p.GetAtLine(1) == GNF2PageLine("0.0.0.0", TypeOfChannel::CH_Unspecified));
  EXPECT_TRUE(*p.GetAtLine(2) == GNF2PageLine("5.6.7.8", TypeOfChannel::CH_1));
  EXPECT_TRUE(*p.GetAtLine(81) == GNF2PageLine("0.0.0.0", TypeOfChannel::CH_Unspecified));
  EXPECT_EQ(p.GetAtLine(82), nullptr);
  EXPECT_EQ(back->GetAtPage(1)->CountLine(), 82);
  EXPECT_EQ(back->GetAtPage(2), nullptr);
  EXPECT_EQ(back->GetAtLabel(-1), nullptr);
  // Omits are returned as text, so a position outside the list gives an empty string where the
  // other getters give null.
  EXPECT_EQ(back->GetAtOmit(0), "");
}

TEST(CGNF3FileOperator, StoreStepsStopWhereTheFileRefuses) {
  GNF2MiscData misc;
  GNF2Page tooLong;
  // The host's page accepts an 83rd line; the limit of 82 belongs to the file.
  for (int i = 0; i < 83; ++i) tooLong.AddLine(GNF2PageLine("1.1.1.1", TypeOfChannel::CH_1));
  misc.AddPage(tooLong);
  misc.AddPage(GNF2Page());
  misc.AddOmit("1.2.3.4");
  misc.AddOmit("no address");
  misc.AddOmit("5.6.7.8");
  CGNF3File file;
  // The 83rd line ends the page step: the next page is not stored.
  EXPECT_FALSE(CGNF3FileOperator::StorePage(misc, file));
  ASSERT_EQ(file.GetPAGEs().size(), 1u);
  // Slot 81 holds the 82nd line, so everything up to the limit was stored before the refusal.
  EXPECT_EQ(file.GetPAGEs()[0]->Lines[81].IP_ADDRESS[0], 1);
  EXPECT_FALSE(CGNF3FileOperator::StoreOmit(misc, file));
  EXPECT_EQ(file.GetOMITIPs().size(), 1u);
  // A shortcut naming a receiver the file does not hold is left out.
  misc.get_COMMON().get_LoadSettingShortcut().AddData("10.9.9.9", true, true, true);
  // No devices were added to this file, so no address can be matched.
  EXPECT_FALSE(CGNF3FileOperator::StoreCommonLoadSettingShortcut(misc, file));
  EXPECT_TRUE(file.GetCommon().GetLoadSettingShortcut().GetInfos().empty());
  // A scan index outside 0..255 ends the scan list; the files still go.
  GNF2CommonSPASetting& spa = misc.get_COMMON().get_SpectrumAnalyzerSetting();
  spa.AddScan(1, "one");
  spa.AddScan(256, "bad");
  spa.AddScan(2, "two");
  spa.AddFile(3, "file");
  EXPECT_FALSE(CGNF3FileOperator::StoreCommonSPASetting(misc, file));
  // Of the indexes 1, 256 and 2 the first survives: 256 is refused and 2 comes after the stop.
  EXPECT_EQ(file.GetCommon().GetSPASetting().GetScanLists().size(), 1u);
  EXPECT_EQ(file.GetCommon().GetSPASetting().GetFileLists().size(), 1u);
}

TEST(CGNF3FileOperator, AUserDefineNameWithoutFrequenciesIsNeitherStoredNorRestored) {
  GNF2MiscData misc;
  misc.get_COMMON().get_ChannelPlanAdviserSetting().get_UserDefineInformation().set_USER_DEFINE_FILE_NAME(
      "u.csv");
  CGNF3File file;
  CGNF3FileOperator::StoreMiscData(misc, file);
  EXPECT_EQ(file.GetCommon().GetCPASetting().GetUserDefineFileName(), "");
  // A name in the file without frequencies is not read either.
  file.SetCpaUserDefineFileName("stale.csv");
  // Restores from the same object without a trip through bytes, so neither saving nor loading can
  // be what drops the name.
  const std::unique_ptr<GNF2MiscData> back = CGNF3FileOperator::RestoreMiscData(file);
  EXPECT_EQ(back->get_COMMON()
                .get_ChannelPlanAdviserSetting()
                .get_UserDefineInformation()
                .get_USER_DEFINE_FILE_NAME(),
            "");
}

TEST(CGNF3FileOperator, IntPropertiesNarrowToTheirFieldsByTheLowBits) {
  GNF2MiscData misc;
  GNF2Common& common = misc.get_COMMON();
  common.set_GPCHDisplaySetting(0x1FF);
  // -1 has all bits set, so the byte holds 0xFF and comes back as 255: the sign does not survive.
  common.get_LoadSettingShortcut().set_Load_setting_mode(-1);
  GNF2CommonCPAGeneralCondition& gc = common.get_ChannelPlanAdviserSetting().get_GeneralCondition();
  gc.set_ScanCondition_RepeatCount(0x102);
  // The interval has 16 bits, so 0x12345 keeps 0x2345, while the byte-wide count 0x102 keeps 2.
  gc.set_ScanCondition_FrequencyInterval(0x12345);
  gc.set_PlanType(0x1FE);
  common.get_SpectrumAnalyzerSetting().set_ScanCondition_FrequencyInterval(-2);
  CGNF3File file;
  CGNF3FileOperator::StoreMiscData(misc, file);
  const std::unique_ptr<GNF2MiscData> back = CGNF3FileOperator::RestoreMiscData(file);
  const GNF2Common& c = back->get_COMMON();
  EXPECT_EQ(c.get_GPCHDisplaySetting(), 0xFF);
  EXPECT_EQ(c.get_LoadSettingShortcut().get_Load_setting_mode(), 0xFF);
  EXPECT_EQ(c.get_ChannelPlanAdviserSetting().get_GeneralCondition().get_ScanCondition_RepeatCount(), 2);
  EXPECT_EQ(c.get_ChannelPlanAdviserSetting().get_GeneralCondition().get_ScanCondition_FrequencyInterval(),
            0x2345);
  EXPECT_EQ(c.get_ChannelPlanAdviserSetting().get_GeneralCondition().get_PlanType(), 0xFE);
  // -2 in 16 bits is 0xFFFE, read back as 65534.
  EXPECT_EQ(c.get_SpectrumAnalyzerSetting().get_ScanCondition_FrequencyInterval(), 0xFFFE);
}

TEST(CGNF3FileOperator, WithoutAnEngineNothingLoadsAndNothingIsWritten) {
  tessaly::testing::TempDir dir;
  const std::string target = dir.File("out.gnf");
  CGNF3FileOperator op(nullptr);
  // The same sample loads from memory in the first test, so null here comes from the absent engine
  // and not from the file's content.
  EXPECT_EQ(op.Load(FileBuilder::Path("gnf3_full.gnf").c_str()), nullptr);
  EXPECT_FALSE(op.Save(GNF2MiscData(), target.c_str()));
  // Save gives up before it reaches the write, so not even an empty file appears.
  EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace CorvaneTessalyEngine
