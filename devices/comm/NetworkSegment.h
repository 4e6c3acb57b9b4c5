// One network to search for devices: the IPv4 address of a local interface
// and its subnet mask, both as dotted text.
#pragma once

#include <string>

#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API NetworkSegment {
 public:
  NetworkSegment() = default;
  NetworkSegment(const char* ipAddress, const char* subnetMask);
  NetworkSegment(const NetworkSegment&) = default;
  NetworkSegment(NetworkSegment&&) noexcept = default;
  NetworkSegment& operator=(const NetworkSegment&) = default;
  NetworkSegment& operator=(NetworkSegment&&) noexcept = default;
  ~NetworkSegment() = default;

  const std::string& GetIPAddress() const { return m_ipAddress; }
  const std::string& GetSubnetMask() const { return m_subnetMask; }
  // Null is taken as empty text.
  void SetIPAddress(const char* ipAddress);
  void SetSubnetMask(const char* subnetMask);

 private:
  std::string m_ipAddress;
  std::string m_subnetMask;
};

}  // namespace ctyx
