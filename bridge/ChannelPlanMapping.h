// The one mapping between the host's channel-plan setting and the engine's
// channel-plan contents, shared by the workspace's COMMON block and the
// channel-plan file.  The two keep the general condition in different
// layouts; the mapping goes through the fields' names, so each layout is
// read and written at its own offsets.
#pragma once

#include <cstdint>

#include "bridge/CParamConverter.h"
#include "bridge/GNF2CommonCPASetting.h"
#include "devices/model/GNXTypes.h"
#include "devices/model/TyxTypes.h"

namespace CorvaneTessalyEngine {

// No instance exists: the members are static and the constructor is deleted. Restore and Store are
// templates over the engine side, so a type fits as soon as it has the methods called here; no
// common base class is needed.
class ChannelPlanMapping {
 public:
  ChannelPlanMapping() = delete;

  // The cast does no range check, so whatever byte the record holds reaches the converter, which
  // alone decides the host value for it. Destination and BandCode work the same way.
  static TypeOfLocation Location(std::uint8_t code) {
    return CParamConverter::ConvertLocation(static_cast<ctyx::Location>(code));
  }
  static TypeOfDestination Destination(std::uint8_t code) {
    return CParamConverter::ConvertDestination(static_cast<ctyx::Destination>(code));
  }
  static TypeOfBandCode BandCode(std::uint8_t code) {
    return CParamConverter::ConvertBandCode(static_cast<ctyx::BandCode>(code));
  }
  // The three Code overloads are picked by the host enum's type, so Store can use one name for
  // location, destination and band. Each result is narrowed to the single byte that the records
  // hold.
  static std::uint8_t Code(TypeOfLocation value) {
    return static_cast<std::uint8_t>(CParamConverter::ConvertLocation(value));
  }
  static std::uint8_t Code(TypeOfDestination value) {
    return static_cast<std::uint8_t>(CParamConverter::ConvertDestination(value));
  }
  static std::uint8_t Code(TypeOfBandCode value) {
    return static_cast<std::uint8_t>(CParamConverter::ConvertBandCode(value));
  }

  // Source: the engine's contents with their owner's location
  // (ctyx::GNF2FileCommonCPASetting, CCPAFile).
  template <class Source>
  static void Restore(const Source& source, GNF2CommonCPASetting& cpa) {
    // Restore clears nothing in cpa first: the lists below are filled through Add calls alone, so
    // rows that cpa already holds are not removed here.
    cpa.set_Location(CParamConverter::ConvertLocation(source.GetLocation()));
    const auto& gc = source.GetGeneralCondition();
    // Bound by reference so that the setters write into cpa itself; with a copy, the general
    // condition would be lost on return.
    GNF2CommonCPAGeneralCondition& c = cpa.get_GeneralCondition();
    // The engine's array starts at 0 while the host's names start at Step2, so the index is the
    // step number minus 2: step[0] is Step2 and step[5] is Step7. A non-zero byte counts as on.
    const std::uint8_t* step = gc.ProgressStatus.Step;
    c.set_ProgressStatus_Step2(step[0] != 0);
    c.set_ProgressStatus_Step3(step[1] != 0);
    c.set_ProgressStatus_Step4(step[2] != 0);
    c.set_ProgressStatus_Step5(step[3] != 0);
    c.set_ProgressStatus_Step6(step[4] != 0);
    c.set_ProgressStatus_Step7(step[5] != 0);
    c.set_ScanCondition_RepeatCount(gc.ScanCondition.RepeatCount);
    c.set_ScanCondition_FrequencyInterval(gc.ScanCondition.FrequencyInterval);
    c.set_ScanCondition_DetectThresholdLevel(gc.ScanCondition.DetectThresholdLevel);
    c.set_ScanCondition_SleepEnable(gc.ScanCondition.SleepEnable != 0);
    // Each guard value is copied even when its check flag is off, so a switched-off check keeps
    // its number through Restore and Store.
    c.set_AvoidCondition_CondtionType(gc.AvoidCondition.ConditionType);
    c.set_AvoidCondition_CHECK_TV(gc.AvoidCondition.CheckTV != 0);
    c.set_AvoidCondition_GUARD_TV(gc.AvoidCondition.GuardTV);
    c.set_AvoidCondition_CHECK_OTHER(gc.AvoidCondition.CheckOther != 0);
    c.set_AvoidCondition_GUARD_OTHER(gc.AvoidCondition.GuardOther);
    c.set_AvoidCondition_CHECK_SCAN(gc.AvoidCondition.CheckScan != 0);
    c.set_AvoidCondition_GUARD_SCAN(gc.AvoidCondition.GuardScan);
    c.set_PlanType(gc.PlanType);
    // Rows are added in the source's order. Their enum codes are raw bytes and go through the
    // helpers above, while frequencies, levels and indexes pass as they are.
    for (const auto& r : source.GetTargetBands())
      cpa.AddTargetBand(Location(r.Location), Destination(r.Destination), BandCode(r.BandCode));
    for (const auto& r : source.GetTVChannels()) cpa.AddTVChannel(Location(r.Location), r.TvIndex);
    for (const auto& r : source.GetOtherWirelessDevices()) cpa.AddOtherWirelessDevice(r.Frequency);
    for (const auto& r : source.GetScanResults()) cpa.AddScanResult(r.Frequency, r.Level);
    for (const auto& r : source.GetChannelPlanSummeries())
      cpa.AddChannelPlanSummery(Location(r.Location), Destination(r.Destination), BandCode(r.BandCode),
                                r.PlanGpIndex, r.ChannelIndex, r.GpIndex);
    cpa.set_Filename(source.GetFileName());
    // The user-define name travels only with its frequencies.
    const auto& frequencies = source.GetUserDefineInfos();
    // With no frequencies, cpa's user-define information is not touched, so a name or list it
    // already had stays.
    if (!frequencies.empty()) {
      GNF2CommonCPAUserDefineInfo& user = cpa.get_UserDefineInformation();
      user.set_USER_DEFINE_FILE_NAME(source.GetUserDefineFileName());
      for (const auto& r : frequencies) user.AddFrequency(r.Frequency);
    }
  }

