/*
 * Checks the CSV log against real files in a temporary directory. A test starts a series, adds
 * entries and reads the file back while the log still has it open, which works because Add flushes
 * each entry. Limits are reached with single entries of tens of thousands of lines, and failures
 * are provoked with folders or a device placed where a log file should go. Captured logger lines
 * show which step refused or failed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/messagelog/MessageLogFile.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace {

using tessaly::testing::LogCapture;
using tessaly::testing::TempDir;

// Spelled out separately from MessageLogFile::kHeader, so a change to the header text shows up as
// a failure here.
const char kHeaderLine[] = "Date - Time, RECEIVER NAME, CHANNEL, MESSAGE\n";

// The date is fixed, with a one-digit month and day, so the expected stamps also show the zero
// padding.
tyxglib::TimeParts At(int hour, int minute, int second, int millisecond) {
  tyxglib::TimeParts t;
  t.year = 2024;
  t.month = 5;
  t.day = 6;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.millisecond = millisecond;
  return t;
}

// Counts line feeds, which equals GetLineCount only while no field holds a line break.
std::size_t LineCount(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

class MessageLogFileTest : public ::testing::Test {
 protected:
  std::string Folder() const { return dir_.File("logs/operator"); }
  std::string Read(const std::string& name) const { return TempDir::Read(Folder() + "/" + name); }

  // Declared before log_ and therefore destroyed after it: the stream is closed before the
  // directory object goes.
  TempDir dir_;
  MessageLogFile log_;
};

TEST_F(MessageLogFileTest, StartsASeriesInAMissingFolderWithTheHeaderOnly) {
  LogCapture capture(2);
  // The title carries folders and an extension; only Operation is kept from it, and MakeFileName
  // adds the extension again.
  ASSERT_TRUE(log_.Initialize(Folder().c_str(), "some/where/Operation.csv"));
  EXPECT_TRUE(log_.IsOpen());
  EXPECT_EQ(log_.GetCurrentPath(), Folder() + "/Operation.csv");
  EXPECT_EQ(log_.GetLineCount(), 1u);
  EXPECT_EQ(Read("Operation.csv"), kHeaderLine);
  EXPECT_TRUE(capture.Contains("<MessageLogFile::OpenLogFile> <Open MessageLog file[" + Folder() +
                               "/Operation.csv]>"));
}

TEST_F(MessageLogFileTest, WritesAnEntryAsATimedFirstLineAndFurtherLinesInTheMessageColumn) {
  ASSERT_TRUE(log_.Initialize(Folder().c_str(), "Operation"));
  ASSERT_TRUE(log_.Add(At(7, 8, 9, 10), "RX-A", "CH-1", {"first", "second", "third"}));
  ASSERT_TRUE(log_.Add(At(23, 59, 59, 999), "RX B", "CH-2", {"only"}));
  EXPECT_EQ(Read("Operation.csv"), std::string(kHeaderLine) +
                                       "2024/05/06 - 07:08:09.010,RX-A,CH-1,first\n"
                                       ",,,second\n"
                                       ",,,third\n"
                                       "2024/05/06 - 23:59:59.999,RX B,CH-2,only\n");
  // One header, three lines of the first entry and one of the second make 5.
  EXPECT_EQ(log_.GetLineCount(), 5u);
}

TEST_F(MessageLogFileTest, QuotesTextsThatWouldShiftColumnsOrLinesAndNoOthers) {
  struct Case {
    std::string text, field;
  };
  const Case cases[] = {
      {"plain text; tabs\tand 'apostrophes'", "plain text; tabs\tand 'apostrophes'"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "\"cr\rhere\""},
      {"\"", "\"\"\"\""},
  };
  // The lone quote grows to four characters: the enclosing pair and the doubled inner one. Tabs,
  // semicolons and apostrophes do not cause quoting.
  for (const Case& c : cases) EXPECT_EQ(MessageLogFile::QuoteField(c.text), c.field) << c.text;

  ASSERT_TRUE(log_.Initialize(Folder().c_str(), "Operation"));
  ASSERT_TRUE(log_.Add(At(1, 2, 3, 4), "RX,1", "CH \"1\"", {"line\nbreak", "x,y"}));
  EXPECT_EQ(Read("Operation.csv"), std::string(kHeaderLine) +
                                       "2024/05/06 - 01:02:03.004,\"RX,1\",\"CH \"\"1\"\"\",\"line\nbreak\"\n"
                                       ",,,\"x,y\"\n");
  EXPECT_EQ(log_.GetLineCount(), 3u);  // records, as a CSV reader counts them
}

TEST_F(MessageLogFileTest, RollsAWholeEntryOverToTheNextFileAtTheLineLimit) {
  ASSERT_TRUE(log_.Initialize(Folder().c_str(), "Operation"));
  // 1 header + 65532 lines = 65533, so the two-line entry that follows lands exactly on 65535 and
  // must not open a new file.
  ASSERT_TRUE(log_.Add(At(0, 0, 0, 0), "RX", "CH-1", std::vector<std::string>(65532, "m")));
  EXPECT_EQ(log_.GetLineCount(), 65533u);
  ASSERT_TRUE(log_.Add(At(0, 0, 1, 0), "RX", "CH-1", {"fills", "the file"}));
  EXPECT_EQ(log_.GetLineCount(), 65535u);
  EXPECT_EQ(log_.GetFileIndex(), 0u);

  // The file is full, so both lines move together; the new count is 1 header + 2.
  ASSERT_TRUE(log_.Add(At(0, 0, 2, 0), "RX", "CH-2", {"next", "file"}));
  EXPECT_EQ(log_.GetFileIndex(), 1u);
  EXPECT_EQ(log_.GetCurrentPath(), Folder() + "/Operation01.csv");
  EXPECT_EQ(log_.GetLineCount(), 3u);
  const std::string first = Read("Operation.csv");
  EXPECT_EQ(LineCount(first), 65535u);
  // The last 12 characters are three commas, the eight of the text and the line feed.
  EXPECT_EQ(first.substr(first.size() - 12), ",,,the file\n");
  EXPECT_EQ(Read("Operation01.csv"),
            std::string(kHeaderLine) + "2024/05/06 - 00:00:02.000,RX,CH-2,next\n,,,file\n");

  // An entry longer than a whole file still goes whole, into a file of its own.
  ASSERT_TRUE(log_.Add(At(0, 0, 3, 0), "RX", "CH-2", std::vector<std::string>(65535, "m")));
  // Operation01.csv held 3 lines, and 3 + 65535 passes the limit, so index 2 is opened. That file
  // ends with 1 + 65535 = 65536 lines, one beyond the limit, because an entry is not split.
  EXPECT_EQ(log_.GetFileIndex(), 2u);
  EXPECT_EQ(LineCount(Read("Operation02.csv")), 65536u);
  EXPECT_EQ(LineCount(Read("Operation01.csv")), 3u);
}

TEST_F(MessageLogFileTest, EntriesFromSeveralThreadsStayWhole) {
  ASSERT_TRUE(log_.Initialize(Folder().c_str(), "Operation"));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t] {
      const std::string name = "RX" + std::to_string(t);
      // Both lines carry the thread's name, so a second line that followed another thread's first
      // line would be recognised. The total stays far below the line limit, which keeps all
      // entries in one file.
      for (int i = 0; i < 200; ++i) log_.Add(At(0, 0, 0, i), name.c_str(), "CH-1", {name, "+" + name});
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::istringstream in(Read("Operation.csv"));
  std::string line, previous;
  std::getline(in, line);
  int entries = 0;
  while (std::getline(in, line)) {
    if (line.rfind(",,,", 0) == 0) {
      // The text after the last comma of the preceding line is its message: after one ending in
      // RX2, the continuation must be ",,,+RX2".
      EXPECT_EQ(line, ",,,+" + previous.substr(previous.rfind(',') + 1));
    } else {
      ++entries;
    }
    previous = line;
  }
  // 4 threads with 200 entries each give 800; two lines apiece plus the header give 1601. The
  // order among threads is left open.
  EXPECT_EQ(entries, 800);
  EXPECT_EQ(log_.GetLineCount(), 1601u);
}

TEST(MessageLogFileNameTest, NumbersTheFilesOfASeriesWithAtLeastTwoDigits) {
  EXPECT_EQ(MessageLogFile::MakeFileName("Operation", 0), "Operation.csv");
  EXPECT_EQ(MessageLogFile::MakeFileName("Operation", 1), "Operation01.csv");
  EXPECT_EQ(MessageLogFile::MakeFileName("Operation", 99), "Operation99.csv");
  EXPECT_EQ(MessageLogFile::MakeFileName("Operation", 100), "Operation100.csv");
}

TEST_F(MessageLogFileTest, RefusesASecondSeriesEmptyEntriesAndEntriesWhileClosed) {
  LogCapture capture(2);
  EXPECT_FALSE(log_.Add(At(0, 0, 0, 0), "RX", "CH-1", {"early"}));
  ASSERT_TRUE(log_.Initialize(Folder().c_str(), "Operation"));
  // Refused before any folder is made, which is why the folder "other" must not exist below.
  EXPECT_FALSE(log_.Initialize(dir_.File("other").c_str(), "Other"));
  EXPECT_FALSE(log_.Add(At(0, 0, 0, 0), "RX", "CH-1", {}));
  EXPECT_TRUE(log_.Add(At(0, 0, 0, 0), "RX", "CH-1", {"kept"}));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("other")));
  // Header and the one accepted entry: the refused calls left nothing in the file.
  EXPECT_EQ(LineCount(Read("Operation.csv")), 2u);

  log_.Uninitialize();
  EXPECT_FALSE(log_.IsOpen());
  EXPECT_FALSE(log_.Add(At(0, 0, 0, 0), "RX", "CH-1", {"late"}));
  log_.Uninitialize();  // nothing open: no second line

  const std::vector<std::string> expected = {
      "<MessageLogFile::Add> <Log file is not open.>",
      "<MessageLogFile::OpenLogFile> <Open MessageLog file[" + Folder() + "/Operation.csv]>",
      "<MessageLogFile::Initialize> <File is already open[" + Folder() + "/Operation.csv]>",
      "<MessageLogFile::Add> <message is empty.>",
      "<MessageLogFile::Uninitialize>",
      "<MessageLogFile::Add> <Log file is not open.>",
  };
  // Comparing the whole list also shows that the successful Add and the second Uninitialize logged
  // nothing.
  EXPECT_EQ(capture.Texts(), expected);

  // A new series starts again at index 0 and replaces the old file.
  ASSERT_TRUE(log_.Initialize(Folder().c_str(), "Operation.csv"));
  EXPECT_EQ(Read("Operation.csv"), kHeaderLine);
}

TEST_F(MessageLogFileTest, ReportsFoldersAndFilesThatCannotBeMadeOrWritten) {
  LogCapture capture(2);
  // The temporary stream closes at the end of this statement, so the plain file exists before a
  // folder is requested beneath it.
  std::ofstream(dir_.File("plain")) << "x";
  EXPECT_FALSE(log_.Initialize(dir_.File("plain/sub").c_str(), "Operation"));
  EXPECT_TRUE(capture.Contains("MessageLogFile::Initialize> <Failed to create log folder[" +
                               dir_.File("plain/sub") + "]>"));
  // A failed start forgets the path it was given.
  EXPECT_EQ(log_.GetCurrentPath(), "");

  // A folder where the file should be.
  std::filesystem::create_directories(Folder() + "/Operation.csv");
  // The log folder exists by now, so the failure comes from opening a directory for writing.
  EXPECT_FALSE(log_.Initialize(Folder().c_str(), "Operation"));
  EXPECT_TRUE(
      capture.Contains("<MessageLogFile::OpenLogFile> <Failed to open log file. Error[Is a directory] File[" +
                       Folder() + "/Operation.csv]>"));
  EXPECT_FALSE(log_.IsOpen());
  EXPECT_FALSE(log_.Add(At(0, 0, 0, 0), "RX", "CH-1", {"x"}));

  // The next file of the series cannot be made: the series ends.
  std::filesystem::remove(Folder() + "/Operation.csv");
  std::filesystem::create_directories(Folder() + "/Operation01.csv");
  ASSERT_TRUE(log_.Initialize(Folder().c_str(), "Operation"));
  // 1 + 65534 fills the file exactly; the next single line forces the change to Operation01.csv,
  // whose name is taken by a folder.
  ASSERT_TRUE(log_.Add(At(0, 0, 0, 0), "RX", "CH-1", std::vector<std::string>(65534, "m")));
  EXPECT_FALSE(log_.Add(At(0, 0, 1, 0), "RX", "CH-1", {"x"}));
  EXPECT_TRUE(capture.Contains("<MessageLogFile::Add> <Faile to create next log file.>"));
  // The full first file was closed before the second was tried, so neither is open.
  EXPECT_FALSE(log_.IsOpen());
}

TEST_F(MessageLogFileTest, ReportsAnEntryThatCouldNotBeWritten) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::filesystem::create_directories(Folder());
  // /dev/full can be opened, but writes to it fail for lack of space; the link puts it under the
  // log file's name.
  std::filesystem::create_symlink("/dev/full", Folder() + "/Operation.csv");
  LogCapture capture(2);
  // Succeeds although the header could not be flushed. Add then clears the stream state and errno,
  // so the error it reports comes from its own write.
  ASSERT_TRUE(log_.Initialize(Folder().c_str(), "Operation"));
  EXPECT_FALSE(log_.Add(At(0, 0, 0, 0), "RX", "CH-1", {"lost"}));
  EXPECT_TRUE(
      capture.Contains("<MessageLogFile::Add> <Failed to write log. Error[No space left on device] File[" +
                       Folder() + "/Operation.csv]>"));
}

}  // namespace
