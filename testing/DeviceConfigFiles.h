// Device configuration files for tests, as the engine reads them: an XML
// declaration and one ROOTDOC element around the keys.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace tessaly::testing {

inline void WriteDeviceConfig(const std::filesystem::path& file, const std::string& keys) {
  std::ofstream(file, std::ios::binary) << "<?xml version=\"1.0\"?>\n<ROOTDOC>" << keys << "</ROOTDOC>\n";
}

// The files that the façade's and the host's lookups read: a receiver of
// locations 1 and 3 (model 0x10, a name with blanks about it), a
// transmitter's power table with an empty entry, and two transmitter types.
inline void WriteLookupSamples(const std::filesystem::path& folder) {
  WriteDeviceConfig(folder / "K20.gnx",
                    "<Location>1, 3</Location><TYPE_NAME> GNX K20 </TYPE_NAME><MODEL_CODE>0x10</MODEL_CODE>");
  WriteDeviceConfig(
      folder / "TX1.GNZ",
      "<RF_POWER_TABLE_RANGE>3</RF_POWER_TABLE_RANGE><RF_POWER_TABLE>10,,20, 30</RF_POWER_TABLE>");
  WriteDeviceConfig(folder / "Other.egn",
                    "<TRANSMITTER_TYPE_RANGE>2</TRANSMITTER_TYPE_RANGE>"
                    "<TRANSMITTER_TYPE_TABLE>TYPE A, TYPE B</TRANSMITTER_TYPE_TABLE>");
}

}  // namespace tessaly::testing
