/*
 * Builds request frames, sends them over the caller's socket and sorts the outcome into
 * acknowledged, refused or unanswered. The read and write commands pass their frame to the TCP
 * exchange, which fills in the checksum, sends, waits, skips replies to other requests and hands
 * the rest to a classifier. The UDP exchange takes a fixed 10-byte request and classifies one
 * datagram. A true result means answered, which includes a NAK, so callers must look at the
 * acknowledged flag as well. A stop of the thread is checked before sending and after a failed
 * wait, and is logged as information, not as an error.
 */
#include "devices/comm/CommandHelper.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "devices/model/CTyxBuffer.h"
#include "foundation/Logger.h"
#include "foundation/TCPSocket.h"
#include "foundation/UDPSocket.h"
#include "foundation/platform/Socket.h"

namespace {

constexpr std::uint32_t kReadRequestSize = 10;
constexpr std::uint8_t kDirectionWrite = 1;
constexpr std::uint8_t kWritePassword = 34;
constexpr std::uint8_t kWriteSecureKey = 35;

struct KindRow {
  std::uint8_t unit;
  int portUDP;
  int portTCP;
};

// The device type is the index, so the row order matters: moving or inserting a row gives the
// kinds behind it another unit code and other ports.
constexpr KindRow kKinds[] = {
    {CommandHelper::kUnitReceiver, 51010, 51000},
    {CommandHelper::kUnitRemote, 51011, 51001},
    {CommandHelper::kUnitHub, 51012, 51002},
    {CommandHelper::kUnitCharger, 51013, 51003},
};

// Frames of other requests that one exchange passes over at most while it
// waits for its own reply; also the bound when the clock does not move.
constexpr int kMaxForeignReplies = 16;

// Devices echo the request's unit code in reply byte 0 and its command code
// in byte 4.  A reply too short to show byte 4 is taken as it is.
bool EchoesRequest(const std::uint8_t* reply, std::uint32_t length, const std::uint8_t* request) {
  constexpr std::uint32_t kCommandByte = 4;
  // Byte 4 exists only from a length of 5 on; this also keeps the comparison below from reading
  // past the reply.
  if (length <= kCommandByte) return true;
  return reply[0] == request[0] && reply[kCommandByte] == request[kCommandByte];
}

// The header of a reply as "%02X " text; its payload may answer a secret write.
std::string DumpReplyHeader(const std::uint8_t* reply, std::uint32_t length) {
  std::string text;
  // Two digits, a space and the terminator fill these four bytes exactly.
  char part[4];
  for (std::uint32_t i = 0; i < std::min(length, CommandHelper::kHeaderSize); ++i) {
    std::snprintf(part, sizeof part, "%02X ", reply[i]);
    text += part;
  }
  return text;
}

// Gives null for a type outside the table, which the three getters turn into 0.
const KindRow* FindKind(int deviceType) {
  if (deviceType < 0 || deviceType >= static_cast<int>(std::size(kKinds))) return nullptr;
  return &kKinds[deviceType];
}

}  // namespace

std::uint8_t CommandHelper::GetUnitCode(int deviceType) {
  const KindRow* row = FindKind(deviceType);
  return row ? row->unit : 0;
}

int CommandHelper::GetPortUDP(int deviceType) {
  const KindRow* row = FindKind(deviceType);
  return row ? row->portUDP : 0;
}

int CommandHelper::GetPortTCP(int deviceType) {
  const KindRow* row = FindKind(deviceType);
  return row ? row->portTCP : 0;
}

// Two's complement of the byte sum. A read request for unit 1, channel 0, command 10 has the bytes
// 1, 0, 0, 0, 10, 0, 1, 255 before its checksum; they add up to 267 = 0x010B, and 0x10000 - 0x010B
// gives 0xFEF5.
std::uint16_t CommandHelper::CalcChecksum(const std::uint8_t* bytes, std::size_t count) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
  // A sum of 0 gives 0x10000 here, which the cast cuts to 0.
  return static_cast<std::uint16_t>(0x10000u - (sum & 0xFFFFu));
}

