// The demo host: finds the devices of the network segments it is given (or,
// without any, of a simulated site it starts on this machine's loopback
// network), polls each one through the Poller and prints, live, what it finds
// and what changes, until it is stopped or its time is up.
//
// Everything the engine reports arrives on engine threads; those only queue
// it, and the main thread merges each device copy into its own stored copy
// (as the engine core's DataAccess thread does) and prints the properties
// that the merge lists as changed.  So the engine's callbacks never wait for
// anything, and the output never interleaves.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "devices/comm/CDeviceFinderParam.h"
#include "devices/comm/CPollingConfig.h"
#include "devices/comm/DeviceFinder.h"
#include "devices/comm/DeviceFinderCallback.h"
#include "devices/comm/Poller.h"
#include "devices/comm/PollerCallback.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceQH.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/CDeviceZSN.h"
#include "devices/model/CTyxDevice.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/ModifiedInfoMask.h"
#include "devices/model/ModifiedValue.h"
#include "foundation/DateTime.h"
#include "foundation/Logger.h"
#include "foundation/platform/Clock.h"
#include "foundation/platform/Event.h"
#include "foundation/platform/Lock.h"
#include "foundation/platform/Socket.h"
#include "foundation/platform/StopRequest.h"
#include "testing/LoopbackSubnet.h"
#include "testing/SimCharger.h"
#include "testing/SimHub.h"
#include "testing/SimReceiver.h"
#include "testing/SimRemoteUnit.h"

namespace {

using ctyx::CTyxDevice;
using ctyx::DeviceType;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr double kSimulatorSeconds = 5.0;
constexpr double kMaxSeconds = 366.0 * 24 * 3600;
constexpr std::uint32_t kSimulatorReplyTimeoutMs = 250;
constexpr std::uint32_t kMaxReplyTimeoutMs = 60000;
// A receiver that answers discovery may sit in a hub's slot; it is given a
// worker of its own only once every hub found has reported its slots, or
// after this long.
constexpr std::uint32_t kHubSlotsWaitMs = 3000;
// The main thread's longest sleep: how soon it notices a stop request.
constexpr std::uint32_t kTickMs = 50;

// ---------------------------------------------------------------------------
// Output

std::uint32_t g_startTick = 0;

// Unsigned subtraction stays right when the 32-bit tick count wraps once: a start of 0xFFFFFF00
// and a present value of 0x00000100 give 0x200, that is 512 ms.
std::uint32_t ElapsedMs() { return tyxglib::GetClock().TickCount() - g_startTick; }

// One line: elapsed seconds, a tag, the text.  Flushed, so a pipe sees it live.
void Print(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Has no lock because it is called from the main thread only; engine threads must queue a Report
// instead. Text beyond 1023 characters is cut. The finished text goes through "%s", so a percent
// sign in a device's name is not read as a format.
void Print(const char* tag, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::printf("[%8.3f] %-10s %s\n", ElapsedMs() / 1000.0, tag, text);
  std::fflush(stdout);
}

const char* KindName(DeviceType type) {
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

const char* ModelName(ctyx::Model model) {
  switch (model) {
    case ctyx::Model::GNX_K10:
      return "GNX-K10";
    case ctyx::Model::ZSN_10:
      return "ZSN-10";
    case ctyx::Model::GNX_K20:
      return "GNX-K20";
    case ctyx::Model::GNX_K20V:
      return "GNX-K20V";
    case ctyx::Model::ZQ_10:
      return "ZQ-10";
    case ctyx::Model::GNX_J10V:
      return "GNX-J10V";
    case ctyx::Model::GNX_K30:
      return "GNX-K30";
    case ctyx::Model::QH_HVM1:
      return "QH-HVM1";
    default:
      return "unknown model";
  }
}

// "receiver #4"
std::string Label(DeviceType type, std::uint32_t handle) {
  return std::string(KindName(type)) + " #" + std::to_string(handle);
}

// "1 hub", "3 hubs"
std::string Count(std::uint64_t n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string FormatValue(const ctyx::ModifiedValue& value) {
  // Large enough for any finite float at two decimals: the biggest has 39 digits, and with sign,
  // point and decimals that makes 43 characters.
  char text[64];
  switch (value.GetType()) {
    case ctyx::ModifiedValue::VT_STRING:
      return "\"" + value.Get() + "\"";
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
      // The types not listed above are all shown through their 32-bit integer form, so a new type
      // needs its own case if that form would lose something.
      return std::to_string(value.GetValueAsInt32());
  }
}

// The name the unit reports of itself.
std::string UnitName(const CTyxDevice& device) {
  // The casts below are unchecked: they rely on GetType agreeing with the object's real class.
  switch (device.GetType()) {
    case ctyx::DT_GNX:
      return static_cast<const ctyx::CDeviceGNX&>(device).GetCommonStatus().get_RECEIVER_NAME();
    case ctyx::DT_ZQ:
      return static_cast<const ctyx::CDeviceZQ&>(device).GetCommonStatus().get_ZQ_NAME();
    case ctyx::DT_QH:
      return static_cast<const ctyx::CDeviceQH&>(device).GetCommonStatus().get_QH_NAME();
    case ctyx::DT_ZSN:
      return static_cast<const ctyx::CDeviceZSN&>(device).GetCommonStatus().get_ZSN_NAME();
    default:
      return "";
  }
}

// ---------------------------------------------------------------------------
// Options

struct Segment {
  std::string address;
  // In dotted form, whichever way it was given on the command line, since ParseSegment rewrites a
  // prefix length.
  std::string mask;
};

struct Options {
  double seconds = -1;  // below 0: not given
  std::vector<Segment> segments;
  std::string logPath;
  std::uint32_t replyTimeoutMs = 0;  // 0: not given
  bool help = false;
};

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: tessaly_demo [--seconds N] [--segment ADDRESS/MASK]... [--reply-timeout MS]\n"
               "                    [--log PATH] [--help]\n"
               "\n"
               "Finds the devices of the network segments given, polls each one and prints,\n"
               "line by line and stamped with elapsed seconds, what it finds and what changes.\n"
               "Without --segment it first starts a simulated site on this machine's loopback\n"
               "network (a hub with two receivers in its slots, a receiver, a charger and a\n"
               "remote unit), changes some of their values over time and sends one setting\n"
               "command, and nothing leaves the machine.\n"
               "\n"
               "  --seconds N        stop after N seconds (default: %g with the simulated site,\n"
               "                     until interrupted with --segment; 0: until interrupted)\n"
               "  --segment A/M      search the segment of local address A with mask M, given\n"
               "                     dotted (192.168.1.20/255.255.255.0) or as a prefix\n"
               "                     length (192.168.1.20/24); repeatable; no simulator runs\n"
               "  --reply-timeout MS how long discovery waits for a reply (default: 1000 on\n"
               "                     real segments, %u with the simulated site)\n"
               "  --log PATH         write the engine's debug log (level 2) to PATH\n"
               "  --help             show this text\n"
               "\n"
               "Ctrl+C (SIGINT) or SIGTERM stops it in order.\n",
               kSimulatorSeconds, static_cast<unsigned>(kSimulatorReplyTimeoutMs));
}

// Stores the result only on success. errno has to be cleared first because strtod sets it on a
// range error but never resets it. An unmoved end pointer catches empty text, a leftover character
// catches input such as "5s", and isfinite is needed because strtod accepts "inf" and "nan".
bool ParseSeconds(const char* text, double& seconds) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || errno != 0 || !std::isfinite(value) || value < 0 ||
      value > kMaxSeconds) {
    return false;
  }
  seconds = value;
  return true;
}

