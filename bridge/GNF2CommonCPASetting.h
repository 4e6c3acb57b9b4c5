// The channel-plan adviser's setting and result, as a workspace's COMMON
// block and a channel-plan file hold them.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/GNF2CommonCPAChannelPlanSummery.h"
#include "bridge/GNF2CommonCPAGeneralCondition.h"
#include "bridge/GNF2CommonCPAOtherWirelessDevice.h"
#include "bridge/GNF2CommonCPAScanResult.h"
#include "bridge/GNF2CommonCPATVChannel.h"
#include "bridge/GNF2CommonCPATargetBand.h"
#include "bridge/GNF2CommonCPAUserDefineInfo.h"
#include "bridge/ManagedList.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

// Holds both what the adviser was asked (location, general condition, user-defined frequencies,
// bands, TV channels, other devices) and what it produced (scan results and planned channels).
// Each kind of entry has its own list, reached through the same trio of count, access by index and
// add. The add methods take plain values, build the entry and append it, so callers need not
// construct entry types themselves. Nothing here ties one list to another, or an entry's location
// to the setting's own Location.
class TESSALY_CLR_API GNF2CommonCPASetting {
 public:
  TYX_PROPERTY(TypeOfLocation, Location, TypeOfLocation::Unknown)
  TYX_PROPERTY(std::string, Filename, {})

  TYX_OBJECT(GNF2CommonCPAGeneralCondition, GeneralCondition)
  GNF2CommonCPAUserDefineInfo& get_UserDefineInformation() { return m_userDefineInformation; }
  const GNF2CommonCPAUserDefineInfo& get_UserDefineInformation() const { return m_userDefineInformation; }

  int CountTargetBand() const { return m_targetBands.Count(); }
  // Null for an index outside 0 to CountTargetBand() - 1, so check before use; the other GetAt
  // methods here follow the same rule. The non-const form lets the caller change the stored entry
  // in place.
  GNF2CommonCPATargetBand* GetAtTargetBand(int index) { return m_targetBands.At(index); }
  const GNF2CommonCPATargetBand* GetAtTargetBand(int index) const { return m_targetBands.At(index); }
  // The result is the list's own answer to the append. The location is stored as given and is not
  // compared with get_Location().
  bool AddTargetBand(TypeOfLocation location, TypeOfDestination destination, TypeOfBandCode bandCode) {
    return m_targetBands.Append(GNF2CommonCPATargetBand(location, destination, bandCode));
  }

  int CountTVChannel() const { return m_tvChannels.Count(); }
  GNF2CommonCPATVChannel* GetAtTVChannel(int index) { return m_tvChannels.At(index); }
  const GNF2CommonCPATVChannel* GetAtTVChannel(int index) const { return m_tvChannels.At(index); }
  // tvIndex is the TV_INDEX kept in the entry, not a position in this list; GetAtTVChannel takes
  // the position.
  bool AddTVChannel(TypeOfLocation location, std::uint8_t tvIndex) {
    return m_tvChannels.Append(GNF2CommonCPATVChannel(location, tvIndex));
  }

  int CountOtherWirelessDevice() const { return m_otherWirelessDevices.Count(); }
  GNF2CommonCPAOtherWirelessDevice* GetAtOtherWirelessDevice(int index) {
    return m_otherWirelessDevices.At(index);
  }
  const GNF2CommonCPAOtherWirelessDevice* GetAtOtherWirelessDevice(int index) const {
    return m_otherWirelessDevices.At(index);
  }
  bool AddOtherWirelessDevice(std::uint32_t frequency) {
    return m_otherWirelessDevices.Append(GNF2CommonCPAOtherWirelessDevice(frequency));
  }

  int CountScanResult() const { return m_scanResults.Count(); }
  GNF2CommonCPAScanResult* GetAtScanResult(int index) { return m_scanResults.At(index); }
  const GNF2CommonCPAScanResult* GetAtScanResult(int index) const { return m_scanResults.At(index); }
  // Points are appended in the order of the calls, with no sorting by frequency here. The level is
  // 8 bits wide, so an int of 256 would arrive as 0.
  bool AddScanResult(std::uint32_t frequency, std::uint8_t level) {
    return m_scanResults.Append(GNF2CommonCPAScanResult(frequency, level));
  }

  int CountChannelPlanSummery() const { return m_channelPlanSummeries.Count(); }
  GNF2CommonCPAChannelPlanSummery* GetAtChannelPlanSummery(int index) {
    return m_channelPlanSummeries.At(index);
  }
  const GNF2CommonCPAChannelPlanSummery* GetAtChannelPlanSummery(int index) const {
    return m_channelPlanSummeries.At(index);
  }
  // Arguments go on in the constructor's order: cpaGpIndex, chIndex, gpIndex. Keep the two lists
  // in step, since a swap would still compile.
  bool AddChannelPlanSummery(TypeOfLocation location, TypeOfDestination destination, TypeOfBandCode bandCode,
                             std::uint8_t cpaGpIndex, std::uint16_t chIndex, std::uint8_t gpIndex) {
    return m_channelPlanSummeries.Append(
        GNF2CommonCPAChannelPlanSummery(location, destination, bandCode, cpaGpIndex, chIndex, gpIndex));
  }

  // Covers results as well as settings, so two settings that differ only in one scan point are
  // unequal. GNF2Common and GNF2MiscData compare through this, so a member added here also counts
  // in their equality.
  bool operator==(const GNF2CommonCPASetting&) const = default;

 private:
  GNF2CommonCPAUserDefineInfo m_userDefineInformation;
  ManagedList<GNF2CommonCPATargetBand> m_targetBands;
  ManagedList<GNF2CommonCPATVChannel> m_tvChannels;
  ManagedList<GNF2CommonCPAOtherWirelessDevice> m_otherWirelessDevices;
  ManagedList<GNF2CommonCPAScanResult> m_scanResults;
  ManagedList<GNF2CommonCPAChannelPlanSummery> m_channelPlanSummeries;
};

}  // namespace CorvaneTessalyEngine
