/*
 * Runs the file writer against real files and checks result codes, file contents and the number of
 * folder entries. The entry count reveals a temporary left behind, so each test works in a folder
 * of its own that starts empty. The aborted write and the second commit call Open, Write and
 * Commit by hand; the other tests go through WriteFile. The link tests also check that the links
 * themselves survive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/SafeFileWriter.h"

namespace ctyx {
namespace {

namespace fs = std::filesystem;

class SafeFileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so that tests do not share a folder. The removal clears what
    // an interrupted earlier run left, which would upset the entry counts.
    dir_ = fs::temp_directory_path() /
           ("safewriter-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Follows links, and gives an empty string for a file that cannot be opened.
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Counts direct entries only: a link or a subfolder is one entry, whatever the subfolder holds.
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  fs::path dir_;
};

TEST_F(SafeFileWriterTest, ReplacesTheTargetAndLeavesNoTemporary) {
  const fs::path target = dir_ / "doc.bin";
  // The unnamed stream is destroyed at the end of the statement, so the bytes are in the file
  // before the writer runs.
  std::ofstream(target) << "old contents";
  std::string error;
  ASSERT_EQ(SafeFileWriter::WriteFile(target.string(), {'n', 'e', 'w'}, error), SafeFileWriter::Result::Ok);
  EXPECT_EQ(Slurp(target), "new");
  EXPECT_EQ(EntryCount(), 1u);
}

// Commit gives the temporary the target's permissions before the rename. Without that the file
// would end with those of a new file, such as 0644 under a umask of 022, instead of 0600.
TEST_F(SafeFileWriterTest, AReplacedFileKeepsItsPermissions) {
  const fs::path target = dir_ / "doc.bin";
  std::ofstream(target) << "old";
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  std::string error;
  ASSERT_EQ(SafeFileWriter::WriteFile(target.string(), {'n'}, error), SafeFileWriter::Result::Ok);
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SafeFileWriterTest, AnAbortedWriteKeepsThePreviousFile) {
  const fs::path target = dir_ / "doc.bin";
  std::ofstream(target) << "old contents";
  {
    SafeFileWriter writer(target.string());
    ASSERT_EQ(writer.Open(), SafeFileWriter::Result::Ok);
    // Sharing the target's folder keeps the final rename within one file system.
    EXPECT_EQ(fs::path(writer.TempPath()).parent_path(), dir_);
    writer.Write("partial", 7);
    // The temporary exists from Open on, whether or not the seven bytes have left the stream's
    // buffer.
    EXPECT_EQ(EntryCount(), 2u);
  }  // destroyed without Commit
  EXPECT_EQ(Slurp(target), "old contents");
  EXPECT_EQ(EntryCount(), 1u);
}

// This failure is not a name collision, so Open gives up after the first attempt instead of trying
// further names.
TEST_F(SafeFileWriterTest, AMissingFolderFailsToOpenAndCreatesNothing) {
  std::string error;
  EXPECT_EQ(SafeFileWriter::WriteFile((dir_ / "no-such" / "doc.bin").string(), {1}, error),
            SafeFileWriter::Result::OpenFailed);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(EntryCount(), 0u);
}

TEST_F(SafeFileWriterTest, AnEmptyPathFailsToOpenAndCreatesNothingInTheWorkingFolder) {
  const fs::path previous = fs::current_path();
  // A temporary for an empty path would land in the working folder, so that becomes the empty test
  // folder, where it would be counted.
  fs::current_path(dir_);
  std::string error;
  const SafeFileWriter::Result result = SafeFileWriter::WriteFile("", {1}, error);
  const std::size_t entries = EntryCount();
  // Restored before TearDown removes dir_, so that the process is not left in a deleted folder.
  fs::current_path(previous);
  EXPECT_EQ(result, SafeFileWriter::Result::OpenFailed);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(entries, 0u);
}

TEST_F(SafeFileWriterTest, ATargetWithTheLongestFileNameIsSaved) {
  // The file system takes the name itself; the temporary's suffix must not push it over.
  for (std::size_t length : {200u, 240u, 255u}) {
    // The suffix has at most 26 characters: 5 for ".~tmp", 1 for the dash and up to 10 each for
    // salt and counter. A name of 200 therefore fits uncut, one of 240 is cut when the suffix has
    // 16 or more, and one of 255 is always cut.
    const fs::path target = dir_ / std::string(length, 'n');
    std::string error;
    ASSERT_EQ(SafeFileWriter::WriteFile(target.string(), {'o', 'k'}, error), SafeFileWriter::Result::Ok)
        << length << ": " << error;
    EXPECT_EQ(Slurp(target), "ok");
    EXPECT_EQ(EntryCount(), 1u);
    // Keeps the expected count at 1 for the next length.
    fs::remove(target);
  }
}

// With no write bit set, Open refuses before it tries to open the target, so the result is the
// same for a privileged user.
TEST_F(SafeFileWriterTest, AReadOnlyTargetFailsToOpenAndStaysAsItWas) {
  const fs::path target = dir_ / "doc.bin";
  std::ofstream(target) << "protected";
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  std::string error;
  EXPECT_EQ(SafeFileWriter::WriteFile(target.string(), {'n', 'e', 'w'}, error),
            SafeFileWriter::Result::OpenFailed);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Slurp(target), "protected");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(SafeFileWriterTest, SavingThroughALinkUpdatesTheFileItNamesAndKeepsTheLink) {
  fs::create_directory(dir_ / "real");
  const fs::path real = dir_ / "real" / "doc.bin";
  std::ofstream(real) << "old contents";
  const fs::path link = dir_ / "link.bin";
  // A relative link is resolved from the link's own folder, here to real/doc.bin under dir_.
  fs::create_symlink(fs::path("real") / "doc.bin", link);
  std::string error;
  ASSERT_EQ(SafeFileWriter::WriteFile(link.string(), {'n', 'e', 'w'}, error), SafeFileWriter::Result::Ok)
      << error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Slurp(real), "new");
  // The link and the folder "real".
  EXPECT_EQ(EntryCount(), 2u);
  // The temporary is made beside the real file, not beside the link, so leftovers have to be
  // looked for here too.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 1);
}

TEST_F(SafeFileWriterTest, SavingThroughADanglingLinkCreatesTheFileItNames) {
  struct Case {
    const char* name;
    std::vector<std::pair<fs::path, fs::path>> links;  // link, what it names (relative to dir_ when marked)
    fs::path created;
  };
  // Has to exist first, because the chain puts its second link inside it.
  fs::create_directory(dir_ / "real");
  // In the chain, c.bin leads to real/c-next.bin, whose "../real/c-doc.bin" starts from "real" and
  // normalizes to real/c-doc.bin.
  const Case cases[] = {
      {"relative", {{"a.bin", fs::path("real") / "a-doc.bin"}}, fs::path("real") / "a-doc.bin"},
      {"absolute", {{"b.bin", dir_ / "real" / "b-doc.bin"}}, fs::path("real") / "b-doc.bin"},
      {"chain",
       {{"c.bin", "real/c-next.bin"}, {"real/c-next.bin", "../real/c-doc.bin"}},
       fs::path("real") / "c-doc.bin"},
  };
  for (const Case& c : cases) {
    for (const auto& [link, names] : c.links) fs::create_symlink(names, dir_ / link);
    const fs::path link = dir_ / c.links.front().first;
    std::string error;
    ASSERT_EQ(SafeFileWriter::WriteFile(link.string(), {'n', 'e', 'w'}, error), SafeFileWriter::Result::Ok)
        << c.name << ": " << error;
    for (const auto& entry : c.links) EXPECT_TRUE(fs::is_symlink(dir_ / entry.first)) << c.name;
    // symlink_status does not follow links, so a link in this place would fail the check.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / c.created))) << c.name;
    EXPECT_EQ(Slurp(link), "new") << c.name;
  }
  // Three targets and the chain's second link; no temporaries.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 4);
}

TEST_F(SafeFileWriterTest, ALoopOfLinksOrALinkIntoAMissingFolderFailsAndChangesNothing) {
  // Each link names the other, so resolving stops after 40 hops without reaching a file. The link
  // "nowhere" does resolve, but its folder is missing and no temporary can be created there.
  fs::create_symlink("loop-b", dir_ / "loop-a");
  fs::create_symlink("loop-a", dir_ / "loop-b");
  fs::create_symlink(fs::path("no-such") / "doc.bin", dir_ / "nowhere");
  for (const char* name : {"loop-a", "nowhere"}) {
    std::string error;
    EXPECT_EQ(SafeFileWriter::WriteFile((dir_ / name).string(), {1}, error),
              SafeFileWriter::Result::OpenFailed)
        << name;
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_symlink(dir_ / name)) << name;
  }
  EXPECT_EQ(EntryCount(), 3u);
}

TEST_F(SafeFileWriterTest, AFailedRenameRemovesOnlyTheTemporary) {
  // A folder in the target's place cannot be replaced by a file.
  const fs::path target = dir_ / "doc.bin";
  // Open succeeds, because its write check covers regular files only. The failure comes at the
  // rename, after which Commit removes the temporary.
  fs::create_directory(target);
  std::ofstream(target / "inside") << "keep";
  std::string error;
  EXPECT_EQ(SafeFileWriter::WriteFile(target.string(), {1, 2, 3}, error),
            SafeFileWriter::Result::WriteFailed);
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_EQ(Slurp(target / "inside"), "keep");
  EXPECT_EQ(EntryCount(), 1u);
}

// The first Commit closes the file and forgets the temporary's path. Later calls find no open
// file, and the destructor has nothing to remove.
TEST_F(SafeFileWriterTest, ASecondCommitFailsAndKeepsTheFirstResult) {
  SafeFileWriter writer((dir_ / "doc.bin").string());
  ASSERT_EQ(writer.Open(), SafeFileWriter::Result::Ok);
  EXPECT_TRUE(writer.Write("x", 1));
  EXPECT_EQ(writer.Commit(), SafeFileWriter::Result::Ok);
  EXPECT_FALSE(writer.Write("y", 1));
  EXPECT_EQ(writer.Commit(), SafeFileWriter::Result::WriteFailed);
  EXPECT_EQ(Slurp(dir_ / "doc.bin"), "x");
  EXPECT_EQ(EntryCount(), 1u);
}

}  // namespace
}  // namespace ctyx
