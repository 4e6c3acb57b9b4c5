/*
 * Builds the parameters of a device search from the caller's values, unchecked here, and appends
 * each segment at the end, so insertion order and duplicates are kept.
 */
#include "devices/comm/CDeviceFinderParam.h"

namespace ctyx {

CDeviceFinderParam::CDeviceFinderParam(bool findZQ, std::int32_t repeatCount,
                                       std::uint32_t waitResponseTimeout)
    : m_findZQ(findZQ), m_repeatCount(repeatCount), m_waitResponseTimeout(waitResponseTimeout) {}

bool CDeviceFinderParam::AddNetworkSegment(const char* ipAddress, const char* subnetMask) {
  m_segments.emplace_back(ipAddress, subnetMask);
  return true;
}

}  // namespace ctyx
