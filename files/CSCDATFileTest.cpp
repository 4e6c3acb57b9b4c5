/*
 * Holds scan-data loading and saving against sample files from FileBuilder, and damages copies of
 * them in memory to reach the failure paths. ExpectNew states the rule shared by the failed loads:
 * the object must equal a freshly built one, header bytes included. The failed saves are judged by
 * what is left on disk, where neither a changed target nor an extra directory entry is allowed.
 * LogCapture ties the outcomes to their log lines.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/CSCDATFile.h"
#include "testing/FileBuilder.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace {

using tessaly::testing::FileBuilder;
using tessaly::testing::LogCapture;
using tessaly::testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// A default-constructed directory iterator is the end marker, so the distance is the number of
// entries directly in the folder.
std::size_t EntryCount(const TempDir& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

void ExpectNew(const CSCDATFile& f) {
  const CSCDATFile fresh;
  // 64 and 22 are the full sizes of the two packed records, so reserved bytes are compared as
  // well.
  EXPECT_EQ(std::memcmp(&f.GetHeader(), &fresh.GetHeader(), 64), 0);
  EXPECT_EQ(std::memcmp(&f.GetScanHeader(), &fresh.GetScanHeader(), 22), 0);
  EXPECT_TRUE(f.GetScanData().empty());
}

// The same three points as in scdat_three.scdat, chosen for the edges: a level above 255, a zero
// level, a negative level and the highest 32-bit frequency.
void FillThree(CSCDATFile& f) {
  f.AddScanData(470000000, 300);  // low byte 44
  f.AddScanData(470125000, 0);
  f.AddScanData(0xFFFFFFFF, -1);  // low byte 255
}

TEST(CSCDATFileTest, ReadsTheBuildersFile) {
  CSCDATFile f;
  ASSERT_TRUE(f.Load(FileBuilder::Path("scdat_three.scdat").c_str()));
  EXPECT_EQ(f.GetLocation(), ctyx::Location::NorthAmerica);
  ASSERT_EQ(f.GetScanData().size(), 3u);
  EXPECT_EQ(+f.GetScanData()[0].Frequency, 470000000u);
  EXPECT_EQ(f.GetScanData()[0].Level, 44);
  EXPECT_EQ(+f.GetScanData()[2].Frequency, 0xFFFFFFFFu);
  EXPECT_EQ(f.GetScanData()[2].Level, 255);
  // M_SCAN lies at offset 18 of a packed struct. The unary plus yields a plain value, so the macro
  // does not bind a reference to a misaligned field.
  EXPECT_EQ(+f.GetScanHeader().M_SCAN, 3u);
}

TEST(CSCDATFileTest, WritesTheBuildersBytesAndRoundTrips) {
  TempDir dir;
  CSCDATFile f;
  FillThree(f);
  const std::string path = dir.File("three.scdat");
  ASSERT_TRUE(f.Save(ctyx::Location::NorthAmerica, path.c_str()));
  const Bytes written = FileBuilder::ReadFile(path);
  // 64 header bytes, 22 scan header bytes and three points of 8 bytes.
  EXPECT_EQ(written.size(), 110u);
  EXPECT_EQ(written, FileBuilder::Bytes("scdat_three.scdat"));
  Bytes inMemory;
  ASSERT_TRUE(f.SaveToMemory(ctyx::Location::NorthAmerica, inMemory));
  EXPECT_EQ(inMemory, written);

  CSCDATFile back;
  ASSERT_TRUE(back.Load(path.c_str()));
  ASSERT_EQ(back.GetScanData().size(), 3u);
  EXPECT_EQ(std::memcmp(back.GetScanData().data(), f.GetScanData().data(), 24), 0);
  // The Location given to Save wins over the one loaded.
  ASSERT_TRUE(back.Save(ctyx::Location::China, path.c_str()));
  // Byte 16 is the Location, directly after the 16-byte file ID.
  EXPECT_EQ(FileBuilder::ReadFile(path)[16], 4);
}

TEST(CSCDATFileTest, EveryTruncatedPrefixFailsAndLeavesANewObject) {
  const Bytes bytes = FileBuilder::Bytes("scdat_three.scdat");
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    CSCDATFile f;
    // The object starts with points, so a failed load that kept them would be noticed.
    FillThree(f);
    ASSERT_FALSE(f.LoadFromMemory(bytes.data(), n, "cut.scdat")) << "cut at " << n;
    ExpectNew(f);
  }
}

TEST(CSCDATFileTest, APointCountBeyondTheFileFailsLikeAShortFile) {
  LogCapture log(0);
  // The file holds three points, so 4 is one too many. 0x20000000 points of 8 bytes make 2^32
  // bytes, a product that would wrap to 0 in 32 bits, and 0xFFFFFFFF is the largest count the
  // field can hold.
  for (std::uint32_t count : {4u, 0x20000000u, 0xFFFFFFFFu}) {
    Bytes bytes = FileBuilder::Bytes("scdat_three.scdat");
    // M_SCAN is at byte 82: the 64-byte header plus offset 18 in the scan header.
    std::memcpy(&bytes[82], &count, 4);
    CSCDATFile f;
    EXPECT_FALSE(f.LoadFromMemory(bytes.data(), bytes.size(), "count.scdat")) << count;
    ExpectNew(f);
  }
  EXPECT_TRUE(log.Contains("<CSCDATFile::Load> <Error[record count beyond end of file] File[count.scdat]>"));
}

TEST(CSCDATFileTest, AForeignIdIsRefusedWithoutALine) {
  LogCapture log(2);
  const Bytes good = FileBuilder::Bytes("scdat_three.scdat");
  // The first letter, the first and last padding spaces and the final NUL: the whole 16-byte ID
  // has to match, not just its text.
  for (std::size_t i : {0u, 5u, 14u, 15u}) {
    Bytes bytes = good;
    // Byte 15 is already NUL, so it needs a space to become wrong.
    bytes[i] = (i == 15) ? ' ' : '\0';
    CSCDATFile f;
    EXPECT_FALSE(f.LoadFromMemory(bytes.data(), bytes.size(), "id.scdat")) << "byte " << i;
    ExpectNew(f);
  }
  EXPECT_TRUE(log.Texts().empty());
}

TEST(CSCDATFileTest, ASecondNScanLoadsButCannotBeSaved) {
  TempDir dir;
  LogCapture log(1);
  CSCDATFile f;
  ASSERT_TRUE(f.Load(FileBuilder::Path("scdat_nscan2.scdat").c_str()));
  EXPECT_EQ(f.GetScanData().size(), 1u);
  EXPECT_FALSE(f.Save(ctyx::Location::Japan, dir.File("x.scdat").c_str()));
  EXPECT_TRUE(log.Contains("<CSCDATFile::IsValidFormat> <Invalid N_SCAN[2]>"));
  EXPECT_TRUE(log.Contains("<CSCDATFile::Save> <Invalid file header.>"));
  // Validation fails while the image is being built, so no file appears.
  EXPECT_EQ(EntryCount(dir), 0u);
}

TEST(CSCDATFileTest, NoPointsIsRefusedAndTouchesNoFile) {
  TempDir dir;
  const std::string path = dir.File("keep.scdat");
  FileBuilder::WriteFile(path, {1, 2, 3});
  LogCapture log(1);
  CSCDATFile f;
  EXPECT_FALSE(f.Save(ctyx::Location::Japan, path.c_str()));
  EXPECT_TRUE(log.Contains("<CSCDATFile::IsValidFormat> <Invalid M_SCAN[0]>"));
  EXPECT_TRUE(log.Contains("<CSCDATFile::Save> <Invalid file header.>"));
  EXPECT_EQ(FileBuilder::ReadFile(path), (Bytes{1, 2, 3}));
  EXPECT_EQ(EntryCount(dir), 1u);
}

TEST(CSCDATFileTest, AFailedSaveKeepsThePreviousFile) {
  TempDir dir;
  LogCapture log(0);
  CSCDATFile f;
  FillThree(f);
  // The folder "none" is never created, so the file cannot be opened for writing.
  const std::string missing = dir.File("none/x.scdat");
  EXPECT_FALSE(f.Save(ctyx::Location::Japan, missing.c_str()));
  EXPECT_TRUE(log.Contains("<CSCDATFile::Save> <Can't open file. File[" + missing + "]>"));

  const std::string folder = dir.File("x.scdat");
  // A directory occupies the target name, so the save gets as far as replacing the target and
  // fails there.
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(f.Save(ctyx::Location::Japan, folder.c_str()));
  EXPECT_TRUE(log.Contains("<CSCDATFile::Save> <Error[cannot replace file"));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // The directory is the sole entry, so the failed save left nothing beside it.
  EXPECT_EQ(EntryCount(dir), 1u);
}

TEST(CSCDATFileTest, ASecondLoadReplacesThePoints) {
  LogCapture log(1);
  CSCDATFile f;
  ASSERT_TRUE(f.Load(FileBuilder::Path("scdat_three.scdat").c_str()));
  ASSERT_TRUE(f.Load(FileBuilder::Path("scdat_nscan2.scdat").c_str()));
  ASSERT_EQ(f.GetScanData().size(), 1u);
  EXPECT_EQ(+f.GetScanData()[0].Frequency, 500000000u);
  EXPECT_TRUE(log.Contains("<CSCDATFile::Load> <File[" + FileBuilder::Path("scdat_nscan2.scdat") + "]>"));
  // The object still holds a point from the load before, and a file that cannot be opened must
  // clear that too.
  EXPECT_FALSE(f.Load("/nonexistent-d1/x.scdat"));
  EXPECT_TRUE(log.Contains("<CSCDATFile::Load> <Error[cannot open file] File[/nonexistent-d1/x.scdat]>"));
  ExpectNew(f);
}

}  // namespace
