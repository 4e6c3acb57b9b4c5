/*
 * Keeps a small table of rows behind one mutex and copies values in or out while holding it. The
 * single-field getters go through Get, which copies the whole row under the lock, and then read
 * their own copy. Setters take the lock and change the row in place. The mutex is not recursive,
 * so code that already holds it must use GetSetting and not the public getters.
 */
#include "devices/comm/CPollingConfig.h"

namespace ctyx {

namespace {
// Constant-initialised: the table holds its defaults before any code runs.
constinit CPollingConfig s_instance;
}  // namespace

// Only the source is locked, since no other thread can know the new object yet. The new table
// starts with a mutex of its own, because a mutex cannot be copied.
CPollingConfig::CPollingConfig(const CPollingConfig& other) {
  std::lock_guard<std::mutex> lock(other.m_lock);
  for (int i = 0; i < kRowCount; ++i) m_rows[i] = other.m_rows[i];
}

// Holds one lock at a time, with the rows parked in a local array between, so a = b and b = a in
// two threads cannot deadlock.
CPollingConfig& CPollingConfig::operator=(const CPollingConfig& other) {
  if (&other == this) return *this;
  CDevicePollingSetting rows[kRowCount];
  {
    std::lock_guard<std::mutex> lock(other.m_lock);
    for (int i = 0; i < kRowCount; ++i) rows[i] = other.m_rows[i];
  }
  std::lock_guard<std::mutex> lock(m_lock);
  for (int i = 0; i < kRowCount; ++i) m_rows[i] = rows[i];
  return *this;
}

CPollingConfig& CPollingConfig::GetInstance() { return s_instance; }

CDevicePollingSetting* CPollingConfig::GetSetting(DeviceType type) {
  // The cast turns a negative kind into a large number, so one comparison rejects both ends. The
  // pointer leads into the table: hold m_lock as long as it is used.
  return static_cast<std::uint32_t>(type) < kRowCount ? &m_rows[type] : nullptr;
}

const CDevicePollingSetting* CPollingConfig::GetSetting(DeviceType type) const {
  return static_cast<std::uint32_t>(type) < kRowCount ? &m_rows[type] : nullptr;
}

void CPollingConfig::Get(DeviceType type, CDevicePollingSetting& out) const {
  std::lock_guard<std::mutex> lock(m_lock);
  const CDevicePollingSetting* row = GetSetting(type);
  out = row != nullptr ? *row : CDevicePollingSetting();
}

void CPollingConfig::Set(DeviceType type, const CDevicePollingSetting& setting) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (CDevicePollingSetting* row = GetSetting(type)) *row = setting;
}

std::uint32_t CPollingConfig::GetBasicInfoPollingInterval(DeviceType type) const {
  CDevicePollingSetting row;
  Get(type, row);
  return row.GetBasicInfoPollingInterval();
}

std::uint32_t CPollingConfig::GetStatusPollingInterval(DeviceType type) const {
  CDevicePollingSetting row;
  Get(type, row);
  return row.GetStatusPollingInterval();
}

std::uint32_t CPollingConfig::GetWaitResponseTimeout(DeviceType type) const {
  CDevicePollingSetting row;
  Get(type, row);
  return row.GetWaitResponseTimeout();
}

std::uint32_t CPollingConfig::GetRequestRetryCount(DeviceType type) const {
  CDevicePollingSetting row;
  Get(type, row);
  return row.GetRequestRetryCount();
}

void CPollingConfig::SetBasicInfoPollingInterval(DeviceType type, std::uint32_t seconds) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (CDevicePollingSetting* row = GetSetting(type)) row->SetBasicInfoPollingInterval(seconds);
}

void CPollingConfig::SetStatusPollingInterval(DeviceType type, std::uint32_t ms) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (CDevicePollingSetting* row = GetSetting(type)) row->SetStatusPollingInterval(ms);
}

void CPollingConfig::SetWaitResponseTimeout(DeviceType type, std::uint32_t ms) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (CDevicePollingSetting* row = GetSetting(type)) row->SetWaitResponseTimeout(ms);
}

void CPollingConfig::SetRequestRetryCount(DeviceType type, std::uint32_t count) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (CDevicePollingSetting* row = GetSetting(type)) row->SetRequestRetryCount(count);
}

std::uint32_t CPollingConfig::GetEffectiveStatusPollingInterval(DeviceType type) const {
  return EffectiveStatusInterval(GetStatusPollingInterval(type));
}

// A kind without a row has the default of 3 retries and so gives 4 attempts.
std::uint32_t CPollingConfig::GetRequestAttemptCount(DeviceType type) const {
  return AttemptCount(GetRequestRetryCount(type));
}

}  // namespace ctyx
