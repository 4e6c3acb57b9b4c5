// The façade's members over the engine's stored data, end to end: offline
// settings on the stored devices, workspace store and restore, and the
// device configuration lookups.  Simulated devices on this process's
// loopback segment, short polling intervals, and a client that records every
// callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/CTessalyEngine.h"
#include "devices/comm/PollingWorkerGNX.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceQH.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/CDeviceZSN.h"
#include "devices/model/CTyxDevice.h"
#include "files/CGNF3File.h"
#include "foundation/platform/Socket.h"
#include "testing/DeviceConfigFiles.h"
#include "testing/EngineCallbackRecorder.h"
#include "testing/EngineSiteTest.h"
#include "testing/FileBuilder.h"
#include "testing/LogCapture.h"
#include "testing/LoopbackSubnet.h"
#include "testing/SettingFrames.h"
#include "testing/ShortPolling.h"
#include "testing/SimCharger.h"
#include "testing/SimHub.h"
#include "testing/SimReceiver.h"
#include "testing/SimRemoteUnit.h"
#include "testing/TempDir.h"
#include "testing/WorkspaceSamples.h"

namespace {

using namespace ctyx;
using sim::Bytes;
using sim::Match;
using sim::SimDevice;
using tessaly::testing::Alert;
using tessaly::testing::AlertBytes;
using tessaly::testing::EngineCallbackRecorder;
using tessaly::testing::EngineEvent;
using tessaly::testing::FileBuilder;
using tessaly::testing::LogCapture;
using tessaly::testing::ShortPolling;
using tessaly::testing::Text;

// Lets the tests state their settling times in polling intervals, so a sleep of 5 * kIntervalMs
// follows the short polling configuration instead of a fixed number.
constexpr std::uint32_t kIntervalMs = tessaly::testing::ShortPolling::kIntervalMs;

// Binding the array by reference keeps its length N in the type, so the whole raw record is copied
// and the result has exactly N bytes. A pointer would not match the parameter, which stops a
// caller from losing the length by accident.
template <std::size_t N>
Bytes Of(const std::uint8_t (&raw)[N]) {
  return Bytes(raw, raw + N);
}

// A device's stored bytes by block: "common", "rx1", "rm1", "meta1", ... and
// "dest" for a receiver; "zq", "qh" or "zsn" for the other kinds.
using Blocks = std::map<std::string, Bytes>;

// Copies the state out by value, so blocks taken before a setting stay as they were when the
// device object changes or goes away. GetType() decides the static_cast, so it must agree with the
// real class. A hub yields its own "zq" block alone: the receivers in its slots are not included
// and need a call of their own. Another kind gives an empty map.
Blocks BlocksOf(const CTyxDevice& device) {
  Blocks b;
  switch (device.GetType()) {
    case DT_GNX: {
      const auto& rx = static_cast<const CDeviceGNX&>(device);
      b["common"] = Of(rx.GetCommonStatus().GetRawData().raw);
      // The destination is read through its own getter and becomes a one-byte block, so that a row
      // of Settings() or byte 6 of a workspace record can be compared like the other blocks. The
      // cast keeps the low eight bits.
      b["dest"] = {static_cast<std::uint8_t>(rx.GetDestination())};
      for (Channel ch : {CH_1, CH_2}) {
        // The key suffix is the numeric value of the channel. ExpectedReceiver builds its keys
        // from the plain numbers 1 and 2, so the two sides meet only while CH_1 is 1 and CH_2 is
        // 2.
        const std::string n = std::to_string(static_cast<int>(ch));
        const CGNXChannelStatus& status = rx.GetChannelStatus(ch);
        b["rx" + n] = Of(status.GetRxStatus().GetRawData().raw);
        b["rm" + n] = Of(status.GetRmStatus().GetRawData().raw);
        b["meta" + n] = Of(status.GetMetaData().GetRawData().raw);
      }
      break;
    }
    case DT_ZQ:
      b["zq"] = Of(static_cast<const CDeviceZQ&>(device).GetCommonStatus().GetRawData().raw);
      break;
    case DT_QH:
      b["qh"] = Of(static_cast<const CDeviceQH&>(device).GetCommonStatus().GetRawData().raw);
      break;
    case DT_ZSN:
      b["zsn"] = Of(static_cast<const CDeviceZSN&>(device).GetCommonStatus().GetStatus().raw);
      break;
    default:
      break;
  }
  return b;
}

// Equal counts, together with at() finding each expected name, mean that both maps hold the same
// keys; at() throws on a name that is not there. A failed ASSERT leaves this helper alone and not
// the calling test, which carries on with its next statement.
void ExpectBlocksEqual(const Blocks& expected, const Blocks& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (const auto& [name, bytes] : expected) {
    const Bytes& got = actual.at(name);
    // Must come before the byte loop, which indexes got by the expected length.
    ASSERT_EQ(bytes.size(), got.size()) << name;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // The conversion to int makes a failure print numbers instead of characters. EXPECT lets the
      // loop run on, so one run shows all the differing bytes with block name and offset.
      EXPECT_EQ(int(got[i]), int(bytes[i])) << name << "[" << i << "]";
    }
  }
}

std::string AddressText(const std::uint8_t* ip) {
  return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
         std::to_string(ip[3]);
}

// --- What a restored device holds of its workspace record, byte for byte ------------
// (every byte a rule does not fill is 0)

struct Copy {
  // For the head this is the full block name; for a channel it is the name without its number,
  // "rx", "rm" or "meta", and ExpectedReceiver picks the block of the channel at hand.
  const char* block;
  // Offset within the device's block. The copies are plain memcpy calls without a bounds check, so
  // to + size must stay within the block sizes set in ExpectedReceiver: 134 for common, 63 for rx,
  // 26 for rm and 44 for meta.
  std::size_t to;
  std::size_t from;  // within the record, the channel block or its transmitter part
  std::size_t size;
};

// Head of the receiver record to its common block.
const Copy kHeadCopies[] = {
    {"common", 2, 32, 6},  {"common", 8, 16, 16},  {"common", 24, 38, 20}, {"common", 45, 58, 1},
    {"common", 47, 59, 1}, {"common", 48, 60, 32}, {"common", 80, 33, 2},  {"common", 82, 92, 5},
    {"common", 87, 98, 1}, {"common", 88, 97, 1},  {"common", 118, 99, 1},
};
// Channel block to the channel's Rx and Rm records.
const Copy kChannelCopies[] = {
    {"rx", 12, 16, 1}, {"rx", 13, 18, 1}, {"rx", 14, 17, 1},  {"rx", 15, 19, 1},
    {"rx", 16, 20, 8}, {"rx", 24, 28, 1}, {"rx", 40, 29, 1},  {"rx", 41, 30, 1},
    {"rx", 43, 31, 4}, {"rm", 2, 194, 1}, {"rm", 5, 129, 16},
};
// Transmitter part to the channel's meta-data record.
const Copy kTransmitterCopies[] = {
    {"meta", 0, 83, 1},  {"meta", 4, 85, 1},  {"meta", 5, 87, 1},  {"meta", 6, 88, 1},
    {"meta", 7, 84, 1},  {"meta", 9, 30, 1},  {"meta", 11, 86, 1}, {"meta", 16, 64, 16},
    {"meta", 40, 81, 1}, {"meta", 41, 82, 1}, {"meta", 42, 80, 1},
};

Blocks ExpectedReceiver(const tagDIOPropGNX3& record) {
  // Works on raw offsets and not on the record's fields, so the expectation does not pass through
  // the code that a restore uses. A change to the record's layout therefore means changing the
  // offsets here and in the copy tables.
  const auto* r = reinterpret_cast<const std::uint8_t*>(&record);
  Blocks b;
  // Starting from zeros is what proves the untouched bytes: a byte that no copy rule names must
  // come out as 0 in the restored device.
  b["common"] = Bytes(134, 0);
  b["dest"] = {r[6]};
  for (const Copy& c : kHeadCopies) std::memcpy(&b[c.block][c.to], r + c.from, c.size);
  for (int ch = 1; ch <= 2; ++ch) {
    const std::string n = std::to_string(ch);
    // Channel blocks start at byte 160 and are 258 bytes apart, so channel 1 begins at 160 and
    // channel 2 at 418. The transmitter part lies 65 bytes into the block, at 225 and 483.
    const std::uint8_t* block = r + 160 + 258 * (ch - 1);
    const std::uint8_t* tx = block + 65;
    // The assignment returns the map's own element, so rx, rm and meta below write straight into
    // b. Later insertions do not disturb them, because references to std::map elements stay valid.
    Bytes& rx = b["rx" + n] = Bytes(63, 0);
    Bytes& rm = b["rm" + n] = Bytes(26, 0);
    Bytes& meta = b["meta" + n] = Bytes(44, 0);
    // A restored channel holds this byte and rm[0] as constants; they do not come from the record,
    // so no copy rule covers them.
    rx[11] = 0x3E;
    rm[0] = 1;
    // Both record kinds share one table, and the second letter of the block name tells them apart:
    // 'x' for "rx", otherwise "rm".
    for (const Copy& c : kChannelCopies)
      std::memcpy((c.block[1] == 'x' ? rx : rm).data() + c.to, block + c.from, c.size);
    for (const Copy& c : kTransmitterCopies) std::memcpy(meta.data() + c.to, tx + c.from, c.size);
    // One record byte feeds two device bytes: 1 sets bit 1 of meta[8], 2 sets bit 4 of meta[15], 3
    // sets both, and another value sets neither.
    const std::uint8_t lock = tx[90];
    // Flags count as set when the record byte is exactly 1. With tx[89] = 1, lock = 3 and tx[91] =
    // 0 the byte is 0x04 | 0x02 = 0x06.
    meta[8] = static_cast<std::uint8_t>((tx[89] == 1 ? 0x04 : 0) | ((lock == 1 || lock == 3) ? 0x02 : 0) |
                                        (tx[91] == 1 ? 0x01 : 0));
    // The top two bits take tx[92] when it is 1 or 2, and other values fall back to 0. With tx[92]
    // = 2 and lock = 3 the byte is 0x80 | 0x10 = 0x90.
    meta[15] = static_cast<std::uint8_t>(((tx[92] == 1 || tx[92] == 2) ? tx[92] << 6 : 0) |
                                         ((lock == 2 || lock == 3) ? 0x10 : 0));
  }
  return b;
}

