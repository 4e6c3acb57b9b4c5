// A receiver: stand-alone, or mounted in a slot of a receiver hub. It keeps
// the receiver's destination, delay samples, common status and the status of
// its two receive channels as the receiver last reported them, and offers the
// offline edits of those raw blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "devices/model/CDelaySample.h"
#include "devices/model/CGNXChannelStatus.h"
#include "devices/model/CGNXCommonStatus.h"
#include "devices/model/CTyxDevice.h"
#include "devices/model/GNXTypes.h"
#include "devices/model/TyxTypes.h"
#include "devices/model/tagGNXAlertFunctionSetting.h"
#include "foundation/Export.h"

namespace ctyx {

class DevicePropertyCallback;

class TESSALY_API CDeviceGNX : public CTyxDevice {
 public:
  CDeviceGNX();
  ~CDeviceGNX() override;
  CDeviceGNX& operator=(const CDeviceGNX& other) {
    CTyxDevice::operator=(other);
    return *this;
  }

  int GetPortTCP() const override { return kPortTCPGNX; }
  // Mounted in a hub: it has a parent hub handle.
  bool IsChild() const override { return m_parentZQ != 0; }
  // Masked update. MIM_BasicInfo runs the full update and lists nothing;
  // otherwise the common record and the channel records whose bits are set
  // merge the source's, listing each changed property. Attributes, model,
  // version, destination and delay samples stay. False for a null source or
  // one that is not a receiver.
  bool UpdateFrom(const CTyxDevice* source, std::uint32_t mask, ModifiedDeviceInfo& changes) override;
  // Full update: base part, destination, delay samples, common and channel
  // records; handle, address, parent hub and both channel frequencies stay.
  bool UpdateFrom(const CTyxDevice* source) override;

  Destination GetDestination() const { return m_destination; }
  void SetDestination(Destination destination) { m_destination = destination; }

  const CGNXCommonStatus& GetCommonStatus() const { return m_commonStatus; }
  CGNXCommonStatus& GetCommonStatus() { return m_commonStatus; }
  void SetCommonStatus(const CGNXCommonStatus& status) { m_commonStatus = status; }

  // Channel 2's record for CH_2, channel 1's for every other value.
  const CGNXChannelStatus& GetChannelStatus(Channel ch) const { return ch == CH_2 ? m_channel2 : m_channel1; }
  CGNXChannelStatus& GetChannelStatus(Channel ch) { return ch == CH_2 ? m_channel2 : m_channel1; }
  // Assigns the records (the selected channel keeps its own channel number).
  void SetChannelStatus(Channel ch, const CGNXChannelStatus& status);
  // Polling side: the selected channel takes over each record of status that
  // differs; changed receives that channel's ModifiedInfoMask bits (0 when
  // nothing changed). A codec-mode change is told to callback (may be null).
  void SetChannelStatus(Channel ch, const CGNXChannelStatus& status, std::uint32_t& changed,
                        DevicePropertyCallback* callback);
  // MHz.
  void SetFrequency(Channel ch, double mhz) { GetChannelStatus(ch).SetFrequency(mhz); }

  // Active receive channels: 1 for a GNX_K30 set to four-antenna diversity
  // (common byte 84 = 1), 2 otherwise.
  int GetChannelCount() const;

  // The sample with that channel number, or null. The pointer stays valid
  // until the samples are next changed.
  const CDelaySample* GetDelaySample(Channel ch) const;
  const std::vector<CDelaySample>& GetDelaySamples() const { return m_delaySamples; }
  // Overwrites the sample with the same channel number, or appends a copy.
  void SetDelaySample(const CDelaySample& sample);
  void CleanupDelaySample() { m_delaySamples.clear(); }
  // Output delays of a channel in ms (the receiver's own samples plus the
  // transmitter's), each 0 outside 0 to 10 ms and cut to one decimal. False,
  // with both 0, when there is no sample for the channel number.
  bool GetDelayMillisecond(Channel ch, float& digital, float& analog) const;

