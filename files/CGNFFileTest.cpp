// The workspace container: header, section order and counts, the load and
// save sequences and their failures, and the user-data builders.  The
// abstract base is exercised through the version-3 class.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/CGNF3File.h"
#include "files/CGNFFile.h"
#include "testing/FileBuilder.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace {

using tessaly::testing::FileBuilder;
using tessaly::testing::LogCapture;
using tessaly::testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// Exposes the header for the count checks that no builder can break.
class OpenWorkspace : public CGNF3File {
 public:
  using CGNFFile::Header;
};

// Copies the bytes instead of casting the pointer, because at need not be aligned for a 32-bit
// read. The value comes out in host byte order, and at + 4 must not exceed the size.
std::uint32_t U32At(const Bytes& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}

// Overwrites four bytes in place and leaves the size alone, so a patched count disagrees with the
// data behind it while the rest of the image stays as it was.
void PutU32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); }

// Uses EXPECT and not ASSERT, since ASSERT needs a void function. After a failed save the caller
// still gets a vector, and its own comparison then fails as well.
Bytes Saved(const CGNFFile& f) {
  Bytes bytes;
  EXPECT_TRUE(f.SaveToMemory(bytes));
  return bytes;
}

// The state after a failed load, which differs from that of a new object: the header must be zero
// throughout, file ID, N_COMMON and version included, whereas a new workspace has N_COMMON 4 and
// its ID set. Use it after failures, not on a fresh CGNF3File.
void ExpectEmpty(const CGNF3File& f) {
  EXPECT_TRUE(f.GetGNX3s().empty());
  EXPECT_TRUE(f.GetZSNs().empty());
  EXPECT_TRUE(f.GetPAGEs().empty());
  EXPECT_TRUE(f.GetOMITIPs().empty());
  EXPECT_TRUE(f.GetLABELs().empty());
  EXPECT_TRUE(f.GetCUSTOMs().empty());
  EXPECT_TRUE(f.GetZQs().empty());
  EXPECT_TRUE(f.GetQHs().empty());
  EXPECT_TRUE(f.GetCommon().GetLoadSettingShortcut().GetInfos().empty());
  EXPECT_TRUE(f.GetCommon().GetCPASetting().GetTargetBands().empty());
  EXPECT_TRUE(f.GetCommon().GetSPASetting().GetScanLists().empty());
  const ctyx::tagGNFHeader zero{};
  EXPECT_EQ(std::memcmp(&f.GetHeader(), &zero, sizeof zero), 0);
}

// The fixed name is what the log lines expected by the tests below carry as File[test.gnf].
bool Load(CGNF3File& f, const Bytes& bytes) {
  return f.LoadFromMemory(bytes.data(), bytes.size(), "test.gnf");
}

TEST(CGNFFileTest, ANewWorkspaceSavesTheHeaderAndTheDefaultCommonBlockOnly) {
  CGNF3File f;
  const Bytes b = Saved(f);
  EXPECT_EQ(b, FileBuilder::Bytes("gnf3_minimal.gnf"));
  // The 64 header bytes are followed by 388 bytes of default COMMON block, 452 in total; the empty
  // lists add nothing.
  ASSERT_EQ(b.size(), 64u + 388u);
  // The ID ends in a NUL. The explicit length 16 keeps it in the expected string; without the
  // length the constructor would stop in front of it.
  EXPECT_EQ(std::string(b.begin(), b.begin() + 16), std::string("GNF3           \0", 16));
  EXPECT_EQ(U32At(b, 40), 4u);  // N_COMMON
  // Offset 40 is left out because it holds the 4 checked above. The other counts and the two words
  // before the version bytes must be zero.
  for (std::size_t at : {16, 20, 24, 28, 32, 36, 44, 48, 52, 56}) EXPECT_EQ(U32At(b, at), 0u) << at;
  // The version class replaces the base constructor's 05 00 03 1F with its own four bytes.
  EXPECT_EQ(Bytes(b.begin() + 60, b.begin() + 64), (Bytes{0x05, 0x00, 0x05, 0x01}));
}

