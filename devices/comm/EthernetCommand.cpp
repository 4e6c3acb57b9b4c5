/*
 * Carries one device read or write through its life: built and given its events by the sender, run
 * by Execute, then finished by Complete, which publishes the outcome. The events must exist
 * beforehand, because Complete signals only a done event that is already there. Cancelling merely
 * sets an event that IsCancelled reports; Execute does not look at it.
 */
#include "devices/comm/EthernetCommand.h"

#include <new>

#include "devices/comm/CommandHelper.h"
#include "foundation/platform/Event.h"
#include "foundation/platform/Socket.h"

namespace ctyx {

EthernetCommand::EthernetCommand(std::uint8_t kind, std::uint8_t command, std::uint32_t unit,
                                 std::uint8_t payload, std::uint32_t channel, std::uint16_t expected)
    : kind_(kind), command_(command), unit_(unit), channel_(channel), expected_(expected) {
  payload_.Set(&payload, 1);
}

EthernetCommand::EthernetCommand(std::uint8_t command, std::uint32_t unit, const CTyxBuffer& payload,
                                 std::uint32_t channel)
    : kind_(kWrite), command_(command), unit_(unit), channel_(channel), payload_(payload), expected_(1) {}

EthernetCommand::~EthernetCommand() = default;

bool EthernetCommand::Execute(tyxglib::TCPSocket& socket, std::uint32_t retry) {
  // This applies to reads too, although their byte is not sent.
  if (payload_.IsEmpty()) return false;
  bool acknowledged = false;
  if (kind_ == kRead) {
    const bool answered = CommandHelper::SendReadCommand(socket, retry, command_, unit_, acknowledged, reply_,
                                                         expected_, channel_);
    return answered && acknowledged;
  }
  // 64-bit so that a retry count of 0xFFFFFFFF still means attempts, not none.
  const std::uint64_t attempts = static_cast<std::uint64_t>(retry) + 1;
  for (std::uint64_t i = 0; i < attempts; ++i) {
    // Any answer ends the loop, so a refused write returns false without being repeated. With
    // retry 2, an unanswered write is sent at most three times.
    if (CommandHelper::SendWriteCommand(socket, command_, unit_, channel_, payload_, acknowledged, reply_))
      break;
    if (tyxglib::IsSocketInterrupted()) break;  // the worker is stopping
  }
  return acknowledged;
}

void EthernetCommand::CancelAndWait(std::uint32_t timeoutMs) {
  // Without a cancel event this returns at once, even if a done event exists.
  if (!cancelEvent_) return;
  cancelEvent_->Set();
  if (timeoutMs != 0 && doneEvent_) doneEvent_->Wait(timeoutMs);
}

bool EthernetCommand::CreateDoneEvent() {
  if (!doneEvent_) doneEvent_.reset(new (std::nothrow) tyxglib::Event(true, false));
  return doneEvent_ != nullptr;
}

bool EthernetCommand::CreateCancelEvent() {
  if (!cancelEvent_) cancelEvent_.reset(new (std::nothrow) tyxglib::Event(true, false));
  return cancelEvent_ != nullptr;
}

bool EthernetCommand::IsCancelled() const { return cancelEvent_ && cancelEvent_->IsSet(); }

void EthernetCommand::Complete(bool result) {
  // Stored before the signal so that a woken sender finds the final result; release also publishes
  // the reply written earlier to a thread whose acquire load sees this value.
  result_.store(result, std::memory_order_release);
  if (doneEvent_) doneEvent_->Set();
}

}  // namespace ctyx
