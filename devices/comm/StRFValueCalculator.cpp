/*
 * Condenses the status samples of one receiver channel into a record per second of sampling, with
 * averages, highest and lowest values, and hands it to a callback. After Start, each Add opens a
 * window, extends it, or closes it and opens the next. No timer is involved: a window closes when
 * a later sample arrives, so Stop and Discard drop the unfinished one unreported. One lock guards
 * the state and stays held during the callback, so calls from other threads wait until it returns.
 */
#include "devices/comm/StRFValueCalculator.h"

#include <mutex>
#include <string>

#include "devices/comm/CPollingConfig.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CGNXRxStatus.h"
#include "foundation/Logger.h"
#include "foundation/platform/Clock.h"

using ctyx::CGNXRxStatus;

namespace {

// Indexes into m_sums; the kSumSel total ends up in RF_div_avg.
enum Sum { kSumA, kSumB, kSumC, kSumD, kSumSel };

std::uint8_t Average(std::uint64_t sum, std::uint32_t count) {
  // The division drops the fraction: a sum of 21 over 2 samples gives 10. The count must not be
  // zero, which holds because Add finishes a window only when it has samples.
  return static_cast<std::uint8_t>(sum / count);
}

// A window may go on across one missed second (whole-second readings of a
// sample every interval); a longer silence than the receiver's status
// interval allows means polls were lost.
std::int64_t MaxSampleGap() {
  const std::uint32_t ms =
      ctyx::CPollingConfig::GetInstance().GetEffectiveStatusPollingInterval(ctyx::DT_GNX);
  // Rounds the interval up to whole seconds and adds one: 200 ms gives 1 + 1 = 2, and 1500 ms
  // gives 2 + 1 = 3. Widening to 64 bits first keeps the + 999 from wrapping.
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(ms) + 999) / 1000) + 1;
}

}  // namespace

StRFValueCalculator::TimeZoneState StRFValueCalculator::QuerySystemTimeZone(std::int64_t seconds) {
  if (tyxglib::ToLocalTime(seconds).daylight) return TimeZoneState::Daylight;
  // The process reads its time zone once, so whether it has a daylight-saving
  // rule is settled by the first query: some month of the coming year in
  // daylight time.
  static const bool hasDaylightRule = [seconds] {
    // Twelve steps of 30 days look 360 days ahead, starting from the first query that falls
    // outside daylight time, since a daylight result returns before reaching this point.
    constexpr std::int64_t kMonth = 30LL * 24 * 3600;
    for (int month = 1; month <= 12; ++month) {
      if (tyxglib::ToLocalTime(seconds + month * kMonth).daylight) return true;
    }
    return false;
  }();
  return hasDaylightRule ? TimeZoneState::Standard : TimeZoneState::Unknown;
}

StRFValueCalculator::StRFValueCalculator(TimeZoneQuery query)
    : m_query(query != nullptr ? query : &QuerySystemTimeZone) {}

bool StRFValueCalculator::Start(ctyx::CDeviceGNX* device, ctyx::Channel channel,
                                ctyx::StRFValueCalculatorCallback* callback) {
  // A null device is refused even while running. Otherwise a second Start returns true but keeps
  // the device, channel and callback of the first.
  if (device == nullptr) return false;
  std::lock_guard<tyxglib::PlainLock> lock(m_lock);
  if (m_running) return true;
  const std::string ip = device->GetIPAddress();
  Logger::Log2(Logger::INFO_, "<StRFValueCalculator::Start> <IP[%s] CH[%d]>", ip.c_str(),
               static_cast<int>(channel));
  m_callback = callback;
  // Kept as a plain pointer and used by Add and Stop, so the device must outlive the run.
  m_device = device;
  m_channel = channel;
  m_running = true;
  // Settled once per run: if the zone is unknown now, every record of this run carries
  // kTimeModeUnknown.
  m_zoneKnown = m_query(tyxglib::GetClock().Time64()) != TimeZoneState::Unknown;
  // Read once as well, so a changed polling interval takes effect at the next Start.
  m_maxGap = MaxSampleGap();
  m_sampleCount = 0;
  return true;
}

