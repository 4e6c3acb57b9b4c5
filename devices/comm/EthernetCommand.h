// One setting command or query on its way from a client thread to a
// polling worker and back.
//
// The sender and the worker side share the command (std::shared_ptr): the
// sender keeps its share until its wait is over, the queue and then the
// worker thread hold the other.  A worker that completes a command after
// its sender gave up therefore touches a live object that nobody reads.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "devices/model/CTyxBuffer.h"

namespace tyxglib {
class Event;
class TCPSocket;
}  // namespace tyxglib

namespace ctyx {

class EthernetCommand {
 public:
  static constexpr std::uint8_t kRead = 0;
  static constexpr std::uint8_t kWrite = 1;

  // One-byte form: every read (the byte is not sent; reads carry 0xFF) and
  // every single-byte write.  A payload that cannot be allocated stays
  // empty, and an empty payload is never sent.
  EthernetCommand(std::uint8_t kind, std::uint8_t command, std::uint32_t unit, std::uint8_t payload,
                  std::uint32_t channel, std::uint16_t expected);
  // Buffer form: a write of the copied payload, expected reply payload 1.
  EthernetCommand(std::uint8_t command, std::uint32_t unit, const CTyxBuffer& payload, std::uint32_t channel);
  virtual ~EthernetCommand();
  EthernetCommand(const EthernetCommand&) = delete;
  EthernetCommand& operator=(const EthernetCommand&) = delete;

  // Worker thread: runs the exchange over the open connection.  Reads repeat
  // while unanswered (inside the read), writes up to retry + 1 times while
  // unanswered.  True when the device acknowledged.
  bool Execute(tyxglib::TCPSocket& socket, std::uint32_t retry);
  // Sender: signals the cancel event and, for a non-zero time-out, waits
  // that long for the done event.
  void CancelAndWait(std::uint32_t timeoutMs);

  // Events, created by the sender before the command is queued.
  bool CreateDoneEvent();
  bool CreateCancelEvent();
  bool HasCancelEvent() const { return cancelEvent_ != nullptr; }
  bool IsCancelled() const;
  tyxglib::Event* GetDoneEvent() const { return doneEvent_.get(); }
  // Stores the result and signals the done event (when there is one).
  void Complete(bool result);

  std::uint8_t GetKind() const { return kind_; }
  std::uint8_t GetCommandCode() const { return command_; }
  std::uint32_t GetUnitCode() const { return unit_; }
  std::uint32_t GetChannel() const { return channel_; }
  const CTyxBuffer& GetPayload() const { return payload_; }
  std::uint16_t GetExpectedReplyLength() const { return expected_; }
  // The payload of the last answered exchange; read it only after the
  // command completed and the sender's wait succeeded.
  const CTyxBuffer& GetReply() const { return reply_; }
  bool GetResult() const { return result_.load(std::memory_order_acquire); }

 private:
  std::uint8_t kind_;
  std::uint8_t command_;
  std::uint32_t unit_;
  std::uint32_t channel_;
  CTyxBuffer payload_;
  std::uint16_t expected_;
  CTyxBuffer reply_;
  std::atomic<bool> result_{false};
  std::unique_ptr<tyxglib::Event> cancelEvent_;
  std::unique_ptr<tyxglib::Event> doneEvent_;
};

using EthernetCommandPtr = std::shared_ptr<EthernetCommand>;

}  // namespace ctyx
