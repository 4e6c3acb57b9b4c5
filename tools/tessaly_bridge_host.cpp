// A console host of the managed bridge: everything it does with the engine
// goes through CorvaneTessalyEngine::TessalyEngine, as a desktop host's
// would.  It registers its notification function with TYXLIB_SetCallbackProc,
// initialises, goes online, detects the devices of a simulated site on this
// machine's loopback network (or of the segments it is given), registers
// them, fetches each small update's values with GetDeviceUpdateInfo, sends
// one setting, reads the receiver's status and its transmitter's
// information, and shuts down when its time is up or on Ctrl+C / SIGTERM.
//
// The notification function runs on engine threads: it only queues the
// code and its two integers, and the main thread does the rest, as a host
// hands notifications to its own thread.  Texts read from devices are
// printed with control characters escaped.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "bridge/CClientCallback.h"
#include "bridge/DeviceFinderParam.h"
#include "bridge/Enumerations.h"
#include "bridge/PollingConfig.h"
#include "bridge/TessalyEngine.h"
#include "bridge/TyxDeviceGNX.h"
#include "foundation/platform/Socket.h"
#include "foundation/platform/StopRequest.h"
#include "testing/LoopbackSubnet.h"
#include "tools/HostConsole.h"

namespace {

using namespace CorvaneTessalyEngine;
using namespace host_console;
using Clock = std::chrono::steady_clock;

// Upper bound of one Inbox::Take wait, and so the pace of Run: with no notification arriving, a
// stop request, the deadline or a timed condition is still looked at about every 50 ms.
constexpr auto kTick = std::chrono::milliseconds(50);
constexpr const char* kSettingName = "BRIDGE RX";

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// code added later. A value outside the list ends at "unknown".
const char* CodeName(Notification code) {
  switch (code) {
    case Notification::DetectDeviceBegin:
      return "DetectDeviceBegin";
    case Notification::DetectDeviceProgress:
      return "DetectDeviceProgress";
    case Notification::DetectDeviceEnd:
      return "DetectDeviceEnd";
    case Notification::LoadedDeviceBegin:
      return "LoadedDeviceBegin";
    case Notification::LoadedDeviceEnd:
      return "LoadedDeviceEnd";
    case Notification::DeviceDetected:
      return "DeviceDetected";
    case Notification::DeviceRegistered:
      return "DeviceRegistered";
    case Notification::DeviceUnregistered:
      return "DeviceUnregistered";
    case Notification::DeviceUnregisteredAll:
      return "DeviceUnregisteredAll";
    case Notification::DeviceUpdatedAlmostAll:
      return "DeviceUpdatedAlmostAll";
    case Notification::DeviceUpdatedSmall:
      return "DeviceUpdatedSmall";
    case Notification::DeviceDeadOrAlive:
      return "DeviceDeadOrAlive";
    case Notification::SaveSRDFileBegin:
      return "SaveSRDFileBegin";
    case Notification::SaveSRDFileProgress:
      return "SaveSRDFileProgress";
    case Notification::SaveSRDFileEnd:
      return "SaveSRDFileEnd";
    case Notification::DeviceFirstPolling:
      return "DeviceFirstPolling";
  }
  return "unknown";
}

const char* KindName(TypeOfDevice type) {
  switch (type) {
    case TypeOfDevice::GNX:
      return "receiver";
    case TypeOfDevice::ZSN:
      return "remote unit";
    case TypeOfDevice::ZQ:
      return "hub";
    case TypeOfDevice::QH:
      return "charger";
    default:
      return "device";
  }
}

// --- Notifications ------------------------------------------------------------------

struct Received {
  // The code decides what the two integers mean. A handle travels as int, in param1 or param2
  // depending on the code, and is cast back to std::uint32_t before it is used.
  Notification code;
  int param1;
  int param2;
};

// What the host function hands to the main thread.
class Inbox {
 public:
  // The engine is given a plain function pointer with no context argument, so Proc needs a
  // process-wide way to reach the queue. A function-local static is built once, even if two
  // threads arrive here first together.
  static Inbox& Instance() {
    static Inbox inbox;
    return inbox;
  }
  // The registered function: on an engine thread, it only queues.
  static void Proc(Notification code, int param1, int param2) { Instance().Put({code, param1, param2}); }

