/*
 * Sets up, edits, loads, saves and copies a channel-plan body for whichever general-condition
 * struct the template is given. Load and Save handle that block first and then pass the stream to
 * LoadRest and SaveRest in the base class, turning exceptions into a log line and a false result.
 * The code reaches fields by name, so a layout fits as long as it has the same field names,
 * whatever their offsets.
 */
#include "files/CPAContentsLayout.h"

#include <cstring>
#include <exception>

#include "files/BinaryReader.h"
#include "files/CPAContentsGNF.h"
#include "files/CPAContentsSimple.h"
#include "foundation/Logger.h"

namespace ctyx {

// The class name is kept as a pointer, not copied, so it must outlive the object; the derived
// classes pass string literals.
template <class Condition>
CPAContentsLayout<Condition>::CPAContentsLayout(const char* className) : m_className(className) {
  // Must come before the defaults. It leaves the progress steps, SleepEnable and the reserved
  // bytes at 0, which Save then writes out.
  std::memset(&m_condition, 0, sizeof m_condition);
  m_condition.ScanCondition.RepeatCount = 1;
  m_condition.ScanCondition.FrequencyInterval = 125;
  m_condition.ScanCondition.DetectThresholdLevel = 20;
  m_condition.AvoidCondition.ConditionType = 2;
  m_condition.AvoidCondition.CheckTV = 1;
  m_condition.AvoidCondition.GuardTV = 250;
  m_condition.AvoidCondition.CheckOther = 1;
  m_condition.AvoidCondition.GuardOther = 500;
  m_condition.AvoidCondition.CheckScan = 1;
  m_condition.AvoidCondition.GuardScan = 125;
  m_condition.PlanType = 1;
}

// Values are stored without a range check, and the reserved bytes keep what they held.
template <class Condition>
void CPAContentsLayout<Condition>::SetGcScanCondition(std::uint8_t repeatCount,
                                                      std::uint16_t frequencyInterval,
                                                      std::uint8_t detectThresholdLevel, bool sleepEnable) {
  ScanCondition& c = m_condition.ScanCondition;
  c.RepeatCount = repeatCount;
  c.FrequencyInterval = frequencyInterval;
  c.DetectThresholdLevel = detectThresholdLevel;
  c.SleepEnable = sleepEnable ? 1 : 0;
}

template <class Condition>
void CPAContentsLayout<Condition>::SetGcAvoidCondition(std::uint8_t conditionType, bool checkTV,
                                                       std::uint16_t guardTV, bool checkOther,
                                                       std::uint16_t guardOther, bool checkScan,
                                                       std::uint16_t guardScan) {
  AvoidCondition& c = m_condition.AvoidCondition;
  c.ConditionType = conditionType;
  c.CheckTV = checkTV ? 1 : 0;
  c.GuardTV = guardTV;
  c.CheckOther = checkOther ? 1 : 0;
  c.GuardOther = guardOther;
  c.CheckScan = checkScan ? 1 : 0;
  c.GuardScan = guardScan;
}

template <class Condition>
bool CPAContentsLayout<Condition>::Load(BinaryReader& in, std::uint32_t targetBands, std::uint32_t tvChannels,
                                        std::uint32_t otherDevices, std::uint32_t scanResults,
                                        std::uint32_t summeries, std::uint32_t userDefines) {
  try {
    in.ReadRecord(m_condition);
    LoadRest(in, targetBands, tvChannels, otherDevices, scanResults, summeries, userDefines);
    return true;
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<%s::Load> <Error[%s]>", m_className, e.what());
    // A failure can come after some lists are filled, so all six are emptied. The general
    // condition and the names keep whatever was read before the error.
    ResetContents();
    return false;
  }
}

template <class Condition>
bool CPAContentsLayout<Condition>::Save(BinaryWriter& out) const {
  try {
    // The block must precede the rest, as Load expects. After a failure, nothing here takes back
    // bytes already written.
    out.WriteRecord(m_condition);
    SaveRest(out);
    return true;
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<%s::Save> <Error[%s]>", m_className, e.what());
    return false;
  }
}

template <class Condition>
void CPAContentsLayout<Condition>::CopyFrom(CPAContents& other) {
  // The cast gives null for the other layout, so a GNF body copying from a Simple one keeps its
  // own 84-byte block and takes just the lists and names.
  if (auto* same = dynamic_cast<CPAContentsLayout*>(&other)) m_condition = same->m_condition;
  CPAContents::CopyFrom(other);
}

// The two layouts; their headers declare these instantiations exported.
template class CPAContentsLayout<tagCpaGeneralCondition>;
// Other files can't instantiate the members defined here, so a further layout needs its own line.
template class CPAContentsLayout<tagGnfGeneralCondition>;

}  // namespace ctyx
