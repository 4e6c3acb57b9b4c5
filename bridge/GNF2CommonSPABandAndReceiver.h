// A band of the spectrum analyser and the receiver that scans it.
#pragma once

#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API GNF2CommonSPABandAndReceiver {
 public:
  GNF2CommonSPABandAndReceiver() = default;
  GNF2CommonSPABandAndReceiver(TypeOfBandCode BandCode, std::string ReceiverIPAddress)
      : m_BandCode(BandCode), m_ReceiverIPAddress(std::move(ReceiverIPAddress)) {}

  TYX_PROPERTY(TypeOfBandCode, BandCode, TypeOfBandCode::Unknown)
  TYX_PROPERTY(std::string, ReceiverIPAddress, {})

  bool operator==(const GNF2CommonSPABandAndReceiver&) const = default;
};

}  // namespace CorvaneTessalyEngine