  void Put(const Received& received) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(received);
    }
    // Notified after the lock is released, so the woken main thread does not run straight into a
    // mutex that is still held.
    changed_.notify_one();
  }
  // What arrived, waiting up to one tick for something.
  std::deque<Received> Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate makes the wait return at once when something is already queued and ignores
    // spurious wake-ups. On a time-out the queue is still empty and the caller gets an empty
    // deque.
    changed_.wait_for(lock, kTick, [this] { return !queue_.empty(); });
    std::deque<Received> taken;
    // Swapping empties the queue in constant time, so engine threads are held up only briefly. The
    // slow part, printing and fetching, happens later without the mutex.
    taken.swap(queue_);
    return taken;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Received> queue_;
};

// --- Options ------------------------------------------------------------------------

using Options = CommonOptions;

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: tessaly_bridge_host [--seconds N] [--segment ADDRESS/MASK]... [--reply-timeout MS]\n"
               "                           [--send-settings] [--log PATH] [--help]\n"
               "\n"
               "A host of the managed bridge: through CorvaneTessalyEngine::TessalyEngine alone it\n"
               "detects the devices of the network segments given, registers them, goes online,\n"
               "prints every notification with the values it fetches for it, sends one setting\n"
               "and reads a receiver's status.  Without --segment it first starts a simulated\n"
               "site on this machine's loopback network; nothing leaves the machine.\n"
               "\n"
               "  --seconds N        stop after N seconds (default: %g with the simulated site,\n"
               "                     until interrupted with --segment; 0: until interrupted)\n"
               "  --segment A/M      search the segment of local address A with mask M, dotted\n"
               "                     or a prefix length (192.168.1.20/24); repeatable; no simulator runs\n"
               "  --reply-timeout MS how long discovery waits for a reply (default: 1000 on\n"
               "                     real segments, %u with the simulated site)\n"
               "  --send-settings    also send the setting (a receiver name) on a real segment\n"
               "  --log PATH         write the engine's debug log (level 2) to PATH\n"
               "  --help             show this text\n",
               kSimulatorSeconds, kSimulatorReplyTimeoutMs);
}

// The index goes to ParseCommonOption by reference because an option with a value uses two
// arguments. For "--seconds 3" at i = 1 the call leaves i at 2, and the loop's increment moves on
// to 3.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    switch (ParseCommonOption(argc, argv, i, options, error)) {
      case OptionResult::kTaken:
        break;
      case OptionResult::kBad:
        return false;
      case OptionResult::kNotCommon:
        error = "unknown argument '" + std::string(argv[i]) + "'";
        return false;
    }
  }
  return true;
}

// --- The simulated site -------------------------------------------------------------

using Site = SimulatedSite;

// --- The host -----------------------------------------------------------------------

class Host {
 public:
  // Only a reference is kept, so the engine must outlive the host; main declares the engine first.
  explicit Host(TessalyEngine& engine) : engine_(engine) {}

  // Prints one notification and does what a host does with it.
  // Device events carry (engine device type, handle); updates, first polls
  // and dead or alive (handle, mask / 0 / alive).
  void Handle(const Received& n) {
    switch (n.code) {
      case Notification::DetectDeviceEnd:
        // Ends the first Run in main, which waits on DetectionEnded.
        detectionEnded_ = true;
        Print("notify", "%s (%d, %d)", CodeName(n.code), n.param1, n.param2);
        break;
      case Notification::DeviceDetected:
        // Kept in order of arrival. Main walks this list once, after the settling wait, so a
        // device announced later is printed but not registered.
        detected_.push_back(static_cast<std::uint32_t>(n.param2));
        PrintDevice(n);
        break;
      case Notification::DeviceRegistered:
        ++registered_;
        PrintDevice(n);
        break;
      case Notification::DeviceUpdatedSmall:
        // The values come with GetDeviceUpdateInfo, merged per device; an
        // earlier fetch may already have taken them.
        Print("notify", "%s (%d, %d)", CodeName(n.code), n.param1, n.param2);
        FetchUpdates(static_cast<std::uint32_t>(n.param1));
        break;
      case Notification::DeviceUpdatedAlmostAll:
        ++fullUpdates_;
        Print("notify", "%s (%d, 0x%06X) #%u", CodeName(n.code), n.param1, static_cast<unsigned>(n.param2),
              static_cast<unsigned>(n.param1));
        break;
      default:
        Print("notify", "%s (%d, %d)", CodeName(n.code), n.param1, n.param2);
        break;
    }
  }

