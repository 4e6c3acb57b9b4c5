// Runs the demo program (tools/tessaly_demo.cpp) as its user would and reads
// what it prints.  The program is the one built beside this test binary, or
// the one TESSALY_DEMO names; it talks only to this machine's loopback
// network.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/LoopbackSubnet.h"
#include "testing/SimCharger.h"
#include "testing/SimRemoteUnit.h"
#include "testing/TempDir.h"

namespace {

using tessaly::testing::TempDir;

std::filesystem::path DemoPath() {
  if (const char* given = std::getenv("TESSALY_DEMO"); given != nullptr && given[0] != '\0') return given;
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path("tessaly_demo") : self.parent_path() / "tessaly_demo";
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One line as the program prints it: "[ seconds] tag text", the seconds
// with three decimals.
struct Printed {
  std::string tag;
  std::string text;
};

bool Parse(const std::string& line, Printed& printed) {
  const std::size_t close = line.find("] ");
  if (line.empty() || line[0] != '[' || close == std::string::npos) return false;
  const std::string stamp = line.substr(1, close - 1);
  const std::size_t digits = stamp.find_first_not_of(' ');
  const std::size_t dot = stamp.find('.');
  if (digits == std::string::npos || dot == std::string::npos || dot == digits || stamp.size() - dot != 4 ||
      stamp.find_first_not_of("0123456789.", digits) != std::string::npos) {
    return false;
  }
  const std::size_t tagEnd = line.find(' ', close + 2);
  if (tagEnd == std::string::npos || tagEnd == close + 2) return false;
  const std::size_t text = line.find_first_not_of(' ', tagEnd);
  printed.tag = line.substr(close + 2, tagEnd - close - 2);
  printed.text = text == std::string::npos ? "" : line.substr(text);
  return true;
}

// The texts of the lines of one tag.
std::vector<std::string> Tagged(const std::string& output, const std::string& tag) {
  std::vector<std::string> found;
  Printed printed;
  for (const std::string& line : Lines(output)) {
    if (Parse(line, printed) && printed.tag == tag) found.push_back(printed.text);
  }
  return found;
}

bool AnyContains(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// Index of the first line of that tag holding the text; -1 without one.
long LineOf(const std::string& output, const std::string& tag, const std::string& text) {
  const std::vector<std::string> lines = Lines(output);
  Printed printed;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (Parse(lines[i], printed) && printed.tag == tag && printed.text.find(text) != std::string::npos) {
      return static_cast<long>(i);
    }
  }
  return -1;
}

struct DemoRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

class TessalyDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    demo_ = DemoPath();
    if (!std::filesystem::exists(demo_)) {
      GTEST_SKIP() << "no demo program at " << demo_
                   << ": build the target tessaly_demo (or set TESSALY_DEMO)";
    }
  }

  // Runs a shell script in which $DEMO is the program and $OUT the output
  // file; the script's last command's status is the run's exit code.
  DemoRun RunScript(const std::string& script) {
    const std::string out = dir_.File("out.txt");
    const std::string code = dir_.File("code.txt");
    const std::string command = "DEMO=" + Quoted(demo_.string()) + " OUT=" + Quoted(out) + "; " + script +
                                "; echo $? >" + Quoted(code);
    std::system(command.c_str());
    DemoRun run;
    run.output = TempDir::Read(out);
    const std::string status = TempDir::Read(code);
    run.exitCode = status.empty() ? -1 : std::stoi(status);
    return run;
  }
  DemoRun RunDemo(const std::string& arguments) {
    return RunScript("\"$DEMO\" " + arguments + " >\"$OUT\" 2>&1");
  }

  std::filesystem::path demo_;
  TempDir dir_;
};