Blocks ExpectedHub(const tagDIOPropZQ& record) {
  const auto* r = reinterpret_cast<const std::uint8_t*>(&record);
  // The copies below cover bytes 2 to 45 without a gap, then byte 47. Bytes 0, 1, 46 and 48 to 63
  // have no source in the record and must read 0. The slot indexes are not part of the block;
  // ExpectRestoredHub checks them through the mounted receivers.
  Bytes zq(64, 0);
  std::memcpy(&zq[2], r + 32, 7);
  std::memcpy(&zq[9], r + 16, 16);
  std::memcpy(&zq[25], r + 39, 20);
  zq[45] = r[59];
  zq[47] = r[60];
  return {{"zq", zq}};
}

Blocks ExpectedCharger(const tagDIOPropQH& record) {
  const auto* r = reinterpret_cast<const std::uint8_t*>(&record);
  // Filled from three separate runs of the record: bytes 0 to 15, byte 24 and bytes 27 to 30. The
  // rest of the 64 bytes must be 0 after a restore.
  Bytes qh(64, 0);
  std::memcpy(&qh[0], r + 5, 16);
  qh[24] = r[21];
  std::memcpy(&qh[27], r + 1, 4);
  return {{"qh", qh}};
}

Blocks ExpectedRemoteUnit(const tagGNF2ZSN& record) {
  const auto* r = reinterpret_cast<const std::uint8_t*>(&record);
  // The end pointer is exclusive, so the block is the 16 bytes 5 to 20 of the record. The size
  // check in ExpectBlocksEqual then also requires a remote unit's raw status to be 16 bytes long.
  return {{"zsn", Bytes(r + 5, r + 21)}};
}

// A restored receiver against its record: kind, model, address, versions,
// the not-alive bit and every byte of every block.
void ExpectRestoredReceiver(const CDeviceGNX& device, const tagDIOPropGNX3& record) {
  const auto* r = reinterpret_cast<const std::uint8_t*>(&record);
  SCOPED_TRACE(device.GetIPAddress());
  EXPECT_EQ(device.GetType(), DT_GNX);
  EXPECT_EQ(static_cast<int>(device.GetModel()), r[1]);
  EXPECT_EQ(device.GetIPAddress(), AddressText(r + 2));
  EXPECT_FALSE(device.IsAlive());
  EXPECT_FALSE(device.IsMonitoring());
  // The record versions are checked apart from the bytes because BlocksOf does not return them.
  // Common, Rx and Rm records come back as 2.0, the meta-data as 1.0.
  EXPECT_EQ(device.GetCommonStatus().GetVersion(), TyxVersion(2, 0));
  for (Channel ch : {CH_1, CH_2}) {
    const CGNXChannelStatus& status = device.GetChannelStatus(ch);
    EXPECT_EQ(status.GetRxStatus().GetVersion(), TyxVersion(2, 0));
    EXPECT_EQ(status.GetRmStatus().GetVersion(), TyxVersion(2, 0));
    EXPECT_EQ(status.GetMetaData().GetVersion(), TyxVersion(1, 0));
    EXPECT_EQ(status.GetFrequency(), 0.0);
  }
  ExpectBlocksEqual(ExpectedReceiver(record), BlocksOf(device));
}

// The attribute word of a device that was never polled, as a restore leaves it.
std::uint32_t NewDeviceAttributes() {
  // A charger stands in for the other kinds too: the hub and the remote unit are compared with the
  // same word, so the expectation relies on a new device having the same attributes whatever its
  // class.
  CDeviceQH fresh;
  fresh.Monitoring(false);
  return fresh.GetAttributes();
}

// The hub's slots and mounted receivers against the workspace.
void ExpectRestoredHub(const CDeviceZQ& hub, const tagDIOPropZQ& record, const CGNF3File& workspace) {
  const auto* r = reinterpret_cast<const std::uint8_t*>(&record);
  SCOPED_TRACE(hub.GetIPAddress());
  EXPECT_EQ(static_cast<int>(hub.GetModel()), r[1]);
  EXPECT_EQ(hub.GetIPAddress(), AddressText(r + 2));
  EXPECT_EQ(hub.GetAttributes(), NewDeviceAttributes());
  EXPECT_EQ(hub.GetCommonStatus().GetVersion(), TyxVersion(1, 0));
  ExpectBlocksEqual(ExpectedHub(record), BlocksOf(hub));
  // Asserted before the loop, which asks for slots 0 to 2 and reads the three entries of SLOT_GNX.
  ASSERT_EQ(hub.GetSlotCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The slot holds a position in the workspace's list of receiver records. With two records, 0
    // and 1 name a receiver and a larger value means that the slot is expected to be empty. A
    // restore does not accept just any such value, as the test of refused workspaces shows, so
    // what arrives here has already passed that check.
    const std::uint8_t index = record.SLOT_GNX[i];
    const CDeviceGNX* mounted = hub.GetMountedReceiver(i);
    if (index >= workspace.GetGNX3s().size()) {
      EXPECT_EQ(mounted, nullptr);
      continue;
    }
    ASSERT_NE(mounted, nullptr);
    // A mounted receiver is a stored device in its own right, with a handle that settings can
    // address, and it points back to its hub through the parent handle.
    EXPECT_NE(mounted->GetHandle(), 0u);
    EXPECT_EQ(mounted->GetParentZQ(), hub.GetHandle());
    // The record named by the slot settles the address alone. The state is looked up by address in
    // the loop below, so with two mounted records of one address a slot naming the second still
    // shows the state of the first.
    const tagDIOPropGNX3& named = *workspace.GetGNX3s()[index];
    EXPECT_EQ(mounted->GetIPAddress(), AddressText(named.Common.IP_ADDRESS));
    // The state is that of the first mounted receiver record of the address.
    for (const tagDIOPropGNX3* candidate : workspace.GetGNX3s()) {
      if (candidate->Common.SUB_FLAG == 1 &&
          AddressText(candidate->Common.IP_ADDRESS) == mounted->GetIPAddress()) {
        ExpectRestoredReceiver(*mounted, *candidate);
        break;
      }
    }
  }
}

// Every record list of two workspaces, byte for byte.
template <class T>
void ExpectSameRecords(const std::vector<T*>& a, const std::vector<T*>& b, const char* what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // memcmp covers the whole structure, fields and any padding alike, so both files must have
    // filled a record identically down to its last byte.
    EXPECT_EQ(std::memcmp(a[i], b[i], sizeof(T)), 0) << what << " record " << i;
  }
}

// Records are compared position by position within a kind, so the order inside each list counts,
// while the order in which different kinds were registered does not.
void ExpectSameDevices(const CGNF3File& a, const CGNF3File& b) {
  ExpectSameRecords(a.GetGNX3s(), b.GetGNX3s(), "receiver");
  ExpectSameRecords(a.GetZSNs(), b.GetZSNs(), "remote unit");
  ExpectSameRecords(a.GetZQs(), b.GetZQs(), "hub");
  ExpectSameRecords(a.GetQHs(), b.GetQHs(), "charger");
}

