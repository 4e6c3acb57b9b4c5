// One receiver channel's status log: the local time of its first second and
// one RF record per second from there, at most 24 hours of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "core/recording/tagLogSRDateTime.h"
#include "devices/comm/tagLogSRDataV5.h"
#include "devices/model/TyxTypes.h"
#include "foundation/Export.h"

namespace ctyx {

// Records of a log in time order; the oldest leaves at the front once the log is full.
using LogSRDataList = std::deque<tagLogSRDataV5>;

class TESSALY_API CLogSRData {
 public:
  static constexpr std::size_t kMaxRecords = 86400;

  CLogSRData();
  CLogSRData(std::uint32_t handle, Channel channel);
  CLogSRData(const CLogSRData& other) = default;
  CLogSRData& operator=(const CLogSRData& other) = default;
  ~CLogSRData() = default;

  bool IsEmpty() const { return m_datas.empty(); }
  void SetTimeFrom(const tagLogSRDateTime& time) { m_timeFrom = time; }
  const tagLogSRDateTime& GetTimeFrom() const { return m_timeFrom; }
  // Time from plus the number of records; false, leaving out as time from,
  // when time from is no valid calendar time.
  bool GetTimeTo(tagLogSRDateTime& out) const;
  bool IsValidTimeFrom() const { return m_timeFrom.year != 0; }
  bool IsEqual(std::uint32_t handle, Channel channel) const {
    return m_handle == handle && m_channel == channel;
  }
  std::uint32_t GetHandle() const { return m_handle; }
  Channel GetChannel() const { return m_channel; }
  std::uint32_t GetTotalSeconds() const { return static_cast<std::uint32_t>(m_datas.size()); }
  const LogSRDataList& GetDatas() const { return m_datas; }

  // Appends one second.  False, storing nothing, while time from is not set.
  // Past kMaxRecords the oldest record goes and time from moves on a second.
  bool Add(const tagLogSRDataV5& record);
  bool Add(const tagLogSRDataV5& record, bool& dropped);
  // Appends count copies of record with the result of as many Add calls, but
  // in one step: however large count is, at most kMaxRecords are stored and
  // time from moves on once by the number of records dropped.
  bool AddRepeated(const tagLogSRDataV5& record, std::uint64_t count, std::uint64_t& dropped);

  // The records of [from, from + seconds) that this log holds (see the .cpp).
  void CopyTo(const tagLogSRDateTime& from, std::uint32_t seconds, CLogSRData& out) const;
  // out: handle, channel, time from = this log's time to, and the last record.
  void CopyLastTo(CLogSRData& out) const;
  // Removes every record; time from stays.
  void Cleanup() { m_datas.clear(); }

 private:
  std::uint32_t m_handle;
  Channel m_channel;
  tagLogSRDateTime m_timeFrom;
  LogSRDataList m_datas;
};

}  // namespace ctyx
