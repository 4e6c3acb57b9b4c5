// Runs the bridge's console host (tools/tessaly_bridge_host.cpp) as its user
// would and reads what it prints.  The program is the one built beside this
// test binary, or the one TESSALY_BRIDGE_HOST names; it talks only to this
// machine's loopback network.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "testing/LoopbackSubnet.h"
#include "testing/SimReceiver.h"
#include "testing/TempDir.h"

namespace {

using tessaly::testing::TempDir;

// An environment variable that is set but empty counts as unset. Without one, the link to the
// running binary gives its real folder, whatever the working directory is. If that link can't be
// read, the bare name is left, which SetUp then looks up in the working directory.
std::filesystem::path HostPath() {
  if (const char* given = std::getenv("TESSALY_BRIDGE_HOST"); given != nullptr && given[0] != '\0')
    return given;
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path("tessaly_bridge_host") : self.parent_path() / "tessaly_bridge_host";
}

// Makes one shell word of any text. Within single quotes only the quote itself is special, so each
// one closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// An exit code of -1 means that none was recorded.
struct HostRun {
  int exitCode = -1;
  std::string output;
  // The texts of the lines "[ seconds] tag text" of one tag.
  std::vector<std::string> Tagged(const std::string& tag) const {
    std::vector<std::string> found;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
      const std::size_t close = line.find("] ");
      if (line.empty() || line[0] != '[' || close == std::string::npos) continue;
      // A line that ends right after its tag gives npos here. The length below is then larger than
      // the rest of the line, so substr takes the whole tag, and the search for the text finds
      // nothing and yields an empty string.
      const std::size_t tagEnd = line.find(' ', close + 2);
      if (line.substr(close + 2, tagEnd - close - 2) != tag) continue;
      const std::size_t text = line.find_first_not_of(' ', tagEnd);
      found.push_back(text == std::string::npos ? "" : line.substr(text));
    }
    return found;
  }
  // Counts lines, not occurrences: a line holding the text twice adds one.
  std::size_t Count(const std::string& tag, const std::string& text) const {
    std::size_t n = 0;
    for (const std::string& line : Tagged(tag)) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  bool Has(const std::string& tag, const std::string& text) const { return Count(tag, text) > 0; }
};

class TessalyBridgeHostTest : public ::testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running, so a build without the host program
  // reports skipped tests, not failed ones.
  void SetUp() override {
    host_ = HostPath();
    if (!std::filesystem::exists(host_)) GTEST_SKIP() << "no bridge host program at " << host_;
  }
  // Blocks until the host has ended. The arguments go to the shell as they are and are split at
  // blanks, so a path among them needs Quoted. A later run in the same test overwrites both files.
  HostRun RunHost(const std::string& arguments) {
    const std::string out = dir_.File("out.txt");
    const std::string code = dir_.File("code.txt");
    // The host's status goes through a file because system() would report the status of the echo
    // that follows it. Standard error is redirected after standard output, so both land in the
    // same file.
    const std::string command =
        Quoted(host_.string()) + " " + arguments + " >" + Quoted(out) + " 2>&1; echo $? >" + Quoted(code);
    std::system(command.c_str());
    HostRun run;
    run.output = TempDir::Read(out);
    const std::string status = TempDir::Read(code);
    run.exitCode = status.empty() ? -1 : std::stoi(status);
    return run;
  }
  std::filesystem::path host_;
  TempDir dir_;
};