TEST_F(TessalyDemoTest, WithoutArgumentsShowsEverySimulatedDeviceAndItsChanges) {
  const DemoRun run = RunDemo("");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  Printed printed;
  for (const std::string& line : Lines(run.output))
    EXPECT_TRUE(Parse(line, printed)) << "unstamped: " << line;

  // The site the program started, and one device line (kind, model,
  // address, handle) for each of its units.
  const std::vector<std::string> site = Tagged(run.output, "simulator");
  const std::vector<std::string> devices = Tagged(run.output, "device");
  struct Unit {
    const char* kind;
    const char* model;
    int count;
  };
  const Unit kUnits[] = {
      {"hub", "ZQ-10", 1}, {"receiver", "GNX-", 3}, {"charger", "QH-HVM1", 1}, {"remote unit", "ZSN-10", 1}};
  for (const Unit& unit : kUnits) {
    const std::string prefix = std::string(unit.kind) + " at ";
    int seen = 0;
    for (const std::string& line : site) {
      if (line.rfind(prefix, 0) != 0) continue;
      ++seen;
      const std::string address = line.substr(prefix.size());
      EXPECT_EQ(address.rfind("127.", 0), 0u) << line;
      EXPECT_TRUE(AnyContains(devices, " at " + address + ", " + std::string(unit.kind) + " #"))
          << unit.kind << " at " << address << " has no device line\n"
          << run.output;
      const std::string expected = std::string(unit.kind) + " " + unit.model;
      EXPECT_TRUE(AnyContains(devices, expected)) << expected << "\n" << run.output;
    }
    EXPECT_EQ(seen, unit.count) << unit.kind << "\n" << run.output;
  }
  EXPECT_EQ(devices.size(), 6u) << run.output;
  int inHub = 0;
  for (const std::string& line : devices) inHub += line.find(", in hub #") != std::string::npos ? 1 : 0;
  EXPECT_EQ(inHub, 2) << run.output;
  EXPECT_EQ(Tagged(run.output, "slots").size(), 1u) << run.output;

  // Changes the site made, and the echo of the setting sent through the Poller.
  const std::vector<std::string> changes = Tagged(run.output, "change");
  for (const char* property : {"/RxStatus/RSSI_a = ", "/device/QH/SlotStatus[1]/PERCENT = ",
                               "/device/ZSN/CommonStatus/ZSN_NAME = \"ZSN-10 FOH\"",
                               "/device/ZQ/CommonStatus/ZQ_NAME = \"ZQ-10 RACK\"",
                               "/device/GNX/CommonStatus/RECEIVER_NAME = \"DEMO RX\""}) {
    EXPECT_TRUE(AnyContains(changes, property)) << property << "\n" << run.output;
  }
  EXPECT_TRUE(AnyContains(Tagged(run.output, "command"), "RECEIVER_NAME acknowledged")) << run.output;

  // The silenced remote unit: dead, then alive and polled again.
  const long dead = LineOf(run.output, "dead", "remote unit #");
  const long alive = LineOf(run.output, "alive", "remote unit #");
  ASSERT_GE(dead, 0) << run.output;
  EXPECT_GT(alive, dead) << run.output;

  EXPECT_TRUE(AnyContains(Tagged(run.output, "stop"), "time is up")) << run.output;
  EXPECT_TRUE(AnyContains(Tagged(run.output, "summary"), "6 devices (1 hub, 3 receivers of which 2 in hubs"))
      << run.output;
  EXPECT_FALSE(AnyContains(Tagged(run.output, "summary"), "was not polled")) << run.output;
}

