// The one-record setting files of a transmitter (CSGNZFile) and a hub
// (CSZQFile), which share their layout and rules: one typed suite for both.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/CGNF3File.h"
#include "files/CSGNZFile.h"
#include "files/CSZQFile.h"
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

// The records of the builder's samples, taken from the full workspace built
// through the device objects.
const CGNF3File& FullWorkspace() {
  // Built on first use and never deleted, so the record references handed out by Sample() stay
  // valid for the whole test run.
  static const CGNF3File* workspace = [] {
    auto* w = new CGNF3File;
    tessaly::testing::AddSampleDevices(*w);
    return w;
  }();
  return *workspace;
}

// Traits that let the typed suite drive one file class: its types, expected names and sizes, and
// uniform Set and Get calls. kOther names the sibling's sample, which must be rejected on load.
struct GNZ {
  using File = CSGNZFile;
  using Record = tagDIOPropGNXChTxSetting;
  static constexpr const char* kSample = "sgnz.sgnz";
  static constexpr const char* kOther = "szq.szq";
  static constexpr const char* kClass = "CSGNZFile";
  static constexpr const char* kCount = "N_GNZ";
  // 64 header bytes plus the 129-byte record.
  static constexpr std::size_t kFileSize = 193;
  static const Record& Sample() { return FullWorkspace().GetGNX3s()[0]->Ch[0].Tx; }
  static void Set(File& f, const Record& r) { f.SetSettingGNZ(r); }
  static const Record& Get(const File& f) { return f.GetSettingGNZ(); }
};

struct ZQ {
  using File = CSZQFile;
  using Record = tagDIOPropZQ;
  static constexpr const char* kSample = "szq.szq";
  static constexpr const char* kOther = "sgnz.sgnz";
  static constexpr const char* kClass = "CSZQFile";
  static constexpr const char* kCount = "N_ZQ";
  static constexpr std::size_t kFileSize = 144;
  static const Record& Sample() { return *FullWorkspace().GetZQs()[0]; }
  static void Set(File& f, const Record& r) { f.SetSettingZQ(r); }
  static const Record& Get(const File& f) { return f.GetSettingZQ(); }
};

template <class K>
class SingleSettingFileTest : public ::testing::Test {
 protected:
  using File = typename K::File;
  using Record = typename K::Record;

  // EXPECT rather than ASSERT, because gtest's fatal assertions can't be used in a function that
  // returns a value. After a failed save the caller goes on with whatever bytes there are.
  static Bytes Saved(const File& f) {
    Bytes b;
    EXPECT_TRUE(f.SaveToMemory(b));
    return b;
  }
  // Records are compared as raw bytes, so a difference in any field shows up without a comparison
  // operator.
  static Bytes Image(const Record& r) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
    return Bytes(p, p + sizeof r);
  }
  // The tail starts with the method name: "Load>" becomes "<CSGNZFile::Load>" for the first kind.
  static std::string Message(const std::string& tail) { return "<" + std::string(K::kClass) + "::" + tail; }
};

using Kinds = ::testing::Types<GNZ, ZQ>;
// Each test below runs once per type in Kinds. A further kind needs a struct with the same members
// as the two above.
TYPED_TEST_SUITE(SingleSettingFileTest, Kinds);

// Pins the header layout: id in bytes 0 to 15, count in 16 to 19, zeros in 20 to 59, version in 60
// to 63, then the record.
TYPED_TEST(SingleSettingFileTest, ANewObjectWritesItsIdACountOfOneAndAZeroRecord) {
  typename TypeParam::File f;
  const Bytes b = this->Saved(f);
  ASSERT_EQ(b.size(), TypeParam::kFileSize);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 16), std::string(TypeParam::File::kFileID, 16));
  std::uint32_t count;
  // Copied out because the vector's bytes carry no alignment promise for a 32-bit read.
  std::memcpy(&count, &b[16], 4);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(Bytes(b.begin() + 20, b.begin() + 60), Bytes(40, 0));
  EXPECT_EQ(Bytes(b.begin() + 60, b.begin() + 64), (Bytes{0x05, 0x00, 0x03, 0x1F}));
  EXPECT_EQ(Bytes(b.begin() + 64, b.end()), Bytes(TypeParam::kFileSize - 64, 0));
}

TYPED_TEST(SingleSettingFileTest, WritesAndReadsTheBuildersFile) {
  LogCapture log(2);
  TempDir dir;
  typename TypeParam::File f;
  TypeParam::Set(f, TypeParam::Sample());
  // The memory and disk routes are both held to the same reference bytes, so they can't drift
  // apart.
  EXPECT_EQ(this->Saved(f), FileBuilder::Bytes(TypeParam::kSample));
  const std::string path = dir.File("out");
  ASSERT_TRUE(f.Save(path.c_str()));
  EXPECT_EQ(FileBuilder::ReadFile(path), FileBuilder::Bytes(TypeParam::kSample));

  typename TypeParam::File g;
  ASSERT_TRUE(g.Load(FileBuilder::Path(TypeParam::kSample).c_str()));
  EXPECT_EQ(this->Image(TypeParam::Get(g)), this->Image(TypeParam::Sample()));
  EXPECT_TRUE(log.Contains(this->Message("Load> <File[" + FileBuilder::Path(TypeParam::kSample) + "]>")));
  std::uint8_t a, b, c, d;
  g.SetVersionInfo(1, 2, 3, 4);
  g.GetVersionInfo(a, b, c, d);
  EXPECT_EQ((Bytes{a, b, c, d}), (Bytes{1, 2, 3, 4}));
  const Bytes saved = this->Saved(g);
  // Reading the version back through the getter would not show where it is stored; the saved bytes
  // do.
  EXPECT_EQ(Bytes(saved.begin() + 60, saved.begin() + 64), (Bytes{1, 2, 3, 4}));
}

