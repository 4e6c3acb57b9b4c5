#include "files/CSRDSaveSetting.h"

#include "foundation/platform/Clock.h"

namespace {

// The conversion reports a failure (a time beyond the calendar) by handing
// back the epoch's parts, which no time more than a day away from it has.
bool ToLocalParts(std::int64_t seconds, tyxglib::TimeParts& parts) {
  parts = tyxglib::ToLocalTime(seconds);
  const tyxglib::TimeParts failed{};
  const bool epochParts = parts.year == failed.year && parts.month == failed.month &&
                          parts.day == failed.day && parts.hour == 0 && parts.minute == 0 &&
                          parts.second == 0;
  return !(epochParts && (seconds > 86400 || seconds < -86400));
}

}  // namespace

CSRDSaveSetting::CSRDSaveSetting()
    : m_autoSave(false), m_saveTiming(ctyx::ST_INTERVAL), m_clearAfterSaving(false), m_interval{0, 0, 0} {}

CSRDSaveSetting& CSRDSaveSetting::operator=(const CSRDSaveSetting& other) {
  if (this == &other) return *this;
  m_autoSave = other.m_autoSave;
  m_saveTiming = other.m_saveTiming;
  m_clearAfterSaving = other.m_clearAfterSaving;
  m_interval = other.m_interval;
  m_absoluteTimes = other.m_absoluteTimes;
  m_folder = other.m_folder;
  m_saveDateFolder = other.m_saveDateFolder;
  return *this;
}

std::uint32_t CSRDSaveSetting::GetTimeIntervalAsSec() const {
  return (static_cast<std::uint32_t>(m_interval.hour) * 60 + m_interval.minute) * 60;
}

bool CSRDSaveSetting::AddAbsoluteTime(std::uint8_t hour, std::uint8_t minute) {
  m_absoluteTimes.push_back(_TimeHM{0, hour, minute});
  return true;
}

bool CSRDSaveSetting::IsAutoSaveTiming(const std::int64_t& last, const std::int64_t& now) {
  if (!m_autoSave) return false;
  if (m_saveTiming != ctyx::ST_INTERVAL) {
    tyxglib::TimeParts local;
    if (!ToLocalParts(now, local)) return false;
    bool due = false;
    for (_TimeHM& time : m_absoluteTimes) {
      if (time.done == 0 && time.hour == local.hour && time.minute == local.minute) {
        time.done = 1;
        due = true;
      }
    }
    return due;
  }
  const std::uint32_t interval = GetTimeIntervalAsSec();
  if (interval == 0) return false;
  // The low 32 bits, unsigned: a now before last wraps to a large difference and fires.
  const std::uint32_t elapsed = static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(last);
  return elapsed >= interval;
}
