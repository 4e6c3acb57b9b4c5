// The channel-plan body of the workspace common block, with the 84-byte
// general condition.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/CPAContentsLayout.h"
#include "foundation/Export.h"

namespace ctyx {

#pragma pack(push, 1)

// General condition bytes 16 to 32.
struct tagGcGnfScanCondition {
  std::uint8_t RepeatCount;
  // Puts FrequencyInterval at the even offset 16 + 2 = 18.
  std::uint8_t reserved1;
  std::uint16_t FrequencyInterval;
  std::uint8_t DetectThresholdLevel;
  std::uint8_t SleepEnable;
  // Brings the struct to 17 bytes, so the avoid condition starts at the odd offset 33.
  std::uint8_t reserved2[11];
};

// General condition bytes 33 to 66.
struct tagGcGnfAvoidCondition {
  std::uint8_t ConditionType;
  std::uint8_t reserved1[15];
  std::uint8_t CheckTV;
  std::uint16_t GuardTV;
  std::uint8_t CheckOther;
  // With this byte at offset 53, GuardOther starts at 54; reserved3 at 57 does the same for
  // GuardScan at 58.
  std::uint8_t reserved2;
  std::uint16_t GuardOther;
  std::uint8_t CheckScan;
  std::uint8_t reserved3;
  std::uint16_t GuardScan;
  std::uint8_t reserved4[7];
};

// The parts add up to 16 + 17 + 34 + 1 + 16 = 84 bytes. The struct is read and written whole, so
// moving a field changes the saved format.
struct tagGnfGeneralCondition {
  tagGcProgressStatus ProgressStatus;
  tagGcGnfScanCondition ScanCondition;
  tagGcGnfAvoidCondition AvoidCondition;
  std::uint8_t PlanType;
  std::uint8_t reserved[16];
};

#pragma pack(pop)

static_assert(sizeof(tagGcGnfScanCondition) == 17);
static_assert(sizeof(tagGcGnfAvoidCondition) == 34);
static_assert(sizeof(tagGnfGeneralCondition) == 84);
static_assert(offsetof(tagGnfGeneralCondition, ScanCondition.FrequencyInterval) == 18);
static_assert(offsetof(tagGnfGeneralCondition, ScanCondition.SleepEnable) == 21);
static_assert(offsetof(tagGnfGeneralCondition, AvoidCondition) == 33);
static_assert(offsetof(tagGnfGeneralCondition, AvoidCondition.CheckTV) == 49);
static_assert(offsetof(tagGnfGeneralCondition, AvoidCondition.GuardOther) == 54);
static_assert(offsetof(tagGnfGeneralCondition, AvoidCondition.GuardScan) == 58);
static_assert(offsetof(tagGnfGeneralCondition, PlanType) == 67);

// Files that include this header link to the instantiation in CPAContentsLayout.cpp, where the
// member definitions are.
extern template class TESSALY_API CPAContentsLayout<tagGnfGeneralCondition>;

class TESSALY_API CPAContentsGNF : public CPAContentsLayout<tagGnfGeneralCondition> {
 public:
  CPAContentsGNF() : CPAContentsLayout("CPAContentsGNF") {}
};

}  // namespace ctyx
