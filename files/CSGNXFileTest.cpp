// Single-receiver setting files in both forms, their custom blocks and the
// conversion of the old form, held against the builder's files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/CGNF3File.h"
#include "files/CSGNX2File.h"
#include "files/CSGNX3File.h"
#include "files/CSGNXFile.h"
#include "testing/FileBuilder.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"
#include "testing/WorkspaceSamples.h"

namespace ctyx {
namespace {

using tessaly::testing::FileBuilder;
using tessaly::testing::LogCapture;
using tessaly::testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// Copies a record's raw bytes into a vector, so that EXPECT_EQ compares every byte in the given
// size, reserved ones included.
Bytes Image(const void* record, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(record);
  return Bytes(p, p + size);
}

// A refused save is recorded as a test failure, and the bytes are still returned so that the test
// goes on.
Bytes Saved(const CSGNXFile& f) {
  Bytes bytes;
  EXPECT_TRUE(f.SaveToMemory(bytes));
  return bytes;
}

// The builder's sample receiver record: the first sample receiver as the
// workspace builder makes it, with tuner names that another writer filled.
tagDIOPropGNX3 SampleRecord() {
  CGNF3File w;
  EXPECT_TRUE(w.AddGNX(*tessaly::testing::MakeReceiver(tessaly::testing::SampleReceivers()[0]), false));
  // Copied by value, because the writer w ends with this function.
  tagDIOPropGNX3 record = *w.GetGNX3s()[0];
  StringToField(record.Ch[0].Rx.TUNER_NAME, 16, "Tuner A");
  // Exactly 16 characters, which fills the field and leaves no room for a terminating NUL.
  StringToField(record.Ch[1].Rx.TUNER_NAME, 16, "Tuner B full 16!");
  return record;
}

// The builder's full_customs().
void AddFullCustoms(CSGNXFile& f, int count = 3) {
  // The first block carries two TV bands and two GPs, one enabled and one disabled of each kind,
  // so that the flags are seen to be stored separately.
  const int a = f.AddCustom(true, Location::Europe, static_cast<Destination>(53), 2);
  ASSERT_TRUE(f.AddCustomTvBand(a, true, 10, 11));
  ASSERT_TRUE(f.AddCustomTvBand(a, false, 12, 13));
  ASSERT_TRUE(f.AddCustomGP(a, true, 0x21, {1000, 2000, 3000}));
  ASSERT_TRUE(f.AddCustomGP(a, false, 0x22, {4000, 5000, 6000}));
  // This block gets neither bands nor GPs and covers the case of a block without settings.
  f.AddCustom(false, Location::NorthAmerica, static_cast<Destination>(29), 7);
  // With a count of 2 the blocks match those of the old-form sample file, which has no third one.
  if (count < 3) return;
  const int c = f.AddCustom(true, Location::Japan, static_cast<Destination>(101), 255);
  ASSERT_TRUE(f.AddCustomTvBand(c, true, 0xFE, 0xFF));
}

bool LoadEx(CSGNX3File& f, const Bytes& b, const char* name = "test.sgnx") {
  return f.LoadExFromMemory(b.data(), b.size(), name);
}

TEST(CSGNXFileTest, WritesTheBuildersBytesForTheSameRecordAndBlocks) {
  CSGNX3File plain;
  plain.SetSettingGNX(SampleRecord());
  EXPECT_EQ(Saved(plain), FileBuilder::Bytes("sgnx2_plain.sgnx"));
  // A 64-byte header and a 676-byte record, with no blocks.
  EXPECT_EQ(Saved(plain).size(), 740u);

  CSGNX3File one;
  one.SetSettingGNX(SampleRecord());
  EXPECT_EQ(one.AddCustom(false, static_cast<Location>(0), Destination::Unknown, 0), 0);
  EXPECT_EQ(Saved(one), FileBuilder::Bytes("sgnx2_empty_custom.sgnx"));
  // One empty block adds 256 bytes: 740 + 256 = 996.
  EXPECT_EQ(Saved(one).size(), 996u);

  CSGNX3File full;
  full.SetSettingGNX(SampleRecord());
  AddFullCustoms(full);
  EXPECT_EQ(+full.GetHeader().N_CUSTOM, 3u);
  EXPECT_EQ(Saved(full), FileBuilder::Bytes("sgnx2_customs.sgnx"));
}

TEST(CSGNXFileTest, ReadsTheBuildersFileIntoTheRecordAndBlocks) {
  LogCapture log(2);
  CSGNX3File f;
  // LoadEx is used on a current file to show that it takes the direct path, without the conversion
  // line.
  ASSERT_TRUE(f.LoadEx(FileBuilder::Path("sgnx2_customs.sgnx").c_str()));
  EXPECT_FALSE(log.Contains("Convert"));
  EXPECT_TRUE(log.Contains("<CSGNXFile::Load> <File[" + FileBuilder::Path("sgnx2_customs.sgnx") + "]>"));
  const tagDIOPropGNX3 expected = SampleRecord();
  EXPECT_EQ(Image(&f.GetSettingGNX(), 676), Image(&expected, 676));
  // The length is given because the name has no NUL to stop at.
  EXPECT_EQ(std::string(f.GetSettingGNX().Ch[1].Rx.TUNER_NAME, 16), "Tuner B full 16!");
  ASSERT_EQ(f.GetCUSTOMs().size(), 3u);
  EXPECT_EQ(f.GetCUSTOMs()[0]->GetCustomGPs().size(), 2u);
  EXPECT_EQ(f.GetCUSTOMs()[2]->GetCustomType(), 255);
  std::uint8_t a, b, c, d;
  f.GetVersionInfo(a, b, c, d);
  // The same version bytes that the constructor sets for a new file.
  EXPECT_EQ((Bytes{a, b, c, d}), (Bytes{0x05, 0x00, 0x03, 0x1F}));
  EXPECT_EQ(Saved(f), FileBuilder::Bytes("sgnx2_customs.sgnx"));
}

TEST(CSGNXFileTest, ConvertsAnOldFormFileWithItsBlocks) {
  LogCapture log(2);
  const std::string path = FileBuilder::Path("sgnx_old_customs.sgnx");
  CSGNX3File f;
  // Three blocks go in and the file has two, so leftovers would show in the count.
  AddFullCustoms(f);  // replaced by the file's
  ASSERT_TRUE(f.LoadEx(path.c_str()));
  EXPECT_TRUE(log.Contains("<CSGNX3File::LoadEx> <Convert SGNX -> SGNX2 [" + path + "]>"));
  // The explicit length of 16 keeps the final NUL in the comparison: 5 letters, 10 spaces and the
  // NUL.
  EXPECT_EQ(std::string(f.GetHeader().FileID, 16), std::string("SGNX2          \0", 16));
  EXPECT_EQ(+f.GetHeader().N_CUSTOM, 2u);
  ASSERT_EQ(f.GetCUSTOMs().size(), 2u);
  EXPECT_FALSE(f.GetCUSTOMs()[1]->HasCustomSetting());
  // The old header's other bytes stay.
  std::uint8_t a, b, c, d;
  f.GetVersionInfo(a, b, c, d);
  // These differ from the constructor's 05 00 03 1F, so they can only have come from the old
  // file's header.
  EXPECT_EQ((Bytes{a, b, c, d}), (Bytes{0x05, 0x00, 0x02, 0x07}));
  EXPECT_EQ(f.GetHeader().reserved[35], 0x5A);
  // The record: head moved, power words in the device's order again.
  const tagDIOPropGNX3 sample = SampleRecord();
  EXPECT_EQ(Image(&f.GetSettingGNX().Ch[0], 258), Image(&sample.Ch[0], 258));
  // The old record holds this word as 34 12, and the conversion swaps its two bytes.
  EXPECT_EQ(Image(f.GetSettingGNX().Ch[0].Tx.RF_POWER, 2), (Bytes{0x12, 0x34}));
  // Up to the band code the version-2 head is the version-3 head.
  EXPECT_EQ(Image(&f.GetSettingGNX().Common, 36), Image(&sample.Common, 36));
  // The 100 bytes starting at DANTE_ID come out of the conversion as zeros.
  EXPECT_EQ(Image(f.GetSettingGNX().Common.DANTE_ID, 100), Bytes(100, 0));

  const Bytes saved = Saved(f);
  EXPECT_EQ(saved, FileBuilder::Bytes("sgnx_old_customs_as_sgnx2.sgnx"));
  CSGNX3File again;
  // LoadFromMemory accepts the current form alone, so this shows that the saved result needs no
  // second conversion.
  ASSERT_TRUE(again.LoadFromMemory(saved.data(), saved.size(), "again"));
  EXPECT_EQ(again.GetCUSTOMs().size(), 2u);
}

TEST(CSGNXFileTest, EachFormReadsOnlyItsOwnFilesAndAWrongIdLeavesTheHeader) {
  LogCapture log(2);
  const Bytes old = FileBuilder::Bytes("sgnx_old_customs.sgnx");
  const Bytes current = FileBuilder::Bytes("sgnx2_plain.sgnx");
  CSGNX3File three;
  // LoadFromMemory does not convert, unlike LoadExFromMemory, so the old file is simply foreign
  // here.
  EXPECT_FALSE(three.LoadFromMemory(old.data(), old.size(), "old"));
  // LoadHeader reads into a local first, so the refused ID and block count never reach the object.
  EXPECT_EQ(std::string(three.GetHeader().FileID, 16), std::string("SGNX2          \0", 16));
  EXPECT_EQ(+three.GetHeader().N_CUSTOM, 0u);
  CSGNX2File two;
  EXPECT_FALSE(two.LoadFromMemory(current.data(), current.size(), "current"));
  EXPECT_TRUE(two.LoadFromMemory(old.data(), old.size(), "old"));
  EXPECT_EQ(two.GetCUSTOMs().size(), 2u);
  // In the old form the power word is kept as stored in the file; the swap belongs to the
  // conversion.
  EXPECT_EQ(Image(two.GetSettingGNX().Ch[0].Tx.RF_POWER, 2), (Bytes{0x34, 0x12}));
  EXPECT_FALSE(log.Contains("<CSGNXFile::Load> <Error"));

  // A hub file is neither form.
  const Bytes hub = FileBuilder::Bytes("szq.szq");
  EXPECT_FALSE(LoadEx(three, hub));
  EXPECT_FALSE(log.Contains("Convert"));
}

TEST(CSGNXFileTest, ACountOtherThanOneFailsAndTheHeaderKeepsTheFilesBytes) {
  LogCapture log(2);
  CSGNX3File f;
  EXPECT_FALSE(LoadEx(f, FileBuilder::Bytes("sgnx2_ngnx2.sgnx"), "two.sgnx"));
  EXPECT_TRUE(log.Contains("<CSGNXFile::Load> <Invalid N_GNX[2] File[two.sgnx]>"));
  // The ID matched, so the header was taken before the count was checked. That count of 2 is what
  // makes the save below fail.
  EXPECT_EQ(+f.GetHeader().Count, 2u);
  Bytes out;
  EXPECT_FALSE(f.SaveToMemory(out));
  EXPECT_TRUE(log.Contains("<CSGNXFile::IsValidFormat> <Invalid N_GNX[2]>"));
  EXPECT_TRUE(log.Contains("<CSGNXFile::Save> <Invalid data format.>"));
}

TEST(CSGNXFileTest, EveryTruncatedPrefixFailsWithoutBlocks) {
  for (const char* name : {"sgnx2_customs.sgnx", "sgnx_old_customs.sgnx"}) {
    const Bytes bytes = FileBuilder::Bytes(name);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      CSGNX3File f;
      // Every 53rd cut, starting with 0, begins with a fully loaded object, to show that a failed
      // load also drops earlier blocks. Doing so at each length would only add time.
      if (n % 53 == 0) {
        ASSERT_TRUE(LoadEx(f, bytes));
      }
      ASSERT_FALSE(f.LoadExFromMemory(bytes.data(), n, name)) << name << " cut at " << n;
      ASSERT_TRUE(f.GetCUSTOMs().empty()) << name << " cut at " << n;
    }
  }
}

TEST(CSGNXFileTest, AShortOrCorruptFileIsReportedThroughTheLoadLines) {
  LogCapture log(2);
  const Bytes bytes = FileBuilder::Bytes("sgnx2_customs.sgnx");
  CSGNX3File f;
  // The header is complete but the record has 100 of its 676 bytes, so the failure comes from
  // reading the record.
  EXPECT_FALSE(f.LoadFromMemory(bytes.data(), 64 + 100, "short.sgnx"));
  EXPECT_TRUE(log.Contains("<CSGNXFile::Load> <Error[unexpected end of file] File[short.sgnx]>"));
  Bytes corrupt = bytes;
  const std::uint32_t many = 0xFFFFFFFF;
  // N_CUSTOM is at byte 20 of the header. The block loader reports this count by returning false,
  // so the log says LOAD CUSTOM and not an exception's text.
  std::memcpy(&corrupt[20], &many, 4);
  EXPECT_FALSE(f.LoadFromMemory(corrupt.data(), corrupt.size(), "many.sgnx"));
  EXPECT_TRUE(log.Contains("<CSGNXFile::Load> <Error[LOAD CUSTOM] File[many.sgnx]>"));
  EXPECT_TRUE(f.GetCUSTOMs().empty());

  TempDir dir;
  const std::string missing = dir.File("none.sgnx");
  EXPECT_FALSE(f.LoadEx(missing.c_str()));
  EXPECT_TRUE(log.Contains("<CSGNXFile::Load> <Error[cannot open file] File[" + missing + "]>"));
}

TEST(CSGNXFileTest, CustomBlocksAreAddedByIndexAndCounted) {
  LogCapture log(2);
  CSGNX3File f;
  // The type keeps its low byte: 0x103 becomes 3, as checked below.
  EXPECT_EQ(f.AddCustom(true, Location::Japan, Destination::J_WL, 0x103), 0);
  EXPECT_EQ(f.AddCustom(false, Location::China, Destination::CN_CN2935, 4), 1);
  EXPECT_EQ(+f.GetHeader().N_CUSTOM, 2u);
  EXPECT_EQ(f.GetCUSTOMs()[0]->GetCustomType(), 3);
  EXPECT_EQ(f.GetCUSTOMs()[0]->GetCustomName(), "");
  EXPECT_EQ(+f.GetCUSTOMs()[0]->GetCustomInfoHeader().HeaderSize, 256);
  // Two blocks exist, so 5 lies past the end; the -1 below tests the other side of the range.
  EXPECT_FALSE(f.AddCustomTvBand(5, true, 1, 2));
  EXPECT_TRUE(log.Contains("<CSGNXFile::SetCustomTvBand> <Invalid index[5]>"));
  EXPECT_FALSE(f.AddCustomGP(-1, true, 1, {1}));
  EXPECT_TRUE(log.Contains("<CSGNXFile::AddCustomGP> <Invalid index[-1]>"));
  const Bytes saved = Saved(f);
  // 64 + 676 + 512 = 1252 bytes, as each block without settings is just its 256-byte header.
  EXPECT_EQ(saved.size(), 64u + 676u + 2 * 256u);
  std::uint32_t n;
  std::memcpy(&n, &saved[20], 4);
  EXPECT_EQ(n, 2u);
}

TEST(CSGNXFileTest, ABlockThatFailsOrAMissingFolderLeavesTheTargetAlone) {
  LogCapture log(2);
  TempDir dir;
  CSGNX3File f;
  const int i = f.AddCustom(true, Location::Japan, Destination::J_WL, 1);
  // Adding a GP without frequencies and then one with two both succeed; the block is refused only
  // when it is saved.
  ASSERT_TRUE(f.AddCustomGP(i, true, 1, {}));
  ASSERT_TRUE(f.AddCustomGP(i, true, 1, {5, 6}));
  const std::string path = dir.File("keep.sgnx");
  FileBuilder::WriteFile(path, {7, 7});
  EXPECT_FALSE(f.Save(path.c_str()));
  EXPECT_TRUE(log.Contains("<CSGNXFile::Save> <Error[SAVE CUSTOM] File[" + path + "]>"));
  // The two original bytes remain, because the image is built completely before the target is
  // opened.
  EXPECT_EQ(FileBuilder::ReadFile(path), (Bytes{7, 7}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  CSGNX3File g;
  const std::string nowhere = dir.File("no/such/x.sgnx");
  EXPECT_FALSE(g.Save(nowhere.c_str()));
  EXPECT_TRUE(log.Contains("<CSGNXFile::Save> <Can't open file. File[" + nowhere + "]>"));
  // The same path now takes a valid save, which replaces the two bytes with a 740-byte file.
  ASSERT_TRUE(g.Save(path.c_str()));
  EXPECT_EQ(FileBuilder::ReadFile(path).size(), 740u);
}

TEST(CSGNXFileTest, CopiesOwnTheirBlocksAndMoveFromHandsThemOver) {
  CSGNX3File original;
  original.SetSettingGNX(SampleRecord());
  AddFullCustoms(original, 2);
  CSGNX3File copy(original);
  // Added after the copy was made, so a shared list would show three blocks in the copy.
  original.AddCustom(false, Location::Japan, Destination::J_WL, 1);
  EXPECT_EQ(copy.GetCUSTOMs().size(), 2u);
  EXPECT_NE(copy.GetCUSTOMs()[0], original.GetCUSTOMs()[0]);
  CSGNX3File assigned;
  assigned = copy;
  EXPECT_EQ(Saved(assigned), Saved(copy));

  CSGNX3File target;
  // MoveFrom has to delete this block, so the target ends with two blocks and not three.
  target.AddCustom(true, Location::Japan, Destination::J_WL, 9);
  target.MoveFrom(copy);
  EXPECT_EQ(target.GetCUSTOMs().size(), 2u);
  EXPECT_EQ(+target.GetHeader().N_CUSTOM, 2u);
  EXPECT_TRUE(copy.GetCUSTOMs().empty());
  EXPECT_EQ(+copy.GetHeader().N_CUSTOM, 0u);
  Bytes out;
  // The emptied object is still usable: its count of 0 agrees with its empty list.
  EXPECT_TRUE(copy.SaveToMemory(out));
  EXPECT_TRUE(target.SaveToMemory(out));
}

}  // namespace
}  // namespace ctyx
