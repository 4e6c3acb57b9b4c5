/*
 * Checks that syncing an open stdio stream pushes its buffered bytes out to the file, and that a
 * null stream, a missing folder and a file given as a folder all yield false.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/platform/FileSync.h"
#include "testing/TempDir.h"

namespace {

using tessaly::testing::TempDir;

TEST(FileSync, WritesTheBufferedBytesAndReportsWhatCannotBeSynced) {
  TempDir dir;
  const std::string path = dir.File("data.bin");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  // So short a text normally stays in the stdio buffer, so the read below depends on the sync.
  std::fputs("buffered", file);
  EXPECT_TRUE(tyxglib::SyncFileToDisk(file));
  // Visible to another reader before the stream is closed: the buffer went out.
  EXPECT_EQ(TempDir::Read(path), "buffered");
  std::fclose(file);
  EXPECT_FALSE(tyxglib::SyncFileToDisk(nullptr));

  EXPECT_TRUE(tyxglib::SyncFolderToDisk(dir.File("")));
  EXPECT_FALSE(tyxglib::SyncFolderToDisk(dir.File("no-such-folder")));
  EXPECT_FALSE(tyxglib::SyncFolderToDisk(path)) << "a file is not a folder";
}

}  // namespace