TEST(CGNFFileTest, ReadsTheBuildersFullWorkspaceIntoItsListsAndWritesItBackUnchanged) {
  const Bytes bytes = FileBuilder::Bytes("gnf3_full.gnf");
  CGNF3File f;
  ASSERT_TRUE(Load(f, bytes));
  EXPECT_EQ(f.GetGNX3s().size(), 6u);  // four top-level receivers, two in the hub
  EXPECT_EQ(f.GetZSNs().size(), 1u);
  ASSERT_EQ(f.GetPAGEs().size(), 2u);
  ASSERT_EQ(f.GetOMITIPs().size(), 2u);
  ASSERT_EQ(f.GetLABELs().size(), 3u);
  EXPECT_EQ(f.GetCUSTOMs().size(), 3u);
  ASSERT_EQ(f.GetZQs().size(), 1u);
  EXPECT_EQ(f.GetQHs().size(), 2u);

  const ctyx::tagGNF2PAGE& page = *f.GetPAGEs()[0];
  EXPECT_EQ(ctyx::FieldToString(page.PAGE_NAME, 16), "Stage Left");
  // 81 is the last line of a page, so a page record of the wrong length would show here.
  EXPECT_EQ(Bytes(page.Lines[81].IP_ADDRESS, page.Lines[81].IP_ADDRESS + 4), (Bytes{10, 0, 2, 13}));
  // Page lines hold the channel number itself, 2 for the second channel, while the label checked
  // further down holds 1 for it.
  EXPECT_EQ(page.Lines[81].CHANNEL, 2);
  EXPECT_EQ(page.Lines[1].CHANNEL, 0);
  // The name has exactly 16 characters and fills its field, so there is no NUL to stop at and the
  // length must be given.
  EXPECT_EQ(std::string(f.GetPAGEs()[1]->PAGE_NAME, 16), "A very long page");
  EXPECT_EQ(Bytes(f.GetOMITIPs()[1]->IP_ADDRESS, f.GetOMITIPs()[1]->IP_ADDRESS + 4),
            (Bytes{255, 255, 255, 0}));
  EXPECT_EQ(f.GetLABELs()[1]->CHANNEL, 1);
  EXPECT_EQ(std::string(f.GetLABELs()[1]->LABEL_NAME, 16), "Guitar label too");
  const ctyx::tagDIOPropZQ& hub = *f.GetZQs()[0];
  EXPECT_EQ(hub.SLOT_COUNT, 3);
  // Slot bytes are positions in the receiver list. The four top-level receivers take 0 to 3 and
  // the hub's two take 4 and 5; 255 marks the middle slot, which has no receiver record.
  EXPECT_EQ(Bytes(hub.SLOT_GNX, hub.SLOT_GNX + 3), (Bytes{4, 255, 5}));
  EXPECT_EQ(f.GetGNX3s()[4]->Common.SUB_FLAG, 1);
  EXPECT_EQ(f.GetQHs()[0]->CHARGE_MODE, 255);
  EXPECT_EQ(f.GetCommon().GetLoadSettingShortcut().GetMode(), 2);
  EXPECT_EQ(f.GetCommon().GetLoadSettingShortcut().GetInfos().size(), 2u);
  EXPECT_EQ(f.GetCommon().GetCPASetting().GetFileName(), "Plan North Hall");
  EXPECT_EQ(f.GetCommon().GetSPASetting().GetBandAandReceivers().size(), 2u);

  // Byte equality covers the fields not looked at above, and the order of the sections too.
  EXPECT_EQ(Saved(f), bytes);
}

TEST(CGNFFileTest, KeepsEveryByteOfEveryRecordKind) {
  // Every record byte, reserved ones too, is a distinct pattern byte.
  const Bytes bytes = FileBuilder::Bytes("gnf3_noise.gnf");
  CGNF3File f;
  ASSERT_TRUE(Load(f, bytes));
  EXPECT_EQ(f.GetGNX3s().size(), 2u);
  EXPECT_EQ(f.GetQHs().size(), 2u);
  EXPECT_EQ(Saved(f), bytes);

  // A second pass starts from the saved bytes instead of the fixture. It also saves f a second
  // time, so a save that altered the object would show.
  CGNF3File again;
  const Bytes first = Saved(f);
  ASSERT_TRUE(Load(again, first));
  EXPECT_EQ(Saved(again), bytes);
}

TEST(CGNFFileTest, LoadsFromAndSavesToDiskWithTheLogLines) {
  LogCapture log(2);
  TempDir dir;
  CGNF3File f;
  ASSERT_TRUE(f.Load(FileBuilder::Path("gnf3_full.gnf").c_str()));
  const std::string path = dir.File("out.gnf");
  ASSERT_TRUE(f.Save(path.c_str()));
  EXPECT_EQ(FileBuilder::ReadFile(path), FileBuilder::Bytes("gnf3_full.gnf"));
  EXPECT_TRUE(log.Contains("<CGNFFile::Load> <File[" + FileBuilder::Path("gnf3_full.gnf") + "]>"));
  EXPECT_TRUE(log.Contains("<CGNFFile::Save> <Save gnf2 file[" + path + "]>"));
  // Saving again writes the same file and changes nothing in the object.
  ASSERT_TRUE(f.Save(path.c_str()));
  EXPECT_EQ(FileBuilder::ReadFile(path), FileBuilder::Bytes("gnf3_full.gnf"));
  // Nothing but the target is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(CGNFFileTest, AMissingFileFailsWithTheStreamErrorAndLeavesTheObjectEmpty) {
  LogCapture log(2);
  TempDir dir;
  CGNF3File f;
  // Filling the object first gives ExpectEmpty something to prove: the old content must go even
  // though the new file could not be opened.
  ASSERT_TRUE(Load(f, FileBuilder::Bytes("gnf3_full.gnf")));
  const std::string missing = dir.File("none.gnf");
  EXPECT_FALSE(f.Load(missing.c_str()));
  ExpectEmpty(f);
  EXPECT_TRUE(log.Contains("<CGNFFile::Load> <Error[cannot open file] File[" + missing + "]>"));
}