// The site and the engine, and what the stored-data stories ask of them.
class EngineStoredDataTest : public tessaly::testing::EngineSiteTest {
 protected:
  // Registry notifications so far (not updates, polls or dead and alive).
  std::size_t Announcements() const {
    // Gives a figure to compare before and after a step. The refused-restore test uses it because
    // continuous polling keeps adding other events, which would make the total number of events
    // useless as proof.
    std::size_t n = 0;
    for (const EngineEvent& e : client_.Snapshot()) {
      switch (e.slot) {
        case EngineEvent::kDetect:
        case EngineEvent::kRegister:
        case EngineEvent::kUnregister:
        case EngineEvent::kUnregisterAll:
        case EngineEvent::kBeginRestore:
        case EngineEvent::kEndRestore:
          ++n;
          break;
        default:
          break;
      }
    }
    return n;
  }
  std::unique_ptr<CTyxDevice> Device(std::uint32_t handle) {
    // GetDevice hands over a raw pointer that the caller must delete, so it goes into a unique_ptr
    // at once. The result is null for a handle the engine does not know. The tests fetch the
    // device again after a change instead of reading an older object.
    return std::unique_ptr<CTyxDevice>(engine_->GetDevice(handle));
  }
  // Waits until the stored device satisfies the test.
  bool WaitForDevice(std::uint32_t handle, const std::function<bool(const CTyxDevice&)>& test) {
    // The steady clock keeps the time limit independent of changes to the system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    for (;;) {
      // Fetched anew in each round, since the polled state has to be seen in the engine's stored
      // device. The test runs before the deadline is looked at, so it gets at least one try, and a
      // handle that is unknown at first is simply tried again.
      std::unique_ptr<CTyxDevice> device = Device(handle);
      if (device && test(*device)) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // The four devices registered and, online, polled once each (the hub's
  // receiver too), with the polled state in the stored devices.
  struct Site {
    // Zero stands for "not obtained". The mounted receiver's handle does not come from Register
    // but is found later through the hub's slot.
    std::uint32_t rx = 0, hub = 0, qh = 0, zsn = 0, mounted = 0;
  };
  // Registers first and goes online afterwards, which is what gives one polling per device instead
  // of continuous polling. It returns with the engine online, and a caller that needs a quiet
  // engine must call OffLine itself. Failures are EXPECTs, because a gtest ASSERT cannot be used
  // in a function that returns a value, so callers check the handles that they depend on.
  Site RegisterAndPoll() {
    Site s;
    s.rx = Register(DT_GNX, Model::GNX_K20, rx_);
    s.hub = Register(DT_ZQ, Model::ZQ_10, hub_);
    s.qh = Register(DT_QH, Model::QH_HVM1, qh_);
    s.zsn = Register(DT_ZSN, Model::ZSN_10, zsn_);
    EXPECT_TRUE(s.rx != 0 && s.hub != 0 && s.qh != 0 && s.zsn != 0);
    EXPECT_TRUE(engine_->OnLine());
    // The name is a field of the polled common block, so seeing it in the stored device shows that
    // the polling result was merged and not merely that a callback was sent.
    EXPECT_TRUE(WaitForDevice(s.rx, [](const CTyxDevice& d) {
      return static_cast<const CDeviceGNX&>(d).GetCommonStatus().get_RECEIVER_NAME() == "STAGE LEFT";
    }));
    // Waits for the receiver in slot 0 as well as for the hub, and notes its handle on the way.
    // The lambda writes to s by reference, and only in the round that succeeds, so s.mounted stays
    // 0 after a timeout.
    EXPECT_TRUE(WaitForDevice(s.hub, [&](const CTyxDevice& d) {
      const CDeviceGNX* mounted = static_cast<const CDeviceZQ&>(d).GetMountedReceiver(0);
      if (mounted == nullptr || mounted->GetCommonStatus().get_RECEIVER_NAME() != "STAGE LEFT") return false;
      s.mounted = mounted->GetHandle();
      return true;
    }));
    EXPECT_TRUE(WaitForDevice(s.qh, [](const CTyxDevice& d) {
      return !static_cast<const CDeviceQH&>(d).GetCommonStatus().get_QH_NAME().empty();
    }));
    EXPECT_TRUE(WaitForDevice(s.zsn, [](const CTyxDevice& d) {
      return !static_cast<const CDeviceZSN&>(d).GetCommonStatus().get_ZSN_NAME().empty();
    }));
    return s;
  }
};

// --- Offline settings -------------------------------------------------------------------

enum class Target { kRx, kMounted, kHub, kCharger };

// One byte run of a block after the setting: (before AND keep) OR bytes.
struct Change {
  // A key of BlocksOf for the target's kind; a name that the device does not have makes at() throw
  // in the test.
  std::string block;
  std::size_t offset;
  Bytes bytes;
  // The default of 0 replaces the whole byte. A mask keeps neighbouring bits: 0x32 with keep 0xF0
  // and a new 0x01 becomes 0x30 | 0x01 = 0x31.
  std::uint8_t keep = 0;
};

// The request expected on the wire when the call is made online. Channel 0 marks a setting of the
// whole device, and the payload leaves out command and channel.
struct Frame {
  std::uint8_t command;
  std::uint8_t channel;
  Bytes payload;
};

// One row serves two passes of the same test: offline it predicts the stored bytes, online the
// frame sent. The changes may be empty with either result, since a call can succeed and leave the
// device untouched, as the word sync source 255 does.
struct Setting {
  const char* name;
  Target target;
  // Takes the handle as an argument, so a row can be aimed at a wrong kind of device to show that
  // the call is refused.
  std::function<bool(CTessalyEngine&, std::uint32_t)> call;
  bool result;
  std::vector<Change> changes = {};            // every other stored byte stays
  // A row with neither a frame nor onlineOnlyFails is left out of the online pass.
  std::optional<Frame> online = std::nullopt;  // what the same call sends to the device online
  bool onlineOnlyFails = false;                // offline only: false online, nothing sent
};

// Rows run in this order on the same devices and their changes add up. Each expectation starts
// from the state just before its own call, so rows may touch the same byte. The checks after the
// offline loop depend on particular rows: the hub handle given to gnx_TX_ATT, the encryption
// without a channel, the name "MOUNTED" and the slow charge mode. Removing or reordering those
// breaks the assertions there.
std::vector<Setting> Settings() {
  using E = CTessalyEngine;
  // For settings that own the low nibble: the hub's word sync byte is polled as 0x32 and becomes
  // 0x31 for INTERNAL.
  const std::uint8_t keepHigh = 0xF0;
  // For settings that own the high nibble: the first meta-data byte of channel 1 is polled as 0x2A
  // and becomes 0x1A for MIC.
  const std::uint8_t keepLow = 0x0F;
  // Packed values worth tracing: a power of 1500 is 0x5DC, cut to ten bits 0x1DC, so its top bits
  // join the level as 0x11 and 0xDC follows. Negative decibels are two's complement, -12 giving
  // 0xF4. The low cut 150 is stored as 30, and channel 0x0102 as 1 then 2. Names are padded with
  // spaces to their field and cut when longer; the DANTE and transmitter names are stored with
  // spaces but sent with zeros.
  return {
      // Receiver-wide.
      {"gnx_DESTINATION",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_DESTINATION(h, Destination(29)); },
       true,
       {{"dest", 0, {29}}},
       std::nullopt,
       true},
      {"gnx_BAND_SELECT without a channel",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_BAND_SELECT(h, CH_Unspecified, BandCode(50)); },
       true,
       {{"common", 6, {50}}}},
      {"gnx_ANT_ATT",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_ANT_ATT(h, AntAtt::_5dB, AntAtt::_10dB); },
       true,
       {{"common", 80, {1, 2}}},
       Frame{19, 0, {1, 2}}},
      {"gnx_ANT_DC_OUTPUT",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_ANT_DC_OUTPUT(h, AntDcOut::_12V); },
       true,
       {{"common", 5, {2}}},
       Frame{20, 0, {2}}},
      {"gnx_WORD_SYNC_SOURCE keeps the high nibble",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_WORD_SYNC_SOURCE(h, WordSyncSource::EXTERNAL); },
       true,
       {{"common", 2, {0x02}, keepHigh}},
       Frame{21, 0, {2}}},
      {"gnx_WORD_SYNC_SOURCE 255",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_WORD_SYNC_SOURCE(h, WordSyncSource::Unknown); },
       true,
       {}},
      {"gnx_RECEIVER_NAME short",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_RECEIVER_NAME(h, "XYZ"); },
       true,
       {{"common", 8, Text("XYZ", 16, ' ')}},
       Frame{22, 0, Text("XYZ", 16, ' ')}},
      {"gnx_RECEIVER_NAME long",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_RECEIVER_NAME(h, "ABCDEFGHIJKLMNOPQRST"); },
       true,
       {{"common", 8, Text("ABCDEFGHIJKLMNOP", 16, ' ')}}},
      {"gnx_DELAY_ADJUST",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_DELAY_ADJUST(h, true); },
       true,
       {{"common", 7, {1}}},
       Frame{23, 0, {1}}},
      {"gnx_ALERT_FUNCTION_SETTING",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_ALERT_FUNCTION_SETTING(h, Alert()); },
       true,
       {{"common", 24, AlertBytes()}},
       Frame{25, 0, AlertBytes()}},
      {"gnx_BAND_BLOCK_SELECT",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_BAND_BLOCK_SELECT(h, BandBlockCode(53)); },
       true,
       {{"common", 45, {53}}},
       Frame{27, 0, {53}}},
      {"gnx_QL_SENSITIVITY",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_QL_SENSITIVITY(h, QL_Sensitivity::LOW); },
       true,
       {{"common", 47, {2}}},
       Frame{30, 0, {2}}},
      {"gnx_DANTE_ID",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_DANTE_ID(h, "DANTE"); },
       true,
       {{"common", 48, Text("DANTE", 32, ' ')}},
       Frame{31, 0, Text("DANTE", 32, 0)}},
      {"gnx_ANT_ATT_V2",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_ANT_ATT_V2(h, 1, 2, 3, 4); },
       true,
       {{"common", 80, {1, 2, 3, 4}}},
       Frame{64, 0, {1, 2, 3, 4}}},
      {"gnx_DIVERSITY_SETTING",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_DIVERSITY_SETTING(h, DiversitySetting::_4_ANTENNA); },
       true,
       {{"common", 84, {1}}},
       Frame{65, 0, {1}}},
      {"gnx_MONITORING_MODE",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_MONITORING_MODE(h, MonitoringMode::IP_MIX); },
       true,
       {{"common", 85, {3}}},
       Frame{66, 0, {3}}},
      {"gnx_SUBOUT_SELECT",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_SUBOUT_SELECT(h, SuboutSelect::AES_EBU); },
       true,
       {{"common", 86, {0}}},
       Frame{67, 0, {0}}},
      {"gnx_OUTPUT_SWAP",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_OUTPUT_SWAP(h, OutputSwap::AUTO); },
       true,
       {{"common", 87, {2}}},
       Frame{68, 0, {2}}},
      {"gnx_RX_SETTING_LOCK",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_RX_SETTING_LOCK(h, SettingLock::LOCK); },
       true,
       {{"common", 88, {1}}},
       Frame{69, 0, {1}}},

      // One channel.
      {"gnx_BAND_SELECT on channel 1",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_BAND_SELECT(h, CH_1, BandCode(51)); },
       true,
       {{"rx1", 44, {51}}},
       Frame{18, 1, {51}}},
      {"gnx_GP_CH",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_GP_CH(h, CH_2, BandCode(49), 3, 0x0102); },
       true,
       {{"rx2", 12, {3, 0x01, 0x02}}},
       Frame{32, 2, {49, 3, 1, 2}}},
      {"gnx_ENCRYPTION",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_ENCRYPTION(h, CH_2, EncryptionMode::AES256); },
       true,
       {{"rx2", 15, {4}}},
       Frame{33, 2, {4}}},
      {"gnx_ENCRYPTION without a channel",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_ENCRYPTION(h, CH_Unspecified, EncryptionMode::AES256); },
       false,
       {}},
      {"gnx_PASSWORD",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_PASSWORD(h, CH_1, "abc"); },
       true,
       {{"rx1", 16, Text("abc", 8, ' ')}},
       Frame{34, 1, Text("abc", 8, ' ')}},
      {"gnx_PASSWORD empty on channel 2",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_PASSWORD(h, CH_2, ""); },
       true,
       {{"rx2", 16, Text("", 8, ' ')}}},
      {"gnx_ANALOG_OUTPUT_LEVEL",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_ANALOG_OUTPUT_LEVEL(h, CH_1, AnalogOutputLevel::MIC); },
       true,
       {{"rx1", 24, {0}}},
       Frame{36, 1, {0}}},
      {"gnx_UNBAL_OUT_ATT",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_UNBAL_OUT_ATT(h, CH_2, UnbalOutAtt::_9dB); },
       true,
       {{"rx2", 40, {3}}},
       Frame{40, 2, {3}}},
      {"gnx_GROUND_LIFT",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_GROUND_LIFT(h, CH_1, GroundLift::LIFT); },
       true,
       {{"rx1", 41, {1}}},
       Frame{41, 1, {1}}},
      {"gnx_CODEC_MODE",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_CODEC_MODE(h, CH_2, CodecMode::MODE3); },
       true,
       {{"rx2", 43, {2}}},
       Frame{42, 2, {2}}},
      {"gnx_AF_OUTPUT",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_AF_OUTPUT(h, CH_1, 0x5A); },
       true,
       {{"rx1", 45, {0x5A}}},
       Frame{43, 1, {0x5A}}},
      {"gnx_MAIN_OUT_LEVEL",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_MAIN_OUT_LEVEL(h, CH_2, 7); },
       true,
       {{"rx2", 46, {7}}},
       Frame{44, 2, {7}}},
      {"gnx_RF_REMOTE",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_RF_REMOTE(h, CH_2, RmSetting::PAIRING); },
       true,
       {{"rm2", 2, {2}}},
       Frame{48, 2, {2}}},
      {"gnx_RF_REMOTE 3",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_RF_REMOTE(h, CH_1, RmSetting(3)); },
       true,
       {}},
      {"gnx_TX_POWER_SAVE",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_TX_POWER_SAVE(h, CH_2, PowerSave::SLEEP); },
       true,
       {{"meta2", 42, {3}}},
       Frame{81, 2, {3}}},
      {"gnx_TX_RF_POWER",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_TX_RF_POWER(h, CH_1, RfPower::MidPlus, 1023); },
       true,
       {{"meta1", 40, {0x83, 0xFF}}},
       Frame{82, 1, {0x83, 0xFF}}},
      {"gnx_TX_RF_POWER keeps ten bits of power",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_TX_RF_POWER(h, CH_2, RfPower::Low, 1500); },
       true,
       {{"meta2", 40, {0x11, 0xDC}}}},
      {"gnx_TX_MIC_LINE_SEL keeps the low nibble",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_TX_MIC_LINE_SEL(h, CH_1, InputLevelStatus::MIC); },
       true,
       {{"meta1", 0, {0x10}, keepLow}},
       Frame{92, 1, {1}}},
      {"gnx_TX_INPUT_LEVEL",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_TX_INPUT_LEVEL(h, CH_2, InputLevelStatus::LINE_Plus4dBu, true, -6); },
       true,
       {{"meta2", 0, {0x23}}, {"meta2", 7, {0xFA}}},
       Frame{83, 2, {0x23, 0xFA}}},
      {"gnx_TX_INPUT_LEVEL without audio peak",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_TX_INPUT_LEVEL(h, CH_1, InputLevelStatus::MIC, false, -3); },
       true,
       {{"meta1", 0, {0x10}}, {"meta1", 7, {0xFD}}},
       Frame{83, 1, {0x10, 0xFD}}},
      {"gnx_TX_LCF",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_TX_LCF(h, CH_1, 150); },
       true,
       {{"meta1", 4, {30}}},
       Frame{84, 1, {30}}},
      {"gnx_TX_48V keeps the low nibble",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_TX_48V(h, CH_2, PhantomStatus::ON); },
       true,
       {{"meta2", 11, {0x20}, keepLow}},
       Frame{85, 2, {2}}},
      {"gnx_TX_ATT",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_TX_ATT(h, CH_1, -12); },
       true,
       {{"meta1", 7, {0xF4}}},
       Frame{87, 1, {0xF4}}},
      {"gnx_TX_NAME",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_TX_NAME(h, CH_2, "XYZ"); },
       true,
       {{"meta2", 16, Text("XYZ", 16, ' ')}},
       Frame{91, 2, Text("XYZ", 16, 0)}},
      {"gnx_TX_INTERNAL_SG sets bit 2",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_TX_INTERNAL_SG(h, CH_2, true); },
       true,
       {{"meta2", 8, {0x04}, 0xFB}},
       Frame{94, 2, {1}}},
      {"gnx_TX_POWER_SW_LOCK clears bit 1",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_TX_POWER_SW_LOCK(h, CH_1, false); },
       true,
       {{"meta1", 8, {0x00}, 0xFD}},
       Frame{95, 1, {0}}},
      {"gnx_TX_BATTERY_DISPLAY keeps six bits",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_TX_BATTERY_DISPLAY(h, CH_1, BatteryDisplayMode::REMAIN_TIME); },
       true,
       {{"meta1", 15, {0x80}, 0x3F}},
       Frame{99, 1, {2}}},
      {"gnx_TX_LOCK",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_TX_LOCK(h, CH_2, TxLock::SETTING); },
       true,
       {{"meta2", 8, {0x00}, 0xFD}, {"meta2", 15, {0x10}, 0xEF}},
       Frame{100, 2, {2}}},
      {"gnx_TX_TYPE",
       Target::kRx,
       [](E& e, auto h) { return e.gnx_TX_TYPE(h, CH_1, TransmitterType(2)); },
       true,
       {{"meta1", 9, {2}}},
       std::nullopt,
       true},

      // A receiver in a hub's slot; a hub's handle given to a receiver setting.
      {"gnx_RECEIVER_NAME of a hub's receiver",
       Target::kMounted,
       [](E& e, auto h) { return e.gnx_RECEIVER_NAME(h, "MOUNTED"); },
       true,
       {{"common", 8, Text("MOUNTED", 16, ' ')}},
       Frame{22, 0, Text("MOUNTED", 16, ' ')}},
      {"gnx_TX_ATT of a hub's receiver",
       Target::kMounted,
       [](E& e, auto h) { return e.gnx_TX_ATT(h, CH_2, -1); },
       true,
       {{"meta2", 7, {0xFF}}},
       Frame{87, 2, {0xFF}}},
      {"gnx_TX_ATT with a hub's handle",
       Target::kHub,
       [](E& e, auto h) { return e.gnx_TX_ATT(h, CH_1, -12); },
       false,
       {}},

      // Hub.
      {"zq_ANT_ATT",
       Target::kHub,
       [](E& e, auto h) { return e.zq_ANT_ATT(h, AntAtt::_0dB, AntAtt::_10dB); },
       true,
       {{"zq", 2, {0, 2}}},
       Frame{17, 0, {0, 2}}},
      {"zq_ANT_DC_OUTPUT",
       Target::kHub,
       [](E& e, auto h) { return e.zq_ANT_DC_OUTPUT(h, AntDcOut::_9V); },
       true,
       {{"zq", 4, {1}}},
       Frame{18, 0, {1}}},
      {"zq_ANALOG_OUTPUT_LEVEL",
       Target::kHub,
       [](E& e, auto h) { return e.zq_ANALOG_OUTPUT_LEVEL(h, AnalogOutputLevel::LINE); },
       true,
       {{"zq", 5, {1}}},
       Frame{19, 0, {1}}},
      {"zq_AES_EBU_LVL_MIC",
       Target::kHub,
       [](E& e, auto h) { return e.zq_AES_EBU_LVL_MIC(h, ModeAESEBU::_20dBFS_STEREO_LIMITER); },
       true,
       {{"zq", 6, {2}}},
       Frame{20, 0, {2}}},
      {"zq_WORD_SYNC_SOURCE keeps the high nibble",
       Target::kHub,
       [](E& e, auto h) { return e.zq_WORD_SYNC_SOURCE(h, WordSyncSource::INTERNAL); },
       true,
       {{"zq", 7, {0x01}, keepHigh}},
       Frame{21, 0, {1}}},
      {"zq_WORD_SYNC_SOURCE 255",
       Target::kHub,
       [](E& e, auto h) { return e.zq_WORD_SYNC_SOURCE(h, WordSyncSource::Unknown); },
       true,
       {}},
      {"zq_HP_MONITOR_MODE",
       Target::kHub,
       [](E& e, auto h) { return e.zq_HP_MONITOR_MODE(h, HpMonitorMode::SOLO); },
       true,
       {{"zq", 8, {1}}},
       Frame{22, 0, {1}}},
      {"zq_ZQ_NAME",
       Target::kHub,
       [](E& e, auto h) { return e.zq_ZQ_NAME(h, "HUB"); },
       true,
       {{"zq", 9, Text("HUB", 16, ' ')}},
       Frame{23, 0, Text("HUB", 16, ' ')}},
      {"zq_ALERT_FUNCTION_SETTING",
       Target::kHub,
       [](E& e, auto h) { return e.zq_ALERT_FUNCTION_SETTING(h, Alert()); },
       true,
       {{"zq", 25, AlertBytes()}},
       Frame{24, 0, AlertBytes()}},
      {"zq_SELECT_MONITOR",
       Target::kHub,
       [](E& e, auto h) { return e.zq_SELECT_MONITOR(h, 0x12); },
       true,
       {{"zq", 45, {0x12}}},
       Frame{25, 0, {0x12}}},
      {"zq_QL_SENSITIVITY",
       Target::kHub,
       [](E& e, auto h) { return e.zq_QL_SENSITIVITY(h, QL_Sensitivity::MID); },
       true,
       {{"zq", 47, {1}}},
       Frame{26, 0, {1}}},
      {"zq_ZQ_NAME with a receiver's handle",
       Target::kRx,
       [](E& e, auto h) { return e.zq_ZQ_NAME(h, "X"); },
       false,
       {}},

      // Charger.
      {"qh_CHARGE_MODE",
       Target::kCharger,
       [](E& e, auto h) { return e.qh_CHARGE_MODE(h, QHChargeMode::SLOW); },
       true,
       {{"qh", 24, {1}}},
       Frame{17, 0, {1}}},
      {"qh_CHARGE_MODE with a receiver's handle",
       Target::kRx,
       [](E& e, auto h) { return e.qh_CHARGE_MODE(h, QHChargeMode::SLOW); },
       false,
       {}},
  };
}

