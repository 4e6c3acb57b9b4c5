// A console host of the engine façade: it implements the client callback
// interface, initialises the engine on a simulated site it starts on this
// machine's loopback network (or on the network segments it is given),
// detects, registers what it finds, goes online, prints every callback as it
// arrives, sends one setting through the façade and shows its echo, asks the
// engine to reconnect each device it reported dead, once a second until the
// device answers, and stops on Ctrl+C / SIGTERM or when its time is up.  On
// the simulated site the remote unit falls silent for a while, so that the
// engine finds it dead and, once it answers again, reconnects it.  With --record it
// records the receivers' RF levels for its run and saves the recordings into
// a folder on the way out, naming each file it wrote.
//
// Callbacks come on engine threads at the same time; each prints one whole
// line under a lock and returns.  Texts read from devices are printed with
// control characters escaped, so a device cannot write terminal escapes.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/engine/CTessalyEngine.h"
#include "core/engine/CTessalyEngineCallback.h"
#include "devices/comm/CDeviceFinderParam.h"
#include "devices/comm/CPollingConfig.h"
#include "devices/model/ModifiedValue.h"
#include "foundation/platform/Clock.h"
#include "foundation/platform/Event.h"
#include "foundation/platform/Socket.h"
#include "foundation/platform/StopRequest.h"
#include "testing/LoopbackSubnet.h"
#include "tools/HostConsole.h"

namespace {

using namespace host_console;

constexpr std::uint32_t kTickMs = 50;
// How often a dead device is asked to reconnect.
constexpr std::uint32_t kReconnectMs = 1000;
// On the simulated site: how long after the registrations the remote unit
// falls silent, and how long after it was found dead it answers again.
constexpr std::uint32_t kSilenceAfterMs = 500;
constexpr std::uint32_t kSilentAfterDeadMs = 300;

std::uint32_t g_startTick = 0;

const char* KindName(ctyx::DeviceType type) {
  switch (type) {
    case ctyx::DT_GNX:
      return "receiver";
    case ctyx::DT_ZSN:
      return "remote unit";
    case ctyx::DT_ZQ:
      return "hub";
    case ctyx::DT_QH:
      return "charger";
    default:
      return "device";
  }
}

std::string FormatValue(const ctyx::ModifiedValue& value) {
  char text[64];
  switch (value.GetType()) {
    case ctyx::ModifiedValue::VT_STRING:
      return "\"" + Escaped(value.Get()) + "\"";
    case ctyx::ModifiedValue::VT_FLOAT: {
      float f = 0;
      value.Get(f);
      std::snprintf(text, sizeof text, "%.2f", static_cast<double>(f));
      return text;
    }
    case ctyx::ModifiedValue::VT_BOOL: {
      bool b = false;
      value.Get(b);
      return b ? "true" : "false";
    }
    case ctyx::ModifiedValue::VT_UINT:
    case ctyx::ModifiedValue::VT_ULONG: {
      unsigned int u = 0;
      value.Get(u);
      return std::to_string(u);
    }
    case ctyx::ModifiedValue::VT_EMPTY:
      return "(empty)";
    default:
      return std::to_string(value.GetValueAsInt32());
  }
}

// --- The client --------------------------------------------------------------------

class HostClient : public CTessalyEngineCallback {
 public:
  void OnBeginDetectDevice() override { Print("detect", "begin"); }
  void OnDetectDeviceProgress(int step, int total) override { Print("detect", "step %d of %d", step, total); }
  void OnEndDetectDevice() override {
    Print("detect", "end");
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }
  void OnBeginRegisterLoadedDevice() override { Print("restore", "begin"); }
  void OnEndRegisterLoadedDevice() override { Print("restore", "end"); }
  void OnDetectDevice(ctyx::DeviceType type, std::uint32_t handle) override {
    Print("detected", "%s #%u", KindName(type), handle);
    std::lock_guard<std::mutex> lock(mutex_);
    detected_.push_back({type, handle});
  }
  void OnRegisterDevice(ctyx::DeviceType type, std::uint32_t handle) override {
    Print("registered", "%s #%u", KindName(type), handle);
    ++registered_;
  }
  void OnUnregisterDevice(ctyx::DeviceType type, std::uint32_t handle) override {
    Print("removed", "%s #%u", KindName(type), handle);
  }
  void OnUnregisterDeviceAll() override { Print("removed", "all devices"); }
  void OnUpdateDeviceAlmostAll(ctyx::DeviceType type, std::uint32_t handle, std::uint32_t mask) override {
    Print("update", "%s #%u  almost all, parts 0x%06X", KindName(type), handle, mask);
    ++updates_;
  }
  void OnUpdateDeviceSmall(ctyx::DeviceType type, std::uint32_t handle, const char* path,
                           const ctyx::ModifiedValue& value, bool last) override {
    Print("change", "%s #%u  %s = %s%s", KindName(type), handle, Escaped(path != nullptr ? path : "").c_str(),
          FormatValue(value).c_str(), last ? "" : " ...");
    ++changes_;
  }
  void OnFirstPolling(std::uint32_t handle) override { Print("first-poll", "#%u", handle); }
  void OnChangeDeviceDeadOrAlive(bool alive, ctyx::DeviceType type, std::uint32_t handle) override {
    Print(alive ? "alive" : "dead", "%s #%u", KindName(type), handle);
    std::lock_guard<std::mutex> lock(mutex_);
    if (alive) {
      dead_.erase(handle);
    } else {
      dead_.emplace(handle, type);
    }
  }
  void OnBeginSaveSRDFile() override { Print("save", "begin"); }
  void OnSaveSRDFileProgress(int index, int count) override { Print("save", "%d of %d", index, count); }
  void OnEndSaveSRDFile() override { Print("save", "end"); }

