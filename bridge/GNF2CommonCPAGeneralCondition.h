// The channel-plan adviser's general condition: progress of its steps, the
// scan and avoid conditions and the plan type.
#pragma once

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

// Gathers the adviser's step flags, scan condition, avoid condition and plan type into one
// comparable value. The members are independent: clearing AvoidCondition_CHECK_TV leaves
// AvoidCondition_GUARD_TV at its number.
class TESSALY_CLR_API GNF2CommonCPAGeneralCondition {
 public:
  // The flags start at step 2, and step 1 has none. Several defaults below are not zero (interval
  // 125, guards 250, 500 and 125), so code that fills only some members keeps these values for the
  // rest.
  TYX_PROPERTY(bool, ProgressStatus_Step2, false)
  TYX_PROPERTY(bool, ProgressStatus_Step3, false)
  TYX_PROPERTY(bool, ProgressStatus_Step4, false)
  TYX_PROPERTY(bool, ProgressStatus_Step5, false)
  TYX_PROPERTY(bool, ProgressStatus_Step6, false)
  TYX_PROPERTY(bool, ProgressStatus_Step7, false)
  TYX_PROPERTY(int, ScanCondition_RepeatCount, 1)
  TYX_PROPERTY(int, ScanCondition_FrequencyInterval, 125)
  TYX_PROPERTY(int, ScanCondition_DetectThresholdLevel, 20)
  TYX_PROPERTY(bool, ScanCondition_SleepEnable, false)
  TYX_PROPERTY(int, AvoidCondition_CondtionType, 2)
  TYX_PROPERTY(bool, AvoidCondition_CHECK_TV, true)
  TYX_PROPERTY(int, AvoidCondition_GUARD_TV, 250)
  TYX_PROPERTY(bool, AvoidCondition_CHECK_OTHER, true)
  TYX_PROPERTY(int, AvoidCondition_GUARD_OTHER, 500)
  TYX_PROPERTY(bool, AvoidCondition_CHECK_SCAN, true)
  TYX_PROPERTY(int, AvoidCondition_GUARD_SCAN, 125)
  TYX_PROPERTY(int, PlanType, 1)

  bool operator==(const GNF2CommonCPAGeneralCondition&) const = default;
};

}  // namespace CorvaneTessalyEngine
