// The part of a channel-plan body that follows the layout of its general
// condition.  Both layouts name the same fields at different offsets, so one
// template serves CPAContentsSimple and CPAContentsGNF; the class name it is
// given names the class in its log lines.
#pragma once

#include <cstdint>

#include "files/CPAContents.h"
#include "foundation/Export.h"

namespace ctyx {

template <class Condition>
class TESSALY_API CPAContentsLayout : public CPAContents {
 public:
  using ScanCondition = decltype(Condition::ScanCondition);
  using AvoidCondition = decltype(Condition::AvoidCondition);

  using CPAContents::GetGcProgressStatus;
  tagGcProgressStatus& GetGcProgressStatus() override { return m_condition.ProgressStatus; }
  void SetGcScanCondition(std::uint8_t repeatCount, std::uint16_t frequencyInterval,
                          std::uint8_t detectThresholdLevel, bool sleepEnable) override;
  void SetGcAvoidCondition(std::uint8_t conditionType, bool checkTV, std::uint16_t guardTV, bool checkOther,
                           std::uint16_t guardOther, bool checkScan, std::uint16_t guardScan) override;
  int GetGcPlanType() const override { return m_condition.PlanType; }
  void SetGcPlanType(int planType) override { m_condition.PlanType = static_cast<std::uint8_t>(planType); }

  std::uint32_t GetSize() const override { return sizeof m_condition + RestSize(); }
  bool Load(BinaryReader& in, std::uint32_t targetBands, std::uint32_t tvChannels, std::uint32_t otherDevices,
            std::uint32_t scanResults, std::uint32_t summeries, std::uint32_t userDefines) override;
  bool Save(BinaryWriter& out) const override;
  void CopyFrom(CPAContents& other) override;

  const Condition& GetGeneralCondition() const { return m_condition; }
  const ScanCondition& GetGcScanCondition() const { return m_condition.ScanCondition; }
  const AvoidCondition& GetGcAvoidCondition() const { return m_condition.AvoidCondition; }

 protected:
  // The defaults of a new plan.
  explicit CPAContentsLayout(const char* className);

 private:
  const char* m_className;
  Condition m_condition;
};

}  // namespace ctyx
