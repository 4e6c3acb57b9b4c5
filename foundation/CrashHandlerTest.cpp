/*
 * Tests the crash report from the outside and in parts. The crash cases let a death test's child
 * process die and then read the CrashLog.txt it left in the fixture's temporary folder. The other
 * cases run in this process and check the folder rules, the handler's time conversion against the
 * system's, and the report layout against a literal text. The expected signal numbers, register
 * names and /proc paths tie the tests to Linux on x86-64.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "foundation/CrashHandler.h"
#include "foundation/platform/Clock.h"
#include "testing/TempDir.h"

namespace fs = std::filesystem;
using tessaly::testing::TempDir;

namespace {

// Faults compiled so that neither the optimiser nor a sanitizer gets there first.
__attribute__((noinline, no_sanitize("address", "undefined", "thread"))) int ReadAddress(
    std::uintptr_t address) {
  // The pointer itself is volatile too, so the compiler cannot know that the address is 0 and
  // replace the load with something else; the volatile target forces a real memory read.
  volatile int* volatile p = reinterpret_cast<volatile int*>(address);
  return *p;
}

__attribute__((noinline, no_sanitize("address", "undefined", "thread"))) void WriteAddress(
    std::uintptr_t address) {
  // The same construction with a store, which the report has to tell apart from a read.
  volatile int* volatile p = reinterpret_cast<volatile int*>(address);
  *p = 1;
}

volatile int g_sink;

__attribute__((noinline, no_sanitize("undefined"))) void DivideByZero() {
  // Volatile operands keep the division from being worked out at compile time, so the processor
  // raises the fault.
  volatile int one = 1;
  volatile int zero = 0;
  g_sink = one / zero;
}

// Each level takes at least the 512 bytes of frame, so an 8 MB stack lasts for at most 16384
// levels, long before depth could overflow.
__attribute__((noinline, no_sanitize("address", "undefined", "thread"))) int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  // Always true; hides the endless recursion from the compiler's warning.
  if (g_sink == 0 || depth >= 0) {
    // Adding frame[0] after the call keeps the frame in use, so the recursion cannot become a loop
    // that uses no stack.
    return Recurse(depth + 1) + frame[0];
  }
  return 0;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) {
    ++n;
  }
  return n;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  // The size is compared first because the unsigned subtraction would wrap for a text shorter than
  // the tail.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Resolves the /proc link to the real path, the form in which the report names the module.
std::string TestBinary() { return fs::canonical("/proc/self/exe").string(); }

class CrashReportTest : public ::testing::Test {
 protected:
  // Runs in the death test's child only, so this process keeps its handlers.
  void Prepare() const {
    // Setting the folder before installing means that the new handlers never see the host folder
    // as their target.
    CrashHandler::SetCrashFolder(dir_.path().string());
    CrashHandler::Install();
  }
  std::string Report() const { return TempDir::Read(dir_.File(CrashHandler::kReportName)); }

  TempDir dir_;
};

TEST_F(CrashReportTest, ReportsAReadOfAddressZeroWithSignalAccessModuleStackAndRegisters) {
  EXPECT_DEATH(
      {
        Prepare();
        ReadAddress(0);
      },
      "");
  const std::string report = Report();
  const std::string rule = std::string(77, '=') + "\r\n";
  // The header text is 19 characters long; the comparison stops there because the time after it
  // differs from run to run.
  ASSERT_EQ(report.compare(0, rule.size() + 19, rule + "  Crash Report --- "), 0) << report;
  EXPECT_NE(report.find("                    Available Physical Memory: "), std::string::npos);
  EXPECT_NE(report.find("                    Available Virtual  Memory: "), std::string::npos);
  EXPECT_NE(report.find("\r\nSignal        : 11 SIGSEGV ACCESS_VIOLATION\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\nAccess address: 0000000000000000(Read)\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\nModule        : " + TestBinary() + "\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\nCurrent Thread: 0x"), std::string::npos);
  const std::string dashes = std::string(77, '-') + "\r\n";
  EXPECT_NE(report.find("\r\n\r\nCall stack    :\r\n" + dashes + "Address \r\n"), std::string::npos)
      << report;
  // The register block has to follow the closing rule of the call stack with one empty line
  // between them.
  EXPECT_NE(report.find(dashes + "\r\nRegisters     : RAX: "), std::string::npos) << report;
  EXPECT_NE(report.find("\r\n                CS:RIP: "), std::string::npos);
  EXPECT_TRUE(EndsWith(report, "\r\n\r\n\r\n")) << "the last register line, then two empty lines";

  // The stack starts at the faulting instruction.
  const std::size_t fault = report.find("Fault address : ");
  ASSERT_NE(fault, std::string::npos);
  // The label "Fault address : " is 16 characters long and the address after it 16 digits.
  const std::string ip = report.substr(fault + 16, 16);
  // "Address \r\n" takes 10 characters, so this is the address of the first stack entry. Frames of
  // the handler itself on top of the stack would make it differ.
  EXPECT_EQ(report.substr(report.find("Address \r\n") + 10, 16), ip) << report;
}

struct KindCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table below cannot capture anything.
  void (*crash)();
  const char* signalLine;
  const char* accessLine;  // null: no access line
};

// Takes the folder, Prepare and Report from the fixture and adds the parameter.
class CrashKindTest : public CrashReportTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(CrashKindTest, NamesTheSignalAndWhatKindOfFaultItWas) {
  const KindCase& c = GetParam();
  EXPECT_DEATH(
      {
        Prepare();
        c.crash();
      },
      "");
  const std::string report = Report();
  EXPECT_NE(report.find(std::string("\r\nSignal        : ") + c.signalLine + "\r\n"), std::string::npos)
      << report;
  if (c.accessLine != nullptr) {
    EXPECT_NE(report.find(std::string("\r\nAccess address: ") + c.accessLine + "\r\n"), std::string::npos)
        << report;
  } else {
    // The line has to be missing altogether, not present with a zero address.
    EXPECT_EQ(report.find("Access address"), std::string::npos) << report;
  }
  EXPECT_TRUE(EndsWith(report, "\r\n\r\n\r\n"));
}

// The signal alone does not settle the report: a wild write and a raised SIGSEGV share the signal
// line and differ in the access line. The write to 0x10 also shows the address padded to 16
// digits. The names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CrashKindTest,
    ::testing::Values(KindCase{"WriteToALowAddress", [] { WriteAddress(0x10); },
                               "11 SIGSEGV ACCESS_VIOLATION", "0000000000000010(Write)"},
                      KindCase{"IntegerDivisionByZero", [] { DivideByZero(); }, "8 SIGFPE INT_DIVIDE_BY_ZERO",
                               nullptr},
                      KindCase{"Abort", [] { std::abort(); }, "6 SIGABRT ABORT", nullptr},
                      KindCase{"RaisedIllegalInstruction", [] { std::raise(SIGILL); },
                               "4 SIGILL ILLEGAL_INSTRUCTION", nullptr},
                      // A sent signal names no address that was accessed.
                      KindCase{"RaisedSegmentationFault", [] { std::raise(SIGSEGV); },
                               "11 SIGSEGV ACCESS_VIOLATION", nullptr}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// With the stack used up, a handler running on it would fault again, so a whole report shows that
// the signal stack was in use. The kind must differ from an ordinary bad access, although both are
// signal 11.
TEST_F(CrashReportTest, StackOverflowIsReportedFromTheSignalStack) {
  EXPECT_DEATH(
      {
        Prepare();
        Recurse(0);
      },
      "");
  const std::string report = Report();
  EXPECT_NE(report.find("\r\nSignal        : 11 SIGSEGV STACK_OVERFLOW\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\nRegisters     : RAX: "), std::string::npos);
  EXPECT_TRUE(EndsWith(report, "\r\n\r\n\r\n"));
}

TEST_F(CrashReportTest, TwoCrashesAppendTwoReports) {
  EXPECT_DEATH(
      {
        Prepare();
        ReadAddress(0);
      },
      "");
  const std::string first = Report();
  EXPECT_DEATH(
      {
        Prepare();
        std::abort();
      },
      "");
  const std::string both = Report();
  // The file has to begin with the first report byte for byte, which rules out both truncating and
  // rewriting it.
  ASSERT_EQ(both.compare(0, first.size(), first), 0) << "the first report stays as it was";
  EXPECT_EQ(Count(both, "  Crash Report --- "), 2u);
  EXPECT_TRUE(EndsWith(first, "\r\n\r\n\r\n"));
  EXPECT_TRUE(EndsWith(both, "\r\n\r\n\r\n"));
  // Searching from the old end looks at the second report alone.
  EXPECT_NE(both.find("SIGABRT", first.size()), std::string::npos);
}

TEST_F(CrashReportTest, ALongFolderIsUsedWhole) {
  fs::path folder = dir_.path();
  // Six names of 60 characters with their separators make 366 characters, more than the 360
  // checked below even without the temporary folder's own path. Each name stays below the usual
  // limit of 255 for a single one.
  for (int i = 0; i < 6; ++i) {
    folder /= std::string(60, static_cast<char>('a' + i));
  }
  fs::create_directories(folder);
  ASSERT_GT(folder.string().size(), 360u);
  EXPECT_DEATH(
      {
        CrashHandler::SetCrashFolder(folder.string());
        CrashHandler::Install();
        ReadAddress(0);
      },
      "");
  EXPECT_NE(TempDir::Read(folder / CrashHandler::kReportName).find("SIGSEGV"), std::string::npos);
}

TEST_F(CrashReportTest, AFolderThatCannotTakeTheReportLeavesItToTheHostFolder) {
  // Asking for the host folder here prepares the paths in this process but installs no handler.
  const fs::path hostReport = fs::path(CrashHandler::GetHostFolder()) / CrashHandler::kReportName;
  const bool existed = fs::exists(hostReport);
  // The host folder may already hold a report; its size marks where the new text starts.
  const std::uintmax_t before = existed ? fs::file_size(hostReport) : 0;
  const std::string missing = dir_.File("no/such/folder");
  EXPECT_DEATH(
      {
        CrashHandler::SetCrashFolder(missing);
        CrashHandler::Install();
        ReadAddress(0);
      },
      "");
  const std::string all = TempDir::Read(hostReport);
  // Put the host folder's file back as it was before looking at what was added.
  if (existed) {
    fs::resize_file(hostReport, before);
  } else {
    fs::remove(hostReport);
  }
  // A failed ASSERT leaves the test at once, which is why the clean-up comes before it.
  ASSERT_GT(all.size(), before);
  EXPECT_NE(all.find("SIGSEGV", before), std::string::npos);
  // The handler must not create the missing folder to get its report written.
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(CrashReportTest, ASecondCrashingThreadWaitsUntilTheFirstReportIsWhole) {
  EXPECT_DEATH(
      {
        Prepare();
        // The first report pauses after its first part: without the wait the
        // second crash would end the process in that pause.
        CrashHandler::SetReportPauseForTest(300);
        std::thread second([] {
          // 50 ms lets the main thread crash first and falls well inside its pause of 300 ms.
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          ReadAddress(0);
        });
        ReadAddress(0);
        second.join();
      },
      "");
  const std::string report = Report();
  // One header in all: the second thread neither adds its own report nor cuts the first one short.
  EXPECT_EQ(Count(report, "  Crash Report --- "), 1u) << report;
  EXPECT_NE(report.find("\r\nRegisters     : RAX: "), std::string::npos) << report;
  EXPECT_TRUE(EndsWith(report, "\r\n\r\n\r\n"));
}

// Ends with a code of its own, so the test can tell this exit from a death by the signal. _Exit
// skips the exit handlers and static destructors of the crashed child.
void PreviousHandler(int) {
  std::fputs("previous handler ran\n", stderr);
  std::_Exit(3);
}

// The earlier handler has to be in place before Prepare, because Install keeps the one in force at
// that moment. The report must be written as well, not replaced by the earlier handler's work.
TEST_F(CrashReportTest, PassesTheSignalOnToThePreviousHandler) {
  EXPECT_EXIT(
      {
        std::signal(SIGSEGV, &PreviousHandler);
        Prepare();
        ReadAddress(0);
      },
      ::testing::ExitedWithCode(3), "previous handler ran");
  EXPECT_NE(Report().find("SIGSEGV"), std::string::npos);
}

// The crash folder stays set after Uninstall, so a missing file shows that the handler is gone and
// not that it had nowhere to write.
TEST_F(CrashReportTest, AfterUninstallNoReportIsWritten) {
  EXPECT_DEATH(
      {
        Prepare();
        CrashHandler::Uninstall();
        std::abort();
      },
      "");
  EXPECT_FALSE(fs::exists(dir_.File(CrashHandler::kReportName)));
}

// Runs in the test process itself and steps through the folder rules in order, each check building
// on the folder set before it.
TEST(CrashFolder, StartsAtTheHostFolderAndFollowsTheDebugLogFolder) {
  const std::string host = fs::canonical("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(CrashHandler::GetHostFolder(), host);
  TempDir dir;
  CrashHandler::SetCrashFolder(dir.Folder());
  EXPECT_EQ(CrashHandler::GetCrashFolder(), dir.Folder());
  CrashHandler::SetCrashFolder("");  // a log path without a folder part
  EXPECT_EQ(CrashHandler::GetCrashFolder(), dir.Folder());
  CrashHandler::SetCrashFolder(dir.path().string());  // without its separator
  EXPECT_EQ(CrashHandler::GetCrashFolder(), dir.Folder());
  CrashHandler::SetCrashFolder("relative/logs/");
  EXPECT_EQ(CrashHandler::GetCrashFolder(), (fs::current_path() / "relative/logs/").string());
  // The published path is a separate copy from the folder, so it is checked separately.
  EXPECT_EQ(std::string(CrashHandler::ReportPathForSignal()),
            (fs::current_path() / "relative/logs/CrashLog.txt").string());
  // The folder is shared by the whole process; this puts it back for later tests.
  CrashHandler::SetCrashFolder(host);
}

class CrashTimeTest : public ::testing::TestWithParam<std::int64_t> {};

TEST_P(CrashTimeTest, LocalTimeForTheHandlerMatchesTheSystemsConversion) {
  const std::int64_t micros = GetParam();
  tyxglib::ManualClock clock(micros);
  tyxglib::ScopedClock use(clock);
  // Setting the folder to its own value changes nothing else and reaches the offset code without
  // installing handlers.
  CrashHandler::SetCrashFolder(CrashHandler::GetCrashFolder());  // takes the offset at this clock time
  std::int64_t seconds = micros / 1000000;
  std::int64_t rest = micros % 1000000;
  // Rounds down as LocalTimeForSignal does: -86400000001 becomes second -86401 and 999 ms, not
  // -86400 and a negative rest.
  if (rest < 0) {
    --seconds;
    rest += 1000000;
  }
  const tyxglib::TimeParts expected = tyxglib::ToLocalTime(seconds, static_cast<int>(rest / 1000));
  const tyxglib::TimeParts got = CrashHandler::LocalTimeForSignal(micros);
  EXPECT_EQ(got.year, expected.year);
  EXPECT_EQ(got.month, expected.month);
  EXPECT_EQ(got.day, expected.day);
  EXPECT_EQ(got.hour, expected.hour);
  EXPECT_EQ(got.minute, expected.minute);
  EXPECT_EQ(got.second, expected.second);
  EXPECT_EQ(got.millisecond, expected.millisecond);
  EXPECT_EQ(got.dayOfWeek, expected.dayOfWeek);
}

// The instants sit on edges of the date arithmetic. In UTC, 2000-02-29 is the last day of a
// 400-year era, 2024-12-31 23:59:59.999 the last millisecond of a leap year, and the negative
// value one microsecond before the start of 1969-12-31.
INSTANTIATE_TEST_SUITE_P(Instants, CrashTimeTest,
                         ::testing::Values(0LL, 951782400LL * 1000000 + 123456,  // 2000-02-29
                                           1735689599LL * 1000000 + 999999,      // 2024-12-31 23:59:59.999
                                           4102444800LL * 1000000,               // 2100-01-01
                                           -86400LL * 1000000 - 1,               // before 1970
                                           253402300799LL * 1000000));           // 9999-12-31 23:59:59

// Fills in every optional part of the report, so that each label, width and line end is compared.
TEST(CrashReportText, FollowsTheReportLayoutLineByLine) {
  CrashHandler::Frame frames[2];
  frames[0].address = 0x401A2B;
  frames[0].symbol = "Crash";
  frames[0].displacement = 0x1B;
  frames[0].module = "/opt/host/bin/host";
  frames[0].moduleOffset = 0x1A2B;
  frames[1].address = 0x7F0000001000;
  // The second frame gets no symbol and so takes the shorter form, with the offset and module
  // outside brackets.
  frames[1].module = "/usr/lib/libx.so";
  frames[1].moduleOffset = 0x1000;
  CrashHandler::Register registers[3];
  registers[0] = {"RAX", 0x1, 16, 0, 0};
  // A prefix of 0x33 with 4 digits prints as 0033 before the colon; the entries around it have 0
  // prefix digits and show no prefix.
  registers[1] = {"CS:RIP", 0x401A2B, 16, 0x33, 4};
  registers[2] = {"Flags ", 0x10246, 8, 0, 0};

  CrashHandler::Facts f;
  f.time.year = 2025;
  f.time.month = 3;
  f.time.day = 4;
  f.time.hour = 5;
  f.time.minute = 6;
  f.time.second = 7;
  f.time.millisecond = 8;
  f.hostName = "bench";
  f.availablePhysicalMB = 2048;
  f.availableVirtualMB = 134000000;
  f.hasSignal = true;
  f.signalNumber = 11;
  f.signalName = "SIGSEGV";
  f.kindName = "ACCESS_VIOLATION";
  f.hasFaultAddress = true;
  f.faultAddress = 0x401A2B;
  f.faultOffset = 0x1A2B;
  f.access = CrashHandler::Access::kRead;
  // Address 0 with a read must still give an access line.
  f.accessAddress = 0;
  f.modulePath = "/opt/host/bin/host";
  // Printed twice, as 001F in hexadecimal and 31 in decimal.
  f.threadId = 0x1F;
  f.hasContext = true;
  f.functionName = "Crash";
  f.frames = frames;
  f.frameCount = 2;
  f.registers = registers;
  f.registerCount = 3;

  std::string text;
  // The sink is a plain function pointer, so the string travels through the context argument. The
  // text is longer than the 512-byte buffer, so it arrives in more than one piece and the pieces
  // have to join without a gap.
  CrashHandler::WriteReport(
      f,
      [](void* context, const char* data, std::size_t n) {
        static_cast<std::string*>(context)->append(data, n);
      },
      &text);

  const std::string eq(77, '=');
  const std::string dash(77, '-');
  const std::string expected = eq + "\r\n" +
                               "  Crash Report --- 2025/03/04 05:06:07.008(bench)\r\n"
                               "                    Available Physical Memory: 2048MB\r\n"
                               "                    Available Virtual  Memory: 134000000MB\r\n" +
                               eq + "\r\n" +
                               "Signal        : 11 SIGSEGV ACCESS_VIOLATION\r\n"
                               "Fault address : 0000000000401A2B +00001A2B\r\n"
                               "Access address: 0000000000000000(Read)\r\n"
                               "Module        : /opt/host/bin/host\r\n"
                               "Current Thread: 0x001F(31)\r\n"
                               "Function      : Crash\r\n"
                               "\r\nCall stack    :\r\n" +
                               dash + "\r\n" +
                               "Address \r\n"
                               "0000000000401A2B  Crash+1B(00001A2B /opt/host/bin/host)\r\n"
                               "00007F0000001000  00001000 /usr/lib/libx.so\r\n" +
                               dash + "\r\n" +
                               "\r\n"
                               "Registers     : RAX: 0000000000000001\r\n"
                               "                CS:RIP: 0033:0000000000401A2B\r\n"
                               "                Flags : 00010246\r\n"
                               "\r\n\r\n";
  EXPECT_EQ(text, expected);
}

}  // namespace
