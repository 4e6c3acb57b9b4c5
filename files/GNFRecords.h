// The fixed-size records of workspace files and single-device setting files.
// Each is a little-endian byte image written exactly as it lies in memory;
// every byte that no field names is 0.  IPv4 addresses are four bytes, first
// octet first; texts are fixed-width and NUL-padded (a full field has no NUL).
#pragma once

#include <cstddef>
#include <cstdint>

#include "devices/model/tagGNXAlertFunctionSetting.h"

namespace ctyx {

#pragma pack(push, 1)

// Receiver part of a receiver channel block.
struct tagDIOPropGNXChRxSetting {
  char TUNER_NAME[16];  // never filled by the engine's builders
  std::uint8_t GP;
  std::uint16_t CH;  // little-endian here, high byte first in the Rx record
  std::uint8_t ENCRYPTION_MODE;
  char PASSWORD[8];
  std::uint8_t ANALOG_OUTPUT_LEVEL;
  std::uint8_t UNBAL_Out;
  std::uint8_t Grand_Lift;
  std::uint8_t Codec;
  std::uint8_t BAND_CODE;
  std::uint8_t AF_Output;
  std::uint8_t MAIN_OUT_LEVEL;
  std::uint8_t reserved[30];
};

// Transmitter part of a receiver channel block; also the record of the
// single-transmitter setting file.
struct tagDIOPropGNXChTxSetting {
  std::uint8_t reserved1[30];
  std::uint8_t TransmitterType;
  std::uint8_t reserved2[33];
  char TX_NAME[16];
  std::uint8_t POWER_SAVE;
  std::uint8_t RF_POWER[2];  // the device's order: high byte first (version 2 files: low byte first)
  std::uint8_t INPUT_LEVEL;
  std::int8_t ATT_Status;
  std::uint8_t LCF;  // low-cut frequency / 5
  std::uint8_t PHANTOM;
  std::uint8_t Time_hour;
  std::uint8_t Time_minutes;
  std::uint8_t Internal_SG;
  std::uint8_t Lock;  // ctyx::TxLock
  std::uint8_t Power_SW_State;
  std::uint8_t BatteryDisplay;
  std::uint8_t reserved3[36];
};

// Remote-control part of a receiver channel block.
struct tagDIOPropGNXChRmSetting {
  std::uint8_t RM_SETTING;
  std::uint8_t reserved[63];
};

struct tagDIOPropGNXCh {
  tagDIOPropGNXChRxSetting Rx;
  tagDIOPropGNXChTxSetting Tx;
  tagDIOPropGNXChRmSetting Rm;
};

// The 80-byte head of a version-2 receiver record.
struct tagDIOPropGNX2Common {
  std::uint8_t Index;
  std::uint8_t MODEL_CODE;
  std::uint8_t IP_ADDRESS[4];
  std::uint8_t SIMUKE_CODE;  // Destination
  std::uint8_t SUB_FLAG;     // 1: the receiver of a hub slot
  std::uint8_t reserved1[8];
  char RECEIVER_NAME[16];
  std::uint8_t WORD_SYNC_SETTING;
  std::uint8_t ANT_ATT_a;
  std::uint8_t ANT_ATT_b;
  std::uint8_t ANT_DC_OUT;
  std::uint8_t BAND_CODE;
  std::uint8_t DELAY_ADJUST;
  tagGNXAlertFunctionSetting ALERT_FUNCTION_SETTING;
  std::uint8_t BAND_BLOCK_CODE;
  std::uint8_t QL_Sensitivity;
  std::uint8_t reserved2[20];
};

// The 160-byte head of a version-3 receiver record: bytes 0 to 59 as in
// version 2, then the fields of the four-antenna receiver.
struct tagDIOPropGNX3Common {
  std::uint8_t Index;
  std::uint8_t MODEL_CODE;
  std::uint8_t IP_ADDRESS[4];
  std::uint8_t SIMUKE_CODE;
  std::uint8_t SUB_FLAG;
  std::uint8_t reserved1[8];
  char RECEIVER_NAME[16];
  std::uint8_t WORD_SYNC_SETTING;
  std::uint8_t ANT_ATT_a;
  std::uint8_t ANT_ATT_b;
  std::uint8_t ANT_DC_OUT;
  std::uint8_t BAND_CODE;
  std::uint8_t DELAY_ADJUST;
  tagGNXAlertFunctionSetting ALERT_FUNCTION_SETTING;
  std::uint8_t BAND_BLOCK_CODE;
  std::uint8_t QL_Sensitivity;
  char DANTE_ID[32];
  std::uint8_t ANT_ATT_c;
  std::uint8_t ANT_ATT_d;
  std::uint8_t DIVERSITY_SETTING;
  std::uint8_t MONITORING_MODE;
  std::uint8_t SUBOUT_SELECT;
  std::uint8_t RX_SETTING_LOCK;  // before the output swap, the reverse of the status record
  std::uint8_t OUTPUT_SWAP;
  std::uint8_t DANTE_ID_MODE;
  std::uint8_t reserved2[60];
};

struct tagDIOPropGNX2 {
  tagDIOPropGNX2Common Common;
  tagDIOPropGNXCh Ch[2];
};

struct tagDIOPropGNX3 {
  tagDIOPropGNX3Common Common;
  tagDIOPropGNXCh Ch[2];
};

// Remote unit.
struct tagGNF2ZSN {
  std::uint8_t MODEL_CODE;
  std::uint8_t IP_ADDRESS[4];
  char ZSN_NAME[16];
  std::uint8_t reserved[43];
};

// Receiver hub.
struct tagDIOPropZQ {
  std::uint8_t Index;
  std::uint8_t MODEL_CODE;
  std::uint8_t IP_ADDRESS[4];
  std::uint8_t SLOT_COUNT;   // always 3
  std::uint8_t SLOT_GNX[3];  // receiver-list positions; 255 for none
  std::uint8_t reserved1[6];
  char ZQ_Name[16];
  std::uint8_t ANT_ATT_a;
  std::uint8_t ANT_ATT_b;
  std::uint8_t ANT_DC_OUT;
  std::uint8_t ANALOG_OUTPUT_LEVEL;
  std::uint8_t AESEBU_LVL_MIC;
  std::uint8_t ZQ_Sync_Source;
  std::uint8_t HP_Monitor_mode;
  tagGNXAlertFunctionSetting ALERT_FUNCTION_SETTING;
  std::uint8_t HP_Monitor_setting;
  std::uint8_t QL_Sensitivity;
  std::uint8_t reserved2[19];
};

// Charger (version 3 only).
struct tagDIOPropQH {
  std::uint8_t MODEL_CODE;
  std::uint8_t IP_ADDRESS[4];
  char QH_NAME[16];
  std::uint8_t CHARGE_MODE;  // 0 NORMAL, 1 SLOW, 255 anything else
  std::uint8_t reserved[42];
};

struct tagGNF2PAGELine {
  std::uint8_t reserved1;
  std::uint8_t IP_ADDRESS[4];
  std::uint8_t CHANNEL;  // the ctyx::Channel value: 1 CH_1, 2 CH_2, 0 never set
  std::uint8_t reserved2[2];
};

struct tagGNF2PAGE {
  static constexpr int kLineCount = 82;
  tagGNF2PAGELine Lines[kLineCount];
  char PAGE_NAME[16];
  std::uint8_t reserved[96];
};

struct tagGNF2OMIT {
  std::uint8_t IP_ADDRESS[4];
};

struct tagGNF2LABEL {
  std::uint8_t reserved1;
  std::uint8_t IP_ADDRESS[4];
  std::uint8_t CHANNEL;  // 0 CH_1, 1 CH_2 (unlike a page line)
  char LABEL_NAME[16];
  std::uint8_t reserved2[9];
};

// The 64-byte header of a workspace file.
struct tagGNFHeader {
  char FileID[16];
  std::uint32_t N_GNX;
  std::uint32_t N_ZSN;
  std::uint32_t N_PAGE;
  std::uint32_t N_OMIT;
  std::uint32_t N_LABEL;
  std::uint32_t N_CUSTOM;
  std::uint32_t N_COMMON;
  std::uint32_t N_ZQ;
  std::uint32_t N_QH;  // version 3; 0 in version-2 files
  std::uint8_t reserved[8];
  std::uint8_t Version[4];
};

// The 64-byte header of a single-device setting file.
struct tagSingleSettingHeader {
  char FileID[16];
  std::uint32_t Count;     // N_GNX, N_GNZ or N_ZQ: always 1
  std::uint32_t N_CUSTOM;  // receiver files; 0 in the others
  std::uint8_t reserved[36];
  std::uint8_t Version[4];
};

#pragma pack(pop)

static_assert(sizeof(tagDIOPropGNXChRxSetting) == 65);
static_assert(offsetof(tagDIOPropGNXChRxSetting, GP) == 16);
static_assert(offsetof(tagDIOPropGNXChRxSetting, CH) == 17);
static_assert(offsetof(tagDIOPropGNXChRxSetting, PASSWORD) == 20);
static_assert(offsetof(tagDIOPropGNXChRxSetting, MAIN_OUT_LEVEL) == 34);
static_assert(sizeof(tagDIOPropGNXChTxSetting) == 129);
static_assert(offsetof(tagDIOPropGNXChTxSetting, TransmitterType) == 30);
static_assert(offsetof(tagDIOPropGNXChTxSetting, TX_NAME) == 64);
static_assert(offsetof(tagDIOPropGNXChTxSetting, RF_POWER) == 81);
static_assert(offsetof(tagDIOPropGNXChTxSetting, BatteryDisplay) == 92);
static_assert(sizeof(tagDIOPropGNXChRmSetting) == 64);
static_assert(sizeof(tagDIOPropGNXCh) == 258);
static_assert(offsetof(tagDIOPropGNXCh, Tx) == 65);
static_assert(offsetof(tagDIOPropGNXCh, Rm) == 194);
static_assert(sizeof(tagDIOPropGNX2Common) == 80);
static_assert(offsetof(tagDIOPropGNX2Common, RECEIVER_NAME) == 16);
static_assert(offsetof(tagDIOPropGNX2Common, ALERT_FUNCTION_SETTING) == 38);
static_assert(offsetof(tagDIOPropGNX2Common, BAND_BLOCK_CODE) == 58);
static_assert(sizeof(tagDIOPropGNX3Common) == 160);
static_assert(offsetof(tagDIOPropGNX3Common, ALERT_FUNCTION_SETTING) == 38);
static_assert(offsetof(tagDIOPropGNX3Common, DANTE_ID) == 60);
static_assert(offsetof(tagDIOPropGNX3Common, ANT_ATT_c) == 92);
static_assert(offsetof(tagDIOPropGNX3Common, DANTE_ID_MODE) == 99);
static_assert(sizeof(tagDIOPropGNX2) == 596);
static_assert(offsetof(tagDIOPropGNX2, Ch) == 80);
static_assert(sizeof(tagDIOPropGNX3) == 676);
static_assert(offsetof(tagDIOPropGNX3, Ch) == 160);
static_assert(sizeof(tagGNF2ZSN) == 64);
static_assert(sizeof(tagDIOPropZQ) == 80);
static_assert(offsetof(tagDIOPropZQ, ZQ_Name) == 16);
static_assert(offsetof(tagDIOPropZQ, ALERT_FUNCTION_SETTING) == 39);
static_assert(offsetof(tagDIOPropZQ, QL_Sensitivity) == 60);
static_assert(sizeof(tagDIOPropQH) == 64);
static_assert(offsetof(tagDIOPropQH, CHARGE_MODE) == 21);
static_assert(sizeof(tagGNF2PAGELine) == 8);
static_assert(sizeof(tagGNF2PAGE) == 768);
static_assert(offsetof(tagGNF2PAGE, PAGE_NAME) == 656);
static_assert(sizeof(tagGNF2OMIT) == 4);
static_assert(sizeof(tagGNF2LABEL) == 31);
static_assert(offsetof(tagGNF2LABEL, LABEL_NAME) == 6);
static_assert(sizeof(tagGNFHeader) == 64);
static_assert(offsetof(tagGNFHeader, N_GNX) == 16);
static_assert(offsetof(tagGNFHeader, N_COMMON) == 40);
static_assert(offsetof(tagGNFHeader, N_QH) == 48);
static_assert(offsetof(tagGNFHeader, Version) == 60);
static_assert(sizeof(tagSingleSettingHeader) == 64);
static_assert(offsetof(tagSingleSettingHeader, N_CUSTOM) == 20);
static_assert(offsetof(tagSingleSettingHeader, Version) == 60);

}  // namespace ctyx
