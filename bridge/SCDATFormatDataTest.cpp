/*
 * Checks loading and saving of scan data through CTessalyEngineProxy against the builder's sample
 * files. The first test loads a sample, compares it with a scan put together by hand and requires
 * a save to give back the same bytes, then turns to odd regions, empty scans and a wrong scan
 * count. The second cuts a good file at several lengths and expects null each time. Saves go to a
 * TempDir, apart from the samples.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bridge/CTessalyEngineProxy.h"
#include "bridge/SCDATFormatData.h"
#include "testing/FileBuilder.h"
#include "testing/TempDir.h"

namespace CorvaneTessalyEngine {
namespace {

using tessaly::testing::FileBuilder;
using Bytes = std::vector<std::uint8_t>;

TEST(SCDATFormatData, ScanDataLoadsAndSavesTheBuildersBytes) {
  const std::string sample = FileBuilder::Path("scdat_three.scdat");
  const std::unique_ptr<SCDATFormatData> data = CTessalyEngineProxy::LoadSCDATFile(sample.c_str());
  ASSERT_NE(data, nullptr);
  SCDATFormatData expected(TypeOfLocation::NorthAmerica);
  expected.AddScanData(470000000, 44);
  expected.AddScanData(GNF2CommonCPAScanResult(470125000, 0));
  // These are the largest values of both types, so a frequency or level read as signed or narrowed
  // would not match.
  expected.AddScanData(0xFFFFFFFF, 255);
  EXPECT_TRUE(*data == expected);
  EXPECT_EQ(data->GetAtScanData(3), nullptr);

  tessaly::testing::TempDir dir;
  const std::string out = dir.File("out.scdat");
  ASSERT_TRUE(CTessalyEngineProxy::SaveSCDATFile(*data, out.c_str()));
  EXPECT_EQ(FileBuilder::ReadFile(out), FileBuilder::ReadFile(sample));
  // A location that is no region saves as the engine's "other" and loads back Unknown.
  SCDATFormatData other(static_cast<TypeOfLocation>(9));
  other.AddScanData(1, 2);
  ASSERT_TRUE(CTessalyEngineProxy::SaveSCDATFile(other, out.c_str()));
  // The region code is at byte 16 of the file, and 9 is written there as 5.
  EXPECT_EQ(FileBuilder::ReadFile(out)[16], 5);
  // The 9 does not survive the save, so the expected object takes Unknown before the comparison.
  other.set_Location(TypeOfLocation::Unknown);
  EXPECT_TRUE(*CTessalyEngineProxy::LoadSCDATFile(out.c_str()) == other);
  // A scan without points is refused by the file and writes nothing.
  const std::string empty = dir.File("empty.scdat");
  EXPECT_FALSE(CTessalyEngineProxy::SaveSCDATFile(SCDATFormatData(TypeOfLocation::Japan), empty.c_str()));
  EXPECT_FALSE(std::filesystem::exists(empty));
  // A file claiming two scans loads its one scan (only saving it is refused).
  const std::unique_ptr<SCDATFormatData> two =
      CTessalyEngineProxy::LoadSCDATFile(FileBuilder::Path("scdat_nscan2.scdat").c_str());
  ASSERT_NE(two, nullptr);
  SCDATFormatData one(TypeOfLocation::Japan);
  one.AddScanData(500000000, 10);
  EXPECT_TRUE(*two == one);
}

TEST(SCDATFormatData, CorruptAndTruncatedFilesFailCleanly) {
  tessaly::testing::TempDir dir;
  const std::string path = dir.File("bad.scdat");
  const Bytes full = FileBuilder::Bytes("scdat_three.scdat");
  // The last length drops a single byte, which catches a loader that accepts an incomplete final
  // point.
  for (std::size_t size :
       {std::size_t{0}, std::size_t{20}, std::size_t{64}, std::size_t{86}, full.size() - 1}) {
    SCOPED_TRACE(size);
    FileBuilder::WriteFile(path, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_EQ(CTessalyEngineProxy::LoadSCDATFile(path.c_str()), nullptr);
  }
  EXPECT_EQ(CTessalyEngineProxy::LoadSCDATFile(dir.File("missing").c_str()), nullptr);
}

}  // namespace
}  // namespace CorvaneTessalyEngine
