// The receiver status recorder: polling workers hand it one RF record per
// receiver channel per second (AddData, queue lock only); its thread files
// them into per-receiver logs of at most a day per channel, filling gaps and
// padding receivers that DataAccess reports dead; callers read and edit the
// logs and save them as status-recording files under the logs lock.  The
// queue lock and the logs lock are never held together.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/recorder/GNXStatusLog.h"
#include "core/recorder/GNXStatusSample.h"
#include "core/recording/CLogSRData.h"
#include "core/recording/CLogSRMark.h"
#include "core/recording/tagLogSRAlert.h"
#include "core/recording/tagLogSRDateTime.h"
#include "devices/comm/tagLogSRDataV5.h"
#include "devices/model/TyxTypes.h"
#include "foundation/TyxThread.h"
#include "foundation/platform/Event.h"

namespace ctyx {

class CDeviceGNX;

class GNXStatusRecorder : public tyxglib::TyxThread {
 public:
  static constexpr std::uint32_t kDefaultWaitMs = 510;

  // waitMs: the longest wait between two per-second ticks (tests shorten it).
  explicit GNXStatusRecorder(std::uint32_t waitMs = kDefaultWaitMs);
  // Stops the thread, then discards every sample and log.
  ~GNXStatusRecorder() override;

  // Discards every queued sample and log, then starts the thread (a running
  // thread keeps running).  Stop is the thread base's: the logs stay.
  bool Start();

  // Polling-worker side: queues one record.  False, dropping it, while the
  // thread does not run.
  bool AddData(std::uint32_t handle, Channel channel, std::int64_t time, int timeMode,
               const tagLogSRDataV5& record);

  // A full copy of the channel's log; false when the receiver has no logs.
  bool GetGNXStatusLog(std::uint32_t handle, Channel channel, CLogSRData& out) const;
  // The records of [from, from + seconds); for a dead receiver asked for one
  // second at or after its log's end, its last record stamped with the log's
  // time to.  False when the receiver has no logs.
  bool GetGNXStatusLog(std::uint32_t handle, Channel channel, const tagLogSRDateTime& from,
                       std::uint32_t seconds, CLogSRData& out) const;

  // Alerts and marks; the set and add forms create the receiver's logs.
  bool AddRFChartAlert(std::uint32_t handle, Channel channel, const tagLogSRAlert& alert);
  bool SetRFChartAlert(std::uint32_t handle, Channel channel, const std::list<tagLogSRAlert>& alerts);
  // Erases the alerts at positions first .. first + count - 1; true when one went.
  bool RemoveRFChartAlert(std::uint32_t handle, Channel channel, int first, int count);
  // markAll: both channels' mark-all lists get copies (channel unused).
  bool SetRFChartMark(bool markAll, std::uint32_t handle, Channel channel,
                      const std::list<CLogSRMark*>& marks);

  void ClearGNXStatusLog();
  bool ClearGNXStatusLog(std::uint32_t handle);
  // After the receiver was unregistered: its queued samples and its logs go.
  bool RemoveGNXStatusLog(std::uint32_t handle);
  // DataAccess: a registered receiver went dead or alive again.  False when
  // the receiver has no logs (none are made).
  bool AliveGNX(std::uint32_t handle, bool alive);
  void DiscardAll();

  // Saves a receiver's two channel logs into folder, named by the recording
  // file-name scheme from firstIndex; a GNX_K30 in four-antenna diversity
  // saves channel 1 only.  False when writing a file failed.
  bool SaveAsSRDFile(const std::string& folder, const CDeviceGNX& receiver, int firstIndex,
                     const std::string& timeText);
  // Writes the channel-1 log to path1 and the channel-2 log to path2 (an
  // empty path skips its channel).  The logs are copied under the logs lock
  // and written after it is released; each file is replaced only once it is
  // whole.  True for a receiver without logs (a warning); false when a file
  // could not be written, both channels being tried.
  bool SaveAsSRDFile(std::uint32_t handle, const std::string& path1, const std::string& path2);

  // "%d_%s[%s]_%s_%s_%s.srd3": index, receiver name, CH-1 or CH-2, the
  // frequency as "%.3fMHz" (empty below 1 MHz), the transmitter name (or
  // NO DATA) and the time text; both names made safe for a path.
  static std::string MakeFileName(int index, const std::string& receiverName, Channel channel,
                                  double frequencyMHz, const std::string& txName,
                                  const std::string& timeText);
  // A name as a part of a file name: path separators, "..", control
  // characters and the characters file systems refuse become "_"; every
  // other name is returned unchanged.
  static std::string MakeSafeName(const std::string& name);

  // The number of logged receivers and of samples waiting (tests, benchmarks).
  std::size_t GetLogCount() const;
  std::size_t GetQueuedCount() const;

 protected:
  void OnThreadRun() override;
  bool OnThreadStart() override { return true; }
  void OnThreadEnd() override {}

 private:
  // With the logs lock held.
  GNXStatusLog* Find(std::uint32_t handle) const;
  GNXStatusLog& FindOrCreate(std::uint32_t handle);

  // Takes the queued samples and files them; false once the stop event is
  // found set.
  bool Drain();
  // Files the first samples of batch under one hold of the logs lock.
  void FileChunk(std::deque<GNXStatusSample>& batch);
  void Tick(std::int64_t& lastTick);

  const std::uint32_t m_waitMs;

  mutable std::mutex m_logsLock;
  std::list<std::unique_ptr<GNXStatusLog>> m_logs;           // insertion order
  std::unordered_map<std::uint32_t, GNXStatusLog*> m_index;  // the same, by handle
  // Under the logs lock: what RemoveGNXStatusLog and DiscardAll did while
  // the thread held a batch it had taken but not yet filed, so that the
  // batch cannot bring those logs back.
  std::vector<std::uint32_t> m_removedInFlight;
  bool m_discardedInFlight = false;
  // Set by the thread when it takes the queue (queue lock), cleared when it
  // has filed all of it (logs lock).
  std::atomic<bool> m_batchInFlight{false};

  tyxglib::Event m_dataEvent{false, false};
  mutable std::mutex m_queueLock;
  std::deque<GNXStatusSample> m_queue;
};

}  // namespace ctyx
