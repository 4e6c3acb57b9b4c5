// One row of the polling configuration: how often a kind of device is polled,
// how long an exchange waits for its reply and how often a request is repeated.
#pragma once

#include <cstdint>

#include "foundation/Export.h"

namespace ctyx {

// Holds four unsigned numbers that are stored and returned exactly as given: no setter clamps, so
// 0 and 0xFFFFFFFF are legal here and their meaning is left to whoever reads the row. The
// basic-info interval is in seconds while the other two times are in milliseconds. Construction is
// constexpr, which lets a table of rows be initialised before any code runs. The object has no
// lock, so a row shared between threads needs one outside it.
class TESSALY_API CDevicePollingSetting {
 public:
  static constexpr std::uint32_t kDefaultBasicInfoPollingInterval = 3600;  // seconds
  static constexpr std::uint32_t kDefaultStatusPollingInterval = 1000;     // milliseconds
  static constexpr std::uint32_t kDefaultWaitResponseTimeout = 1000;       // milliseconds
  static constexpr std::uint32_t kDefaultRequestRetryCount = 3;            // extra attempts

  constexpr CDevicePollingSetting() = default;
  // The four arguments have the same type, so a swapped pair still compiles; the order is seconds,
  // milliseconds, milliseconds, count, as in (3600, 50, 1000, 3).
  constexpr CDevicePollingSetting(std::uint32_t basicInfoPollingInterval, std::uint32_t statusPollingInterval,
                                  std::uint32_t waitResponseTimeout, std::uint32_t requestRetryCount)
      : m_basicInfoPollingInterval(basicInfoPollingInterval),
        m_statusPollingInterval(statusPollingInterval),
        m_waitResponseTimeout(waitResponseTimeout),
        m_requestRetryCount(requestRetryCount) {}
  constexpr CDevicePollingSetting(const CDevicePollingSetting&) = default;
  constexpr CDevicePollingSetting& operator=(const CDevicePollingSetting&) = default;

  constexpr std::uint32_t GetBasicInfoPollingInterval() const { return m_basicInfoPollingInterval; }
  constexpr void SetBasicInfoPollingInterval(std::uint32_t seconds) { m_basicInfoPollingInterval = seconds; }
  constexpr std::uint32_t GetStatusPollingInterval() const { return m_statusPollingInterval; }
  constexpr void SetStatusPollingInterval(std::uint32_t ms) { m_statusPollingInterval = ms; }
  constexpr std::uint32_t GetWaitResponseTimeout() const { return m_waitResponseTimeout; }
  constexpr void SetWaitResponseTimeout(std::uint32_t ms) { m_waitResponseTimeout = ms; }
  constexpr std::uint32_t GetRequestRetryCount() const { return m_requestRetryCount; }
  constexpr void SetRequestRetryCount(std::uint32_t count) { m_requestRetryCount = count; }

  // Compares the four fields, so one differing value makes two rows unequal.
  constexpr bool operator==(const CDevicePollingSetting&) const = default;

 private:
  std::uint32_t m_basicInfoPollingInterval = kDefaultBasicInfoPollingInterval;
  std::uint32_t m_statusPollingInterval = kDefaultStatusPollingInterval;
  std::uint32_t m_waitResponseTimeout = kDefaultWaitResponseTimeout;
  std::uint32_t m_requestRetryCount = kDefaultRequestRetryCount;
};

}  // namespace ctyx
