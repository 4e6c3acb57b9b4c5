// Condenses the Rx records polled from one receiver channel into one 18-byte
// RF record per second: the averages of the five signal-strength readings,
// the extremes of their hold values and the lowest QL of the second.
//
// A window opens with a sample and is finished by the first sample of a
// later second, which stamps the record with its own time and opens the next
// window. A window that no later sample finishes is never reported: the last
// one before Stop, Discard (a failed poll, a lost connection) or a gap in the
// samples longer than the polling interval allows.
//
// Threads: the owning worker calls Start before its thread starts and Stop
// after it has ended; Add and Discard run on the worker's thread. A lock
// keeps a misplaced call from racing, and Start leaves a running calculator
// exactly as it is, so another thread never resets a window in progress.
// The callback runs under that lock: it must not call back into the same
// calculator.
#pragma once

#include <cstdint>

#include "devices/comm/StRFValueCalculatorCallback.h"
#include "devices/comm/tagLogSRDataV5.h"
#include "devices/model/TyxTypes.h"
#include "foundation/platform/Lock.h"

namespace ctyx {
class CDeviceGNX;
class CGNXRxStatus;
}  // namespace ctyx

class StRFValueCalculator {
 public:
  // Time mode of a record.
  static constexpr int kTimeModeUnknown = 1;
  static constexpr int kTimeModeDaylight = 2;
  static constexpr int kTimeModeStandard = 3;

  // What the time zone says about a second since 1970.
  enum class TimeZoneState { Unknown, Standard, Daylight };
  using TimeZoneQuery = TimeZoneState (*)(std::int64_t seconds);
  // The process's time zone: Unknown for a zone without a daylight-saving
  // rule, otherwise whether daylight time is in force at that second.
  static TimeZoneState QuerySystemTimeZone(std::int64_t seconds);

  explicit StRFValueCalculator(TimeZoneQuery query = &QuerySystemTimeZone);
  StRFValueCalculator(const StRFValueCalculator&) = delete;
  StRFValueCalculator& operator=(const StRFValueCalculator&) = delete;
  ~StRFValueCalculator() = default;

  // False for a null device. A stopped calculator takes device, channel and
  // callback (neither owned), notes whether the time zone is known and
  // starts with no window; a running one is left as it is. True otherwise.
  bool Start(ctyx::CDeviceGNX* device, ctyx::Channel channel, ctyx::StRFValueCalculatorCallback* callback);
  // Drops the window in progress and forgets the callback; once it returns
  // no callback runs. True.
  bool Stop();
  // One polled Rx record of the channel; may finish the window and report
  // it. False, with a WARN_ line, when not started.
  bool Add(const ctyx::CGNXRxStatus& rx);
  // Drops the window in progress (its samples are cut off by an outage); the
  // next sample opens a new one. Called on the feeding thread.
  void Discard();

  bool IsRunning() const;

 private:
  void OpenWindow(std::int64_t now, const ctyx::CGNXRxStatus& rx);
  void AddToWindow(const ctyx::CGNXRxStatus& rx);
  void FinishWindow(std::int64_t now);

  const TimeZoneQuery m_query;
  mutable tyxglib::PlainLock m_lock;

  ctyx::CDeviceGNX* m_device = nullptr;
  ctyx::Channel m_channel = ctyx::CH_Unspecified;
  bool m_running = false;
  bool m_zoneKnown = false;
  std::int64_t m_windowStart = 0;
  // Second of the window's latest sample, and how far the next may lie
  // beyond it before the window counts as cut off.
  std::int64_t m_lastSample = 0;
  std::int64_t m_maxGap = 2;
  std::uint32_t m_sampleCount = 0;
  // RSSI_a, RSSI_b, RSSI_c, RSSI_d, RSSI_SEL; 64-bit so no window can wrap them.
  std::uint64_t m_sums[5] = {};
  ctyx::tagLogSRDataV5 m_record{};
  ctyx::StRFValueCalculatorCallback* m_callback = nullptr;
};