  struct Found {
    ctyx::DeviceType type;
    std::uint32_t handle;
  };
  // Waits for the end of the detection, a stop request or the deadline.
  bool WaitForEnd(std::uint32_t deadlineTick) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!ended_) {
      if (tyxglib::IsStopRequested() ||
          static_cast<std::int32_t>(tyxglib::GetClock().TickCount() - deadlineTick) >= 0) {
        return false;
      }
      changed_.wait_for(lock, std::chrono::milliseconds(kTickMs));
    }
    return true;
  }
  std::vector<Found> Detected() {
    std::lock_guard<std::mutex> lock(mutex_);
    return detected_;
  }
  // The devices reported dead and not alive again since.
  std::map<std::uint32_t, ctyx::DeviceType> Dead() {
    std::lock_guard<std::mutex> lock(mutex_);
    return dead_;
  }
  std::atomic<int> registered_{0};
  std::atomic<int> updates_{0};
  std::atomic<int> changes_{0};

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ended_ = false;
  std::vector<Found> detected_;
  std::map<std::uint32_t, ctyx::DeviceType> dead_;
};

// --- Options -----------------------------------------------------------------------

struct Options : CommonOptions {
  std::string recordFolder;
};

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: tessaly_host [--seconds N] [--segment ADDRESS/MASK]... [--reply-timeout MS]\n"
               "                    [--send-settings] [--record FOLDER] [--log PATH] [--help]\n"
               "\n"
               "A host of the engine: it detects the devices of the network segments given,\n"
               "registers them, goes online and prints every callback the engine makes.\n"
               "Without --segment it first starts a simulated site on this machine's loopback\n"
               "network (a hub with a receiver in a slot, a receiver, a charger and a remote\n"
               "unit), moves some of their values, sends one setting and lets the remote unit\n"
               "fall silent for a while; nothing leaves the machine.  A device the engine\n"
               "reports dead is asked to reconnect once a second until it answers.\n"
               "\n"
               "  --seconds N        stop after N seconds (default: %g with the simulated site,\n"
               "                     until interrupted with --segment; 0: until interrupted)\n"
               "  --segment A/M      search the segment of local address A with mask M, dotted\n"
               "                     (192.168.1.20/255.255.255.0) or as a prefix length\n"
               "                     (192.168.1.20/24); repeatable; no simulator runs\n"
               "  --reply-timeout MS how long discovery waits for a reply (default: 1000 on\n"
               "                     real segments, %u with the simulated site)\n"
               "  --send-settings    also send the demonstration setting to a receiver found on a\n"
               "                     real segment (never done without it)\n"
               "  --record FOLDER    record the receivers' RF levels during the run and save the\n"
               "                     recordings into FOLDER (made when missing) on exit\n"
               "  --log PATH         write the engine's debug log (level 2) to PATH\n"
               "  --help             show this text\n"
               "\n"
               "Ctrl+C (SIGINT) or SIGTERM stops it in order.\n",
               kSimulatorSeconds, static_cast<unsigned>(kSimulatorReplyTimeoutMs));
}

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    switch (ParseCommonOption(argc, argv, i, options, error)) {
      case OptionResult::kTaken:
        continue;
      case OptionResult::kBad:
        return false;
      case OptionResult::kNotCommon:
        break;
    }
    const std::string arg = argv[i];
    if (arg == "--record") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = "--record wants a folder";
        return false;
      }
      options.recordFolder = argv[++i];
    } else {
      error = "unknown argument '" + arg + "'";
      return false;
    }
  }
  return true;
}

// --- The simulated site ------------------------------------------------------------