// Runs through each length from 0 to one byte short of the whole, so the cut falls inside each
// section and also exactly between records. One object serves all cuts of a file, so anything a
// failed load left behind would be carried into the next one.
TEST(CGNFFileTest, EveryTruncatedPrefixFailsAndLeavesNothingBehind) {
  for (const char* name : {"gnf3_full.gnf", "gnf3_noise.gnf", "gnf3_ncommon0.gnf"}) {
    const Bytes bytes = FileBuilder::Bytes(name);
    CGNF3File f;
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      // A successful load first, so that a failure must empty the object.
      if (n % 97 == 0) {
        // n = 0 is a multiple of 97, so the object is full before the first cut. The cuts in
        // between start from an empty object, which saves a full load per byte.
        ASSERT_TRUE(Load(f, bytes));
      }
      // Only the size passed is shortened; the buffer behind it stays whole. ASSERT ends the test
      // at the first bad length instead of reporting thousands.
      ASSERT_FALSE(f.LoadFromMemory(bytes.data(), n, name)) << name << " cut at " << n;
      ASSERT_TRUE(f.GetGNX3s().empty() && f.GetZSNs().empty() && f.GetPAGEs().empty() && f.GetZQs().empty() &&
                  f.GetCUSTOMs().empty() && f.GetQHs().empty() && f.GetLABELs().empty() &&
                  f.GetOMITIPs().empty() && f.GetCommon().GetSPASetting().GetScanLists().empty())
          << name << " cut at " << n;
    }
    // The check inside the loop looks at the lists alone; this one adds the zero header, once per
    // file after the longest cut.
    ExpectEmpty(f);
  }
}

TEST(CGNFFileTest, AShortFileIsReportedWithTheStreamError) {
  LogCapture log(2);
  const Bytes bytes = FileBuilder::Bytes("gnf3_full.gnf");
  CGNF3File f;
  // Cut inside the receivers: the count is checked against what is left.
  EXPECT_FALSE(f.LoadFromMemory(bytes.data(), 64 + 676 + 10, "short.gnf"));
  EXPECT_TRUE(log.Contains("<CGNFFile::Load> <Error[record count beyond end of file] File[short.gnf]>"));
  // 30 bytes are fewer than the 64 of the header, so here the read itself runs out and no count is
  // known yet.
  EXPECT_FALSE(f.LoadFromMemory(bytes.data(), 30, "header.gnf"));
  EXPECT_TRUE(log.Contains("<CGNFFile::Load> <Error[unexpected end of file] File[header.gnf]>"));
}

// A count that the rest of the file cannot hold fails before anything is sized by it.
struct CountCase {
  // Doubles as the test name, so it must be unique among the cases once '+' has been replaced.
  const char* field;
  // Byte position of the count in the header, which starts at byte 0 of the file.
  std::size_t offset;
  std::uint32_t value;
  // The complete log line, since the section that fails decides its wording.
  const char* message;
};

class CGNFFileCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CGNFFileCountTest, ACountBeyondTheFileFailsCleanly) {
  LogCapture log(2);
  Bytes bytes = FileBuilder::Bytes("gnf3_full.gnf");
  PutU32(bytes, GetParam().offset, GetParam().value);
  CGNF3File f;
  // A different workspace is loaded first, so an object that kept its old records would fail
  // ExpectEmpty.
  ASSERT_TRUE(Load(f, FileBuilder::Bytes("gnf3_noise.gnf")));
  EXPECT_FALSE(Load(f, bytes));
  ExpectEmpty(f);
  EXPECT_TRUE(log.Contains(GetParam().message)) << GetParam().field;
}