// strtoul accepts a minus sign and negates the number, so where unsigned long has 64 bits
// "-18446744073709551615" would come out as 1 and pass the range test. The check of the first
// character rejects it.
bool ParseMilliseconds(const char* text, std::uint32_t& ms) {
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || text[0] == '-' || value < 1 ||
      value > kMaxReplyTimeoutMs) {
    return false;
  }
  ms = static_cast<std::uint32_t>(value);
  return true;
}

// Ones followed by zeros, at least one one (a mask of 0.0.0.0 would make the
// segment's broadcast the limited broadcast, which reaches every network).
bool IsContiguousMask(std::uint32_t networkOrder) {
  const std::uint32_t host = (networkOrder & 0xFF) << 24 | (networkOrder >> 8 & 0xFF) << 16 |
                             (networkOrder >> 16 & 0xFF) << 8 | networkOrder >> 24;
  const std::uint32_t inverted = ~host;
  return inverted != 0xFFFFFFFFu && (inverted & (inverted + 1)) == 0;
}

// Works on local strings and fills the segment only at the end, so a refused text leaves it
// untouched.
bool ParseSegment(const std::string& text, Segment& segment) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  const std::string address = text.substr(0, slash);
  std::string mask = text.substr(slash + 1);
  std::uint32_t value = 0;
  if (!tyxglib::ParseIPv4(address.c_str(), value)) return false;
  if (!mask.empty() && mask.find('.') == std::string::npos) {
    // At most two characters, all digits: after this std::stoi can neither throw nor overflow.
    if (mask.size() > 2 || mask.find_first_not_of("0123456789") != std::string::npos) return false;
    const int prefix = std::stoi(mask);
    if (prefix < 1 || prefix > 32) return false;
    // For a prefix of 24 the shift gives 0x000000FF and its inverse 0xFFFFFF00, written as
    // 255.255.255.0. A prefix of 32 is treated apart only to keep the two cases explicit; 0 was
    // refused above because shifting a 32-bit value by 32 or inverting nothing would not give a
    // usable mask.
    const std::uint32_t host = prefix == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> prefix);
    mask = std::to_string(host >> 24) + "." + std::to_string(host >> 16 & 0xFF) + "." +
           std::to_string(host >> 8 & 0xFF) + "." + std::to_string(host & 0xFF);
  }
  std::uint32_t maskValue = 0;
  if (!tyxglib::ParseIPv4(mask.c_str(), maskValue) || !IsContiguousMask(maskValue)) return false;
  segment.address = address;
  segment.mask = mask;
  return true;
}

