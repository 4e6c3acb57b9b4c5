// The file builder's full channel-plan body and its customs
// (testing/filebuilder/build_files.py: full_cpa_body, member_code_cpa_body
// and full_customs) as the host's classes hold them, for the channel-plan
// file's tests and the workspace's, which build on the same body.  Codes
// that are no members of their enumerations come back as the fallbacks
// unless memberCodes is set.
#pragma once

#include <cstdint>
#include <vector>

#include "bridge/Enumerations.h"
#include "bridge/GNF2CommonCPASetting.h"
#include "bridge/GNF2Custom.h"

namespace tessaly::testing {

// packed: the channel-plan file's body; otherwise the workspace's, whose
// general condition holds other numbers.
inline void SetFullChannelPlan(CorvaneTessalyEngine::GNF2CommonCPASetting& cpa, bool packed,
                               bool memberCodes) {
  using namespace CorvaneTessalyEngine;
  using L = TypeOfLocation;
  using D = TypeOfDestination;
  using B = TypeOfBandCode;
  GNF2CommonCPAGeneralCondition& gc = cpa.get_GeneralCondition();
  gc.set_ProgressStatus_Step2(true);
  gc.set_ProgressStatus_Step4(true);
  gc.set_ProgressStatus_Step5(true);
  gc.set_ProgressStatus_Step7(true);
  gc.set_ScanCondition_RepeatCount(packed ? 7 : 8);
  gc.set_ScanCondition_FrequencyInterval(packed ? 0x1234 : 0x2345);
  gc.set_ScanCondition_DetectThresholdLevel(packed ? 33 : 44);
  gc.set_ScanCondition_SleepEnable(true);
  gc.set_AvoidCondition_CondtionType(5);
  gc.set_AvoidCondition_GUARD_TV(packed ? 0x0102 : 0x0708);
  gc.set_AvoidCondition_CHECK_OTHER(false);
  gc.set_AvoidCondition_GUARD_OTHER(packed ? 0x0304 : 0x090A);
  gc.set_AvoidCondition_GUARD_SCAN(packed ? 0x0506 : 0x0B0C);
  gc.set_PlanType(packed ? 9 : 10);
  if (memberCodes) {
    cpa.AddTargetBand(L::Japan, D::J_JB, B::J_B_BAND);
    cpa.AddTargetBand(L::China, D::CN_CN2935W, B::CN_TV35);
    cpa.AddTVChannel(L::Japan, 8);
    cpa.AddTVChannel(L::NorthAmerica, 10);
    cpa.AddTVChannel(L::Europe, 12);
  } else {
    cpa.AddTargetBand(L::Japan, D::Unknown, B::J_B_BAND);
    cpa.AddTargetBand(L::China, D::Unknown, B::Unknown);
    cpa.AddTVChannel(L::Unknown, 8);
    cpa.AddTVChannel(L::Unknown, 10);
    cpa.AddTVChannel(L::Unknown, 12);
  }
  cpa.AddOtherWirelessDevice(470125000);
  cpa.AddOtherWirelessDevice(0xA1B2C3D4);
  cpa.AddScanResult(500000000, 0x55);
  cpa.AddScanResult(600000000, 200);
  if (memberCodes) {
    cpa.AddChannelPlanSummery(L::Europe, D::CE_W, B::CE_TV21_23, 16, 0x1718, 19);
    cpa.AddChannelPlanSummery(L::NorthAmerica, D::U_TV14_25, B::U_TV50_51, 23, 0x2425, 26);
  } else {
    cpa.AddChannelPlanSummery(L::Unknown, D::Unknown, B::Unknown, 16, 0x1718, 19);
    cpa.AddChannelPlanSummery(L::Unknown, D::Unknown, B::U_TV50_51, 23, 0x2425, 26);
  }
  cpa.set_Filename("Plan North Hall");
  cpa.get_UserDefineInformation().set_USER_DEFINE_FILE_NAME("user_freqs.csv");
  for (std::uint32_t f : {700000000u, 710000000u, 720000001u})
    cpa.get_UserDefineInformation().AddFrequency(f);
}

inline std::vector<CorvaneTessalyEngine::GNF2Custom> FullCustoms() {
  using namespace CorvaneTessalyEngine;
  using L = TypeOfLocation;
  using D = TypeOfDestination;
  GNF2Custom a(true, "", L::Europe, D::CE_W, 2);
  a.AddTvBand(true, 10, 11);
  a.AddTvBand(false, 12, 13);
  a.AddCustomGP(true, 0x21, {1000, 2000, 3000});
  a.AddCustomGP(false, 0x22, {4000, 5000, 6000});
  GNF2Custom c(true, "", L::Japan, D::J_WL, 255);
  c.AddTvBand(true, 0xFE, 0xFF);
  return {a, GNF2Custom(false, "", L::NorthAmerica, D::U_TV14_25, 7), c};
}

}  // namespace tessaly::testing
