/*
 * Keeps the channel-plan part as a fixed head plus a body that does the real work, to which the
 * Add methods forward. The head's counts tie the two together: Load passes them to the body so
 * that it knows how many records to read, and Save takes them afresh from the lists. Between those
 * calls the lists are the authority, since adding an entry doesn't touch the head.
 */
#include "files/GNF2FileCommonCPASetting.h"

#include <cstring>
#include <exception>

#include "files/BinaryReader.h"
#include "foundation/Logger.h"

namespace ctyx {

GNF2FileCommonCPASetting::GNF2FileCommonCPASetting() { std::memset(&m_head, 0, sizeof m_head); }

// The result is true whatever the values, here and in the other Add methods; nothing is checked at
// this level.
bool GNF2FileCommonCPASetting::AddTargetBand(std::uint8_t location, std::uint8_t destination,
                                             std::uint8_t bandCode) {
  m_contents.AddTargetBand(location, destination, bandCode);
  return true;
}

bool GNF2FileCommonCPASetting::AddTvChannel(std::uint8_t location, std::uint8_t tvIndex) {
  m_contents.AddTvChannel(location, tvIndex);
  return true;
}

bool GNF2FileCommonCPASetting::AddOtherWirelessDevice(std::uint32_t frequency) {
  m_contents.AddOtherWirelessDevice(frequency);
  return true;
}

bool GNF2FileCommonCPASetting::AddScanResult(std::uint32_t frequency, std::uint8_t level) {
  m_contents.AddScanResult(frequency, level);
  return true;
}

bool GNF2FileCommonCPASetting::AddChannelPlanSummery(std::uint8_t location, std::uint8_t destination,
                                                     std::uint8_t bandCode, std::uint8_t planGpIndex,
                                                     std::uint16_t channelIndex, std::uint8_t gpIndex) {
  m_contents.AddChannelPlanSummery(location, destination, bandCode, planGpIndex, channelIndex, gpIndex);
  return true;
}

bool GNF2FileCommonCPASetting::AddUserDefineInformation(std::uint32_t frequency) {
  m_contents.AddUserDefineInformation(frequency);
  return true;
}

void GNF2FileCommonCPASetting::MoveContents(GNF2FileCommonCPASetting& other) {
  // The body's lists are appended and the source's then emptied, so moving an object into itself
  // must do nothing.
  if (&other == this) return;
  // The counts copied here are the other's alone: with 2 target bands here and 3 there, the head
  // says 3 while the list holds 5, and Save writes 5.
  m_head = other.m_head;
  m_contents.CopyFrom(other.m_contents);
}

bool GNF2FileCommonCPASetting::Load(BinaryReader& in) {
  // A second load never mixes two files: the body keeps a list whose count
  // is 0, and the user-define name when no user-defined frequencies follow.
  m_contents.ResetContents();
  m_contents.SetUserDefineFileName("");
  try {
    // If this read fails, the lists and the user-define name have already been cleared.
    in.ReadRecord(m_head);
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<GNF2FileCommonCPASetting::Load> <Error[%s]>", e.what());
    return false;
  }
  return m_contents.Load(in, m_head.TargetBandCount, m_head.TvChannelCount, m_head.OtherWirelessDeviceCount,
                         m_head.ScanResultCount, m_head.ChannelPlanSummeryCount, m_head.UserDefineCount);
}

bool GNF2FileCommonCPASetting::Save(BinaryWriter& out) const {
  try {
    // Works on a copy because Save is const. The location and the reserved bytes pass through as
    // they were loaded or set, while the counts are replaced.
    tagGNF2COMMONCPAHead head = m_head;
    head.TargetBandCount = static_cast<std::uint32_t>(m_contents.GetTargetBands().size());
    head.TvChannelCount = static_cast<std::uint32_t>(m_contents.GetTVChannels().size());
    head.OtherWirelessDeviceCount = static_cast<std::uint32_t>(m_contents.GetOtherWirelessDevices().size());
    head.ScanResultCount = static_cast<std::uint32_t>(m_contents.GetScanResults().size());
    head.ChannelPlanSummeryCount = static_cast<std::uint32_t>(m_contents.GetChannelPlanSummeries().size());
    head.One = 1;
    head.UserDefineCount = static_cast<std::uint32_t>(m_contents.GetUserDefineInfos().size());
    out.WriteRecord(head);
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<GNF2FileCommonCPASetting::Save> <Error[%s]>", e.what());
    return false;
  }
  return m_contents.Save(out);
}

}  // namespace ctyx
