/*
 * Checks the path helpers in two ways: tables of strings for splitting and joining, and cases that
 * make real files and folders below a temporary one. GetFileName asks the disk whether a path is a
 * folder before it cuts an extension, so the split table must name no existing folder, while the
 * fixture's cases create what they need before they call the helper.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/FileHelper.h"
#include "testing/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct PathCase {
  const char* path;
  const char* folder;
  const char* fileName;  // for paths that name no existing folder
};

class FilePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(FilePathTest, SplitsFolderAndNameWithoutExtension) {
  const PathCase& c = GetParam();
  EXPECT_EQ(FileHelper::GetFolder(c.path), c.folder);
  EXPECT_EQ(FileHelper::GetFileName(c.path), c.fileName);
}

// The last dot decides, so a.tar.gz gives a.tar. In /x the separator at position 0 starts the name
// at 1, which leaves / as the folder.
INSTANTIATE_TEST_SUITE_P(
    Table, FilePathTest,
    ::testing::Values(PathCase{"", "", ""}, PathCase{"/no/such/a/log.txt", "/no/such/a/", "log"},
                      PathCase{"/no/such/trace.txt", "/no/such/", "trace"}, PathCase{"x.txt", "", "x"},
                      PathCase{"/no/such/a.tar.gz", "/no/such/", "a.tar"},
                      PathCase{"/no/such/noext", "/no/such/", "noext"}, PathCase{"/x", "/", "x"},
                      PathCase{"rel/dir/f.log", "rel/dir/", "f"},
                      // A dot in a folder is no extension of the file.
                      PathCase{"/no/such.d/file", "/no/such.d/", "file"}));

TEST(FileHelperGetFolder, NeverTruncatesALongFolder) {
  std::string folder = "/";
  // Each step adds 27 characters to the leading separator, so 37 steps give exactly 1000.
  while (folder.size() < 1000) {
    folder += "abcdefghijklmnopqrstuvwxyz/";
  }
  EXPECT_EQ(FileHelper::GetFolder(folder + "engine.log"), folder);
}

struct CombineCase {
  const char* folder;
  const char* name;
  const char* expected;
};

class CombineTest : public ::testing::TestWithParam<CombineCase> {};

TEST_P(CombineTest, JoinsWithExactlyOneSeparator) {
  const CombineCase& c = GetParam();
  EXPECT_EQ(FileHelper::Combine(c.folder, c.name), c.expected);
}

// Trimming // leaves nothing, but the folder was not empty, so one separator is put back: /x.txt.
// An empty folder adds none.
INSTANTIATE_TEST_SUITE_P(
    Table, CombineTest,
    ::testing::Values(CombineCase{"/a/b", "x.txt", "/a/b/x.txt"}, CombineCase{"/a/b/", "x.txt", "/a/b/x.txt"},
                      CombineCase{"/a/b//", "x.txt", "/a/b/x.txt"}, CombineCase{"", "x.txt", "x.txt"},
                      CombineCase{"/", "x.txt", "/x.txt"}, CombineCase{"//", "x.txt", "/x.txt"},
                      CombineCase{"rel", "x", "rel/x"},
                      // Only the platform's separator counts.
                      CombineCase{"C:\\a\\", "x", "C:\\a\\/x"}));

class FileHelperOnDisk : public ::testing::Test {
 protected:
  tessaly::testing::TempDir dir_;
  std::string Path(const char* name) const { return dir_.File(name); }
};

TEST_F(FileHelperOnDisk, GetFileNameOfAnExistingFolderIsItsLastComponent) {
  // Must exist before the calls: as a missing path logs.d would give logs, and with the separator
  // behind it an empty name.
  fs::create_directories(Path("logs.d"));
  EXPECT_EQ(FileHelper::GetFileName(Path("logs.d")), "logs.d");
  EXPECT_EQ(FileHelper::GetFileName(Path("logs.d") + "/"), "logs.d");
  EXPECT_EQ(FileHelper::GetFileName("/"), "/");
}

TEST_F(FileHelperOnDisk, RemoveFileIsTrueForMissingAndRemovedFiles) {
  EXPECT_TRUE(FileHelper::RemoveFile(Path("missing.txt")));
  // The unnamed stream closes at the end of this statement, so the text is on file before the
  // removal.
  std::ofstream(Path("present.txt")) << "x";
  EXPECT_TRUE(FileHelper::RemoveFile(Path("present.txt")));
  EXPECT_FALSE(fs::exists(Path("present.txt")));
}

TEST_F(FileHelperOnDisk, RemoveFileFailsOnAFolderThatHoldsFiles) {
  fs::create_directories(Path("full"));
  // An empty folder would be removed; the file inside makes the call fail.
  std::ofstream(Path("full/inside.txt")) << "x";
  EXPECT_FALSE(FileHelper::RemoveFile(Path("full")));
  EXPECT_TRUE(fs::exists(Path("full/inside.txt")));
}

TEST_F(FileHelperOnDisk, CreateFolderMakesParentsAndIsTrueOnlyForAFolder) {
  EXPECT_TRUE(FileHelper::CreateFolder(Path("a/b/c")));
  EXPECT_TRUE(fs::is_directory(Path("a/b/c")));
  EXPECT_TRUE(FileHelper::CreateFolder(Path("a/b/c")));  // exists already

  std::ofstream(Path("plain")) << "x";
  EXPECT_FALSE(FileHelper::CreateFolder(Path("plain")));
  // The parent is a plain file, so create_directories reports an error code and the result is
  // false.
  EXPECT_FALSE(FileHelper::CreateFolder(Path("plain/below")));
  EXPECT_FALSE(FileHelper::CreateFolder(""));
}

}  // namespace
