/*
 * Drives the process-wide logger through its public calls and checks the text that its writer
 * thread puts on disk, in a pipe or across rotated files. The logger is one global object, so a
 * test that needs its own path first ends a running one, since a start would otherwise succeed and
 * keep the old path. Lines pass through a queue, so what is read back directly from a file counts
 * only after a flush or the end sequence. Tests of timing and order put a manual clock in place,
 * while the queue limits are reached by stalling the writer or by taking its folder away.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/DebugLog.h"
#include "foundation/Logger.h"
#include "foundation/TyxThread.h"
#include "foundation/platform/Clock.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace fs = std::filesystem;
using tessaly::testing::LogCapture;
using tessaly::testing::LogEntry;
using tessaly::testing::TempDir;

namespace {

// Banner rules are compared byte for byte, so the length and the newline are part of the expected
// format.
const std::string kEqualsRule = std::string(77, '=') + "\n";
const std::string kDashRule = std::string(77, '-') + "\n";

// The error-code overload keeps a missing file from throwing; it counts as size 0, so an upper
// bound on the size does not prove that the file exists.
std::uintmax_t SizeOf(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

TEST(LoggerLine, HasTimeVerbosityCategoryThreadAndTextInTheFixedFormat) {
  tyxglib::ManualClock clock(1736942400LL * 1000000 + 7 * 1000);  // 2025-01-15 12:00:00.007 UTC
  tyxglib::ScopedClock use(clock);
  LogCapture log(2);
  Logger::Log1(Logger::WARN_, "<Sender::Send> <Time-out. IP[%s] Ms[%d]>", "127.0.0.1", 10000);
  const std::string raw = log.Raw();

  // The stamp is local time, so its digits depend on the machine's time zone and can't be spelled
  // out here. The manual clock stands still, so this call yields the same moment that the logged
  // line got.
  const tyxglib::TimeParts t = tyxglib::LocalNow();
  char expected[256];
  std::snprintf(expected, sizeof expected, "%02d/%02d %02d:%02d:%02d.%03d [%d] %s [0x%04X] %s\n", t.month,
                t.day, t.hour, t.minute, t.second, t.millisecond, 1, "WARN_", tyxglib::CurrentThreadId(),
                "<Sender::Send> <Time-out. IP[127.0.0.1] Ms[10000]>");
  EXPECT_NE(raw.find(expected), std::string::npos) << raw;
  // Time zones don't shift milliseconds, so this part can be checked as a number: 7 * 1000
  // microseconds are 7 ms.
  EXPECT_EQ(t.millisecond, 7);
}

// One logger level and the verbosities of the lines expected in the log, in the order of the
// calls.
struct LevelCase {
  int level;
  std::vector<int> written;
};

class LoggerLevelTest : public ::testing::TestWithParam<LevelCase> {};

// A line passes when its verbosity is at most the level. At level 1, Log0 (0 <= 1) and Log1 (1 <=
// 1) get through and Log2 (2 <= 1 fails) is dropped, which leaves {0, 1}.
TEST_P(LoggerLevelTest, WritesOnlyTheEntryPointsTheLevelAdmits) {
  LogCapture log(GetParam().level);
  Logger::Log0(Logger::ERROR, "zero");
  Logger::Log1(Logger::INFO_, "one");
  Logger::Log2(Logger::INFO_, "two");
  std::vector<int> verbosities;
  for (const LogEntry& e : log.Entries()) {
    if (e.text == "zero" || e.text == "one" || e.text == "two") {
      static const char* const kTexts[] = {"zero", "one", "two"};
      // Using the verbosity as the index ties each text to its entry point: a line "one" that
      // carried verbosity 2 would be compared with "two" and fail.
      EXPECT_EQ(e.text, kTexts[e.verbosity]);
      verbosities.push_back(e.verbosity);
    }
  }
  EXPECT_EQ(verbosities, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Levels, LoggerLevelTest,
                         ::testing::Values(LevelCase{0, {0}}, LevelCase{1, {0, 1}}, LevelCase{2, {0, 1, 2}}));

// The table covers 0 to 6. The values 7, -1 and 100000 probe just past its end, below its start
// and far outside; the line must still be written, with only the category name replaced.
TEST(LoggerLine, NamesEachCategoryAndAPlaceholderOutsideTheTable) {
  LogCapture log(0);
  const int categories[] = {0, 1, 2, 3, 4, 5, 6, 7, -1, 100000};
  for (int c : categories) {
    Logger::Log0(c, "category %d", c);
  }
  const char* expected[] = {"PANIC", "ERROR", "MINOR", "WARN_", "CLEAR",
                            "INFO_", "OPERA", "?????", "?????", "?????"};
  const std::vector<LogEntry> entries = log.Entries();
  ASSERT_EQ(entries.size(), std::size(categories));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].category, expected[i]) << entries[i].text;
    EXPECT_EQ(entries[i].text, "category " + std::to_string(categories[i]));
  }
}

// The format buffer holds 65,536 bytes including the terminator, so 65,535 characters are the
// longest text that fits and one more drops the line whole instead of cutting it. The empty text
// formats to length 0 and is dropped too. The last line shows that a dropped call does not disturb
// the next one.
TEST(LoggerLine, DropsEmptyAndOverlongTextsAndKeepsTheLongestThatFits) {
  LogCapture log(0);
  const std::string longest(65535, 'L');
  const std::string tooLong(65536, 'T');
  Logger::Log0(Logger::ERROR, "%s", "");
  Logger::Log0(Logger::ERROR, "%s", tooLong.c_str());
  Logger::Log0(Logger::ERROR, "%s", longest.c_str());
  Logger::Log0(Logger::ERROR, "after");
  const std::vector<LogEntry> entries = log.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].text, longest);
  EXPECT_EQ(entries[1].text, "after");
}

TEST(LoggerLifecycle, BannersFrameTheLogAndCarryNoLinePrefix) {
  TempDir dir;
  const std::string path = dir.File("engine.log");
  ASSERT_TRUE(Logger::StartLogger(path.c_str(), 2));
  Logger::Log0(Logger::INFO_, "middle");
  Logger::EndLogger();  // writes everything queued: no flush request needed
  EXPECT_FALSE(Logger::IsLoggerRunning());

  const std::string raw = TempDir::Read(path);
  const std::string startPrefix = kEqualsRule + " --> Start Logger ";
  // Matching at offset 0 proves that the start banner is the first thing in the file, ahead of any
  // logged line.
  ASSERT_EQ(raw.compare(0, startPrefix.size(), startPrefix), 0) << raw;
  std::size_t pos = startPrefix.size();
  // A stamp such as "01/15 12:00:00.007" has 18 characters. Verbosity, category or thread fields
  // in the banner would make this stretch longer.
  EXPECT_EQ(raw.find('\n', pos) - pos, 18u);  // the bare time stamp
  pos = raw.find('\n', pos) + 1;
  EXPECT_EQ(raw.compare(pos, kEqualsRule.size(), kEqualsRule), 0);

  const std::string endPrefix = kDashRule + " <-- End Logger ";
  const std::size_t end = raw.rfind(endPrefix);
  ASSERT_NE(end, std::string::npos);
  // Skips the end banner's own 18-character stamp, so that the tail holds just what follows it:
  // the line break, the closing rule and one blank line.
  const std::string tail = raw.substr(end + endPrefix.size() + 18);
  EXPECT_EQ(tail, "\n" + kDashRule + "\n");

  // The writer's own thread start and end lines never reach its file.
  const auto entries = LogCapture::Parse(raw);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].text, "middle");
}

// Without a logger the level is -1, so even verbosity 0 is filtered out before any object is
// touched. A line logged between two runs is lost, not kept for the next start, and the second run
// adds its banner and lines behind those of the first.
TEST(LoggerLifecycle, CallsWithoutALoggerDoNothingAndARestartAppends) {
  Logger::EndLogger();
  Logger::Log0(Logger::ERROR, "before %d", 1);
  Logger::EndLogger();  // without a logger: nothing to end
  EXPECT_FALSE(Logger::FlushLogger(10));

  TempDir dir;
  const std::string path = dir.File("engine.log");
  ASSERT_TRUE(Logger::StartLogger(path.c_str(), 0));
  Logger::Log0(Logger::ERROR, "first run");
  Logger::EndLogger();
  Logger::Log0(Logger::ERROR, "after the end");
  ASSERT_TRUE(Logger::StartLogger(path.c_str(), 0));
  Logger::Log0(Logger::ERROR, "second run");
  Logger::EndLogger();

  const std::string raw = TempDir::Read(path);
  std::vector<std::string> texts;
  for (const LogEntry& e : LogCapture::Parse(raw)) {
    texts.push_back(e.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"first run", "second run"}));
  std::size_t banners = 0;
  // Searching on from p + 1 steps past the banner just found; starting at p again would find the
  // same one forever.
  for (std::size_t p = raw.find(" --> Start Logger "); p != std::string::npos;
       p = raw.find(" --> Start Logger ", p + 1)) {
    ++banners;
  }
  EXPECT_EQ(banners, 2u);
}

// A start while a logger runs returns true but ignores both arguments. Had the second level taken
// effect, the Log2 line would appear; had the second path been used, its file would exist.
TEST(LoggerLifecycle, ASecondStartKeepsTheFirstPathAndLevel) {
  LogCapture log(0);
  const std::string other = log.dir().File("other/second.log");
  EXPECT_TRUE(Logger::StartLogger(other.c_str(), 2));
  Logger::Log2(Logger::INFO_, "filtered by the first level");
  Logger::Log0(Logger::INFO_, "kept");
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"kept"});
  EXPECT_FALSE(fs::exists(other));
}

TEST(LoggerLifecycle, FailsToStartWithoutAUsableFolder) {
  Logger::EndLogger();
  TempDir dir;
  // The temporary stream is closed at the end of this statement, so the plain file is on disk
  // before a start tries to use it as a folder.
  std::ofstream(dir.File("plain")) << "x";
  const std::string underAFile = dir.File("plain/engine.log");
  EXPECT_FALSE(Logger::StartLogger("engine.log", 2));  // no folder part
  EXPECT_FALSE(Logger::StartLogger(underAFile.c_str(), 2));
  EXPECT_FALSE(Logger::StartLogger(dir.path().string().c_str(), 2));  // a folder, not a file
  // Each failed start has to leave no logger behind. A leftover one would make the next start
  // return true at once and hide that its own path is unusable.
  EXPECT_FALSE(Logger::IsLoggerRunning());
  Logger::Log0(Logger::ERROR, "dropped");
}

TEST(LoggerLifecycle, CreatesMissingFolders) {
  Logger::EndLogger();
  TempDir dir;
  const std::string path = dir.File("a/b/c/engine.log");
  ASSERT_TRUE(Logger::StartLogger(path.c_str(), 0));
  Logger::EndLogger();
  EXPECT_TRUE(fs::is_regular_file(path));
}

// Eight threads log 500 lines each while the main thread keeps forcing flushes, so lines are
// queued and written out at the same time. The check finds lost, repeated, torn and reordered
// lines per thread; how the threads interleave is left open.
TEST(LoggerConcurrency, KeepsEveryLineOfManyThreadsWhole) {
  LogCapture log(2);
  constexpr int kThreads = 8;
  constexpr int kLines = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        Logger::Log2(Logger::INFO_, "thread[%d] line[%d] %s", t, i, "payload-payload-payload");
      }
    });
  }
  for (int i = 0; i < 20; ++i) {
    Logger::FlushLogger();  // the writer drains while the others still log
  }
  for (std::thread& th : threads) {
    th.join();
  }
  // next[t] is the line number due from thread t, and ids[t] is the thread id seen on its first
  // line, with 0 for none yet. Both are indexed by the number printed in the text, which is why
  // that number is range-checked first.
  std::vector<int> next(kThreads, 0);
  std::vector<std::uint32_t> ids(kThreads, 0);
  for (const LogEntry& e : log.Entries()) {
    int t = -1, i = -1;
    char tail[64] = {};
    // A result of 3 means that both numbers and the payload were found; other lines are passed
    // over. The width 63 leaves room for the terminator in the 64-byte buffer.
    if (std::sscanf(e.text.c_str(), "thread[%d] line[%d] %63s", &t, &i, tail) != 3) {
      continue;
    }
    ASSERT_GE(t, 0);
    ASSERT_LT(t, kThreads);
    EXPECT_EQ(i, next[t]) << "lines of one thread keep their order";
    EXPECT_STREQ(tail, "payload-payload-payload");
    if (ids[t] == 0) ids[t] = e.threadId;
    EXPECT_EQ(e.threadId, ids[t]);
    next[t] = i + 1;
  }
  EXPECT_EQ(next, std::vector<int>(kThreads, kLines));
}

TEST(LoggerConcurrency, KeepsTheOrderOfLinesThatFollowOneAnotherAcrossThreads) {
  // The test clock stands still: every line has the same time stamp, and the
  // order must still be the order in which the lines were logged.
  tyxglib::ManualClock clock(1736942400LL * 1000000);
  tyxglib::ScopedClock use(clock);
  LogCapture log(2);
  constexpr int kTurns = 300;
  std::atomic<int> turn{0};
  // The player that starts at 0 logs 0, 2, 4 and so on up to 298, the other 1, 3, 5 up to 299.
  // Each waits for its number, so a call to Log2 has returned before the other thread makes the
  // next one.
  auto player = [&](int me) {
    for (int i = me; i < kTurns; i += 2) {
      while (turn.load(std::memory_order_acquire) != i) std::this_thread::yield();
      Logger::Log2(Logger::INFO_, "turn[%d]", i);
      // The release store pairs with the acquire load in the other player, which makes the
      // finished log call happen before the next one. Moving it ahead of the log call would let
      // two calls overlap, and their order would then be undefined.
      turn.store(i + 1, std::memory_order_release);
    }
  };
  std::thread even(player, 0), odd(player, 1);
  while (turn.load() < kTurns) {
    Logger::FlushLogger();  // rounds end while the two take turns
  }
  even.join();
  odd.join();
  std::vector<int> turns;
  for (const LogEntry& e : log.Entries()) {
    int i = -1;
    if (std::sscanf(e.text.c_str(), "turn[%d]", &i) == 1) turns.push_back(i);
  }
  ASSERT_EQ(turns.size(), static_cast<std::size_t>(kTurns));
  for (int i = 0; i < kTurns; ++i) EXPECT_EQ(turns[static_cast<std::size_t>(i)], i);
}

// The log file is a pipe: the writer hangs in its write until the test reads,
// as it would on a stuck disk.
class LoggerBlockedWriter : public ::testing::Test {
 protected:
  // A logger still running would make the start below return true and keep its old file. The pipe
  // has to exist before the start, which would otherwise create an ordinary file at that path, and
  // an ordinary file never stalls the writer.
  void SetUp() override {
    Logger::EndLogger();
    ASSERT_EQ(mkfifo(pipe_.c_str(), 0600), 0);
    ASSERT_TRUE(Logger::StartLogger(pipe_.c_str(), 0));
  }
  // A test that stops at a failed assertion leaves the logger running. The end sequence writes out
  // the queue, which can hang on a full pipe, so it runs only while Drain reads the other end.
  void TearDown() override {
    if (Logger::IsLoggerRunning()) {
      Drain([] { Logger::EndLogger(); });
    }
  }
  // Reads the pipe while `whileReading` runs, and a little after, until the pipe is empty.
  template <typename F>
  std::string Drain(F whileReading) {
    std::atomic<bool> done{false};
    std::string read;
    std::thread reader([&] {
      // Non-blocking mode lets the open return without waiting for a writer and makes a read of an
      // empty pipe return at once. A blocking read would keep the loop from looking at the done
      // flag.
      const int fd = open(pipe_.c_str(), O_RDONLY | O_NONBLOCK);
      char buffer[1 << 16];
      for (;;) {
        // The leading colons are needed because the local string of the same name hides the system
        // call. A failed open is treated like an empty pipe, so the loop still ends once the flag
        // is set.
        const ssize_t n = fd >= 0 ? ::read(fd, buffer, sizeof buffer) : -1;
        if (n > 0) {
          read.append(buffer, static_cast<std::size_t>(n));
        } else if (done.load()) {
          break;
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
      if (fd >= 0) close(fd);
    });
    whileReading();
    done.store(true);
    // The reader thread appends to the string, so it may be returned only after the join.
    reader.join();
    return read;
  }

  // Members are initialized in the order of declaration, and the pipe's path is built from this
  // folder, so the folder has to come first.
  TempDir dir_;
  std::string pipe_ = dir_.File("stuck.log");
};

TEST_F(LoggerBlockedWriter, BoundsTheQueueAndReportsEveryDroppedLine) {
  Logger::DebugLog* log = Logger::GetDebugLog();
  ASSERT_NE(log, nullptr);
  // More than both buffers and the pipe hold, from several threads at once.
  constexpr int kThreads = 4;
  // 4 * 3000 lines of more than 1000 bytes come to over 12 million bytes.
  constexpr int kLines = 3000;
  const std::string pad(1000, 'p');
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &pad] {
      for (int i = 0; i < kLines; ++i) {
        Logger::Log0(Logger::INFO_, "thread[%d] line[%d] %s", t, i, pad.c_str());
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_LE(log->QueuedBytes(), Logger::DebugLog::kQueueBytes / 2) << "one round of the queue";
  // Taken after the joins, when no thread logs any more, so it can be compared with the total that
  // the writer reports at the end.
  const std::uint64_t dropped = log->DroppedCount();
  EXPECT_GT(dropped, 0u);

  // Unblocked, the writer writes what it holds, the queue and the count of the rest.
  const std::string raw = Drain([] { Logger::EndLogger(); });
  // Lowest line number that thread t may show next. Dropped lines leave gaps, so the check is "at
  // least", not "equal" as in the test without drops.
  std::vector<int> next(kThreads, 0);
  std::uint64_t kept = 0, reported = 0;
  std::istringstream in(raw);
  std::string text;
  LogEntry e;
  while (std::getline(in, text)) {
    if (!LogCapture::ParseLine(text, e)) continue;
    int t = -1, i = -1;
    unsigned long long n = 0;
    if (std::sscanf(e.text.c_str(), "thread[%d] line[%d]", &t, &i) == 2) {
      ASSERT_GE(t, 0);
      ASSERT_LT(t, kThreads);
      EXPECT_GE(i, next[t]) << "a thread's lines keep their order";
      // The first 'p' in the text is where the padding starts, since neither "thread" nor "line"
      // contains that letter. For "thread[1] line[25] " it sits at 19, so a whole line has 19 +
      // 1000 = 1019 characters.
      EXPECT_EQ(e.text.size(), e.text.find('p') + pad.size()) << "lines are whole";
      next[t] = i + 1;
      ++kept;
    } else if (std::sscanf(e.text.c_str(), "<DebugLog::Flush> <Queue full. Dropped lines[%llu]>", &n) == 1) {
      EXPECT_EQ(e.category, "WARN_");
      // Summed, because the drops may be reported in more than one line.
      reported += n;
    }
  }
  EXPECT_EQ(reported, dropped);
  // Each of the 12,000 calls has to show up once, either as a line or in a reported count; a line
  // lost silently would make the sum too small.
  EXPECT_EQ(kept + reported, std::uint64_t{kThreads} * kLines);
  // A line with its header stays below 1100 bytes, so the division gives fewer lines than a full
  // buffer really holds and the bound is a cautious one.
  EXPECT_GE(kept, Logger::DebugLog::kShardBytes / 1100) << "at least a full buffer was kept";
  EXPECT_NE(raw.find(" <-- End Logger "), std::string::npos);
}

class LoggerRotation : public ::testing::Test {
 protected:
  void SetUp() override { Logger::EndLogger(); }
  void TearDown() override { Logger::EndLogger(); }

  // The two-digit number takes the place of the log's extension: for trace.txt, generation 1 is
  // trace.01 and generation 19 is trace.19.
  std::string Generation(int n) const {
    char name[32];
    std::snprintf(name, sizeof name, "trace.%02d", n);
    return dir_.File(name);
  }
  // Grows the log by about the given number of bytes in lines of 1000 bytes.
  static void Grow(std::size_t bytes) {
    // The header and the newline make up the remaining 40 bytes or so. The header's length varies
    // with the thread id, so the total is only approximate.
    const std::string text(960, 'g');
    for (std::size_t done = 0; done < bytes; done += 1000) {
      Logger::Log0(Logger::INFO_, "%s", text.c_str());
    }
  }

  // Fills the log to just below the rotation size; the writer's own rounds cannot rotate it yet.
  void FillBelowSize() {
    // The margin of 5000 bytes absorbs the start banner and the inexact line length, so the file
    // can't reach the size here.
    Grow(kSize - 5000);
    ASSERT_TRUE(Logger::FlushLogger());
    ASSERT_LT(SizeOf(path_), kSize);
  }
  // One more line takes it past the size; the flush that writes it rotates.
  void CrossSize() {
    // 6000 characters are more than the margin that FillBelowSize leaves, so this single line is
    // enough.
    Logger::Log0(Logger::INFO_, "%s", std::string(6000, 'c').c_str());
    ASSERT_TRUE(Logger::FlushLogger());
  }

  static constexpr std::uintmax_t kSize = Logger::DebugLog::kRotationSize;
  TempDir dir_;
  std::string path_ = dir_.File("trace.txt");
};

TEST_F(LoggerRotation, RotatesAtOneMebibyteNotBefore) {
  ASSERT_TRUE(Logger::StartLogger(path_.c_str(), 0));
  Grow(1000000);
  Logger::Log0(Logger::INFO_, "x");
  ASSERT_TRUE(Logger::FlushLogger());
  // A line of text length L adds header + L + 1 bytes; a one-character line tells the header.
  const std::uintmax_t before = SizeOf(path_);
  Logger::Log0(Logger::INFO_, "x");
  ASSERT_TRUE(Logger::FlushLogger());
  // The one-character line added header + 1 + 1 bytes, so taking off 2 leaves the header. It is
  // measured because the printed thread id can vary in length.
  const std::uintmax_t header = SizeOf(path_) - before - 2;
  // Bytes still to add to end one short of the size. With a header of 38 and 40,000 missing, the
  // text below gets 40,000 - 38 - 1 = 39,961 characters. The gap must stay small enough for one
  // line, as a text over 65,535 characters would be dropped; the Grow call above sees to that.
  const std::uintmax_t missing = kSize - 1 - SizeOf(path_);
  Logger::Log0(Logger::INFO_, "%s", std::string(missing - header - 1, 'y').c_str());
  ASSERT_TRUE(Logger::FlushLogger());
  EXPECT_EQ(SizeOf(path_), kSize - 1);
  EXPECT_FALSE(fs::exists(Generation(1))) << "one byte short of the size: no rotation";

  Logger::Log0(Logger::INFO_, "the line that reaches the size");
  ASSERT_TRUE(Logger::FlushLogger());
  ASSERT_TRUE(fs::exists(Generation(1)));
  EXPECT_FALSE(fs::exists(path_ + ".01"));
  EXPECT_FALSE(fs::exists(dir_.File("trace.txt.01")));
  const std::string previous = TempDir::Read(Generation(1));
  // The size is checked after the write, so the line that crosses the limit stays whole in the old
  // file, which may thus end up larger than the limit.
  EXPECT_GE(previous.size(), kSize);
  EXPECT_NE(previous.find("the line that reaches the size"), std::string::npos);
  EXPECT_NE(previous.find(" --> Start Logger "), std::string::npos);

  Logger::Log0(Logger::INFO_, "in the new file");
  Logger::EndLogger();
  const auto fresh = LogCapture::Parse(TempDir::Read(path_));
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].text, "in the new file");
}

// Each old file holds its own number as text, so a move can be read from the contents: generation
// 2 must now say "generation 1", and so on up. The text of the highest generation is gone, and no
// file numbered 20 may appear.
TEST_F(LoggerRotation, MovesEveryGenerationUpAndDropsTheOldest) {
  for (int n = 1; n <= Logger::DebugLog::kGenerations; ++n) {
    std::ofstream(Generation(n)) << "generation " << n;
  }
  ASSERT_TRUE(Logger::StartLogger(path_.c_str(), 0));
  FillBelowSize();
  CrossSize();

  EXPECT_FALSE(fs::exists(Generation(20)));
  for (int n = 2; n <= Logger::DebugLog::kGenerations; ++n) {
    EXPECT_EQ(TempDir::Read(Generation(n)), "generation " + std::to_string(n - 1));
  }
  EXPECT_NE(TempDir::Read(Generation(1)).find(" --> Start Logger "), std::string::npos);
  // The lines that filled the log moved away with generation 1, so the current file starts almost
  // empty.
  EXPECT_LT(SizeOf(path_), 1000u);
}

TEST_F(LoggerRotation, KeepsGrowingTheSameFileWhenTheOldestCannotBeRemoved) {
  // A folder that holds a file cannot be removed as a generation.
  fs::create_directories(Generation(19));
  std::ofstream(Generation(19) + "/pinned") << "x";
  std::ofstream(Generation(1)) << "generation 1";
  ASSERT_TRUE(Logger::StartLogger(path_.c_str(), 0));
  FillBelowSize();
  CrossSize();                         // rotation fails and logs why
  ASSERT_TRUE(Logger::FlushLogger());  // writes that line

  // Generation 1 still has its text and there is no generation 2: when the oldest can't be
  // removed, the rotation stops before it moves anything, so no file is overwritten.
  EXPECT_EQ(TempDir::Read(Generation(1)), "generation 1");
  EXPECT_FALSE(fs::exists(Generation(2)));
  EXPECT_GE(SizeOf(path_), kSize);
  const std::string raw = TempDir::Read(path_);
  // The failure is logged at verbosity 0, so it appears even though this logger runs at level 0.
  EXPECT_NE(raw.find("[0] ERROR"), std::string::npos);
  EXPECT_NE(raw.find("<FileHelper::RemoveFile> <Can't remove file. Error["), std::string::npos);
}

TEST_F(LoggerRotation, BoundsTheQueueWhileNoFileIsOpenAndReopensLater) {
  const std::string folder = dir_.File("gone");
  path_ = folder + "/engine.log";
  ASSERT_TRUE(Logger::StartLogger(path_.c_str(), 0));
  FillBelowSize();
  // The open file survives its folder; the rotation's reopen does not.
  fs::remove_all(folder);
  CrossSize();
  Logger::DebugLog* log = Logger::GetDebugLog();
  ASSERT_NE(log, nullptr);

  // 1000 lines more than the queue keeps while no file is open, which is the number the report
  // must show at the end.
  const std::size_t flood = Logger::DebugLog::kMaxQueuedWhileClosed + 1000;
  for (std::size_t i = 0; i < flood; ++i) {
    Logger::Log0(Logger::ERROR, "queued while closed %zu", i);
  }
  ASSERT_TRUE(Logger::FlushLogger());
  EXPECT_EQ(log->QueuedCount(), Logger::DebugLog::kMaxQueuedWhileClosed);

  fs::create_directories(folder);
  // The flush makes the writer try the path again. With the folder back, the open succeeds and the
  // whole queue is written, without a restart of the logger.
  ASSERT_TRUE(Logger::FlushLogger());
  EXPECT_EQ(log->QueuedCount(), 0u);
  Logger::EndLogger();
  const auto entries = LogCapture::Parse(TempDir::Read(path_));
  // The lines kept, then one that counts the lines dropped.
  ASSERT_EQ(entries.size(), Logger::DebugLog::kMaxQueuedWhileClosed + 1);
  // The queue keeps the oldest lines and turns away the new ones: the kept texts run from 0 to the
  // limit minus 1.
  EXPECT_EQ(entries.front().text, "queued while closed 0");
  EXPECT_EQ(entries[entries.size() - 2].text,
            "queued while closed " + std::to_string(Logger::DebugLog::kMaxQueuedWhileClosed - 1));
  EXPECT_EQ(entries.back().text, "<DebugLog::Flush> <Queue full. Dropped lines[1000]>");
  EXPECT_EQ(entries.back().verbosity, 0);
  EXPECT_EQ(entries.back().category, "WARN_");
}

}  // namespace
