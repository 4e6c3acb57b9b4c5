// The channel-plan body of stand-alone channel-plan files, with the packed
// 80-byte general condition.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/CPAContents.h"
#include "foundation/Export.h"

namespace ctyx {

#pragma pack(push, 1)

// General condition bytes 16 to 31.
struct tagGcCpaScanCondition {
  std::uint8_t RepeatCount;
  std::uint16_t FrequencyInterval;
  std::uint8_t DetectThresholdLevel;
  std::uint8_t SleepEnable;
  std::uint8_t reserved[11];
};

// General condition bytes 32 to 63.
struct tagGcCpaAvoidCondition {
  std::uint8_t ConditionType;
  std::uint8_t reserved1[15];
  std::uint8_t CheckTV;
  std::uint16_t GuardTV;
  std::uint8_t CheckOther;
  std::uint16_t GuardOther;
  std::uint8_t CheckScan;
  std::uint16_t GuardScan;
  std::uint8_t reserved2[7];
};

struct tagCpaGeneralCondition {
  tagGcProgressStatus ProgressStatus;
  tagGcCpaScanCondition ScanCondition;
  tagGcCpaAvoidCondition AvoidCondition;
  std::uint8_t PlanType;
  std::uint8_t reserved[15];
};

#pragma pack(pop)

static_assert(sizeof(tagGcCpaScanCondition) == 16);
static_assert(sizeof(tagGcCpaAvoidCondition) == 32);
static_assert(sizeof(tagCpaGeneralCondition) == 80);
static_assert(offsetof(tagCpaGeneralCondition, ScanCondition) == 16);
static_assert(offsetof(tagCpaGeneralCondition, AvoidCondition) == 32);
static_assert(offsetof(tagCpaGeneralCondition, AvoidCondition.CheckTV) == 48);
static_assert(offsetof(tagCpaGeneralCondition, AvoidCondition.GuardScan) == 55);
static_assert(offsetof(tagCpaGeneralCondition, PlanType) == 64);

class TESSALY_API CPAContentsSimple : public CPAContents {
 public:
  CPAContentsSimple();

  using CPAContents::GetGcProgressStatus;
  tagGcProgressStatus& GetGcProgressStatus() override { return m_condition.ProgressStatus; }
  void SetGcScanCondition(std::uint8_t repeatCount, std::uint16_t frequencyInterval,
                          std::uint8_t detectThresholdLevel, bool sleepEnable) override;
  void SetGcAvoidCondition(std::uint8_t conditionType, bool checkTV, std::uint16_t guardTV, bool checkOther,
                           std::uint16_t guardOther, bool checkScan, std::uint16_t guardScan) override;
  int GetGcPlanType() const override { return m_condition.PlanType; }
  void SetGcPlanType(int planType) override { m_condition.PlanType = static_cast<std::uint8_t>(planType); }

  std::uint32_t GetSize() const override;
  bool Load(BinaryReader& in, std::uint32_t targetBands, std::uint32_t tvChannels, std::uint32_t otherDevices,
            std::uint32_t scanResults, std::uint32_t summeries, std::uint32_t userDefines) override;
  bool Save(BinaryWriter& out) const override;
  void CopyFrom(CPAContents& other) override;

  const tagCpaGeneralCondition& GetGeneralCondition() const { return m_condition; }
  const tagGcCpaScanCondition& GetGcScanCondition() const { return m_condition.ScanCondition; }
  const tagGcCpaAvoidCondition& GetGcAvoidCondition() const { return m_condition.AvoidCondition; }

 private:
  tagCpaGeneralCondition m_condition;
};

}  // namespace ctyx
