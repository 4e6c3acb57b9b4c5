// The recorder's logs of one receiver: per receive channel the per-second
// RF log with the UTC second of its first record, the channel's alerts, its
// marks and its copy of the marks set on all channels.  Not locked itself:
// the recorder holds its logs lock around every use.
#pragma once

#include <cstdint>
#include <list>

#include "core/recorder/GNXStatusSample.h"
#include "core/recording/CLogSRData.h"
#include "core/recording/CLogSRMark.h"
#include "core/recording/tagLogSRAlert.h"
#include "devices/model/TyxTypes.h"

class GNXStatusLog {
 public:
  using AlertList = std::list<ctyx::tagLogSRAlert>;
  using MarkList = std::list<ctyx::CLogSRMark*>;  // owned

  struct ChannelLog {
    ctyx::CLogSRData data;
    // UTC second of the first record; start second + records = the next second expected.
    std::int64_t startSecond = 0;
    AlertList alerts;
    MarkList marks;
    MarkList markAlls;
  };

  explicit GNXStatusLog(std::uint32_t handle);
  ~GNXStatusLog();
  GNXStatusLog(const GNXStatusLog&) = delete;
  GNXStatusLog& operator=(const GNXStatusLog&) = delete;

  std::uint32_t GetHandle() const { return m_handle; }
  bool IsAlive() const { return m_alive; }
  void SetAlive(bool alive) { m_alive = alive; }

  // Channel 2's logs for CH_2, channel 1's for every other value.
  ChannelLog& Get(std::uint32_t channel) { return channel == ctyx::CH_2 ? m_channel2 : m_channel1; }
  const ChannelLog& Get(std::uint32_t channel) const {
    return channel == ctyx::CH_2 ? m_channel2 : m_channel1;
  }

  // Files one record on its second: the first starts the log, a gap is
  // filled with flag-0 copies of the record, a second already filed is
  // refused with a log line.  However long the gap, the work is bounded by
  // one day of records.
  void AddLog(const GNXStatusSample& sample);
  // A dead receiver's padding: each channel with records repeats its last
  // record, flag 0, for every second from the next expected one up to but
  // not including now.
  void PadTo(std::int64_t now);
  // Empties records, alerts and marks of both channels; the alive flag,
  // time from and start seconds stay.
  void Clear();

  // The marks of a channel (or both channels' mark-alls) become deep copies
  // of marks; null entries are skipped.
  static void ReplaceMarks(MarkList& target, const MarkList& marks);
  static void DeleteMarks(MarkList& marks);

 private:
  std::uint32_t m_handle;
  bool m_alive = true;
  ChannelLog m_channel1;
  ChannelLog m_channel2;
};