TEST_F(EngineStoredDataTest, OfflineSettingsChangeOnlyTheirBytesOfTheStoredDeviceAndOnlineSendTheirFrames) {
  // Created before the settings run, because the refused calls are later proved by the lines they
  // log.
  LogCapture log(2);
  // Bytes whose untouched bits the settings keep.
  rx_.PatchRx(2, 16, Text("zzzzzzzz", 8, 'z'));
  rx_.PatchMeta(1, 0, {0x2A});
  // Bits 0, 1 and 3 are set, so clearing the power switch lock must leave 0x09.
  rx_.PatchMeta(1, 8, {0x0B});
  // The battery display owns the top two bits: 0x55 & 0x3F is 0x15, and with 0x80 it becomes 0x95.
  rx_.PatchMeta(1, 15, {0x55});
  // Two rows work on this byte in turn: the signal generator sets bit 2, giving 0x0E, then
  // TxLock::SETTING clears bit 1, giving 0x0C.
  rx_.PatchMeta(2, 8, {0x0A});
  // TxLock::SETTING adds bit 4 here and must leave the others, so 0x4A becomes 0x5A.
  rx_.PatchMeta(2, 15, {0x4A});
  // The status is read, changed in one byte and written back, so the rest of what the simulated
  // hub reports stays valid. All these patches must precede RegisterAndPoll, since polling is what
  // carries them into the stored devices.
  Bytes hubStatus = hub_.GetStatus();
  hubStatus[sim::SimHub::kWordSyncOffset] = 0x32;
  hub_.SetStatus(hubStatus);
  const Site site = RegisterAndPoll();
  ASSERT_NE(site.mounted, 0u);
  ASSERT_TRUE(engine_->OffLine());
  // The last polls' results are merged before the settings.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::map<Target, std::uint32_t> handles = {{Target::kRx, site.rx},
                                                   {Target::kMounted, site.mounted},
                                                   {Target::kHub, site.hub},
                                                   {Target::kCharger, site.qh}};
  // Taken after the pause, so that callbacks of the last polls are already counted and do not look
  // like an effect of the settings.
  const std::size_t events = client_.Snapshot().size();

  for (const Setting& s : Settings()) {
    SCOPED_TRACE(s.name);
    const std::uint32_t handle = handles.at(s.target);
    const std::unique_ptr<CTyxDevice> before = Device(handle);
    ASSERT_NE(before, nullptr);
    // The expectation is the device's present state with the row's changes laid over it. Comparing
    // all blocks afterwards therefore also catches a setting that touches a byte outside its own.
    Blocks expected = BlocksOf(*before);
    for (const Change& c : s.changes) {
      Bytes& block = expected.at(c.block);
      for (std::size_t i = 0; i < c.bytes.size(); ++i) {
        // at() throws when a change runs past the end of its block, so a wrong offset in the table
        // shows itself instead of writing out of bounds.
        std::uint8_t& byte = block.at(c.offset + i);
        byte = static_cast<std::uint8_t>((byte & c.keep) | c.bytes[i]);
      }
    }
    EXPECT_EQ(s.call(*engine_, handle), s.result);
    // Read again from the engine, because the change is made to the stored device and not to the
    // object fetched before.
    const std::unique_ptr<CTyxDevice> after = Device(handle);
    ASSERT_NE(after, nullptr);
    ExpectBlocksEqual(expected, BlocksOf(*after));
  }
  // A handle that no device has: receiver and hub settings both answer false.
  EXPECT_FALSE(engine_->gnx_TX_ATT(0xFFFF0000, CH_1, -12));
  EXPECT_FALSE(engine_->zq_ANT_ATT(0xFFFF0000, AntAtt::_0dB, AntAtt::_0dB));
  // Left behind by the row that gives the hub's handle to gnx_TX_ATT: the handle exists, but not
  // as a receiver. The log writes it as eight hex digits, which with the terminator fit the
  // 16-byte buffer; the lambda is called on the spot to supply that text.
  EXPECT_TRUE(log.Contains("<DataAccess::Command_UpdateGNXDataSet> <Not found device [0x" + [&] {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", site.hub);
    return std::string(text);
  }() + "]>"));
  // 33 is the command of gnx_ENCRYPTION, logged by the row that passes no channel.
  EXPECT_TRUE(log.Contains("<DataAccess::DoUpdateGNXDataSet> <Invalid type of data[33]>"));
  // No notification follows an offline change, and nothing reached a device.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(client_.Snapshot().size(), events);
  // 22 is the command that the receiver name rows send online, so a name set offline and still
  // sent out would be counted here. The remote unit is not in the list because no row of the table
  // addresses it.
  for (SimDevice* d : std::initializer_list<SimDevice*>{&rx_, &hub_, &qh_, mounted_}) {
    EXPECT_EQ(d->Count(Match::TcpWrite(22)), 0u);
  }

  // A workspace stored now carries the changes.
  CGNF3File stored;
  ASSERT_TRUE(engine_->StoreTo(&stored));
  ASSERT_EQ(stored.GetGNX3s().size(), 2u);
  // The device holds the name padded with spaces, while the record ends it with a zero right after
  // the seven letters. Record 1 is the hub's receiver, which follows the registered one.
  EXPECT_EQ(std::string(stored.GetGNX3s()[1]->Common.RECEIVER_NAME, 7), "MOUNTED");
  EXPECT_EQ(stored.GetGNX3s()[1]->Common.RECEIVER_NAME[7], '\0');
  ASSERT_EQ(stored.GetQHs().size(), 1u);
  EXPECT_EQ(stored.GetQHs()[0]->CHARGE_MODE, 1);

  // Online the same calls go to the devices; the offline-only ones fail.
  ASSERT_TRUE(engine_->OnLine());
  // The recording is not cleared in this test, so the count covers both online periods: four
  // registered devices and the hub's receiver, polled once in each, make ten.
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kFirstPolling, 10, kWaitMs));
  // The checks below demand exactly one TCP request, or none, per call. That holds only once the
  // single polling of each device is over, hence the extra pause after the callbacks.
  std::this_thread::sleep_for(std::chrono::milliseconds(5 * kIntervalMs));
  // The mounted receiver has a simulated device of its own, so its settings must arrive there and
  // not at the hub.
  const std::map<Target, SimDevice*> sims = {
      {Target::kRx, &rx_}, {Target::kMounted, mounted_}, {Target::kHub, &hub_}, {Target::kCharger, &qh_}};
  for (const Setting& s : Settings()) {
    if (!s.online && !s.onlineOnlyFails) continue;
    SCOPED_TRACE(s.name);
    // All journals are emptied before a call, so what is found in the target's journal afterwards
    // belongs to this row.
    for (const auto& [target, d] : sims) d->ClearJournal();
    SimDevice& device = *sims.at(s.target);
    if (s.onlineOnlyFails) {
      EXPECT_FALSE(s.call(*engine_, handles.at(s.target)));
      EXPECT_EQ(device.Count(Match::Tcp()), 0u);
      continue;
    }
    EXPECT_TRUE(s.call(*engine_, handles.at(s.target)));
    const std::vector<sim::SimJournalEntry> requests = device.Requests(Match::Tcp());
    // Asserted because the next lines read requests[0]; it also proves that the setting was sent
    // once and not repeated.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].direction, sim::kWrite);
    EXPECT_EQ(requests[0].command, s.online->command);
    EXPECT_EQ(requests[0].channel, s.online->channel);
    EXPECT_EQ(requests[0].payload, s.online->payload);
  }
}

