/*
 * Handles the packed 80-byte general condition together with the lists and names kept by
 * CPAContents. The block goes through the stream first, then LoadRest or SaveRest takes over at
 * the byte after it. Errors from either step are logged and reported as false.
 */
#include "files/CPAContentsSimple.h"

#include <cstring>
#include <exception>

#include "files/BinaryReader.h"
#include "foundation/Logger.h"

namespace ctyx {

CPAContentsSimple::CPAContentsSimple() {
  // Clears the reserved bytes along with the fields, so the assignments below need to name just
  // the defaults that differ from 0; SleepEnable stays off.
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

void CPAContentsSimple::SetGcScanCondition(std::uint8_t repeatCount, std::uint16_t frequencyInterval,
                                           std::uint8_t detectThresholdLevel, bool sleepEnable) {
  // FrequencyInterval lies at the odd offset 17. Writing it through the packed struct lets the
  // compiler allow for that, which a plain uint16_t pointer would not.
  tagGcCpaScanCondition& c = m_condition.ScanCondition;
  c.RepeatCount = repeatCount;
  c.FrequencyInterval = frequencyInterval;
  c.DetectThresholdLevel = detectThresholdLevel;
  c.SleepEnable = sleepEnable ? 1 : 0;
}

void CPAContentsSimple::SetGcAvoidCondition(std::uint8_t conditionType, bool checkTV, std::uint16_t guardTV,
                                            bool checkOther, std::uint16_t guardOther, bool checkScan,
                                            std::uint16_t guardScan) {
  tagGcCpaAvoidCondition& c = m_condition.AvoidCondition;
  c.ConditionType = conditionType;
  c.CheckTV = checkTV ? 1 : 0;
  c.GuardTV = guardTV;
  c.CheckOther = checkOther ? 1 : 0;
  c.GuardOther = guardOther;
  c.CheckScan = checkScan ? 1 : 0;
  c.GuardScan = guardScan;
}

// An empty body takes 80 + 32 = 112 bytes, the 32 being the plan name field.
std::uint32_t CPAContentsSimple::GetSize() const { return sizeof m_condition + RestSize(); }

bool CPAContentsSimple::Load(BinaryReader& in, std::uint32_t targetBands, std::uint32_t tvChannels,
                             std::uint32_t otherDevices, std::uint32_t scanResults, std::uint32_t summeries,
                             std::uint32_t userDefines) {
  // The six counts must match the ones the body was saved with, because a wrong count shifts every
  // later read.
  try {
    in.ReadRecord(m_condition);
    LoadRest(in, targetBands, tvChannels, otherDevices, scanResults, summeries, userDefines);
    return true;
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<CPAContentsSimple::Load> <Error[%s]>", e.what());
    // Drops lists filled before the error, so the caller doesn't see half a plan.
    ResetContents();
    return false;
  }
}

bool CPAContentsSimple::Save(BinaryWriter& out) const {
  try {
    out.WriteRecord(m_condition);
    SaveRest(out);
    return true;
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<CPAContentsSimple::Save> <Error[%s]>", e.what());
    return false;
  }
}

void CPAContentsSimple::CopyFrom(CPAContents& other) {
  // Null when the other body has a different layout; the block here then stays as it is.
  if (auto* same = dynamic_cast<CPAContentsSimple*>(&other)) m_condition = same->m_condition;
  CPAContents::CopyFrom(other);
}

}  // namespace ctyx
