// The polling configuration of the four device kinds, one row per
// ctyx::DeviceType, and the process-wide instance that the engine fills at
// Initialize and the workers and connection requests read. Rows are read and
// written under the instance's lock, so a host that changes the table while
// workers run never tears a value.
#pragma once

#include <cstdint>
#include <mutex>

#include "devices/comm/CDevicePollingSetting.h"
#include "devices/model/TyxTypes.h"
#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API CPollingConfig {
 public:
  static constexpr int kRowCount = 4;

  // Receiver 50 ms, remote unit 2000 ms, hub and charger 1000 ms status
  // intervals; the other fields as the plain row.
  constexpr CPollingConfig()
      : m_rows{CDevicePollingSetting(3600, 50, 1000, 3), CDevicePollingSetting(3600, 2000, 1000, 3),
               CDevicePollingSetting(3600, 1000, 1000, 3), CDevicePollingSetting(3600, 1000, 1000, 3)} {}
  CPollingConfig(const CPollingConfig& other);
  // Copies all four rows; self-assignment changes nothing.
  CPollingConfig& operator=(const CPollingConfig& other);

  static CPollingConfig& GetInstance();

  // A kind outside 0 to 3 has no row: getters give the plain row's default,
  // setters change nothing. Values are stored as given.
  std::uint32_t GetBasicInfoPollingInterval(DeviceType type) const;
  std::uint32_t GetStatusPollingInterval(DeviceType type) const;
  std::uint32_t GetWaitResponseTimeout(DeviceType type) const;
  std::uint32_t GetRequestRetryCount(DeviceType type) const;
  void SetBasicInfoPollingInterval(DeviceType type, std::uint32_t seconds);
  void SetStatusPollingInterval(DeviceType type, std::uint32_t ms);
  void SetWaitResponseTimeout(DeviceType type, std::uint32_t ms);
  void SetRequestRetryCount(DeviceType type, std::uint32_t count);
  void Get(DeviceType type, CDevicePollingSetting& out) const;
  void Set(DeviceType type, const CDevicePollingSetting& setting);

  // What the users of the table work with. A status interval of 0 is used as
  // 1 ms so that a worker never spins; the stored value stays 0.
  std::uint32_t GetEffectiveStatusPollingInterval(DeviceType type) const;
  // Attempts of a request: the retry count plus the first, saturated so that
  // a count of 0xFFFFFFFF does not wrap to no attempt at all.
  std::uint32_t GetRequestAttemptCount(DeviceType type) const;
  static constexpr std::uint32_t AttemptCount(std::uint32_t retryCount) {
    return retryCount == UINT32_MAX ? UINT32_MAX : retryCount + 1;
  }
  static constexpr std::uint32_t EffectiveStatusInterval(std::uint32_t ms) { return ms == 0 ? 1 : ms; }

 private:
  CDevicePollingSetting* GetSetting(DeviceType type);
  const CDevicePollingSetting* GetSetting(DeviceType type) const;

  mutable std::mutex m_lock;
  CDevicePollingSetting m_rows[kRowCount];
};

}  // namespace ctyx
