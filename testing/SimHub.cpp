/*
 * Models the hub as named byte blocks that reads return and writes alter. Install fills the blocks
 * and registers the handlers. A setting write patches the "status" block, so the next status read
 * shows the new value, while the slot table and name are changed through setters. Hosted receivers
 * are separate devices made by factory_, kept in receivers_ and stopped before the hub itself.
 */
#include "testing/SimHub.h"

#include <algorithm>

#include "foundation/platform/Socket.h"
#include "testing/LoopbackSubnet.h"
#include "testing/SimReceiver.h"

namespace sim {

namespace {

// A value write: one byte into the status at an offset.
SimHandler PatchByte(std::size_t offset) {
  // The offset is captured by value because the handler runs long after this call has returned. A
  // payload of another size is refused before the status is touched.
  return [offset](const SimRequest& request, SimState& state) {
    if (request.payload.size() != 1) return SimReply::Nak();
    state.Patch("status", offset, request.payload);
    return SimReply::Ack({0x00});
  };
}

// The exact size check protects neighbouring fields: the name fills bytes 9 to 24, so a 17-byte
// name would spill into the alert functions at 25.
SimHandler PatchBlock(std::size_t offset, std::size_t size) {
  return [offset, size](const SimRequest& request, SimState& state) {
    if (request.payload.size() != size) return SimReply::Nak();
    state.Patch("status", offset, request.payload);
    return SimReply::Ack({0x00});
  };
}

}  // namespace

// Longer text is cut at size with no terminator; "ZQ-10" in 16 bytes becomes five characters and
// eleven pad bytes.
Bytes SimHub::Padded(const std::string& text, std::size_t size, std::uint8_t pad) {
  Bytes bytes(size, pad);
  std::copy_n(text.begin(), std::min(text.size(), size), bytes.begin());
  return bytes;
}

SimHub::SimHub() : SimDevice(SimKind::kHub) { Install(); }

SimHub::SimHub(std::string address) : SimDevice(SimKind::kHub, std::move(address)) { Install(); }

SimHub::~SimHub() {
  for (auto& receiver : receivers_) receiver->Stop();
  Stop();
}

void SimHub::Install() {
  factory_ = [](const std::string& address) {
    return std::make_shared<SimReceiver>(address, gnx::kModelK10);
  };
  Bytes status(kStatusSize, 0x00);
  const Bytes name = Padded("ZQ-10", kNameSize, ' ');
  std::copy(name.begin(), name.end(), status.begin() + kNameOffset);
  SetBlock("status", std::move(status));
  SetBlock("model", {kModelZQ10});
  SetVersion("2.00");
  SetSlots({});

  OnReadBlock(kReadModel, 0, "model");
  OnReadBlock(kReadVersion, 0, "version");
  OnReadBlock(kReadSlots, 0, "slots");
  OnReadBlock(kReadStatus, 0, "status");
  On(kWrite, 17, 0, PatchBlock(kAntAttOffset, 2));
  On(kWrite, 18, 0, PatchByte(kAntDcOutOffset));
  On(kWrite, 19, 0, PatchByte(kAnalogOutputLevelOffset));
  On(kWrite, 20, 0, PatchByte(kAesEbuOffset));
  On(kWrite, 21, 0, [](const SimRequest& request, SimState& state) {
    if (request.payload.size() != 1) return SimReply::Nak();
    // The source is the low nibble; the high nibble is the hub's lock state.
    Bytes& status = state.Block("status");
    // With 0x31 stored, a payload of 0x02 gives 0x32.
    status[kWordSyncOffset] =
        static_cast<std::uint8_t>((status[kWordSyncOffset] & 0xF0) | (request.payload[0] & 0x0F));
    return SimReply::Ack({0x00});
  });
  On(kWrite, 22, 0, PatchByte(kHpMonitorModeOffset));
  On(kWrite, 23, 0, PatchBlock(kNameOffset, kNameSize));
  On(kWrite, 24, 0, PatchBlock(kAlertFunctionOffset, kAlertFunctionSize));
  On(kWrite, 25, 0, PatchByte(kHpMonitorSettingOffset));
  On(kWrite, 26, 0, PatchByte(kQLSensitivityOffset));
}

void SimHub::SetSlots(const std::vector<Slot>& slots) {
  // Three entries or fewer give 1 + 5 * 3 = 16 bytes; a longer list makes the table grow.
  const std::size_t count = std::max(slots.size(), kSlotCount);
  Bytes table(1 + 5 * count, 0x00);
  table[0] = static_cast<std::uint8_t>(count);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    std::uint8_t* entry = table.data() + 1 + 5 * i;
    entry[0] = slots[i].state ? 1 : 0;
    std::uint32_t value = 0;
    // An empty or unparsable address leaves the four bytes zero.
    if (!slots[i].address.empty() && tyxglib::ParseIPv4(slots[i].address.c_str(), value)) {
      for (int k = 0; k < 4; ++k) entry[1 + k] = static_cast<std::uint8_t>(value >> (8 * k));
    }
  }
  SetBlock("slots", std::move(table));
}

void SimHub::SetName(const std::string& name) {
  WithState([&](SimState& state) {
    state.Patch("status", kNameOffset, Padded(name, kNameSize, ' '));
    return 0;
  });
}

// Mounting comes before Start, so the receiver is already marked as mounted when it begins
// running. The returned reference survives later calls, since a growing vector moves the pointers
// and not the devices.
SimDevice& SimHub::HostReceiver() {
  std::shared_ptr<SimDevice> receiver = factory_(LoopbackSubnet::ForThisProcess().NextAddress());
  receiver->SetMountedInHub(true);
  receiver->Start();
  receivers_.push_back(std::move(receiver));
  return *receivers_.back();
}

}  // namespace sim