// False with a message for anything it does not understand.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after --help, so a bad argument behind it is still reported as an error,
      // and main looks at the error before it looks at this flag.
      options.help = true;
    } else if (arg == "--seconds") {
      // The index moves only when a value exists, because the right-hand side is not evaluated
      // otherwise. A repeated option overwrites the earlier value, while --segment adds to the
      // list.
      if (!hasValue || !ParseSeconds(argv[++i], options.seconds)) {
        error = "--seconds wants a number of seconds from 0 up";
        return false;
      }
    } else if (arg == "--segment") {
      Segment segment;
      if (!hasValue || !ParseSegment(argv[++i], segment)) {
        error = "--segment wants ADDRESS/MASK, such as 192.168.1.20/255.255.255.0 or 192.168.1.20/24";
        return false;
      }
      options.segments.push_back(segment);
    } else if (arg == "--reply-timeout") {
      if (!hasValue || !ParseMilliseconds(argv[++i], options.replyTimeoutMs)) {
        error = "--reply-timeout wants milliseconds from 1 to " + std::to_string(kMaxReplyTimeoutMs);
        return false;
      }
    } else if (arg == "--log") {
      // An empty path is refused because an empty logPath stands for no log at all.
      if (!hasValue || argv[i + 1][0] == '\0') {
        error = "--log wants a file path";
        return false;
      }
      options.logPath = argv[++i];
    } else {
      error = "unknown argument '" + arg + "'";
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// What the engine's threads report, queued for the main thread

struct Report {
  enum Kind {
    kFinderStart,
    kFinderProgress,
    kFinderFound,
    kFinderEnd,
    kDeviceInfo,
    kFirstPolling,
    kDeadOrAlive
  };
  // Says which of the fields below are filled; the others keep their defaults.
  Kind kind = kFinderStart;
  DeviceType type = ctyx::DT_Unknown;
  std::uint32_t handle = 0;
  std::string address;
  // The pass number in a progress report, but the number of answers in kFinderEnd.
  std::int32_t step = 0;
  std::int32_t total = 0;
  std::uint32_t mask = 0;
  bool alive = false;
  // Set only for kDeviceInfo. Holding it by unique_ptr makes a Report movable but not copyable,
  // which is why reports are moved all the way to the handler.
  std::unique_ptr<CTyxDevice> device;  // a copy of the worker's device
};

// Both callback interfaces feed one queue, so the main thread sees discovery and polling reports
// in the order they were pushed. Engine threads enter through the overrides, and the main thread
// takes everything out through Take. The lock covers the queue and the RF counter.
class ReportQueue : public ctyx::PollerCallback, public ctyx::DeviceFinderCallback {
 public:
  void OnDeviceFinderStart() override { Push(Make(Report::kFinderStart)); }
  void OnDeviceFinderProgress(std::int32_t step, std::int32_t total) override {
    Report r = Make(Report::kFinderProgress);
    r.step = step;
    r.total = total;
    Push(std::move(r));
  }
  bool OnDeviceFinderDetectDevice(DeviceType type, const char* ipAddress) override {
    Report r = Make(Report::kFinderFound);
    r.type = type;
    // A std::string must not be built from a null pointer, so a missing address becomes an empty
    // one.
    r.address = ipAddress != nullptr ? ipAddress : "";
    Push(std::move(r));
    return true;
  }
  void OnDeviceFinderEnd(std::int32_t found) override {
    Report r = Make(Report::kFinderEnd);
    r.step = found;
    Push(std::move(r));
  }

  void OnPollerNotifyFirstPolling(CTyxDevice* device) override {
    if (device == nullptr) return;
    Push(About(Report::kFirstPolling, *device));
  }
  void OnPollerNotifyDeviceInfo(CTyxDevice* device, std::uint32_t modifiedMask, const tyxglib::DateTime&,
                                bool) override {
    if (device == nullptr) return;
    Report r = About(Report::kDeviceInfo, *device);
    r.mask = modifiedMask;
    // The worker's copy is valid only during the call.
    r.device = CTyxDevice::Clone(device);
    Push(std::move(r));
  }
  void OnPollerNotifyDeadOrAlive(CTyxDevice* device, bool alive, const tyxglib::DateTime&, bool) override {
    if (device == nullptr) return;
    Report r = About(Report::kDeadOrAlive, *device);
    r.alive = alive;
    Push(std::move(r));
  }
  void OnPollerNotifyRFValue(CTyxDevice*, ctyx::Channel, const std::int64_t*, int,
                             const ctyx::tagLogSRDataV5*) override {
    std::lock_guard<tyxglib::PlainLock> lock(lock_);
    // RF records are only counted for the summary. They are not queued and do not wake the main
    // thread.
    ++rfRecords_;
  }

  // Waits up to the time-out for a report; then everything queued.
  std::deque<Report> Take(std::uint32_t timeoutMs) {
    // Waits before taking the lock; waiting with it held would block the very Push that is to end
    // the wait. The outcome is ignored, since the queue is taken either way and is simply empty
    // after a quiet time-out.
    ready_.Wait(timeoutMs);
    std::lock_guard<tyxglib::PlainLock> lock(lock_);
    std::deque<Report> taken;
    taken.swap(reports_);
    return taken;
  }
  std::uint64_t GetRFRecordCount() {
    std::lock_guard<tyxglib::PlainLock> lock(lock_);
    return rfRecords_;
  }

 private:
  static Report Make(Report::Kind kind) {
    Report r;
    r.kind = kind;
    return r;
  }
  // Copies type, handle and address during the callback, so the report no longer depends on the
  // worker's device when the main thread reads it.
  static Report About(Report::Kind kind, const CTyxDevice& device) {
    Report r = Make(kind);
    r.type = device.GetType();
    r.handle = device.GetHandle();
    r.address = device.GetIPAddress();
    return r;
  }
  void Push(Report report) {
    {
      std::lock_guard<tyxglib::PlainLock> lock(lock_);
      reports_.push_back(std::move(report));
    }
    // Signalled once the report is in the queue; the other way round, the main thread could wake,
    // find nothing and go back to waiting.
    ready_.Set();
  }

  tyxglib::PlainLock lock_;
  std::deque<Report> reports_;
  std::uint64_t rfRecords_ = 0;
  // One signal may stand for several reports, which is why Take empties the whole queue.
  tyxglib::Event ready_{false, false};
};

// ---------------------------------------------------------------------------
// The simulated site

class SimulatedSite {
 public:
  static constexpr const char* kCommandName = "DEMO RX";

  // Covers the early returns, including a Start that failed half-way with some units already
  // running.
  ~SimulatedSite() { Stop(); }

  bool Start(std::string& error) {
    sim::LoopbackSubnet& subnet = sim::LoopbackSubnet::ForThisProcess();
    if (!subnet.IsBroadcastBound()) {
      error = "could not bind a loopback segment's broadcast address on the discovery ports";
      return false;
    }
    hub_ = std::make_unique<sim::SimHub>();
    // The hub hosts its receivers; the site keeps a share to change their values.
    std::shared_ptr<sim::SimReceiver> made;
    // The factory captures the local pointer by reference, so it must not outlive Start; it is
    // removed from the hub below once both receivers are made.
    hub_->SetReceiverFactory([&made](const std::string& address) {
      made = std::make_shared<sim::SimReceiver>(address, sim::gnx::kModelK10);
      return std::shared_ptr<sim::SimDevice>(made);
    });
    for (int i = 0; i < 2; ++i) {
      hub_->HostReceiver();
      // Relies on HostReceiver having called the factory, which left the new receiver in the local
      // pointer.
      mounted_[i] = made;
      mounted_[i]->PatchCommon(sim::gnx::kReceiverName, Padded(i == 0 ? "RACK A" : "RACK B", 16));
    }
    hub_->SetReceiverFactory(nullptr);
    // Uses the mounted receivers' addresses, so it has to follow the loop that makes them. The
    // third entry keeps its default values.
    hub_->SetSlots({{true, mounted_[0]->GetAddress()}, {true, mounted_[1]->GetAddress()}, {}});
    receiver_ = std::make_unique<sim::SimReceiver>(sim::LoopbackSubnet::ForThisProcess().NextAddress(),
                                                   sim::gnx::kModelK20);
    charger_ = std::make_unique<sim::SimCharger>();
    remote_ = std::make_unique<sim::SimRemoteUnit>();
    sim::SimDevice* const devices[] = {hub_.get(), receiver_.get(), charger_.get(), remote_.get()};
    for (sim::SimDevice* device : devices) {
      // On a failure the units already started keep running until Stop, which the destructor calls
      // at the latest.
      if (!device->Start()) {
        error = std::string("could not start the simulated ") + sim::InfoOf(device->GetKind()).name + " at " +
                device->GetAddress();
        return false;
      }
    }
    return true;
  }

  // Stops the units in the reverse of their start order. The null tests allow for a Start that
  // gave up before making them.
  void Stop() {
    if (remote_) remote_->Stop();
    if (charger_) charger_->Stop();
    if (receiver_) receiver_->Stop();
    if (hub_) hub_->Stop();  // hosted receivers stop with it
  }

  std::string LocalAddress() const { return sim::LoopbackSubnet::ForThisProcess().LocalAddress(); }
  static const char* Mask() { return sim::LoopbackSubnet::Mask(); }

  // Every simulated unit, as (kind, address).
  std::vector<std::pair<DeviceType, std::string>> Units() const {
    // Needs a successful Start, since the units are dereferenced without a test. It still works
    // after Stop, because the objects stay; the summary depends on that.
    return {{ctyx::DT_ZQ, hub_->GetAddress()},         {ctyx::DT_GNX, mounted_[0]->GetAddress()},
            {ctyx::DT_GNX, mounted_[1]->GetAddress()}, {ctyx::DT_GNX, receiver_->GetAddress()},
            {ctyx::DT_QH, charger_->GetAddress()},     {ctyx::DT_ZSN, remote_->GetAddress()}};
  }
  const std::string& ReceiverAddress() const { return receiver_->GetAddress(); }
  const std::string& RemoteAddress() const { return remote_->GetAddress(); }

  // The changes the site makes over time; each returns what it did.
  std::string StepReceiverRSSI() { return StepRSSI(*receiver_, 1, receiverStep_++); }
  std::string StepMountedRSSI() { return StepRSSI(*mounted_[0], 2, mountedStep_++); }
  std::string StepChargerPercent() {
    // The byte counts 5 % steps: 50 % up to 100 %, then from 20 % again.
    const std::uint8_t before = charger_->GetSlotByte(0, sim::SimCharger::kPercentOffset);
    // With 10 in the byte the next value is 11, printed as 50 % to 55 %. The test is "at least
    // 20", so a byte above the top also returns to 4.
    const std::uint8_t after = before >= 20 ? 4 : static_cast<std::uint8_t>(before + 1);
    charger_->SetSlotByte(0, sim::SimCharger::kPercentOffset, after);
    return "charger " + charger_->GetAddress() + ": slot 1 battery " + std::to_string(before * 5) + " % -> " +
           std::to_string(after * 5) + " %";
  }
  std::string RenameRemote() {
    remote_->SetName("ZSN-10 FOH");
    return "remote unit " + remote_->GetAddress() + ": name -> \"ZSN-10 FOH\"";
  }
  std::string RenameHub() {
    hub_->SetName("ZQ-10 RACK");
    return "hub " + hub_->GetAddress() + ": name -> \"ZQ-10 RACK\"";
  }
  std::string SilenceRemote() {
    // The unit is paused, not destroyed, so it keeps its address and WakeRemote can bring the same
    // one back.
    remote_->Pause();
    return "remote unit " + remote_->GetAddress() + " stops answering";
  }
  std::string WakeRemote() {
    remote_->Resume();
    return "remote unit " + remote_->GetAddress() + " answers again";
  }

 private:
  static sim::Bytes Padded(const std::string& text, std::size_t size) {
    sim::Bytes bytes(size, ' ');
    // Copies no more than fits, so longer text is cut; "RACK A" in 16 bytes is followed by ten
    // spaces.
    std::copy_n(text.begin(), std::min(text.size(), size), bytes.begin());
    return bytes;
  }
  static std::string StepRSSI(sim::SimReceiver& receiver, int channel, int step) {
    // A level that drifts as a performer walks about the stage.
    static constexpr std::uint8_t kLevels[] = {64, 71, 67, 55, 48, 52, 60, 66};
    // The remainder makes the eight levels repeat: step 7 gives 66 and step 8 starts again at 64.
    const std::uint8_t level = kLevels[step % (sizeof kLevels / sizeof kLevels[0])];
    receiver.PatchRx(channel, sim::gnx::kRxRssiA, {level});
    return "receiver " + receiver.GetAddress() + ": channel " + std::to_string(channel) + " RSSI a -> " +
           std::to_string(level);
  }

  std::unique_ptr<sim::SimHub> hub_;
  // Shared with the hub, which hosts these receivers, so that the site can still patch their
  // values.
  std::shared_ptr<sim::SimReceiver> mounted_[2];
  std::unique_ptr<sim::SimReceiver> receiver_;
  std::unique_ptr<sim::SimCharger> charger_;
  std::unique_ptr<sim::SimRemoteUnit> remote_;
  int receiverStep_ = 0;
  int mountedStep_ = 0;
};

// ---------------------------------------------------------------------------
// Things to do at given times, once or over and over

class Timeline {
 public:
  // A period of 0 marks a task that runs once; Run removes it when it comes due.
  void At(std::uint32_t ms, std::function<void()> task) { tasks_.push_back({ms, 0, std::move(task)}); }
  void Every(std::uint32_t firstMs, std::uint32_t periodMs, std::function<void()> task) {
    tasks_.push_back({firstMs, periodMs, std::move(task)});
  }
  // Runs what is due at `now`, in the order added; a task may add tasks.
  void Run(std::uint32_t now) {
    // Goes by index because a task may add tasks, which can reallocate the vector and invalidate
    // iterators. Added tasks land at the end and are reached in this same pass if they are already
    // due.
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
      if (tasks_[i].dueMs > now) continue;
      // Copied out first, since the stored entry may be erased below or moved in memory while the
      // task runs.
      std::function<void()> task = tasks_[i].task;
      if (tasks_[i].periodMs == 0) {
        tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(i));
        // Makes up for the loop's increment, so the task that slid into this place is not skipped.
        // At index 0 the unsigned value wraps and the increment brings it back to 0.
        --i;
      } else {
        // Moves on from its own due time and so keeps the original rhythm. A task due at 250 with
        // period 500 that runs at 1300 is next due at 750 and catches up by one call per pass.
        tasks_[i].dueMs += tasks_[i].periodMs;
      }
      // Called after the bookkeeping, because it may change the task list itself.
      task();
    }
  }

 private:
  struct Task {
    std::uint32_t dueMs;
    std::uint32_t periodMs;
    std::function<void()> task;
  };
  std::vector<Task> tasks_;
};