void CommandHelper::FillChecksum(std::uint8_t* frame, std::uint32_t length) {
  if (frame == nullptr || length < 2) return;
  // The last two bytes are left out of the sum, so whatever they held does not matter and filling
  // a frame again for a retry gives the same result.
  const std::uint16_t sum = CalcChecksum(frame, length - 2);
  frame[length - 2] = static_cast<std::uint8_t>(sum >> 8);
  frame[length - 1] = static_cast<std::uint8_t>(sum & 0xFF);
}

// Reads bytes 3 and 4, hence the length check. A read request has direction 0 and carries no
// secret, so it is not matched even with the same command code.
bool CommandHelper::IsSecretWrite(const std::uint8_t* request, std::uint32_t length) {
  return request != nullptr && length > 4 && request[3] == kDirectionWrite &&
         (request[4] == kWritePassword || request[4] == kWriteSecureKey);
}

std::string CommandHelper::DumpPacket(const std::uint8_t* request, std::uint32_t length) {
  std::string text;
  // Below 2, the unsigned length - 2 would wrap to a huge count.
  if (request == nullptr || length < 2) return text;
  // A 10-byte request shows 8 bytes, a 300-byte one shows 10.
  std::uint32_t shown = std::min<std::uint32_t>(length - 2, 10);
  // A password or secure key must never reach the log: show the header only.
  if (IsSecretWrite(request, length)) shown = std::min(shown, kHeaderSize);
  char part[4];
  for (std::uint32_t i = 0; i < shown; ++i) {
    std::snprintf(part, sizeof part, "%02X ", request[i]);
    text += part;
  }
  return text;
}

void CommandHelper::HandOverPayload(const std::uint8_t* reply, std::uint32_t length,
                                    ctyx::CTyxBuffer& payload) {
  // Up to 9 bytes there is only header and checksum, so the payload is set to empty; going on
  // would also let the subtraction below wrap.
  if (reply == nullptr || length <= kFrameOverhead) {
    payload.Set(nullptr, 0);
    return;
  }
  // Bytes 0x01 0x2C declare 300. If the whole reply has 20 bytes it carries only 11, and 11 are
  // handed over; going by the declared length alone would read past the reply.
  const std::uint32_t declared = (static_cast<std::uint32_t>(reply[5]) << 8) | reply[6];
  const std::uint32_t carried = length - kFrameOverhead;
  payload.Set(reply + kHeaderSize, std::min(declared, carried));
}

// The length decides which test applies: at expected + 9 bytes only 'A' counts, at another length
// only 'N' from 10 bytes up. Other datagrams are unanswered, and the payload keeps what it held.
bool CommandHelper::ClassifyUDPReply(const std::uint8_t* reply, std::uint32_t length, std::uint16_t expected,
                                     std::uint8_t requestCommand, bool& acknowledged,
                                     ctyx::CTyxBuffer& payload) {
  acknowledged = false;
  if (reply == nullptr) return false;
  const std::uint32_t expectedLength = static_cast<std::uint32_t>(expected) + kFrameOverhead;
  if (length == expectedLength) {
    if (reply[3] != kAck) return false;
    acknowledged = true;
    HandOverPayload(reply, length, payload);
    return true;
  }
  if (length < 10 || reply[3] != kNak) return false;
  if (requestCommand == kPreConnectionRequest) {
    Logger::Log2(Logger::INFO_, "<CommandHelper::SendCommand(UDP)> <PRE_CONNECTION_REQUEST = NAK>");
  } else {
    Logger::Log1(Logger::WARN_, "<CommandHelper::SendCommand(UDP)> <NAK>");
  }
  HandOverPayload(reply, length, payload);
  return true;
}

// Looser than the UDP rule: a non-empty reply counts as answered whatever its length or byte 3. A
// 5-byte reply, for example, returns true with acknowledged false and an empty payload.
bool CommandHelper::ClassifyTCPReply(const std::uint8_t* reply, std::uint32_t length, std::uint16_t expected,
                                     bool& acknowledged, ctyx::CTyxBuffer& payload) {
  acknowledged = false;
  if (reply == nullptr || length == 0) return false;
  const std::uint32_t expectedLength = static_cast<std::uint32_t>(expected) + kFrameOverhead;
  // expectedLength is at least 9, so byte 3 exists on both sides of this test.
  if (length == expectedLength || length >= 10) {
    if (reply[3] == kAck) {
      acknowledged = true;
    } else if (reply[3] == kNak) {
      Logger::Log1(Logger::WARN_, "<CommandHelper::SendCommand(TCP)> <NAK>");
    }
  }
  HandOverPayload(reply, length, payload);
  return true;
}

