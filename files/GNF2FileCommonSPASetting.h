// Part 4 of the workspace common block: the spectrum-analyser setting, with
// its scan condition and display choices, the stored scans and scan files,
// and the band and receiver pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/model/TyxTypes.h"
#include "files/GNF2FileCommonSPAScanData.h"
#include "foundation/Export.h"

namespace ctyx {

#pragma pack(push, 1)
struct tagGNF2COMMONSPAHead {
  std::uint8_t reserved1[16];
  std::uint8_t Location;
  std::uint8_t reserved2[7];
  std::uint32_t ScanCount;
  std::uint32_t FileCount;
  std::uint32_t BandCount;
  std::uint8_t reserved3[28];
};

struct tagGNF2SPAParameter {
  std::uint8_t ScanCondition_ScanMode;
  std::uint8_t ScanCondition_RepeatCount;
  std::uint16_t ScanCondition_FrequencyInterval;
  std::uint8_t ScanCondition_SleepEnable;
  std::uint8_t ScanCondition_PeakHold;
  std::uint8_t reserved1[10];
  std::uint8_t Other_TopLayer;
  std::uint8_t Other_Data1_Index;
  std::uint8_t Other_Data2_Index;
  std::uint8_t reserved2[61];
};

struct tagGNF2SPABandAndReceiver {
  std::uint8_t BandCode;
  std::uint8_t IPAddress[4];
  std::uint8_t reserved[11];
};
#pragma pack(pop)
static_assert(sizeof(tagGNF2COMMONSPAHead) == 64);
static_assert(offsetof(tagGNF2COMMONSPAHead, ScanCount) == 24);
static_assert(sizeof(tagGNF2SPAParameter) == 80);
static_assert(offsetof(tagGNF2SPAParameter, Other_TopLayer) == 16);
static_assert(sizeof(tagGNF2SPABandAndReceiver) == 16);

class TESSALY_API GNF2FileCommonSPASetting {
 public:
  GNF2FileCommonSPASetting();
  ~GNF2FileCommonSPASetting();
  GNF2FileCommonSPASetting(const GNF2FileCommonSPASetting&) = delete;
  GNF2FileCommonSPASetting& operator=(const GNF2FileCommonSPASetting&) = delete;

  Location GetLocation() const { return static_cast<Location>(m_head.Location); }
  void SetLocation(Location location) { m_head.Location = static_cast<std::uint8_t>(location); }
  const tagGNF2COMMONSPAHead& GetHead() const { return m_head; }
  const tagGNF2SPAParameter& GetSPAParameter() const { return m_parameter; }
  void SetScanConditionParam(std::uint8_t mode, std::uint8_t repeat, std::uint16_t interval, bool sleep,
                             std::uint8_t peakHold);
  void SetOtherParam(std::uint8_t topLayer, std::uint8_t data1, std::uint8_t data2);

  const std::vector<GNF2FileCommonSPAScanData*>& GetScanLists() const { return m_scans; }
  const std::vector<GNF2FileCommonSPAScanData*>& GetFileLists() const { return m_files; }
  const std::vector<tagGNF2SPABandAndReceiver>& GetBandAandReceivers() const { return m_bands; }

  // The new scan's position in its list, or -1 for an index outside 0..255.
  int AddScan(int index, const char* name);
  bool AddScanData(int position, std::uint32_t frequency, std::uint8_t level);
  int AddFile(int index, const char* name);
  bool AddFileData(int position, std::uint32_t frequency, std::uint8_t level);
  bool AddBandAndReceiver(std::uint8_t band, const std::uint8_t ip[4]);

  // Deletes the scans and files and empties the band entries; head and parameters stay.
  void Cleanup();
  std::uint32_t CalcIOSize() const;
  // Takes the other's head and parameters and appends its scans, files and
  // band entries (which change owner), emptying the other's lists.
  void MoveContents(GNF2FileCommonSPASetting& other);

  bool Load(BinaryReader& in);
  bool Save(BinaryWriter& out) const;

 private:
  void LoadScans(BinaryReader& in, std::uint32_t count, std::vector<GNF2FileCommonSPAScanData*>& list);

  tagGNF2COMMONSPAHead m_head;
  tagGNF2SPAParameter m_parameter;
  std::vector<GNF2FileCommonSPAScanData*> m_scans;
  std::vector<GNF2FileCommonSPAScanData*> m_files;
  std::vector<tagGNF2SPABandAndReceiver> m_bands;
};

}  // namespace ctyx
