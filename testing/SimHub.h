// The receiver-hub personality of the simulated device: model, version,
// slot-table and 64-byte status reads, and the ten setting writes, which
// change that status as the hub would.  The hub also hosts the receivers
// mounted in its slots: each is a simulated receiver of its own, at an
// address of its own, that wants a pre-connection request before its
// connection request.  A test changes the slot table at run time; the next
// slot-table read answers with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/SimDevice.h"

namespace sim {

class SimHub : public SimDevice {
 public:
  static constexpr std::uint8_t kReadModel = 1;
  static constexpr std::uint8_t kReadVersion = 2;
  static constexpr std::uint8_t kReadSlots = 4;
  static constexpr std::uint8_t kReadStatus = 16;
  static constexpr std::uint8_t kModelZQ10 = 5;
  static constexpr std::size_t kStatusSize = 64;
  static constexpr std::size_t kVersionSize = 8;
  // The hub always reports this many slots (a 16-byte table).
  static constexpr std::size_t kSlotCount = 3;
  // Status offsets.
  static constexpr std::size_t kAntAttOffset = 2;
  static constexpr std::size_t kAntDcOutOffset = 4;
  static constexpr std::size_t kAnalogOutputLevelOffset = 5;
  static constexpr std::size_t kAesEbuOffset = 6;
  static constexpr std::size_t kWordSyncOffset = 7;
  static constexpr std::size_t kHpMonitorModeOffset = 8;
  static constexpr std::size_t kNameOffset = 9;
  static constexpr std::size_t kNameSize = 16;
  static constexpr std::size_t kAlertFunctionOffset = 25;
  static constexpr std::size_t kAlertFunctionSize = 20;
  static constexpr std::size_t kHpMonitorSettingOffset = 45;
  static constexpr std::size_t kQLSensitivityOffset = 47;

  struct Slot {
    bool state = false;   // a receiver is present
    std::string address;  // dotted text; empty for 0.0.0.0
  };

  // Makes the simulated receiver a hosted receiver runs as, at the given
  // address (a SimReceiver of a GNX-K10 unless a test says otherwise).
  // Shared, so that the receiver's own class is destroyed whatever the factory made.
  using ReceiverFactory = std::function<std::shared_ptr<SimDevice>(const std::string& address)>;

  // Named "ZQ-10", version "2.00", three empty slots.
  SimHub();
  explicit SimHub(std::string address);
  // Stops the hosted receivers, then the hub.
  ~SimHub();

  // A new receiver at the next address of the segment, mounted in the hub
  // and started.  It is in no slot until the slot table names it.
  SimDevice& HostReceiver();
  void SetReceiverFactory(ReceiverFactory factory) { factory_ = std::move(factory); }
  std::size_t GetReceiverCount() const { return receivers_.size(); }
  SimDevice& GetReceiver(std::size_t i) { return *receivers_.at(i); }

  // The slot table: fewer than three entries are padded with empty ones.
  void SetSlots(const std::vector<Slot>& slots);
  // The slot-table read answers with exactly these bytes (any size).
  void SetSlotTable(Bytes table) { SetBlock("slots", std::move(table)); }
  Bytes GetSlotTable() const { return GetBlock("slots"); }

  void SetName(const std::string& name);
  void SetVersion(const std::string& version) { SetBlock("version", Padded(version, kVersionSize, 0)); }
  Bytes GetStatus() const { return GetBlock("status"); }
  void SetStatus(Bytes status) { SetBlock("status", std::move(status)); }

 private:
  static Bytes Padded(const std::string& text, std::size_t size, std::uint8_t pad);
  void Install();

  ReceiverFactory factory_;
  std::vector<std::shared_ptr<SimDevice>> receivers_;
};

}  // namespace sim
