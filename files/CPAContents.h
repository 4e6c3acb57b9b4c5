// Channel-plan contents: the general condition, five record lists, the plan
// name and the optional user-defined frequencies, read and written as one
// body.  The body carries no counts; its owner keeps them in its own header
// and passes them to Load.  Two layouts of the general condition exist:
// CPAContentsSimple (channel-plan files) and CPAContentsGNF (workspaces).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Export.h"

namespace ctyx {

class BinaryReader;
class BinaryWriter;

#pragma pack(push, 1)

// Each list element is an 8-byte record; unnamed bytes are 0.
struct tagCpaTargetBand {
  std::uint8_t Location;
  std::uint8_t Destination;
  std::uint8_t BandCode;
  std::uint8_t reserved[5];
};

struct tagCpaTVChannel {
  std::uint8_t Location;
  std::uint8_t TvIndex;
  std::uint8_t reserved[6];
};

struct tagCpaFrequency {
  std::uint32_t Frequency;
  std::uint8_t reserved[4];
};

struct tagCpaScanResult {
  std::uint32_t Frequency;
  std::uint8_t Level;
  std::uint8_t reserved[3];
};

struct tagCpaChannelPlanSummery {
  std::uint8_t Location;
  std::uint8_t Destination;
  std::uint8_t BandCode;
  std::uint8_t PlanGpIndex;
  std::uint16_t ChannelIndex;
  std::uint8_t GpIndex;
  std::uint8_t reserved;
};

// The first 16 bytes of both general-condition layouts: steps 2 to 7.
struct tagGcProgressStatus {
  std::uint8_t Step[6];
  std::uint8_t reserved[10];
};

#pragma pack(pop)

static_assert(sizeof(tagCpaTargetBand) == 8);
static_assert(sizeof(tagCpaTVChannel) == 8);
static_assert(sizeof(tagCpaFrequency) == 8);
static_assert(sizeof(tagCpaScanResult) == 8);
static_assert(sizeof(tagCpaChannelPlanSummery) == 8);
static_assert(sizeof(tagGcProgressStatus) == 16);

class TESSALY_API CPAContents {
 public:
  CPAContents() = default;
  CPAContents(const CPAContents&) = default;
  CPAContents& operator=(const CPAContents&) = default;
  virtual ~CPAContents() = default;

  virtual tagGcProgressStatus& GetGcProgressStatus() = 0;
  const tagGcProgressStatus& GetGcProgressStatus() const {
    return const_cast<CPAContents*>(this)->GetGcProgressStatus();
  }
  // Steps 2 to 7; the whole 16-byte status is rewritten.
  virtual void SetGcProgressStatus(bool step2, bool step3, bool step4, bool step5, bool step6, bool step7);
  virtual void SetGcScanCondition(std::uint8_t repeatCount, std::uint16_t frequencyInterval,
                                  std::uint8_t detectThresholdLevel, bool sleepEnable) = 0;
  virtual void SetGcAvoidCondition(std::uint8_t conditionType, bool checkTV, std::uint16_t guardTV,
                                   bool checkOther, std::uint16_t guardOther, bool checkScan,
                                   std::uint16_t guardScan) = 0;
  virtual int GetGcPlanType() const = 0;
  virtual void SetGcPlanType(int planType) = 0;

  // Bytes that Save writes.
  virtual std::uint32_t GetSize() const;
  // Reads the body with its owner's counts: target bands, TV channels, other
  // wireless devices, scan results, summaries, user-defined frequencies.
  virtual bool Load(BinaryReader& in, std::uint32_t targetBands, std::uint32_t tvChannels,
                    std::uint32_t otherDevices, std::uint32_t scanResults, std::uint32_t summeries,
                    std::uint32_t userDefines) = 0;
  virtual bool Save(BinaryWriter& out) const = 0;
  // Takes the other's block and names, appends its six lists to these and
  // empties the other's lists.  A body of the other layout gives only its lists and names.
  virtual void CopyFrom(CPAContents& other);

  // Empties the six lists; the block and the names stay.
  void ResetContents();

  std::string GetFileName() const { return m_fileName; }
  void SetFileName(const char* name) { m_fileName = name ? name : ""; }
  std::string GetUserDefineFileName() const { return m_userDefineFileName; }
  void SetUserDefineFileName(const char* name) { m_userDefineFileName = name ? name : ""; }

  const std::vector<tagCpaTargetBand>& GetTargetBands() const { return m_targetBands; }
  const std::vector<tagCpaTVChannel>& GetTVChannels() const { return m_tvChannels; }
  const std::vector<tagCpaFrequency>& GetOtherWirelessDevices() const { return m_otherWirelessDevices; }
  const std::vector<tagCpaScanResult>& GetScanResults() const { return m_scanResults; }
  const std::vector<tagCpaChannelPlanSummery>& GetChannelPlanSummeries() const {
    return m_channelPlanSummeries;
  }
  const std::vector<tagCpaFrequency>& GetUserDefineInfos() const { return m_userDefineInfos; }

  // Owners append zero-filled records with these fields.
  void AddTargetBand(std::uint8_t location, std::uint8_t destination, std::uint8_t bandCode);
  void AddTvChannel(std::uint8_t location, std::uint8_t tvIndex);
  void AddOtherWirelessDevice(std::uint32_t frequency);
  void AddScanResult(std::uint32_t frequency, std::uint8_t level);
  void AddChannelPlanSummery(std::uint8_t location, std::uint8_t destination, std::uint8_t bandCode,
                             std::uint8_t planGpIndex, std::uint16_t channelIndex, std::uint8_t gpIndex);
  void AddUserDefineInformation(std::uint32_t frequency);

 protected:
  // The part after the general condition; throw StreamError.
  void LoadRest(BinaryReader& in, std::uint32_t targetBands, std::uint32_t tvChannels,
                std::uint32_t otherDevices, std::uint32_t scanResults, std::uint32_t summeries,
                std::uint32_t userDefines);
  void SaveRest(BinaryWriter& out) const;
  std::uint32_t RestSize() const;

 private:
  std::vector<tagCpaTargetBand> m_targetBands;
  std::vector<tagCpaTVChannel> m_tvChannels;
  std::vector<tagCpaFrequency> m_otherWirelessDevices;
  std::vector<tagCpaScanResult> m_scanResults;
  std::vector<tagCpaChannelPlanSummery> m_channelPlanSummeries;
  std::string m_fileName;
  std::string m_userDefineFileName;
  std::vector<tagCpaFrequency> m_userDefineInfos;
};

}  // namespace ctyx
