// One receive channel of a receiver: its number, the frequency the engine last
// set, and the Rx, Rm and transmitter meta-data records of the status reply.
#pragma once

#include <cstdint>

#include "devices/model/CGNXMetaData.h"
#include "devices/model/CGNXRmStatus.h"
#include "devices/model/CGNXRxStatus.h"
#include "devices/model/GNXTypes.h"
#include "devices/model/TyxTypes.h"
#include "foundation/Export.h"

namespace ctyx {

class DevicePropertyCallback;
class ModifiedDeviceInfo;

class TESSALY_API CGNXChannelStatus {
 public:
  explicit CGNXChannelStatus(Channel channel);
  CGNXChannelStatus(const CGNXChannelStatus&) = default;
  CGNXChannelStatus& operator=(const CGNXChannelStatus&) = default;
  ~CGNXChannelStatus() = default;

  // Channel and the three records; the frequency takes no part.
  bool operator==(const CGNXChannelStatus& other) const;
  bool operator!=(const CGNXChannelStatus& other) const { return !(*this == other); }

  Channel GetChannel() const { return m_channel; }
  double GetFrequency() const { return m_frequency; }
  void SetFrequency(double mhz) { m_frequency = mhz; }

  const CGNXRxStatus& GetRxStatus() const { return m_rx; }
  CGNXRxStatus* GetRxStatusObject() { return &m_rx; }
  const CGNXRmStatus& GetRmStatus() const { return m_rm; }
  CGNXRmStatus* GetRmStatusObject() { return &m_rm; }
  const CGNXMetaData& GetMetaData() const { return m_meta; }
  CGNXMetaData* GetMetaDataObject() { return &m_meta; }

  void SetRxStatus(const CGNXRxStatus& rx) { m_rx = rx; }
  void SetRmStatus(const CGNXRmStatus& rm) { m_rm = rm; }
  void SetMetaData(const CGNXMetaData& meta) { m_meta = meta; }
  // Raw blocks of the status reply; the versions stay.
  bool SetRxStatusRawData(const void* data, std::uint32_t size) { return m_rx.SetRawData(data, size); }
  bool SetRmStatusRawData(const void* data, std::uint32_t size) { return m_rm.SetRawData(data, size); }
  bool SetMetaDataRawData(const void* data, std::uint32_t size) { return m_meta.SetRawData(data, size); }

  // Polling side: takes over each record of newer that differs (version or any
  // byte) and returns the channel's bits of the changed-part mask, 0 when
  // nothing changed. A codec-mode change is told to the callback (may be null)
  // before anything is copied. Channel and frequency are never copied.
  std::uint32_t TryToUpdate(const CGNXChannelStatus& newer, DevicePropertyCallback* callback);
  // Stored side: merges the records whose bits of this channel are in mask,
  // listing each changed property. False, with nothing done, for channel 0.
  bool UpdateFrom(std::uint32_t mask, const CGNXChannelStatus& newer, ModifiedDeviceInfo& changes);

  // Offline edits; each writes only its bytes.
  void SetBandCode(BandCode code) { m_rx.SetBandCode(code); }
  void SetGPCH(std::uint8_t group, std::uint16_t channel) { m_rx.SetGPCH(group, channel); }
  void SetEncryptionMode(EncryptionMode mode) { m_rx.SetEncryptionMode(mode); }
  void SetPassword(const char* password) { m_rx.SetPassword(password); }
  void SetBalOutLevel(BalOutLevel level) { m_rx.SetBalOutLevel(level); }
  void SetUnbalOutAtt(UnbalOutAtt att) { m_rx.SetUnbalOutAtt(att); }
  void SetGroundLift(GroundLift lift) { m_rx.SetGroundLift(lift); }
  void SetCodecMode(CodecMode mode) { m_rx.SetCodecMode(mode); }
  void SetAFOutputSetting(std::uint8_t value) { m_rx.SetAFOutputSetting(value); }
  void SetMainOutLevel(std::uint8_t value) { m_rx.SetMainOutLevel(value); }
  void SetRmSetting(RmSetting setting) { m_rm.SetSetting(setting); }
  void SetTxInputLevel(InputLevelStatus level, bool withAtt, char att) {
    m_meta.SetInputLevel(level, withAtt, att);
  }
  void SetTxMicLineSel(InputLevelStatus level) { m_meta.SetMicLineSel(level); }
  void SetTxLCF(std::uint8_t code) { m_meta.SetLCF(code); }
  void SetTxATT(char att) { m_meta.SetATT(att); }
  void SetTxInternalSG(bool on) { m_meta.SetInternalSG(on); }
  void SetTxPowerSwLock(bool on) { m_meta.SetPowerSwLock(on); }
  void SetTxType(TransmitterType type) { m_meta.SetTransmitterType(type); }
  void SetTxPhantomStatus(PhantomStatus status) { m_meta.SetPhantomStatus(status); }
  void SetTxBatteryDisplayMode(BatteryDisplayMode mode) { m_meta.SetBatteryDisplayMode(mode); }
  // Power-switch lock and setting lock together; a value that is no lock code clears both.
  void SetTxLock(TxLock lock);
  void SetTxRFPower(const std::uint8_t raw[2]) { m_meta.SetRFPower(raw); }
  void SetTxPowerSave(PowerSave value) { m_meta.SetPowerSave(value); }
  void SetTxName(const char* name) { m_meta.SetTxName(name); }

 private:
  Channel m_channel;
  double m_frequency = 0.0;
  CGNXRxStatus m_rx;
  CGNXRmStatus m_rm;
  CGNXMetaData m_meta;
};

}  // namespace ctyx