// The huge values also guard the arithmetic: 0x40000000 times a record size divisible by 4 is a
// multiple of 2^32 and would come to 0 in 32 bits. CUSTOM and COMMON report the failing stage
// instead of the record count. The chargers suit the off-by-one case because they come last; an
// earlier list could take its extra record from the section behind it.
INSTANTIATE_TEST_SUITE_P(
    Counts, CGNFFileCountTest,
    ::testing::Values(
        CountCase{"N_GNX", 16, 0xFFFFFFFF,
                  "<CGNFFile::Load> <Error[record count beyond end of file] File[test.gnf]>"},
        CountCase{"N_ZSN", 20, 0x40000000,
                  "<CGNFFile::Load> <Error[record count beyond end of file] File[test.gnf]>"},
        CountCase{"N_PAGE", 24, 0xFFFFFFFF,
                  "<CGNFFile::Load> <Error[record count beyond end of file] File[test.gnf]>"},
        CountCase{"N_OMIT", 28, 0xFFFFFFFF,
                  "<CGNFFile::Load> <Error[record count beyond end of file] File[test.gnf]>"},
        CountCase{"N_LABEL", 32, 0x7FFFFFFF,
                  "<CGNFFile::Load> <Error[record count beyond end of file] File[test.gnf]>"},
        CountCase{"N_CUSTOM", 36, 0xFFFFFFFF, "<CGNFFile::Load> <Error[LOAD CUSTOM] File[test.gnf]>"},
        CountCase{"N_COMMON", 40, 0xFFFFFFFF, "<CGNFFile::Load> <Error[LOAD COMMON] File[test.gnf]>"},
        CountCase{"N_ZQ", 44, 0xFFFFFFFF,
                  "<CGNFFile::Load> <Error[record count beyond end of file] File[test.gnf]>"},
        CountCase{"N_QH", 48, 0xFFFFFFFF,
                  "<CGNFFile::Load> <Error[record count beyond end of file] File[test.gnf]>"},
        // One more record than the file has.
        CountCase{"N_QH+1", 48, 3,
                  "<CGNFFile::Load> <Error[record count beyond end of file] File[test.gnf]>"}),
    [](const ::testing::TestParamInfo<CountCase>& info) {
      // GoogleTest accepts letters, digits and underscores in a parameter name, so "N_QH+1"
      // becomes "N_QHp1", still different from "N_QH".
      std::string name = info.param.field;
      for (char& c : name) {
        if (c == '+') c = 'p';
      }
      return name;
    });

TEST(CGNFFileTest, BytesBeyondTheCountsAreIgnored) {
  Bytes bytes = FileBuilder::Bytes("gnf3_full.gnf");
  const Bytes original = bytes;
  // Seven extra bytes do not disturb the load, and they are not kept: the save gives back the
  // original length.
  bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6, 7});
  CGNF3File f;
  ASSERT_TRUE(Load(f, bytes));
  EXPECT_EQ(Saved(f), original);
}

TEST(CGNFFileTest, AFileIdDifferingInAnyByteIsRefused) {
  LogCapture log(2);
  const Bytes good = FileBuilder::Bytes("gnf3_full.gnf");
  // Covers all 16 ID bytes, the padding and the closing NUL among them, so a comparison that
  // stopped at the NUL or looked at "GNF3" alone would fail.
  for (std::size_t i = 0; i < 16; ++i) {
    Bytes bytes = good;
    // Flipping the lowest bit is the smallest change and always gives a different byte.
    bytes[i] ^= 0x01;
    CGNF3File f;
    ASSERT_TRUE(Load(f, good));
    EXPECT_FALSE(Load(f, bytes)) << i;
    ExpectEmpty(f);
  }
  EXPECT_TRUE(log.Contains("<CGNFFile::OnLoadHeader> <Invalid file ID.>"));
  EXPECT_TRUE(log.Contains("<CGNFFile::Load> <Invalid header. File[test.gnf]>"));
}

