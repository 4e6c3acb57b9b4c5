#include "devices/comm/DeviceFinder.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "devices/comm/CommandHelper.h"
#include "foundation/Logger.h"
#include "foundation/UDPSocket.h"
#include "foundation/platform/Clock.h"
#include "foundation/platform/Socket.h"

namespace ctyx {

namespace {

struct PassKind {
  DeviceType type;
  const char* before;
  const char* after;
};

// Hubs first (only when searched), then receivers, remote units, chargers.
const PassKind kPasses[] = {
    {DT_ZQ, "<DeviceFinder::OnFindZQ>", "<DeviceFinder::OnFindZQ> <Number of ZQ[%d]>"},
    {DT_GNX, "<DeviceFinder::OnFindGNX>", "<DeviceFinder::OnFindGNX> <Number of GNX[%d]>"},
    {DT_ZSN, "<DeviceFinder::OnFindZSN>", "<DeviceFinder::OnFindZSN> <Number of ZSN[%d]>"},
    {DT_QH, "<DeviceFinder::OnFindQH>", "<DeviceFinder::OnFindQH> <Number of QH[%d]>"},
};

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

std::uint32_t HostOrder(std::uint32_t networkOrder) {
  return (networkOrder & 0xFF) << 24 | (networkOrder >> 8 & 0xFF) << 16 | (networkOrder >> 16 & 0xFF) << 8 |
         networkOrder >> 24;
}

// Ones followed by zeros, at least one one: 0.0.0.0 would make the limited
// broadcast 255.255.255.255 the target, which reaches every attached network.
bool IsSubnetMask(std::uint32_t networkOrder) {
  const std::uint32_t inverted = ~HostOrder(networkOrder);
  return inverted != 0xFFFFFFFFu && (inverted & (inverted + 1)) == 0;
}

std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(a) + b, kInt32Max));
}

}  // namespace

DeviceFinder::DeviceFinder() : tyxglib::TyxThread("DeviceFinder") {
  // Bytes 3 and 5 to 7 never change; the unit code and checksum are set per pass.
  m_request[1] = 0x00;
  m_request[2] = 0x00;
  m_request[3] = 0x01;
  m_request[4] = CommandHelper::kDiscoveryRequest;
  m_request[5] = 0x00;
  m_request[6] = 0x01;
  m_request[7] = 0xFF;
}

DeviceFinder::~DeviceFinder() { Stop(); }

bool DeviceFinder::Start(const CDeviceFinderParam& param, DeviceFinderCallback* callback) {
  // A detection that has reported its end counts as over, even while its
  // thread is still returning from that report: a client may start the next
  // detection from it at once.
  if (IsDetecting()) return false;
  // From the finder's own thread (a callback) it could not wait for itself.
  if (GetThreadId() != 0 && GetThreadId() == tyxglib::CurrentThreadId()) return false;
  Logger::Log1(Logger::INFO_, "<DeviceFinder::Start>");
  Stop();  // joins the previous thread
  m_param = param;
  m_found.store(0, std::memory_order_release);
  m_callback = callback;
  m_detecting.store(true, std::memory_order_release);
  if (TyxThread::Start()) return true;
  m_detecting.store(false, std::memory_order_release);
  return false;
}

bool DeviceFinder::IsDeviceAddress(std::uint32_t address) {
  const std::uint32_t first = address & 0xFF;
  return first != 0 && first < 224;
}

std::int32_t DeviceFinder::CalcTotal(std::int32_t segments, std::int32_t repeatCount, bool findZQ) {
  if (segments < 1 || repeatCount < 1) return 0;
  const std::int64_t kinds = findZQ ? 4 : 3;
  const std::int64_t passesPerKind = static_cast<std::int64_t>(segments) * repeatCount;  // below 2^62
  if (passesPerKind > kInt32Max / kinds) return kInt32Max;
  return static_cast<std::int32_t>(passesPerKind * kinds);
}

bool DeviceFinder::OnThreadStart() { return true; }

void DeviceFinder::OnThreadEnd() {
  const std::int32_t found = m_found.load(std::memory_order_acquire);
  m_detecting.store(false, std::memory_order_release);
  if (m_callback != nullptr) m_callback->OnDeviceFinderEnd(found);
}

bool DeviceFinder::IsStopSignalled() const {
  const tyxglib::Event* stop = GetStopEvent();
  return stop != nullptr && stop->IsSet();
}

void DeviceFinder::StepProgress() {
  m_step = SaturatingAdd(m_step, 1);
  if (m_callback != nullptr) m_callback->OnDeviceFinderProgress(m_step, m_total);
}

