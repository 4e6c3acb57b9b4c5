// The bit set that names the parts of a device a poll found changed.
#pragma once

#include <cstdint>

#include "devices/model/TyxTypes.h"

namespace ctyx {

enum ModifiedInfoMask : std::uint32_t {
  MIM_None = 0,
  MIM_BasicInfo = 0x1,
  MIM_CommonStatus = 0x10,
  MIM_RxStatusCH1 = 0x100,
  MIM_RmStatusCH1 = 0x200,
  MIM_MetaDataCH1 = 0x400,
  MIM_RxStatusCH2 = 0x1000,
  MIM_RmStatusCH2 = 0x2000,
  MIM_MetaDataCH2 = 0x4000,
  MIM_ZQReceiver = 0x10000,
  MIM_QHSlot = 0x100000,  // the charging slots of a charger
};

// The record bits of one receive channel: channel 1 has its own bits, every
// other channel number counts as channel 2 (as its records report).
constexpr std::uint32_t MaskRxStatus(Channel ch) { return ch == CH_1 ? MIM_RxStatusCH1 : MIM_RxStatusCH2; }
constexpr std::uint32_t MaskRmStatus(Channel ch) { return ch == CH_1 ? MIM_RmStatusCH1 : MIM_RmStatusCH2; }
constexpr std::uint32_t MaskMetaData(Channel ch) { return ch == CH_1 ? MIM_MetaDataCH1 : MIM_MetaDataCH2; }

}  // namespace ctyx