bool CommandHelper::SendCommand(tyxglib::UDPSocket& socket, std::uint8_t* request, std::uint16_t expected,
                                bool& acknowledged, ctyx::CTyxBuffer& reply) {
  acknowledged = false;
  if (request == nullptr) return false;
  // Writes bytes 8 and 9 of the request, so the caller's buffer must hold 10 bytes.
  FillChecksum(request, kReadRequestSize);
  if (tyxglib::IsSocketInterrupted()) {
    // The thread was told to stop: no request goes out.
    Logger::Log1(Logger::INFO_, "<CommandHelper::SendCommand(UDP)> <Stopped [%s]. TxCommand[%s]>",
                 socket.GetAddress().c_str(), DumpPacket(request, kReadRequestSize).c_str());
    return false;
  }
  if (!socket.SendRequest(request)) {
    Logger::Log0(Logger::ERROR, "<CommandHelper::SendCommand(UDP)> <Failed to send request.>");
    return false;
  }
  std::uint32_t received = 0;
  if (!socket.GetResponse(received)) {
    // A wait can fail because of a stop or because no reply came; asking for the stop first keeps
    // it out of the error log.
    if (tyxglib::IsSocketInterrupted()) {
      Logger::Log1(Logger::INFO_, "<CommandHelper::SendCommand(UDP)> <Stopped [%s]. TxCommand[%s]>",
                   socket.GetAddress().c_str(), DumpPacket(request, kReadRequestSize).c_str());
      return false;
    }
    Logger::Log0(Logger::ERROR,
                 "<CommandHelper::SendCommand(UDP)> <Failed to receive response [%s]. TxCommand[%s]>",
                 socket.GetAddress().c_str(), DumpPacket(request, kReadRequestSize).c_str());
    return false;
  }
  return ClassifyUDPReply(socket.GetReceiveBuffer(), received, expected, request[4], acknowledged, reply);
}

bool CommandHelper::SendCommand(tyxglib::TCPSocket& socket, std::uint8_t* request, std::uint32_t length,
                                std::uint16_t expected, bool& acknowledged, ctyx::CTyxBuffer& reply) {
  // Cleared before the first return, so a failed exchange cannot leave an earlier 'A' behind.
  acknowledged = false;
  // Shorter frames have no room for header and checksum. DumpPacket accepts null and short
  // lengths, so the log line below can still use it.
  if (request == nullptr || length < kFrameOverhead) {
    Logger::Log0(Logger::ERROR,
                 "<CommandHelper::SendCommand(TCP)> <Failed to send request [%s]. TxPacket[%s]>",
                 socket.GetAddress().c_str(), DumpPacket(request, length).c_str());
    return false;
  }
  FillChecksum(request, length);
  if (tyxglib::IsSocketInterrupted()) {
    // The thread was told to stop: no request goes out.
    Logger::Log1(Logger::INFO_, "<CommandHelper::SendCommand(TCP)> <Stopped [%s]. TxPacket[%s]>",
                 socket.GetAddress().c_str(), DumpPacket(request, length).c_str());
    return false;
  }
  if (!socket.SendRequest(request, length)) {
    Logger::Log0(Logger::ERROR,
                 "<CommandHelper::SendCommand(TCP)> <Failed to send request [%s]. TxPacket[%s]>",
                 socket.GetAddress().c_str(), DumpPacket(request, length).c_str());
    return false;
  }
  std::uint32_t received = 0;
  bool got = socket.GetResponse(received);
  // A reply to an earlier request that gave up (late, or sent twice) is not
  // this one's: pass over it and go on waiting within the same time-out.
  for (int foreign = 0; got && !EchoesRequest(socket.GetReceiveBuffer(), received, request); ++foreign) {
    Logger::Log1(Logger::WARN_,
                 "<CommandHelper::SendCommand(TCP)> <Discarded a reply to another request [%s]. RxHeader[%s] "
                 "TxPacket[%s]>",
                 socket.GetAddress().c_str(), DumpReplyHeader(socket.GetReceiveBuffer(), received).c_str(),
                 DumpPacket(request, length).c_str());
    // The counter starts at 0, so each of the first 16 foreign replies is followed by another
    // wait; the 17th ends the exchange as failed.
    got = foreign < kMaxForeignReplies && socket.GetNextResponse(received);
  }
  // The stop is asked about only when no matching reply came; one that did arrive is still
  // classified.
  if (!got && tyxglib::IsSocketInterrupted()) {
    Logger::Log1(Logger::INFO_, "<CommandHelper::SendCommand(TCP)> <Stopped [%s]. TxPacket[%s]>",
                 socket.GetAddress().c_str(), DumpPacket(request, length).c_str());
    return false;
  }
  if (!got) {
    Logger::Log0(Logger::ERROR,
                 "<CommandHelper::SendCommand(TCP)> <Failed to receive response [%s]. TxPacket[%s]>",
                 socket.GetAddress().c_str(), DumpPacket(request, length).c_str());
    return false;
  }
  return ClassifyTCPReply(socket.GetReceiveBuffer(), received, expected, acknowledged, reply);
}