// ---------------------------------------------------------------------------
// The host

class DemoHost {
 public:
  explicit DemoHost(Options options) : options_(std::move(options)) {}

  // The wrapper closes the log on every way out of RunUntilStopped, failures included.
  int Run() {
    const int result = RunUntilStopped();
    Logger::EndLogger();
    return result;
  }

 private:
  int RunUntilStopped() {
    // Has to be read before the loopback segment is added to the list below; after that the list
    // is never empty.
    const bool simulated = options_.segments.empty();
    const double seconds = options_.seconds >= 0 ? options_.seconds : (simulated ? kSimulatorSeconds : 0);
    // A log that was asked for but cannot be opened ends the run here, before anything has been
    // started.
    if (!StartLog()) return kExitFailure;
    if (simulated) {
      // Whatever happens, nothing the engine sends may leave the machine.
      tyxglib::SetLoopbackOnly(true);
      std::string error;
      if (!site_.Start(error)) {
        Print("error", "%s", error.c_str());
        return kExitFailure;
      }
      // From here on the simulated segment takes the same path through discovery as one from the
      // command line.
      options_.segments.push_back({site_.LocalAddress(), SimulatedSite::Mask()});
      Print("simulator", "a simulated site on loopback segment %s/%s:", options_.segments[0].address.c_str(),
            SimulatedSite::Mask());
      for (const auto& [type, address] : site_.Units())
        Print("simulator", "  %s at %s", KindName(type), address.c_str());
      ShortenPolling();
    }
    if (seconds > 0) {
      Print("run", "for %.1f s; Ctrl+C stops sooner", seconds);
    } else {
      Print("run", "until stopped (Ctrl+C)");
    }

    // The poller is ready before discovery starts, because the devices discovery finds are handed
    // to it; if discovery then fails to start, it is shut down again.
    poller_.Initialize(&reports_);
    // The reply time-out comes from the option if given, then from the simulator's 250 ms, and
    // otherwise from the library's default.
    ctyx::CDeviceFinderParam param(true, 1,
                                   options_.replyTimeoutMs != 0 ? options_.replyTimeoutMs
                                   : simulated                  ? kSimulatorReplyTimeoutMs
                                               : ctyx::CDeviceFinderParam::kDefaultWaitResponseTimeout);
    for (const Segment& segment : options_.segments) {
      param.AddNetworkSegment(segment.address.c_str(), segment.mask.c_str());
    }
    if (!finder_.Start(param, &reports_)) {
      Print("error", "discovery did not start");
      poller_.Uninitialize();
      return kExitFailure;
    }

    // In ElapsedMs time, so it counts from the start of the program and includes the site's
    // start-up: 5 s gives 5000. The value 0 means no deadline.
    const std::uint32_t deadline = seconds > 0 ? static_cast<std::uint32_t>(std::lround(seconds * 1000)) : 0;
    const char* reason = nullptr;
    std::uint32_t nextReconnect = 0;
    for (;;) {
      // The heart of the program: each pass handles what arrived, or waits up to one tick, and
      // then does the timed work. The device map, the pending list and the timeline are touched
      // only on this thread and so need no lock.
      for (Report& report : reports_.Take(kTickMs)) Handle(report);
      // Read after the reports are handled. Times stored while handling them are therefore not
      // later than this one, and the unsigned differences taken from it below do not wrap.
      const std::uint32_t now = ElapsedMs();
      if (tyxglib::IsStopRequested()) {
        reason = tyxglib::GetStopRequestName();
      } else if (deadline != 0 && now >= deadline) {
        reason = "time is up";
      }
      if (reason != nullptr) break;
      // Follows the reports of this pass, so a slot table that has just arrived already counts.
      ResolvePendingReceivers(now);
      if (simulated) RunSite(now);
      if (now >= nextReconnect) {
        ReconnectDead();
        nextReconnect = now + (simulated ? 250 : 1000);
      }
    }
    Print("stop", "%s: stopping discovery and polling", reason);
    // Discovery and polling end before the site does, so the simulated units are not seen dying
    // during the shutdown.
    finder_.Stop();
    poller_.Uninitialize();
    reports_.Take(0);  // what came in meanwhile is no longer shown
    site_.Stop();
    PrintSummary(simulated);
    return kExitOk;
  }

