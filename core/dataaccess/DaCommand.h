// The base of the commands that other threads hand to the DataAccess thread,
// and the command identifiers.
//
// Ownership has one shape: a command travels as a shared pointer, held by the
// queue while queued, by the DataAccess thread while it runs, and by a
// synchronous sender until it has read the result.  A sender's done event
// exists only while someone waits; the cancel event lets a sender withdraw a
// command that has not started.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/platform/Event.h"

namespace ctyx {

enum DaCommandId : std::uint32_t {
  WM_KQVX_NONE = 0x8000,
  WM_KQVX_GET_DEVICE_COUNT = 0x8001,
  WM_KQVX_GET_DIRECTORY = 0x8002,
  WM_KQVX_STORE_TO_GNF3FORMAT = 0x8003,
  WM_KQVX_RESTORE_FROM_GNF3FORMAT = 0x8004,
  WM_KQVX_GET_DEVICE = 0x8005,
  WM_KQVX_START_MONITORING = 0x8006,
  WM_KQVX_REGISTER_DEVICE = 0x8007,
  WM_KQVX_DETECT_DEVICE = 0x8008,
  WM_KQVX_REMOVE_DEVICE = 0x8009,
  WM_KQVX_CHANGE_ADDRESS = 0x800A,
  WM_KQVX_CHANGE_MODEL = 0x800B,
  WM_KQVX_UPDATE_DEVICE = 0x800C,
  WM_KQVX_CHANGE_DEVICE_DEADORALIVE = 0x800D,
  WM_KQVX_SET_GNX_FREQUENCY = 0x800E,
  WM_KQVX_ZQ_ADD_RECEIVER = 0x800F,
  WM_KQVX_ZQ_REMOVE_RECEIVER = 0x8010,
  WM_KQVX_SAVE_SRDFILE = 0x8011,
  WM_KQVX_AUTOSAVE_SETTING = 0x8012,
  WM_KQVX_UPDATE_GNX_DATASET = 0x8013,
  WM_KQVX_UPDATE_ZQ_DATASET = 0x8014,
  WM_KQVX_UPDATE_QH_DATASET = 0x8015,
  WM_KQVX_MONITOR_DEVICE = 0x8016,
  WM_KQVX_RESUME = 0x812C,
};

// The name a command is timed under; null for the untimed get-device and
// update-device commands and for ids outside the table.
const char* GetDaCommandName(std::uint32_t id);

class DaCommand {
 public:
  explicit DaCommand(std::uint32_t id) : id_(id) {}
  virtual ~DaCommand() = default;
  DaCommand(const DaCommand&) = delete;
  DaCommand& operator=(const DaCommand&) = delete;

  std::uint32_t GetId() const { return id_; }
  bool GetResult() const { return result_.load(std::memory_order_acquire) != 0; }
  void SetResult(bool result) { result_.store(result ? 1 : 0, std::memory_order_release); }

  // Made by the sender before the command is queued; false when an event
  // cannot be made.
  bool CreateDoneEvent();
  bool CreateCancelEvent();
  void CloseCancelEvent() { cancel_.reset(); }
  bool HasDoneEvent() const { return done_ != nullptr; }
  bool HasCancelEvent() const { return cancel_ != nullptr; }
  tyxglib::Event* GetDoneEvent() const { return done_.get(); }

  // Whether the cancel event exists and is set.
  bool IsCanceled() const { return cancel_ && cancel_->IsSet(); }
  // Sets the cancel event when there is one and, for a non-zero time-out
  // and a done event, waits up to the time-out for the command to finish.
  bool CancelAndWait(std::uint32_t timeoutMs);
  // Stores the result and wakes the sender, if one waits.
  void Complete(bool result);

 private:
  const std::uint32_t id_;
  std::unique_ptr<tyxglib::Event> cancel_;  // manual reset
  std::unique_ptr<tyxglib::Event> done_;    // manual reset
  std::atomic<std::uint8_t> result_{0};
};

using DaCommandPtr = std::shared_ptr<DaCommand>;

}  // namespace ctyx