bool CommandHelper::SendReadCommand(tyxglib::TCPSocket& socket, std::uint32_t retry, std::uint8_t command,
                                    std::uint32_t unit, bool& acknowledged, ctyx::CTyxBuffer& reply,
                                    std::uint16_t expected, std::uint32_t channel) {
  acknowledged = false;
  // Direction 0 marks a read, and the length bytes 0x00 0x01 announce the single payload byte
  // 0xFF. The last two bytes are room for the checksum, which SendCommand fills in on each
  // attempt.
  std::uint8_t request[kReadRequestSize] = {static_cast<std::uint8_t>(unit),
                                            0,
                                            static_cast<std::uint8_t>(channel),
                                            0,
                                            command,
                                            0x00,
                                            0x01,
                                            0xFF,
                                            0,
                                            0};
  // 64-bit so that a retry count of 0xFFFFFFFF still means attempts, not none.
  const std::uint64_t attempts = static_cast<std::uint64_t>(retry) + 1;
  // A NAK is an answer too and ends the loop, so only unanswered exchanges are repeated: a retry
  // of 3 means at most 4 attempts. The first attempt is made even after a stop, and SendCommand
  // then logs the stop and sends nothing.
  bool answered = false;
  // A stop ends the attempts: they would all fail at once.
  for (std::uint64_t i = 0; i < attempts && !answered && (i == 0 || !tyxglib::IsSocketInterrupted()); ++i) {
    answered = SendCommand(socket, request, kReadRequestSize, expected, acknowledged, reply);
  }
  return answered;
}

// Makes a single attempt. When the reply is lost the device may already have carried out the
// write, so repeating it is left to the caller.
bool CommandHelper::SendWriteCommand(tyxglib::TCPSocket& socket, std::uint8_t command, std::uint32_t unit,
                                     std::uint32_t channel, const ctyx::CTyxBuffer& payload,
                                     bool& acknowledged, ctyx::CTyxBuffer& reply) {
  acknowledged = false;
  if (payload.IsEmpty()) return false;
  const std::uint32_t n = payload.GetSize();
  if (n > 0xFFFF) {
    // The length field has 16 bits; a longer payload cannot be framed.
    Logger::Log0(Logger::ERROR, "<CommandHelper::SendWriteCommand> <Payload too long[%u]>", n);
    return false;
  }
  // The size leaves two bytes behind the payload for the checksum; a payload of 1 gives a 10-byte
  // frame.
  std::vector<std::uint8_t> request(n + kFrameOverhead);
  request[0] = static_cast<std::uint8_t>(unit);
  request[1] = 0;
  request[2] = static_cast<std::uint8_t>(channel);
  request[3] = kDirectionWrite;
  request[4] = command;
  // High byte first, as HandOverPayload reads it: 300 = 0x012C is stored as 0x01, 0x2C.
  request[5] = static_cast<std::uint8_t>(n >> 8);
  request[6] = static_cast<std::uint8_t>(n & 0xFF);
  std::copy(payload.GetData(), payload.GetData() + n, request.begin() + kHeaderSize);
  // The 1 is the expected reply payload, so a plain reply has 10 bytes; ClassifyTCPReply checks
  // byte 3 of longer ones as well.
  return SendCommand(socket, request.data(), static_cast<std::uint32_t>(request.size()), 1, acknowledged,
                     reply);
}