  // Handle of the hub whose slot holds this receiver; 0 for a stand-alone one.
  std::uint32_t GetParentZQ() const { return m_parentZQ; }
  void SetParentZQ(std::uint32_t hubHandle) { m_parentZQ = hubHandle; }

  // Offline edits of the raw blocks. Each writes only its bytes and reports
  // nothing; values are not checked beyond the masks noted. Setters with a
  // Channel edit channel 2's blocks for CH_2 and channel 1's otherwise.
  void SetWordSyncSetting(WordSyncSource source);  // low nibble; 255 changes nothing
  void SetAntDCOutput(AntDcOut value);
  void SetBandCodeUtility(BandCode code);  // the device-wide band code
  void SetDelayAdjust(bool on);
  void SetReceiverName(const char* name);
  void SetAlertFunctionSetting(const tagGNXAlertFunctionSetting& afs);
  void SetBandBlockCode(BandBlockCode code);
  void SetQLSensitivity(QL_Sensitivity value);
  void SetDanteID(const char* id);
  void SetAntAtt(AntAtt a, AntAtt b);
  void SetAntAttEx(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
  void SetDiversitySetting(DiversitySetting value);
  void SetMonitoringMode(MonitoringMode value);
  void SetSuboutSelect(SuboutSelect value);
  void SetOutputSwap(OutputSwap value);
  void SetSettingLock(SettingLock value);

  // The band code is not stored.
  void SetGPCH(Channel ch, BandCode band, std::uint8_t group, std::uint16_t channel);
  void SetEncryptionMode(Channel ch, EncryptionMode mode);
  void SetPassword(Channel ch, const char* password);
  void SetBalOutLevel(Channel ch, BalOutLevel level);
  void SetUnbalOutAtt(Channel ch, UnbalOutAtt att);
  void SetGroundLift(Channel ch, GroundLift lift);
  void SetCodecMode(Channel ch, CodecMode mode);
  void SetBandCodeReceiver(Channel ch, BandCode code);
  void SetAFOutputSetting(Channel ch, std::uint8_t value);
  void SetMainOutLevel(Channel ch, std::uint8_t value);
  void SetRmSetting(Channel ch, RmSetting setting);  // OFF, ON, PAIRING; others change nothing
  // Meta byte 0 := level x 16, plus 3 with the flag; meta byte 7 := att.
  void SetTxInputLevel(Channel ch, InputLevelStatus level, bool withAtt, char att);
  void SetTxMicLineSel(Channel ch, InputLevelStatus level);
  void SetTxLCF(Channel ch, std::uint8_t code);  // the code (frequency / 5)
  void SetTxATT(Channel ch, char att);
  void SetTxInternalSG(Channel ch, bool on);
  void SetTxPowerSwLock(Channel ch, bool on);
  void SetTxType(Channel ch, TransmitterType type);
  void SetTxPhantomStatus(Channel ch, PhantomStatus status);
  void SetTxBatteryDisplayMode(Channel ch, BatteryDisplayMode mode);
  // Power-switch lock for POWER and PWRplusSET, setting lock for SETTING and
  // PWRplusSET; UNLOCK and any other value clear both.
  void SetTxLock(Channel ch, TxLock lock);
  void SetTxName(Channel ch, const char* name);
  void SetTxRFPower(Channel ch, const std::uint8_t raw[2]);
  void SetTxPowerSave(Channel ch, PowerSave value);

 protected:
  bool OnConnectionRequest() override;
  void CopyContentsFrom(const CTyxDevice* source) override;

 private:
  // Source's delay samples, destination, common and channel records, keeping
  // this device's channel frequencies.
  void TakeStatusFrom(const CDeviceGNX& source);

  Destination m_destination = Destination::Unknown;
  std::vector<CDelaySample> m_delaySamples;
  CGNXCommonStatus m_commonStatus;
  CGNXChannelStatus m_channel1{CH_1};
  CGNXChannelStatus m_channel2{CH_2};
  std::uint32_t m_parentZQ = 0;
};

}  // namespace ctyx
