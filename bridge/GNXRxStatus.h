// One receive channel's Rx record as the host sees it.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/BridgeExport.h"
#include "bridge/Enumerations.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

// Holds one channel's receive values as independent properties, plus read-only flags computed from
// two alert bytes. The flags have no storage: each getter shifts RX_ALERT or MASKED_RX_ALERT and
// tests one bit at the time of the call, so writing the byte updates its flags at once and none
// can be set alone. Both bytes use the same layout for bits 0 to 6 but are stored separately, and
// nothing here derives one from the other. Setters store what they are given, without checks.
class TESSALY_CLR_API GNXRxStatus {
 public:
  // Bits 0 to 6 have a flag below; bit 7 has none and shows only in the raw byte. For example,
  // 0x12 has bits 1 and 4 set, so Has_BATT_LEVEL_LowAlert and HasEncryptionUnmatchAlert read true
  // and the other five false. The flag lines depend on this exact name, since the macro pastes it
  // into m_RX_ALERT.
  TYX_PROPERTY(std::uint8_t, RX_ALERT, 0)
  TYX_BIT(Has_AF_PEAK_Alert, RX_ALERT, 0)
  TYX_BIT(Has_BATT_LEVEL_LowAlert, RX_ALERT, 1)
  TYX_BIT(Has_RF_LEVEL_LowAlert, RX_ALERT, 2)
  TYX_BIT(Has_QL_LowAlert, RX_ALERT, 3)
  TYX_BIT(HasEncryptionUnmatchAlert, RX_ALERT, 4)
  TYX_BIT(Has_RF_LEVEL_OverAlert, RX_ALERT, 5)
  TYX_BIT(HasCodecModeUnmatchAlert, RX_ALERT, 6)
  TYX_PROPERTY(std::uint8_t, MASKED_RX_ALERT, 0)
  TYX_BIT(Has_AF_PEAK_MaskedAlert, MASKED_RX_ALERT, 0)
  TYX_BIT(Has_BATT_LEVEL_LowMaskedAlert, MASKED_RX_ALERT, 1)
  TYX_BIT(Has_RF_LEVEL_LowMaskedAlert, MASKED_RX_ALERT, 2)
  TYX_BIT(Has_QL_LowMaskedAlert, MASKED_RX_ALERT, 3)
  TYX_BIT(HasEncryptionUnmatchMaskedAlert, MASKED_RX_ALERT, 4)
  TYX_BIT(Has_RF_LEVEL_OverMaskedAlert, MASKED_RX_ALERT, 5)
  TYX_BIT(HasCodecModeUnmatchMaskedAlert, MASKED_RX_ALERT, 6)
  TYX_PROPERTY(std::uint8_t, RX_ERROR, 0)
  TYX_PROPERTY(TypeOfScanMode, ScanMode, TypeOfScanMode::STOP)
  TYX_PROPERTY(TypeOfDiversitySel, DIVERSITY_SEL, TypeOfDiversitySel::NO_FUNCTION)
  TYX_PROPERTY(std::uint8_t, RSSI_SEL, 0)
  TYX_PROPERTY(std::uint8_t, RSSI_a, 0)
  TYX_PROPERTY(std::uint8_t, RSSI_b, 0)
  TYX_PROPERTY(std::uint8_t, RSSI_c, 0)
  TYX_PROPERTY(std::uint8_t, RSSI_d, 0)
  TYX_PROPERTY(std::uint16_t, QL, 0)
  TYX_PROPERTY(std::uint8_t, AF_LEVEL, 0)
  TYX_PROPERTY(std::uint8_t, GP, 0)
  TYX_PROPERTY(std::uint16_t, CH, 0)
  TYX_PROPERTY(TypeOfEncryptionMode, EncryptionMode, TypeOfEncryptionMode::Unknown)
  TYX_PROPERTY(std::string, PASSWORD, {})
  TYX_PROPERTY(TypeOfBalOutLevel, BalOutLevel, TypeOfBalOutLevel::Unknown)
  TYX_PROPERTY(std::uint8_t, AF_PEAK_LEVEL, 0)
  TYX_PROPERTY(std::uint8_t, RSSI_DIVER_MAX_HOLD, 0)
  TYX_PROPERTY(std::uint8_t, RSSI_DIVER_MIN_HOLD, 0)
  TYX_PROPERTY(std::uint8_t, RSSI_a_MAX_HOLD, 0)
  TYX_PROPERTY(std::uint8_t, RSSI_a_MIN_HOLD, 0)
  TYX_PROPERTY(std::uint8_t, RSSI_b_MAX_HOLD, 0)
  TYX_PROPERTY(std::uint8_t, RSSI_b_MIN_HOLD, 0)
  TYX_PROPERTY(std::uint8_t, RSSI_c_MAX_HOLD, 0)
  TYX_PROPERTY(std::uint8_t, RSSI_c_MIN_HOLD, 0)
  TYX_PROPERTY(std::uint8_t, RSSI_d_MAX_HOLD, 0)
  TYX_PROPERTY(std::uint8_t, RSSI_d_MIN_HOLD, 0)
  TYX_PROPERTY(std::string, ZSN_IP_ADDRESS, {})
  TYX_PROPERTY(TypeOfUnbalOutAtt, UnbalOutAtt, TypeOfUnbalOutAtt::Unknown)
  TYX_PROPERTY(TypeOfGroundLift, GroundLift, TypeOfGroundLift::Unknown)
  TYX_PROPERTY(TypeOfCodecMode, CodecMode, TypeOfCodecMode::Unknown)
  TYX_PROPERTY(TypeOfBandCode, BandCode, TypeOfBandCode::Unknown)
  TYX_PROPERTY(std::uint8_t, AF_OUTPUT_Setting, 0)
  TYX_PROPERTY(std::uint8_t, MAIN_OUT_LEVEL, 0)
  TYX_PROPERTY(TypeOfAutoFreqChangeSetup, AUTO_FREQ_CHANGE_STATUS, TypeOfAutoFreqChangeSetup::NO_FUNCTION)
};

}  // namespace CorvaneTessalyEngine
