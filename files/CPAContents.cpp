/*
 * Keeps the part of a channel-plan body that both general-condition layouts share: six lists of
 * 8-byte records and two names. The Add methods fill the lists, SaveRest writes them in a fixed
 * order, and LoadRest reads them back in that order with counts from the caller. A derived class
 * handles its own block first and then calls these, so RestSize counts only the bytes after that
 * block. A change to the order or to the user-define condition in one of the three must be made in
 * the others too.
 */
#include "files/CPAContents.h"

#include <cstring>

#include "files/BinaryReader.h"

namespace ctyx {

namespace {

constexpr std::size_t kNameWidth = 32;

// Records are written as raw bytes, so clearing the whole record first makes its reserved bytes 0
// in the output. T must be a plain struct that memset may fill, as the packed records are.
template <class T>
T Zeroed() {
  T record;
  std::memset(&record, 0, sizeof record);
  return record;
}

// A count of 0 leaves the list as it was: the owner's header decides what the body holds.
template <class T>
void ReadList(BinaryReader& in, std::vector<T>& list, std::uint32_t count) {
  if (count != 0) in.ReadRecords(list, count);
}

// The two lists must be distinct: with one list as both arguments, the clear would drop
// everything.
template <class T>
void AppendAndEmpty(std::vector<T>& to, std::vector<T>& from) {
  to.insert(to.end(), from.begin(), from.end());
  from.clear();
}

}  // namespace

void CPAContents::SetGcProgressStatus(bool step2, bool step3, bool step4, bool step5, bool step6,
                                      bool step7) {
  // The virtual call reaches the block inside the derived class, so this must not run from the
  // CPAContents constructor.
  tagGcProgressStatus& status = GetGcProgressStatus();
  std::memset(&status, 0, sizeof status);
  const bool steps[6] = {step2, step3, step4, step5, step6, step7};
  // Step[i] holds step i + 2: step2 lands in byte 0 and step7 in byte 5.
  for (int i = 0; i < 6; ++i) status.Step[i] = steps[i] ? 1 : 0;
}

std::uint32_t CPAContents::GetSize() const { return RestSize(); }

std::uint32_t CPAContents::RestSize() const {
  const std::size_t n = m_targetBands.size() + m_tvChannels.size() + m_otherWirelessDevices.size() +
                        m_scanResults.size() + m_channelPlanSummeries.size();
  // Two records give 8 * 2 + 32 = 48 bytes; one user-defined frequency adds 32 + 8, making 88.
  std::size_t size = 8 * n + kNameWidth;
  if (!m_userDefineInfos.empty()) size += kNameWidth + 8 * m_userDefineInfos.size();
  return static_cast<std::uint32_t>(size);
}

void CPAContents::LoadRest(BinaryReader& in, std::uint32_t targetBands, std::uint32_t tvChannels,
                           std::uint32_t otherDevices, std::uint32_t scanResults, std::uint32_t summeries,
                           std::uint32_t userDefines) {
  ReadList(in, m_targetBands, targetBands);
  ReadList(in, m_tvChannels, tvChannels);
  ReadList(in, m_otherWirelessDevices, otherDevices);
  ReadList(in, m_scanResults, scanResults);
  ReadList(in, m_channelPlanSummeries, summeries);
  char name[kNameWidth];
  in.Read(name, sizeof name);
  m_fileName = FieldToString(name, sizeof name);
  // With a count of 0 nothing more is read, and the user-define name keeps its earlier value.
  if (userDefines != 0) {
    in.Read(name, sizeof name);
    m_userDefineFileName = FieldToString(name, sizeof name);
    in.ReadRecords(m_userDefineInfos, userDefines);
  }
}

void CPAContents::SaveRest(BinaryWriter& out) const {
  out.WriteRecords(m_targetBands);
  out.WriteRecords(m_tvChannels);
  out.WriteRecords(m_otherWirelessDevices);
  out.WriteRecords(m_scanResults);
  out.WriteRecords(m_channelPlanSummeries);
  char name[kNameWidth];
  StringToField(name, sizeof name, m_fileName);
  out.Write(name, sizeof name);
  // The list decides, not the name: a user-define name without frequencies is not written.
  if (!m_userDefineInfos.empty()) {
    StringToField(name, sizeof name, m_userDefineFileName);
    out.Write(name, sizeof name);
    out.WriteRecords(m_userDefineInfos);
  }
}

void CPAContents::CopyFrom(CPAContents& other) {
  // Copying from itself would end with this body's own lists cleared.
  if (&other == this) return;
  m_fileName = other.m_fileName;
  m_userDefineFileName = other.m_userDefineFileName;
  AppendAndEmpty(m_targetBands, other.m_targetBands);
  AppendAndEmpty(m_tvChannels, other.m_tvChannels);
  AppendAndEmpty(m_otherWirelessDevices, other.m_otherWirelessDevices);
  AppendAndEmpty(m_scanResults, other.m_scanResults);
  AppendAndEmpty(m_channelPlanSummeries, other.m_channelPlanSummeries);
  AppendAndEmpty(m_userDefineInfos, other.m_userDefineInfos);
}

void CPAContents::ResetContents() {
  m_targetBands.clear();
  m_tvChannels.clear();
  m_otherWirelessDevices.clear();
  m_scanResults.clear();
  m_channelPlanSummeries.clear();
  m_userDefineInfos.clear();
}

void CPAContents::AddTargetBand(std::uint8_t location, std::uint8_t destination, std::uint8_t bandCode) {
  auto r = Zeroed<tagCpaTargetBand>();
  r.Location = location;
  r.Destination = destination;
  r.BandCode = bandCode;
  m_targetBands.push_back(r);
}

void CPAContents::AddTvChannel(std::uint8_t location, std::uint8_t tvIndex) {
  auto r = Zeroed<tagCpaTVChannel>();
  r.Location = location;
  r.TvIndex = tvIndex;
  m_tvChannels.push_back(r);
}

void CPAContents::AddOtherWirelessDevice(std::uint32_t frequency) {
  auto r = Zeroed<tagCpaFrequency>();
  r.Frequency = frequency;
  m_otherWirelessDevices.push_back(r);
}

void CPAContents::AddScanResult(std::uint32_t frequency, std::uint8_t level) {
  auto r = Zeroed<tagCpaScanResult>();
  r.Frequency = frequency;
  r.Level = level;
  m_scanResults.push_back(r);
}

void CPAContents::AddChannelPlanSummery(std::uint8_t location, std::uint8_t destination,
                                        std::uint8_t bandCode, std::uint8_t planGpIndex,
                                        std::uint16_t channelIndex, std::uint8_t gpIndex) {
  auto r = Zeroed<tagCpaChannelPlanSummery>();
  r.Location = location;
  r.Destination = destination;
  r.BandCode = bandCode;
  r.PlanGpIndex = planGpIndex;
  r.ChannelIndex = channelIndex;
  r.GpIndex = gpIndex;
  m_channelPlanSummeries.push_back(r);
}

// The first entry adds 40 bytes to the body, its record and the 32-byte name field; each later one
// adds 8.
void CPAContents::AddUserDefineInformation(std::uint32_t frequency) {
  auto r = Zeroed<tagCpaFrequency>();
  r.Frequency = frequency;
  m_userDefineInfos.push_back(r);
}

}  // namespace ctyx
