// The battery-charger personality of the simulated device: its version read,
// its 128-byte status (common block, then one 32-byte block per charging
// slot) and the two setting writes, which change that status as the charger
// would: charge mode (17) and a slot's identification blink (32, on the
// slot's channel).  Values outside what a charger accepts are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "testing/SimDevice.h"

namespace sim {

class SimCharger : public SimDevice {
 public:
  static constexpr std::uint8_t kReadVersion = 2;
  static constexpr std::uint8_t kReadStatus = 16;
  static constexpr std::uint8_t kWriteChargeMode = 17;
  static constexpr std::uint8_t kWriteIdentification = 32;
  static constexpr std::size_t kCommonSize = 64;
  static constexpr std::size_t kSlotSize = 32;
  static constexpr std::size_t kStatusSize = kCommonSize + 2 * kSlotSize;
  static constexpr std::size_t kVersionSize = 8;
  // Offsets in the common block and in a slot block.
  static constexpr std::size_t kNameOffset = 0;
  static constexpr std::size_t kChargeModeOffset = 24;
  static constexpr std::size_t kBlinkOffset = 0;
  static constexpr std::size_t kPercentOffset = 2;

  // Named "QH-HVM1", version "1.02", normal charge mode, both slots holding
  // a battery at 50 percent.
  SimCharger();
  explicit SimCharger(std::string address);

  // State, safe from any thread.
  void SetName(const std::string& name);        // 16 bytes, blank-padded
  void SetVersion(const std::string& version);  // the version read: 8 bytes, NUL-padded
  void SetChargeMode(std::uint8_t mode);
  // One byte of slot 0 or 1.
  void SetSlotByte(int slot, std::size_t offset, std::uint8_t value);
  std::uint8_t GetChargeMode() const;
  std::uint8_t GetSlotByte(int slot, std::size_t offset) const;
  Bytes GetStatus() const { return GetBlock("status"); }
  // The block a status read answers with; a test may give it another size.
  void SetStatus(Bytes status) { SetBlock("status", std::move(status)); }

 private:
  void Install();
};

}  // namespace sim