// --- Workspaces -------------------------------------------------------------------------

TEST_F(EngineStoredDataTest, StoreThenRestoreIntoAFreshEngineGivesTheSameDevicesAndNotifications) {
  const Site site = RegisterAndPoll();
  ASSERT_TRUE(engine_->OffLine());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  CGNF3File stored;
  ASSERT_TRUE(engine_->StoreTo(&stored));
  // Registration order; the hub's receiver is recorded with the hub.
  ASSERT_EQ(stored.GetGNX3s().size(), 2u);
  // SUB_FLAG is 0 for a receiver registered by itself and 1 for one that sits in a hub's slot. The
  // hub refers to the latter by its position in the list, which is why SLOT_GNX[0] is 1 below.
  EXPECT_EQ(stored.GetGNX3s()[0]->Common.SUB_FLAG, 0);
  EXPECT_EQ(stored.GetGNX3s()[1]->Common.SUB_FLAG, 1);
  ASSERT_EQ(stored.GetZQs().size(), 1u);
  EXPECT_EQ(stored.GetZQs()[0]->SLOT_GNX[0], 1);
  EXPECT_EQ(stored.GetZSNs().size(), 1u);
  EXPECT_EQ(stored.GetQHs().size(), 1u);
  // The workspace goes through its byte image and back before it is restored, so the test covers
  // saving and loading as well as the engine's part.
  std::vector<std::uint8_t> image;
  ASSERT_TRUE(stored.SaveToMemory(image));

  // Declared before the engine that is given its address, so it is destroyed after that engine and
  // outlives the callbacks.
  EngineCallbackRecorder client;
  CTessalyEngine fresh;
  ASSERT_TRUE(fresh.Initialize(Location::Japan, "", ShortPolling::Config(), &client));
  CGNF3File loaded;
  ASSERT_TRUE(loaded.LoadExFromMemory(image.data(), image.size(), "stored.gnf"));
  ASSERT_TRUE(fresh.RestoreFrom(&loaded));
  ASSERT_TRUE(client.WaitFor(EngineEvent::kEndRestore, 1, kWaitMs));
  // The number of events is compared exactly below. The pause gives a surplus notification time to
  // arrive and be noticed.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const EngineCallbackRecorder::Events events = client.Snapshot();
  // An empty engine announces no removal; one detection per device, in record-kind order.
  const std::vector<std::pair<EngineEvent::Slot, DeviceType>> order = {
      {EngineEvent::kBeginRestore, DT_Unknown},
      {EngineEvent::kDetect, DT_GNX},
      {EngineEvent::kDetect, DT_ZSN},
      {EngineEvent::kDetect, DT_ZQ},
      {EngineEvent::kDetect, DT_QH},
      {EngineEvent::kEndRestore, DT_Unknown}};
  // Must hold before the loop and before restored(), which both index events by the positions of
  // this list.
  ASSERT_EQ(events.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(events[i].slot, order[i].first) << i;
    EXPECT_EQ(events[i].type, order[i].second) << i;
  }

  // Finds a device through the handle in its detection event. Indexes 1 to 4 follow the order
  // list: receiver, remote unit, hub, charger.
  auto restored = [&](std::size_t i) {
    return std::unique_ptr<CTyxDevice>(fresh.GetDevice(events[i].handle));
  };
  const std::unique_ptr<CTyxDevice> rx = restored(1), zsn = restored(2), hub = restored(3), qh = restored(4);
  ASSERT_TRUE(rx && zsn && hub && qh);
  ExpectRestoredReceiver(static_cast<CDeviceGNX&>(*rx), *loaded.GetGNX3s()[0]);
  ExpectRestoredHub(static_cast<CDeviceZQ&>(*hub), *loaded.GetZQs()[0], loaded);
  ExpectBlocksEqual(ExpectedRemoteUnit(*loaded.GetZSNs()[0]), BlocksOf(*zsn));
  ExpectBlocksEqual(ExpectedCharger(*loaded.GetQHs()[0]), BlocksOf(*qh));
  EXPECT_EQ(zsn->GetAttributes(), NewDeviceAttributes());
  EXPECT_EQ(qh->GetAttributes(), NewDeviceAttributes());

  // What the devices say matches the engine they came from.
  const std::unique_ptr<CTyxDevice> original = Device(site.rx);
  // a is the receiver in the engine that stored the workspace and b the restored one. They are
  // compared through the getters, which complements the byte comparison against the record above.
  const auto& a = static_cast<const CDeviceGNX&>(*original);
  const auto& b = static_cast<const CDeviceGNX&>(*rx);
  EXPECT_EQ(b.GetIPAddress(), rx_.GetAddress());
  EXPECT_EQ(b.GetModel(), Model::GNX_K20);
  EXPECT_EQ(b.GetCommonStatus().get_RECEIVER_NAME(), a.GetCommonStatus().get_RECEIVER_NAME());
  for (Channel ch : {CH_1, CH_2}) {
    EXPECT_EQ(b.GetChannelStatus(ch).GetRxStatus().get_PASSWORD(),
              a.GetChannelStatus(ch).GetRxStatus().get_PASSWORD());
    EXPECT_EQ(b.GetChannelStatus(ch).GetMetaData().get_Transmitter_Name(),
              a.GetChannelStatus(ch).GetMetaData().get_Transmitter_Name());
  }
  const auto& mounted = *static_cast<const CDeviceZQ&>(*hub).GetMountedReceiver(0);
  EXPECT_EQ(mounted.GetIPAddress(), mounted_->GetAddress());
  // The unique_ptr returned by Device is a temporary that lives until the end of the full
  // expression, so the name is read while the device still exists.
  EXPECT_EQ(static_cast<const CDeviceZQ&>(*hub).GetCommonStatus().get_ZQ_NAME(),
            static_cast<const CDeviceZQ&>(*Device(site.hub)).GetCommonStatus().get_ZQ_NAME());

  // Registered and stored again, the restored devices give the same records.
  for (std::size_t i = 1; i <= 4; ++i) EXPECT_TRUE(fresh.RegisterDevice(events[i].handle));
  // A restore leaves devices detected but not registered, and StoreTo writes registered ones only.
  // Without the RegisterDevice calls just above, this workspace would be empty.
  CGNF3File again;
  ASSERT_TRUE(fresh.StoreTo(&again));
  ExpectSameDevices(stored, again);
}

