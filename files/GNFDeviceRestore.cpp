/*
 * Turns the packed records of a workspace into device objects. Each creator sets model and
 * address, builds a zeroed raw status image, places record bytes at their status offsets and hands
 * the image, with a version number, to a status object that then goes into the device. A receiver
 * also gets such images for each of its two channels. A hub needs the rest of the workspace too:
 * its slot bytes name receiver records, which are looked up there and run through the receiver
 * creator.
 */
#include "files/GNFDeviceRestore.h"

#include <cstring>
#include <string>

#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceQH.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/CDeviceZSN.h"
#include "files/CGNF3File.h"
#include "foundation/StringHelper.h"

namespace ctyx {

namespace {

std::string AddressText(const std::uint8_t ip[4]) {
  std::string text;
  StringHelper::Format(text, "%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
  return text;
}

// Spreads one channel block over three raw images. The transmitter part feeds both the Rm image
// and the metadata image.
void RestoreChannel(const tagDIOPropGNXCh& block, CGNXChannelStatus& status) {
  tagGNXRxStatusV3 rx{};
  rx.raw[11] = 0x3E;
  rx.raw[12] = block.Rx.GP;
  // CH 0x0123 gives raw 13 = 0x01 and raw 14 = 0x23; a memcpy of the little-endian field would
  // swap them.
  rx.raw[13] = static_cast<std::uint8_t>(block.Rx.CH >> 8);  // high byte first in the status
  rx.raw[14] = static_cast<std::uint8_t>(block.Rx.CH & 0xFF);
  rx.raw[15] = block.Rx.ENCRYPTION_MODE;
  std::memcpy(rx.raw + 16, block.Rx.PASSWORD, 8);
  rx.raw[24] = block.Rx.ANALOG_OUTPUT_LEVEL;
  rx.raw[40] = block.Rx.UNBAL_Out;
  rx.raw[41] = block.Rx.Grand_Lift;
  rx.raw[43] = block.Rx.Codec;
  rx.raw[44] = block.Rx.BAND_CODE;
  rx.raw[45] = block.Rx.AF_Output;
  rx.raw[46] = block.Rx.MAIN_OUT_LEVEL;
  CGNXRxStatus rxStatus;
  rxStatus.SetVersion(TyxVersion(2, 0));
  rxStatus.SetRawData(rx);
  status.SetRxStatus(rxStatus);

  const tagDIOPropGNXChTxSetting& t = block.Tx;
  tagGNXRmStatusV2 rm{};
  rm.raw[0] = 1;
  rm.raw[2] = block.Rm.RM_SETTING;
  std::memcpy(rm.raw + 5, t.TX_NAME, 16);
  CGNXRmStatus rmStatus;
  rmStatus.SetVersion(TyxVersion(2, 0));
  rmStatus.SetRawData(rm);
  status.SetRmStatus(rmStatus);

  tagGNXMetaData meta{};
  meta.raw[0] = t.INPUT_LEVEL;
  meta.raw[4] = t.LCF;
  meta.raw[5] = t.Time_hour;
  meta.raw[6] = t.Time_minutes;
  // The signed value keeps its bit pattern: -6 is stored as 0xFA.
  meta.raw[7] = static_cast<std::uint8_t>(t.ATT_Status);
  // Lock is split over two bytes: 1 sets a bit here, 2 sets one in raw 15, 3 sets both. With
  // Internal_SG 1, Lock 3 and Power_SW_State 1 this byte is 0x07.
  meta.raw[8] =
      static_cast<std::uint8_t>((t.Internal_SG == 1 ? 0x04 : 0) | ((t.Lock == 1 || t.Lock == 3) ? 0x02 : 0) |
                                (t.Power_SW_State == 1 ? 0x01 : 0));
  meta.raw[9] = t.TransmitterType;
  meta.raw[11] = t.PHANTOM;
  // Values of BatteryDisplay other than 1 and 2 leave the top two bits clear. BatteryDisplay 2
  // with Lock 3 gives 0x80 | 0x10 = 0x90.
  meta.raw[15] = static_cast<std::uint8_t>(
      ((t.BatteryDisplay == 1 || t.BatteryDisplay == 2) ? t.BatteryDisplay << 6 : 0) |
      ((t.Lock == 2 || t.Lock == 3) ? 0x10 : 0));
  std::memcpy(meta.raw + 16, t.TX_NAME, 16);
  meta.raw[40] = t.RF_POWER[0];
  meta.raw[41] = t.RF_POWER[1];
  meta.raw[42] = t.POWER_SAVE;
  CGNXMetaData metaStatus;
  metaStatus.SetVersion(TyxVersion(1, 0));
  metaStatus.SetRawData(meta);
  status.SetMetaData(metaStatus);
}

}  // namespace

std::unique_ptr<CDeviceGNX> GNFDeviceRestore::CreateGNX(const tagDIOPropGNX3& record) {
  const tagDIOPropGNX3Common& h = record.Common;
  auto device = std::make_unique<CDeviceGNX>();
  device->SetModel(static_cast<Model>(h.MODEL_CODE));
  device->SetIPAddress(AddressText(h.IP_ADDRESS).c_str());
  device->SetDestination(static_cast<Destination>(h.SIMUKE_CODE));
  device->Alive(false);

  tagGNXCommonStatusV3 c{};
  // Record bytes 32 to 37 land on raw 2 to 7, so raw 3 and 4 also receive
  // the antenna attenuations.
  c.raw[2] = h.WORD_SYNC_SETTING;
  c.raw[3] = h.ANT_ATT_a;
  c.raw[4] = h.ANT_ATT_b;
  c.raw[5] = h.ANT_DC_OUT;
  c.raw[6] = h.BAND_CODE;
  c.raw[7] = h.DELAY_ADJUST;
  std::memcpy(c.raw + 8, h.RECEIVER_NAME, 16);
  // Covers the whole alert block, record bytes 38 to 57, and fills raw 24 to 43.
  std::memcpy(c.raw + 24, &h.ALERT_FUNCTION_SETTING, 20);
  c.raw[45] = h.BAND_BLOCK_CODE;
  c.raw[47] = h.QL_Sensitivity;
  std::memcpy(c.raw + 48, h.DANTE_ID, 32);
  c.raw[80] = h.ANT_ATT_a;
  c.raw[81] = h.ANT_ATT_b;
  c.raw[82] = h.ANT_ATT_c;
  c.raw[83] = h.ANT_ATT_d;
  c.raw[84] = h.DIVERSITY_SETTING;
  c.raw[85] = h.MONITORING_MODE;
  c.raw[86] = h.SUBOUT_SELECT;
  // The record holds this field and the next in the opposite order, so a block copy from
  // DIVERSITY_SETTING on would exchange them.
  c.raw[87] = h.OUTPUT_SWAP;
  c.raw[88] = h.RX_SETTING_LOCK;
  c.raw[118] = h.DANTE_ID_MODE;
  CGNXCommonStatus common;
  common.SetVersion(TyxVersion(2, 0));
  common.SetRawData(c);
  device->SetCommonStatus(common);

  CGNXChannelStatus ch1(CH_1);
  CGNXChannelStatus ch2(CH_2);
  RestoreChannel(record.Ch[0], ch1);
  RestoreChannel(record.Ch[1], ch2);
  device->SetChannelStatus(CH_1, ch1);
  device->SetChannelStatus(CH_2, ch2);
  // No record field holds a frequency; the channel's GP and CH values are in its Rx image.
  device->SetFrequency(CH_1, 0.0);
  device->SetFrequency(CH_2, 0.0);
  return device;
}

// The name is the only status content, at raw 0 to 15. The alive state stays as the constructor
// left it.
std::unique_ptr<CDeviceZSN> GNFDeviceRestore::CreateZSN(const tagGNF2ZSN& record) {
  auto device = std::make_unique<CDeviceZSN>();
  device->SetModel(static_cast<Model>(record.MODEL_CODE));
  device->SetIPAddress(AddressText(record.IP_ADDRESS).c_str());
  tagZSNCommonStatus raw{};
  std::memcpy(raw.raw, record.ZSN_NAME, 16);
  CZSNCommonStatus status;
  status.SetVersion(TyxVersion(1, 0));
  status.SetRawData(raw);
  device->SetCommonStatus(status);
  return device;
}

std::unique_ptr<CDeviceZQ> GNFDeviceRestore::CreateZQ(const CGNF3File& workspace,
                                                      const tagDIOPropZQ& record) {
  auto hub = std::make_unique<CDeviceZQ>();
  hub->SetModel(static_cast<Model>(record.MODEL_CODE));
  hub->SetIPAddress(AddressText(record.IP_ADDRESS).c_str());
  hub->DeleteAllSlots();
  hub->CreateSlot(3);
  for (int i = 0; i < 3; ++i) {
    Model model = Model::Unknown;
    // The call also fills model. An empty address means that the slot byte names no receiver, and
    // the slot stays empty.
    const std::string ip = workspace.GetAddressOfGNX(record.SLOT_GNX[i], model);
    if (ip.empty() || !hub->SetSlot(i, model, true, ip.c_str())) continue;
    CDeviceGNX* mounted = hub->GetMountedReceiver(i);
    if (mounted == nullptr) continue;
    // Top-level receivers are passed over even when the address matches, so their settings do not
    // end up in a slot.
    for (const tagDIOPropGNX3* receiver : workspace.GetGNX3s()) {
      if (receiver->Common.SUB_FLAG == 1 &&
          AddressText(receiver->Common.IP_ADDRESS) == mounted->GetIPAddress()) {
        // The mounted receiver keeps its own handle and address.
        mounted->UpdateFrom(CreateGNX(*receiver).get());
        break;
      }
    }
  }
  tagZQCommonStatus z{};
  // Seven adjacent one-byte fields, ANT_ATT_a to HP_Monitor_mode, go to raw 2 to 8, which relies
  // on their order in the packed record.
  std::memcpy(z.raw + 2, &record.ANT_ATT_a, 7);  // bytes 32 to 38
  std::memcpy(z.raw + 9, record.ZQ_Name, 16);
  std::memcpy(z.raw + 25, &record.ALERT_FUNCTION_SETTING, 20);
  z.raw[45] = record.HP_Monitor_setting;
  z.raw[47] = record.QL_Sensitivity;
  CZQCommonStatus status;
  status.SetVersion(TyxVersion(1, 0));
  status.SetRawData(z);
  hub->SetCommonStatus(status);
  return hub;
}

std::unique_ptr<CDeviceQH> GNFDeviceRestore::CreateQH(const tagDIOPropQH& record) {
  auto device = std::make_unique<CDeviceQH>();
  device->SetModel(static_cast<Model>(record.MODEL_CODE));
  device->SetIPAddress(AddressText(record.IP_ADDRESS).c_str());
  tagQHCommonStatus q{};
  std::memcpy(q.raw, record.QH_NAME, 16);
  q.raw[24] = record.CHARGE_MODE;
  // The address is kept twice, as text on the device and as four bytes at raw 27 to 30.
  std::memcpy(q.raw + 27, record.IP_ADDRESS, 4);
  CQHCommonStatus status;
  status.SetVersion(TyxVersion(1, 0));
  status.SetRawData(q);
  device->SetCommonStatus(status);
  return device;
}

}  // namespace ctyx
