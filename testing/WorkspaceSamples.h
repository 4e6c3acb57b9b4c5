// The devices and user data of the file builder's workspace samples
// (testing/filebuilder/build_workspace.py), built through the engine's own
// objects, so that a test can hold the C++ writers against the builder's
// bytes.  Raw status blocks come from the same byte pattern as the
// builder's, with the same texts laid over them; the record layouts are
// not repeated here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceQH.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/CDeviceZSN.h"
#include "files/CGNFFile.h"

namespace tessaly::testing {

// Byte i of a block with this seed (the builder's pattern()).
inline std::vector<std::uint8_t> Pattern(int seed, std::size_t n) {
  std::vector<std::uint8_t> b(n);
  for (std::size_t i = 0; i < n; ++i)
    b[i] = static_cast<std::uint8_t>((seed * 37 + static_cast<int>(i) * 11 + 5) & 0xFF);
  return b;
}

// A device's text field: the text padded with spaces to the width.
inline void PutText(std::vector<std::uint8_t>& block, std::size_t offset, std::size_t width,
                    const std::string& text) {
  for (std::size_t i = 0; i < width; ++i)
    block[offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
}

struct ReceiverSample {
  ctyx::Model model;
  std::string ip;
  std::uint32_t destination;
  int seed;
  std::string name;
  std::optional<std::string> dante;  // none: the block's Dante ID bytes are 0xFF
  std::string passwords[2];
  std::string txNames[2];
  std::optional<std::vector<std::uint8_t>> rfPower;  // four bytes: channel 1's two, then channel 2's
};

// Gives the receiver the sample's model, address, destination and status blocks.
inline void FillReceiver(ctyx::CDeviceGNX& device, const ReceiverSample& s) {
  device.SetModel(s.model);
  device.SetIPAddress(s.ip.c_str());
  device.SetDestination(static_cast<ctyx::Destination>(s.destination));
  std::vector<std::uint8_t> common = Pattern(s.seed * 10, 134);
  PutText(common, 8, 16, s.name);
  if (s.dante) {
    PutText(common, 48, 32, *s.dante);
  } else {
    for (std::size_t i = 48; i < 80; ++i) common[i] = 0xFF;
  }
  device.GetCommonStatus().SetRawData(common.data(), static_cast<std::uint32_t>(common.size()));
  const ctyx::Channel channels[2] = {ctyx::CH_1, ctyx::CH_2};
  for (int ch = 0; ch < 2; ++ch) {
    ctyx::CGNXChannelStatus& status = device.GetChannelStatus(channels[ch]);
    std::vector<std::uint8_t> rx = Pattern(s.seed * 10 + 1 + 3 * ch, 63);
    PutText(rx, 16, 8, s.passwords[ch]);
    std::vector<std::uint8_t> meta = Pattern(s.seed * 10 + 2 + 3 * ch, 44);
    PutText(meta, 16, 16, s.txNames[ch]);
    if (s.rfPower) {
      meta[40] = (*s.rfPower)[2 * ch];
      meta[41] = (*s.rfPower)[2 * ch + 1];
    }
    const std::vector<std::uint8_t> rm = Pattern(s.seed * 10 + 3 + 3 * ch, 26);
    status.SetRxStatusRawData(rx.data(), static_cast<std::uint32_t>(rx.size()));
    status.SetMetaDataRawData(meta.data(), static_cast<std::uint32_t>(meta.size()));
    status.SetRmStatusRawData(rm.data(), static_cast<std::uint32_t>(rm.size()));
  }
}

inline std::unique_ptr<ctyx::CDeviceGNX> MakeReceiver(const ReceiverSample& s) {
  auto device = std::make_unique<ctyx::CDeviceGNX>();
  FillReceiver(*device, s);
  return device;
}

// The top-level receivers of the full samples, in list order.
inline std::vector<ReceiverSample> SampleReceivers() {
  using ctyx::Model;
  return {
      {Model::GNX_K30,
       "192.168.1.10",
       53,
       1,
       "Rx Alpha",
       "dante-alpha",
       {"pw1", "pw2"},
       {"Tx A1", "Tx A2"},
       std::vector<std::uint8_t>{0x12, 0x34, 0x81, 0x02}},
      {Model::GNX_K20,
       "10.0.0.2",
       29,
       2,
       "Rx Bravo K20 abc",
       std::nullopt,
       {"12345678", ""},
       {"Tx B1 full name!", ""},
       std::nullopt},
      {Model::GNX_J10V, "10.0.0.3", 3, 3, "Rx J10V", std::nullopt, {"", ""}, {"", ""}, std::nullopt},
      {Model::GNX_K10,
       "10.0.0.4",
       101,
       4,
       "Rx K10",
       std::nullopt,
       {"", ""},
       {"Tx D1", "Tx D2"},
       std::nullopt},
  };
}

// The receivers of the sample hub's slots 1 and 3 (slot 2 is empty).
inline std::vector<ReceiverSample> SampleHubReceivers() {
  using ctyx::Model;
  return {
      {Model::GNX_K20V, "10.0.2.11", 52, 5, "Slot One", std::nullopt, {"abc", "def"}, {"", ""}, std::nullopt},
      {Model::GNX_K30, "10.0.2.13", 53, 6, "Slot Three", std::nullopt, {"", ""}, {"", ""}, std::nullopt},
  };
}

inline std::unique_ptr<ctyx::CDeviceZSN> SampleRemoteUnit() {
  auto unit = std::make_unique<ctyx::CDeviceZSN>();
  unit->SetModel(ctyx::Model::ZSN_10);
  unit->SetIPAddress("10.0.1.1");
  std::vector<std::uint8_t> raw = Pattern(70, 16);
  PutText(raw, 0, 16, "Remote 1");
  ctyx::CZSNCommonStatus status;
  status.SetRawData(raw.data(), static_cast<std::uint32_t>(raw.size()));
  unit->SetCommonStatus(status);
  return unit;
}

inline std::unique_ptr<ctyx::CDeviceZQ> SampleHub() {
  auto hub = std::make_unique<ctyx::CDeviceZQ>();
  hub->SetModel(ctyx::Model::ZQ_10);
  hub->SetIPAddress("10.0.2.1");
  std::vector<std::uint8_t> raw = Pattern(80, 64);
  PutText(raw, 9, 16, "Hub Main");
  ctyx::CZQCommonStatus status;
  status.SetRawData(raw.data(), static_cast<std::uint32_t>(raw.size()));
  hub->SetCommonStatus(status);
  const std::vector<ReceiverSample> receivers = SampleHubReceivers();
  hub->AddSlot(0, receivers[0].model, true, receivers[0].ip.c_str());
  hub->AddSlot(1, ctyx::Model::Unknown, false, "");
  hub->AddSlot(2, receivers[1].model, true, receivers[1].ip.c_str());
  FillReceiver(*hub->GetMountedReceiver(0), receivers[0]);
  FillReceiver(*hub->GetMountedReceiver(2), receivers[1]);
  return hub;
}

inline std::unique_ptr<ctyx::CDeviceQH> MakeCharger(const char* ip, int seed, const std::string& name,
                                                    std::uint8_t chargeMode) {
  auto charger = std::make_unique<ctyx::CDeviceQH>();
  charger->SetModel(ctyx::Model::QH_HVM1);
  charger->SetIPAddress(ip);
  std::vector<std::uint8_t> raw = Pattern(seed * 10, 64);
  PutText(raw, 0, 16, name);
  raw[24] = chargeMode;
  ctyx::CQHCommonStatus status;
  status.SetRawData(raw.data(), static_cast<std::uint32_t>(raw.size()));
  charger->SetCommonStatus(status);
  return charger;
}

inline std::vector<std::unique_ptr<ctyx::CDeviceQH>> SampleChargers() {
  std::vector<std::unique_ptr<ctyx::CDeviceQH>> chargers;
  chargers.push_back(MakeCharger("10.0.3.1", 9, "Charger A", 2));
  chargers.push_back(MakeCharger("10.0.3.2", 10, "Charger B", 1));
  return chargers;
}

// The builder's full_customs().
inline void AddSampleCustoms(CGNFFile& f) {
  const int a = f.AddCustom(true, "", ctyx::Location::Europe, static_cast<ctyx::Destination>(53), 2);
  f.AddCustomTvBand(a, true, 10, 11);
  f.AddCustomTvBand(a, false, 12, 13);
  f.AddCustomGP(a, true, 0x21, {1000, 2000, 3000});
  f.AddCustomGP(a, false, 0x22, {4000, 5000, 6000});
  f.AddCustom(false, "", ctyx::Location::NorthAmerica, static_cast<ctyx::Destination>(29), 7);
  const int c = f.AddCustom(true, "", ctyx::Location::Japan, static_cast<ctyx::Destination>(101), 255);
  f.AddCustomTvBand(c, true, 0xFE, 0xFF);
}

// The builder's sample_common_parts(); the shortcuts name receivers 0 and 3.
inline void FillSampleCommon(CGNFFile& f) {
  f.SetLoadSettingMode(2);
  f.AddLoadSettingOfGNX("192.168.1.10", true, false, true);
  f.AddLoadSettingOfGNX("10.0.0.4", false, true, true);
  f.SetGPCH_DisplaySetting(6);

  f.SetCpaLocation(ctyx::Location::China);
  f.SetCpaGcProgressStatus(true, false, true, true, false, true);
  f.SetCpaGcScanCondition(8, 0x2345, 44, true);
  f.SetCpaGcAvoidCondition(5, true, 0x0708, false, 0x090A, true, 0x0B0C);
  f.SetCpaGcPlanType(10);
  f.AddCpaTargetBand(1, 2, 3);
  f.AddCpaTargetBand(4, 5, 6);
  f.AddCpaTvChannel(7, 8);
  f.AddCpaTvChannel(9, 10);
  f.AddCpaTvChannel(11, 12);
  f.AddCpaOtherWirelessDevice(470125000);
  f.AddCpaOtherWirelessDevice(0xA1B2C3D4);
  f.AddCpaScanResult(500000000, 0x55);
  f.AddCpaScanResult(600000000, 200);
  f.AddCpaChannelPlanSummery(13, 14, 15, 16, 0x1718, 19);
  f.AddCpaChannelPlanSummery(20, 21, 22, 23, 0x2425, 26);
  f.SetCpaFileName("Plan North Hall");
  f.SetCpaUserDefineFileName("user_freqs.csv");
  f.AddCpaUserDefineInformation(700000000);
  f.AddCpaUserDefineInformation(710000000);
  f.AddCpaUserDefineInformation(720000001);

  f.SetSpaLocation(ctyx::Location::Japan);
  f.SetSpaScanConditionParam(3, 4, 0x0BCD, true, 9);
  f.SetSpaOtherParam(10, 11, 12);
  f.AddSpaScan(5, "scan A");
  f.AddSpaScanData(0, 470000000, 10);
  f.AddSpaScanData(0, 470125000, 11);
  f.AddSpaScan(5, std::string(32, 'S').c_str());
  f.AddSpaFile(200, "file one");
  f.AddSpaFileData(0, 500000000, 250);
  const std::uint8_t ip1[4] = {192, 168, 0, 10};
  const std::uint8_t ip2[4] = {10, 0, 0, 1};
  f.AddSpaBandAndReceiver(7, ip1);
  f.AddSpaBandAndReceiver(8, ip2);
}

// Pages, omitted addresses, labels, CUSTOM records and the COMMON block of the
// full samples; call after the receivers, which the shortcuts refer to.
inline void FillSampleUserData(CGNFFile& f) {
  const int stage = f.AddPage("Stage Left");
  f.AddPageLine(stage, 0, "192.168.1.10", ctyx::CH_1);
  f.AddPageLine(stage, 5, "10.0.0.2", ctyx::CH_2);
  f.AddPageLine(stage, 81, "10.0.2.13", ctyx::CH_2);
  f.AddPage("A very long page name!");
  f.AddOmitIpAddress("10.0.9.9");
  f.AddOmitIpAddress("255.255.255.0");
  f.AddLabel("192.168.1.10", ctyx::CH_1, "Vocal");
  f.AddLabel("192.168.1.10", ctyx::CH_2, "Guitar label too long");
  f.AddLabel("10.0.0.2", ctyx::CH_Unspecified, "x");
  AddSampleCustoms(f);
  FillSampleCommon(f);
}

// The devices of the full samples (chargers are added by the caller, for
// version 3 only): receivers, the remote unit and the hub with its receivers.
inline void AddSampleDevices(CGNFFile& f) {
  for (const ReceiverSample& s : SampleReceivers()) f.AddGNX(*MakeReceiver(s), false);
  f.AddZSN(*SampleRemoteUnit());
  f.AddZQ(*SampleHub());
}

}  // namespace tessaly::testing
