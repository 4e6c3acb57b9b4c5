// One recorded second of a receiver channel: the data flag, the RF levels of
// the four antenna branches and of the diversity, and the QL value.
#pragma once

#include <cstdint>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"
#include "bridge/SRDRFStatisticalValue.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API SRDRFData {
 public:
  SRDRFData() = default;
  SRDRFData(TypeOfStatusDataFlag DataFlag, const SRDRFStatisticalValue& RF_a,
            const SRDRFStatisticalValue& RF_b, const SRDRFStatisticalValue& RF_c,
            const SRDRFStatisticalValue& RF_d, const SRDRFStatisticalValue& RF_diversity, std::uint16_t QL)
      : m_DataFlag(DataFlag),
        m_RF_a_branch(RF_a),
        m_RF_b_branch(RF_b),
        m_RF_c_branch(RF_c),
        m_RF_d_branch(RF_d),
        m_RF_diversity(RF_diversity),
        m_QL(QL) {}

  TYX_PROPERTY(TypeOfStatusDataFlag, DataFlag, TypeOfStatusDataFlag::Disable)
  TYX_PROPERTY(SRDRFStatisticalValue, RF_a_branch, {})
  TYX_PROPERTY(SRDRFStatisticalValue, RF_b_branch, {})
  TYX_PROPERTY(SRDRFStatisticalValue, RF_c_branch, {})
  TYX_PROPERTY(SRDRFStatisticalValue, RF_d_branch, {})
  TYX_PROPERTY(SRDRFStatisticalValue, RF_diversity, {})
  TYX_PROPERTY(std::uint16_t, QL, 0)

  bool operator==(const SRDRFData&) const = default;
};

}  // namespace CorvaneTessalyEngine