  struct Watched {
    std::unique_ptr<CTyxDevice> device;  // the host's own copy, merged from each report
    bool described = false;              // its device line is out
    // Assumed until a report says otherwise, so a hub that has just been added counts as still
    // owing its slots.
    bool alive = true;
  };
  struct PendingReceiver {
    std::string address;
    // When the receiver first answered, in ElapsedMs time; the wait for the hubs is measured from
    // here.
    std::uint32_t sinceMs;
  };

  bool StartLog() {
    // No path means no log was wanted, which counts as success.
    if (options_.logPath.empty()) return true;
    std::string path = options_.logPath;
    // The logger wants a folder part.
    if (path.find('/') == std::string::npos) path = "./" + path;
    if (!Logger::StartLogger(path.c_str(), 2)) {
      Print("error", "could not open the debug log %s", path.c_str());
      return false;
    }
    Print("log", "debug log (level 2) in %s", path.c_str());
    return true;
  }

  // Loopback answers at once: poll the slow kinds more often, and let a
  // silent remote unit be found dead within a second.
  static void ShortenPolling() {
    // The configuration is a single shared object, so this is called only for the simulated site;
    // with real segments the standard intervals stay in force.
    ctyx::CPollingConfig& config = ctyx::CPollingConfig::GetInstance();
    config.SetStatusPollingInterval(ctyx::DT_ZQ, 250);
    config.SetStatusPollingInterval(ctyx::DT_QH, 250);
    config.SetStatusPollingInterval(ctyx::DT_ZSN, 100);
    config.SetWaitResponseTimeout(ctyx::DT_ZSN, 100);
    config.SetRequestRetryCount(ctyx::DT_ZSN, 0);
  }

