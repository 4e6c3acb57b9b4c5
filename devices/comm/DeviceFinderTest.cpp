/*
 * Runs DeviceFinder against loopback addresses and compares what it broadcasts, reports and logs
 * with expected sequences; two plain tests check the parameter object and the progress total
 * without any network. A detection starts on the finder's own thread, its reports land in a
 * RecordingCallback under a mutex, and the test thread waits there for a progress step or the end
 * before it reads them. The replies come either from SimDevice objects owned by the fixture or
 * from a ScriptedSegment, whose sockets the test drives datagram by datagram. The fixture sets the
 * process-wide loopback-only switch for each test and puts the former value back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devices/comm/CDeviceFinderParam.h"
#include "devices/comm/DeviceFinder.h"
#include "foundation/platform/Socket.h"
#include "testing/LogCapture.h"
#include "testing/LoopbackSubnet.h"
#include "testing/LoopbackTestAddress.h"
#include "testing/SimDevice.h"

namespace ctyx {
namespace {

using sim::Bytes;
using sim::Fault;
using sim::Match;
using sim::SimDevice;
using sim::SimFrame;
using sim::SimKind;
using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kDiscovery = 10;
// Also sets the pace of the tests: a pass lasts at least one reply time-out even when nobody
// answers, so a detection of three kinds takes about 450 ms or more.
constexpr std::uint32_t kReplyTimeoutMs = 150;
// Upper bound for waits that should succeed much sooner; it only decides how long a hanging
// detection takes to fail.
constexpr std::uint32_t kEndWaitMs = 20000;

std::int64_t MsSince(Clock::time_point start, Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t - start).count();
}

// Everything the finder reports, in order, with the time of each report.
class RecordingCallback : public DeviceFinderCallback {
 public:
  // One record serves all four kinds of report, so a field has meaning only for some of them. For
  // kEnd, step holds the number of devices found, which is why Trace prints it after "end".
  struct Report {
    enum Kind { kStart, kProgress, kDetect, kEnd } kind;
    std::int32_t step = 0;   // progress step, or the end's count
    std::int32_t total = 0;  // progress total
    DeviceType type = DT_Unknown;
    std::string address;
    Clock::time_point at;
  };

  // The callback methods run on the finder's thread. The time is taken before Add waits for the
  // mutex, so a reader holding the lock does not delay the recorded moment.
  void OnDeviceFinderStart() override { Add({Report::kStart, 0, 0, DT_Unknown, "", Clock::now()}); }
  void OnDeviceFinderProgress(std::int32_t step, std::int32_t total) override {
    Add({Report::kProgress, step, total, DT_Unknown, "", Clock::now()});
  }
  bool OnDeviceFinderDetectDevice(DeviceType type, const char* ipAddress) override {
    Add({Report::kDetect, 0, 0, type, ipAddress, Clock::now()});
    return true;
  }
  void OnDeviceFinderEnd(std::int32_t found) override {
    Add({Report::kEnd, found, 0, DT_Unknown, "", Clock::now()});
  }

  bool WaitForEnd(std::uint32_t ms = kEndWaitMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate runs with the mutex held, and it is checked before the first wait, so an end
    // that was reported earlier is not missed.
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return HasEnded(); });
  }
  // A later step satisfies the wait too, because the finder may have moved on before the test
  // thread looks. With ms = 0 this is a plain poll, which the sending loops below use to notice
  // the end of the first pass.
  bool WaitForProgress(std::int32_t step, std::uint32_t ms = kEndWaitMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
      return std::any_of(reports_.begin(), reports_.end(),
                         [&](const Report& r) { return r.kind == Report::kProgress && r.step >= step; });
    });
  }
  // Returns a copy made under the lock, so a test can walk through the reports while the finder's
  // thread is still adding more.
  std::vector<Report> Reports() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
  }
  std::vector<Report> Of(Report::Kind kind) const {
    std::vector<Report> out;
    // Reports takes the mutex itself. Since std::mutex is not recursive, this method and those
    // built on it, Detected and Trace, must not be called with the mutex held.
    for (const Report& r : Reports()) {
      if (r.kind == kind) out.push_back(r);
    }
    return out;
  }
  std::vector<std::string> Detected() const {
    std::vector<std::string> out;
    for (const Report& r : Of(Report::kDetect)) out.push_back(r.address);
    return out;
  }
  // "start", "p1/3", "d0 127.1.2.3", "end2": the sequence at a glance.
  std::vector<std::string> Trace() const {
    std::vector<std::string> out;
    for (const Report& r : Reports()) {
      switch (r.kind) {
        case Report::kStart:
          out.push_back("start");
          break;
        case Report::kProgress:
          out.push_back("p" + std::to_string(r.step) + "/" + std::to_string(r.total));
          break;
        case Report::kDetect:
          out.push_back("d" + std::to_string(static_cast<int>(r.type)) + " " + r.address);
          break;
        case Report::kEnd:
          out.push_back("end" + std::to_string(r.step));
          break;
      }
    }
    return out;
  }

 private:
  // Expects the caller to hold the mutex; it runs inside the wait predicate, where locking again
  // would deadlock.
  bool HasEnded() const {
    return std::any_of(reports_.begin(), reports_.end(),
                       [](const Report& r) { return r.kind == Report::kEnd; });
  }
  void Add(Report report) {
    std::lock_guard<std::mutex> lock(mutex_);
    reports_.push_back(std::move(report));
    // Wakes the waiting thread after each report and lets its predicate decide whether this was
    // the one it wanted.
    changed_.notify_all();
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Report> reports_;
};

// Counts the texts that contain the fragment, not its occurrences: a text with the fragment twice
// adds 1.
int CountContaining(const std::vector<std::string>& texts, const std::string& fragment) {
  return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) {
    return t.find(fragment) != std::string::npos;
  }));
}

// A discovery reply as a device builds it: 'A', command 10, four address bytes.
Bytes ReplyCarrying(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint8_t unit = 1) {
  // Five header bytes, two length bytes, four address bytes and two checksum bytes make the 13
  // bytes of a reply, which puts the address at bytes 7 to 10, where the finder reads it.
  return SimFrame::Make(unit, 0x00, 0x00, 0x41, kDiscovery, {a, b, c, d});
}

std::vector<std::uint8_t> OctetsOf(const std::string& address) {
  std::uint32_t value = 0;
  EXPECT_TRUE(tyxglib::ParseIPv4(address.c_str(), value)) << address;
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// Simulated devices on this process's loopback segment; nothing may leave
// the loopback network while a test runs.
class DeviceFinderTest : public ::testing::Test {
 protected:
  DeviceFinderTest()
      : subnet_(sim::LoopbackSubnet::ForThisProcess()), wasLoopbackOnly_(tyxglib::IsLoopbackOnly()) {
    // The former setting has already been saved by the initializer list, so the destructor can
    // restore it even though this line overwrites it.
    tyxglib::SetLoopbackOnly(true);
  }
  ~DeviceFinderTest() override {
    // The finder stops first, so its thread is no longer broadcasting or reporting when the
    // devices go away. The loopback restriction is lifted last, once nothing here can send any
    // more.
    finder_.Stop();
    for (auto& device : devices_) device->Stop();
    tyxglib::SetLoopbackOnly(wasLoopbackOnly_);
  }

  void SetUp() override {
    if (!subnet_.IsBroadcastBound()) GTEST_SKIP() << "no loopback segment broadcast address could be bound";
  }

  SimDevice& AddDevice(SimKind kind) {
    // The vector holds pointers, so the reference returned for one device stays valid when later
    // calls make the vector grow. A failed start marks the test as failed but does not end it.
    devices_.push_back(std::make_unique<SimDevice>(kind));
    EXPECT_TRUE(devices_.back()->Start()) << devices_.back()->GetAddress();
    return *devices_.back();
  }

  CDeviceFinderParam Param(bool findZQ = false, std::int32_t repeat = 1,
                           std::uint32_t timeoutMs = kReplyTimeoutMs) {
    CDeviceFinderParam param(findZQ, repeat, timeoutMs);
    // The segment is given as a host address plus a mask; the finder derives the broadcast address
    // from the two.
    param.AddNetworkSegment(subnet_.LocalAddress().c_str(), sim::LoopbackSubnet::Mask());
    return param;
  }

  // Runs one detection to its end.
  void Detect(const CDeviceFinderParam& param) {
    // A failing ASSERT leaves only this helper. The calling test carries on, so its own checks may
    // fail as well after the message from here.
    ASSERT_TRUE(finder_.Start(param, &callback_));
    ASSERT_TRUE(callback_.WaitForEnd()) << "the detection did not end";
  }

  sim::LoopbackSubnet& subnet_;
  const bool wasLoopbackOnly_;
  std::vector<std::unique_ptr<SimDevice>> devices_;
  RecordingCallback callback_;
  // Declared after callback_ and therefore destroyed before it, as the finder does not own the
  // callback and needs it to outlive the thread.
  DeviceFinder finder_;
};

TEST(CDeviceFinderParam, DefaultsSearchHubsOnceWithOneSecondWaitsAndKeepSegmentsInOrder) {
  CDeviceFinderParam param;
  EXPECT_TRUE(param.IsFindZQ());
  EXPECT_EQ(param.GetRepeatCount(), 1);
  EXPECT_EQ(param.GetWaitResponseTimeout(), 1000u);
  EXPECT_EQ(param.GetNetworkSegmentCount(), 0);
  EXPECT_TRUE(param.AddNetworkSegment("192.168.1.20", "255.255.255.0"));
  // A null address is accepted and stored as an empty string. The checks below read the copy,
  // which shows that segments and their order survive copying, as Start relies on when it keeps
  // its own parameters.
  EXPECT_TRUE(param.AddNetworkSegment(nullptr, "255.255.0.0"));
  const CDeviceFinderParam copy = param;
  ASSERT_EQ(copy.GetNetworkSegmentCount(), 2);
  EXPECT_EQ(copy.GetNetworkSegments()[0].GetIPAddress(), "192.168.1.20");
  EXPECT_EQ(copy.GetNetworkSegments()[0].GetSubnetMask(), "255.255.255.0");
  EXPECT_EQ(copy.GetNetworkSegments()[1].GetIPAddress(), "");
}

TEST(DeviceFinder, ProgressTotalCountsKindsPerSegmentAndRepeatWithoutOverflow) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case {
    std::int32_t segments, repeat;
    bool findZQ;
    std::int32_t total;
  };
  // The product is capped, not wrapped: 1 x 600000000 x 4 is 2400000000, above INT32_MAX, so kMax
  // is expected. Twice kMax times 4 would overflow even a signed 64-bit product. The last case,
  // 715827882 x 3 = 2147483646, lies one below the cap and must come out exact.
  const Case cases[] = {
      {1, 1, true, 4},
      {1, 2, false, 6},
      {3, 2, true, 24},
      {2, 0, true, 0},
      {2, -5, true, 0},
      {0, 3, true, 0},
      {1, 600000000, true, kMax},
      {kMax, kMax, true, kMax},
      {715827882, 1, false, 2147483646},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeviceFinder::CalcTotal(c.segments, c.repeat, c.findZQ), c.total)
        << c.segments << " x " << c.repeat << " x " << (c.findZQ ? 4 : 3);
  }
}

TEST_F(DeviceFinderTest, BroadcastsTheTenByteRequestOfEachKindToTheSegmentOnItsPort) {
  // The array is indexed by the numeric DeviceType: 0 receiver, 1 remote unit, 2 hub, 3 charger.
  // The units below and the lookup through order[i] depend on this arrangement.
  SimDevice* byKind[4] = {&AddDevice(SimKind::kReceiver), &AddDevice(SimKind::kRemote),
                          &AddDevice(SimKind::kHub), &AddDevice(SimKind::kCharger)};
  Detect(Param(true));
  const std::uint8_t units[4] = {1, 2, 6, 8};
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    const auto requests = byKind[kind]->Requests(Match::Udp());
    // Exactly one request is expected because the detection has one segment and one repetition.
    // The check must be fatal, as the lines after it read requests[0].
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].broadcast) << "sent to the device instead of the segment's broadcast address";
    Bytes expected{units[kind], 0x00, 0x00, 0x01, 0x0A, 0x00, 0x01, 0xFF};
    // Computed over the first eight bytes, before the checksum itself is appended high byte first;
    // together they make the ten bytes of the request.
    const std::uint16_t checksum = SimFrame::Checksum(expected);
    expected.push_back(static_cast<std::uint8_t>(checksum >> 8));
    expected.push_back(static_cast<std::uint8_t>(checksum));
    EXPECT_EQ(SimFrame::Hex(requests[0].raw), SimFrame::Hex(expected));
  }
  // Each device is reported once, by kind, under the address its reply carries.
  const auto detected = callback_.Of(RecordingCallback::Report::kDetect);
  ASSERT_EQ(detected.size(), 4u);
  // The order of the passes, which differs from the numeric order of the kinds: hubs are searched
  // first, then receivers, remote units and chargers.
  const DeviceType order[4] = {DT_ZQ, DT_GNX, DT_ZSN, DT_QH};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(detected[i].type, order[i]);
    EXPECT_EQ(detected[i].address, byKind[order[i]]->GetAddress());
  }
  EXPECT_EQ(finder_.GetFoundCount(), 4);
}

struct ProgressCase {
  const char* name;
  bool findZQ;
  std::int32_t repeat;
  // The expected reports in the format of Trace, except that single letters stand for detections,
  // because the device addresses are known only once the devices have been created.
  std::vector<std::string> trace;
};

class DeviceFinderProgressTest : public DeviceFinderTest,
                                 public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(DeviceFinderProgressTest, ReportsEachPassAsAStepInKindOrder) {
  const ProgressCase& c = GetParam();
  // One device of each kind is present in every case, the hub included, so a run without hubs has
  // to leave it out by not asking rather than by finding none.
  SimDevice& receiver = AddDevice(SimKind::kReceiver);
  SimDevice& remote = AddDevice(SimKind::kRemote);
  SimDevice& hub = AddDevice(SimKind::kHub);
  SimDevice& charger = AddDevice(SimKind::kCharger);
  Detect(Param(c.findZQ, c.repeat));

  std::vector<std::string> expected;
  for (std::string line : c.trace) {
    // "R" "M" "H" "C" stand for the device of that kind.
    if (line == "R") line = "d0 " + receiver.GetAddress();
    if (line == "M") line = "d1 " + remote.GetAddress();
    if (line == "H") line = "d2 " + hub.GetAddress();
    if (line == "C") line = "d3 " + charger.GetAddress();
    expected.push_back(line);
  }
  // Comparing the whole sequence also checks that a detection comes before the progress step of
  // its own pass. With two repetitions and no hubs there are 3 x 2 = 6 steps, and each of the
  // three devices is reported twice, which gives "end6".
  EXPECT_EQ(callback_.Trace(), expected);
  // The hub must see one request per repetition when hubs are searched and none otherwise; a
  // negative repetition count is taken as 0.
  EXPECT_EQ(hub.Count(Match::Udp(kDiscovery)),
            c.findZQ ? static_cast<std::size_t>(std::max(c.repeat, 0)) : 0u);
  EXPECT_EQ(receiver.Count(Match::Udp(kDiscovery)), static_cast<std::size_t>(std::max(c.repeat, 0)));
}

// The names become part of the test names, so they are made of letters only. With a repetition
// count of 0 the start and the end are still reported, with no progress between them.
INSTANTIATE_TEST_SUITE_P(
    Passes, DeviceFinderProgressTest,
    ::testing::Values(
        ProgressCase{
            "WithoutHubsTwice",
            false,
            2,
            {"start", "R", "p1/6", "M", "p2/6", "C", "p3/6", "R", "p4/6", "M", "p5/6", "C", "p6/6", "end6"}},
        ProgressCase{
            "WithHubsOnce", true, 1, {"start", "H", "p1/4", "R", "p2/4", "M", "p3/4", "C", "p4/4", "end4"}},
        ProgressCase{"NotAtAll", true, 0, {"start", "end0"}}),
    [](const ::testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

// One receiver per case, all answering the same broadcast; only the valid
// replies are reported, each under the address it carries.
TEST_F(DeviceFinderTest, ReportsOnlyValidRepliesUnderTheAddressTheyCarry) {
  tessaly::testing::LogCapture log(2);
  const auto local = OctetsOf(subnet_.LocalAddress());
  struct Case {
    const char* name;
    Fault fault;          // applied to the discovery reply; kNone: the device's own reply
    bool ownAddress;      // reported under the device's address
    std::string carried;  // else reported under this one ("" = not reported)
    std::string log;      // a fragment of the line it logs ("" = none of its own)
  };
  // Starts from a well-formed reply and changes only byte 4, the command. Resealing afterwards
  // leaves the command as the sole fault, so the case does not turn into a second checksum case.
  // Its address appears in no other case, which lets the last check search the log for it.
  Bytes wrongCommand = ReplyCarrying(198, 51, 100, 9);
  wrongCommand[4] = 0x0B;
  SimFrame::Reseal(wrongCommand);
  // One data byte instead of four gives 5 + 2 + 1 + 2 = 10 bytes, so this reply is turned down for
  // its size before its content counts.
  Bytes refused10 = SimFrame::Make(1, 0, 0, 0x4E, kDiscovery, {0x00});
  // The reply of the example: 00 00 00 41 0A 00 04 C0 A8 00 0A, checksum.
  const Bytes example = SimFrame::Make(0x00, 0x00, 0x00, 0x41, kDiscovery, {0xC0, 0xA8, 0x00, 0x0A});
  const std::string other = subnet_.Address(254);  // no device there
  const auto otherOctets = OctetsOf(other);
  // The sizes are relative to the 13-byte reply: one extra byte gives 14, and 200 extra give 213,
  // which is logged only as "over 128bytes". The invalid addresses still have a correct frame and
  // checksum, so the address check alone rejects them. An address that differs from the sender's
  // is logged but still reported.
  const Case cases[] = {
      {"valid", Fault{}, true, "", ""},
      {"refused with its address", Fault::Refuse(), true, "", ""},  // byte 3 is not examined
      {"wrong command byte", Fault::Raw(wrongCommand), false, "", ""},
      {"bad checksum", Fault::BadChecksum(), false, "", "> <Wrong checksum. IP["},
      {"12 bytes", Fault::Short(12), false, "", "<Unexpected response size[12bytes]>"},
      {"14 bytes", Fault::OverLong(1), false, "", "<Unexpected response size[14bytes]>"},
      {"refused in 10 bytes", Fault::Raw(refused10), false, "", "<Unexpected response size[10bytes]>"},
      {"213 bytes", Fault::OverLong(200), false, "", "<Unexpected response size[over 128bytes]>"},
      {"carries 0.0.0.0", Fault::Raw(ReplyCarrying(0, 0, 0, 0)), false, "",
       "<Invalid device address. IP[0.0.0.0]>"},
      {"carries 255.255.255.255", Fault::Raw(ReplyCarrying(255, 255, 255, 255)), false, "",
       "<Invalid device address. IP[255.255.255.255]>"},
      {"carries a multicast address", Fault::Raw(ReplyCarrying(224, 0, 0, 1)), false, "",
       "<Invalid device address. IP[224.0.0.1]>"},
      {"carries a reserved address", Fault::Raw(ReplyCarrying(240, 1, 2, 3)), false, "",
       "<Invalid device address. IP[240.1.2.3]>"},
      {"carries the segment's broadcast address",
       Fault::Raw(ReplyCarrying(local[0], local[1], local[2], 255)), false, "",
       "<Invalid device address. IP[" + subnet_.BroadcastAddress() + "]>"},
      {"carries another address of the segment",
       Fault::Raw(ReplyCarrying(otherOctets[0], otherOctets[1], otherOctets[2], otherOctets[3])), false,
       other, "<Reply from another address. IP[" + other + "] From["},
      {"the example reply", Fault::Raw(example), false, "192.168.0.10",
       "<Reply from another address. IP[192.168.0.10] From["},
  };
  // All the devices are of one kind, so a single broadcast reaches every case in the same pass.
  // The index into this vector is the index of the case.
  std::vector<SimDevice*> devices;
  for (const Case& c : cases) {
    SimDevice& device = AddDevice(SimKind::kReceiver);
    // Cases without a fault are left alone, so the device answers with its own regular reply.
    if (c.fault.kind != sim::FaultKind::kNone) device.AddFault(Match::Udp(kDiscovery), c.fault, 0, 0);
    devices.push_back(&device);
  }
  Detect(Param(false, 1));

  const std::vector<std::string> detected = callback_.Detected();
  const std::vector<std::string> texts = log.Texts();
  std::size_t reported = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(devices[i]->Count(Match::Udp(kDiscovery)), 1u) << "the device did not see the broadcast";
    // An empty result means that the case must not be reported at all; it then adds nothing to the
    // total compared after the loop.
    const std::string expected = c.ownAddress ? devices[i]->GetAddress() : c.carried;
    const int times =
        static_cast<int>(std::count(detected.begin(), detected.end(), devices[i]->GetAddress()));
    if (!expected.empty()) {
      ++reported;
      EXPECT_EQ(std::count(detected.begin(), detected.end(), expected), 1);
      EXPECT_EQ(
          CountContaining(texts, "<DeviceFinder::DoFindDevice(0)> <Device discovered. IP[" + expected + "]>"),
          1);
    }
    if (!c.ownAddress) {
      // Catches a finder that would report the source address of the datagram instead of the
      // address inside the reply.
      EXPECT_EQ(times, 0) << "reported under the sender's address";
    }
    if (!c.log.empty()) {
      EXPECT_GE(CountContaining(texts, c.log), 1) << c.log;
    }
  }
  // The cases are checked one by one above; this rules out any extra report that belongs to none
  // of them. Four are expected: the two under the device's own address, the other address of the
  // segment and the example.
  EXPECT_EQ(detected.size(), reported);
  EXPECT_EQ(finder_.GetFoundCount(), static_cast<std::int32_t>(reported));
  EXPECT_EQ(callback_.Trace().back(), "end" + std::to_string(reported));
  EXPECT_EQ(
      CountContaining(texts, "<DeviceFinder::OnFindGNX> <Number of GNX[" + std::to_string(reported) + "]>"),
      1);
  // A wrong command byte is skipped without a line of its own.
  EXPECT_EQ(CountContaining(texts, "IP[198.51.100.9]"), 0);
}

TEST_F(DeviceFinderTest, StopDuringAPassEndsTheDetectionWithinOneReplyTimeoutAndStillReportsTheEnd) {
  constexpr std::uint32_t kTimeoutMs = 300;
  SimDevice& receiver = AddDevice(SimKind::kReceiver);
  // The hub answers late, so the first pass is in its wait when the stop comes.
  SimDevice& hub = AddDevice(SimKind::kHub);
  // The answer comes 150 ms into a 300 ms wait and is still accepted, and it starts the wait anew,
  // so the hub pass ends about 450 ms after its broadcast.
  hub.AddFault(Match::Udp(kDiscovery), Fault::Late(kTimeoutMs / 2), 0, 0);
  ASSERT_TRUE(finder_.Start(Param(true, 5, kTimeoutMs), &callback_));
  ASSERT_TRUE(hub.WaitForCount(Match::Udp(kDiscovery), 1, kEndWaitMs));
  ASSERT_TRUE(callback_.WaitForProgress(1));  // the hub pass has ended; the receiver pass waits
  const auto stopAt = Clock::now();
  EXPECT_TRUE(finder_.Stop());
  const std::int64_t stopMs = MsSince(stopAt, Clock::now());
  // Allows one full time-out of 300 ms for the wait in progress plus 700 ms for scheduling on a
  // busy machine.
  EXPECT_LT(stopMs, static_cast<std::int64_t>(kTimeoutMs) + 700) << "the stop waited past one reply time-out";

  // Read without waiting for the end, because Stop is expected to return only after the end has
  // been reported.
  const std::vector<std::string> trace = callback_.Trace();
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.front(), "start");
  EXPECT_EQ(trace.back(), "end" + std::to_string(finder_.GetFoundCount()));
  EXPECT_GE(finder_.GetFoundCount(), 1);  // the hub, found before the stop
  // The stop was noticed before the next pass: far fewer than the 20 steps.
  const auto progress = callback_.Of(RecordingCallback::Report::kProgress);
  // Allows for passes that slip in between the progress report seen above and the moment the stop
  // takes effect.
  EXPECT_LE(progress.size(), 3u);
  EXPECT_LE(receiver.Count(Match::Udp(kDiscovery)), 2u);
}

TEST_F(DeviceFinderTest, StartRefusesWhileADetectionRunsAndStartsAgainOnceItsEndIsReported) {
  AddDevice(SimKind::kReceiver);
  // Two repetitions of three kinds at 100 ms each keep this detection going for at least 600 ms,
  // so the second Start falls well inside it.
  ASSERT_TRUE(finder_.Start(Param(false, 2, 100), &callback_));
  // The refused call must leave the running detection untouched: it passes no callback, yet the
  // end still has to arrive at callback_.
  EXPECT_FALSE(finder_.Start(Param(), nullptr));
  ASSERT_TRUE(callback_.WaitForEnd());
  EXPECT_EQ(finder_.GetFoundCount(), 2);  // one device answering twice is reported twice

  // At once after the end report, while the thread may still be returning from it.
  RecordingCallback second;
  // Start has to succeed here although the previous thread may not have finished, and the found
  // count begins anew, hence "end1" rather than "end3".
  ASSERT_TRUE(finder_.Start(Param(false, 1), &second));
  ASSERT_TRUE(second.WaitForEnd());
  EXPECT_EQ(second.Trace().front(), "start");
  EXPECT_EQ(second.Trace().back(), "end1");

  // Without a callback the detection still runs.
  ASSERT_TRUE(finder_.Start(Param(false, 1), nullptr));
  // With no callback there is nothing to wait on, so the flag is polled, for at most 2000 x 5 ms =
  // 10 s.
  for (int i = 0; i < 2000 && finder_.IsDetecting(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(finder_.IsDetecting());
  EXPECT_EQ(finder_.GetFoundCount(), 1);
}

// ---- a segment whose network the test plays itself

// A second loopback segment 127.a.b.0/24 of this process: the test holds its
// broadcast address on the receivers' discovery port, sees the finder's
// request there and answers from a "device" address with whatever datagrams
// it likes, when it likes.
class ScriptedSegment {
 public:
  // Only the receivers' port is bound, so the test sees the request of the receiver pass and no
  // other.
  static constexpr std::uint16_t kPort = 51010;

  bool Claim() {
    const tessaly::testing::LoopbackOctets own = tessaly::testing::OwnLoopbackOctets();
    for (unsigned i = 0; i < 64; ++i) {
      // Walks through up to 64 address pairs from a start that depends on the process, so that
      // parallel runs tend to begin apart. The second octet stays within 192 to 254: from 254 the
      // next step gives 192 + 63 % 63 = 192. The third octet wraps at 256: 250 + 37 becomes 31.
      a_ = static_cast<std::uint8_t>(192 + (own.a - 192 + i) % 63);
      b_ = static_cast<std::uint8_t>(own.b + 37 * i);
      // Both sockets must be bound for the segment to count as claimed. The chain stops at the
      // first failure, for example when another process already holds the broadcast address.
      if (broadcast_.Create(tyxglib::SocketKind::kUdp) == 0 &&
          broadcast_.Bind({tyxglib::MakeIPv4(127, a_, b_, 255), kPort}) == 0 &&
          device_.Create(tyxglib::SocketKind::kUdp) == 0 &&
          device_.Bind({tyxglib::MakeIPv4(127, a_, b_, 7), kPort}) == 0) {
        return true;
      }
      // Gives up whatever part of the attempt succeeded, so that no address stays occupied and the
      // next round can create both sockets again.
      broadcast_.Close();
      device_.Close();
    }
    return false;
  }

  std::string Address(std::uint8_t host) const { return tessaly::testing::LoopbackText(a_, b_, host); }
  std::string Local() const { return Address(254); }
  std::string Device() const { return Address(7); }
  // Carries the same address that device_ is bound to, so the finder sees a reply whose content
  // and sender agree.
  Bytes DeviceReply() const { return ReplyCarrying(127, a_, b_, 7); }

  // The next request broadcast to the segment; false after the time-out.
  bool WaitRequest(Bytes& request, std::uint32_t ms = kEndWaitMs) {
    bool ready = false;
    // An error and a wait that ended without data both count as no request.
    if (broadcast_.WaitReadable(ms, ready) != 0 || !ready) return false;
    std::uint8_t buffer[256];
    std::size_t received = 0;
    // Records the finder's address and port in finder_, the destination of Send. A request must
    // therefore have been received before the first Send.
    if (broadcast_.ReceiveFrom(buffer, sizeof buffer, received, &finder_) != 0) return false;
    request.assign(buffer, buffer + received);
    return true;
  }
  // An empty vector is sent as a datagram of zero bytes, which UDP permits and which one test
  // below depends on.
  void Send(const Bytes& datagram) {
    EXPECT_EQ(device_.SendTo(datagram.data(), datagram.size(), finder_), 0);
  }

 private:
  std::uint8_t a_ = 0;
  std::uint8_t b_ = 0;
  tyxglib::Socket broadcast_;
  tyxglib::Socket device_;
  tyxglib::SocketAddress finder_;
};

class DeviceFinderScriptedTest : public DeviceFinderTest {
 protected:
  void SetUp() override {
    DeviceFinderTest::SetUp();
    // GTEST_SKIP in the base SetUp returns from that function only, so without this check a
    // skipped test would go on to claim a segment.
    if (IsSkipped()) return;
    if (!segment_.Claim()) GTEST_SKIP() << "no second loopback segment could be bound";
  }
  CDeviceFinderParam ScriptedParam(std::uint32_t timeoutMs) {
    // Without hubs the receiver pass comes first, so progress step 1 marks the end of the pass
    // that the test answers. The remote unit and charger passes that follow get no answer and run
    // out after one time-out each.
    CDeviceFinderParam param(false, 1, timeoutMs);
    param.AddNetworkSegment(segment_.Local().c_str(), "255.255.255.0");
    return param;
  }
  static void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  ScriptedSegment segment_;
};

TEST_F(DeviceFinderScriptedTest, SkipsEmptyAndOversizedDatagramsAndKeepsWaitingForReplies) {
  tessaly::testing::LogCapture log(2);
  // The 400 ms time-out leaves ample room for the two pauses of 20 ms before the valid reply is
  // sent.
  ASSERT_TRUE(finder_.Start(ScriptedParam(400), &callback_));
  Bytes request;
  ASSERT_TRUE(segment_.WaitRequest(request));
  EXPECT_EQ(request.size(), 10u);
  segment_.Send({});
  segment_.Send(Bytes(200, 0x41));
  Pause(20);
  segment_.Send(Bytes(300, 0x41));  // the same error twice in a row
  Pause(20);
  // Only this reply is valid. Its detection proves that none of the four datagrams before it ended
  // the pass.
  segment_.Send(segment_.DeviceReply());
  ASSERT_TRUE(callback_.WaitForEnd());
  EXPECT_EQ(callback_.Detected(), std::vector<std::string>{segment_.Device()});
  const auto texts = log.Texts();
  EXPECT_EQ(CountContaining(texts, "<DeviceFinder::DoFindDevice(0)> <Unexpected response size[0bytes]>"), 1);
  EXPECT_EQ(
      CountContaining(texts, "<DeviceFinder::DoFindDevice(0)> <Unexpected response size[over 128bytes]>"), 2);
}

TEST_F(DeviceFinderScriptedTest, InvalidDatagramsDoNotExtendThePass) {
  constexpr std::uint32_t kTimeoutMs = 150;
  ASSERT_TRUE(finder_.Start(ScriptedParam(kTimeoutMs), &callback_));
  Bytes request;
  ASSERT_TRUE(segment_.WaitRequest(request));
  const auto broadcastAt = Clock::now();
  // Junk every 25 ms for well past the time-out.
  Bytes badChecksum = segment_.DeviceReply();
  // Inverting the last byte, the low half of the checksum, makes a mismatch certain while the size
  // stays at 13 bytes.
  badChecksum.back() ^= 0xFF;
  const Bytes junk[] = {Bytes(12, 0x00), {}, badChecksum};
  // The junk arrives every 25 ms, far more often than the 150 ms time-out. If it restarted the
  // wait, the pass would stay open until this loop gives up at 1200 ms, beyond the 1000 ms allowed
  // below.
  for (int i = 0; MsSince(broadcastAt, Clock::now()) < 1200 && !callback_.WaitForProgress(1, 0); ++i) {
    segment_.Send(junk[i % 3]);
    Pause(25);
  }
  ASSERT_TRUE(callback_.WaitForProgress(1));
  // Uses the time stored with the report, not the current time, since the loop may notice the end
  // up to one pause late. The first progress report exists because the wait above has succeeded.
  const std::int64_t passMs = MsSince(broadcastAt, callback_.Of(RecordingCallback::Report::kProgress)[0].at);
  // The lower bound is below the 150 ms time-out because the clock here starts only when the test
  // has received the request, slightly after the finder sent it.
  EXPECT_GE(passMs, 100) << "junk ended the pass";
  EXPECT_LT(passMs, 1000) << "invalid datagrams kept the pass open";
  ASSERT_TRUE(callback_.WaitForEnd());
  EXPECT_TRUE(callback_.Detected().empty());
}

TEST_F(DeviceFinderScriptedTest, ValidRepliesExtendThePassButNotPastItsLimit) {
  tessaly::testing::LogCapture log(2);
  constexpr std::uint32_t kTimeoutMs = 40;  // the limit: 16 x 40 = 640 ms
  ASSERT_TRUE(finder_.Start(ScriptedParam(kTimeoutMs), &callback_));
  Bytes request;
  ASSERT_TRUE(segment_.WaitRequest(request));
  const auto broadcastAt = Clock::now();
  // A valid reply every 10 ms keeps restarting the 40 ms wait, so only the limit of 640 ms can end
  // the pass. The loop runs on to 2500 ms, well past the allowed maximum, so that a missing limit
  // would show.
  while (MsSince(broadcastAt, Clock::now()) < 2500 && !callback_.WaitForProgress(1, 0)) {
    segment_.Send(segment_.DeviceReply());
    Pause(10);
  }
  ASSERT_TRUE(callback_.WaitForProgress(1));
  const std::int64_t passMs = MsSince(broadcastAt, callback_.Of(RecordingCallback::Report::kProgress)[0].at);
  // Ten times the reply time-out: a pass that ignored the replies would have ended long before.
  // Both bounds are loose around 640 ms to absorb delays in scheduling.
  EXPECT_GE(passMs, 400) << "the replies did not extend the pass";
  EXPECT_LT(passMs, 1800) << "the pass ran past its limit";
  ASSERT_TRUE(callback_.WaitForEnd());
  EXPECT_GT(callback_.Detected().size(), 5u);  // a device that answers again is reported again
  EXPECT_TRUE(log.Contains("<DeviceFinder::DoFindDevice(0)> <Pass limit reached. Time[640ms]>"));
}

TEST_F(DeviceFinderScriptedTest, SearchesSegmentsInOrderAndSkipsOnesThatDoNotParse) {
  tessaly::testing::LogCapture log(2);
  SimDevice& receiver = AddDevice(SimKind::kReceiver);
  SimDevice& charger = AddDevice(SimKind::kCharger);
  const std::string local = subnet_.LocalAddress();
  // Seven segments with three kinds each give a total of 21 steps. The five bad ones count towards
  // it too, so the progress still reaches its total.
  CDeviceFinderParam param(false, 1, kReplyTimeoutMs);
  param.AddNetworkSegment("not an address", "255.255.255.0");
  param.AddNetworkSegment(local.c_str(), sim::LoopbackSubnet::Mask());
  param.AddNetworkSegment(local.c_str(), "255.0.255.0");  // not a mask
  param.AddNetworkSegment(local.c_str(), "0.0.0.0");      // would be 255.255.255.255
  param.AddNetworkSegment("0.0.0.0", "255.255.255.0");
  param.AddNetworkSegment(local.c_str(), "255.255.255.300");
  param.AddNetworkSegment(segment_.Local().c_str(), "255.255.255.0");
  ASSERT_TRUE(finder_.Start(param, &callback_));
  Bytes request;
  // The request arrives only after all the earlier segments have been handled, as this segment is
  // the last in the list.
  ASSERT_TRUE(segment_.WaitRequest(request));
  segment_.Send(segment_.DeviceReply());
  ASSERT_TRUE(callback_.WaitForEnd());

  // A bad segment advances the progress by its three passes but reports once, so the count jumps
  // from "start" to p3 and later from p6 to p9. Good segments report each step: p4 to p6 and p19
  // to p21. The remote unit pass of the simulators finds nothing, so p5 follows p4 directly.
  const std::vector<std::string> expected = {"start",
                                             "p3/21",  // not an address
                                             "d0 " + receiver.GetAddress(),
                                             "p4/21",
                                             "p5/21",
                                             "d3 " + charger.GetAddress(),
                                             "p6/21",  // the simulators
                                             "p9/21",
                                             "p12/21",
                                             "p15/21",
                                             "p18/21",  // four bad segments
                                             "d0 " + segment_.Device(),
                                             "p19/21",
                                             "p20/21",
                                             "p21/21",
                                             "end3"};
  EXPECT_EQ(callback_.Trace(), expected);
  // The simulators' address occurs in four of the segments, but only one of them has a usable
  // mask, so a second request would mean that a bad mask had been used.
  EXPECT_EQ(receiver.Count(Match::Udp(kDiscovery)), 1u) << "a bad segment reached the simulators";
  EXPECT_EQ(
      CountContaining(log.Texts(), "<DeviceFinder::OnFindDevices> <Invalid network segment. IPAddress["), 5);
  EXPECT_TRUE(
      log.Contains("<DeviceFinder::OnFindDevices> <Invalid network segment. IPAddress[not an address] "
                   "SubnetMask[255.255.255.0]>"));
  EXPECT_TRUE(log.Contains("<DeviceFinder::OnFindDevices> <IPAddress[" + segment_.Local() +
                           "] SubnetMask[255.255.255.0] FindZQ[0] RepeatCount[1]>"));
}

TEST_F(DeviceFinderTest, LogsEachPassAndTheDetection) {
  tessaly::testing::LogCapture log(2);
  AddDevice(SimKind::kReceiver);
  AddDevice(SimKind::kReceiver);
  Detect(Param(true, 1));
  const auto texts = log.Texts();
  // A selection of the log in its expected order; other lines may stand between these. No hub,
  // remote unit or charger is present, so their counts are 0, while the two receivers give 2.
  const std::string lines[] = {
      "<DeviceFinder::Start>",
      "<DeviceFinder::OnThreadRun> <Start DeviceFinder>",
      "<DeviceFinder::OnFindDevices> <IPAddress[" + subnet_.LocalAddress() +
          "] SubnetMask[255.255.255.0] FindZQ[1] RepeatCount[1]>",
      "<DeviceFinder::OnFindZQ>",
      "<DeviceFinder::DoFindDevice(2)> <SendBroadcast>",
      "<DeviceFinder::OnFindZQ> <Number of ZQ[0]>",
      "<DeviceFinder::OnFindGNX> <Number of GNX[2]>",
      "<DeviceFinder::OnFindZSN> <Number of ZSN[0]>",
      "<DeviceFinder::OnFindQH> <Number of QH[0]>",
      "<DeviceFinder::OnThreadRun> <End DeviceFinder>",
  };
  std::size_t at = 0;
  for (const std::string& line : lines) {
    // Searches for the whole text, not a fragment, starting at the previous match, so a line that
    // was logged too early counts as missing.
    const auto it = std::find(texts.begin() + static_cast<std::ptrdiff_t>(at), texts.end(), line);
    EXPECT_NE(it, texts.end()) << "missing or out of order: " << line;
    // After a missing line the position stays where it was, so the remaining lines are still
    // checked and each gap gets its own message.
    if (it != texts.end()) at = static_cast<std::size_t>(it - texts.begin());
  }
}

}  // namespace
}  // namespace ctyx
