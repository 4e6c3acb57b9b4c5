/*
 * Builds a 128-byte status block and an 8-byte version block, then registers handlers that answer
 * reads from those blocks and patch the status on accepted writes. Both constructors finish
 * through Install, so the blocks exist before a caller can start the device. Setters and getters
 * work on the same blocks under the device lock, so the next status read shows whatever a write or
 * a test last stored.
 */
#include "testing/SimCharger.h"

#include <algorithm>

namespace sim {

namespace {

// Text longer than size is cut and then has no pad byte at the end; "1.02" at size 8 becomes four
// characters and four pads.
Bytes Padded(const std::string& text, std::size_t size, std::uint8_t pad) {
  Bytes bytes(size, pad);
  std::copy_n(text.begin(), std::min(text.size(), size), bytes.begin());
  return bytes;
}

}  // namespace

SimCharger::SimCharger() : SimDevice(SimKind::kCharger) { Install(); }

SimCharger::SimCharger(std::string address) : SimDevice(SimKind::kCharger, std::move(address)) { Install(); }

void SimCharger::Install() {
  Bytes status(kStatusSize, 0x00);
  const Bytes name = Padded("QH-HVM1", 16, ' ');
  std::copy(name.begin(), name.end(), status.begin() + kNameOffset);
  const Bytes version = Padded("1.02", 8, ' ');
  std::copy(version.begin(), version.end(), status.begin() + 16);
  // addressBytes is read under the device lock; SetBlock takes the same lock, so it is called only
  // after this lambda has returned.
  WithState([&](SimState& state) {
    // The charger reports its own address and mask in the common block.
    std::copy(state.addressBytes, state.addressBytes + 4, status.begin() + 27);
    const std::uint8_t mask[4] = {255, 255, 255, 0};
    std::copy(mask, mask + 4, status.begin() + 31);
    return 0;
  });
  for (int slot = 0; slot < 2; ++slot) {
    // Slot 1 starts at 64 + 32 = 96, which puts its percent byte at 98.
    const std::size_t base = kCommonSize + kSlotSize * static_cast<std::size_t>(slot);
    status[base + kPercentOffset] = 10;  // 50 percent
    status[base + 3] = 8;                // 8.40 V
    status[base + 4] = 40;
    status[base + 9] = 1;  // a battery is present
  }
  SetBlock("status", std::move(status));
  SetBlock("version", Padded("1.02", kVersionSize, 0x00));

  OnReadBlock(kReadVersion, 0, "version");
  OnReadBlock(kReadStatus, 0, "status");
  On(kWrite, kWriteChargeMode, 0, [](const SimRequest& request, SimState& state) {
    if (request.payload.size() != 1 || request.payload[0] > 1) return SimReply::Nak();
    state.Patch("status", kChargeModeOffset, request.payload);
    return SimReply::Ack({0x00});
  });
  for (int channel = 1; channel <= 2; ++channel) {
    On(kWrite, kWriteIdentification, channel, [channel](const SimRequest& request, SimState& state) {
      if (request.payload.size() != 1 || request.payload[0] > 1) return SimReply::Nak();
      // Channels count from 1 but slots from 0: channel 2 patches byte 64 + 32 + 0 = 96.
      state.Patch("status", kCommonSize + kSlotSize * static_cast<std::size_t>(channel - 1) + kBlinkOffset,
                  request.payload);
      return SimReply::Ack({0x00});
    });
  }
}

void SimCharger::SetName(const std::string& name) {
  WithState([&](SimState& state) {
    state.Patch("status", kNameOffset, Padded(name, 16, ' '));
    return 0;
  });
}

void SimCharger::SetVersion(const std::string& version) {
  SetBlock("version", Padded(version, kVersionSize, 0));
}

void SimCharger::SetChargeMode(std::uint8_t mode) {
  WithState([&](SimState& state) {
    state.Patch("status", kChargeModeOffset, {mode});
    return 0;
  });
}

void SimCharger::SetSlotByte(int slot, std::size_t offset, std::uint8_t value) {
  WithState([&](SimState& state) {
    state.Patch("status", kCommonSize + kSlotSize * static_cast<std::size_t>(slot) + offset, {value});
    return 0;
  });
}

std::uint8_t SimCharger::GetChargeMode() const {
  const Bytes status = GetStatus();
  // A test may have set a shorter status; a block of 24 bytes or less reads as mode 0.
  return status.size() > kChargeModeOffset ? status[kChargeModeOffset] : 0;
}

std::uint8_t SimCharger::GetSlotByte(int slot, std::size_t offset) const {
  const Bytes status = GetStatus();
  const std::size_t at = kCommonSize + kSlotSize * static_cast<std::size_t>(slot) + offset;
  return status.size() > at ? status[at] : 0;
}

}  // namespace sim
