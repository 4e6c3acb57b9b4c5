// Part 3 of the workspace common block: the channel-plan adviser setting, a
// 64-byte head with the record counts and a whole channel-plan body in its
// workspace layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/model/TyxTypes.h"
#include "files/CPAContentsGNF.h"
#include "foundation/Export.h"

namespace ctyx {

#pragma pack(push, 1)
// Read and written as one raw image, so the packing and the field order are the file format. The
// reserved fields keep the bytes that were loaded and go back out with the next Save.
struct tagGNF2COMMONCPAHead {
  std::uint8_t reserved1[16];
  std::uint8_t Location;
  std::uint8_t reserved2[7];
  // This count and the ones below matter only while loading, when they tell the body how many
  // records follow; Save replaces them with the sizes of the lists.
  std::uint32_t TargetBandCount;
  std::uint32_t TvChannelCount;
  std::uint32_t OtherWirelessDeviceCount;
  std::uint32_t ScanResultCount;
  std::uint32_t ChannelPlanSummeryCount;
  std::uint32_t reserved3;
  std::uint32_t One;  // 1 when written; not read
  std::uint32_t UserDefineCount;
  std::uint8_t reserved4[8];
};
#pragma pack(pop)
// These checks stop the build if a field moves. 16 + 1 + 7 bytes put the first count at 24, and
// five counts and one reserved u32 put One at 24 + 6 * 4 = 48.
static_assert(sizeof(tagGNF2COMMONCPAHead) == 64);
static_assert(offsetof(tagGNF2COMMONCPAHead, TargetBandCount) == 24);
static_assert(offsetof(tagGNF2COMMONCPAHead, One) == 48);
static_assert(offsetof(tagGNF2COMMONCPAHead, UserDefineCount) == 52);

// Nearly everything here forwards to the body in m_contents; only the location and the record
// counts live in the head. Changes go through this class, since GetContents gives read access
// only.
class TESSALY_API GNF2FileCommonCPASetting {
 public:
  GNF2FileCommonCPASetting();

  // A plain cast of the stored byte with no range check, so a loaded file can yield a value that
  // the enumeration doesn't name.
  Location GetLocation() const { return static_cast<Location>(m_head.Location); }
  void SetLocation(Location location) { m_head.Location = static_cast<std::uint8_t>(location); }
  // The counts in this head are those of the last load or move, or 0 in a new object. After an Add
  // or a ResetContents they no longer describe the lists, so take the sizes from the list getters
  // instead.
  const tagGNF2COMMONCPAHead& GetHead() const { return m_head; }
  const CPAContentsGNF& GetContents() const { return m_contents; }

  const tagGnfGeneralCondition& GetGeneralCondition() const { return m_contents.GetGeneralCondition(); }
  const tagGcProgressStatus& GetGcProgressStatus() const { return m_contents.GetGcProgressStatus(); }
  void SetGcProgressStatus(bool step2, bool step3, bool step4, bool step5, bool step6, bool step7) {
    m_contents.SetGcProgressStatus(step2, step3, step4, step5, step6, step7);
  }
  const tagGcGnfScanCondition& GetGcScanCondition() const { return m_contents.GetGcScanCondition(); }
  void SetGcScanCondition(std::uint8_t repeatCount, std::uint16_t frequencyInterval,
                          std::uint8_t detectThresholdLevel, bool sleepEnable) {
    m_contents.SetGcScanCondition(repeatCount, frequencyInterval, detectThresholdLevel, sleepEnable);
  }
  const tagGcGnfAvoidCondition& GetGcAvoidCondition() const { return m_contents.GetGcAvoidCondition(); }
  void SetGcAvoidCondition(std::uint8_t conditionType, bool checkTV, std::uint16_t guardTV, bool checkOther,
                           std::uint16_t guardOther, bool checkScan, std::uint16_t guardScan) {
    m_contents.SetGcAvoidCondition(conditionType, checkTV, guardTV, checkOther, guardOther, checkScan,
                                   guardScan);
  }
  int GetGcPlanType() const { return m_contents.GetGcPlanType(); }
  void SetGcPlanType(int planType) { m_contents.SetGcPlanType(planType); }

  const std::vector<tagCpaTargetBand>& GetTargetBands() const { return m_contents.GetTargetBands(); }
  const std::vector<tagCpaTVChannel>& GetTVChannels() const { return m_contents.GetTVChannels(); }
  const std::vector<tagCpaFrequency>& GetOtherWirelessDevices() const {
    return m_contents.GetOtherWirelessDevices();
  }
  const std::vector<tagCpaScanResult>& GetScanResults() const { return m_contents.GetScanResults(); }
  const std::vector<tagCpaChannelPlanSummery>& GetChannelPlanSummeries() const {
    return m_contents.GetChannelPlanSummeries();
  }
  const std::vector<tagCpaFrequency>& GetUserDefineInfos() const { return m_contents.GetUserDefineInfos(); }

  // The Add methods change only the lists, not the counts in the head, and return true in each
  // case.
  bool AddTargetBand(std::uint8_t location, std::uint8_t destination, std::uint8_t bandCode);
  bool AddTvChannel(std::uint8_t location, std::uint8_t tvIndex);
  bool AddOtherWirelessDevice(std::uint32_t frequency);
  bool AddScanResult(std::uint32_t frequency, std::uint8_t level);
  bool AddChannelPlanSummery(std::uint8_t location, std::uint8_t destination, std::uint8_t bandCode,
                             std::uint8_t planGpIndex, std::uint16_t channelIndex, std::uint8_t gpIndex);
  bool AddUserDefineInformation(std::uint32_t frequency);

  std::string GetFileName() const { return m_contents.GetFileName(); }
  void SetFileName(const char* name) { m_contents.SetFileName(name); }
  std::string GetUserDefineFileName() const { return m_contents.GetUserDefineFileName(); }
  void SetUserDefineFileName(const char* name) { m_contents.SetUserDefineFileName(name); }

  // Empties the six lists; head, block and names stay.
  void ResetContents() { m_contents.ResetContents(); }
  // The 64 head bytes plus the body as it stands now, so the result changes as entries are added;
  // the common section writes it into its size table.
  std::uint32_t CalcIOSize() const { return sizeof m_head + m_contents.GetSize(); }
  // Takes the other's head and body (its lists are appended and the other's emptied).
  void MoveContents(GNF2FileCommonCPASetting& other);

  // Clears the lists before reading, so a failed load doesn't bring back the earlier contents.
  bool Load(BinaryReader& in);
  bool Save(BinaryWriter& out) const;

 private:
  // Zeroed by the constructor, so the reserved bytes of a new object are written as 0.
  tagGNF2COMMONCPAHead m_head;
  CPAContentsGNF m_contents;
};

}  // namespace ctyx