void DeviceFinder::OnThreadRun() {
  // Reported here, not in the start step, for which Start waits: a client
  // may call back into the thread that started the detection.
  if (m_callback != nullptr) m_callback->OnDeviceFinderStart();
  Logger::Log1(Logger::INFO_, "<DeviceFinder::OnThreadRun> <Start DeviceFinder>");
  m_step = 0;
  m_total = CalcTotal(m_param.GetNetworkSegmentCount(), m_param.GetRepeatCount(), m_param.IsFindZQ());
  for (const NetworkSegment& segment : m_param.GetNetworkSegments()) {
    if (IsStopSignalled()) break;
    OnFindDevices(segment);
  }
  Logger::Log1(Logger::INFO_, "<DeviceFinder::OnThreadRun> <End DeviceFinder>");
}

void DeviceFinder::OnFindDevices(const NetworkSegment& segment) {
  const char* ipAddress = segment.GetIPAddress().c_str();
  const char* subnetMask = segment.GetSubnetMask().c_str();
  const bool findZQ = m_param.IsFindZQ();
  const std::int32_t repeatCount = m_param.GetRepeatCount();
  Logger::Log1(Logger::INFO_,
               "<DeviceFinder::OnFindDevices> <IPAddress[%s] SubnetMask[%s] FindZQ[%d] RepeatCount[%d]>",
               ipAddress, subnetMask, findZQ ? 1 : 0, repeatCount);
  const std::int64_t kinds = findZQ ? 4 : 3;

  std::uint32_t address = 0;
  std::uint32_t mask = 0;
  if (!tyxglib::ParseIPv4(ipAddress, address) || !tyxglib::ParseIPv4(subnetMask, mask) ||
      !IsDeviceAddress(address) || !IsSubnetMask(mask)) {
    // Nothing is sent; the segment's passes still count, so the progress
    // reaches its total.
    Logger::Log0(Logger::ERROR,
                 "<DeviceFinder::OnFindDevices> <Invalid network segment. IPAddress[%s] SubnetMask[%s]>",
                 ipAddress, subnetMask);
    if (repeatCount >= 1) {
      m_step = SaturatingAdd(m_step, repeatCount * kinds - 1);
      StepProgress();
    }
    return;
  }
  if (repeatCount < 1) return;
  const std::uint32_t broadcastAddress = address | ~mask;

  for (std::int32_t repeat = 0; repeat < repeatCount; ++repeat) {
    for (const PassKind& pass : kPasses) {
      if (pass.type == DT_ZQ && !findZQ) continue;
      if (IsStopSignalled()) return;
      Logger::Log2(Logger::INFO_, "%s", pass.before);
      std::int32_t count = 0;
      DoFindDevice(pass.type, ipAddress, subnetMask, broadcastAddress, count);
      Logger::Log1(Logger::INFO_, pass.after, count);
      StepProgress();
    }
  }
}

void DeviceFinder::DoFindDevice(DeviceType kind, const char* ipAddress, const char* subnetMask,
                                std::uint32_t broadcastAddress, std::int32_t& count) {
  const int kindNumber = static_cast<int>(kind);
  count = 0;
  m_port = CommandHelper::GetPortUDP(kindNumber);
  m_request[0] = CommandHelper::GetUnitCode(kindNumber);
  CommandHelper::FillChecksum(m_request, kRequestSize);

  tyxglib::UDPSocket socket;
  if (!socket.SendBroadcast(ipAddress, subnetMask, m_port, m_request)) {
    Logger::Log0(Logger::ERROR, "<DeviceFinder::DoFindDevice(%d)> <Failed to SendBroadcast>", kindNumber);
    return;
  }
  Logger::Log2(Logger::INFO_, "<DeviceFinder::DoFindDevice(%d)> <SendBroadcast>", kindNumber);

  // The pass ends when the reply time-out passes without a valid reply.
  // Only valid replies move that deadline, and never past the pass limit,
  // so neither stray datagrams nor a chatty device keep a pass open.
  tyxglib::Clock& clock = tyxglib::GetClock();
  const std::uint64_t timeout = m_param.GetWaitResponseTimeout();
  const std::uint64_t limit = timeout * kPassLimitInTimeouts;
  const std::uint32_t start = clock.TickCount();
  std::uint64_t deadline = timeout;
  bool capped = false;  // the last valid reply would have kept the pass open past its limit
  bool timedOut = false;
  std::uint32_t datagrams = 0;
  for (;; ++datagrams) {
    if (IsStopSignalled()) break;
    if (datagrams >= kPassDatagramLimit) {
      Logger::Log0(Logger::WARN_, "<DeviceFinder::DoFindDevice(%d)> <Pass limit reached. Datagrams[%u]>",
                   kindNumber, datagrams);
      break;
    }
    const std::uint64_t elapsed = static_cast<std::uint32_t>(clock.TickCount() - start);
    if (datagrams > 0 && elapsed >= deadline) {
      timedOut = true;
      break;
    }
    // 0xFFFFFFFF would mean for ever to the socket.
    const std::uint32_t wait = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(deadline > elapsed ? deadline - elapsed : 0, 0xFFFFFFFEu));

    std::uint8_t reply[tyxglib::UDPSocket::kBroadcastReplyMax];
    std::uint32_t received = 0;
    const int errorBefore = socket.GetLastError();
    const std::uint32_t waitStart = clock.TickCount();
    if (!socket.WaitResponse(reply, received, wait)) {
      // A datagram over 128 bytes (or a reset reported for an earlier
      // datagram) is skipped; a time-out or any other error ends the pass.
      // A repeated error leaves the last error as it was, so it is told
      // from a time-out by the wait having ended early.
      const int error = socket.GetLastError();
      const bool skippable = error == tyxglib::WSAEMSGSIZE || error == tyxglib::WSAECONNRESET;
      const bool early = clock.TickCount() - waitStart < wait;
      if (skippable && (error != errorBefore || early)) {
        if (error == tyxglib::WSAEMSGSIZE) {
          Logger::Log0(Logger::WARN_,
                       "<DeviceFinder::DoFindDevice(%d)> <Unexpected response size[over %dbytes]>",
                       kindNumber, static_cast<int>(tyxglib::UDPSocket::kBroadcastReplyMax));
        }
        continue;
      }
      timedOut = socket.GetLastError() == errorBefore;
      break;
    }
    if (received != kReplySize) {
      Logger::Log0(Logger::WARN_, "<DeviceFinder::DoFindDevice(%d)> <Unexpected response size[%dbytes]>",
                   kindNumber, static_cast<int>(received));
      continue;
    }
    if (OnReply(kind, reply, socket.GetSourceAddress().address, broadcastAddress, count)) {
      const std::uint64_t now = static_cast<std::uint32_t>(clock.TickCount() - start);
      capped = now + timeout > limit;
      deadline = std::min(now + timeout, limit);
    }
  }
  if (timedOut && capped) {
    Logger::Log0(Logger::WARN_, "<DeviceFinder::DoFindDevice(%d)> <Pass limit reached. Time[%ums]>",
                 kindNumber, static_cast<unsigned>(std::min<std::uint64_t>(limit, 0xFFFFFFFFu)));
  }
  socket.Close();
}

