/*
 * Keeps a receiver's per-second records free of holes, so that a record's position alone gives its
 * time. Each channel counts from the UTC second of its first record: that second plus the number
 * of records is the next one expected, and AddLog and PadTo both compare against it. Missing
 * seconds are filled with flag-0 copies, and each record the day-long store drops moves the start
 * on by one, which keeps the sum right. Marks are owned through raw pointers and freed here.
 */
#include "core/recorder/GNXStatusLog.h"

#include <memory>

#include "foundation/DateTime.h"
#include "foundation/Logger.h"
#include "foundation/platform/Clock.h"

namespace {

// The local calendar time of a UTC second, with the daylight-saving rule in
// force then; false for a second no calendar time of a log can hold.
bool ToLogDateTime(std::int64_t seconds, ctyx::tagLogSRDateTime& out) {
  const tyxglib::TimeParts t = tyxglib::ToLocalTime(seconds);
  if (!tyxglib::DateTime::TryMake(t.year, t.month, t.day, t.hour, t.minute, t.second)) return false;
  out = {static_cast<std::uint16_t>(t.year),  static_cast<std::uint8_t>(t.month),
         static_cast<std::uint8_t>(t.day),    static_cast<std::uint8_t>(t.hour),
         static_cast<std::uint8_t>(t.minute), static_cast<std::uint8_t>(t.second)};
  return true;
}

}  // namespace

GNXStatusLog::GNXStatusLog(std::uint32_t handle) : m_handle(handle) {
  m_channel1.data = ctyx::CLogSRData(handle, ctyx::CH_1);
  m_channel2.data = ctyx::CLogSRData(handle, ctyx::CH_2);
}

GNXStatusLog::~GNXStatusLog() {
  for (ChannelLog* ch : {&m_channel1, &m_channel2}) {
    DeleteMarks(ch->marks);
    DeleteMarks(ch->markAlls);
  }
}

void GNXStatusLog::AddLog(const GNXStatusSample& sample) {
  ChannelLog& ch = Get(sample.channel);
  ctyx::tagLogSRDataV5 record = sample.record;
  // Whatever flag the sample's record came with is replaced; 0 is the flag of fillers.
  record.flag = static_cast<std::uint8_t>(sample.timeMode);

  if (ch.data.IsEmpty()) {
    ctyx::tagLogSRDateTime from{};
    // Checked before anything is stored, so a refused time leaves the channel empty and the next
    // sample gets its own chance to start the log.
    if (!ToLogDateTime(sample.time, from)) {
      Logger::Log0(Logger::MINOR, "<GNXStatusLog::AddLog> <Invalid data time! Handle[0x%08X] Channel[%d]>",
                   m_handle, static_cast<int>(sample.channel));
      return;
    }
    ch.startSecond = sample.time;
    ch.data.SetTimeFrom(from);
    ch.data.Add(record);
    return;
  }

  // With start 100 and three records this is 103: a sample for 103 is appended, one for 102 is
  // refused, and one for 106 first gets three fillers for 103 to 105.
  const std::int64_t expected = ch.startSecond + ch.data.GetTotalSeconds();
  if (sample.time < expected) {
    Logger::Log0(Logger::MINOR, "<GNXStatusLog::AddLog> <Invalid data time! Handle[0x%08X] Channel[%d]>",
                 m_handle, static_cast<int>(sample.channel));
    return;
  }
  if (sample.time > expected) {
    ctyx::tagLogSRDataV5 filler = record;
    filler.flag = 0;
    std::uint64_t dropped = 0;
    ch.data.AddRepeated(filler, static_cast<std::uint64_t>(sample.time - expected), dropped);
    ch.startSecond += static_cast<std::int64_t>(dropped);
  }
  bool dropped = false;
  ch.data.Add(record, dropped);
  if (dropped) ++ch.startSecond;
}

void GNXStatusLog::PadTo(std::int64_t now) {
  for (ChannelLog* ch : {&m_channel1, &m_channel2}) {
    if (ch->data.IsEmpty()) continue;
    const std::int64_t expected = ch->startSecond + ch->data.GetTotalSeconds();
    if (now <= expected) continue;
    // Taken by value, since appending may drop records from the store it comes from. Unlike a gap
    // in AddLog, which takes the values of the record after it, padding has only the last one to
    // repeat.
    ctyx::tagLogSRDataV5 filler = ch->data.GetDatas().back();
    filler.flag = 0;
    std::uint64_t dropped = 0;
    ch->data.AddRepeated(filler, static_cast<std::uint64_t>(now - expected), dropped);
    ch->startSecond += static_cast<std::int64_t>(dropped);
  }
}

void GNXStatusLog::Clear() {
  for (ChannelLog* ch : {&m_channel1, &m_channel2}) {
    // The start second may stay behind: an empty channel takes the first-record path in AddLog,
    // which sets it anew.
    ch->data.Cleanup();
    ch->alerts.clear();
    DeleteMarks(ch->marks);
    DeleteMarks(ch->markAlls);
  }
}

void GNXStatusLog::ReplaceMarks(MarkList& target, const MarkList& marks) {
  // Copies first, so that a failed copy leaves the old marks in place.
  MarkList copies;
  try {
    for (const ctyx::CLogSRMark* mark : marks) {
      if (mark == nullptr) continue;
      auto copy = std::make_unique<ctyx::CLogSRMark>(*mark);
      copies.push_back(copy.get());
      // Let go only once the list holds the pointer; if push_back throws, the unique_ptr still
      // frees the copy.
      copy.release();
    }
  } catch (...) {
    DeleteMarks(copies);
    throw;
  }
  DeleteMarks(target);
  // The target was just emptied, so the swap leaves nothing in copies to free.
  target.swap(copies);
}

void GNXStatusLog::DeleteMarks(MarkList& marks) {
  for (ctyx::CLogSRMark* mark : marks) delete mark;
  marks.clear();
}
