// A stand-alone channel-plan file: a 64-byte header with the file ID "cpa",
// the region and the record counts, the channel-plan body in its packed form,
// then the custom channel-setting blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/model/GNXTypes.h"
#include "devices/model/TyxTypes.h"
#include "files/CPAContentsSimple.h"
#include "files/CustomSettingIO.h"
#include "foundation/Export.h"

namespace ctyx {

#pragma pack(push, 1)
// The fields mirror the file byte for byte, so their order and widths are fixed. The ID, region
// byte and first padding take 16 + 1 + 7 = 24 bytes, the eight 32-bit words take 32 more, and the
// last 8 bytes bring it to 64.
struct tagCPAFileHeader {
  char FileID[16];  // "cpa", 12 spaces, NUL
  std::uint8_t Location;
  std::uint8_t reserved1[7];
  std::uint32_t TargetBandCount;
  std::uint32_t TvChannelCount;
  std::uint32_t OtherWirelessDeviceCount;
  std::uint32_t ScanResultCount;
  std::uint32_t ChannelPlanSummeryCount;
  std::uint32_t CustomCount;
  std::uint32_t One;  // written as 1; not read
  std::uint32_t UserDefineCount;
  std::uint8_t reserved2[8];
};
#pragma pack(pop)
// An edit that shifts a field stops the build here instead of producing files with moved counts.
static_assert(sizeof(tagCPAFileHeader) == 64);
static_assert(offsetof(tagCPAFileHeader, TargetBandCount) == 24);
static_assert(offsetof(tagCPAFileHeader, CustomCount) == 44);
static_assert(offsetof(tagCPAFileHeader, UserDefineCount) == 52);

}  // namespace ctyx

// The custom blocks are held through raw pointers, so copying needs its own constructor and
// assignment: the implicit ones would leave two objects pointing at the same blocks.
class TESSALY_API CCPAFile {
 public:
  CCPAFile();
  CCPAFile(const CCPAFile& other);
  CCPAFile& operator=(const CCPAFile& other);
  ~CCPAFile();

  // The region is kept as the header byte itself, so rebuilding the header for a save has to carry
  // it over.
  ctyx::Location GetLocation() const { return static_cast<ctyx::Location>(m_header.Location); }
  void SetLocation(ctyx::Location location) { m_header.Location = static_cast<std::uint8_t>(location); }

  // These getters return references into m_contents. Records reached through them do not survive
  // the next load, which replaces the lists.
  const ctyx::tagCpaGeneralCondition& GetGeneralCondition() const { return m_contents.GetGeneralCondition(); }
  const ctyx::tagGcProgressStatus& GetGcProgressStatus() const { return m_contents.GetGcProgressStatus(); }
  void SetGcProgressStatus(bool step2, bool step3, bool step4, bool step5, bool step6, bool step7);
  const ctyx::tagGcCpaScanCondition& GetGcScanCondition() const { return m_contents.GetGcScanCondition(); }
  void SetGcScanCondition(std::uint8_t repeatCount, std::uint16_t frequencyInterval,
                          std::uint8_t detectThresholdLevel, bool sleepEnable);
  const ctyx::tagGcCpaAvoidCondition& GetGcAvoidCondition() const { return m_contents.GetGcAvoidCondition(); }
  void SetGcAvoidCondition(std::uint8_t conditionType, bool checkTV, std::uint16_t guardTV, bool checkOther,
                           std::uint16_t guardOther, bool checkScan, std::uint16_t guardScan);
  int GetGcPlanType() const { return m_contents.GetGcPlanType(); }
  void SetGcPlanType(int planType);

  const std::vector<ctyx::tagCpaTargetBand>& GetTargetBands() const { return m_contents.GetTargetBands(); }
  const std::vector<ctyx::tagCpaTVChannel>& GetTVChannels() const { return m_contents.GetTVChannels(); }
  const std::vector<ctyx::tagCpaFrequency>& GetOtherWirelessDevices() const {
    return m_contents.GetOtherWirelessDevices();
  }
  const std::vector<ctyx::tagCpaScanResult>& GetScanResults() const { return m_contents.GetScanResults(); }
  const std::vector<ctyx::tagCpaChannelPlanSummery>& GetChannelPlanSummeries() const {
    return m_contents.GetChannelPlanSummeries();
  }
  const std::vector<ctyx::tagCpaFrequency>& GetUserDefineInfos() const {
    return m_contents.GetUserDefineInfos();
  }

  std::string GetFileName() const { return m_contents.GetFileName(); }
  void SetFileName(const char* name) { m_contents.SetFileName(name); }
  std::string GetUserDefineFileName() const { return m_contents.GetUserDefineFileName(); }
  void SetUserDefineFileName(const char* name) { m_contents.SetUserDefineFileName(name); }

  bool AddTargetBand(std::uint8_t location, std::uint8_t destination, std::uint8_t bandCode);
  bool AddTvChannel(std::uint8_t location, std::uint8_t tvIndex);
  bool AddOtherWirelessDevice(std::uint32_t frequency);
  bool AddScanResult(std::uint32_t frequency, std::uint8_t level);
  bool AddChannelPlanSummery(std::uint8_t location, std::uint8_t destination, std::uint8_t bandCode,
                             std::uint8_t planGpIndex, std::uint16_t channelIndex, std::uint8_t gpIndex);
  bool AddUserDefineInformation(std::uint32_t frequency);

  // Returns the new block's index.
  int AddCustom(bool enabled, ctyx::Location location, ctyx::Destination destination, int customType);
  // The index is the one AddCustom returned. An index below zero or past the last block is refused
  // with a log line and false.
  bool AddCustomTvBand(int index, bool enabled, std::uint8_t guardBandLower, std::uint8_t guardBandUpper);
  // The GPs of one block must agree on their number of frequencies. A mismatch is accepted here
  // and only makes the later save fail, for example an empty GP followed by one with three.
  bool AddCustomGP(int index, bool enabled, std::uint8_t bandCode,
                   const std::vector<std::uint16_t>& frequencies);
  // The blocks stay owned by this object, so callers must not delete them or keep the pointers
  // across a load.
  const std::vector<ctyx::CustomSettingIO*>& GetCUSTOMs() const { return m_customs; }

  const ctyx::tagCPAFileHeader& GetHeader() const { return m_header; }

  // A failed load leaves no records and a reset header, not the previous contents. Bytes after the
  // last counted block are ignored.
  bool Load(const char* path);
  // Load over a file image already in memory; name is the file name for log lines.
  bool LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* name);
  // The whole image is built before the target is touched; the previous
  // file is replaced only once the new one is complete.
  bool Save(const char* path);
  // The bytes Save would write.
  bool SaveToMemory(std::vector<std::uint8_t>& bytes);

 private:
  bool LoadHeader(ctyx::BinaryReader& in);
  // Reads as many blocks as the header's CustomCount says, so the header has to be loaded first. A
  // count beyond the bytes present fails the load.
  bool LoadCustom(ctyx::BinaryReader& in);
  void SaveHeader(ctyx::BinaryWriter& out);
  // Rebuilds the header from the contents and appends the whole image.
  bool Encode(ctyx::BinaryWriter& out, const char* name);
  // Returns false when a block cannot be written consistently, which makes Save give up before it
  // touches the target.
  bool SaveCustom(ctyx::BinaryWriter& out) const;
  void Cleanup();
  // The reset state is the file ID followed by zeros.
  void ResetHeader();

  ctyx::tagCPAFileHeader m_header;
  ctyx::CPAContentsSimple m_contents;
  std::vector<ctyx::CustomSettingIO*> m_customs;
};