  // Target: the channel-plan setters under CCPAFile's names.  False when an
  // add was refused; the rest is stored all the same.
  template <class Target>
  static bool Store(const GNF2CommonCPASetting& cpa, Target& target) {
    // Like Restore, this clears nothing: target receives setter and add calls only, so the caller
    // decides what it holds beforehand.
    target.SetLocation(CParamConverter::ConvertLocation(cpa.get_Location()));
    const GNF2CommonCPAGeneralCondition& c = cpa.get_GeneralCondition();
    // The flags go by position, Step2 first and Step7 last. All six are passed alike, so two
    // swapped arguments would still compile.
    target.SetGcProgressStatus(c.get_ProgressStatus_Step2(), c.get_ProgressStatus_Step3(),
                               c.get_ProgressStatus_Step4(), c.get_ProgressStatus_Step5(),
                               c.get_ProgressStatus_Step6(), c.get_ProgressStatus_Step7());
    // Int properties narrow to the record's widths by their low bits.
    target.SetGcScanCondition(static_cast<std::uint8_t>(c.get_ScanCondition_RepeatCount()),
                              static_cast<std::uint16_t>(c.get_ScanCondition_FrequencyInterval()),
                              static_cast<std::uint8_t>(c.get_ScanCondition_DetectThresholdLevel()),
                              c.get_ScanCondition_SleepEnable());
    // Narrowing is not reported through the return value. A guard of 70000 is stored as 4464
    // (70000 - 65536), -1 as 65535, and a condition type of 256 as 0.
    target.SetGcAvoidCondition(
        static_cast<std::uint8_t>(c.get_AvoidCondition_CondtionType()), c.get_AvoidCondition_CHECK_TV(),
        static_cast<std::uint16_t>(c.get_AvoidCondition_GUARD_TV()), c.get_AvoidCondition_CHECK_OTHER(),
        static_cast<std::uint16_t>(c.get_AvoidCondition_GUARD_OTHER()), c.get_AvoidCondition_CHECK_SCAN(),
        static_cast<std::uint16_t>(c.get_AvoidCondition_GUARD_SCAN()));
    target.SetGcPlanType(c.get_PlanType());
    // The result is gathered with &=, which still evaluates its right side once ok is false.
    // Writing ok = ok && add would skip every add after the first refused one.
    bool ok = true;
    for (int i = 0; i < cpa.CountTargetBand(); ++i) {
      // GetAt returns a pointer; the loop bound keeps i inside the list, which is what allows
      // dereferencing it without a null test.
      const GNF2CommonCPATargetBand& r = *cpa.GetAtTargetBand(i);
      ok &= target.AddTargetBand(Code(r.get_LOCATION_CODE()), Code(r.get_SIMUKE_CODE()),
                                 Code(r.get_BAND_CODE()));
    }
    for (int i = 0; i < cpa.CountTVChannel(); ++i) {
      const GNF2CommonCPATVChannel& r = *cpa.GetAtTVChannel(i);
      ok &= target.AddTvChannel(Code(r.get_LOCATION_CODE()), r.get_TV_INDEX());
    }
    for (int i = 0; i < cpa.CountOtherWirelessDevice(); ++i)
      ok &= target.AddOtherWirelessDevice(cpa.GetAtOtherWirelessDevice(i)->get_Frequency());
    for (int i = 0; i < cpa.CountScanResult(); ++i) {
      const GNF2CommonCPAScanResult& r = *cpa.GetAtScanResult(i);
      ok &= target.AddScanResult(r.get_Frequency(), r.get_Level());
    }
    // The three indexes go in the order plan group, channel, group, the same order in which
    // Restore hands them to AddChannelPlanSummery.
    for (int i = 0; i < cpa.CountChannelPlanSummery(); ++i) {
      const GNF2CommonCPAChannelPlanSummery& r = *cpa.GetAtChannelPlanSummery(i);
      ok &= target.AddChannelPlanSummery(Code(r.get_LOCATION_CODE()), Code(r.get_SIMUKE_CODE()),
                                         Code(r.get_BAND_CODE()), r.get_CPA_GP_INDEX(), r.get_CH_INDEX(),
                                         r.get_GP_INDEX());
    }
    target.SetFileName(cpa.get_Filename().c_str());
    const GNF2CommonCPAUserDefineInfo& user = cpa.get_UserDefineInformation();
    // Mirrors Restore: without frequencies neither the user-define name nor the list is sent, and
    // target keeps what it had for them.
    if (user.CountFrequency() > 0) {
      target.SetUserDefineFileName(user.get_USER_DEFINE_FILE_NAME().c_str());
      for (int i = 0; i < user.CountFrequency(); ++i)
        ok &= target.AddUserDefineInformation(user.GetAtFrequency(i));
    }
    return ok;
  }
};

}  // namespace CorvaneTessalyEngine
