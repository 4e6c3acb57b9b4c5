// One receiver channel's recording as the host sees it: its start, one
// entry per recorded second, its alerts, its marks and the marks set on all
// channels.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/DateTime.h"
#include "bridge/ManagedList.h"
#include "bridge/ManagedProperty.h"
#include "bridge/SRDAlert.h"
#include "bridge/SRDMark.h"
#include "bridge/SRDRFData.h"

namespace CorvaneTessalyEngine {

// Collects one channel's recording in four separate lists beside a start time. An Add method
// builds the element from its parts, appends it and hands back the list's answer; the indexed
// getters give a pointer, or null when the index is out of range. Data entries carry no time of
// their own, so their place in the list is what ties them to the start, while alerts and marks
// hold a full date and time. Nothing here checks the lists against each other or against the
// start.
class TESSALY_CLR_API SRDFormatData {
 public:
  SRDFormatData() = default;
  // The counts are initial capacities only.
  SRDFormatData(const DateTime& timeFrom, int nDataCount, int nAlertCount, int nMarkCount, int nMarkAllCount)
      : m_TimeFrom(timeFrom) {
    m_data.Reserve(nDataCount);
    m_alerts.Reserve(nAlertCount);
    m_marks.Reserve(nMarkCount);
    m_markAlls.Reserve(nMarkAllCount);
  }

  TYX_PROPERTY(DateTime, TimeFrom, {})

  int CountData() const { return m_data.Count(); }
  SRDRFData* GetAtData(int index) { return m_data.At(index); }
  const SRDRFData* GetAtData(int index) const { return m_data.At(index); }
  // The five level arguments share one type, so the compiler cannot catch a swap. Here the
  // diversity comes after branch d, whereas the recorded bytes place it between b and c.
  bool AddData(TypeOfStatusDataFlag eDataFlag, const SRDRFStatisticalValue& RF_a,
               const SRDRFStatisticalValue& RF_b, const SRDRFStatisticalValue& RF_c,
               const SRDRFStatisticalValue& RF_d, const SRDRFStatisticalValue& RF_diversity,
               std::uint16_t QL) {
    return m_data.Append(SRDRFData(eDataFlag, RF_a, RF_b, RF_c, RF_d, RF_diversity, QL));
  }

  int CountAlert() const { return m_alerts.Count(); }
  SRDAlert* GetAtAlert(int index) { return m_alerts.At(index); }
  const SRDAlert* GetAtAlert(int index) const { return m_alerts.At(index); }
  bool AddAlert(const DateTime& timeAlert, int nAlertCode) {
    return m_alerts.Append(SRDAlert(timeAlert, nAlertCode));
  }

  int CountMark() const { return m_marks.Count(); }
  SRDMark* GetAtMark(int index) { return m_marks.At(index); }
  const SRDMark* GetAtMark(int index) const { return m_marks.At(index); }
  bool AddMark(bool bEnable, int nMarkNo, const DateTime& timeMark, std::string strLabel) {
    return m_marks.Append(SRDMark(bEnable, nMarkNo, timeMark, std::move(strLabel)));
  }

  int CountMarkAll() const { return m_markAlls.Count(); }
  SRDMark* GetAtMarkAll(int index) { return m_markAlls.At(index); }
  const SRDMark* GetAtMarkAll(int index) const { return m_markAlls.At(index); }
  // Builds the same element type as AddMark; the list it goes into is all that tells the two kinds
  // apart.
  bool AddMarkAll(bool bEnable, int nMarkNo, const DateTime& timeMark, std::string strLabel) {
    return m_markAlls.Append(SRDMark(bEnable, nMarkNo, timeMark, std::move(strLabel)));
  }

  // Compares the start and the four lists member by member, so a mark in m_marks does not match
  // the same mark in m_markAlls.
  bool operator==(const SRDFormatData&) const = default;

 private:
  ManagedList<SRDRFData> m_data;
  ManagedList<SRDAlert> m_alerts;
  ManagedList<SRDMark> m_marks;
  ManagedList<SRDMark> m_markAlls;
};

}  // namespace CorvaneTessalyEngine