TEST_F(EngineStoredDataTest, ARestoreOnlineReplacesTheRegistryAndPollsEveryRestoredDevice) {
  const Site site = RegisterAndPoll();
  CGNF3File stored;
  ASSERT_TRUE(engine_->StoreTo(&stored));
  // Recording and journals are cleared after the store and before the restore, so both start with
  // the restore's own effects.
  client_.Clear();
  const std::initializer_list<SimDevice*> sims = {&rx_, &hub_, &qh_, &zsn_, mounted_};
  for (SimDevice* d : sims) d->ClearJournal();
  ASSERT_TRUE(engine_->RestoreFrom(&stored));
  // Announced once by the restore, and again by each worker's first poll.
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kDetect, 8, kWaitMs));
  // Leaves time for a ninth detection, which the exact comparison of the event list would then
  // reveal.
  std::this_thread::sleep_for(std::chrono::milliseconds(5 * kIntervalMs));
  const EngineCallbackRecorder::Events events = client_.Snapshot();
  std::vector<EngineEvent::Slot> slots;
  // The handles in order of arrival: the first four come from the restore itself, the next four
  // from the first polls.
  std::vector<std::uint32_t> detected;
  for (const EngineEvent& e : events) {
    // Updates and first polls are not part of the story.
    if (e.slot == EngineEvent::kFirstPolling || e.slot == EngineEvent::kAlmostAll ||
        e.slot == EngineEvent::kSmall || e.slot == EngineEvent::kDeadOrAlive) {
      continue;
    }
    slots.push_back(e.slot);
    if (e.slot == EngineEvent::kDetect) detected.push_back(e.handle);
  }
  const std::vector<EngineEvent::Slot> expected = {
      EngineEvent::kUnregisterAll, EngineEvent::kBeginRestore, EngineEvent::kDetect,     EngineEvent::kDetect,
      EngineEvent::kDetect,        EngineEvent::kDetect,       EngineEvent::kEndRestore, EngineEvent::kDetect,
      EngineEvent::kDetect,        EngineEvent::kDetect,       EngineEvent::kDetect};
  EXPECT_EQ(slots, expected);
  ASSERT_EQ(detected.size(), 8u);
  // The split relies on the eight entries asserted just above. The workers finish their first
  // polls in no fixed order, so both halves are sorted and compared as sets: the same four handles
  // must appear twice.
  std::vector<std::uint32_t> first(detected.begin(), detected.begin() + 4);
  std::vector<std::uint32_t> second(detected.begin() + 4, detected.end());
  std::sort(first.begin(), first.end());
  std::sort(second.begin(), second.end());
  EXPECT_EQ(first, second);
  // The old devices are gone; the restored ones are detected, not registered.
  for (std::uint32_t old : {site.rx, site.hub, site.qh, site.zsn, site.mounted})
    EXPECT_EQ(Device(old), nullptr);
  for (std::uint32_t handle : first) {
    const std::unique_ptr<CTyxDevice> device = Device(handle);
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->IsMonitoring());
  }
  // Each restored device is polled by a worker of its own, the hub's receiver too.
  for (SimDevice* d : sims) EXPECT_TRUE(d->WaitForCount(Match::Tcp(), 1, kWaitMs)) << d->GetAddress();
}