  void FetchUpdates(std::uint32_t handle) {
    // Null means there is nothing to show, which happens when an earlier fetch already took the
    // values this notification was about.
    const std::unique_ptr<DeviceUpdateInfomation> info = engine_.GetDeviceUpdateInfo(handle);
    if (!info) return;
    for (std::int32_t i = 0; i < info->get_Count(); ++i) {
      const DeviceUpdateValue& v = *info->Item(i);
      ++values_;
      if (v.get_IsInteger()) {
        Print("update", "#%u  %s = %d", handle, Escaped(v.get_XPath()).c_str(), v.get_ValueInteger());
      } else {
        // Escaped returns a temporary string. Its c_str() stays valid because the temporary lives
        // until the whole Print call is over; a pointer stored beforehand would dangle.
        Print("update", "#%u  %s = \"%s\"", handle, Escaped(v.get_XPath()).c_str(),
              Escaped(v.get_ValueString()).c_str());
      }
    }
  }

  // The receiver's snapshot and its channel 1 transmitter's information.
  void ReadStatus(std::uint32_t handle) {
    const std::unique_ptr<TyxDevice> device = engine_.GetDevice(handle);
    // The cast of a null pointer is null too, so one test covers both a handle the engine no
    // longer knows and a device that is not a receiver.
    const auto* gnx = dynamic_cast<const TyxDeviceGNX*>(device.get());
    if (gnx == nullptr) {
      Print("status", "receiver #%u: no snapshot", handle);
      return;
    }
    const GNXRxStatus& rx = gnx->get_StatusChannel1().get_RxStatus();
    Print("status", "receiver #%u %s name \"%s\" alive %d, channel 1: RSSI a %u b %u, QL %u", handle,
          gnx->get_IPAddress().c_str(), Escaped(gnx->get_CommonStatus().get_RECEIVER_NAME()).c_str(),
          gnx->get_Alive() ? 1 : 0, rx.get_RSSI_a(), rx.get_RSSI_b(), rx.get_QL());
    const std::unique_ptr<GnzInformation> info = engine_.gnx_get_GNZ_INFORMATION(handle, TypeOfChannel::CH_1);
    if (info) {
      std::string powers;
      for (std::uint16_t power : info->get_RF_POWER_TABLE()) {
        // Only the low ten bits are the printed power, so a value is at most 1023. An entry of
        // 0x0432 prints as 0x032, which is 50.
        powers += (powers.empty() ? "" : ", ") + std::to_string(power & 0x3FF);
      }
      // The attenuation limits are read as signed bytes: 0xFA prints as -6, not 250.
      Print("query", "receiver #%u channel 1 transmitter: band %d, RF powers %s mW, attenuation %d to %d",
            handle, static_cast<int>(info->get_BAND_CODE()), powers.c_str(),
            static_cast<std::int8_t>(info->get_ATT_MIN()), static_cast<std::int8_t>(info->get_ATT_MAX()));
    }
  }

  bool DetectionEnded() const { return detectionEnded_; }
  const std::vector<std::uint32_t>& Detected() const { return detected_; }
  // Counts DeviceRegistered notifications, not successful RegisterDevice calls, so it follows what
  // the engine announced.
  int registered_ = 0;
  int fullUpdates_ = 0;
  int values_ = 0;

 private:
  void PrintDevice(const Received& n) {
    const auto handle = static_cast<std::uint32_t>(n.param2);
    // The engine may have no such device any more when the notification is handled. The line then
    // falls back to the word "device" and an empty address.
    const std::unique_ptr<TyxDevice> device = engine_.GetDevice(handle);
    Print("notify", "%s (%d, %d) %s #%u %s", CodeName(n.code), n.param1, n.param2,
          device ? KindName(device->get_Type()) : "device", handle,
          device ? Escaped(device->get_IPAddress()).c_str() : "");
  }