bool StRFValueCalculator::Stop() {
  std::lock_guard<tyxglib::PlainLock> lock(m_lock);
  if (!m_running) return true;
  m_running = false;
  // Cleared under the lock, so when Stop returns to another thread no callback is in progress and
  // none will follow until a new Start.
  m_callback = nullptr;
  m_sampleCount = 0;
  if (m_device != nullptr) {
    const std::string ip = m_device->GetIPAddress();
    Logger::Log2(Logger::INFO_, "<StRFValueCalculator::Stop> <IP[%s] CH[%d]>", ip.c_str(),
                 static_cast<int>(m_channel));
  } else {
    Logger::Log2(Logger::INFO_, "<StRFValueCalculator::Stop>");
  }
  return true;
}

void StRFValueCalculator::Discard() {
  std::lock_guard<tyxglib::PlainLock> lock(m_lock);
  // Zero samples means that no window is open; the calculator keeps running and the next Add opens
  // a fresh one.
  m_sampleCount = 0;
}

bool StRFValueCalculator::IsRunning() const {
  std::lock_guard<tyxglib::PlainLock> lock(m_lock);
  return m_running;
}

// The order of the checks matters: a clock set back is handled first, then a gap that is too long,
// and then the normal end of a window. With a gap limit of 2, samples at 100 and 100 share a
// window, one at 102 closes it, and one at 103 drops it instead.
bool StRFValueCalculator::Add(const CGNXRxStatus& rx) {
  std::lock_guard<tyxglib::PlainLock> lock(m_lock);
  if (!m_running) {
    Logger::Log1(Logger::WARN_, "<StRFValueCalculator::Add> <Not Start>");
    return false;
  }
  const std::int64_t now = tyxglib::GetClock().Time64();
  if (m_sampleCount != 0) {
    if (now < m_windowStart) {
      // The clock went back: the window goes on from the new time.
      m_windowStart = now;
    } else if (now - m_lastSample > m_maxGap) {
      // Samples were missing for longer than polling allows: the window's
      // end is unknown, and stamping it now would file it under a second it
      // does not belong to.
      const std::string ip = m_device->GetIPAddress();
      Logger::Log2(Logger::INFO_,
                   "<StRFValueCalculator::Add> <Dropped a window cut off for %lld seconds. IP[%s] CH[%d]>",
                   static_cast<long long>(now - m_lastSample), ip.c_str(), static_cast<int>(m_channel));
      m_sampleCount = 0;
    } else if (now >= m_windowStart + 1) {
      // The sample in hand isn't part of the finished window; with the count reset, it becomes the
      // first of the next one.
      FinishWindow(now);
      m_sampleCount = 0;
    }
  }
  if (m_sampleCount == 0) {
    OpenWindow(now, rx);
  } else {
    AddToWindow(rx);
  }
  m_lastSample = now;
  return true;
}

// Seeds the extremes from the first sample. Starting from the zero-filled record would pin the
// minimums at 0, because lower replaces a value only with a smaller one.
void StRFValueCalculator::OpenWindow(std::int64_t now, const CGNXRxStatus& rx) {
  m_windowStart = now;
  m_sums[kSumA] = rx.get_RSSI_a();
  m_sums[kSumB] = rx.get_RSSI_b();
  m_sums[kSumC] = rx.get_RSSI_c();
  m_sums[kSumD] = rx.get_RSSI_d();
  m_sums[kSumSel] = rx.get_RSSI_SEL();
  m_record = ctyx::tagLogSRDataV5{};
  m_record.RF_a_max = rx.get_RSSI_a_MAX_HOLD();
  m_record.RF_a_min = rx.get_RSSI_a_MIN_HOLD();
  m_record.RF_b_max = rx.get_RSSI_b_MAX_HOLD();
  m_record.RF_b_min = rx.get_RSSI_b_MIN_HOLD();
  m_record.RF_c_max = rx.get_RSSI_c_MAX_HOLD();
  m_record.RF_c_min = rx.get_RSSI_c_MIN_HOLD();
  m_record.RF_d_max = rx.get_RSSI_d_MAX_HOLD();
  m_record.RF_d_min = rx.get_RSSI_d_MIN_HOLD();
  m_record.RF_div_max = rx.get_RSSI_DIVER_MAX_HOLD();
  m_record.RF_div_min = rx.get_RSSI_DIVER_MIN_HOLD();
  m_record.QL = rx.get_QL();
  m_sampleCount = 1;
}