TEST_F(EngineStoredDataTest, AVersionTwoWorkspaceOfTheBuilderRestoresItsDevices) {
  CGNF3File workspace;
  ASSERT_TRUE(workspace.LoadEx(FileBuilder::Path("gnf2_full.gnf").c_str()));
  ASSERT_TRUE(engine_->RestoreFrom(&workspace));
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kEndRestore, 1, kWaitMs));
  const EngineCallbackRecorder::Events events = client_.Snapshot();
  // A begin, six detections and an end: the top-level receivers, one remote unit and one hub. The
  // receivers in the hub's slots are not announced.
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events.front().slot, EngineEvent::kBeginRestore);
  EXPECT_EQ(events.back().slot, EngineEvent::kEndRestore);
  std::map<std::string, std::unique_ptr<CTyxDevice>> byAddress;
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    ASSERT_EQ(events[i].slot, EngineEvent::kDetect);
    std::unique_ptr<CTyxDevice> device = Device(events[i].handle);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetType(), events[i].type);
    // std::move is only a cast, and the pointer changes hands inside the assignment, after the key
    // has been worked out. The device is therefore still there when its address is read.
    byAddress[device->GetIPAddress()] = std::move(device);
  }

  // The top-level receivers, each against the builder's sample and its converted record.
  const std::vector<tessaly::testing::ReceiverSample> samples = tessaly::testing::SampleReceivers();
  // The two extra entries are the remote unit and the hub. Devices that shared an address would
  // fall together in the map and make the count too small.
  ASSERT_EQ(byAddress.size(), samples.size() + 2);
  // Sample i and receiver record i describe the same device, so the top-level receivers must stand
  // first in the record list and in the order of the samples.
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const tessaly::testing::ReceiverSample& s = samples[i];
    SCOPED_TRACE(s.ip);
    ASSERT_EQ(byAddress.count(s.ip), 1u);
    const auto& rx = static_cast<const CDeviceGNX&>(*byAddress[s.ip]);
    EXPECT_EQ(rx.GetModel(), s.model);
    EXPECT_EQ(static_cast<std::uint32_t>(rx.GetDestination()), s.destination);
    EXPECT_EQ(rx.GetCommonStatus().get_RECEIVER_NAME(), s.name);
    for (Channel ch : {CH_1, CH_2}) {
      // The sample arrays start at 0 and the channels at 1, so channel 1 reads entry 0.
      EXPECT_EQ(rx.GetChannelStatus(ch).GetRxStatus().get_PASSWORD(), s.passwords[ch - 1]);
      EXPECT_EQ(rx.GetChannelStatus(ch).GetMetaData().get_Transmitter_Name(), s.txNames[ch - 1]);
    }
    ExpectRestoredReceiver(rx, *workspace.GetGNX3s()[i]);
  }

  ASSERT_EQ(byAddress.count("10.0.1.1"), 1u);
  EXPECT_EQ(static_cast<const CDeviceZSN&>(*byAddress["10.0.1.1"]).GetCommonStatus().get_ZSN_NAME(),
            "Remote 1");
  ExpectBlocksEqual(ExpectedRemoteUnit(*workspace.GetZSNs()[0]), BlocksOf(*byAddress["10.0.1.1"]));

  ASSERT_EQ(byAddress.count("10.0.2.1"), 1u);
  const auto& hub = static_cast<const CDeviceZQ&>(*byAddress["10.0.2.1"]);
  EXPECT_EQ(hub.GetCommonStatus().get_ZQ_NAME(), "Hub Main");
  ExpectRestoredHub(hub, *workspace.GetZQs()[0], workspace);
  const std::vector<tessaly::testing::ReceiverSample> slots = tessaly::testing::SampleHubReceivers();
  // The builder's hub has receivers in its first and third slots. The middle one is left empty and
  // is checked after the loop.
  for (auto [slot, sample] : {std::pair{0, slots[0]}, std::pair{2, slots[1]}}) {
    const CDeviceGNX* mounted = hub.GetMountedReceiver(slot);
    ASSERT_NE(mounted, nullptr);
    EXPECT_EQ(mounted->GetIPAddress(), sample.ip);
    EXPECT_EQ(mounted->GetModel(), sample.model);
    EXPECT_EQ(mounted->GetCommonStatus().get_RECEIVER_NAME(), sample.name);
    EXPECT_EQ(mounted->GetChannelStatus(CH_2).GetRxStatus().get_PASSWORD(), sample.passwords[1]);
  }
  EXPECT_EQ(hub.GetMountedReceiver(1), nullptr);
}

