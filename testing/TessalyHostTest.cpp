// Runs the façade host (tools/tessaly_host.cpp) as its user would and reads
// what it prints.  The program is the one built beside this test binary, or
// the one TESSALY_HOST names; it talks only to this machine's loopback
// network.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/LoopbackSubnet.h"
#include "testing/SimReceiver.h"
#include "testing/TempDir.h"

namespace {

using tessaly::testing::TempDir;

// Prefers a non-empty TESSALY_HOST, then the folder of the running test binary. The bare name is
// the last resort when the link to the binary can't be read.
std::filesystem::path HostPath() {
  if (const char* given = std::getenv("TESSALY_HOST"); given != nullptr && given[0] != '\0') return given;
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path("tessaly_host") : self.parent_path() / "tessaly_host";
}

// Single quotes keep the shell from expanding anything in the text. A quote inside is written as
// '\'' so that the word goes on after it.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A newline at the end of the text adds no empty last line, but an empty line in the middle is
// kept, and Parse refuses it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One line as the host prints it: "[ seconds] tag text", the seconds with
// three decimals.
struct Printed {
  std::string tag;
  std::string text;
};

// Fills the result only when the whole line fits, so callers look at it only after a true return;
// one Printed can therefore serve a whole loop.
bool Parse(const std::string& line, Printed& printed) {
  const std::size_t close = line.find("] ");
  if (line.empty() || line[0] != '[' || close == std::string::npos) return false;
  const std::string stamp = line.substr(1, close - 1);
  const std::size_t digits = stamp.find_first_not_of(' ');
  const std::size_t dot = stamp.find('.');
  // For "[  1.234] change x" the stamp is "  1.234": digits is 2, dot is 3 and 7 - 3 is 4, the dot
  // and three decimals. A stamp such as ".234" fails because no digit comes before its dot.
  if (digits == std::string::npos || dot == std::string::npos || dot == digits || stamp.size() - dot != 4 ||
      stamp.find_first_not_of("0123456789.", digits) != std::string::npos) {
    return false;
  }
  // The tag needs a blank after it, so a line ending with its tag is refused. One with only blanks
  // after the tag passes with an empty text.
  const std::size_t tagEnd = line.find(' ', close + 2);
  if (tagEnd == std::string::npos || tagEnd == close + 2) return false;
  const std::size_t text = line.find_first_not_of(' ', tagEnd);
  printed.tag = line.substr(close + 2, tagEnd - close - 2);
  printed.text = text == std::string::npos ? "" : line.substr(text);
  return true;
}

struct HostRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr
  // The texts of the lines of one tag.
  std::vector<std::string> Tagged(const std::string& tag) const {
    std::vector<std::string> found;
    Printed printed;
    for (const std::string& line : Lines(output)) {
      if (Parse(line, printed) && printed.tag == tag) found.push_back(printed.text);
    }
    return found;
  }
  bool Has(const std::string& tag, const std::string& text) const { return LineOf(tag, text) >= 0; }
  // Index of the first line of that tag holding the text; -1 without one.
  long LineOf(const std::string& tag, const std::string& text) const {
    // The index counts all lines of the output, not just those of the tag, so that results for
    // different tags can be compared to tell which was printed first.
    const std::vector<std::string> lines = Lines(output);
    Printed printed;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (Parse(lines[i], printed) && printed.tag == tag && printed.text.find(text) != std::string::npos) {
        return static_cast<long>(i);
      }
    }
    return -1;
  }
  // Whether anything started: the engine's first line.
  bool Started() const { return !Tagged("engine").empty(); }
};

class TessalyHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = HostPath();
    if (!std::filesystem::exists(host_)) GTEST_SKIP() << "no host program at " << host_;
  }
  // Runs a shell script in which $HOST is the program and $OUT the output
  // file; the script's last command's status is the run's exit code.
  HostRun RunScript(const std::string& script) {
    const std::string out = dir_.File("out.txt");
    const std::string code = dir_.File("code.txt");
    // The two assignments come first so that the script can use the variables. The status is
    // written to a file because system() would return that of the closing echo.
    const std::string command = "HOST=" + Quoted(host_.string()) + " OUT=" + Quoted(out) + "; " + script +
                                "; echo $? >" + Quoted(code);
    std::system(command.c_str());
    HostRun run;
    run.output = TempDir::Read(out);
    const std::string status = TempDir::Read(code);
    // An empty or absent status file leaves -1, which no test accepts. stoi stops at the newline
    // that echo adds.
    run.exitCode = status.empty() ? -1 : std::stoi(status);
    return run;
  }
  // The arguments stand outside the quotes on purpose: the shell has to split them into words.
  // Paths among them must come through Quoted.
  HostRun RunHost(const std::string& arguments) {
    return RunScript("\"$HOST\" " + arguments + " >\"$OUT\" 2>&1");
  }
  std::filesystem::path host_;
  TempDir dir_;
};

TEST_F(TessalyHostTest,
       OnTheSimulatedSiteItRegistersWhatItFindsShowsItsSettingsEchoAndReconnectsTheRemoteUnit) {
  // The time has to cover the whole story checked below: the unit falls silent, is found dead,
  // answers again, is reconnected and is polled once more.
  const HostRun run = RunHost("--seconds 8");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  Printed printed;
  for (const std::string& line : Lines(run.output))
    EXPECT_TRUE(Parse(line, printed)) << "unstamped: " << line;
  EXPECT_TRUE(run.Has("detect", "begin")) << run.output;
  EXPECT_TRUE(run.Has("detect", "end")) << run.output;
  // Lower bounds, since first-poll for one is printed again for the reconnected unit. The summary
  // line checked below pins the number of devices to four.
  EXPECT_GE(run.Tagged("detected").size(), 4u) << run.output;
  EXPECT_GE(run.Tagged("registered").size(), 4u) << run.output;
  EXPECT_GE(run.Tagged("first-poll").size(), 4u) << run.output;
  EXPECT_TRUE(run.Has("command", "RECEIVER_NAME \"HOST RX\" acknowledged")) << run.output;
  EXPECT_TRUE(run.Has("change", "/device/GNX/CommonStatus/RECEIVER_NAME = \"HOST RX\"")) << run.output;
  EXPECT_TRUE(run.Has("change", "/device/GNX/ChannelStatus[1]/RxStatus/RSSI_a = ")) << run.output;
  EXPECT_TRUE(run.Has("summary", "4 found, 4 registered")) << run.output;
  EXPECT_TRUE(run.Has("summary", "stopped (time is up)")) << run.output;

  // The silenced remote unit: dead, then, once it answers again and the host
  // asked, alive and polled as at first.
  const std::vector<std::string> registered = run.Tagged("registered");
  std::string remote;
  for (const std::string& line : registered) {
    if (line.rfind("remote unit #", 0) == 0) remote = line;
  }
  ASSERT_FALSE(remote.empty()) << run.output;
  // Cuts "remote unit #4" down to "#4", the whole text of a first-poll line. The prefix matched
  // above contains the '#', so it is always found.
  const std::string handle = remote.substr(remote.find('#'));
  const long silent = run.LineOf("simulate", "stops answering");
  const long dead = run.LineOf("dead", remote);
  const long answers = run.LineOf("simulate", "answers again");
  const long reconnect = run.LineOf("reconnect", remote);
  const long alive = run.LineOf("alive", remote);
  // Only the first index needs this check: each of the others must exceed one already checked,
  // which a missing line's -1 can't do. Whether the reconnect comes before or after the unit
  // answers again is left open; the alive line must follow both.
  ASSERT_GE(silent, 0) << run.output;
  EXPECT_GT(dead, silent) << run.output;
  EXPECT_GT(answers, dead) << run.output;
  EXPECT_GT(reconnect, dead) << run.output;
  EXPECT_GT(alive, answers) << run.output;
  EXPECT_GT(alive, reconnect) << run.output;
  long firstPollAgain = -1;
  const std::vector<std::string> lines = Lines(run.output);
  // Starts behind the alive line, because the same text was printed at the first registration.
  // Without the test of alive, a missing alive line would start the search at 0 and take that
  // earlier poll for the new one. The texts are compared whole, so "#1" doesn't match "#10".
  for (long i = alive + 1; alive >= 0 && i < static_cast<long>(lines.size()) && firstPollAgain < 0; ++i) {
    if (Parse(lines[i], printed) && printed.tag == "first-poll" && printed.text == handle) firstPollAgain = i;
  }
  EXPECT_GT(firstPollAgain, alive) << run.output;
  // One loss and one reconnect in the whole run: a unit that went back and forth between dead and
  // alive would fail here.
  EXPECT_EQ(run.Tagged("dead").size(), 1u) << run.output;
  EXPECT_EQ(run.Tagged("reconnect").size(), 1u) << run.output;
}

