// Discovery through a real broadcast between two hosts: two network
// namespaces that the test makes itself, joined by a veth pair and nothing
// else, so no packet can leave them.  The simulated devices run in one of
// them ("sim"), the finder in the other ("eng"); both are this test binary,
// started again inside its namespace with `ip netns exec` and told its role
// through the environment.  Without root or `ip` the test is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "devices/comm/CDeviceFinderParam.h"
#include "devices/comm/DeviceFinder.h"
#include "foundation/Logger.h"
#include "foundation/platform/Socket.h"
#include "testing/LoopbackTestAddress.h"
#include "testing/SimBroadcastRelay.h"
#include "testing/SimDevice.h"
#include "testing/TempDir.h"

namespace ctyx {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRoleVariable = "TESSALY_NETNS_ROLE";
constexpr const char* kDirVariable = "TESSALY_NETNS_DIR";
constexpr const char* kServeTest = "DeviceFinderNetnsRole.DISABLED_ServesSimulatedDevicesOnTheSegment";
constexpr const char* kFindTest = "DeviceFinderNetnsRole.DISABLED_FindsTheDevicesOfTheSegment";

// The private segment inside the namespace pair: the finder's host is .1,
// the devices are .2 to .5.
constexpr const char* kFinderAddress = "10.201.0.1";
constexpr const char* kMask = "255.255.255.0";
constexpr const char* kBroadcast = "10.201.0.255";
struct NetnsDevice {
  sim::SimKind kind;
  const char* address;
};
constexpr NetnsDevice kDevices[] = {
    {sim::SimKind::kReceiver, "10.201.0.2"},
    {sim::SimKind::kCharger, "10.201.0.3"},
    {sim::SimKind::kHub, "10.201.0.4"},
    {sim::SimKind::kRemote, "10.201.0.5"},
};

// The helpers stop by themselves after this long, whatever happens.
constexpr int kHelperLifetimeMs = 60000;

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string ReadFile(const fs::path& path) { return tessaly::testing::TempDir::Read(path); }

void WriteFile(const fs::path& path, const std::string& content) {
  const fs::path partial = path.string() + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << content;
  }
  fs::rename(partial, path);  // readers never see half a file
}

