// What one detection searches: the network segments in order, whether hubs
// are looked for, how often each segment is searched and how long one wait
// for a discovery reply lasts.
#pragma once

#include <cstdint>
#include <vector>

#include "devices/comm/NetworkSegment.h"
#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API CDeviceFinderParam {
 public:
  static constexpr std::int32_t kDefaultRepeatCount = 1;
  static constexpr std::uint32_t kDefaultWaitResponseTimeout = 1000;  // ms

  CDeviceFinderParam() = default;
  CDeviceFinderParam(bool findZQ, std::int32_t repeatCount, std::uint32_t waitResponseTimeout);
  CDeviceFinderParam(const CDeviceFinderParam&) = default;
  CDeviceFinderParam& operator=(const CDeviceFinderParam&) = default;
  ~CDeviceFinderParam() = default;

  // Appends the segment; always true (the texts are checked when searched).
  bool AddNetworkSegment(const char* ipAddress, const char* subnetMask);
  const std::vector<NetworkSegment>& GetNetworkSegments() const { return m_segments; }
  std::int32_t GetNetworkSegmentCount() const { return static_cast<std::int32_t>(m_segments.size()); }

  void FindZQ(bool findZQ) { m_findZQ = findZQ; }
  bool IsFindZQ() const { return m_findZQ; }
  void SetRepeatCount(std::int32_t repeatCount) { m_repeatCount = repeatCount; }
  std::int32_t GetRepeatCount() const { return m_repeatCount; }
  void SetWaitResponseTimeout(std::uint32_t ms) { m_waitResponseTimeout = ms; }
  std::uint32_t GetWaitResponseTimeout() const { return m_waitResponseTimeout; }

 private:
  bool m_findZQ = true;
  std::vector<NetworkSegment> m_segments;
  std::int32_t m_repeatCount = kDefaultRepeatCount;
  std::uint32_t m_waitResponseTimeout = kDefaultWaitResponseTimeout;
};

}  // namespace ctyx