TEST_F(TessalyHostTest, ASegmentWithoutDevicesSaysSoAndKeepsWatchingUntilTheTimeIsUp) {
  // A loopback segment nobody answers on.
  const HostRun run = RunHost("--segment 127.250.250.254/24 --reply-timeout 100 --seconds 1.5");
  // Finding nothing is not an error: the host still ends with 0.
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Has("detect", "nothing found; watching until the time is up")) << run.output;
  EXPECT_TRUE(run.Tagged("command").empty()) << run.output;
  EXPECT_TRUE(run.Tagged("simulate").empty()) << run.output;
}

TEST_F(TessalyHostTest, OnARealSegmentItSetsNothingAndEscapesWhatDevicesWrite) {
  sim::LoopbackSubnet& subnet = sim::LoopbackSubnet::ForThisProcess();
  if (!subnet.IsBroadcastBound()) GTEST_SKIP() << "no loopback segment broadcast address could be bound";
  sim::SimReceiver rx(sim::gnx::kModelK20);
  ASSERT_TRUE(rx.Start());
  const std::string log = dir_.File("debug.log");
  // The host runs beside this thread so that the receiver can change while it is watched. The
  // lambda refers to locals of the test, which outlive the future: it is declared after them, and
  // its destructor waits for the run.
  auto running = std::async(std::launch::async, [&] {
    return RunHost("--segment " + subnet.LocalAddress() + "/24 --reply-timeout 100 --seconds 3 --log " +
                   Quoted(log));
  });
  // Once the host watches the receiver, it names itself with a terminal escape.
  ASSERT_TRUE(rx.WaitForCount(sim::Match::TcpRead(16), 5, 10000));
  // Writes all 16 bytes of the name field, blanks included, so that the expected line holds
  // nothing of the name before.
  rx.PatchCommon(sim::gnx::kReceiverName,
                 {0x1B, '[', '3', '1', 'm', 'X', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '});
  const HostRun run = running.get();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Has("change", "RECEIVER_NAME = \"\\x1B[31mX\"")) << run.output;
  // Searches the raw output, not one tag, so the escape byte must not slip through in any line,
  // the error stream's included.
  EXPECT_EQ(run.output.find('\x1B'), std::string::npos);
  // Counted on the receiver's side: the missing "command" lines alone would not prove that nothing
  // was sent.
  EXPECT_EQ(rx.Count(sim::Match{sim::Transport::kTcp, sim::kWrite, -1, -1}), 0u);
  EXPECT_TRUE(run.Tagged("command").empty());
  EXPECT_TRUE(run.Tagged("simulate").empty()) << run.output;
  EXPECT_TRUE(run.Tagged("reconnect").empty()) << run.output;
  EXPECT_NE(TempDir::Read(log).find("<DeviceFinder::OnThreadRun> <Start DeviceFinder>"), std::string::npos);
}

TEST_F(TessalyHostTest, WithRecordItSavesEachReceiverChannelsRecordingOnExitAndNamesTheFiles) {
  // Two levels that don't exist yet, as the fixture creates only its own folder; the host has to
  // create both for the files to be found there.
  const std::filesystem::path folder = dir_.path() / "recordings" / "run";
  const HostRun run = RunHost("--seconds 3 --record " + Quoted(folder.string()));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Has("record", "recording; saved into " + folder.string())) << run.output;
  EXPECT_TRUE(run.Has("save", "begin")) << run.output;
  EXPECT_TRUE(run.Has("save", "end")) << run.output;
  // The site's two receivers, two channels each, in the saving order.
  const std::vector<std::string> saved = run.Tagged("saved");
  ASSERT_EQ(saved.size(), 4u) << run.output;
  for (std::size_t i = 0; i < saved.size(); ++i) {
    const std::filesystem::path file(saved[i]);
    EXPECT_EQ(file.parent_path(), folder);
    // The names are numbered from 1 in the order in which they are printed: the first must start
    // with "1_" and the last with "4_".
    EXPECT_EQ(file.filename().string().rfind(std::to_string(i + 1) + "_", 0), 0u) << saved[i];
    EXPECT_EQ(file.extension(), ".srd3");
    // A status recording: its header, then at least one second of records.
    const std::string bytes = TempDir::Read(file);
    EXPECT_EQ(bytes.substr(0, 9), "StatusLog") << saved[i];
    // The sum is 150, so a file of exactly that size fails too. The host has ended by now, so the
    // file is read in its final state.
    EXPECT_GT(bytes.size(), 128u + 4u + 18u) << saved[i];
  }
}

