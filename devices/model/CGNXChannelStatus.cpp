/*
 * Compares and merges the three status records of one receiver channel and reports the differences
 * in the mask bits of that channel. TryToUpdate copies differing records and returns their bits;
 * UpdateFrom takes such a mask and merges the selected records property by property into a change
 * list. Both get their bits from the same lookup, so a mask made by one fits the other for the
 * same channel.
 */
#include "devices/model/CGNXChannelStatus.h"

#include "devices/model/DevicePropertyCallback.h"
#include "devices/model/ModifiedInfoMask.h"

namespace ctyx {

namespace {

// Channel 1 has its own bits; every other channel number reports as channel 2.
struct ChannelBits {
  std::uint32_t rx, rm, meta;
  const char* prefix;
};

ChannelBits BitsOf(Channel channel) {
  return {MaskRxStatus(channel), MaskRmStatus(channel), MaskMetaData(channel),
          channel == CH_1 ? "/device/GNX/ChannelStatus[1]/" : "/device/GNX/ChannelStatus[2]/"};
}

}  // namespace

CGNXChannelStatus::CGNXChannelStatus(Channel channel) : m_channel(channel) {}

bool CGNXChannelStatus::operator==(const CGNXChannelStatus& other) const {
  return m_channel == other.m_channel && m_rx == other.m_rx && m_rm == other.m_rm && m_meta == other.m_meta;
}

std::uint32_t CGNXChannelStatus::TryToUpdate(const CGNXChannelStatus& newer,
                                             DevicePropertyCallback* callback) {
  const ChannelBits bits = BitsOf(m_channel);
  std::uint32_t result = 0;
  if (m_rx != newer.m_rx) {
    // Both modes are read before the assignment below, so the callback gets the true old value and
    // still sees the old record in this object.
    const CodecMode oldMode = m_rx.GetCodecMode();
    const CodecMode newMode = newer.m_rx.GetCodecMode();
    if (callback != nullptr && oldMode != newMode) callback->OnChangeCodecMode(m_channel, oldMode, newMode);
    m_rx = newer.m_rx;
    result |= bits.rx;
  }
  if (m_rm != newer.m_rm) {
    m_rm = newer.m_rm;
    result |= bits.rm;
  }
  if (m_meta != newer.m_meta) {
    m_meta = newer.m_meta;
    result |= bits.meta;
  }
  return result;
}

bool CGNXChannelStatus::UpdateFrom(std::uint32_t mask, const CGNXChannelStatus& newer,
                                   ModifiedDeviceInfo& changes) {
  // Without this check the lookup would treat an unspecified channel as channel 2.
  if (m_channel == CH_Unspecified) return false;
  const ChannelBits bits = BitsOf(m_channel);
  if ((mask & bits.rx) != 0) m_rx.UpdateFrom(bits.prefix, newer.m_rx, changes);
  if ((mask & bits.rm) != 0) m_rm.UpdateFrom(bits.prefix, newer.m_rm, changes);
  if ((mask & bits.meta) != 0) m_meta.UpdateFrom(bits.prefix, newer.m_meta, changes);
  return true;
}

// Both flags start false and both are written at the end, so POWER also clears an earlier setting
// lock, and SETTING an earlier power lock.
void CGNXChannelStatus::SetTxLock(TxLock lock) {
  bool power = false;
  bool setting = false;
  switch (lock) {
    case TxLock::POWER:
      power = true;
      break;
    case TxLock::SETTING:
      setting = true;
      break;
    case TxLock::PWRplusSET:
      power = setting = true;
      break;
    default:
      break;
  }
  m_meta.SetPowerSwLock(power);
  m_meta.SetSettingLock(setting);
}

}  // namespace ctyx
