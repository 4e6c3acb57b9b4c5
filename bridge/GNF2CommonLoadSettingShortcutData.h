// One load-setting shortcut: a receiver and which of its parts to load.
#pragma once

#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

// Joins a receiver's address with three independent load flags, all false by default, so a default
// entry selects nothing.
class TESSALY_CLR_API GNF2CommonLoadSettingShortcutData {
 public:
  GNF2CommonLoadSettingShortcutData() = default;
  // The flags run receiver, channel 1, channel 2. As all are bool, the compiler cannot catch a
  // swapped pair.
  GNF2CommonLoadSettingShortcutData(std::string IPAddressOfGNX, bool GNX_Check, bool CH1_Check,
                                    bool CH2_Check)
      : m_IPAddressOfGNX(std::move(IPAddressOfGNX)),
        m_GNX_Check(GNX_Check),
        m_CH1_Check(CH1_Check),
        m_CH2_Check(CH2_Check) {}

  TYX_PROPERTY(std::string, IPAddressOfGNX, {})
  TYX_PROPERTY(bool, GNX_Check, false)
  TYX_PROPERTY(bool, CH1_Check, false)
  TYX_PROPERTY(bool, CH2_Check, false)

  bool operator==(const GNF2CommonLoadSettingShortcutData&) const = default;
};

}  // namespace CorvaneTessalyEngine
