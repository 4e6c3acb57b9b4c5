/*
 * Keeps both texts as given, with no check of their format; the constructor goes through the
 * setters, so it shares their null handling.
 */
#include "devices/comm/NetworkSegment.h"

namespace ctyx {

NetworkSegment::NetworkSegment(const char* ipAddress, const char* subnetMask) {
  SetIPAddress(ipAddress);
  SetSubnetMask(subnetMask);
}

void NetworkSegment::SetIPAddress(const char* ipAddress) {
  m_ipAddress = ipAddress != nullptr ? ipAddress : "";
}

void NetworkSegment::SetSubnetMask(const char* subnetMask) {
  m_subnetMask = subnetMask != nullptr ? subnetMask : "";
}

}  // namespace ctyx