  void Handle(Report& report) {
    switch (report.kind) {
      case Report::kFinderStart:
        for (const Segment& segment : options_.segments) {
          Print("discovery", "searching %s/%s", segment.address.c_str(), segment.mask.c_str());
        }
        break;
      case Report::kFinderProgress:
        Print("discovery", "pass %d of %d done", report.step, report.total);
        break;
      case Report::kFinderFound:
        OnFound(report.type, report.address);
        break;
      case Report::kFinderEnd:
        // RunSite measures its fallback delay from this moment.
        discoveryEndMs_ = ElapsedMs();
        Print("discovery", "done: %d answers", report.step);
        break;
      case Report::kDeviceInfo:
        OnDeviceInfo(report);
        break;
      case Report::kFirstPolling:
        Print("first-poll", "%s at %s", Label(report.type, report.handle).c_str(), report.address.c_str());
        // The presence of the key is what counts. AnyHubOwesSlots looks for it, and a death
        // removes it again.
        firstPolled_[report.handle] = true;
        break;
      case Report::kDeadOrAlive:
        OnDeadOrAlive(report);
        break;
    }
  }

  void OnFound(DeviceType type, const std::string& address) {
    // Asked before the lookup of known devices, because a mounted receiver may already be in the
    // map through its hub and should be reported as sitting in a slot.
    if (type == ctyx::DT_GNX && ReportMounted(address)) return;
    if (const Watched* known = FindWatched(type, address)) {
      Print("discovery", "%s at %s: already polled as %s", KindName(type), address.c_str(),
            Label(type, known->device->GetHandle()).c_str());
      return;
    }
    // A receiver in a hub's slot answers too, but it is polled through the
    // hub, whose slot table may still be on its way.
    if (type == ctyx::DT_GNX) {
      // The same receiver can answer more than once. A second entry would later start a second
      // worker for it, as nothing checks again before Watch.
      if (std::none_of(pending_.begin(), pending_.end(),
                       [&](const PendingReceiver& p) { return p.address == address; })) {
        pending_.push_back({address, ElapsedMs()});
      }
      return;
    }
    Watch(type, address);
  }

  void Watch(DeviceType type, const std::string& address) {
    std::unique_ptr<CTyxDevice> device = CTyxDevice::CreateDevice(type);
    const std::uint32_t handle = CTyxDevice::GetNextDeviceHandle();
    // A handle of 0 is treated as none. On this and the next failure only the message remains, and
    // the device does not enter the map.
    if (!device || handle == 0) {
      Print("error", "no device object for the %s at %s", KindName(type), address.c_str());
      return;
    }
    // Address and handle are set before the poller gets the device; the handle is what its later
    // reports are matched by.
    device->SetIPAddress(address.c_str());
    device->SetHandle(handle);
    // Always polling, as for a registered device: a worker without it stops after its first poll.
    if (!poller_.AddDevice(device.get(), true)) {
      Print("error", "no polling worker for the %s at %s", KindName(type), address.c_str());
      return;
    }
    Print("discovery", "%s at %s: %s, polling", KindName(type), address.c_str(), Label(type, handle).c_str());
    // The worker may report before this entry exists, but reports are only queued, and the main
    // thread reads them after this function is done. OnDeviceInfo therefore finds the entry.
    Watched& watched = devices_[handle];
    watched.device = std::move(device);
  }

