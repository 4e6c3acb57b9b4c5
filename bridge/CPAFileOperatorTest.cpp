/*
 * Runs channel-plan files through the proxy's load and save and compares the result with plans
 * built in code, with the builder's bytes, or with a CCPAFile read directly. The direct reads show
 * what was really stored, which a round trip alone could hide. Saved and damaged files go into a
 * temporary directory owned by the fixture, and the builder's samples are the reference input.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/CPAFileOperator.h"
#include "bridge/CTessalyEngineProxy.h"
#include "bridge/GNF2Custom.h"
#include "files/CCPAFile.h"
#include "testing/FileBuilder.h"
#include "testing/HostChannelPlanSamples.h"
#include "testing/TempDir.h"

namespace CorvaneTessalyEngine {
namespace {

using tessaly::testing::FileBuilder;
using Bytes = std::vector<std::uint8_t>;
using L = TypeOfLocation;
using D = TypeOfDestination;
using B = TypeOfBandCode;

// The builder's full channel plan (build_files.py, full_cpa_body(packed=True)
// and full_customs) as the host sees it.
CPAFormatData ExpectedFullPlan(bool memberCodes) {
  CPAFormatData data;
  GNF2CommonCPASetting& cpa = data.get_CPASetting();
  // The location goes into the CPASetting and the top-level one is left alone, because loading
  // fills only the former and the whole objects are compared later.
  cpa.set_Location(L::Europe);
  tessaly::testing::SetFullChannelPlan(cpa, true, memberCodes);
  for (const GNF2Custom& custom : tessaly::testing::FullCustoms()) data.AddCustom(custom);
  return data;
}

class CPAFileOperatorTest : public ::testing::Test {
 protected:
  // A failed save is recorded but does not stop the test, so the path is returned either way.
  // Saves that use the default name replace each other within one test.
  std::string Save(const CPAFormatData& data, const char* name = "out.cpa") {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(CTessalyEngineProxy::SaveCPAFile(data, path.c_str()));
    return path;
  }

  tessaly::testing::TempDir dir_;
};

TEST_F(CPAFileOperatorTest, BuilderPlansLoadWithTheValuesTheyWereBuiltFrom) {
  for (bool memberCodes : {false, true}) {
    const std::string sample = memberCodes ? "cpa_member_codes.cpa" : "cpa_full.cpa";
    SCOPED_TRACE(sample);
    const std::unique_ptr<CPAFormatData> data =
        CTessalyEngineProxy::LoadCPAFile(FileBuilder::Path(sample).c_str());
    ASSERT_NE(data, nullptr);
    const CPAFormatData expected = ExpectedFullPlan(memberCodes);
    // Compared on its own first, so that a difference in this part shows up separately from the
    // whole-plan check that follows.
    EXPECT_TRUE(data->get_CPASetting().get_GeneralCondition() ==
                expected.get_CPASetting().get_GeneralCondition());
    EXPECT_TRUE(*data == expected);
    // The location is the plan's; the top-level one stays as it was.
    EXPECT_EQ(data->get_Location(), L::Unknown);
    // Customs come back with the workspace's kind, names included.
    ASSERT_NE(dynamic_cast<const GNF2Custom*>(data->GetAtCustom(0)), nullptr);
  }
  const std::unique_ptr<CPAFormatData> fresh =
      CTessalyEngineProxy::LoadCPAFile(FileBuilder::Path("cpa_new.cpa").c_str());
  ASSERT_NE(fresh, nullptr);
  // A new plan file must load as exactly what the default constructor gives, with no customs.
  EXPECT_TRUE(*fresh == CPAFormatData());
}

TEST_F(CPAFileOperatorTest, ANamedCustomKeepsItsNameOnLoadAndLosesItOnSave) {
  const std::unique_ptr<CPAFormatData> data =
      CTessalyEngineProxy::LoadCPAFile(FileBuilder::Path("cpa_named_custom.cpa").c_str());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->get_CPASetting().get_Location(), L::China);
  EXPECT_EQ(data->get_CPASetting().get_Filename(), "0123456789abcdefghijklmnopqrstuv");
  ASSERT_EQ(data->CountCustom(), 1);
  GNF2Custom expected(true, "Stage L", L::China, D::CN_CN2935, 1);
  expected.AddCustomGP(false, 0x41, {0xBEEF});  // only an enable byte of exactly 1 enables a group
  EXPECT_TRUE(*data->GetAtCustom(0) == expected);

  const std::unique_ptr<CPAFormatData> back = CTessalyEngineProxy::LoadCPAFile(Save(*data).c_str());
  ASSERT_NE(back, nullptr);
  // The name is the only thing cleared in the expected custom, so every other value has to survive
  // the save.
  expected.set_CustomName("");
  EXPECT_TRUE(*back->GetAtCustom(0) == expected);
}

TEST_F(CPAFileOperatorTest, SavingWritesTheBuildersBytesAndLoadsBackEqual) {
  const std::unique_ptr<CPAFormatData> data =
      CTessalyEngineProxy::LoadCPAFile(FileBuilder::Path("cpa_member_codes.cpa").c_str());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(FileBuilder::ReadFile(Save(*data)), FileBuilder::Bytes("cpa_member_codes.cpa"));
  // These plans are built in code instead of loaded, so a mistake in loading cannot feed the save
  // and cancel itself out.
  for (bool memberCodes : {false, true}) {
    const CPAFormatData plan = ExpectedFullPlan(memberCodes);
    const std::unique_ptr<CPAFormatData> back = CTessalyEngineProxy::LoadCPAFile(Save(plan).c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(*back == plan);
  }
}

TEST_F(CPAFileOperatorTest, TheLocationSavedIsThePlansAndANameNeedsItsFrequencies) {
  CPAFormatData data;
  // The two locations differ on purpose: finding Europe in the file proves that Japan was not the
  // one written.
  data.set_Location(L::Japan);
  data.get_CPASetting().set_Location(L::Europe);
  data.get_CPASetting().get_UserDefineInformation().set_USER_DEFINE_FILE_NAME("u.csv");
  // Any SGNXCustom goes in; no name is stored.
  data.AddCustom(SGNXCustom(true, L::Japan, D::J_JB, 3));
  CCPAFile file;
  ASSERT_TRUE(file.Load(Save(data).c_str()));
  EXPECT_EQ(file.GetLocation(), ctyx::Location::Europe);
  // The plan was given the name u.csv but no user-defined frequencies, so the name is expected to
  // come back empty.
  EXPECT_EQ(file.GetUserDefineFileName(), "");
  ASSERT_EQ(file.GetCUSTOMs().size(), 1u);
  EXPECT_EQ(file.GetCUSTOMs()[0]->GetCustomType(), 3);
  // The location Unknown saves as the engine's "other" region and loads back Unknown.
  CPAFormatData unknown;
  // The same CCPAFile is loaded a second time, and this save replaces out.cpa, which the last
  // check reads again through the proxy.
  ASSERT_TRUE(file.Load(Save(unknown).c_str()));
  EXPECT_EQ(file.GetLocation(), ctyx::Location::Other);
  EXPECT_TRUE(*CTessalyEngineProxy::LoadCPAFile(dir_.File("out.cpa").c_str()) == unknown);
}

TEST_F(CPAFileOperatorTest, CorruptAndTruncatedFilesFailCleanly) {
  const Bytes full = FileBuilder::Bytes("cpa_full.cpa");
  const std::string path = dir_.File("bad.cpa");
  // The prefixes run from an empty file to one that lacks just its last byte; each must give null
  // and not a partly filled plan.
  for (std::size_t size :
       {std::size_t{0}, std::size_t{15}, std::size_t{64}, std::size_t{100}, full.size() - 1}) {
    SCOPED_TRACE(size);
    FileBuilder::WriteFile(path, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_EQ(CTessalyEngineProxy::LoadCPAFile(path.c_str()), nullptr);
  }
  // This copy keeps its full length, so it has to be rejected for its content, unlike the
  // shortened files above.
  Bytes corrupt = full;
  corrupt[24] = 0xFF;  // a target-band count far beyond the file
  corrupt[27] = 0x7F;
  FileBuilder::WriteFile(path, corrupt);
  EXPECT_EQ(CTessalyEngineProxy::LoadCPAFile(path.c_str()), nullptr);
  EXPECT_EQ(CTessalyEngineProxy::LoadCPAFile(dir_.File("missing.cpa").c_str()), nullptr);
}

}  // namespace
}  // namespace CorvaneTessalyEngine
