// The status recorder's auto-save setting: whether and when recordings are
// saved on their own (every so long, or at listed times of day) and where.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Export.h"

namespace ctyx {

enum SaveTiming : std::uint32_t {
  ST_INTERVAL = 0,       // every time interval
  ST_ABSOLUTE_TIME = 1,  // at each listed local hour and minute
};

}  // namespace ctyx

class TESSALY_API CSRDSaveSetting {
 public:
#pragma pack(push, 1)
  struct _TimeHM {
    std::uint8_t done;  // 1 once an absolute time has fired
    std::uint8_t hour;
    std::uint8_t minute;
  };
#pragma pack(pop)
  static_assert(sizeof(_TimeHM) == 3);

  CSRDSaveSetting();
  // Copies every field, DefaultFolder included.
  CSRDSaveSetting(const CSRDSaveSetting& other) = default;
  // Copies every field but DefaultFolder, which stays this object's own.
  CSRDSaveSetting& operator=(const CSRDSaveSetting& other);
  ~CSRDSaveSetting() = default;

  bool IsAutoSave() const { return m_autoSave; }
  void AutoSave(bool on) { m_autoSave = on; }
  ctyx::SaveTiming GetSaveTiming() const { return m_saveTiming; }
  void SetSaveTiming(ctyx::SaveTiming timing) { m_saveTiming = timing; }
  bool IsClearAfterSaving() const { return m_clearAfterSaving; }
  void ClearAfterSaving(bool on) { m_clearAfterSaving = on; }

  void GetTimeInterval(std::uint8_t& hours, std::uint8_t& minutes) const {
    hours = m_interval.hour;
    minutes = m_interval.minute;
  }
  void SetTimeInterval(std::uint8_t hours, std::uint8_t minutes) {
    m_interval.hour = hours;
    m_interval.minute = minutes;
  }
  std::uint32_t GetTimeIntervalAsSec() const;

  // Ranges are not checked and duplicates are kept; always true.
  bool AddAbsoluteTime(std::uint8_t hour, std::uint8_t minute);
  const std::vector<_TimeHM>& GetAbsoluteTimes() const { return m_absoluteTimes; }

  std::string GetFolder() const { return m_folder; }
  void SetFolder(const char* folder) { m_folder = folder ? folder : ""; }
  std::string GetDefaultFolder() const { return m_defaultFolder; }
  void SetDefaultFolder(const char* folder) { m_defaultFolder = folder ? folder : ""; }
  std::string GetSaveDateFolder() const { return m_saveDateFolder; }
  void SetSaveDateFolder(const char* folder) { m_saveDateFolder = folder ? folder : ""; }

  // Whether an auto-save is due at now, given the last one (both seconds
  // since 1970).  An absolute time that fires is marked done and never fires
  // again for this setting.
  bool IsAutoSaveTiming(const std::int64_t& last, const std::int64_t& now);

 private:
  bool m_autoSave;
  ctyx::SaveTiming m_saveTiming;
  bool m_clearAfterSaving;
  _TimeHM m_interval;  // hour and minute; done unused
  std::vector<_TimeHM> m_absoluteTimes;
  std::string m_folder;
  std::string m_defaultFolder;
  std::string m_saveDateFolder;
};
