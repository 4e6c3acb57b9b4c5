// A label of a workspace: the text the host shows for a receiver channel.
#pragma once

#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API GNF2Label {
 public:
  GNF2Label() = default;
  GNF2Label(std::string IP_ADDRESS, TypeOfChannel CH, std::string LABEL_NAME)
      : m_IP_ADDRESS(std::move(IP_ADDRESS)), m_CH(CH), m_LABEL_NAME(std::move(LABEL_NAME)) {}

  TYX_PROPERTY(std::string, IP_ADDRESS, {})
  TYX_PROPERTY(TypeOfChannel, CH, TypeOfChannel::CH_Unspecified)
  TYX_PROPERTY(std::string, LABEL_NAME, {})

  bool operator==(const GNF2Label&) const = default;
};

}  // namespace CorvaneTessalyEngine