TEST_F(TessalyBridgeHostTest, OnTheSimulatedSiteItDrivesTheWholeRoadThroughTheHostsEngineClass) {
  const HostRun run = RunHost("--seconds 3");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Has("engine", "initialised")) << run.output;
  EXPECT_TRUE(run.Has("engine", "online")) << run.output;
  EXPECT_TRUE(run.Has("notify", "DetectDeviceBegin (0, 0)")) << run.output;
  EXPECT_TRUE(run.Has("notify", "DetectDeviceEnd (0, 0)")) << run.output;
  // Exact counts, so a device announced twice fails here just as a missing one does.
  EXPECT_EQ(run.Count("notify", "DeviceDetected ("), 4u) << run.output;
  EXPECT_EQ(run.Count("notify", "DeviceRegistered ("), 4u) << run.output;
  EXPECT_TRUE(run.Has("notify", "DeviceDetected (0, ")) << "the engine's receiver type";
  EXPECT_TRUE(run.Has("command", "gnx_RECEIVER_NAME \"BRIDGE RX\" acknowledged")) << run.output;
  // The echo of the setting and a moved level, fetched for their notifications.
  EXPECT_TRUE(run.Has("update", "/device/GNX/CommonStatus/RECEIVER_NAME = \"BRIDGE RX\"")) << run.output;
  EXPECT_TRUE(run.Has("update", "/device/GNX/ChannelStatus[1]/RxStatus/RSSI_a = ")) << run.output;
  EXPECT_TRUE(run.Has("status", "name \"BRIDGE RX\" alive 1")) << run.output;
  EXPECT_TRUE(run.Has("query", "channel 1 transmitter: band 49, RF powers 1, 10, 50 mW")) << run.output;
  EXPECT_TRUE(run.Has("summary", "4 found, 4 registered")) << run.output;
  EXPECT_TRUE(run.Has("summary", "stopped (time is up)")) << run.output;
}

TEST_F(TessalyBridgeHostTest, OnARealSegmentItSetsNothingAndEscapesWhatDevicesWrite) {
  sim::LoopbackSubnet& subnet = sim::LoopbackSubnet::ForThisProcess();
  if (!subnet.IsBroadcastBound()) GTEST_SKIP() << "no loopback segment broadcast address could be bound";
  sim::SimReceiver rx(sim::gnx::kModelK20);
  ASSERT_TRUE(rx.Start());
  // RunHost blocks, so it runs on a thread of its own while this one changes the receiver. The
  // future is declared after the receiver and its destructor waits for the run, so even a failed
  // assertion below keeps the receiver there until the host has ended.
  auto running = std::async(std::launch::async, [&] {
    return RunHost("--segment " + subnet.LocalAddress() + "/255.255.255.0 --reply-timeout 100 --seconds 3");
  });
  // Once the host watches the receiver, it names itself with a terminal escape.
  ASSERT_TRUE(rx.WaitForCount(sim::Match::TcpRead(16), 5, 10000));
  // Six bytes of name and ten blanks fill the 16-byte field, so nothing of the former name remains
  // behind the X.
  rx.PatchCommon(sim::gnx::kReceiverName,
                 {0x1B, '[', '3', '1', 'm', 'X', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '});
  const HostRun run = running.get();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The doubled backslash stands for the four printed characters \x1B. The quote right after the X
  // also shows that the padding blanks were dropped.
  EXPECT_TRUE(run.Has("update", "RECEIVER_NAME = \"\\x1B[31mX\"")) << run.output;
  EXPECT_EQ(run.output.find('\x1B'), std::string::npos);
  // Asked of the device itself, so a write that the host sent without printing it would be found
  // too.
  EXPECT_EQ(rx.Count(sim::Match{sim::Transport::kTcp, sim::kWrite, -1, -1}), 0u);
  EXPECT_TRUE(run.Tagged("command").empty());
  EXPECT_TRUE(run.Tagged("simulate").empty());
}

TEST_F(TessalyBridgeHostTest, ItExplainsItselfAndRefusesArgumentsItDoesNotUnderstand) {
  const HostRun help = RunHost("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("usage: tessaly_bridge_host"), std::string::npos) << help.output;
  // In turn: an unknown option, a missing value, a negative time, a segment without its mask, a
  // zero timeout and a missing file name.
  for (const char* arguments :
       {"--bogus", "--seconds", "--seconds -1", "--segment 127.0.0.1", "--reply-timeout 0", "--log"}) {
    const HostRun run = RunHost(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.output;
    EXPECT_NE(run.output.find("usage: tessaly_bridge_host"), std::string::npos) << arguments;
  }
}

}  // namespace