  TessalyEngine& engine_;
  bool detectionEnded_ = false;
  std::vector<std::uint32_t> detected_;
};

// The flag is needed because a run without a limit has 0 seconds, and its deadline is already past
// when the first Run starts.
bool TimeIsUp(bool bounded, Clock::time_point deadline) { return bounded && Clock::now() >= deadline; }

// Hands what arrived to the host until the condition holds, the time is up
// or a stop is requested.
template <class F>
bool Run(Host& host, bool bounded, Clock::time_point deadline, F&& done) {
  // The condition is tested first, so a phase that is already complete returns true even after a
  // stop. Once a stop or the deadline has come, each later Run evaluates its condition once and
  // returns. The condition also serves as a hook for timed work, as the last Run in main shows.
  while (!done()) {
    if (tyxglib::IsStopRequested() || TimeIsUp(bounded, deadline)) return false;
    // Handle runs without the inbox mutex, so it may call the engine, and a notification raised
    // during that call can still be queued.
    for (const Received& n : Inbox::Instance().Take()) host.Handle(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "tessaly_bridge_host: %s\n\n", error.c_str());
    PrintUsage(stderr);
    return kExitUsage;
  }
  if (options.help) {
    PrintUsage(stdout);
    return kExitOk;
  }
  const bool simulated = options.segments.empty();
  // Below 0 means the option was not given. Without arguments this yields 5 s; with --segment
  // alone, or with an explicit --seconds 0, it yields 0, which means until interrupted.
  const double seconds = options.seconds >= 0 ? options.seconds : (simulated ? kSimulatorSeconds : 0);
  const bool bounded = seconds > 0;
  // Taken before the engine and the site start, so their start-up and the detection count against
  // the time. The largest value ParseSeconds accepts, 31,622,400 s, is about 3.2e16 ns and fits a
  // 64-bit nanosecond clock.
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  tyxglib::InstallStopRequestHandler();

  TessalyEngine engine;
  // A log that cannot be opened costs only a message; the run goes on without it.
  if (!options.logPath.empty() && !engine.StartLogger(options.logPath, 2)) {
    std::fprintf(stderr, "tessaly_bridge_host: cannot write the log %s\n", options.logPath.c_str());
  }
  DeviceFinderParam param;
  std::unique_ptr<Site> site;
  if (simulated) {
    // Nothing of the simulated site may leave the loopback network.
    tyxglib::SetLoopbackOnly(true);
    sim::LoopbackSubnet& subnet = sim::LoopbackSubnet::ForThisProcess();
    // Built only for a simulated run. Further down, a non-null site is what tells the simulated
    // case from real segments.
    site = std::make_unique<Site>();
    if (!subnet.IsBroadcastBound() || !site->Start()) {
      std::fprintf(stderr, "tessaly_bridge_host: the simulated site could not start on %s\n",
                   subnet.BroadcastAddress().c_str());
      return kExitFailure;
    }
    Print("simulate", "site on %s/24: hub %s (slot 1: receiver %s), receiver %s, charger %s, remote unit %s",
          subnet.Address(0).c_str(), site->hub.GetAddress().c_str(), site->mounted->GetAddress().c_str(),
          site->rx.GetAddress().c_str(), site->qh.GetAddress().c_str(), site->zsn.GetAddress().c_str());
    param.set_WaitResponseTimeout(static_cast<std::int32_t>(kSimulatorReplyTimeoutMs));
    param.AddNetworkSegment(subnet.LocalAddress(), sim::LoopbackSubnet::Mask());
  } else {
    for (const auto& [address, mask] : options.segments) param.AddNetworkSegment(address, mask);
  }
  // Applied after the simulator's own time-out so that an explicit --reply-timeout wins in both
  // cases. With neither, the parameter object's default stays.
  if (options.replyTimeoutMs != 0) param.set_WaitResponseTimeout(static_cast<std::int32_t>(options.replyTimeoutMs));

  // Registered before Initialize and removed after Uninitialize, so notifications raised while the
  // engine starts or shuts down also reach the inbox.
  TYXLIB_SetCallbackProc(&Inbox::Proc);
  Host host(engine);
  if (!engine.Initialize(TypeOfLocation::Japan, "", PollingConfig())) {
    std::fprintf(stderr, "tessaly_bridge_host: the engine did not initialise\n");
    TYXLIB_SetCallbackProc(nullptr);
    return kExitFailure;
  }
  Print("engine", "initialised");
  Print("engine", engine.OnLine() ? "online" : "did not go online");
  if (!engine.DetectDevice(param)) Print("detect", "the detection did not start");
  Run(host, bounded, deadline, [&] { return host.DetectionEnded(); });
  // Online, a device is announced after its first poll: give them a moment.
  const Clock::time_point settle = Clock::now() + std::chrono::milliseconds(simulated ? 300 : 1000);
  // Waits through Run instead of sleeping, because the DeviceDetected notifications it waits for
  // are added to the list only when Handle sees them.
  Run(host, bounded, deadline, [&] { return Clock::now() >= settle; });
  // Said only when the detection really ended; one cut short by a stop or the deadline proves
  // nothing about the segment.
  if (host.DetectionEnded() && host.Detected().empty()) Print("detect", "nothing found");

  std::uint32_t receiver = 0;
  // The list cannot change under this loop: notifications raised by RegisterDevice are only
  // queued, and Handle runs only inside Run and at the final drain.
  for (std::uint32_t handle : host.Detected()) {
    const std::unique_ptr<TyxDevice> device = engine.GetDevice(handle);
    if (!engine.RegisterDevice(handle)) continue;
    // The first receiver that registers is used for the setting and the status; 0 stands for none
    // yet.
    if (device && device->get_Type() == TypeOfDevice::GNX && receiver == 0) receiver = handle;
  }
  // The setting overwrites the receiver's name, so on a real segment it is sent only with
  // --send-settings.
  if (receiver != 0 && (simulated || options.sendSettings)) {
    const bool ok = engine.gnx_RECEIVER_NAME(receiver, kSettingName);
    Print("command", "receiver #%u gnx_RECEIVER_NAME \"%s\" %s", receiver, kSettingName,
          ok ? "acknowledged" : "refused");
  }
  bool statusRead = false;
  Clock::time_point statusAt = Clock::now() + std::chrono::milliseconds(500);
  Clock::time_point nextChange = Clock::now() + std::chrono::seconds(1);
  std::uint8_t rssi = 40;
  // The condition always returns false, so this phase ends only on a stop or at the deadline. It
  // acts as a timer that is looked at on each pass.
  Run(host, bounded, deadline, [&] {
    const Clock::time_point now = Clock::now();
    if (!statusRead && receiver != 0 && now >= statusAt) {
      host.ReadStatus(receiver);
      statusRead = true;
    }
    if (site && now >= nextChange) {
      // The sum is an int, and the cast brings it back to a byte, which wraps: 40 becomes 47 on
      // the first change, and after 250 comes 257 - 256 = 1.
      rssi = static_cast<std::uint8_t>(rssi + 7);
      site->rx.PatchRx(1, sim::gnx::kRxRssiA, {rssi});
      Print("simulate", "receiver %s: channel 1 RSSI a -> %u", site->rx.GetAddress().c_str(), rssi);
      // Advanced from the previous due time, not from now, so late passes do not add up to a
      // drift.
      nextChange += std::chrono::seconds(1);
    }
    return false;
  });
  // Read before the shutdown, so that a Ctrl+C during it does not change the reason given in the
  // summary.
  const char* reason = tyxglib::IsStopRequested() ? tyxglib::GetStopRequestName() : "time is up";
  engine.OffLine();
  engine.Uninitialize();
  TYXLIB_SetCallbackProc(nullptr);
  // Collects what the shutdown itself reported, so the summary's counts include it. The engine is
  // already uninitialised here, and the handlers cope with a null device or update.
  for (const Received& n : Inbox::Instance().Take()) host.Handle(n);
  Print("summary", "%zu found, %d registered, %d values fetched, %d full updates; stopped (%s)",
        host.Detected().size(), host.registered_, host.values_, host.fullUpdates_, reason);
  // Stopped after the engine, so the simulated devices keep answering until nothing polls them.
  if (site) site->Stop();
  engine.EndLogger();
  tyxglib::UninstallStopRequestHandler();
  return kExitOk;
}
