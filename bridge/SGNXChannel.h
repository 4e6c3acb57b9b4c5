// One receive channel of a receiver setting file.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

// Plain value record for the settings of one channel, compared member by member; SGNX holds two of
// them. Enum values start as Unknown, numbers as zero and strings empty, until a load or a setter
// fills them. A saved record keeps 16 characters of the tuner name and 8 of the password, so
// longer text comes back shortened.
class TESSALY_CLR_API SGNXChannel {
 public:
  TYX_PROPERTY(std::string, TUNER_NAME, {})
  TYX_PROPERTY(std::uint8_t, GP, 0)
  TYX_PROPERTY(std::uint16_t, CH, 0)
  TYX_PROPERTY(TypeOfEncryptionMode, ENCRYPTION_MODE, TypeOfEncryptionMode::Unknown)
  // The channel's encryption password, at most 8 characters.
  TYX_PROPERTY(std::string, PASSWORD, {})
  TYX_PROPERTY(TypeOfAnalogOutputLevel, ANALOG_OUTPUT_LEVEL, TypeOfAnalogOutputLevel::Unknown)
  TYX_PROPERTY(TypeOfUnbalOutAtt, UNBAL_Out, TypeOfUnbalOutAtt::Unknown)
  TYX_PROPERTY(TypeOfGroundLift, Grand_Lift, TypeOfGroundLift::Unknown)
  TYX_PROPERTY(TypeOfCodecMode, Codec, TypeOfCodecMode::Unknown)
  TYX_PROPERTY(TypeOfBandCode, BAND_CODE, TypeOfBandCode::Unknown)
  TYX_PROPERTY(std::uint8_t, AF_Output, 0)
  TYX_PROPERTY(std::uint8_t, MAIN_OUT_LEVEL, 0)
  TYX_PROPERTY(TypeOfRmSetting, RM_SETTING, TypeOfRmSetting::Unknown)

  bool operator==(const SGNXChannel&) const = default;
};

}  // namespace CorvaneTessalyEngine
