// The spectrum analyser's setting: its scan condition, display choices,
// stored scans and scan files, and the band and receiver pairs.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/GNF2CommonSPABandAndReceiver.h"
#include "bridge/GNF2CommonSPAScan.h"
#include "bridge/ManagedList.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

// Keeps scan settings beside two separate lists of the same type, stored scans and scan files, and
// a list of band and receiver pairs. Scans and files are filled in two steps: AddScan or AddFile
// returns a position, which then goes to AddScanData or AddFileData for each point. The position
// belongs to the list that gave it, so one from AddFile must not go to AddScanData.
class TESSALY_CLR_API GNF2CommonSPASetting {
 public:
  TYX_PROPERTY(TypeOfLocation, Location, TypeOfLocation::Unknown)
  TYX_PROPERTY(int, ScanCondition_ScanMode, 1)
  TYX_PROPERTY(int, ScanCondition_RepeatCount, 1)
  TYX_PROPERTY(int, ScanCondition_FrequencyInterval, 125)
  TYX_PROPERTY(bool, ScanCondition_SleepEnable, false)
  TYX_PROPERTY(int, ScanCondition_PeakHold, 0)
  TYX_PROPERTY(int, Other_TopLayer, 0)
  TYX_PROPERTY(int, Other_Data1_Index, 0)
  TYX_PROPERTY(int, Other_Data2_Index, 0)

  int CountScan() const { return m_scans.Count(); }
  // index here is a position from 0, not the scan's Index_Scan_and_File; null when out of range.
  GNF2CommonSPAScan* GetAtScan(int index) { return m_scans.At(index); }
  const GNF2CommonSPAScan* GetAtScan(int index) const { return m_scans.At(index); }
  // The new scan's position in the list.
  int AddScan(int index, std::string name) { return AddTo(m_scans, index, std::move(name)); }
  // False for a position outside the list.
  bool AddScanData(int position, std::uint32_t frequency, std::uint8_t level) {
    // At gives a pointer to the stored scan, so the point lands in the list's own entry. The null
    // test must come first in the return below, as && then skips the Add call.
    GNF2CommonSPAScan* scan = m_scans.At(position);
    return scan != nullptr && scan->Add(frequency, level);
  }

  int CountFile() const { return m_files.Count(); }
  GNF2CommonSPAScan* GetAtFile(int index) { return m_files.At(index); }
  const GNF2CommonSPAScan* GetAtFile(int index) const { return m_files.At(index); }
  // The file's position in m_files, counted apart from m_scans: the first file gets 0 however many
  // scans there are.
  int AddFile(int index, std::string name) { return AddTo(m_files, index, std::move(name)); }
  bool AddFileData(int position, std::uint32_t frequency, std::uint8_t level) {
    GNF2CommonSPAScan* file = m_files.At(position);
    return file != nullptr && file->Add(frequency, level);
  }

  int CountBandAndReceiver() const { return m_bands.Count(); }
  GNF2CommonSPABandAndReceiver* GetAtBandAndReceiver(int index) { return m_bands.At(index); }
  const GNF2CommonSPABandAndReceiver* GetAtBandAndReceiver(int index) const { return m_bands.At(index); }
  bool AddBandAndReceiver(TypeOfBandCode bandCode, std::string receiverIPAddress) {
    return m_bands.Append(GNF2CommonSPABandAndReceiver(bandCode, std::move(receiverIPAddress)));
  }

  bool operator==(const GNF2CommonSPASetting&) const = default;

 private:
  // index becomes the entry's Index_Scan_and_File and does not choose where it goes; entries go to
  // the end.
  static int AddTo(ManagedList<GNF2CommonSPAScan>& list, int index, std::string name) {
    list.Append(GNF2CommonSPAScan(index, std::move(name)));
    // The position of the entry just appended: index 7 added to an empty list makes the count 1
    // and returns 0, not 7.
    return list.Count() - 1;
  }

  ManagedList<GNF2CommonSPAScan> m_scans;
  ManagedList<GNF2CommonSPAScan> m_files;
  ManagedList<GNF2CommonSPABandAndReceiver> m_bands;
};

}  // namespace CorvaneTessalyEngine
