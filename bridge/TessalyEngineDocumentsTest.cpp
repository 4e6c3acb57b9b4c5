// The host's document methods of TessalyEngine: what they answer without
// Initialize, and every document type round-tripping through them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bridge/TessalyEngine.h"
#include "testing/FileBuilder.h"
#include "testing/RecordingBuilder.h"
#include "testing/TempDir.h"

namespace CorvaneTessalyEngine {
namespace {

using tessaly::testing::FileBuilder;
using tessaly::testing::RecordingBuilder;

// Checks the document methods in two states of the engine. Before Initialize there is no proxy, so
// loads of good sample files answer null, saves answer false and leave the directory empty, and
// the version check still tells the formats apart. After Initialize, three document types run
// through a table of load, save and load again, compared as objects, while the three setting types
// are compared as bytes between a first and a second save. Missing files come last, when a null
// can no longer be put down to the absent proxy.
TEST(TessalyEngineDocuments, WithoutInitializeNothingLoadsNothingIsWrittenAndTheVersionCheckWorks) {
  TessalyEngine engine;
  tessaly::testing::TempDir dir;
  EXPECT_EQ(engine.LoadFromGNF2File(FileBuilder::Path("gnf3_full.gnf")), nullptr);
  EXPECT_EQ(engine.LoadCPAFile(FileBuilder::Path("cpa_full.cpa")), nullptr);
  EXPECT_EQ(engine.LoadSCDATFile(FileBuilder::Path("scdat_three.scdat")), nullptr);
  EXPECT_EQ(engine.LoadSingleGNXSetting(FileBuilder::Path("sgnx2_plain.sgnx")), nullptr);
  EXPECT_EQ(engine.LoadSingleGNZSetting(FileBuilder::Path("sgnz.sgnz")), nullptr);
  EXPECT_EQ(engine.LoadSingleZQSetting(FileBuilder::Path("szq.szq")), nullptr);
  EXPECT_EQ(engine.gr_LoadSRDFile(RecordingBuilder::Path("v3_full.srd3")), nullptr);
  SCDATFormatData scan(TypeOfLocation::Japan);
  scan.AddScanData(1, 2);
  SRDFormatData recording;
  recording.set_TimeFrom(DateTime(2024, 1, 1));
  // A file name of its own for each save means that a single one writing something would leave an
  // entry for the directory check below to find.
  EXPECT_FALSE(engine.SaveAsGNF2File(GNF2MiscData(), dir.File("a")));
  EXPECT_FALSE(engine.SaveCPAFile(CPAFormatData(), dir.File("b")));
  EXPECT_FALSE(engine.SaveSCDATFile(scan, dir.File("c")));
  EXPECT_FALSE(engine.SaveSingleGNXSetting(dir.File("d"), SGNX()));
  EXPECT_FALSE(engine.SaveSingleGNZSetting(dir.File("e"), SGNZ()));
  EXPECT_FALSE(engine.SaveSingleZQSetting(dir.File("f"), SZQ()));
  EXPECT_FALSE(engine.gr_SaveSRDFile(dir.File("g"), recording));
  // Has to stay ahead of short.gnf, which the test itself writes into the same directory.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

  const std::string shortFile = dir.File("short.gnf");
  // Three letters with nothing after them: a file that starts like a GNF file but is too short to
  // name a version counts as unknown, as a missing file and another format do.
  FileBuilder::WriteFile(shortFile, {'G', 'N', 'F'});
  const struct {
    std::string path;
    GNFVersion version;
  } versions[] = {
      {FileBuilder::Path("gnf3_full.gnf"), GNFVersion::GNF3},
      {FileBuilder::Path("gnf2_minimal.gnf"), GNFVersion::GNF2},
      {FileBuilder::Path("cpa_full.cpa"), GNFVersion::GNFUnknown},
      {shortFile, GNFVersion::GNFUnknown},
      {dir.File("missing.gnf"), GNFVersion::GNFUnknown},
  };
  for (const auto& v : versions) EXPECT_EQ(engine.GetGNFVersionFromFile(v.path), v.version) << v.path;
}

// One document type through the host's methods: load the sample, save it,
// load the saved file and save that again; the two saved files are the same.
struct DocumentCase {
  // Goes into the trace, since a failed round trip reports just false and not the step that
  // failed.
  const char* name;
  std::string sample;
  std::function<bool(TessalyEngine&, const std::string& from, const std::string& to)> roundTrip;
};

// The load is a pointer to member, as the loads share one signature apart from their result. The
// save comes as a callable because the engine's saves disagree on the order of document and path;
// the lambdas in the table even that out.
template <class Load, class Save>
DocumentCase Case(const char* name, std::string sample, Load load, Save save) {
  // Load and save are captured by value: the returned case outlives this call's parameters.
  return {name, std::move(sample),
          [load, save](TessalyEngine& e, const std::string& from, const std::string& to) {
            auto first = (e.*load)(from);
            // Stops before the second load if the sample did not load or the save failed, so the
            // target is not read after a failed save.
            if (first == nullptr || !save(e, *first, to)) return false;
            auto second = (e.*load)(to);
            // Compares the two loaded documents through their operator==, not the bytes of the
            // files, so a sample need not be written back byte for byte.
            return second != nullptr && *second == *first;
          }};
}

TEST(TessalyEngineDocuments, EveryDocumentTypeRoundTripsThroughTheHostsMethods) {
  TessalyEngine engine;
  ASSERT_TRUE(engine.Initialize(TypeOfLocation::Japan, ""));
  tessaly::testing::TempDir dir;
  const DocumentCase cases[] = {
      Case(
          "channel plan", FileBuilder::Path("cpa_member_codes.cpa"), &TessalyEngine::LoadCPAFile,
          [](TessalyEngine& e, const CPAFormatData& d, const std::string& p) { return e.SaveCPAFile(d, p); }),
      Case("scan data", FileBuilder::Path("scdat_three.scdat"), &TessalyEngine::LoadSCDATFile,
           [](TessalyEngine& e, const SCDATFormatData& d, const std::string& p) {
             return e.SaveSCDATFile(d, p);
           }),
      Case("recording", RecordingBuilder::Path("v3_full.srd3"), &TessalyEngine::gr_LoadSRDFile,
           [](TessalyEngine& e, const SRDFormatData& d, const std::string& p) {
             return e.gr_SaveSRDFile(p, d);
           }),
  };
  for (const DocumentCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one output file, so this also relies on a save fully replacing what the
    // previous type left there.
    EXPECT_TRUE(c.roundTrip(engine, c.sample, dir.File("out")));
  }
  // The setting files: a sample's codes that are no members settle with one save.
  const std::string once = dir.File("once"), twice = dir.File("twice");
  auto gnx = engine.LoadSingleGNXSetting(FileBuilder::Path("sgnx2_customs.sgnx"));
  ASSERT_NE(gnx, nullptr);
  // A fatal check, because the next step reads this file back. With setting types reusing both
  // names, a failed save would otherwise leave the previous type's file to be loaded.
  ASSERT_TRUE(engine.SaveSingleGNXSetting(once, *gnx));
  EXPECT_TRUE(engine.SaveSingleGNXSetting(twice, *engine.LoadSingleGNXSetting(once)));
  // The sample itself is left out of the comparison: its first save may change codes, but saving
  // the result again must give the same bytes.
  EXPECT_EQ(FileBuilder::ReadFile(once), FileBuilder::ReadFile(twice));
  auto gnz = engine.LoadSingleGNZSetting(FileBuilder::Path("sgnz.sgnz"));
  ASSERT_NE(gnz, nullptr);
  ASSERT_TRUE(engine.SaveSingleGNZSetting(once, *gnz));
  EXPECT_TRUE(engine.SaveSingleGNZSetting(twice, *engine.LoadSingleGNZSetting(once)));
  EXPECT_EQ(FileBuilder::ReadFile(once), FileBuilder::ReadFile(twice));
  auto zq = engine.LoadSingleZQSetting(FileBuilder::Path("szq.szq"));
  ASSERT_NE(zq, nullptr);
  ASSERT_TRUE(engine.SaveSingleZQSetting(once, *zq));
  EXPECT_TRUE(engine.SaveSingleZQSetting(twice, *engine.LoadSingleZQSetting(once)));
  EXPECT_EQ(FileBuilder::ReadFile(once), FileBuilder::ReadFile(twice));
  // Missing files fail through every load.
  const std::string missing = dir.File("missing");
  // With the engine initialised the proxy test passes, so these nulls come from the loads
  // themselves.
  EXPECT_EQ(engine.LoadCPAFile(missing), nullptr);
  EXPECT_EQ(engine.LoadSCDATFile(missing), nullptr);
  EXPECT_EQ(engine.LoadSingleGNXSetting(missing), nullptr);
  EXPECT_EQ(engine.LoadSingleGNZSetting(missing), nullptr);
  EXPECT_EQ(engine.LoadSingleZQSetting(missing), nullptr);
  EXPECT_EQ(engine.gr_LoadSRDFile(missing), nullptr);
  EXPECT_EQ(engine.LoadFromGNF2File(missing), nullptr);
}

}  // namespace
}  // namespace CorvaneTessalyEngine