DeviceFinder::ReplyVerdict DeviceFinder::ExamineReply(const std::uint8_t* reply, std::uint8_t command,
                                                      std::uint32_t broadcastAddress,
                                                      std::uint32_t& address) {
  address = tyxglib::MakeIPv4(reply[7], reply[8], reply[9], reply[10]);
  if (reply[4] != command) return ReplyVerdict::kOtherCommand;
  const std::uint16_t checksum = static_cast<std::uint16_t>(reply[11] << 8 | reply[12]);
  if (checksum != CommandHelper::CalcChecksum(reply, kReplySize - 2)) return ReplyVerdict::kWrongChecksum;
  // Polling such an address would send to no device or to many.
  if (!IsDeviceAddress(address) || address == broadcastAddress) return ReplyVerdict::kInvalidAddress;
  return ReplyVerdict::kDevice;
}

bool DeviceFinder::OnReply(DeviceType kind, const std::uint8_t* reply, std::uint32_t sender,
                           std::uint32_t broadcastAddress, std::int32_t& count) {
  const int kindNumber = static_cast<int>(kind);
  const int a = reply[7];
  const int b = reply[8];
  const int c = reply[9];
  const int d = reply[10];
  std::uint32_t carried = 0;
  switch (ExamineReply(reply, m_request[4], broadcastAddress, carried)) {
    case ReplyVerdict::kOtherCommand:
      return false;
    case ReplyVerdict::kWrongChecksum:
      Logger::Log0(Logger::WARN_, "<DeviceFinder::DoFindDevice(%d)> <Wrong checksum. IP[%d.%d.%d.%d]>",
                   kindNumber, a, b, c, d);
      return false;
    case ReplyVerdict::kInvalidAddress:
      Logger::Log0(Logger::WARN_,
                   "<DeviceFinder::DoFindDevice(%d)> <Invalid device address. IP[%d.%d.%d.%d]>", kindNumber,
                   a, b, c, d);
      return false;
    case ReplyVerdict::kDevice:
      break;
  }
  if (carried != sender) {
    // Still the carried address: it is the one the device is polled at.
    Logger::Log1(Logger::WARN_,
                 "<DeviceFinder::DoFindDevice(%d)> <Reply from another address. IP[%d.%d.%d.%d] From[%s]>",
                 kindNumber, a, b, c, d, tyxglib::FormatIPv4(sender).c_str());
  }
  Logger::Log1(Logger::INFO_, "<DeviceFinder::DoFindDevice(%d)> <Device discovered. IP[%d.%d.%d.%d]>",
               kindNumber, a, b, c, d);
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", a, b, c, d);
  m_found.fetch_add(1, std::memory_order_acq_rel);
  ++count;
  if (m_callback != nullptr) m_callback->OnDeviceFinderDetectDevice(kind, text);
  return true;
}

}  // namespace ctyx