struct Site : SimulatedSite {
  // Loopback answers at once: the site's remote unit is polled ten times a
  // second and waited for 100 ms without retries, so that its silence is
  // found within a second.
  static ctyx::CPollingConfig Polling() {
    ctyx::CPollingConfig config;
    config.SetStatusPollingInterval(ctyx::DT_ZSN, 100);
    config.SetWaitResponseTimeout(ctyx::DT_ZSN, 100);
    config.SetRequestRetryCount(ctyx::DT_ZSN, 0);
    return config;
  }
};

bool Due(std::uint32_t tick) {
  return static_cast<std::int32_t>(tyxglib::GetClock().TickCount() - tick) >= 0;
}

// The recording files of a folder with their modification times.
std::map<std::string, std::filesystem::file_time_type> Recordings(const std::string& folder) {
  std::map<std::string, std::filesystem::file_time_type> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".srd3") continue;
    std::error_code timeError;
    files[entry.path().filename().string()] = entry.last_write_time(timeError);
  }
  return files;
}

// Saves every registered receiver's recording into the folder and prints
// the files the save wrote.  The save is queued for the engine's command
// thread; the request behind it returns once the save is done.
void SaveRecordings(CTessalyEngine& engine, const std::string& folder) {
  const auto before = Recordings(folder);
  if (!engine.gr_SaveAsSRDFile(folder.c_str())) {
    Print("record", "the save could not be queued");
    return;
  }
  delete engine.GetDevice(0);
  int saved = 0;
  for (const auto& [name, time] : Recordings(folder)) {
    const auto old = before.find(name);
    if (old != before.end() && old->second == time) continue;
    Print("saved", "%s", Escaped((std::filesystem::path(folder) / name).string()).c_str());
    ++saved;
  }
  if (saved == 0) Print("record", "no recording saved into %s", Escaped(folder).c_str());
}

