// The workspace's load-setting shortcuts: a mode and the receivers it names.
#pragma once

#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/GNF2CommonLoadSettingShortcutData.h"
#include "bridge/ManagedList.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

// Keeps a mode number and a list of receiver entries, which AddData builds from plain values. The
// mode, 1 by default, does not limit or alter the list here.
class TESSALY_CLR_API GNF2CommonLoadSettingShortcut {
 public:
  TYX_PROPERTY(int, Load_setting_mode, 1)

  int CountData() const { return m_data.Count(); }
  // Null for an index out of range.
  GNF2CommonLoadSettingShortcutData* GetAtData(int index) { return m_data.At(index); }
  const GNF2CommonLoadSettingShortcutData* GetAtData(int index) const { return m_data.At(index); }
  // The address is taken by value and moved on into the entry, which avoids a second copy of the
  // text.
  bool AddData(std::string IPAddressOfGNX, bool GNX_Check, bool CH1_Check, bool CH2_Check) {
    return m_data.Append(
        GNF2CommonLoadSettingShortcutData(std::move(IPAddressOfGNX), GNX_Check, CH1_Check, CH2_Check));
  }

  bool operator==(const GNF2CommonLoadSettingShortcut&) const = default;

 private:
  ManagedList<GNF2CommonLoadSettingShortcutData> m_data;
};

}  // namespace CorvaneTessalyEngine
