// The status recorder's auto-save setting as the host sees it: whether and
// when recordings are saved on their own (every interval, or at listed times
// of day) and where.
#pragma once

#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedList.h"
#include "bridge/ManagedProperty.h"
#include "bridge/TimeSpan.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API SRDSaveSetting {
 public:
  TYX_PROPERTY(bool, AutoSave, false)
  TYX_PROPERTY(TypeOfSaveTiming, SaveTiming, TypeOfSaveTiming::Interval)
  TYX_PROPERTY(TimeSpan, Interval, TimeSpan(0, 1, 0))
  TYX_PROPERTY(bool, ClearAfterSaving, false)
  TYX_PROPERTY(std::string, SaveFolder, {})
  TYX_PROPERTY(std::string, SaveDateFolder, {})

  // Times of day; a zero span for an index out of range.
  int CountAbsoluteTime() const { return m_absoluteTimes.Count(); }
  TimeSpan GetAtAbsoluteTime(int index) const {
    const TimeSpan* time = m_absoluteTimes.At(index);
    return time ? *time : TimeSpan();
  }
  bool AddAbsoluteTime(const TimeSpan& time) { return m_absoluteTimes.Append(time); }

  bool operator==(const SRDSaveSetting&) const = default;

 private:
  ManagedList<TimeSpan> m_absoluteTimes;
};

}  // namespace CorvaneTessalyEngine