bool DeadlinePassed(bool bounded, std::uint32_t deadline) { return bounded && Due(deadline); }

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "tessaly_host: %s\n\n", error.c_str());
    PrintUsage(stderr);
    return kExitUsage;
  }
  if (options.help) {
    PrintUsage(stdout);
    return kExitOk;
  }
  g_startTick = tyxglib::GetClock().TickCount();
  const bool simulated = options.segments.empty();
  const double seconds = options.seconds >= 0 ? options.seconds : (simulated ? kSimulatorSeconds : 0);
  const bool bounded = seconds > 0;
  const std::uint32_t deadline = g_startTick + static_cast<std::uint32_t>(seconds * 1000);
  if (!options.recordFolder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(options.recordFolder, error);
    if (!std::filesystem::is_directory(options.recordFolder, error)) {
      std::fprintf(stderr, "tessaly_host: cannot make the folder %s\n", options.recordFolder.c_str());
      return kExitFailure;
    }
  }
  tyxglib::InstallStopRequestHandler();
  if (!options.logPath.empty() && !CTessalyEngine::StartLogger(options.logPath.c_str(), 2)) {
    std::fprintf(stderr, "tessaly_host: cannot write the log %s\n", options.logPath.c_str());
  }

  std::unique_ptr<Site> site;
  ctyx::CDeviceFinderParam param(true, 1,
                                 options.replyTimeoutMs != 0 ? options.replyTimeoutMs
                                 : simulated                 ? kSimulatorReplyTimeoutMs
                                             : ctyx::CDeviceFinderParam::kDefaultWaitResponseTimeout);
  if (simulated) {
    // Nothing of the simulated site may leave the loopback network.
    tyxglib::SetLoopbackOnly(true);
    sim::LoopbackSubnet& subnet = sim::LoopbackSubnet::ForThisProcess();
    site = std::make_unique<Site>();
    if (!subnet.IsBroadcastBound() || !site->Start()) {
      std::fprintf(stderr, "tessaly_host: the simulated site could not start on %s\n",
                   subnet.BroadcastAddress().c_str());
      return kExitFailure;
    }
    Print("simulate", "site on %s/24: hub %s (slot 1: receiver %s), receiver %s, charger %s, remote unit %s",
          subnet.Address(0).c_str(), site->hub.GetAddress().c_str(), site->mounted->GetAddress().c_str(),
          site->rx.GetAddress().c_str(), site->qh.GetAddress().c_str(), site->zsn.GetAddress().c_str());
    param.AddNetworkSegment(subnet.LocalAddress().c_str(), sim::LoopbackSubnet::Mask());
  } else {
    for (const auto& [address, mask] : options.segments)
      param.AddNetworkSegment(address.c_str(), mask.c_str());
  }

  HostClient client;
  CTessalyEngine engine;
  if (!engine.Initialize(ctyx::Location::Japan, "", simulated ? Site::Polling() : ctyx::CPollingConfig(),
                         &client)) {
    std::fprintf(stderr, "tessaly_host: the engine did not initialise\n");
    return kExitFailure;
  }
  Print("engine", "initialised");
  if (!options.recordFolder.empty()) {
    const bool recording = engine.gr_StartGNXStatusRecorder();
    Print("record", recording ? "recording; saved into %s on exit" : "the recorder did not start (%s)",
          Escaped(options.recordFolder).c_str());
  }
  engine.OnLine();
  Print("engine", "online");
  engine.DetectDevice(param);
  const bool ended = client.WaitForEnd(bounded ? deadline : g_startTick - 1 + 0x7FFFFFFF);
  // Online, each device is announced after its first poll: give them a moment.
  tyxglib::Event(true).Wait(simulated ? 300 : 1000);
  const std::vector<HostClient::Found> found = client.Detected();
  if (ended && found.empty()) {
    Print("detect", "nothing found; watching until %s", bounded ? "the time is up" : "stopped");
  }
  std::uint32_t receiver = 0;
  std::uint32_t remote = 0;
  for (const HostClient::Found& f : found) {
    if (!engine.RegisterDevice(f.handle)) continue;
    if (f.type == ctyx::DT_GNX && receiver == 0) receiver = f.handle;
    if (f.type == ctyx::DT_ZSN && remote == 0) remote = f.handle;
  }
  if (receiver != 0 && (simulated || options.sendSettings)) {
    const bool ok = engine.gnx_RECEIVER_NAME(receiver, "HOST RX");
    Print("command", "receiver #%u RECEIVER_NAME \"HOST RX\" %s", receiver, ok ? "acknowledged" : "refused");
  }

  const std::uint32_t registered = tyxglib::GetClock().TickCount();
  std::uint32_t nextChange = registered + 1000;
  std::uint8_t rssi = 40;
  // The remote unit's silence: 0 before it, 1 silent, 2 found dead, 3 over.
  int silence = 0;
  std::uint32_t wakeTick = 0;
  std::uint32_t nextReconnect = registered;
  std::set<std::uint32_t> reconnecting;  // the dead devices asked to reconnect
  while (!tyxglib::IsStopRequested() && !DeadlinePassed(bounded, deadline)) {
    tyxglib::Event(true).Wait(kTickMs);
    if (site && Due(nextChange)) {
      rssi = static_cast<std::uint8_t>(rssi + 7);
      site->rx.PatchRx(1, sim::gnx::kRxRssiA, {rssi});
      Print("simulate", "receiver %s: channel 1 RSSI a -> %u", site->rx.GetAddress().c_str(), rssi);
      nextChange += 1000;
    }
    const std::map<std::uint32_t, ctyx::DeviceType> dead = client.Dead();
    if (site && remote != 0) {
      if (silence == 0 && Due(registered + kSilenceAfterMs)) {
        site->zsn.Pause();
        Print("simulate", "remote unit %s stops answering", site->zsn.GetAddress().c_str());
        silence = 1;
      } else if (silence == 1 && dead.count(remote) != 0) {
        wakeTick = tyxglib::GetClock().TickCount() + kSilentAfterDeadMs;
        silence = 2;
      } else if (silence == 2 && Due(wakeTick)) {
        site->zsn.Resume();
        Print("simulate", "remote unit %s answers again", site->zsn.GetAddress().c_str());
        silence = 3;
      }
    }
    // A dead device is connected again only when asked: ask once a second,
    // saying so once for each time it went dead.
    for (auto it = reconnecting.begin(); it != reconnecting.end();) {
      it = dead.count(*it) != 0 ? std::next(it) : reconnecting.erase(it);
    }
    if (Due(nextReconnect)) {
      for (const auto& [handle, type] : dead) {
        if (engine.TryToReconnect(handle) && reconnecting.insert(handle).second) {
          Print("reconnect", "%s #%u, asked once a second until it answers", KindName(type), handle);
        }
      }
      nextReconnect = tyxglib::GetClock().TickCount() + kReconnectMs;
    }
  }
  const char* reason = tyxglib::IsStopRequested() ? tyxglib::GetStopRequestName() : "time is up";
  if (!options.recordFolder.empty()) SaveRecordings(engine, options.recordFolder);
  engine.OffLine();
  engine.Uninitialize();
  const int changes = client.changes_.load();
  const int updates = client.updates_.load();
  Print("summary", "%zu found, %d registered, %d change%s, %d full update%s; stopped (%s)", found.size(),
        client.registered_.load(), changes, changes == 1 ? "" : "s", updates, updates == 1 ? "" : "s",
        reason);
  if (site) {
    site->Stop();
  }
  CTessalyEngine::EndLogger();
  tyxglib::UninstallStopRequestHandler();
  return kExitOk;
}