TEST_F(EngineStoredDataTest, AWorkspaceWhoseRecordsDoNotFitIsRefusedAndChangesNothing) {
  LogCapture log(2);
  // Going online before registering is what makes the polling continuous. The test needs that in
  // order to see, after the refusals, that the worker is still running.
  ASSERT_TRUE(engine_->OnLine());
  // Registered online: polled continuously.
  const std::uint32_t rx = Register(DT_GNX, Model::GNX_K20, rx_);
  ASSERT_NE(rx, 0u);
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kFirstPolling, 1, kWaitMs, rx));

  // A workspace of one hub without slots; its record is the image's last.
  CGNF3File built;
  CDeviceZQ hub;
  hub.SetModel(Model::ZQ_10);
  hub.SetIPAddress(hub_.GetAddress().c_str());
  ASSERT_TRUE(built.AddZQ(hub));
  std::vector<std::uint8_t> good;
  ASSERT_TRUE(built.SaveToMemory(good));
  // Counted back from the end, since the hub's record closes the image. This saves knowing the
  // sizes of the parts before it, but holds only while nothing is stored after the hub.
  const std::size_t record = good.size() - sizeof(tagDIOPropZQ);
  // Works on a copy, so good stays intact for the successful restore at the end. Offset 6 holds
  // the slot count and offset 8 the first slot's receiver index.
  auto patched = [&](std::size_t offset, std::uint8_t value) {
    std::vector<std::uint8_t> bytes = good;
    bytes[record + offset] = value;
    return bytes;
  };
  // The first case points slot 0 at record 0 of an empty receiver list, and the log line names
  // both figures: SLOT_GNX[0] and Records[0].
  const struct {
    const char* name;
    std::vector<std::uint8_t> image;
    const char* line;
  } cases[] = {
      {"a slot naming a receiver record past the list", patched(8, 0),
       "<Invalid SLOT_GNX[0] ZQ[0] Slot[1] Records[0]>"},
      {"a slot count other than three", patched(6, 2), "<Invalid SLOT_COUNT[2] ZQ[0]>"},
      {"the builder's noise workspace", FileBuilder::Bytes("gnf3_noise.gnf"),
       "<DataAccess::CheckGNF3Format> <Invalid"},
  };
  const std::size_t announced = Announcements();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CGNF3File workspace;
    // Loading succeeds for these images. The records are judged by RestoreFrom, before it removes
    // anything from the registry.
    ASSERT_TRUE(workspace.LoadExFromMemory(c.image.data(), c.image.size(), c.name));
    EXPECT_FALSE(engine_->RestoreFrom(&workspace));
    EXPECT_TRUE(log.Contains(c.line));
  }
  EXPECT_FALSE(engine_->RestoreFrom(nullptr));
  EXPECT_FALSE(engine_->StoreTo(nullptr));
  // The registry and its polling are as they were.
  const std::unique_ptr<CTyxDevice> device = Device(rx);
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->IsMonitoring());
  // The count so far is the base: with 10 reads already made the next line waits for 13, which
  // only a worker that is still polling can deliver.
  const std::size_t reads = rx_.Count(Match::TcpRead(PollingWorkerGNX::kReadCurrentStatus));
  EXPECT_TRUE(rx_.WaitForCount(Match::TcpRead(PollingWorkerGNX::kReadCurrentStatus), reads + 3, kWaitMs));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Announcements(), announced);

  // The good image restores.
  CGNF3File workspace;
  ASSERT_TRUE(workspace.LoadExFromMemory(good.data(), good.size(), "good"));
  EXPECT_TRUE(engine_->RestoreFrom(&workspace));
  // The accepted restore replaces the registry, so the receiver that outlived the refusals is now
  // gone although it was registered.
  EXPECT_EQ(Device(rx), nullptr);
}

TEST_F(EngineStoredDataTest, OnlyRegisteredDevicesAreStoredAndDetectedOnesGoAtARestore) {
  Detect();
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kDetect, 4, kWaitMs));
  CGNF3File none;
  // Four devices are known at this point, but none is registered, so all four record lists stay
  // empty.
  ASSERT_TRUE(engine_->StoreTo(&none));
  EXPECT_TRUE(none.GetGNX3s().empty() && none.GetZSNs().empty() && none.GetZQs().empty() &&
              none.GetQHs().empty());

  const std::uint32_t qh = Register(DT_QH, Model::QH_HVM1, qh_);
  ASSERT_NE(qh, 0u);
  CGNF3File one;
  ASSERT_TRUE(engine_->StoreTo(&one));
  EXPECT_TRUE(one.GetGNX3s().empty());
  ASSERT_EQ(one.GetQHs().size(), 1u);
  EXPECT_EQ(AddressText(one.GetQHs()[0]->IP_ADDRESS), qh_.GetAddress());

  // An empty workspace empties the engine.
  client_.Clear();
  // none was stored before the charger was registered and still holds no records. Restoring it
  // removes the registered charger and also the devices that were merely detected.
  ASSERT_TRUE(engine_->RestoreFrom(&none));
  ASSERT_TRUE(client_.WaitFor(EngineEvent::kEndRestore, 1, kWaitMs));
  const EngineCallbackRecorder::Events events = client_.Snapshot();
  // Begin and end of the restore are announced even when it brings no device, with the removal of
  // the old ones before them.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].slot, EngineEvent::kUnregisterAll);
  EXPECT_EQ(events[1].slot, EngineEvent::kBeginRestore);
  EXPECT_EQ(events[2].slot, EngineEvent::kEndRestore);
  EXPECT_EQ(Device(qh), nullptr);
}

// --- Configuration lookups --------------------------------------------------------------

TEST_F(EngineStoredDataTest, ConfigurationLookupsReachTheFilesLoadedAtInitialize) {
  tessaly::testing::TempDir folder;
  // The engine is in Europe (3).
  tessaly::testing::WriteLookupSamples(folder.path());
  auto write = [&](const char* name, const std::string& keys) {
    tessaly::testing::WriteDeviceConfig(folder.path() / name, keys);
  };
  // The file carries location 2 while the engine runs in location 3, so a lookup must not find it
  // although the file itself is well formed.
  write("Elsewhere.zq", "<Location>2</Location><MODEL_CODE>5</MODEL_CODE>");
  // The elements are never closed, so this is not valid XML. The temporary stream closes at the
  // end of the statement, which puts the text on disk before the engine reads the folder.
  std::ofstream(folder.path() / "Broken.zq") << "<ROOTDOC><MODEL_CODE>";
  std::filesystem::create_directory(folder.path() / "sub");
  write("sub/Inner.gnx", "<MODEL_CODE>7</MODEL_CODE>");

  // The configuration belongs to an initialized engine: after Uninitialize the lookup fails, and
  // the files of the new folder are read by the Initialize call below. They must all be written
  // before that call.
  engine_->Uninitialize();
  int code = -1;
  EXPECT_FALSE(engine_->FindDeviceConfigValue("K20.gnx", "MODEL_CODE", code));
  ASSERT_TRUE(engine_->Initialize(Location::Europe, folder.path().string().c_str(), ShortPolling::Config(),
                                  &client_));
  const CTessalyEngine& engine = *engine_;

  // File names are matched without regard to case, keys with it: "k20.GNX" finds the file here,
  // while "model_code" fails further down.
  EXPECT_TRUE(engine.FindDeviceConfigValue("k20.GNX", "MODEL_CODE", code));
  EXPECT_EQ(code, 16);
  std::string text;
  EXPECT_TRUE(engine.FindDeviceConfigValue("K20.gnx", "TYPE_NAME", text));
  // The text comes back with its leading and trailing space, so values are not trimmed.
  EXPECT_EQ(text, " GNX K20 ");
  std::vector<int> table;
  // The type of the last argument selects the overload, and it has to suit the form of the key:
  // the table is read as a vector here, and asking for the same key as a single int fails below.
  EXPECT_TRUE(engine.FindDeviceConfigValue("tx1.gnz", "RF_POWER_TABLE", table));
  EXPECT_EQ(table, (std::vector<int>{10, 20, 30}));
  std::vector<std::string> types;
  EXPECT_TRUE(engine.FindDeviceConfigValue("Other.egn", "TRANSMITTER_TYPE_TABLE", types));
  EXPECT_EQ(types, (std::vector<std::string>{"TYPEA", "TYPEB"}));
  // A key the file lacks reads 0; a key of no form, a file of another
  // location, a broken one and a file below the folder are not there.
  int missing = -1;
  EXPECT_TRUE(engine.FindDeviceConfigValue("TX1.GNZ", "ATT_MAX", missing));
  EXPECT_EQ(missing, 0);
  // Set back to -1 because an earlier lookup left 16 in it. The check after the failing calls then
  // shows that none of them wrote to the output.
  code = -1;
  EXPECT_FALSE(engine.FindDeviceConfigValue("K20.gnx", "model_code", code));
  EXPECT_FALSE(engine.FindDeviceConfigValue("TX1.GNZ", "RF_POWER_TABLE", code));
  EXPECT_FALSE(engine.FindDeviceConfigValue("Elsewhere.zq", "MODEL_CODE", code));
  EXPECT_FALSE(engine.FindDeviceConfigValue("Broken.zq", "MODEL_CODE", code));
  EXPECT_FALSE(engine.FindDeviceConfigValue("Inner.gnx", "MODEL_CODE", code));
  // A relative path does not help either: files are known by name from the folder itself, and its
  // subfolders are not searched.
  EXPECT_FALSE(engine.FindDeviceConfigValue("sub/Inner.gnx", "MODEL_CODE", code));
  EXPECT_FALSE(engine.FindDeviceConfigValue(nullptr, nullptr, code));
  EXPECT_EQ(code, -1);
  EXPECT_FALSE(engine.FindDeviceConfigValue("Other.egn", "TYPE_NAME", text));
}

}  // namespace
