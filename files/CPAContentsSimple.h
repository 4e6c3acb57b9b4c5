// The channel-plan body of stand-alone channel-plan files, with the packed
// 80-byte general condition.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/CPAContentsLayout.h"
#include "foundation/Export.h"

namespace ctyx {

#pragma pack(push, 1)

// General condition bytes 16 to 31.
struct tagGcCpaScanCondition {
  std::uint8_t RepeatCount;
  // No padding byte comes before this, so it sits at offset 17, against 18 in the GNF layout.
  std::uint16_t FrequencyInterval;
  std::uint8_t DetectThresholdLevel;
  std::uint8_t SleepEnable;
  std::uint8_t reserved[11];
};

// General condition bytes 32 to 63.
struct tagGcCpaAvoidCondition {
  std::uint8_t ConditionType;
  // Fills offsets 33 to 47, so CheckTV falls at 48.
  std::uint8_t reserved1[15];
  std::uint8_t CheckTV;
  std::uint16_t GuardTV;
  std::uint8_t CheckOther;
  // Follows CheckOther directly: offsets 52 and 53, with CheckScan at 54 and GuardScan at 55.
  std::uint16_t GuardOther;
  std::uint8_t CheckScan;
  std::uint16_t GuardScan;
  std::uint8_t reserved2[7];
};

// The sizes add up to 16 + 16 + 32 + 1 + 15 = 80 bytes, which are read and written as one raw
// block.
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
// Fix the saved format at build time: a field added without shrinking a reserved array would shift
// those after it.
static_assert(offsetof(tagCpaGeneralCondition, ScanCondition) == 16);
static_assert(offsetof(tagCpaGeneralCondition, AvoidCondition) == 32);
static_assert(offsetof(tagCpaGeneralCondition, AvoidCondition.CheckTV) == 48);
static_assert(offsetof(tagCpaGeneralCondition, AvoidCondition.GuardScan) == 55);
static_assert(offsetof(tagCpaGeneralCondition, PlanType) == 64);

extern template class TESSALY_API CPAContentsLayout<tagCpaGeneralCondition>;

class TESSALY_API CPAContentsSimple : public CPAContentsLayout<tagCpaGeneralCondition> {
 public:
  // The name appears in the Load and Save error lines, which is how a log tells the two layouts
  // apart.
  CPAContentsSimple() : CPAContentsLayout("CPAContentsSimple") {}
};

}  // namespace ctyx