TEST_F(TessalyHostTest, ATerminationRequestStopsItInOrder) {
  const auto started = std::chrono::steady_clock::now();
  // SIGTERM once the devices are registered (a background job of a script
  // ignores SIGINT, and so does the program then).
  const HostRun run = RunScript(
      "\"$HOST\" --seconds 60 >\"$OUT\" 2>&1 & pid=$!; i=0; "
      "while ! grep -q '] registered ' \"$OUT\" && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done; "
      "kill -TERM $pid; wait $pid");
  // The script waits at most about 20 seconds (400 times 0.05) for a registration before it sends
  // the signal, so a run under 30 seconds can't have lasted its full 60. The script ends with
  // wait, whose status is the host's own: a process killed by SIGTERM would give 143, not 0.
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_LT(seconds, 30.0);
  EXPECT_TRUE(run.Has("summary", "stopped (SIGTERM)")) << run.output;
}

// The names are looked for in the raw text, since the help need not have the stamped form that
// Tagged requires.
TEST_F(TessalyHostTest, HelpListsEveryOptionAndStartsNothing) {
  const HostRun help = RunHost("--help");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--seconds", "--segment", "--reply-timeout", "--send-settings",
                             "--record FOLDER", "--log", "--help"}) {
    EXPECT_NE(help.output.find(option), std::string::npos) << option;
  }
  EXPECT_FALSE(help.Started()) << help.output;
}

// Loopback addresses only: were one accepted by mistake, nothing would leave the machine.
class TessalyHostArgumentsTest : public TessalyHostTest, public ::testing::WithParamInterface<const char*> {};

// Status 2 sets a refused command line apart from a run that ended in order with 0. The missing
// engine line shows that the arguments were checked before anything started.
TEST_P(TessalyHostArgumentsTest, RefusesWhatItDoesNotUnderstandWithTwoBeforeDoingAnything) {
  const HostRun run = RunHost(GetParam());
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("usage: tessaly_host"), std::string::npos) << run.output;
  EXPECT_FALSE(run.Started()) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Arguments, TessalyHostArgumentsTest,
                         ::testing::Values("--bogus", "--seconds", "--seconds -1", "--seconds soon",
                                           "--seconds 1e999", "--segment 127.0.0.1",
                                           "--segment 127.0.0.1/255.0.255.0", "--segment 127.0.0.300/24",
                                           "--segment 10.0.0.1/0", "--segment 127.0.0.1/33", "--segment /24",
                                           "--reply-timeout 0", "--reply-timeout 5ms", "--record", "--log",
                                           "--verbose"));

}  // namespace
