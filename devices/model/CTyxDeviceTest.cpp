/*
 * Checks the common device base through its four concrete kinds: factory defaults, attribute bits,
 * copying and updating, the handle counter and the UDP connection sequence. Tables of kinds and
 * attributes let one loop try the same rule on each entry. The handle counter and the polling
 * configuration belong to the whole process, so fixtures move the former to a fresh range and
 * restore the latter after a test. The connection tests start a simulated device, point a device
 * object at it, call BeginCommunication and compare the UDP commands that arrived and the text
 * that was logged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "devices/comm/CPollingConfig.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceQH.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/CDeviceZSN.h"
#include "devices/model/CTyxDevice.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/ModifiedInfoMask.h"
#include "testing/LogCapture.h"
#include "testing/SimDevice.h"

namespace ctyx {
namespace {

// The defaults that the factory must give one kind, with a name that a failure message can show.
struct KindCase {
  DeviceType type;
  Model model;
  int port;
  const char* name;
};

const KindCase kKinds[] = {
    {DT_GNX, Model::Unknown, 51000, "receiver"},
    {DT_ZSN, Model::ZSN_10, 51001, "remote unit"},
    {DT_ZQ, Model::ZQ_10, 51002, "hub"},
    {DT_QH, Model::QH_HVM1, 51003, "charger"},
};

// Asks the run-time type, because GetType merely returns what the constructor stored and would not
// reveal an object of another class. A kind outside the table gives false.
bool IsOfClass(const CTyxDevice& d, DeviceType type) {
  switch (type) {
    case DT_GNX:
      return dynamic_cast<const CDeviceGNX*>(&d) != nullptr;
    case DT_ZSN:
      return dynamic_cast<const CDeviceZSN*>(&d) != nullptr;
    case DT_ZQ:
      return dynamic_cast<const CDeviceZQ*>(&d) != nullptr;
    case DT_QH:
      return dynamic_cast<const CDeviceQH*>(&d) != nullptr;
    default:
      return false;
  }
}

TEST(CTyxDevice, FactoryCreatesEachKindWithItsDefaults) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<CTyxDevice> d = CTyxDevice::CreateDevice(k.type);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(IsOfClass(*d, k.type));
    EXPECT_EQ(d->GetType(), k.type);
    EXPECT_EQ(d->GetModel(), k.model);
    EXPECT_EQ(d->GetPortTCP(), k.port);
    // Comparing the whole word also proves that no other bit is set. Since the top bit means not
    // alive, a new device counts as alive without any bit for it.
    EXPECT_EQ(d->GetAttributes(), CTyxDevice::kAttrAvailable);
    EXPECT_TRUE(d->IsAvailable());
    EXPECT_TRUE(d->IsAlive());
    EXPECT_FALSE(d->IsMonitoring());
    EXPECT_FALSE(d->IsPolled());
    EXPECT_FALSE(d->IsChild());
    EXPECT_EQ(d->GetHandle(), 0u);
    EXPECT_EQ(d->GetIPAddress(), "");
    EXPECT_EQ(d->GetSystemVersion(), "");
    EXPECT_EQ(d->GetParentDirectory(), nullptr);
    EXPECT_EQ(d->IsGNX(), k.type == DT_GNX);
    EXPECT_EQ(d->IsZSN(), k.type == DT_ZSN);
    EXPECT_EQ(d->IsZQ(), k.type == DT_ZQ);
    EXPECT_EQ(d->IsQH(), k.type == DT_QH);

    // The same receiver model goes to each of the four kinds, which shows that the factory
    // replaces the default and does not match the model against the kind.
    std::unique_ptr<CTyxDevice> given = CTyxDevice::CreateDevice(k.type, Model::GNX_K30, "10.0.0.7");
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->GetModel(), Model::GNX_K30);
    EXPECT_EQ(given->GetIPAddress(), "10.0.0.7");
  }
}

TEST(CTyxDevice, FactoryRefusesKindsOutsideTheTable) {
  // None of these values has a case in the factory's switch; 4 is the first one after the four
  // kinds. The longer overload must return null as well and not set a model on an object that was
  // not created.
  for (std::uint32_t type : {4u, 5u, 255u, 0xFFFFFFFFu}) {
    EXPECT_EQ(CTyxDevice::CreateDevice(static_cast<DeviceType>(type)), nullptr) << type;
    EXPECT_EQ(CTyxDevice::CreateDevice(static_cast<DeviceType>(type), Model::ZQ_10, "1.2.3.4"), nullptr);
  }
  EXPECT_EQ(CTyxDevice::Clone(nullptr), nullptr);
}

// One attribute as member pointers to its setter and getter, together with the bit they work on,
// so that a single loop can test the four pairs.
struct AttributeCase {
  const char* name;
  void (CTyxDevice::*set)(bool);
  bool (CTyxDevice::*is)() const;
  std::uint32_t bit;
  bool bitMeansOn;  // false for the not-alive bit
};

const AttributeCase kAttributes[] = {
    {"available", &CTyxDevice::Available, &CTyxDevice::IsAvailable, 0x1, true},
    {"monitoring", &CTyxDevice::Monitoring, &CTyxDevice::IsMonitoring, 0x2, true},
    {"polled", &CTyxDevice::Polled, &CTyxDevice::IsPolled, 0x40000000, true},
    {"alive", &CTyxDevice::Alive, &CTyxDevice::IsAlive, 0x80000000, false},
};

TEST(CTyxDevice, EachAttributeSetterChangesOnlyItsOwnBit) {
  for (const AttributeCase& a : kAttributes) {
    SCOPED_TRACE(a.name);
    // Starting from all bits clear and from all bits set catches both a setter that misses its own
    // bit and one that disturbs another.
    for (std::uint32_t start : {0u, 0xFFFFFFFFu}) {
      CDeviceGNX d;
      // A new device already has the available bit, so the word is cleared first to make it
      // exactly the start value.
      d.MinusAttributes(0xFFFFFFFFu);
      d.PlusAttributes(start);
      ASSERT_EQ(d.GetAttributes(), start);
      (d.*a.set)(true);
      EXPECT_TRUE((d.*a.is)());
      // For the alive attribute, true clears the bit: 0xFFFFFFFF becomes 0x7FFFFFFF and 0 stays 0.
      // For the other three, true sets it.
      EXPECT_EQ(d.GetAttributes(), a.bitMeansOn ? (start | a.bit) : (start & ~a.bit));
      (d.*a.set)(false);
      EXPECT_FALSE((d.*a.is)());
      EXPECT_EQ(d.GetAttributes(), a.bitMeansOn ? (start & ~a.bit) : (start | a.bit));
    }
  }
}

TEST(CTyxDevice, PlusAndMinusAttributesSetAndClearTheGivenBits) {
  CDeviceZQ d;
  // The new hub starts at 0x1, so adding 0x80000002 gives 0x80000003. Removing 0x80000001 below
  // then leaves 0x2, which makes the device alive again but no longer available.
  d.PlusAttributes(0x80000002u);
  EXPECT_EQ(d.GetAttributes(), 0x80000003u);
  EXPECT_FALSE(d.IsAlive());
  d.MinusAttributes(0x80000001u);
  EXPECT_EQ(d.GetAttributes(), 0x2u);
  EXPECT_TRUE(d.IsAlive());
  EXPECT_FALSE(d.IsAvailable());
}

TEST(CTyxDevice, EqualityByHandleAddressAndKind) {
  CDeviceQH d;
  d.SetHandle(12);
  d.SetIPAddress("192.168.0.5");
  EXPECT_TRUE(d.IsEqual(12u));
  EXPECT_FALSE(d.IsEqual(13u));
  EXPECT_TRUE(d.IsEqual("192.168.0.5"));
  // The stored address is the beginning of this text, so a comparison of prefixes would wrongly
  // succeed.
  EXPECT_FALSE(d.IsEqual("192.168.0.50"));
  // Null counts as empty text and does not match an address that is set. Once the address has been
  // cleared below, the same call matches.
  EXPECT_FALSE(d.IsEqual(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(d.IsEqual(DT_QH, "192.168.0.5"));
  EXPECT_FALSE(d.IsEqual(DT_GNX, "192.168.0.5"));
  d.SetIPAddress(nullptr);  // counts as empty
  EXPECT_EQ(d.GetIPAddress(), "");
  EXPECT_TRUE(d.IsEqual(static_cast<const char*>(nullptr)));
  d.SetSystemVersion(nullptr);
  EXPECT_EQ(d.GetSystemVersion(), "");
}

// Fills the base fields so that one left out of a copy shows up as a difference. On a new device
// the attribute word becomes 0x80000003: available, monitoring and not alive.
void Fill(CTyxDevice& d, std::uint32_t handle, const char* ip, const char* version, Model model) {
  d.SetHandle(handle);
  d.SetIPAddress(ip);
  d.SetSystemVersion(version);
  d.SetModel(model);
  d.Monitoring(true);
  d.Alive(false);
  d.SetParentDirectory(reinterpret_cast<TyxDirectory*>(&d));  // any non-null marker
}

TEST(CTyxDevice, CloneOfEachKindKeepsContentsAndDropsTheDirectory) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<CTyxDevice> source = CTyxDevice::CreateDevice(k.type);
    Fill(*source, 42, "10.1.2.3", "1.02", Model::GNX_K20V);
    std::unique_ptr<CTyxDevice> copy = CTyxDevice::Clone(source.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), source.get());
    EXPECT_TRUE(IsOfClass(*copy, k.type));
    EXPECT_EQ(copy->GetType(), k.type);
    EXPECT_EQ(copy->GetHandle(), 42u);
    EXPECT_EQ(copy->GetIPAddress(), "10.1.2.3");
    EXPECT_EQ(copy->GetSystemVersion(), "1.02");
    EXPECT_EQ(copy->GetModel(), Model::GNX_K20V);
    EXPECT_EQ(copy->GetAttributes(), source->GetAttributes());
    // The source has a directory marker from Fill, so null here shows that the link was left out
    // and not merely unset.
    EXPECT_EQ(copy->GetParentDirectory(), nullptr);
    // Reading the source after the copy is destroyed shows that the two do not share their text
    // storage.
    copy.reset();  // the source stays intact
    EXPECT_EQ(source->GetIPAddress(), "10.1.2.3");
  }
}

TEST(CTyxDevice, CloneOfAMountedReceiverKeepsItsParentHub) {
  CDeviceGNX receiver;
  // Having a parent hub is what makes a receiver a child. The number must survive Clone, which
  // shows that the receiver's own part is copied along with the base part.
  receiver.SetParentZQ(7);
  EXPECT_TRUE(receiver.IsChild());
  std::unique_ptr<CTyxDevice> copy = CTyxDevice::Clone(&receiver);
  EXPECT_TRUE(copy->IsChild());
  EXPECT_EQ(static_cast<CDeviceGNX*>(copy.get())->GetParentZQ(), 7u);
}

TEST(CTyxDevice, AssignmentAcrossKindsCopiesTheBasePartAndKeepsTheKind) {
  CDeviceZSN remote;
  Fill(remote, 5, "10.0.0.5", "2.0", Model::ZSN_10);
  CDeviceGNX receiver;
  receiver.SetParentZQ(3);
  // The cast selects the base assignment, which then calls the receiver's virtual copy with a
  // source of another kind.
  static_cast<CTyxDevice&>(receiver) = remote;
  EXPECT_EQ(receiver.GetType(), DT_GNX);
  EXPECT_EQ(receiver.GetHandle(), 5u);
  EXPECT_EQ(receiver.GetIPAddress(), "10.0.0.5");
  EXPECT_EQ(receiver.GetModel(), Model::ZSN_10);
  EXPECT_EQ(receiver.GetParentZQ(), 3u);  // receiver parts only from a receiver
  EXPECT_EQ(receiver.GetParentDirectory(), nullptr);

  // The alias makes this a self-assignment. An address cleared before it was copied would come out
  // empty.
  CDeviceGNX& alias = receiver;
  receiver = alias;
  EXPECT_EQ(receiver.GetIPAddress(), "10.0.0.5");
}

TEST(CTyxDevice, FullUpdateTakesAttributesModelAndVersionFromItsOwnKindOnly) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<CTyxDevice> target = CTyxDevice::CreateDevice(k.type);
    Fill(*target, 1, "10.0.0.1", "old", Model::GNX_K10);
    // The target now has the word 0x3 and the source will have 0x80000001, so they differ in both
    // the monitoring and the not-alive bit and a missed attribute copy cannot go unnoticed.
    target->Alive(true);
    std::unique_ptr<CTyxDevice> source = CTyxDevice::CreateDevice(k.type);
    Fill(*source, 2, "10.0.0.2", "new", Model::GNX_K30);
    source->Monitoring(false);

    // Another kind and null are refused, and nothing changes.
    const DeviceType other = k.type == DT_GNX ? DT_QH : DT_GNX;
    std::unique_ptr<CTyxDevice> stranger = CTyxDevice::CreateDevice(other);
    Fill(*stranger, 3, "10.0.0.3", "x", Model::QH_HVM1);
    // The base version refuses only null, so the refusal of another kind has to come from the
    // kind's own override.
    EXPECT_FALSE(target->UpdateFrom(stranger.get()));
    EXPECT_FALSE(target->UpdateFrom(nullptr));
    EXPECT_EQ(target->GetSystemVersion(), "old");
    EXPECT_TRUE(target->IsAlive());

    EXPECT_TRUE(target->UpdateFrom(source.get()));
    EXPECT_EQ(target->GetAttributes(), source->GetAttributes());
    EXPECT_EQ(target->GetModel(), Model::GNX_K30);
    EXPECT_EQ(target->GetSystemVersion(), "new");
    // The source carries handle 2 and its own address. The target keeps what identifies it, and
    // its place in a directory, while taking over the source's state.
    EXPECT_EQ(target->GetHandle(), 1u);
    EXPECT_EQ(target->GetIPAddress(), "10.0.0.1");
    EXPECT_NE(target->GetParentDirectory(), nullptr);
    // A device is accepted as its own source, and its contents stay as they were.
    EXPECT_TRUE(target->UpdateFrom(target.get()));
    EXPECT_EQ(target->GetSystemVersion(), "new");
  }
}

TEST(CTyxDevice, MaskedUpdateTakesTheBasePartOnlyWithTheBasicInformationBit) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<CTyxDevice> target = CTyxDevice::CreateDevice(k.type);
    target->SetSystemVersion("old");
    std::unique_ptr<CTyxDevice> source = CTyxDevice::CreateDevice(k.type);
    source->SetSystemVersion("new");
    source->Alive(false);
    // One list serves the calls of a round, so the check for emptiness at the end covers them
    // together.
    ModifiedDeviceInfo changes;

    // Neither of these bits asks for basic information, so the call succeeds and still leaves
    // version and attributes alone.
    EXPECT_TRUE(target->UpdateFrom(source.get(), MIM_CommonStatus | MIM_RxStatusCH1, changes));
    EXPECT_EQ(target->GetSystemVersion(), "old");
    EXPECT_TRUE(target->IsAlive());

    // Picks a kind that differs from the target's: a remote unit for the hub, a hub for the
    // others.
    std::unique_ptr<CTyxDevice> stranger = CTyxDevice::CreateDevice(k.type == DT_ZQ ? DT_ZSN : DT_ZQ);
    EXPECT_FALSE(target->UpdateFrom(stranger.get(), MIM_BasicInfo, changes));
    EXPECT_FALSE(target->UpdateFrom(nullptr, MIM_BasicInfo, changes));

    EXPECT_TRUE(target->UpdateFrom(source.get(), MIM_BasicInfo, changes));
    EXPECT_EQ(target->GetSystemVersion(), "new");
    EXPECT_FALSE(target->IsAlive());
    EXPECT_TRUE(changes.IsEmpty());  // basic information lists no change
  }
}

// --- Device handles -------------------------------------------------------

class CTyxDeviceHandle : public ::testing::Test {
 protected:
  // Tests move the counter; later handles must still be fresh ones.
  void TearDown() override { CTyxDevice::SetNextDeviceHandle(0x10000000u + ++s_round * 0x100000u); }
  // Static, because the framework builds a new fixture object for each test and the count must
  // outlive it. The first test leaves the counter at 0x10100000 and the second at 0x10200000, so
  // each leaves a range of its own.
  static inline std::uint32_t s_round = 0;
};

// Other tests move the counter, so its first value can be seen only in a new process. The child
// reports through its exit code, 0 when the first two handles are 1 and 2.
TEST(CTyxDeviceHandleDeathTest, FirstHandleOfAProcessIsOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process runs only this test
  EXPECT_EXIT(
      {
        const bool ok = CTyxDevice::GetNextDeviceHandle() == 1 && CTyxDevice::GetNextDeviceHandle() == 2;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(CTyxDeviceHandle, HandlesIncreaseByOne) {
  // The value set is the next handle itself, not the last one used, so 100 comes out first.
  CTyxDevice::SetNextDeviceHandle(100);
  EXPECT_EQ(CTyxDevice::GetNextDeviceHandle(), 100u);
  EXPECT_EQ(CTyxDevice::GetNextDeviceHandle(), 101u);
  EXPECT_EQ(CTyxDevice::GetNextDeviceHandle(), 102u);
}

TEST_F(CTyxDeviceHandle, ExhaustedCounterGivesZeroForEverAndNeverWraps) {
  // Two handles are left from here. After them the counter rests at 0xFFFFFFFF and further
  // requests give 0, whereas a plain increment would return 0xFFFFFFFF, 0 and then 1 in the loop
  // below.
  CTyxDevice::SetNextDeviceHandle(0xFFFFFFFDu);
  EXPECT_EQ(CTyxDevice::GetNextDeviceHandle(), 0xFFFFFFFDu);
  EXPECT_EQ(CTyxDevice::GetNextDeviceHandle(), 0xFFFFFFFEu);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CTyxDevice::GetNextDeviceHandle(), 0u);
}

TEST_F(CTyxDeviceHandle, ConcurrentRequestsGetDistinctConsecutiveHandles) {
  CTyxDevice::SetNextDeviceHandle(1000);
  constexpr int kThreads = 8;
  constexpr int kPerThread = 2000;
  // Sized before the threads start, so the outer vector does not move, and each thread appends to
  // its own inner one. The counter is thus the only thing they compete for.
  std::vector<std::vector<std::uint32_t>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value, because the loop changes it while earlier threads are still
    // running.
    threads.emplace_back([&got, t] {
      for (int i = 0; i < kPerThread; ++i) got[t].push_back(CTyxDevice::GetNextDeviceHandle());
    });
  }
  for (auto& th : threads) th.join();
  std::vector<std::uint32_t> all;
  for (const auto& v : got) {
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));  // each thread sees them increase
    all.insert(all.end(), v.begin(), v.end());
  }
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kThreads * kPerThread));
  // Eight threads with 2000 requests each make 16000 handles, which must be exactly 1000 to 16999
  // once sorted. This finds a duplicate and a gap alike.
  for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], 1000u + i);
}

TEST_F(CTyxDeviceHandle, ConcurrentRequestsAtTheEndHandOutEachLastHandleOnce) {
  // The counter starts at 0xFFFFFF9B, which leaves 100 handles up to 0xFFFFFFFE. The four threads
  // make 400 requests, so 300 of them must get 0.
  CTyxDevice::SetNextDeviceHandle(0xFFFFFFFFu - 100);
  std::atomic<int> nonZero{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&nonZero] {
      for (int i = 0; i < 100; ++i) {
        if (CTyxDevice::GetNextDeviceHandle() != 0) ++nonZero;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(nonZero.load(), 100);
}

// --- Connection sequence against a simulated device ------------------------

class CTyxDeviceConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    // The configuration is a single shared object, so it is saved whole and put back in TearDown.
    // Otherwise the values set below would carry over into later tests.
    saved_ = CPollingConfig::GetInstance();
    for (DeviceType t : {DT_GNX, DT_ZSN, DT_ZQ, DT_QH}) {
      CPollingConfig::GetInstance().SetWaitResponseTimeout(t, 100);
      // Two retries mean three attempts, and the command lists of the unanswered cases count on
      // that number.
      CPollingConfig::GetInstance().SetRequestRetryCount(t, 2);
    }
  }
  void TearDown() override { CPollingConfig::GetInstance() = saved_; }

  // A device of the engine pointing at the simulator.
  static std::unique_ptr<CTyxDevice> Peer(const sim::SimDevice& device, DeviceType type) {
    // The model can stay Unknown, since RunConnectionSequence takes only the kind and the address
    // from the object.
    return CTyxDevice::CreateDevice(type, Model::Unknown, device.GetAddress().c_str());
  }
  // Reduces the simulator's record to command codes, so that one comparison checks both the number
  // of requests and their order.
  static std::vector<int> UdpCommands(const sim::SimDevice& device) {
    std::vector<int> codes;
    for (const auto& e : device.Requests(sim::Match::Udp())) codes.push_back(e.command);
    return codes;
  }

  CPollingConfig saved_;
};

// The command codes by which the simulator tells the two UDP requests apart.
constexpr int kPre = 12;
constexpr int kConn = 11;

// One run of the sequence: how the simulator behaves and what must come of it. A fault count of 0
// keeps the fault in force for the whole run, while a positive count ends it after that many
// requests.
struct SequenceCase {
  const char* name;
  DeviceType type;
  bool mountedInHub;
  sim::Fault fault;  // applied to the first connection request
  std::uint32_t faultCount;
  bool expected;
  std::vector<int> commands;  // UDP requests the simulator saw, in order
  const char* log;
};

// Adds the table row to the connection fixture, so each case runs with the short time-out and the
// configuration is restored after it.
class CTyxDeviceConnectionSequence : public CTyxDeviceConnection,
                                     public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(CTyxDeviceConnectionSequence, FollowsTheKindsRules) {
  const SequenceCase& c = GetParam();
  tessaly::testing::LogCapture log(2);
  // The cast relies on the simulator numbering its kinds as DeviceType does.
  sim::SimDevice device(static_cast<sim::SimKind>(c.type));
  ASSERT_TRUE(device.Start());
  device.SetMountedInHub(c.mountedInHub);
  // The fault is tied to the connection request, so a pre-connection request is still answered
  // normally.
  if (c.fault.kind != sim::FaultKind::kNone)
    device.AddFault(sim::Match::Udp(kConn), c.fault, 0, c.faultCount);
  std::unique_ptr<CTyxDevice> peer = Peer(device, c.type);
  // The simulator and the device object must both know of the mounting; the parent number is what
  // makes the object a child. Only receiver rows set the flag, so the downcast fits.
  if (c.mountedInHub) static_cast<CDeviceGNX*>(peer.get())->SetParentZQ(99);

  EXPECT_EQ(peer->BeginCommunication(), c.expected);
  EXPECT_EQ(UdpCommands(device), c.commands);
  EXPECT_TRUE(log.Contains(c.log)) << c.log;
  // The unit code must suit the kind in each request, the pre-connection request of a mounted
  // receiver included.
  for (const auto& e : device.Requests(sim::Match::Udp())) EXPECT_EQ(e.unit, device.GetUnit());
}

const sim::Fault kNone{};

// The receiver needs an acknowledgement and fails on a refusal, while hub and charger go on after
// one. An acknowledged connection request is answered with 13 bytes, so a refusal of 10 is
// recognised by its length and one of 13 is not, which leads to a second request. With two
// unanswered requests the third attempt still succeeds; with the fault in force throughout, three
// requests go out and the sequence fails. The function at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CTyxDeviceConnectionSequence,
    ::testing::Values(
        SequenceCase{"ReceiverAcknowledged",
                     DT_GNX,
                     false,
                     kNone,
                     0,
                     true,
                     {kConn},
                     "<CDeviceGNX::OnConnectionRequest> <OK. IP["},
        SequenceCase{"MountedReceiverSendsPreConnectionFirst",
                     DT_GNX,
                     true,
                     kNone,
                     0,
                     true,
                     {kPre, kConn},
                     "<CDeviceGNX::OnConnectionRequest> <OK. IP["},
        SequenceCase{"ReceiverRefusedFailsAtOnce",
                     DT_GNX,
                     false,
                     sim::Fault::Refuse(10),
                     1,
                     false,
                     {kConn},
                     "<CDeviceGNX::OnConnectionRequest> <Failed to command[CONNECTION REQUEST] IP["},
        // A refusal of exactly the acknowledgement's length counts as no answer: asked again.
        SequenceCase{"ReceiverRefusalOfAckLengthIsRepeated",
                     DT_GNX,
                     false,
                     sim::Fault::Refuse(13),
                     1,
                     true,
                     {kConn, kConn},
                     "<CDeviceGNX::OnConnectionRequest> <OK. IP["},
        SequenceCase{"ReceiverUnansweredTriesRetryPlusOneTimes",
                     DT_GNX,
                     false,
                     sim::Fault::NoAnswer(),
                     0,
                     false,
                     {kConn, kConn, kConn},
                     "<CDeviceGNX::OnConnectionRequest> <Failed to command[CONNECTION REQUEST]"},
        SequenceCase{"ReceiverAnsweredOnTheLastAttempt",
                     DT_GNX,
                     false,
                     sim::Fault::NoAnswer(),
                     2,
                     true,
                     {kConn, kConn, kConn},
                     "<CDeviceGNX::OnConnectionRequest> <OK. IP["},
        SequenceCase{"HubGoesOnAfterARefusal",
                     DT_ZQ,
                     false,
                     sim::Fault::Refuse(10),
                     1,
                     true,
                     {kConn},
                     "<CDeviceZQ::OnConnectionRequest> <OK>"},
        SequenceCase{"HubUnanswered",
                     DT_ZQ,
                     false,
                     sim::Fault::NoAnswer(),
                     0,
                     false,
                     {kConn, kConn, kConn},
                     "<CDeviceZQ::OnConnectionRequest> <Failed to send command[CONNECTION REQUEST].>"},
        SequenceCase{"ChargerAcknowledged",
                     DT_QH,
                     false,
                     kNone,
                     0,
                     true,
                     {kConn},
                     "<CDeviceQH::OnConnectionRequest> <OK>"},
        SequenceCase{"ChargerGoesOnAfterARefusal",
                     DT_QH,
                     false,
                     sim::Fault::Refuse(10),
                     1,
                     true,
                     {kConn},
                     "<CDeviceQH::OnConnectionRequest> <OK>"},
        SequenceCase{"RemoteUnitAcknowledged",
                     DT_ZSN,
                     false,
                     kNone,
                     0,
                     true,
                     {kConn},
                     "<CDeviceZSN::OnConnectionRequest> <OK>"},
        SequenceCase{"RemoteUnitUnanswered",
                     DT_ZSN,
                     false,
                     sim::Fault::NoAnswer(),
                     0,
                     false,
                     {kConn, kConn, kConn},
                     "<CDeviceZSN::OnConnectionRequest> <Failed to send command[CONNECTION REQUEST].>"}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

// A refusal is an answer, so the pre-connection request is not repeated although two retries are
// left. Its failure ends the sequence, and the simulator sees a single command.
TEST_F(CTyxDeviceConnection, MountedReceiverWhosePreConnectionIsRefusedSendsNoConnectionRequest) {
  tessaly::testing::LogCapture log(2);
  sim::SimDevice device(sim::SimKind::kReceiver);
  ASSERT_TRUE(device.Start());
  device.AddFault(sim::Match::Udp(kPre), sim::Fault::Refuse(13), 0, 1);  // 13 bytes != 10: an answer
  std::unique_ptr<CTyxDevice> peer = Peer(device, DT_GNX);
  static_cast<CDeviceGNX*>(peer.get())->SetParentZQ(1);
  EXPECT_FALSE(peer->BeginCommunication());
  EXPECT_EQ(UdpCommands(device), std::vector<int>{kPre});
  EXPECT_TRUE(
      log.Contains("<CDeviceGNX::OnConnectionRequest> <Failed to command[PRE CONNECTION REQUEST] IP["));
}

TEST_F(CTyxDeviceConnection, ZeroRetriesStillMakeOneAttemptAndHugeRetriesDoNotWrap) {
  sim::SimDevice device(sim::SimKind::kHub);
  ASSERT_TRUE(device.Start());
  std::unique_ptr<CTyxDevice> peer = Peer(device, DT_ZQ);
  // The retry count excludes the first attempt, so 0 still sends one request.
  CPollingConfig::GetInstance().SetRequestRetryCount(DT_ZQ, 0);
  EXPECT_TRUE(peer->BeginCommunication());
  // Adding 1 to this count in 32 bits would give 0 attempts, and the loop would report silence
  // without sending anything. The hub answers the first request, so the huge limit costs no time.
  CPollingConfig::GetInstance().SetRequestRetryCount(DT_ZQ, 0xFFFFFFFFu);
  EXPECT_TRUE(peer->BeginCommunication());
  // Two calls with one request each: neither setting led to a repetition.
  EXPECT_EQ(UdpCommands(device), (std::vector<int>{kConn, kConn}));
}

TEST_F(CTyxDeviceConnection, DeviceWithoutAddressFailsToOpenItsSocket) {
  tessaly::testing::LogCapture log(2);
  // A new device has an empty address, so opening the socket fails before any request and no
  // simulator is needed.
  CDeviceZSN remote;
  EXPECT_FALSE(remote.BeginCommunication());
  EXPECT_TRUE(log.Contains("<CDeviceZSN::OnConnectionRequest> <Failed to open socket.>"));
  CDeviceGNX receiver;
  // Text that is not an address must fail in the same step. The receiver words its own log line
  // and includes the text, which the check below looks for.
  receiver.SetIPAddress("not an address");
  EXPECT_FALSE(receiver.BeginCommunication());
  EXPECT_TRUE(log.Contains("<CDeviceGNX::OnConnectionRequest> <Failed to open socket.  IP[not an address]>"));
}

}  // namespace
}  // namespace ctyx
