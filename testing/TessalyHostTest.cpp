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

std::filesystem::path HostPath() {
  if (const char* given = std::getenv("TESSALY_HOST"); given != nullptr && given[0] != '\0') return given;
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path("tessaly_host") : self.parent_path() / "tessaly_host";
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct HostRun {
  int exitCode = -1;
  std::string output;
  // The lines "[ seconds] tag text" of one tag.
  std::vector<std::string> Tagged(const std::string& tag) const {
    std::vector<std::string> found;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
      const std::size_t close = line.find("] ");
      if (line.empty() || line[0] != '[' || close == std::string::npos) continue;
      const std::size_t tagEnd = line.find(' ', close + 2);
      if (line.substr(close + 2, tagEnd - close - 2) != tag) continue;
      const std::size_t text = line.find_first_not_of(' ', tagEnd);
      found.push_back(text == std::string::npos ? "" : line.substr(text));
    }
    return found;
  }
  bool Has(const std::string& tag, const std::string& text) const {
    for (const std::string& line : Tagged(tag)) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

class TessalyHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = HostPath();
    if (!std::filesystem::exists(host_)) GTEST_SKIP() << "no host program at " << host_;
  }
  HostRun RunHost(const std::string& arguments) {
    const std::string out = dir_.File("out.txt");
    const std::string code = dir_.File("code.txt");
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

TEST_F(TessalyHostTest, OnTheSimulatedSiteItRegistersWhatItFindsAndShowsTheEchoOfItsSetting) {
  const HostRun run = RunHost("--seconds 3");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Has("detect", "begin")) << run.output;
  EXPECT_TRUE(run.Has("detect", "end")) << run.output;
  EXPECT_GE(run.Tagged("detected").size(), 4u) << run.output;
  EXPECT_GE(run.Tagged("registered").size(), 4u) << run.output;
  EXPECT_GE(run.Tagged("first-poll").size(), 4u) << run.output;
  EXPECT_TRUE(run.Has("command", "RECEIVER_NAME \"HOST RX\" acknowledged")) << run.output;
  EXPECT_TRUE(run.Has("change", "/device/GNX/CommonStatus/RECEIVER_NAME = \"HOST RX\"")) << run.output;
  EXPECT_TRUE(run.Has("change", "/device/GNX/ChannelStatus[1]/RxStatus/RSSI_a = ")) << run.output;
  EXPECT_TRUE(run.Has("summary", "stopped (time is up)")) << run.output;
}

TEST_F(TessalyHostTest, ASegmentWithoutDevicesSaysSoAndKeepsWatchingUntilTheTimeIsUp) {
  // A loopback segment nobody answers on.
  const HostRun run = RunHost("--segment 127.250.250.254/24 --reply-timeout 100 --seconds 1.5");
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
  auto running = std::async(std::launch::async, [&] {
    return RunHost("--segment " + subnet.LocalAddress() + "/24 --reply-timeout 100 --seconds 3");
  });
  // Once the host watches the receiver, it names itself with a terminal escape.
  ASSERT_TRUE(rx.WaitForCount(sim::Match::TcpRead(16), 5, 10000));
  rx.PatchCommon(sim::gnx::kReceiverName,
                 {0x1B, '[', '3', '1', 'm', 'X', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '});
  const HostRun run = running.get();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Has("change", "RECEIVER_NAME = \"\\x1B[31mX\"")) << run.output;
  EXPECT_EQ(run.output.find('\x1B'), std::string::npos);
  EXPECT_EQ(rx.Count(sim::Match{sim::Transport::kTcp, sim::kWrite, -1, -1}), 0u);
  EXPECT_TRUE(run.Tagged("command").empty());
}

TEST_F(TessalyHostTest, WithRecordItSavesEachReceiverChannelsRecordingOnExitAndNamesTheFiles) {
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
    EXPECT_EQ(file.filename().string().rfind(std::to_string(i + 1) + "_", 0), 0u) << saved[i];
    EXPECT_EQ(file.extension(), ".srd3");
    // A status recording: its header, then at least one second of records.
    const std::string bytes = TempDir::Read(file);
    EXPECT_EQ(bytes.substr(0, 9), "StatusLog") << saved[i];
    EXPECT_GT(bytes.size(), 128u + 4u + 18u) << saved[i];
  }
}

TEST_F(TessalyHostTest, UnknownArgumentsExitWithTwoAndHelpWithZero) {
  const HostRun bad = RunHost("--bogus");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("usage: tessaly_host"), std::string::npos);
  EXPECT_EQ(RunHost("--segment 10.0.0.1/0").exitCode, 2);
  const HostRun help = RunHost("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--send-settings"), std::string::npos);
  EXPECT_NE(help.output.find("--record FOLDER"), std::string::npos);
  EXPECT_EQ(RunHost("--record").exitCode, 2);
}

}  // namespace
