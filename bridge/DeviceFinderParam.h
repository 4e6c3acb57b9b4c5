// What a detection searches: whether to look for hubs, the repeat count,
// the reply time-out (ms) and the network segments, each an IPv4 address
// and its subnet mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bridge/BridgeExport.h"
#include "bridge/ManagedProperty.h"

namespace CorvaneTessalyEngine {

class TESSALY_CLR_API DeviceFinderParam {
 public:
  TYX_PROPERTY(bool, FindZQ, true)
  TYX_PROPERTY(std::int32_t, RepeatCount, 1)
  TYX_PROPERTY(std::int32_t, WaitResponseTimeout, 1000)

  std::int32_t get_CountNetworkSegment() const { return static_cast<std::int32_t>(m_addresses.size()); }
  bool AddNetworkSegment(std::string strIpAddress, std::string strSubnetMask) {
    m_addresses.push_back(std::move(strIpAddress));
    m_masks.push_back(std::move(strSubnetMask));
    return true;
  }
  // Empty for an index out of range.
  std::string GetAtIPAddress(std::int32_t index) const { return At(m_addresses, index); }
  std::string GetAtSubnetMask(std::int32_t index) const { return At(m_masks, index); }

 private:
  static std::string At(const std::vector<std::string>& list, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                       : std::string();
  }

  std::vector<std::string> m_addresses;
  std::vector<std::string> m_masks;
};

}  // namespace CorvaneTessalyEngine