  // A receiver is decided once no hub found so far still owes its slot table.
  void ResolvePendingReceivers(std::uint32_t now) {
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (ReportMounted(it->address)) {
        it = pending_.erase(it);
      } else if (!AnyHubOwesSlots() || now - it->sinceMs >= kHubSlotsWaitMs) {
        Watch(ctyx::DT_GNX, it->address);
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
  }

  // A receiver found in a hub's slot: told, and left to the hub's worker.
  bool ReportMounted(const std::string& address) {
    // A true result tells the caller to drop the address, since a worker of its own would poll the
    // receiver twice.
    const ctyx::CDeviceZQ* hub = FindHubHolding(address);
    if (hub == nullptr) return false;
    Print("discovery", "receiver at %s: in a slot of %s, polled through it", address.c_str(),
          Label(ctyx::DT_ZQ, hub->GetHandle()).c_str());
    return true;
  }

  bool AnyHubOwesSlots() const {
    for (const auto& [handle, watched] : devices_) {
      // A dead hub is left out, so it does not hold back receivers that may have nothing to do
      // with it.
      if (watched.device->IsZQ() && watched.alive && !firstPolled_.count(handle)) return true;
    }
    return false;
  }

  const ctyx::CDeviceZQ* FindHubHolding(const std::string& address) const {
    for (const auto& [handle, watched] : devices_) {
      if (!watched.device->IsZQ()) continue;
      const auto* hub = static_cast<const ctyx::CDeviceZQ*>(watched.device.get());
      for (int i = 0; i < hub->GetSlotCount(); ++i) {
        const ctyx::ZQSlot* slot = hub->GetSlot(i);
        // Searches the host's merged copies, so a slot counts only after its report was handled. A
        // slot that is not enabled is passed over even if it still carries an address.
        if (slot != nullptr && slot->IsEnable() && slot->IsEqual(address.c_str())) return hub;
      }
    }
    return nullptr;
  }

  const Watched* FindWatched(DeviceType type, const std::string& address) const {
    for (const auto& [handle, watched] : devices_) {
      // The pointer returned stays valid while other entries come and go, because a std::map does
      // not move its nodes; it ends only when this entry is erased.
      if (watched.device->IsEqual(type, address.c_str())) return &watched;
    }
    return nullptr;
  }

  void OnDeviceInfo(Report& report) {
    if (!report.device) return;
    auto it = devices_.find(report.handle);
    if (it == devices_.end()) {
      // A receiver in a hub's slot: its worker belongs to the hub's, and its
      // first report brings the whole receiver.
      Watched& watched = devices_[report.handle];
      watched.device = std::move(report.device);
      Describe(watched);
      return;
    }
    Watched& watched = it->second;
    ctyx::ModifiedDeviceInfo changes(report.type, report.handle, report.mask, tyxglib::DateTime());
    // Merges only the parts named in the mask into the stored copy and lists the properties that
    // changed, which the loop below prints.
    watched.device->UpdateFrom(report.device.get(), report.mask, changes);
    // Basic information and a hub's receivers come as a whole, without a list.
    if ((report.mask & (ctyx::MIM_BasicInfo | ctyx::MIM_ZQReceiver)) != 0) Describe(watched);
    const std::string label = Label(report.type, report.handle);
    for (const auto& item : changes.GetItems()) {
      Print("change", "%s  %s = %s", label.c_str(), item->GetKey().c_str(),
            FormatValue(item->GetValue()).c_str());
      // Counts printed property changes only; the first description of a device adds nothing.
      ++changeCount_;
    }
  }

  // The line per device: kind, model, address, handle and what it says of itself.
  void Describe(Watched& watched) {
    const CTyxDevice& device = *watched.device;
    std::string where;
    if (device.IsGNX() && device.IsChild()) {
      const std::uint32_t hubHandle = static_cast<const ctyx::CDeviceGNX&>(device).GetParentZQ();
      where = ", in " + Label(ctyx::DT_ZQ, hubHandle);
      // The hub or its receiver list may not be known yet. The line then names the hub by its
      // handle alone, without a slot.
      auto hub = devices_.find(hubHandle);
      if (hub != devices_.end() && hub->second.device->IsZQ()) {
        const auto* zq = static_cast<const ctyx::CDeviceZQ*>(hub->second.device.get());
        for (int i = 0; i < zq->GetSlotCount(); ++i) {
          const ctyx::CDeviceGNX* mounted = zq->GetMountedReceiver(i);
          if (mounted != nullptr && mounted->GetHandle() == device.GetHandle()) {
            where += " slot " + std::to_string(i + 1);
          }
        }
      }
    }
    std::string extra;
    if (device.IsQH()) {
      const auto& charger = static_cast<const ctyx::CDeviceQH&>(device);
      for (int i = 0; i < charger.GetSlotCount(); ++i) {
        const ctyx::CQHSlotStatus* slot = charger.GetSlotStatus(i);
        // A slot without a status is left out, but the numbering still follows its position,
        // counted from 1.
        if (slot == nullptr) continue;
        extra += ", slot " + std::to_string(i + 1) + " " +
                 (slot->HasBattery() ? std::to_string(slot->GetPercent()) + " %" : std::string("empty"));
      }
    }
    Print(watched.described ? "refresh" : "device", "%s %s at %s, %s%s, version \"%s\", name \"%s\"%s",
          KindName(device.GetType()), ModelName(device.GetModel()), device.GetIPAddress().c_str(),
          Label(device.GetType(), device.GetHandle()).c_str(), where.c_str(),
          device.GetSystemVersion().c_str(), UnitName(device).c_str(), extra.c_str());
    // Later lines for this device are tagged "refresh". RunSite and the summary also take this
    // flag as the sign that the unit is polled.
    watched.described = true;
    if (device.IsZQ()) DescribeSlots(static_cast<const ctyx::CDeviceZQ&>(device));
  }

  void DescribeSlots(const ctyx::CDeviceZQ& hub) {
    std::string text;
    for (int i = 0; i < hub.GetSlotCount(); ++i) {
      const ctyx::ZQSlot* slot = hub.GetSlot(i);
      const ctyx::CDeviceGNX* receiver = hub.GetMountedReceiver(i);
      text += (i == 0 ? "" : ", ") + std::to_string(i + 1) + ": ";
      if (slot == nullptr || !slot->IsEnable()) {
        text += "empty";
      } else {
        text += slot->GetIPAddress();
        // An enabled slot can have no receiver object yet; then only its address is shown.
        if (receiver != nullptr) text += " " + Label(ctyx::DT_GNX, receiver->GetHandle());
      }
    }
    Print("slots", "%s  %s", Label(ctyx::DT_ZQ, hub.GetHandle()).c_str(),
          hub.GetSlotCount() == 0 ? "none" : text.c_str());
    // Receivers that left the hub no longer report.
    for (auto it = devices_.begin(); it != devices_.end();) {
      const CTyxDevice& device = *it->second.device;
      // All conditions are needed: the entry must be a receiver, belong to a hub, belong to this
      // hub, and no longer be known to it. Stand-alone receivers and those of other hubs stay.
      const bool left = device.IsGNX() && device.IsChild() &&
                        static_cast<const ctyx::CDeviceGNX&>(device).GetParentZQ() == hub.GetHandle() &&
                        hub.FindReceiver(device.GetHandle()) == nullptr;
      it = left ? devices_.erase(it) : std::next(it);
    }
  }

  void OnDeadOrAlive(const Report& report) {
    Print(report.alive ? "alive" : "dead", "%s at %s", Label(report.type, report.handle).c_str(),
          report.address.c_str());
    // Looked up with find, not with the index operator, which would add an entry without a device
    // for an unknown handle; the loops over the map dereference the device without a test.
    auto it = devices_.find(report.handle);
    if (it != devices_.end()) it->second.alive = report.alive;
    if (!report.alive) {
      // After a death the next connection has to deliver its first poll again, so a returning hub
      // once more counts as owing its slots.
      firstPolled_.erase(report.handle);
      // Only the silence that the site caused itself is answered with a wake-up, and clearing the
      // flag makes sure it is planned once. The 300 ms leave the unit dead long enough to be seen.
      if (report.handle == remoteHandle_ && remoteSilenced_) {
        remoteSilenced_ = false;
        timeline_.At(ElapsedMs() + 300, [this] { Print("simulate", "%s", site_.WakeRemote().c_str()); });
      }
    }
  }

  // A dead device is connected again only when asked.
  void ReconnectDead() {
    // Called again and again from the main loop; a device is asked for until a report marks it
    // alive.
    for (const auto& [handle, watched] : devices_) {
      if (!watched.alive) poller_.TryToReconnect(handle);
    }
  }

  // The site's changes start once every simulated unit has been described,
  // or a second after discovery ended.
  void RunSite(std::uint32_t now) {
    if (!siteStarted_) {
      bool all = true;
      for (const auto& [type, address] : site_.Units()) {
        const Watched* watched = FindWatched(type, address);
        all = all && watched != nullptr && watched->described;
      }
      // While units are missing, the start waits for discovery to end and one second more: an end
      // at 900 ms lets the changes begin at 1900 ms. A stored end of 0 means discovery is still
      // going on.
      if (!all && (discoveryEndMs_ == 0 || now - discoveryEndMs_ < 1000)) return;
      // Set before planning, so the tasks are added only once.
      siteStarted_ = true;
      Print("simulate", all ? "every simulated unit is polled; its values start to change"
                            : "not every simulated unit is polled; its values start to change anyway");
      PlanSite(now);
    }
    timeline_.Run(now);
  }

  void PlanSite(std::uint32_t t0) {
    // Turns a step of the site into a timeline task. The inner function copies the member pointer
    // because the outer one's parameter is gone by the time the task runs; the host it captures
    // owns the timeline.
    auto simulate = [this](std::string (SimulatedSite::*step)()) {
      return [this, step] { Print("simulate", "%s", (site_.*step)().c_str()); };
    };
    // With t0 at 1000 ms this runs at 1250, 1750, 2250 and so on. The different offsets of the
    // tasks keep their output apart.
    timeline_.Every(t0 + 250, 500, simulate(&SimulatedSite::StepReceiverRSSI));
    timeline_.Every(t0 + 400, 1000, simulate(&SimulatedSite::StepMountedRSSI));
    timeline_.Every(t0 + 500, 1000, simulate(&SimulatedSite::StepChargerPercent));
    timeline_.At(t0 + 600, [this] { SendCommand(); });
    timeline_.At(t0 + 900, simulate(&SimulatedSite::RenameRemote));
    timeline_.At(t0 + 1100, simulate(&SimulatedSite::RenameHub));
    timeline_.At(t0 + 1300, [this] {
      const Watched* remote = FindWatched(ctyx::DT_ZSN, site_.RemoteAddress());
      if (remote == nullptr) return;
      // Handle and flag are set before the unit falls silent, so the report of its death is
      // recognised in OnDeadOrAlive, which then plans the wake-up.
      remoteHandle_ = remote->device->GetHandle();
      remoteSilenced_ = true;
      Print("simulate", "%s", site_.SilenceRemote().c_str());
    });
  }

  // One setting through the Poller; the receiver shows it in its next status.
  void SendCommand() {
    const Watched* receiver = FindWatched(ctyx::DT_GNX, site_.ReceiverAddress());
    if (receiver == nullptr) {
      Print("command", "RECEIVER_NAME skipped: the receiver at %s is not polled",
            site_.ReceiverAddress().c_str());
      return;
    }
    const std::uint32_t handle = receiver->device->GetHandle();
    const std::string label = Label(ctyx::DT_GNX, handle);
    Print("command", "%s  RECEIVER_NAME \"%s\" ...", label.c_str(), SimulatedSite::kCommandName);
    // Runs on the main thread. Reports that arrive during the call wait in the queue and are
    // printed after the result.
    const bool ok = poller_.gnx_RECEIVER_NAME(handle, SimulatedSite::kCommandName);
    Print("command", "%s  RECEIVER_NAME %s", label.c_str(), ok ? "acknowledged" : "failed");
    // The conditional yields one of the two counters itself, not a copy, so the increment reaches
    // the member.
    ++(ok ? commandsAcknowledged_ : commandsFailed_);
  }

  void PrintSummary(bool simulated) {
    int byKind[4] = {0, 0, 0, 0};
    int inHubs = 0;
    int described = 0;
    for (const auto& [handle, watched] : devices_) {
      const CTyxDevice& device = *watched.device;
      // The type is used as an index, so values outside the four counters are kept out.
      if (device.GetType() < 4) ++byKind[device.GetType()];
      if (device.IsChild()) ++inHubs;
      if (watched.described) ++described;
    }
    // The device total is the size of the map at the end, so receivers that left their hub are not
    // in it. The polled figure counts those that got a device line, which can be fewer.
    Print("summary", "%s (%s, %s of which %d in hubs, %s, %s), %d polled; %s; %s acknowledged, %d failed; %s",
          Count(devices_.size(), "device").c_str(), Count(byKind[ctyx::DT_ZQ], "hub").c_str(),
          Count(byKind[ctyx::DT_GNX], "receiver").c_str(), inHubs,
          Count(byKind[ctyx::DT_QH], "charger").c_str(), Count(byKind[ctyx::DT_ZSN], "remote unit").c_str(),
          described, Count(changeCount_, "change").c_str(), Count(commandsAcknowledged_, "command").c_str(),
          commandsFailed_, Count(reports_.GetRFRecordCount(), "RF record").c_str());
    if (!simulated) return;
    for (const auto& [type, address] : site_.Units()) {
      const Watched* watched = FindWatched(type, address);
      if (watched == nullptr || !watched->described) {
        Print("summary", "the simulated %s at %s was not polled", KindName(type), address.c_str());
      }
    }
  }

  Options options_;
  // Declared before the threads that report into it, so it outlives them.
  ReportQueue reports_;
  // Members are destroyed in reverse order, so the poller and the finder go before the site they
  // talk to.
  SimulatedSite site_;
  ctyx::DeviceFinder finder_;
  ctyx::Poller poller_;

  // Keyed by handle. It also holds receivers in hubs, which enter with their first report and not
  // through Watch.
  std::map<std::uint32_t, Watched> devices_;
  std::map<std::uint32_t, bool> firstPolled_;  // connections whose first poll came
  // Receivers that answered but may still turn out to sit in a hub's slot.
  std::vector<PendingReceiver> pending_;
  std::uint32_t discoveryEndMs_ = 0;
  std::uint32_t changeCount_ = 0;
  std::uint32_t commandsAcknowledged_ = 0;
  std::uint32_t commandsFailed_ = 0;

  Timeline timeline_;
  bool siteStarted_ = false;
  std::uint32_t remoteHandle_ = 0;
  bool remoteSilenced_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  // Comes before everything else, since the times in the output and the deadline are measured from
  // this tick.
  g_startTick = tyxglib::GetClock().TickCount();
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "tessaly_demo: %s\n\n", error.c_str());
    PrintUsage(stderr);
    return kExitUsage;
  }
  if (options.help) {
    PrintUsage(stdout);
    return kExitOk;
  }
  tyxglib::InstallStopRequestHandler();
  int result = kExitFailure;
  {
    // The inner block destroys the host, and with it the engine objects and the site, before the
    // stop handler is removed. A Ctrl+C during that teardown still meets the handler.
    DemoHost host(std::move(options));
    result = host.Run();
  }
  tyxglib::UninstallStopRequestHandler();
  return result;
}
