/*
 * Keeps the last known state of a two-channel receiver: one common status, a status per channel
 * and a list of delay samples. State arrives in bulk through the update and copy methods, which
 * differ in how much they take over, or value by value through setters that forward to the status
 * objects. From that state the channel count and the output delays are derived on request. Opening
 * a connection is left to the base class's sequence, whose result is logged and reduced to success
 * or failure.
 */
#include "devices/model/CDeviceGNX.h"

#include <cmath>
#include <string>

#include "devices/model/ModifiedInfoMask.h"
#include "foundation/Logger.h"

namespace ctyx {

namespace {

// Any one of these bits sends the update to the channel; the full mask goes along, so the channel
// can tell which of its records are meant.
constexpr std::uint32_t kChannel1Bits = MaskRxStatus(CH_1) | MaskRmStatus(CH_1) | MaskMetaData(CH_1);
constexpr std::uint32_t kChannel2Bits = MaskRxStatus(CH_2) | MaskRmStatus(CH_2) | MaskMetaData(CH_2);

// Common byte 84: diversity setting; 1 is four-antenna diversity.
constexpr std::size_t kDiversitySettingByte = 84;
constexpr std::uint8_t kFourAntennaDiversity = 1;

// Meta-data bytes of the transmitter's own delay.
constexpr std::size_t kMetaSamplingFrequencyByte = 12;

// Longest output delay reported; anything beyond (or below 0) reads 0.
constexpr float kMaxDelayMilliseconds = 10.0f;

// Code 1 and every unlisted code give 48 kHz, so a division by the result is never by zero.
float SamplingRate(std::uint32_t code) {
  switch (code) {
    case 2:
      return 96000.0f;
    case 3:
      return 32000.0f;
    case 4:
      return 44100.0f;
    case 1:
    default:
      return 48000.0f;
  }
}

// count x 0.25 / rate x 1000, in single precision; 0 for no count.
float DelayOf(std::uint16_t count, std::uint32_t code) {
  if (count == 0) return 0.0f;
  // 480 at code 2 gives 480 x 0.25 / 96000 x 1000 = 1.25 ms.
  return static_cast<float>(count) * 0.25f / SamplingRate(code) * 1000.0f;
}

// Rounds down to a tenth: 1.27 becomes floor(12.7) / 10 = 1.2. Exactly 10 ms is still reported.
float ReportedDelay(float ms) {
  if (ms < 0.0f || ms > kMaxDelayMilliseconds) return 0.0f;
  return static_cast<float>(std::floor(static_cast<double>(ms) * 10.0) / 10.0);
}

// Takes the records of from, keeping to's channel number and frequency.
void TakeRecords(CGNXChannelStatus& to, const CGNXChannelStatus& from) {
  to.SetRxStatus(from.GetRxStatus());
  to.SetRmStatus(from.GetRmStatus());
  to.SetMetaData(from.GetMetaData());
}

}  // namespace

CDeviceGNX::CDeviceGNX() : CTyxDevice(DT_GNX) {}

CDeviceGNX::~CDeviceGNX() = default;

// Shared by the full update and the full copy. It leaves the channel frequencies and m_parentZQ as
// they are; CopyContentsFrom takes those itself.
void CDeviceGNX::TakeStatusFrom(const CDeviceGNX& source) {
  m_destination = source.m_destination;
  m_delaySamples = source.m_delaySamples;
  m_commonStatus = source.m_commonStatus;
  TakeRecords(m_channel1, source.m_channel1);
  TakeRecords(m_channel2, source.m_channel2);
}

// The type check has to come before the static_cast below. Updating from itself counts as success
// and changes nothing.
bool CDeviceGNX::UpdateFrom(const CTyxDevice* source) {
  if (source == nullptr || !source->IsGNX()) return false;
  if (source == this) return true;
  CTyxDevice::UpdateFrom(source);
  TakeStatusFrom(*static_cast<const CDeviceGNX*>(source));
  return true;
}

bool CDeviceGNX::UpdateFrom(const CTyxDevice* source, std::uint32_t mask, ModifiedDeviceInfo& changes) {
  if (source == nullptr || !source->IsGNX()) return false;
  // Basic info widens the request to a full update, whatever other bits are set. On this path
  // nothing is entered in changes.
  if ((mask & MIM_BasicInfo) != 0) return UpdateFrom(source);
  if (source == this) return true;
  const auto& gnx = *static_cast<const CDeviceGNX*>(source);
  if ((mask & MIM_CommonStatus) != 0) m_commonStatus.UpdateFrom(gnx.m_commonStatus, changes);
  if ((mask & kChannel1Bits) != 0) m_channel1.UpdateFrom(mask, gnx.m_channel1, changes);
  if ((mask & kChannel2Bits) != 0) m_channel2.UpdateFrom(mask, gnx.m_channel2, changes);
  return true;
}

// Unlike UpdateFrom, this accepts a device of another kind and then takes only the base class's
// part.
void CDeviceGNX::CopyContentsFrom(const CTyxDevice* source) {
  if (source == nullptr || source == this) return;
  CTyxDevice::CopyContentsFrom(source);
  if (!source->IsGNX()) return;
  const auto& gnx = *static_cast<const CDeviceGNX*>(source);
  TakeStatusFrom(gnx);
  m_channel1.SetFrequency(gnx.m_channel1.GetFrequency());
  m_channel2.SetFrequency(gnx.m_channel2.GetFrequency());
  m_parentZQ = gnx.m_parentZQ;
}

// Copies records and frequency but not the channel number, so a status taken from one channel can
// be stored in the other without renaming it.
void CDeviceGNX::SetChannelStatus(Channel ch, const CGNXChannelStatus& status) {
  CGNXChannelStatus& target = GetChannelStatus(ch);
  TakeRecords(target, status);
  target.SetFrequency(status.GetFrequency());
}

void CDeviceGNX::SetChannelStatus(Channel ch, const CGNXChannelStatus& status, std::uint32_t& changed,
                                  DevicePropertyCallback* callback) {
  // Updates through the channel status, which is handed the callback; its result becomes the
  // caller's change mask.
  changed = GetChannelStatus(ch).TryToUpdate(status, callback);
}

// Both conditions are needed: the same setting byte on another model still means two channels.
int CDeviceGNX::GetChannelCount() const {
  if (GetModel() == Model::GNX_K30 &&
      m_commonStatus.GetRawData().raw[kDiversitySettingByte] == kFourAntennaDiversity) {
    return 1;
  }
  return 2;
}

// The result points into the list, so it must not be kept across SetDelaySample or an update,
// which may move or replace the entries. Null if the channel has no sample.
const CDelaySample* CDeviceGNX::GetDelaySample(Channel ch) const {
  for (const CDelaySample& sample : m_delaySamples) {
    if (sample.IsEqual(ch)) return &sample;
  }
  return nullptr;
}

// Replaces in place or appends, which keeps at most one entry per channel; the lookup relies on
// that, since it stops at the first match.
void CDeviceGNX::SetDelaySample(const CDelaySample& sample) {
  for (CDelaySample& own : m_delaySamples) {
    if (own.IsEqual(sample.GetChannel())) {
      own = sample;
      return;
    }
  }
  m_delaySamples.push_back(sample);
}

// Adds the transmitter's own delay to each output's delay and only then limits and rounds the sum.
// With both at 48 kHz, 490 receiver counts (2.55 ms) and 100 transmitter counts (0.52 ms) give
// 3.07, reported as 3.0. Two parts that are each below 10 ms can therefore still read 0 together.
bool CDeviceGNX::GetDelayMillisecond(Channel ch, float& digital, float& analog) const {
  digital = 0.0f;
  analog = 0.0f;
  const CDelaySample* sample = GetDelaySample(ch);
  // Both outputs are already 0 here, so a caller that ignores the result reads no stale value.
  if (sample == nullptr) return false;
  const CGNXMetaData& meta = GetChannelStatus(ch).GetMetaData();
  const float transmitter =
      DelayOf(meta.get_Delay_samples(), meta.GetRawData().raw[kMetaSamplingFrequencyByte]);
  digital = ReportedDelay(DelayOf(sample->GetDigitalDelaySamples(),
                                  static_cast<std::uint32_t>(sample->GetDigitalSamplingFrequency())) +
                          transmitter);
  analog = ReportedDelay(DelayOf(sample->GetAnalogDelaySamples(),
                                 static_cast<std::uint32_t>(sample->GetAnalogSamplingFrequency())) +
                         transmitter);
  return true;
}

// The setters from here to SetSettingLock concern the receiver as a whole and pass their value to
// the common status; none of them builds a command here.
void CDeviceGNX::SetWordSyncSetting(WordSyncSource source) { m_commonStatus.SetWordSyncSetting(source); }
void CDeviceGNX::SetAntDCOutput(AntDcOut value) { m_commonStatus.SetANT_DC_OUT(value); }
void CDeviceGNX::SetBandCodeUtility(BandCode code) { m_commonStatus.SetBandCode(code); }
void CDeviceGNX::SetDelayAdjust(bool on) { m_commonStatus.DelayAdjust(on); }
void CDeviceGNX::SetReceiverName(const char* name) { m_commonStatus.SetReceiverName(name); }
void CDeviceGNX::SetAlertFunctionSetting(const tagGNXAlertFunctionSetting& afs) {
  m_commonStatus.SetAlertFunctionSetting(afs);
}
void CDeviceGNX::SetBandBlockCode(BandBlockCode code) { m_commonStatus.SetBandBlockCode(code); }
void CDeviceGNX::SetQLSensitivity(QL_Sensitivity value) { m_commonStatus.SetQL_Sensitivity(value); }
void CDeviceGNX::SetDanteID(const char* id) { m_commonStatus.SetDanteID(id); }
void CDeviceGNX::SetAntAtt(AntAtt a, AntAtt b) { m_commonStatus.SetAntAtt(a, b); }
void CDeviceGNX::SetAntAttEx(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  m_commonStatus.SetAntAttEx(a, b, c, d);
}
void CDeviceGNX::SetDiversitySetting(DiversitySetting value) { m_commonStatus.SetDiversitySetting(value); }
void CDeviceGNX::SetMonitoringMode(MonitoringMode value) { m_commonStatus.SetMonitoringMode(value); }
void CDeviceGNX::SetSuboutSelect(SuboutSelect value) { m_commonStatus.SetSuboutSelect(value); }
void CDeviceGNX::SetOutputSwap(OutputSwap value) { m_commonStatus.SetOutputSwap(value); }
void CDeviceGNX::SetSettingLock(SettingLock value) { m_commonStatus.SetSettingLock(value); }

// The band is not used; group and channel number are stored without it, and SetBandCodeReceiver
// stores a band code separately.
void CDeviceGNX::SetGPCH(Channel ch, BandCode /*band*/, std::uint8_t group, std::uint16_t channel) {
  GetChannelStatus(ch).SetGPCH(group, channel);
}
// This setter and those below choose the record by ch, so a change to one channel leaves the other
// as it is.
void CDeviceGNX::SetEncryptionMode(Channel ch, EncryptionMode mode) {
  GetChannelStatus(ch).SetEncryptionMode(mode);
}
void CDeviceGNX::SetPassword(Channel ch, const char* password) { GetChannelStatus(ch).SetPassword(password); }
void CDeviceGNX::SetBalOutLevel(Channel ch, BalOutLevel level) { GetChannelStatus(ch).SetBalOutLevel(level); }
void CDeviceGNX::SetUnbalOutAtt(Channel ch, UnbalOutAtt att) { GetChannelStatus(ch).SetUnbalOutAtt(att); }
void CDeviceGNX::SetGroundLift(Channel ch, GroundLift lift) { GetChannelStatus(ch).SetGroundLift(lift); }
void CDeviceGNX::SetCodecMode(Channel ch, CodecMode mode) { GetChannelStatus(ch).SetCodecMode(mode); }
void CDeviceGNX::SetBandCodeReceiver(Channel ch, BandCode code) { GetChannelStatus(ch).SetBandCode(code); }
void CDeviceGNX::SetAFOutputSetting(Channel ch, std::uint8_t value) {
  GetChannelStatus(ch).SetAFOutputSetting(value);
}
void CDeviceGNX::SetMainOutLevel(Channel ch, std::uint8_t value) {
  GetChannelStatus(ch).SetMainOutLevel(value);
}
void CDeviceGNX::SetRmSetting(Channel ch, RmSetting setting) { GetChannelStatus(ch).SetRmSetting(setting); }

void CDeviceGNX::SetTxInputLevel(Channel ch, InputLevelStatus level, bool withAtt, char att) {
  CGNXChannelStatus& status = GetChannelStatus(ch);
  status.SetTxInputLevel(level, withAtt, att);
  // The setting command carries the attenuation whether or not the flag is
  // set, so the stored copy takes it too.
  status.SetTxATT(att);
}
void CDeviceGNX::SetTxMicLineSel(Channel ch, InputLevelStatus level) {
  GetChannelStatus(ch).SetTxMicLineSel(level);
}
void CDeviceGNX::SetTxLCF(Channel ch, std::uint8_t code) { GetChannelStatus(ch).SetTxLCF(code); }
void CDeviceGNX::SetTxATT(Channel ch, char att) { GetChannelStatus(ch).SetTxATT(att); }
void CDeviceGNX::SetTxInternalSG(Channel ch, bool on) { GetChannelStatus(ch).SetTxInternalSG(on); }
void CDeviceGNX::SetTxPowerSwLock(Channel ch, bool on) { GetChannelStatus(ch).SetTxPowerSwLock(on); }
void CDeviceGNX::SetTxType(Channel ch, TransmitterType type) { GetChannelStatus(ch).SetTxType(type); }
void CDeviceGNX::SetTxPhantomStatus(Channel ch, PhantomStatus status) {
  GetChannelStatus(ch).SetTxPhantomStatus(status);
}
void CDeviceGNX::SetTxBatteryDisplayMode(Channel ch, BatteryDisplayMode mode) {
  GetChannelStatus(ch).SetTxBatteryDisplayMode(mode);
}
void CDeviceGNX::SetTxLock(Channel ch, TxLock lock) { GetChannelStatus(ch).SetTxLock(lock); }
void CDeviceGNX::SetTxName(Channel ch, const char* name) { GetChannelStatus(ch).SetTxName(name); }
// The two bytes are passed on as they are, so the caller supplies them already encoded.
void CDeviceGNX::SetTxRFPower(Channel ch, const std::uint8_t raw[2]) {
  GetChannelStatus(ch).SetTxRFPower(raw);
}
void CDeviceGNX::SetTxPowerSave(Channel ch, PowerSave value) { GetChannelStatus(ch).SetTxPowerSave(value); }

bool CDeviceGNX::OnConnectionRequest() {
  // A local copy keeps the text behind c_str() alive for whichever log line follows.
  const std::string ip = GetIPAddress();
  switch (RunConnectionSequence(IsChild(), true)) {
    case ConnectionResult::kOk:
      Logger::Log1(Logger::INFO_, "<CDeviceGNX::OnConnectionRequest> <OK. IP[%s]>", ip.c_str());
      return true;
    case ConnectionResult::kOpenFailed:
      Logger::Log0(Logger::ERROR, "<CDeviceGNX::OnConnectionRequest> <Failed to open socket.  IP[%s]>",
                   ip.c_str());
      return false;
    case ConnectionResult::kPreConnectionFailed:
      Logger::Log0(Logger::ERROR,
                   "<CDeviceGNX::OnConnectionRequest> <Failed to command[PRE CONNECTION REQUEST] IP[%s].>",
                   ip.c_str());
      return false;
    // Shares its branch with default, so a result not listed above is also treated as a failed
    // connection and the method returns on every path.
    case ConnectionResult::kConnectionFailed:
    default:
      Logger::Log0(Logger::ERROR,
                   "<CDeviceGNX::OnConnectionRequest> <Failed to command[CONNECTION REQUEST] IP[%s].>",
                   ip.c_str());
      return false;
  }
}

}  // namespace ctyx
