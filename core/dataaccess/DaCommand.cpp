/*
 * Gives DataAccess command ids a printable name and carries the completion and cancel signals
 * between the thread that issues a command and the one that runs it. Both events are optional and
 * are created on request. CancelAndWait sets the cancel event and then waits for the done event,
 * which Complete sets.
 */
#include "core/dataaccess/DaCommand.h"

#include <new>

namespace ctyx {

// The names are literals and need no freeing. An unknown id gives nullptr, so check before
// printing; a new command needs its case here.
const char* GetDaCommandName(std::uint32_t id) {
  switch (id) {
    case WM_KQVX_GET_DEVICE_COUNT:
      return "WM_KQVX_GET_DEVICE_COUNT";
    case WM_KQVX_GET_DIRECTORY:
      return "WM_KQVX_GET_DIRECTORY";
    case WM_KQVX_STORE_TO_GNF3FORMAT:
      return "WM_KQVX_STORE_TO_GNF3FORMAT";
    case WM_KQVX_RESTORE_FROM_GNF3FORMAT:
      return "WM_KQVX_RESTORE_FROM_GNF3FORMAT";
    case WM_KQVX_START_MONITORING:
      return "WM_KQVX_START_MONITORING";
    case WM_KQVX_REGISTER_DEVICE:
      return "WM_KQVX_REGISTER_DEVICE";
    case WM_KQVX_DETECT_DEVICE:
      return "WM_KQVX_DETECT_DEVICE";
    case WM_KQVX_REMOVE_DEVICE:
      return "WM_KQVX_REMOVE_DEVICE";
    case WM_KQVX_CHANGE_ADDRESS:
      return "WM_KQVX_CHANGE_ADDRESS";
    case WM_KQVX_CHANGE_MODEL:
      return "WM_KQVX_CHANGE_MODEL";
    case WM_KQVX_CHANGE_DEVICE_DEADORALIVE:
      return "WM_KQVX_CHANGE_DEVICE_DEADORALIVE";
    case WM_KQVX_SET_GNX_FREQUENCY:
      return "WM_KQVX_SET_GNX_FREQUENCY";
    case WM_KQVX_ZQ_ADD_RECEIVER:
      return "WM_KQVX_ZQ_ADD_RECEIVER";
    case WM_KQVX_ZQ_REMOVE_RECEIVER:
      return "WM_KQVX_ZQ_REMOVE_RECEIVER";
    case WM_KQVX_SAVE_SRDFILE:
      return "WM_KQVX_SAVE_SRDFILE";
    case WM_KQVX_AUTOSAVE_SETTING:
      return "WM_KQVX_AUTOSAVE_SETTING";
    case WM_KQVX_UPDATE_GNX_DATASET:
      return "WM_KQVX_UPDATE_GNX_DATASET";
    case WM_KQVX_UPDATE_ZQ_DATASET:
      return "WM_KQVX_UPDATE_ZQ_DATASET";
    case WM_KQVX_UPDATE_QH_DATASET:
      return "WM_KQVX_UPDATE_QH_DATASET";
    case WM_KQVX_MONITOR_DEVICE:
      return "WM_KQVX_MONITOR_DEVICE";
    case WM_KQVX_RESUME:
      return "WM_KQVX_RESUME";
    default:
      return nullptr;
  }
}

// Each call makes a new event and deletes the previous one, so call it before another thread can
// wait on the command.
bool DaCommand::CreateDoneEvent() {
  try {
    done_ = std::make_unique<tyxglib::Event>(true, false);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool DaCommand::CreateCancelEvent() {
  // An existing event is kept, so a cancel already signalled is not lost.
  if (cancel_) return true;
  try {
    cancel_ = std::make_unique<tyxglib::Event>(true, false);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool DaCommand::CancelAndWait(std::uint32_t timeoutMs) {
  if (cancel_) cancel_->Set();
  // True here means no wait was made, not that the command has ended.
  if (timeoutMs == 0 || !done_) return true;
  return done_->Wait(timeoutMs);
}

void DaCommand::Complete(bool result) {
  // Stored before the event is set, so a woken waiter finds the result in place.
  SetResult(result);
  if (done_) done_->Set();
}

}  // namespace ctyx
