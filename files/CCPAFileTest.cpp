/*
 * Checks loading, saving, copying and failure handling of CCPAFile against files supplied by
 * FileBuilder. FillFull builds through the API the same contents as the builder's full file, so
 * the tests can compare fields, bytes and round trips from one known state. The Expect helpers
 * compare two objects or confirm that a failed load left nothing behind. Failure tests cut,
 * corrupt or extend those files and then look for the exact log line as well as the result,
 * because the line shows which stage refused the input. Tests that write to disk use the fixture's
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/CCPAFile.h"
#include "testing/FileBuilder.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace {

using tessaly::testing::FileBuilder;
using tessaly::testing::LogCapture;
using tessaly::testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// The contents of the builder's "cpa_full.cpa", built through the API.
void FillFull(CCPAFile& f) {
  // The values differ from field to field, so two swapped fields show up in a comparison.
  // Multi-byte values such as 0x0102 also have unequal bytes, which exposes a wrong byte order.
  f.SetLocation(ctyx::Location::Europe);
  f.SetGcProgressStatus(true, false, true, true, false, true);
  f.SetGcScanCondition(7, 0x1234, 33, true);
  f.SetGcAvoidCondition(5, true, 0x0102, false, 0x0304, true, 0x0506);
  f.SetGcPlanType(9);
  f.AddTargetBand(1, 2, 3);
  f.AddTargetBand(4, 5, 6);
  f.AddTvChannel(7, 8);
  f.AddTvChannel(9, 10);
  f.AddTvChannel(11, 12);
  f.AddOtherWirelessDevice(470125000);
  // The top bit is set, so reading the frequency through a signed type would show.
  f.AddOtherWirelessDevice(0xA1B2C3D4);
  f.AddScanResult(500000000, 0x55);
  f.AddScanResult(600000000, 200);
  f.AddChannelPlanSummery(13, 14, 15, 16, 0x1718, 19);
  f.AddChannelPlanSummery(20, 21, 22, 23, 0x2425, 26);
  f.SetFileName("Plan North Hall");
  f.SetUserDefineFileName("user_freqs.csv");
  f.AddUserDefineInformation(700000000);
  f.AddUserDefineInformation(710000000);
  f.AddUserDefineInformation(720000001);
  // Each AddCustom result is checked because the calls below address blocks by index. A failed
  // ASSERT only leaves this helper, and the calling test goes on.
  ASSERT_EQ(f.AddCustom(true, ctyx::Location::Europe, ctyx::Destination::CE_W, 2), 0);
  ASSERT_TRUE(f.AddCustomTvBand(0, true, 10, 11));
  ASSERT_TRUE(f.AddCustomTvBand(0, false, 12, 13));
  ASSERT_TRUE(f.AddCustomGP(0, true, 0x21, {1000, 2000, 3000}));
  ASSERT_TRUE(f.AddCustomGP(0, false, 0x22, {4000, 5000, 6000}));
  // This block gets no TV bands and no GPs, which covers a block made of its 256-byte header
  // alone.
  ASSERT_EQ(f.AddCustom(false, ctyx::Location::NorthAmerica, ctyx::Destination::U_TV14_25, 7), 1);
  // 255 is the largest type that fits one byte.
  ASSERT_EQ(f.AddCustom(true, ctyx::Location::Japan, ctyx::Destination::J_WL, 255), 2);
  ASSERT_TRUE(f.AddCustomTvBand(2, true, 0xFE, 0xFF));
}

template <class T>
bool SameRecords(const std::vector<T>& a, const std::vector<T>& b) {
  // The sizes are compared first so that memcmp cannot read past the shorter list. Empty lists
  // skip memcmp, since data() may then be null and memcmp does not allow null even for zero bytes.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Compares the region, the general condition, the record lists, both names and the custom blocks.
// The other header words are left out, so tests that care about them compare saved bytes.
void ExpectSameContents(const CCPAFile& a, const CCPAFile& b) {
  EXPECT_EQ(a.GetLocation(), b.GetLocation());
  EXPECT_EQ(std::memcmp(&a.GetGeneralCondition(), &b.GetGeneralCondition(), 80), 0);
  EXPECT_TRUE(SameRecords(a.GetTargetBands(), b.GetTargetBands()));
  EXPECT_TRUE(SameRecords(a.GetTVChannels(), b.GetTVChannels()));
  EXPECT_TRUE(SameRecords(a.GetOtherWirelessDevices(), b.GetOtherWirelessDevices()));
  EXPECT_TRUE(SameRecords(a.GetScanResults(), b.GetScanResults()));
  EXPECT_TRUE(SameRecords(a.GetChannelPlanSummeries(), b.GetChannelPlanSummeries()));
  EXPECT_TRUE(SameRecords(a.GetUserDefineInfos(), b.GetUserDefineInfos()));
  EXPECT_EQ(a.GetFileName(), b.GetFileName());
  EXPECT_EQ(a.GetUserDefineFileName(), b.GetUserDefineFileName());
  // A size mismatch has to stop here, because the loop indexes both lists with the same i.
  ASSERT_EQ(a.GetCUSTOMs().size(), b.GetCUSTOMs().size());
  for (std::size_t i = 0; i < a.GetCUSTOMs().size(); ++i) {
    // The blocks are compared through their pointers by content; two objects with separate blocks
    // have different addresses.
    const ctyx::CustomSettingIO& x = *a.GetCUSTOMs()[i];
    const ctyx::CustomSettingIO& y = *b.GetCUSTOMs()[i];
    EXPECT_EQ(std::memcmp(&x.GetCustomInfoHeader(), &y.GetCustomInfoHeader(), 256), 0) << "custom " << i;
    EXPECT_TRUE(SameRecords(x.GetTvBands(), y.GetTvBands())) << "custom " << i;
    // As with the blocks, unequal GP counts must end the comparison before the inner loop reads
    // the second list.
    ASSERT_EQ(x.GetCustomGPs().size(), y.GetCustomGPs().size());
    for (std::size_t g = 0; g < x.GetCustomGPs().size(); ++g)
      EXPECT_EQ(*x.GetCustomGPs()[g], *y.GetCustomGPs()[g]);
  }
}

// Used alone when a load succeeded on a file without records, where the header is valid and need
// not match a new object's.
void ExpectNoRecords(const CCPAFile& f) {
  EXPECT_TRUE(f.GetTargetBands().empty());
  EXPECT_TRUE(f.GetTVChannels().empty());
  EXPECT_TRUE(f.GetOtherWirelessDevices().empty());
  EXPECT_TRUE(f.GetScanResults().empty());
  EXPECT_TRUE(f.GetChannelPlanSummeries().empty());
  EXPECT_TRUE(f.GetUserDefineInfos().empty());
  EXPECT_TRUE(f.GetCUSTOMs().empty());
}

void ExpectEmpty(const CCPAFile& f) {
  ExpectNoRecords(f);
  // The header is back to the file ID and zeros.
  CCPAFile fresh;
  // All 64 bytes are compared, so a region or count left over from the rejected file is caught as
  // well.
  EXPECT_EQ(std::memcmp(&f.GetHeader(), &fresh.GetHeader(), 64), 0);
}

// GoogleTest creates a new fixture object for each test, so each one gets its own dir_ and file
// names such as "out.cpa" cannot collide.
class CCPAFileTest : public ::testing::Test {
 protected:
  // Uses EXPECT rather than ASSERT because the fatal macros return without a value and cannot be
  // used in a function that returns a string.
  std::string Save(CCPAFile& f, const std::string& name = "out.cpa") {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(f.Save(path.c_str()));
    return path;
  }
  TempDir dir_;
};

// The input comes from the builder and not from Save, so a mistake made the same way in Load and
// Save cannot cancel out.
TEST_F(CCPAFileTest, ReadsTheBuildersFullFileIntoEveryField) {
  CCPAFile f;
  ASSERT_TRUE(f.Load(FileBuilder::Path("cpa_full.cpa").c_str()));
  EXPECT_EQ(f.GetLocation(), ctyx::Location::Europe);
  const ctyx::tagGcProgressStatus& p = f.GetGcProgressStatus();
  // The six bools given to SetGcProgressStatus for steps 2 to 7 sit in Step[0] to Step[5], stored
  // as 1 or 0.
  EXPECT_EQ(std::vector<int>(p.Step, p.Step + 6), (std::vector<int>{1, 0, 1, 1, 0, 1}));
  const ctyx::tagGcCpaScanCondition& s = f.GetGcScanCondition();
  EXPECT_EQ(s.RepeatCount, 7);
  // The unary plus makes a temporary value. EXPECT_EQ takes its arguments by reference, and a
  // reference cannot safely be bound to a packed field that may be misaligned.
  EXPECT_EQ(+s.FrequencyInterval, 0x1234);
  EXPECT_EQ(s.DetectThresholdLevel, 33);
  EXPECT_EQ(s.SleepEnable, 1);
  const ctyx::tagGcCpaAvoidCondition& a = f.GetGcAvoidCondition();
  EXPECT_EQ(a.ConditionType, 5);
  EXPECT_EQ(a.CheckTV, 1);
  EXPECT_EQ(+a.GuardTV, 0x0102);
  EXPECT_EQ(a.CheckOther, 0);
  EXPECT_EQ(+a.GuardOther, 0x0304);
  EXPECT_EQ(a.CheckScan, 1);
  EXPECT_EQ(+a.GuardScan, 0x0506);
  EXPECT_EQ(f.GetGcPlanType(), 9);

  // The later records of each list are checked because they are right only if the record size and
  // the preceding sections were read correctly.
  ASSERT_EQ(f.GetTargetBands().size(), 2u);
  EXPECT_EQ(f.GetTargetBands()[1].Location, 4);
  EXPECT_EQ(f.GetTargetBands()[1].Destination, 5);
  EXPECT_EQ(f.GetTargetBands()[1].BandCode, 6);
  ASSERT_EQ(f.GetTVChannels().size(), 3u);
  EXPECT_EQ(f.GetTVChannels()[2].Location, 11);
  EXPECT_EQ(f.GetTVChannels()[2].TvIndex, 12);
  ASSERT_EQ(f.GetOtherWirelessDevices().size(), 2u);
  // Unary plus leaves a 32-bit unsigned value unsigned, hence the u suffix on the expected number.
  EXPECT_EQ(+f.GetOtherWirelessDevices()[1].Frequency, 0xA1B2C3D4u);
  ASSERT_EQ(f.GetScanResults().size(), 2u);
  EXPECT_EQ(+f.GetScanResults()[0].Frequency, 500000000u);
  EXPECT_EQ(f.GetScanResults()[0].Level, 0x55);
  ASSERT_EQ(f.GetChannelPlanSummeries().size(), 2u);
  const ctyx::tagCpaChannelPlanSummery& sum = f.GetChannelPlanSummeries()[1];
  EXPECT_EQ(sum.Location, 20);
  EXPECT_EQ(sum.Destination, 21);
  EXPECT_EQ(sum.BandCode, 22);
  EXPECT_EQ(sum.PlanGpIndex, 23);
  EXPECT_EQ(+sum.ChannelIndex, 0x2425);
  EXPECT_EQ(sum.GpIndex, 26);
  EXPECT_EQ(f.GetFileName(), "Plan North Hall");
  EXPECT_EQ(f.GetUserDefineFileName(), "user_freqs.csv");
  ASSERT_EQ(f.GetUserDefineInfos().size(), 3u);
  EXPECT_EQ(+f.GetUserDefineInfos()[2].Frequency, 720000001u);

  ASSERT_EQ(f.GetCUSTOMs().size(), 3u);
  const ctyx::CustomSettingIO& c0 = *f.GetCUSTOMs()[0];
  EXPECT_TRUE(c0.HasCustomSetting());
  EXPECT_EQ(c0.GetLocation(), ctyx::Location::Europe);
  EXPECT_EQ(c0.GetDestination(), ctyx::Destination::CE_W);
  EXPECT_EQ(c0.GetCustomType(), 2);
  ASSERT_EQ(c0.GetTvBands().size(), 2u);
  EXPECT_EQ(c0.GetTvBands()[1].Enabled, 0);
  EXPECT_EQ(c0.GetTvBands()[1].GuardBandLower, 12);
  EXPECT_EQ(c0.GetTvBands()[1].GuardBandUpper, 13);
  ASSERT_EQ(c0.GetCustomGPs().size(), 2u);
  EXPECT_FALSE(c0.GetCustomGPs()[1]->IsEnabled());
  EXPECT_EQ(c0.GetCustomGPs()[1]->GetBandCode(), 0x22);
  // Reading the second GP's three frequencies in order shows that the first GP consumed exactly
  // its own bytes.
  EXPECT_EQ(c0.GetCustomGPs()[1]->GetFrequency(), (std::vector<std::uint16_t>{4000, 5000, 6000}));
  EXPECT_FALSE(f.GetCUSTOMs()[1]->HasCustomSetting());
  EXPECT_EQ(f.GetCUSTOMs()[1]->GetCustomType(), 7);
  EXPECT_EQ(f.GetCUSTOMs()[2]->GetDestination(), ctyx::Destination::J_WL);
  EXPECT_EQ(f.GetCUSTOMs()[2]->GetCustomType(), 255);
}

// Covers contents that FillFull does not produce: a block with its own name, and a GP that must
// read as disabled although its enable byte is not zero.
TEST_F(CCPAFileTest, ReadsAForeignCustomNameAndAnEnableByteOfTwo) {
  CCPAFile f;
  ASSERT_TRUE(f.Load(FileBuilder::Path("cpa_named_custom.cpa").c_str()));
  EXPECT_EQ(f.GetFileName(), "0123456789abcdefghijklmnopqrstuv");  // the 32 stored characters
  ASSERT_EQ(f.GetCUSTOMs().size(), 1u);
  const ctyx::CustomSettingIO& c = *f.GetCUSTOMs()[0];
  EXPECT_EQ(c.GetCustomName(), "Stage L");
  EXPECT_EQ(c.GetDestination(), ctyx::Destination::CN_CN2935);
  ASSERT_EQ(c.GetCustomGPs().size(), 1u);
  EXPECT_FALSE(c.GetCustomGPs()[0]->IsEnabled());
  // Unequal bytes in 0xBEEF reveal a swapped frequency word.
  EXPECT_EQ(c.GetCustomGPs()[0]->GetFrequency(), (std::vector<std::uint16_t>{0xBEEF}));
}

TEST_F(CCPAFileTest, WritesTheBuildersBytesForTheSameContents) {
  CCPAFile fresh;
  EXPECT_EQ(FileBuilder::ReadFile(Save(fresh, "new.cpa")), FileBuilder::Bytes("cpa_new.cpa"));
  // A file without records or custom blocks is the 64-byte header plus 112 bytes of body.
  EXPECT_EQ(FileBuilder::ReadFile(dir_.File("new.cpa")).size(), 176u);

  CCPAFile full;
  FillFull(full);
  EXPECT_EQ(FileBuilder::ReadFile(Save(full, "full.cpa")), FileBuilder::Bytes("cpa_full.cpa"));
}

// Field comparison alone could miss bytes that no getter exposes, so the loaded object is saved
// again and the two files are compared.
TEST_F(CCPAFileTest, RoundTripsEveryFieldAndRewritesIdenticalBytes) {
  CCPAFile original;
  FillFull(original);
  const std::string first = Save(original, "first.cpa");
  CCPAFile loaded;
  ASSERT_TRUE(loaded.Load(first.c_str()));
  ExpectSameContents(original, loaded);
  const std::string second = Save(loaded, "second.cpa");
  EXPECT_EQ(FileBuilder::ReadFile(first), FileBuilder::ReadFile(second));
  Bytes inMemory;
  // SaveToMemory has to agree with the file on disk, byte for byte.
  ASSERT_TRUE(loaded.SaveToMemory(inMemory));
  EXPECT_EQ(inMemory, FileBuilder::ReadFile(first));

  // A copy owns its own blocks.
  CCPAFile copy(loaded);
  ExpectSameContents(loaded, copy);
  // Block 1 had no TV bands. Adding one to the copy must leave the source's block empty, which
  // fails if both share a pointer.
  ASSERT_TRUE(copy.AddCustomTvBand(1, true, 1, 2));
  EXPECT_TRUE(loaded.GetCUSTOMs()[1]->GetTvBands().empty());
  // The target already holds blocks, one of them changed above, so assignment has to replace them
  // rather than append.
  copy = original;
  ExpectSameContents(original, copy);
}

TEST_F(CCPAFileTest, EveryTruncatedPrefixFailsAndLeavesTheObjectEmpty) {
  for (const char* name : {"cpa_new.cpa", "cpa_full.cpa", "cpa_named_custom.cpa"}) {
    const Bytes bytes = FileBuilder::Bytes(name);
    // Each length from 0 up to one byte short of the whole is tried. For the 176-byte new file
    // that is 0 to 175; the full length is left out because it loads.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      CCPAFile f;
      // The object is filled before each attempt, so finding it empty proves that the failed load
      // cleared it and not that it was never used.
      FillFull(f);
      ASSERT_FALSE(f.LoadFromMemory(bytes.data(), n, name)) << name << " cut at " << n;
      ExpectEmpty(f);
    }
  }
}

TEST_F(CCPAFileTest, AShortFileOnDiskFailsWithTheStreamErrorLine) {
  LogCapture log(0);
  Bytes bytes = FileBuilder::Bytes("cpa_full.cpa");
  // 40 bytes end inside the 64-byte header, so the read itself runs out and the stream error is
  // reported instead of a section error.
  bytes.resize(40);
  const std::string path = dir_.File("short.cpa");
  FileBuilder::WriteFile(path, bytes);
  CCPAFile f;
  EXPECT_FALSE(f.Load(path.c_str()));
  EXPECT_TRUE(log.Contains("<CCPAFile::Load> <Error[unexpected end of file] File[" + path + "]>"));
  // A missing file uses the same line format with a different reason.
  EXPECT_FALSE(f.Load(dir_.File("missing.cpa").c_str()));
  EXPECT_TRUE(
      log.Contains("<CCPAFile::Load> <Error[cannot open file] File[" + dir_.File("missing.cpa") + "]>"));
}

// One case of the table below: a header word to overwrite and the log line expected from the stage
// that rejects it. The header starts the file, so offset is also the field's offset in
// tagCPAFileHeader.
struct CorruptCount {
  const char* what;
  std::size_t offset;
  std::uint32_t value;
  const char* line;  // the reader's own line for this failure
};

class CCPAFileCorruptCountTest : public ::testing::TestWithParam<CorruptCount> {};

// Each row damages one count in an otherwise valid file. A huge count must be rejected as not
// fitting the data, with the same clean-up as a truncated file, and not be used to allocate a
// list.
TEST_P(CCPAFileCorruptCountTest, FailsLikeAShortFileWithoutSizingAnything) {
  LogCapture log(0);
  Bytes bytes = FileBuilder::Bytes("cpa_full.cpa");
  const CorruptCount& c = GetParam();
  // Copies the value in host byte order, which matches the file's little-endian words on a
  // little-endian machine.
  std::memcpy(&bytes[c.offset], &c.value, 4);
  CCPAFile f;
  EXPECT_FALSE(f.LoadFromMemory(bytes.data(), bytes.size(), "corrupt.cpa"));
  ExpectEmpty(f);
  EXPECT_TRUE(log.Contains(c.line)) << c.what;
}

// The offsets select the count words of the header, for example 24 for target bands and 52 for
// user defines. The last row is a near miss: the file holds three custom blocks, so a count of 4
// fails only when the fourth is read.
INSTANTIATE_TEST_SUITE_P(
    Counts, CCPAFileCorruptCountTest,
    ::testing::Values(
        CorruptCount{"target bands", 24, 0xFFFFFFFFu,
                     "<CCPAFile::Load> <Error[LOAD CPA Data] File[corrupt.cpa]>"},
        // 8 x 0x20000000 wraps a 32-bit product to 0.
        CorruptCount{"tv channels wrap", 28, 0x20000000u, "<CPAContentsSimple::Load> <Error[record count"},
        CorruptCount{"other devices", 32, 0x10000000u,
                     "<CCPAFile::Load> <Error[LOAD CPA Data] File[corrupt.cpa]>"},
        CorruptCount{"scan results", 36, 0x7FFFFFFFu,
                     "<CCPAFile::Load> <Error[LOAD CPA Data] File[corrupt.cpa]>"},
        CorruptCount{"summaries", 40, 0xFFFFFFF0u,
                     "<CCPAFile::Load> <Error[LOAD CPA Data] File[corrupt.cpa]>"},
        CorruptCount{"user defines", 52, 0xFFFFFFFFu,
                     "<CCPAFile::Load> <Error[LOAD CPA Data] File[corrupt.cpa]>"},
        CorruptCount{"customs", 44, 0xFFFFFFFFu, "<CCPAFile::Load> <Error[LOAD CUSTOM] File[corrupt.cpa]>"},
        CorruptCount{"one custom too many", 44, 4u,
                     "<CCPAFile::Load> <Error[LOAD CUSTOM] File[corrupt.cpa]>"}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so spaces are
      // replaced: "tv channels wrap" becomes "tv_channels_wrap". The descriptions must stay unique
      // for the same reason.
      std::string n = info.param.what;
      for (char& ch : n) {
        if (ch == ' ') ch = '_';
      }
      return n;
    });

TEST_F(CCPAFileTest, ACustomBlockCountLargerThanItsBytesFailsTheLoad) {
  // First block: M1 raised from 2 to 200 GPs of 3 frequencies.
  Bytes bytes = FileBuilder::Bytes("cpa_full.cpa");
  // Counts back from the end of the file. The third block is a 256-byte header and one 3-byte TV
  // band, the second a bare header, and the first a header, two TV bands and two 8-byte GPs. That
  // is 259 + 256 + 278 = 793 bytes before the end.
  const std::size_t firstBlock = bytes.size() - (256 + 3) - 256 - (256 + 6 + 2 * 8);
  // These checks stop the test if the builder's file changes and the computed position no longer
  // points at the first block.
  ASSERT_EQ(bytes[firstBlock], 0x00);  // header size 256, little-endian
  ASSERT_EQ(bytes[firstBlock + 1], 0x01);
  ASSERT_EQ(bytes[firstBlock + 36], 2);
  // 200 GPs of 8 bytes need 1600 bytes, while only 537 follow this block's header: 22 of its own
  // and 515 of the next two blocks.
  bytes[firstBlock + 36] = 200;
  LogCapture log(0);
  CCPAFile f;
  EXPECT_FALSE(f.LoadFromMemory(bytes.data(), bytes.size(), "gp.cpa"));
  ExpectEmpty(f);
  // Two lines are expected: the block names the part that failed, and the file names the section
  // and itself.
  EXPECT_TRUE(log.Contains("<CustomSettingIO::Load> <Error[Custom GP]>"));
  EXPECT_TRUE(log.Contains("<CCPAFile::Load> <Error[LOAD CUSTOM] File[gp.cpa]>"));
}

TEST_F(CCPAFileTest, BytesAfterTheLastBlockAreIgnored) {
  Bytes bytes = FileBuilder::Bytes("cpa_full.cpa");
  // The counts alone decide where reading ends, so the extra bytes are neither parsed as a fourth
  // block nor treated as an error.
  bytes.insert(bytes.end(), 100, 0xEE);
  CCPAFile f;
  ASSERT_TRUE(f.LoadFromMemory(bytes.data(), bytes.size(), "long.cpa"));
  EXPECT_EQ(f.GetCUSTOMs().size(), 3u);
}

TEST_F(CCPAFileTest, RefusesAFileIdThatDiffersInAnyByte) {
  const Bytes good = FileBuilder::Bytes("cpa_new.cpa");
  // The loop covers the padding and the final NUL too, because all 16 bytes belong to the ID.
  for (std::size_t i = 0; i < 16; ++i) {
    Bytes bytes = good;
    // Flipping this bit changes the case of a letter, turns a space into NUL and the closing NUL
    // into a space. "Cpa" is therefore refused like any other ID.
    bytes[i] ^= 0x20;
    LogCapture log(1);
    CCPAFile f;
    EXPECT_FALSE(f.LoadFromMemory(bytes.data(), bytes.size(), "id.cpa")) << "byte " << i;
    ExpectEmpty(f);
    EXPECT_TRUE(log.Contains("<CCPAFile::LoadHeader> <Invalid file ID.>"));
    EXPECT_TRUE(log.Contains("<CCPAFile::Load> <Invalid header. File[id.cpa]>"));
  }
}

TEST_F(CCPAFileTest, ASecondLoadReplacesEverythingTheFirstBrought) {
  CCPAFile f;
  ASSERT_TRUE(f.Load(FileBuilder::Path("cpa_full.cpa").c_str()));
  // The second file has no records, so anything still found afterwards came from the first load.
  ASSERT_TRUE(f.Load(FileBuilder::Path("cpa_new.cpa").c_str()));
  ExpectNoRecords(f);
  EXPECT_EQ(f.GetFileName(), "");
  EXPECT_EQ(f.GetUserDefineFileName(), "");
  // The first file set the plan type to 9; the new file brings it back to 1.
  EXPECT_EQ(f.GetGcPlanType(), 1);
}

TEST_F(CCPAFileTest, LocationAndTheFixedHeaderWordsAreWrittenOnSave) {
  CCPAFile f;
  f.SetLocation(static_cast<ctyx::Location>(3));
  const Bytes bytes = FileBuilder::ReadFile(Save(f));
  ASSERT_EQ(bytes.size(), 176u);
  // Byte 16 is the region and byte 48 the word that is written as 1. Reading the file back shows
  // that region 3 is Europe.
  EXPECT_EQ(bytes[16], 3);
  EXPECT_EQ(bytes[48], 1);
  CCPAFile back;
  ASSERT_TRUE(back.Load(dir_.File("out.cpa").c_str()));
  EXPECT_EQ(back.GetLocation(), ctyx::Location::Europe);
}

TEST_F(CCPAFileTest, CustomIndexesOutsideTheListAreRefusedWithTheirLine) {
  LogCapture log(1);
  CCPAFile f;
  // With a single block, 0 is the only valid index, so -1 and 1 test both sides of the range.
  EXPECT_EQ(f.AddCustom(false, ctyx::Location::Japan, ctyx::Destination::J_JB, 0), 0);
  EXPECT_FALSE(f.AddCustomTvBand(-1, true, 1, 2));
  EXPECT_FALSE(f.AddCustomTvBand(1, true, 1, 2));
  EXPECT_FALSE(f.AddCustomGP(1, true, 1, {1}));
  EXPECT_TRUE(f.AddCustomGP(0, true, 1, {1}));
  EXPECT_TRUE(log.Contains("<CCPAFile::AddCustomTvBand> <Invalid custom index[-1]>"));
  EXPECT_TRUE(log.Contains("<CCPAFile::AddCustomTvBand> <Invalid custom index[1]>"));
  EXPECT_TRUE(log.Contains("<CCPAFile::AddCustomGP> <Invalid custom index[1]>"));
}

TEST_F(CCPAFileTest, ARefusedSaveKeepsThePreviousFileAndLeavesNoTemporary) {
  CCPAFile good;
  FillFull(good);
  const std::string path = Save(good, "plan.cpa");
  const Bytes before = FileBuilder::ReadFile(path);

  // A GP without frequencies followed by one with three: N1 disagrees with the first.
  CCPAFile bad;
  const int index = bad.AddCustom(true, ctyx::Location::Japan, ctyx::Destination::J_WL, 1);
  // Both calls succeed because the frequency counts are not compared until the block is saved.
  ASSERT_TRUE(bad.AddCustomGP(index, true, 1, {}));
  ASSERT_TRUE(bad.AddCustomGP(index, true, 2, {1, 2, 3}));
  LogCapture log(0);
  EXPECT_FALSE(bad.Save(path.c_str()));
  EXPECT_TRUE(log.Contains("<CustomSettingIO::Save> <Invalid MAX Custom CH Num(N1)>"));
  EXPECT_TRUE(log.Contains("<CCPAFile::Save> <Error[SAVE CUSTOM] File[" + path + "]>"));
  // The refusal comes before the target is touched, so the good file keeps its exact bytes.
  EXPECT_EQ(FileBuilder::ReadFile(path), before);
  // The empty braces make a default directory_iterator, which is the end iterator, so this counts
  // the folder's entries. One entry means only plan.cpa is there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

TEST_F(CCPAFileTest, AMissingFolderOrAnUnreplaceableTargetFailsAndCreatesNothing) {
  LogCapture log(0);
  CCPAFile f;
  // The parent folder does not exist, and Save must report that rather than create it.
  const std::string missing = dir_.File("no-such-folder/plan.cpa");
  EXPECT_FALSE(f.Save(missing.c_str()));
  EXPECT_TRUE(log.Contains("<CCPAFile::Save> <Can't open file. File[" + missing + "]>"));

  const std::string folder = dir_.File("plan.cpa");
  // A folder occupying the target's name lets the save get as far as the replacement step, which
  // then fails.
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(f.Save(folder.c_str()));
  EXPECT_TRUE(log.Contains("<CCPAFile::Save> <Error[cannot replace file"));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // The single entry is the folder made above, so neither failed save left a file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

TEST_F(CCPAFileTest, SuccessLinesNameThePath) {
  LogCapture log(1);
  CCPAFile f;
  // The path in both lines is the one passed by the caller, unchanged.
  const std::string path = Save(f);
  ASSERT_TRUE(f.Load(path.c_str()));
  EXPECT_TRUE(log.Contains("<CCPAFile::Save> <Save cpa file[" + path + "]>"));
  EXPECT_TRUE(log.Contains("<CCPAFile::Load> <File[" + path + "]>"));
}

}  // namespace