bool WaitForFile(const fs::path& path, int ms) {
  for (int waited = 0; waited < ms; waited += 20) {
    std::error_code error;
    if (fs::exists(path, error)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

fs::path HelperDir() {
  const char* dir = std::getenv(kDirVariable);
  return dir != nullptr ? fs::path(dir) : fs::path();
}

bool IsRole(const char* role) {
  const char* value = std::getenv(kRoleVariable);
  return value != nullptr && std::string(value) == role;
}

// Whether this process sits in a namespace of ours (`ip netns exec` shows
// the interfaces of its namespace in /sys): one with our end of the veth
// pair, loopback, and nothing else that is up (a kernel may add its fallback
// tunnel devices, down, to every namespace).
bool InsideOurNamespace(const std::string& veth) {
  bool vethSeen = false;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/sys/class/net", error)) {
    const std::string name = entry.path().filename().string();
    if (name == veth) {
      vethSeen = true;
      continue;
    }
    if (name == "lo") continue;
    const unsigned long flags = std::strtoul(ReadFile(entry.path() / "flags").c_str(), nullptr, 16);
    if ((flags & 0x1) != 0) return false;  // IFF_UP
  }
  return !error && vethSeen;
}

// Lifts the test binaries' loopback-only guard, but only inside our namespace.
bool LiftGuardInsideOurNamespace(const char* veth) {
  if (!InsideOurNamespace(veth)) return false;
  tyxglib::SetLoopbackOnly(false);
  return true;
}

// Two namespaces joined by a veth pair; everything is removed again by the
// destructor, the helper processes inside included.
class NamespacePair {
 public:
  NamespacePair() {
    const std::string id = std::to_string(tessaly::testing::TestProcessId());
    eng_ = "tessaly-" + id + "-eng";
    sim_ = "tessaly-" + id + "-sim";
  }
  ~NamespacePair() {
    StopSimulator();
    if (engMade_) Run("ip netns del " + eng_);
    if (simMade_) Run("ip netns del " + sim_);
  }
  NamespacePair(const NamespacePair&) = delete;
  NamespacePair& operator=(const NamespacePair&) = delete;

  // Empty on success, else why the namespaces could not be made.
  std::string Make() {
    if (!Run("ip -V")) return "`ip` (iproute2) is not installed";
    engMade_ = Run("ip netns add " + eng_);
    if (!engMade_) return "network namespaces cannot be made here (root, or CAP_SYS_ADMIN, is needed)";
    simMade_ = Run("ip netns add " + sim_);
    if (!simMade_) return "a second network namespace cannot be made";
    // Made inside the namespaces, so the pair never appears on this host.
    if (!Run("ip -n " + eng_ + " link add veth0 type veth peer name veth1 netns " + sim_)) {
      return "veth pairs are not available";
    }
    std::vector<std::string> steps = {
        "ip -n " + eng_ + " link set lo up",
        "ip -n " + sim_ + " link set lo up",
        "ip -n " + eng_ + " addr add " + kFinderAddress + "/24 dev veth0",
        "ip -n " + eng_ + " link set veth0 up",
        "ip -n " + sim_ + " link set veth1 up",
    };
    for (const NetnsDevice& device : kDevices) {
      steps.push_back("ip -n " + sim_ + " addr add " + device.address + "/24 dev veth1");
    }
    for (const std::string& step : steps) {
      if (!Run(step)) return "setting up the namespaces failed at: " + step;
    }
    return "";
  }

  // The command line that runs one role of this binary in a namespace.
  std::string HelperCommand(const std::string& ns, const char* role, const char* test,
                            const fs::path& dir) const {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return std::string(kRoleVariable) + "=" + role + " " + kDirVariable + "=" + Quoted(dir.string()) +
           " timeout 120 ip netns exec " + ns + " " + Quoted(self.string()) + " --gtest_filter=" + test +
           " --gtest_also_run_disabled_tests >" + Quoted((dir / (std::string(role) + ".log")).string()) +
           " 2>&1";
  }

  bool StartSimulator(const fs::path& dir) {
    dir_ = dir;
    simStarted_ = std::system((HelperCommand(sim_, "sim", kServeTest, dir) + " &").c_str()) == 0;
    return simStarted_;
  }

  // Asks the simulator to end and waits for it; what it wrote on its way out.
  std::string StopSimulator() {
    if (!simStarted_) return "";
    simStarted_ = false;
    WriteFile(dir_ / "sim.stop", "");
    if (!WaitForFile(dir_ / "sim.exited", 15000)) {
      // Only the processes inside our own namespace: the helper we started.
      Run("ip netns pids " + sim_ + " | xargs -r kill");
      return "";
    }
    return ReadFile(dir_ / "sim.exited");
  }

  const std::string& Eng() const { return eng_; }

 private:
  std::string eng_;
  std::string sim_;
  bool engMade_ = false;
  bool simMade_ = false;
  bool simStarted_ = false;
  fs::path dir_;
};

TEST(DeviceFinderNetns, DiscoversTheDevicesOfAnotherHostThroughARealBroadcast) {
  if (std::getenv(kRoleVariable) != nullptr) GTEST_SKIP() << "a helper run";
  tessaly::testing::TempDir dir;
  NamespacePair pair;
  const std::string why = pair.Make();
  if (!why.empty()) GTEST_SKIP() << "no private two-host network for the broadcast test: " << why;

  ASSERT_TRUE(pair.StartSimulator(dir.path()));
  ASSERT_TRUE(WaitForFile(dir.path() / "sim.ready", 30000)) << "the simulator did not start:\n"
                                                            << ReadFile(dir.path() / "sim.log");
  ASSERT_EQ(ReadFile(dir.path() / "sim.ready"), "ok") << ReadFile(dir.path() / "sim.log");

  const bool found =
      std::system(pair.HelperCommand(pair.Eng(), "finder", kFindTest, dir.path()).c_str()) == 0;
  const std::string simulator = pair.StopSimulator();
  ASSERT_TRUE(found) << "the finder run failed:\n" << ReadFile(dir.path() / "finder.log");

  // Hubs first, then receivers, remote units and chargers, each device under
  // the address its reply carries, with one progress step per kind.
  const std::string expected =
      "start\nd2 10.201.0.4\np1/4\nd0 10.201.0.2\np2/4\nd1 10.201.0.5\np3/4\nd3 10.201.0.3\np4/4\nend4\n";
  EXPECT_EQ(ReadFile(dir.path() / "found.txt"), expected) << ReadFile(dir.path() / "finder-engine.log");
  // Each device got the request once, on the segment's broadcast address.
  EXPECT_EQ(simulator,
            "10.201.0.2 broadcast 1 direct 0\n10.201.0.3 broadcast 1 direct 0\n"
            "10.201.0.4 broadcast 1 direct 0\n10.201.0.5 broadcast 1 direct 0\n")
      << ReadFile(dir.path() / "sim.log");
}

// ---- the two roles, run only inside the namespaces by the test above

TEST(DeviceFinderNetnsRole, DISABLED_ServesSimulatedDevicesOnTheSegment) {
  if (!IsRole("sim")) GTEST_SKIP() << "run by DeviceFinderNetns inside its namespace";
  const fs::path dir = HelperDir();
  if (!LiftGuardInsideOurNamespace("veth1")) {
    WriteFile(dir / "sim.ready", "not inside the test's namespace");
    FAIL() << "not inside the test's namespace";
  }
  std::vector<std::unique_ptr<sim::SimDevice>> devices;
  sim::SimBroadcastRelay relay;
  std::string status = "ok";
  for (const NetnsDevice& d : kDevices) {
    devices.push_back(std::make_unique<sim::SimDevice>(d.kind, d.address));
    if (!devices.back()->Start()) status = std::string("cannot bind ") + d.address;
  }
  if (!relay.Start(kBroadcast)) status = std::string("cannot bind ") + kBroadcast;
  for (auto& device : devices) relay.Attach(device.get());
  WriteFile(dir / "sim.ready", status);
  ASSERT_EQ(status, "ok");

  for (int waited = 0; waited < kHelperLifetimeMs && !fs::exists(dir / "sim.stop"); waited += 20) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::ostringstream journal;
  for (auto& device : devices) {
    relay.Detach(device.get());
    std::size_t broadcast = 0;
    std::size_t direct = 0;
    for (const sim::SimJournalEntry& e : device->Requests(sim::Match::Udp(10)))
      ++(e.broadcast ? broadcast : direct);
    journal << device->GetAddress() << " broadcast " << broadcast << " direct " << direct << "\n";
    device->Stop();
  }
  relay.Stop();
  WriteFile(dir / "sim.exited", journal.str());
}

class LineCallback : public DeviceFinderCallback {
 public:
  void OnDeviceFinderStart() override { Add("start"); }
  void OnDeviceFinderProgress(std::int32_t step, std::int32_t total) override {
    Add("p" + std::to_string(step) + "/" + std::to_string(total));
  }
  bool OnDeviceFinderDetectDevice(DeviceType type, const char* ipAddress) override {
    Add("d" + std::to_string(static_cast<int>(type)) + " " + ipAddress);
    return true;
  }
  void OnDeviceFinderEnd(std::int32_t found) override {
    Add("end" + std::to_string(found));
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }
  bool WaitForEnd(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return ended_; });
  }
  std::string Text() {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }

 private:
  void Add(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ += line + "\n";
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string text_;
  bool ended_ = false;
};

TEST(DeviceFinderNetnsRole, DISABLED_FindsTheDevicesOfTheSegment) {
  if (!IsRole("finder")) GTEST_SKIP() << "run by DeviceFinderNetns inside its namespace";
  ASSERT_TRUE(LiftGuardInsideOurNamespace("veth0")) << "not inside the test's namespace";
  const std::string logPath = (HelperDir() / "finder-engine.log").string();
  ASSERT_TRUE(Logger::StartLogger(logPath.c_str(), 2));
  LineCallback callback;
  DeviceFinder finder;
  CDeviceFinderParam param(true, 1, 500);
  param.AddNetworkSegment(kFinderAddress, kMask);
  ASSERT_TRUE(finder.Start(param, &callback));
  ASSERT_TRUE(callback.WaitForEnd(kHelperLifetimeMs));
  finder.Stop();
  Logger::EndLogger();
  WriteFile(HelperDir() / "found.txt", callback.Text());
}

}  // namespace
}  // namespace ctyx
