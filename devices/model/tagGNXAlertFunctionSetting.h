// The 20-byte alert-function block of receivers and hubs: which alerts the
// unit raises. Sent as it is by the alert-function setting commands and kept
// inside the common status blocks.
#pragma once

#include <cstdint>

#include "foundation/Export.h"

namespace ctyx {

class ModifiedDeviceInfo;

#pragma pack(push, 1)
struct tagGNXAlertFunctionSetting {
  std::uint8_t RF_low;
  std::uint8_t RF_over;
  std::uint8_t QL_low;
  std::uint8_t AF_peak;
  std::uint8_t Transmitter_battery_low;
  std::uint8_t Encryption_unmatch;
  std::uint8_t External_word_sync;
  std::uint8_t Codec_mode_unmatch;
  std::uint8_t reserved[12];  // carried unchanged; never compared nor reported
};
#pragma pack(pop)
static_assert(sizeof(tagGNXAlertFunctionSetting) == 20);

// Property names of the eight enable flags, in block order.
inline constexpr const char* kAlertFunctionFlagNames[8] = {"RF_low",
                                                           "RF_over",
                                                           "QL_low",
                                                           "AF_peak",
                                                           "Transmitter_battery_low",
                                                           "Encryption_unmatch",
                                                           "External_word_sync",
                                                           "Codec_mode_unmatch"};

// Over the first eight bytes of two alert-function blocks: each flag of newer
// that differs from stored is copied into stored and added to changes as an
// unsigned char item keyed prefix + flag name, in block order.
TESSALY_API void UpdateAlertFunctionSetting(const char* prefix, const std::uint8_t* newer,
                                            std::uint8_t* stored, ModifiedDeviceInfo& changes);

}  // namespace ctyx