TEST_F(TessalyDemoTest, GivenASegmentFindsItsDevicesAndStartsNoSimulatorOfItsOwn) {
  // This process's own simulated devices stand for a real network segment.
  sim::LoopbackSubnet& subnet = sim::LoopbackSubnet::ForThisProcess();
  if (!subnet.IsBroadcastBound()) GTEST_SKIP() << "no loopback segment broadcast address could be bound";
  sim::SimCharger charger;
  sim::SimRemoteUnit remote;
  ASSERT_TRUE(charger.Start());
  ASSERT_TRUE(remote.Start());
  const std::string log = dir_.File("debug.log");

  DemoRun run;
  std::thread demo([&] {
    run = RunDemo("--segment " + subnet.LocalAddress() + "/24 --reply-timeout 100 --seconds 3 --log " +
                  Quoted(log));
  });
  // Once the charger is polled, its battery charges: the demo shows it.
  const std::string out = dir_.File("out.txt");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (LineOf(TempDir::Read(out), "device", "charger") < 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  charger.SetSlotByte(0, sim::SimCharger::kPercentOffset, 12);
  demo.join();

  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(Tagged(run.output, "simulator").empty()) << run.output;
  const std::vector<std::string> devices = Tagged(run.output, "device");
  EXPECT_EQ(devices.size(), 2u) << run.output;
  EXPECT_TRUE(AnyContains(devices, "charger QH-HVM1 at " + charger.GetAddress() + ",")) << run.output;
  EXPECT_TRUE(AnyContains(devices, "remote unit ZSN-10 at " + remote.GetAddress() + ",")) << run.output;
  EXPECT_TRUE(AnyContains(Tagged(run.output, "change"), "/device/QH/SlotStatus[1]/PERCENT = 60"))
      << run.output;
  // Nothing is set on devices the program did not start itself.
  EXPECT_TRUE(Tagged(run.output, "command").empty()) << run.output;
  EXPECT_TRUE(Tagged(run.output, "simulate").empty()) << run.output;
  EXPECT_NE(TempDir::Read(log).find("<DeviceFinder::OnThreadRun> <Start DeviceFinder>"), std::string::npos);
}

TEST_F(TessalyDemoTest, ATerminationRequestStopsItInOrder) {
  const auto started = std::chrono::steady_clock::now();
  // SIGTERM once the first device is shown (a background job of a script
  // ignores SIGINT, and so does the program then).
  const DemoRun run = RunScript(
      "\"$DEMO\" --seconds 60 >\"$OUT\" 2>&1 & pid=$!; i=0; "
      "while ! grep -q '] device ' \"$OUT\" && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done; "
      "kill -TERM $pid; wait $pid");
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_LT(seconds, 30.0);
  EXPECT_TRUE(AnyContains(Tagged(run.output, "stop"), "SIGTERM")) << run.output;
  EXPECT_FALSE(Tagged(run.output, "summary").empty()) << run.output;
}

TEST_F(TessalyDemoTest, HelpListsEveryOption) {
  const DemoRun run = RunDemo("--help");
  EXPECT_EQ(run.exitCode, 0);
  for (const char* option : {"--seconds", "--segment", "--reply-timeout", "--log", "--help"}) {
    EXPECT_NE(run.output.find(option), std::string::npos) << option;
  }
  EXPECT_TRUE(Tagged(run.output, "discovery").empty()) << "help must not start anything\n" << run.output;
}

// Loopback addresses only: were one accepted by mistake, nothing would leave the machine.
class TessalyDemoArgumentsTest : public TessalyDemoTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TessalyDemoArgumentsTest, RefusesWhatItDoesNotUnderstandBeforeDoingAnything) {
  const DemoRun run = RunDemo(GetParam());
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("usage: tessaly_demo"), std::string::npos) << run.output;
  EXPECT_TRUE(Tagged(run.output, "discovery").empty()) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Arguments, TessalyDemoArgumentsTest,
                         ::testing::Values("--seconds", "--seconds -1", "--seconds soon", "--seconds 1e999",
                                           "--segment 127.0.0.1", "--segment 127.0.0.1/255.0.255.0",
                                           "--segment 127.0.0.300/24", "--segment 127.0.0.1/0",
                                           "--segment 127.0.0.1/33", "--segment /24", "--reply-timeout 0",
                                           "--reply-timeout 5ms", "--log", "--verbose"));

}  // namespace
