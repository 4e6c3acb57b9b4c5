// One slot of a receiver hub: whether it holds a receiver, that receiver's
// address, and the receiver object mounted in it (owned).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "devices/model/TyxTypes.h"
#include "foundation/Export.h"

namespace ctyx {

class CDeviceGNX;

class TESSALY_API ZQSlot {
 public:
  // Size of one entry of the hub's slot-information block.
  static constexpr std::uint32_t kRawInfoSize = 5;

  // Disabled, no address, no receiver.
  ZQSlot();
  ZQSlot(bool enable, const char* ip);
  ~ZQSlot();
  ZQSlot(const ZQSlot&) = delete;
  ZQSlot& operator=(const ZQSlot&) = delete;

  // A slot of its own with the same flag and address and a copy of the
  // mounted receiver (same handle).
  std::unique_ptr<ZQSlot> Copy() const;

  bool IsEnable() const { return m_enable; }
  void Enable(bool enable) { m_enable = enable; }
  std::string GetIPAddress() const { return m_ipAddress; }
  void SetIPAddress(const char* ip) { m_ipAddress = ip != nullptr ? ip : ""; }

  CDeviceGNX* GetReceiver() { return m_receiver.get(); }
  const CDeviceGNX* GetReceiver() const { return m_receiver.get(); }

  // Exact text equality of the address; a null text counts as empty.
  bool IsEqual(const char* ip) const { return m_ipAddress == (ip != nullptr ? ip : ""); }
  // Sets or clears the mounted receiver's available attribute.
  void Available(bool available);

  // Replaces the receiver: none for a disabled slot (true); for an enabled one
  // a new receiver at the slot's address with a fresh handle, the given model
  // and the hub as parent. False, and no receiver, for an empty address or an
  // exhausted handle counter.
  bool CreateReceiver(std::uint32_t hubHandle, Model model);
  // Replaces the receiver by a copy of the source; false (and no receiver)
  // for a null source or one that is not a receiver.
  bool SetReceiver(const CDeviceGNX* source);

  // The slot's entry of the slot-information block: state 1 when enabled,
  // then the four address bytes (zeros for an empty address). False for a
  // null output or an address that does not convert; the entry is then all
  // zeros.
  bool GetRawInfo(std::uint8_t entry[kRawInfoSize]) const;

 private:
  friend class CDeviceZQ;  // moves receiver objects between slots when merging

  bool m_enable = false;
  std::string m_ipAddress;
  std::unique_ptr<CDeviceGNX> m_receiver;
};

}  // namespace ctyx
