/*
 * Keeps one hub slot's enable flag and address text, and builds, copies or drops the receiver
 * mounted there. CreateReceiver works from the flag and address as they stand, so both must be set
 * first; changing them later does not reach a receiver already mounted. GetRawInfo encodes the
 * flag and address alone.
 */
#include "devices/model/ZQSlot.h"

#include <cstring>

#include "devices/model/CDeviceGNX.h"
#include "foundation/StringHelper.h"

namespace ctyx {

ZQSlot::ZQSlot() = default;

ZQSlot::ZQSlot(bool enable, const char* ip) : m_enable(enable), m_ipAddress(ip != nullptr ? ip : "") {}

ZQSlot::~ZQSlot() = default;

std::unique_ptr<ZQSlot> ZQSlot::Copy() const {
  auto copy = std::make_unique<ZQSlot>(m_enable, m_ipAddress.c_str());
  if (m_receiver) copy->SetReceiver(m_receiver.get());
  return copy;
}

void ZQSlot::Available(bool available) {
  if (m_receiver) m_receiver->Available(available);
}

bool ZQSlot::CreateReceiver(std::uint32_t hubHandle, Model model) {
  m_receiver.reset();
  if (!m_enable) return true;
  if (m_ipAddress.empty()) return false;
  const std::uint32_t handle = CTyxDevice::GetNextDeviceHandle();
  if (handle == 0) return false;
  auto receiver = std::make_unique<CDeviceGNX>();
  receiver->SetParentZQ(hubHandle);
  receiver->SetHandle(handle);
  receiver->SetModel(model);
  receiver->SetIPAddress(m_ipAddress.c_str());
  m_receiver = std::move(receiver);
  return true;
}

bool ZQSlot::SetReceiver(const CDeviceGNX* source) {
  // Copied before the old receiver goes: the source may be that receiver.
  std::unique_ptr<CTyxDevice> copy = CTyxDevice::Clone(source);
  m_receiver.reset();
  // A clone of the wrong kind is destroyed with copy; the check also makes the static_cast below
  // valid.
  if (!copy || !copy->IsGNX()) return false;
  m_receiver.reset(static_cast<CDeviceGNX*>(copy.release()));
  return true;
}

bool ZQSlot::GetRawInfo(std::uint8_t entry[kRawInfoSize]) const {
  if (entry == nullptr) return false;
  std::memset(entry, 0, kRawInfoSize);
  if (!m_ipAddress.empty() && !StringHelper::ToIPAddressRawData(m_ipAddress.c_str(), entry + 1)) return false;
  // Set only once the address has converted, so a failed entry does not read as enabled.
  entry[0] = m_enable ? 1 : 0;
  return true;
}

}  // namespace ctyx
