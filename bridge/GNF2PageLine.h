// One line slot of a workspace page: a receiver address and channel.
#pragma once

#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API GNF2PageLine {
 public:
  GNF2PageLine() = default;
  GNF2PageLine(std::string IP_ADDRESS, TypeOfChannel CH) : m_IP_ADDRESS(std::move(IP_ADDRESS)), m_CH(CH) {}

  TYX_PROPERTY(std::string, IP_ADDRESS, {})
  TYX_PROPERTY(TypeOfChannel, CH, TypeOfChannel::CH_Unspecified)

  bool operator==(const GNF2PageLine&) const = default;
};

}  // namespace CorvaneTessalyEngine
