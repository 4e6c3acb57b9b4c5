/*
 * Loads and saves the display setting as one 32-byte record, reserved bytes included, and reports
 * a failed read or write by a log line and false.
 */
#include "files/GNF2FileCommonGPCHDisplaySetting.h"

#include <cstring>
#include <exception>

#include "files/BinaryReader.h"
#include "foundation/Logger.h"

namespace ctyx {

GNF2FileCommonGPCHDisplaySetting::GNF2FileCommonGPCHDisplaySetting() {
  // Clears the reserved bytes too, since Save writes the whole record.
  std::memset(&m_data, 0, sizeof m_data);
  // A new object starts with 1, not 0, until a load or SetSetting replaces it.
  m_data.Setting = 1;
}

bool GNF2FileCommonGPCHDisplaySetting::Load(BinaryReader& in) {
  try {
    in.ReadRecord(m_data);
    return true;
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<GNF2FileCommonGPCHDisplaySetting::Load> <Error[%s]>", e.what());
    return false;
  }
}

bool GNF2FileCommonGPCHDisplaySetting::Save(BinaryWriter& out) const {
  try {
    out.WriteRecord(m_data);
    return true;
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<GNF2FileCommonGPCHDisplaySetting::Save> <Error[%s]>", e.what());
    return false;
  }
}

}  // namespace ctyx
