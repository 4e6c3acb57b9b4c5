// The discovery thread.  For every network segment and every repetition it
// broadcasts the discovery request of each device kind to the segment's
// broadcast address on that kind's UDP port, collects the 13-byte replies
// until the reply time-out passes without a valid one, and reports the
// devices found and the progress through a DeviceFinderCallback.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "devices/comm/CDeviceFinderParam.h"
#include "devices/comm/DeviceFinderCallback.h"
#include "devices/model/TyxTypes.h"
#include "foundation/TyxThread.h"

namespace ctyx {

class DeviceFinder : public tyxglib::TyxThread {
 public:
  static constexpr std::size_t kRequestSize = 10;
  static constexpr std::size_t kReplySize = 13;
  // A pass ends at the latest this many reply time-outs after its broadcast,
  // and after this many datagrams, however many replies keep arriving.
  static constexpr std::uint32_t kPassLimitInTimeouts = 16;
  static constexpr std::uint32_t kPassDatagramLimit = 4096;

  DeviceFinder();
  ~DeviceFinder() override;

  // Starts a detection with a copy of the parameters; the callback (may be
  // null) is not owned and must outlive the thread.  False while a
  // detection runs or when the thread cannot start.
  bool Start(const CDeviceFinderParam& param, DeviceFinderCallback* callback);

  // From Start until the end of the detection has been reported.
  bool IsDetecting() const { return m_detecting.load(std::memory_order_acquire); }
  // Devices reported by the current or last detection.
  std::int32_t GetFoundCount() const { return m_found.load(std::memory_order_acquire); }

  // Whether a reply may name a device at this address (network byte order):
  // not 0.0.0.0/8, multicast, reserved or 255.255.255.255.
  static bool IsDeviceAddress(std::uint32_t address);
  // progress total: segments x repeats x kinds, at most INT32_MAX; 0 when
  // repeats is below 1.
  static std::int32_t CalcTotal(std::int32_t segments, std::int32_t repeatCount, bool findZQ);

  // What one discovery reply (its 13 bytes) says, for a request with this command
  // code sent to the segment's broadcast address.
  enum class ReplyVerdict { kDevice, kOtherCommand, kWrongChecksum, kInvalidAddress };
  // address gets the IPv4 address the reply carries (bytes 7 to 10, network
  // byte order) whatever the verdict.
  static ReplyVerdict ExamineReply(const std::uint8_t* reply, std::uint8_t command,
                                   std::uint32_t broadcastAddress, std::uint32_t& address);

 protected:
  void OnThreadRun() override;
  bool OnThreadStart() override;
  void OnThreadEnd() override;

 private:
  void OnFindDevices(const NetworkSegment& segment);
  // One pass: broadcast the request of `kind` and collect the replies.
  void DoFindDevice(DeviceType kind, const char* ipAddress, const char* subnetMask,
                    std::uint32_t broadcastAddress, std::int32_t& count);
  // Handles one 13-byte datagram; true when it reported a device.
  bool OnReply(DeviceType kind, const std::uint8_t* reply, std::uint32_t sender,
               std::uint32_t broadcastAddress, std::int32_t& count);
  void StepProgress();
  bool IsStopSignalled() const;

  CDeviceFinderParam m_param;
  int m_port = 0;
  std::uint8_t m_request[kRequestSize] = {};
  std::atomic<std::int32_t> m_found{0};
  std::atomic<bool> m_detecting{false};
  DeviceFinderCallback* m_callback = nullptr;
  // Progress of the running detection (finder thread only).
  std::int32_t m_step = 0;
  std::int32_t m_total = 0;
};

}  // namespace ctyx
