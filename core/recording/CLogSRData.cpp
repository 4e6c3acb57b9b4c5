/*
 * Keeps a log as a start time and a deque of records one second apart, so a record's time is not
 * stored but follows from its index. Appending to a full log drops records at the front and moves
 * the start on by as many seconds, which keeps the others at their times. The copy methods turn
 * times into positions to fill another log. Date arithmetic goes through DateTime; a start it
 * refuses stays unmoved and makes range copies empty.
 */
#include "core/recording/CLogSRData.h"

#include <algorithm>
#include <optional>

#include "foundation/DateTime.h"
#include "foundation/Logger.h"

namespace ctyx {

namespace {

// Recorded times may come from files, so they are converted without throwing.
std::optional<tyxglib::DateTime> ToDateTime(const tagLogSRDateTime& t) {
  return tyxglib::DateTime::TryMake(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

tagLogSRDateTime FromDateTime(const tyxglib::DateTime& value) {
  tagLogSRDateTime t{};
  // year is a two-byte member of a packed struct, to which a reference cannot portably bind, so it
  // passes through a local.
  std::uint16_t year;
  value.Get(year, t.month, t.day, t.hour, t.minute, t.second);
  t.year = year;
  return t;
}

}  // namespace

CLogSRData::CLogSRData() : m_handle(0), m_channel(CH_Unspecified), m_timeFrom{} {}

CLogSRData::CLogSRData(std::uint32_t handle, Channel channel)
    : m_handle(handle), m_channel(channel), m_timeFrom{} {}

bool CLogSRData::GetTimeTo(tagLogSRDateTime& out) const {
  out = m_timeFrom;
  const auto from = ToDateTime(m_timeFrom);
  if (!from) return false;
  out = FromDateTime(from->AddSeconds(static_cast<std::int64_t>(m_datas.size())));
  return true;
}

bool CLogSRData::Add(const tagLogSRDataV5& record) {
  bool dropped;
  return Add(record, dropped);
}

bool CLogSRData::Add(const tagLogSRDataV5& record, bool& dropped) {
  dropped = false;
  // Only the year is tested: a start with month 13 passes and its records are stored.
  if (m_timeFrom.year == 0) {
    Logger::Log1(Logger::MINOR, "<CLogSRData::Add> <Invalid time>");
    return false;
  }
  m_datas.push_back(record);
  if (m_datas.size() > kMaxRecords) {
    m_datas.pop_front();
    dropped = true;
    // Plain calendar arithmetic on the stored local time, no daylight-saving step.
    if (const auto from = ToDateTime(m_timeFrom)) m_timeFrom = FromDateTime(from->AddSeconds(1));
  }
  return true;
}

bool CLogSRData::AddRepeated(const tagLogSRDataV5& record, std::uint64_t count, std::uint64_t& dropped) {
  dropped = 0;
  if (m_timeFrom.year == 0) {
    Logger::Log1(Logger::MINOR, "<CLogSRData::Add> <Invalid time>");
    return false;
  }
  if (count == 0) return true;
  const std::uint64_t size = m_datas.size();
  // Compared before subtracting, since the unsigned difference would wrap below capacity; 86390 +
  // 20 gives 10.
  if (size + count > kMaxRecords) dropped = size + count - kMaxRecords;
  if (dropped >= size) {
    // Nothing old survives: the log is kMaxRecords copies.
    m_datas.assign(kMaxRecords, record);
  } else {
    m_datas.erase(m_datas.begin(), m_datas.begin() + static_cast<std::ptrdiff_t>(dropped));
    m_datas.insert(m_datas.end(), static_cast<std::size_t>(count), record);
  }
  if (dropped != 0) {
    if (const auto from = ToDateTime(m_timeFrom)) {
      m_timeFrom = FromDateTime(from->AddSeconds(static_cast<std::int64_t>(dropped)));
    }
  }
  return true;
}

// A = this log's time from, E = its time to, B = from, C = B + seconds.
void CLogSRData::CopyTo(const tagLogSRDateTime& from, std::uint32_t seconds, CLogSRData& out) const {
  out.m_datas.clear();
  out.m_handle = m_handle;
  out.m_channel = m_channel;
  out.m_timeFrom = from;
  if (m_datas.empty() || seconds == 0) return;

  const auto a = ToDateTime(m_timeFrom);
  const auto b = ToDateTime(from);
  if (!a || !b) return;
  const std::int64_t count = static_cast<std::int64_t>(m_datas.size());
  const auto e = a->AddSeconds(count);
  const auto c = b->AddSeconds(seconds);

  if (seconds == 1 && c.GetTime() == e.GetTime()) {
    out.m_datas.push_back(m_datas.back());
    return;
  }
  if (a->GetTime() < b->GetTime()) {
    if (b->GetTime() >= e.GetTime()) return;
    // With ten records from 10:00:00 and 5 seconds wanted from 10:00:08, skip is 8 and take is
    // min(2, 5) = 2. The return above keeps count - skip at least 1.
    const std::int64_t skip = (b->GetTime() - a->GetTime()).total_seconds();
    const std::int64_t take = std::min<std::int64_t>(count - skip, seconds);
    out.m_datas.assign(m_datas.begin() + skip, m_datas.begin() + skip + take);
    return;
  }
  if (c.GetTime() < a->GetTime()) return;
  const std::int64_t take = std::min<std::int64_t>(count, seconds);
  out.m_datas.assign(m_datas.begin(), m_datas.begin() + take);
  // The first record copied belongs to this log's start, so keeping the earlier from would date it
  // too early.
  out.m_timeFrom = m_timeFrom;
}

void CLogSRData::CopyLastTo(CLogSRData& out) const {
  out.m_datas.clear();
  out.m_handle = m_handle;
  out.m_channel = m_channel;
  // Time to is one second past the last record's own. If it can't be computed, out gets time from
  // instead.
  GetTimeTo(out.m_timeFrom);
  if (!m_datas.empty()) out.m_datas.push_back(m_datas.back());
}

}  // namespace ctyx