TYPED_TEST(SingleSettingFileTest, AnotherKindsFileFailsWithoutALogLineAndChangesNothing) {
  LogCapture log(2);
  typename TypeParam::File f;
  TypeParam::Set(f, TypeParam::Sample());
  // The object holds a real record first, so a load that cleared or partly overwrote it would be
  // noticed.
  const Bytes before = this->Saved(f);
  const Bytes other = FileBuilder::Bytes(TypeParam::kOther);
  EXPECT_FALSE(f.LoadFromMemory(other.data(), other.size(), "other"));
  EXPECT_EQ(this->Saved(f), before);
  EXPECT_FALSE(log.Contains(this->Message("Load>")));
}

TYPED_TEST(SingleSettingFileTest, ACountOtherThanOneFailsAndThenRefusesTheSave) {
  LogCapture log(2);
  TempDir dir;
  Bytes bytes = FileBuilder::Bytes(TypeParam::kSample);
  // The low byte of the little-endian count, which turns the sample's 1 into 0.
  bytes[16] = 0;
  typename TypeParam::File f;
  EXPECT_FALSE(f.LoadFromMemory(bytes.data(), bytes.size(), "zero"));
  EXPECT_TRUE(
      log.Contains(this->Message("Load> <Invalid " + std::string(TypeParam::kCount) + "[0] File[zero]>")));
  // Unlike a foreign id, a bad count stays in the header after the failed load, and that is what
  // makes the save below refuse. The unary plus passes a value, so the assertion binds no
  // reference to the header field.
  EXPECT_EQ(+f.GetHeader().Count, 0u);
  const std::string path = dir.File("refused");
  EXPECT_FALSE(f.Save(path.c_str()));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(
      log.Contains(this->Message("IsValidFormat> <Invalid " + std::string(TypeParam::kCount) + "[0]>")));
  EXPECT_TRUE(log.Contains(this->Message("Save> <Invalid data format.>")));
}

TYPED_TEST(SingleSettingFileTest, EveryTruncatedPrefixFailsAndKeepsTheRecordWhole) {
  LogCapture log(2);
  const Bytes bytes = FileBuilder::Bytes(TypeParam::kSample);
  // Covers the empty input, cuts inside the header and, from 64 bytes on, cuts inside the record.
  // A fresh object each time means that an all-zero record proves nothing was copied in.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    typename TypeParam::File f;
    ASSERT_FALSE(f.LoadFromMemory(bytes.data(), n, "cut")) << n;
    // A record is taken only when all of it was read.
    ASSERT_EQ(this->Image(TypeParam::Get(f)), Bytes(sizeof(typename TypeParam::Record), 0)) << n;
  }
  EXPECT_TRUE(log.Contains(this->Message("Load> <Error[unexpected end of file] File[cut]>")));
}

TYPED_TEST(SingleSettingFileTest, MissingFilesAndFoldersAreReported) {
  LogCapture log(2);
  TempDir dir;
  typename TypeParam::File f;
  const std::string missing = dir.File("none");
  EXPECT_FALSE(f.Load(missing.c_str()));
  EXPECT_TRUE(log.Contains(this->Message("Load> <Error[cannot open file] File[" + missing + "]>")));
  // The parent folders don't exist. A new object already has a count of one, so the save passes
  // the format check and fails at opening the file.
  const std::string nowhere = dir.File("no/such/file");
  EXPECT_FALSE(f.Save(nowhere.c_str()));
  EXPECT_TRUE(log.Contains(this->Message("Save> <Can't open file. File[" + nowhere + "]>")));
}

TYPED_TEST(SingleSettingFileTest, CopiesAndAssignmentsCarryHeaderAndRecord) {
  typename TypeParam::File f;
  TypeParam::Set(f, TypeParam::Sample());
  // Differs from the default version 5, 0, 3, 31, so a copy that left the header at its defaults
  // would fail.
  f.SetVersionInfo(9, 8, 7, 6);
  typename TypeParam::File copy(f);
  // Constructed first and assigned separately, so that the assignment operator runs and not the
  // copy constructor.
  typename TypeParam::File assigned;
  assigned = f;
  EXPECT_EQ(this->Saved(copy), this->Saved(f));
  EXPECT_EQ(this->Saved(assigned), this->Saved(f));
}

}  // namespace
}  // namespace ctyx