TEST(CGNFFileTest, WithoutCommonPartsTheHubsFollowTheCustomRecordsAndSavingIsRefused) {
  LogCapture log(2);
  const Bytes bytes = FileBuilder::Bytes("gnf3_ncommon0.gnf");
  CGNF3File f;
  // Loading accepts an N_COMMON of 0, while saving demands 4. Such a file can therefore be read
  // but not written back.
  ASSERT_TRUE(Load(f, bytes));
  ASSERT_EQ(f.GetZQs().size(), 1u);
  EXPECT_EQ(ctyx::FieldToString(f.GetZQs()[0]->ZQ_Name, 16), "Hub Main");
  EXPECT_EQ(f.GetCUSTOMs().size(), 1u);
  EXPECT_EQ(f.GetGNX3s().size(), 2u);

  // The refused save touches no file, not even an existing one.
  TempDir dir;
  const std::string path = dir.File("keep.gnf");
  // Three marker bytes show whether the refused save opened, truncated or replaced the target.
  FileBuilder::WriteFile(path, {9, 9, 9});
  EXPECT_FALSE(f.Save(path.c_str()));
  EXPECT_EQ(FileBuilder::ReadFile(path), (Bytes{9, 9, 9}));
  EXPECT_TRUE(log.Contains("<CGNFFile::IsValidFormat> <Invalid N_COMMON>"));
  EXPECT_TRUE(log.Contains("<CGNFFile::Save> <Invalid data format.>"));
  // One entry means that no helper file was left either; the format check comes before anything is
  // created.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// With N_COMMON 2 the file supplies the load setting mode and the display setting. The CPA and SPA
// parts are not read, and the values set before the load survive it, because a load empties the
// COMMON block's lists but does not reset this file name and location.
TEST(CGNFFileTest, TwoCommonPartsLeaveTheOthersAsTheyWereAndTheHubFollows) {
  CGNF3File f;
  f.SetCpaFileName("kept plan");
  f.SetSpaLocation(ctyx::Location::Europe);
  ASSERT_TRUE(Load(f, FileBuilder::Bytes("gnf3_ncommon2.gnf")));
  EXPECT_EQ(f.GetCommon().GetLoadSettingShortcut().GetMode(), 2);
  EXPECT_EQ(f.GetCommon().GetGPCHDisplaySetting().GetSetting(), 6);
  EXPECT_EQ(f.GetCommon().GetCPASetting().GetFileName(), "kept plan");
  EXPECT_EQ(f.GetCommon().GetSPASetting().GetLocation(), ctyx::Location::Europe);
  ASSERT_EQ(f.GetZQs().size(), 1u);
  EXPECT_EQ(ctyx::FieldToString(f.GetZQs()[0]->ZQ_Name, 16), "Hub Main");
}

TEST(CGNFFileTest, ASecondLoadReplacesTheFirstWithoutMixing) {
  CGNF3File f;
  ASSERT_TRUE(Load(f, FileBuilder::Bytes("gnf3_full.gnf")));
  // The order matters: full to noise replaces records by other records, and noise to minimal must
  // leave no list entries at all. Leftovers would lengthen the saved image or change its counts.
  ASSERT_TRUE(Load(f, FileBuilder::Bytes("gnf3_noise.gnf")));
  EXPECT_EQ(Saved(f), FileBuilder::Bytes("gnf3_noise.gnf"));
  ASSERT_TRUE(Load(f, FileBuilder::Bytes("gnf3_minimal.gnf")));
  EXPECT_EQ(Saved(f), FileBuilder::Bytes("gnf3_minimal.gnf"));
}

TEST(CGNFFileTest, AFailedLoadLeavesAZeroHeaderThatSaveRefuses) {
  LogCapture log(2);
  CGNF3File f;
  // An empty vector may return a null data pointer, so this also passes size 0 with no usable
  // address.
  const Bytes none;
  EXPECT_FALSE(Load(f, none));
  ExpectEmpty(f);
  Bytes out;
  // The zeroed header has N_COMMON 0 where 4 is required, so an object whose load failed cannot be
  // written over a good file.
  EXPECT_FALSE(f.SaveToMemory(out));
  EXPECT_TRUE(log.Contains("<CGNFFile::IsValidFormat> <Invalid N_COMMON>"));
}

struct ValidityCase {
  // A pointer to member lets one test body raise whichever count the case names.
  std::uint32_t ctyx::tagGNFHeader::*count;
  const char* message;
};

class CGNFFileValidityTest : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(CGNFFileValidityTest, ACountThatDisagreesWithItsListIsRefusedBeforeAnyFile) {
  LogCapture log(2);
  TempDir dir;
  OpenWorkspace f;
  ASSERT_TRUE(Load(f, FileBuilder::Bytes("gnf3_full.gnf")));
  // The builders keep count and list in step, so the mismatch has to be made through the exposed
  // header. N_COMMON has no list behind it; going from 4 to 5 breaks its fixed value.
  f.Header().*GetParam().count += 1;
  const std::string path = dir.File("w.gnf");
  EXPECT_FALSE(f.Save(path.c_str()));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(log.Contains(GetParam().message));
  EXPECT_TRUE(log.Contains("<CGNFFile::Save> <Invalid data format.>"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
}

// The N_GNX line names CGNF3File because the receiver list belongs to the version class; the other
// counts here are checked by the base.
INSTANTIATE_TEST_SUITE_P(
    Counts, CGNFFileValidityTest,
    ::testing::Values(
        ValidityCase{&ctyx::tagGNFHeader::N_GNX, "<CGNF3File::IsValidFormat> <Invalid N_GNX>"},
        ValidityCase{&ctyx::tagGNFHeader::N_ZSN, "<CGNFFile::IsValidFormat> <Invalid N_ZSN>"},
        ValidityCase{&ctyx::tagGNFHeader::N_PAGE, "<CGNFFile::IsValidFormat> <Invalid N_PAGE>"},
        ValidityCase{&ctyx::tagGNFHeader::N_OMIT, "<CGNFFile::IsValidFormat> <Invalid N_OMIT>"},
        ValidityCase{&ctyx::tagGNFHeader::N_LABEL, "<CGNFFile::IsValidFormat> <Invalid N_LABEL>"},
        ValidityCase{&ctyx::tagGNFHeader::N_CUSTOM, "<CGNFFile::IsValidFormat> <Invalid N_CUSTOM>"},
        ValidityCase{&ctyx::tagGNFHeader::N_COMMON, "<CGNFFile::IsValidFormat> <Invalid N_COMMON>"},
        ValidityCase{&ctyx::tagGNFHeader::N_ZQ, "<CGNFFile::IsValidFormat> <Invalid N_ZQ>"}));

TEST(CGNFFileTest, SavingIntoAMissingFolderFailsWithoutAFile) {
  LogCapture log(2);
  TempDir dir;
  CGNF3File f;
  // Save does not create folders. A new workspace passes the format check, so the failure comes
  // from opening the file.
  const std::string path = dir.File("no/such/folder/w.gnf");
  EXPECT_FALSE(f.Save(path.c_str()));
  EXPECT_TRUE(log.Contains("<CGNFFile::Save> <Can't open file. File[" + path + "]>"));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(CGNFFileTest, AReadOnlyFileCannotBeOpenedAndIsNotReplaced) {
  LogCapture log(2);
  TempDir dir;
  const std::string path = dir.File("kept.gnf");
  FileBuilder::WriteFile(path, {7, 7, 7});
  namespace fs = std::filesystem;
  // Without an option argument the call replaces the permissions, which takes the owner's write
  // bit away. On POSIX systems the superuser ignores these bits, so the test needs an ordinary
  // account.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  CGNF3File f;
  EXPECT_FALSE(f.Save(path.c_str()));
  // The target itself has to be tested for writing: on POSIX, renaming a finished file over it
  // would need rights on the folder alone and would succeed.
  EXPECT_TRUE(log.Contains("<CGNFFile::Save> <Can't open file. File[" + path + "]>"));
  EXPECT_EQ(FileBuilder::ReadFile(path), (Bytes{7, 7, 7}));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
  // Gives the write bit back so that the folder can be removed afterwards; Windows refuses to
  // delete a read-only file.
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

TEST(CGNFFileTest, ASaveReplacesAnExistingFileWhole) {
  TempDir dir;
  const std::string path = dir.File("w.gnf");
  FileBuilder::WriteFile(path, FileBuilder::Bytes("gnf3_full.gnf"));
  CGNF3File f;
  // The new image is shorter than the old file, so writing in place without truncation would leave
  // a tail of old records behind its 452 bytes.
  ASSERT_TRUE(f.Save(path.c_str()));
  EXPECT_EQ(FileBuilder::ReadFile(path), FileBuilder::Bytes("gnf3_minimal.gnf"));
}

TEST(CGNFFileTest, ACustomBlockThatDisagreesWithItsCountsFailsTheSaveAndTouchesNoFile) {
  LogCapture log(2);
  TempDir dir;
  CGNF3File f;
  const int i = f.AddCustom(true, "c", ctyx::Location::Japan, ctyx::Destination::J_WL, 1);
  ASSERT_TRUE(f.AddCustomGP(i, true, 1, {}));          // N1 stays 0
  ASSERT_TRUE(f.AddCustomGP(i, true, 2, {100, 200}));  // and becomes 2: the first GP disagrees
  const std::string path = dir.File("w.gnf");
  FileBuilder::WriteFile(path, {1, 2, 3});
  // Both AddCustomGP calls succeed and N_CUSTOM matches its list, so the format check passes. The
  // disagreement inside the block appears while it is encoded, still before the target is touched,
  // hence the SAVE CUSTOM message.
  EXPECT_FALSE(f.Save(path.c_str()));
  EXPECT_TRUE(log.Contains("<CGNFFile::Save> <Error[SAVE CUSTOM] File[" + path + "]>"));
  EXPECT_EQ(FileBuilder::ReadFile(path), (Bytes{1, 2, 3}));
}

TEST(CGNFFileTest, VersionBytesAreReadAndWrittenInOrder) {
  CGNF3File f;
  std::uint8_t a, b, c, d;
  f.GetVersionInfo(a, b, c, d);
  EXPECT_EQ((Bytes{a, b, c, d}), (Bytes{0x05, 0x00, 0x05, 0x01}));
  // Four different values, so that swapped bytes would show. They also differ from the
  // constructor's, which proves below that a load takes the version from the file.
  f.SetVersionInfo(1, 2, 3, 4);
  const Bytes saved = Saved(f);
  EXPECT_EQ(Bytes(saved.begin() + 60, saved.begin() + 64), (Bytes{1, 2, 3, 4}));
  CGNF3File g;
  ASSERT_TRUE(Load(g, saved));
  g.GetVersionInfo(a, b, c, d);
  EXPECT_EQ((Bytes{a, b, c, d}), (Bytes{1, 2, 3, 4}));
}

// ---------------------------------------------------------------------------
// User data

TEST(CGNFFileTest, PagesKeepTheirNameAndLinesTheAddressAndChannelValue) {
  LogCapture log(2);
  CGNF3File f;
  EXPECT_EQ(f.AddPage("first"), 0);
  EXPECT_EQ(f.AddPage("0123456789abcdefXYZ"), 1);
  // The unary plus passes a copy of the value; the macro would otherwise bind a reference to the
  // header field.
  EXPECT_EQ(+f.GetHeader().N_PAGE, 2u);
  // 19 characters are cut to the 16 of the field with no room for a NUL, so the comparison gives
  // the length.
  EXPECT_EQ(std::string(f.GetPAGEs()[1]->PAGE_NAME, 16), "0123456789abcdef");
  const std::uint8_t ip[4] = {10, 1, 2, 3};
  EXPECT_TRUE(f.AddPageLine(1, 0, ip, ctyx::CH_2));
  EXPECT_TRUE(f.AddPageLine(1, 81, "192.168.0.7", ctyx::CH_1));
  EXPECT_TRUE(f.AddPageLine(1, 0, "10.9.9.9", ctyx::CH_1));  // overwrites
  const ctyx::tagGNF2PAGELine& l0 = f.GetPAGEs()[1]->Lines[0];
  EXPECT_EQ(Bytes(l0.IP_ADDRESS, l0.IP_ADDRESS + 4), (Bytes{10, 9, 9, 9}));
  EXPECT_EQ(l0.CHANNEL, 1);
  EXPECT_EQ(f.GetPAGEs()[1]->Lines[81].CHANNEL, 1);
  EXPECT_TRUE(f.AddPageLine(0, 3, ip, ctyx::CH_2));
  EXPECT_EQ(f.GetPAGEs()[0]->Lines[3].CHANNEL, 2);
  EXPECT_TRUE(log.Contains("<CGNFFile::AddPage> <Index[1] Name[0123456789abcdef]>"));

  // Lines run from 0 to 81, which makes 82 the first one past the end.
  EXPECT_FALSE(f.AddPageLine(0, 82, ip, ctyx::CH_1));
  EXPECT_TRUE(log.Contains("<CGNFFile::AddPageLine> <Invalid line[82]>"));
  EXPECT_FALSE(f.AddPageLine(0, -1, ip, ctyx::CH_1));
  EXPECT_TRUE(log.Contains("<CGNFFile::AddPageLine> <Invalid line[-1]>"));
  EXPECT_FALSE(f.AddPageLine(-1, 0, ip, ctyx::CH_1));
  EXPECT_TRUE(log.Contains("<CGNFFile::AddPageLine> <Invalid page[-1]>"));
  // Two pages exist, so index 2 equals the count and is the first invalid one.
  EXPECT_FALSE(f.AddPageLine(2, 0, ip, ctyx::CH_1));
  EXPECT_TRUE(log.Contains("<CGNFFile::AddPageLine> <Invalid page[2]>"));
  // Page and line are valid here, so the address with three parts is what makes it fail.
  EXPECT_FALSE(f.AddPageLine(0, 0, "10.0.0", ctyx::CH_1));
}

TEST(CGNFFileTest, LabelsStoreTheChannelAsZeroOrOneAndOmittedAddressesAsGiven) {
  CGNF3File f;
  const std::uint8_t ip[4] = {1, 2, 3, 4};
  EXPECT_TRUE(f.AddLabel(ip, ctyx::CH_2, "second channel label"));
  EXPECT_TRUE(f.AddLabel("5.6.7.8", ctyx::CH_1, "one"));
  // A null text is accepted and still adds a record, and an unspecified channel is stored as 0,
  // the same byte as CH_1.
  EXPECT_TRUE(f.AddLabel("5.6.7.8", ctyx::CH_Unspecified, nullptr));
  EXPECT_FALSE(f.AddLabel("5.6.7", ctyx::CH_1, "bad"));
  // Three and not four: the label with the bad address was refused before anything was appended.
  ASSERT_EQ(f.GetLABELs().size(), 3u);
  EXPECT_EQ(+f.GetHeader().N_LABEL, 3u);
  EXPECT_EQ(f.GetLABELs()[0]->CHANNEL, 1);
  EXPECT_EQ(std::string(f.GetLABELs()[0]->LABEL_NAME, 16), "second channel l");
  EXPECT_EQ(f.GetLABELs()[1]->CHANNEL, 0);
  EXPECT_EQ(f.GetLABELs()[2]->CHANNEL, 0);
  EXPECT_EQ(CGNFFile::ByteValueFromChannel(ctyx::CH_2), 1);
  EXPECT_EQ(CGNFFile::ByteValueFromChannel(ctyx::CH_1), 0);
  // A value outside the enumeration falls to 0 like everything that is not CH_2.
  EXPECT_EQ(CGNFFile::ByteValueFromChannel(static_cast<ctyx::Channel>(7)), 0);

  EXPECT_TRUE(f.AddOmitIpAddress(ip));
  EXPECT_TRUE(f.AddOmitIpAddress(ip));  // no duplicate check
  EXPECT_TRUE(f.AddOmitIpAddress("255.0.0.1"));
  EXPECT_FALSE(f.AddOmitIpAddress("255.0.0"));
  ASSERT_EQ(f.GetOMITIPs().size(), 3u);
  EXPECT_EQ(+f.GetHeader().N_OMIT, 3u);
  EXPECT_EQ(Bytes(f.GetOMITIPs()[2]->IP_ADDRESS, f.GetOMITIPs()[2]->IP_ADDRESS + 4), (Bytes{255, 0, 0, 1}));

  // Everything added is in the saved file and comes back.
  CGNF3File g;
  const Bytes saved = Saved(f);
  ASSERT_TRUE(Load(g, saved));
  EXPECT_EQ(Saved(g), saved);
}

TEST(CGNFFileTest, CustomRecordsAreAddedByIndex) {
  LogCapture log(2);
  CGNF3File f;
  // Two cuts are checked below: the nine-character name loses its last one to the 8-byte field,
  // and of 0x102 the low byte 0x02 is kept.
  EXPECT_EQ(f.AddCustom(true, "name12345", ctyx::Location::Europe, ctyx::Destination::CE_W, 0x102), 0);
  EXPECT_EQ(f.AddCustom(false, nullptr, ctyx::Location::Japan, ctyx::Destination::J_WL, 1), 1);
  EXPECT_EQ(+f.GetHeader().N_CUSTOM, 2u);
  EXPECT_EQ(f.GetCUSTOMs()[0]->GetCustomName(), "name1234");
  EXPECT_EQ(f.GetCUSTOMs()[0]->GetCustomType(), 0x02);
  EXPECT_TRUE(f.AddCustomTvBand(1, true, 3, 4));
  EXPECT_TRUE(f.AddCustomGP(0, true, 9, {1, 2}));
  // The builders take the index AddCustom returned. With two blocks 0 and 1 are valid, and a
  // refused call adds nothing.
  EXPECT_FALSE(f.AddCustomTvBand(2, true, 3, 4));
  EXPECT_TRUE(log.Contains("<CGNFFile::AddCustomTvBand> <Invalid custom index[2]>"));
  EXPECT_FALSE(f.AddCustomGP(-1, true, 9, {1}));
  EXPECT_TRUE(log.Contains("<CGNFFile::AddCustomGP> <Invalid custom index[-1]>"));
  CGNF3File g;
  ASSERT_TRUE(Load(g, Saved(f)));
  ASSERT_EQ(g.GetCUSTOMs().size(), 2u);
  EXPECT_EQ(g.GetCUSTOMs()[1]->GetTvBands().size(), 1u);
  EXPECT_EQ(g.GetCUSTOMs()[0]->GetCustomGPs().size(), 1u);
}

TEST(CGNFFileTest, CommonSettersReachTheCommonBlock) {
  CGNF3File f;
  // Mode and display setting are stored as one byte each: 0x107 becomes 0x07 and 0x203 becomes
  // 0x03.
  f.SetLoadSettingMode(0x107);
  f.SetGPCH_DisplaySetting(0x203);
  f.SetCpaLocation(ctyx::Location::China);
  f.SetSpaLocation(ctyx::Location::NorthAmerica);
  // The interval is a 16-bit field, and 0x1234 has two different bytes to show that both arrive.
  f.SetSpaScanConditionParam(2, 3, 0x1234, true, 5);
  f.SetSpaOtherParam(6, 7, 8);
  // Returns the position in the list, 0 for the first scan, and not the index 4 passed in.
  // AddSpaScanData expects this position.
  EXPECT_EQ(f.AddSpaScan(4, "s"), 0);
  EXPECT_TRUE(f.AddSpaScanData(0, 1000, 9));
  // Scans and files are separate lists: position 0 exists for scans, but no file was added.
  EXPECT_FALSE(f.AddSpaFileData(0, 1000, 9));
  EXPECT_TRUE(f.AddSpaBandAndReceiver(3, "10.0.0.9"));
  // The last number is missing, so the address is refused and the list keeps the one receiver
  // added before.
  EXPECT_FALSE(f.AddSpaBandAndReceiver(3, "10.0.0."));
  EXPECT_TRUE(f.AddCpaTargetBand(1, 2, 3));
  f.SetCpaFileName("plan");

  const ctyx::GNF2FileCommon& c = f.GetCommon();
  EXPECT_EQ(c.GetLoadSettingShortcut().GetMode(), 0x07);
  EXPECT_EQ(c.GetGPCHDisplaySetting().GetSetting(), 0x03);
  EXPECT_EQ(c.GetCPASetting().GetLocation(), ctyx::Location::China);
  EXPECT_EQ(c.GetSPASetting().GetLocation(), ctyx::Location::NorthAmerica);
  EXPECT_EQ(+c.GetSPASetting().GetSPAParameter().ScanCondition_FrequencyInterval, 0x1234);
  EXPECT_EQ(c.GetSPASetting().GetSPAParameter().Other_Data2_Index, 8);
  ASSERT_EQ(c.GetSPASetting().GetBandAandReceivers().size(), 1u);
  EXPECT_EQ(c.GetSPASetting().GetBandAandReceivers()[0].IPAddress[3], 9);
  EXPECT_EQ(c.GetCPASetting().GetTargetBands().size(), 1u);
  EXPECT_EQ(c.GetCPASetting().GetFileName(), "plan");
}

}  // namespace