// Extends the window by taking the highest of the held maximums and the lowest of the held
// minimums. QL has no average; its lowest value is kept.
void StRFValueCalculator::AddToWindow(const CGNXRxStatus& rx) {
  auto raise = [](std::uint8_t& highest, std::uint8_t value) {
    if (value > highest) highest = value;
  };
  // Generic because QL is 16 bits wide while the held minimums are bytes.
  auto lower = [](auto& lowest, auto value) {
    if (value < lowest) lowest = value;
  };
  m_sums[kSumA] += rx.get_RSSI_a();
  m_sums[kSumB] += rx.get_RSSI_b();
  m_sums[kSumC] += rx.get_RSSI_c();
  m_sums[kSumD] += rx.get_RSSI_d();
  m_sums[kSumSel] += rx.get_RSSI_SEL();
  raise(m_record.RF_a_max, rx.get_RSSI_a_MAX_HOLD());
  lower(m_record.RF_a_min, rx.get_RSSI_a_MIN_HOLD());
  raise(m_record.RF_b_max, rx.get_RSSI_b_MAX_HOLD());
  lower(m_record.RF_b_min, rx.get_RSSI_b_MIN_HOLD());
  raise(m_record.RF_c_max, rx.get_RSSI_c_MAX_HOLD());
  lower(m_record.RF_c_min, rx.get_RSSI_c_MIN_HOLD());
  raise(m_record.RF_d_max, rx.get_RSSI_d_MAX_HOLD());
  lower(m_record.RF_d_min, rx.get_RSSI_d_MIN_HOLD());
  raise(m_record.RF_div_max, rx.get_RSSI_DIVER_MAX_HOLD());
  lower(m_record.RF_div_min, rx.get_RSSI_DIVER_MIN_HOLD());
  std::uint16_t ql = m_record.QL;  // a packed member cannot bind to a reference
  lower(ql, rx.get_QL());
  m_record.QL = ql;
  // Stops at the limit instead of wrapping to 0, which would read as no open window and lose the
  // samples gathered so far.
  if (m_sampleCount < UINT32_MAX) ++m_sampleCount;
}

void StRFValueCalculator::FinishWindow(std::int64_t now) {
  m_record.flag = 0;
  m_record.RF_a_avg = Average(m_sums[kSumA], m_sampleCount);
  m_record.RF_b_avg = Average(m_sums[kSumB], m_sampleCount);
  m_record.RF_c_avg = Average(m_sums[kSumC], m_sampleCount);
  m_record.RF_d_avg = Average(m_sums[kSumD], m_sampleCount);
  m_record.RF_div_avg = Average(m_sums[kSumSel], m_sampleCount);
  int timeMode = kTimeModeUnknown;
  if (m_zoneKnown) {
    // Asked again for each window, so a run that crosses a daylight-saving change switches mode
    // with it. The time used is that of the closing sample, the same one the record is reported
    // under.
    switch (m_query(now)) {
      case TimeZoneState::Standard:
        timeMode = kTimeModeStandard;
        break;
      case TimeZoneState::Daylight:
        timeMode = kTimeModeDaylight;
        break;
      case TimeZoneState::Unknown:
        break;
    }
  }
  // Without a callback the finished record is simply dropped.
  if (m_callback != nullptr) {
    const std::int64_t time = now;
    // Both pointers passed below refer to locals, so a callback that needs the time or the record
    // later must copy them before it returns.
    const ctyx::tagLogSRDataV5 record = m_record;
    m_callback->OnStRFValueCalculated(m_device, m_channel, &time, timeMode, &record);
  }
}
