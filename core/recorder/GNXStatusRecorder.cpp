/*
 * Collects per-second samples from worker threads and files them into one log per receiver on its
 * own thread. AddData only queues and wakes the thread; Drain swaps the whole queue out and
 * FileChunk files it in portions, while Tick pads the logs of dead receivers. One lock guards the
 * queue and another the logs, and no method here holds both at once. Since a swapped-out batch
 * belongs to neither for a while, removing or discarding logs leaves a note that FileChunk obeys
 * before it files the rest. Readers and savers work on copies taken under the logs lock.
 */
#include "core/recorder/GNXStatusRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <tuple>

#include "devices/model/CDeviceGNX.h"
#include "files/CSRDFile.h"
#include "foundation/FileHelper.h"
#include "foundation/Logger.h"
#include "foundation/StringHelper.h"
#include "foundation/platform/Clock.h"

namespace ctyx {

namespace {

// Samples filed under one hold of the logs lock: enough to make the lock
// traffic small, few enough that callers never wait long behind a backlog.
constexpr std::size_t kChunkSize = 256;

// Compares from the year down to the second, so the first field that differs decides.
bool IsBefore(const tagLogSRDateTime& a, const tagLogSRDateTime& b) {
  return std::make_tuple(a.year, a.month, a.day, a.hour, a.minute, a.second) <
         std::make_tuple(b.year, b.month, b.day, b.hour, b.minute, b.second);
}

// A text of nothing but spaces becomes empty: no other character is found and the erase starts at
// 0.
std::string TrimTrailingSpaces(std::string text) {
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

}  // namespace

GNXStatusRecorder::GNXStatusRecorder(std::uint32_t waitMs)
    : tyxglib::TyxThread("GNXStatusRecorder"), m_waitMs(waitMs) {}

GNXStatusRecorder::~GNXStatusRecorder() {
  // Stopped here and not left to the base class, because the thread uses members of this class,
  // which are gone by the time the base destructor runs.
  tyxglib::TyxThread::Stop();
  DiscardAll();
}

bool GNXStatusRecorder::Start() {
  // Nothing from an earlier run carries over. This happens on every call, so calling Start on a
  // running recorder empties it as well.
  DiscardAll();
  // A thread that ended by itself is let go first, so that a new one starts.
  if (!IsRunning()) tyxglib::TyxThread::Stop();
  return tyxglib::TyxThread::Start();
}

bool GNXStatusRecorder::AddData(std::uint32_t handle, Channel channel, std::int64_t time, int timeMode,
                                const tagLogSRDataV5& record) {
  if (!IsRunning()) return false;
  bool wasEmpty;
  {
    std::lock_guard<std::mutex> lock(m_queueLock);
    // Noted under the lock, but the event is set after it. If the thread takes the sample in
    // between, the late wake only finds an empty queue and does no harm.
    wasEmpty = m_queue.empty();
    m_queue.push_back(GNXStatusSample{handle, static_cast<std::uint32_t>(channel), time,
                                      static_cast<std::uint32_t>(timeMode), record});
  }
  // The thread drains until it finds the queue empty, so only a sample that
  // finds it empty needs to wake it.
  if (wasEmpty) m_dataEvent.Set();
  return true;
}

void GNXStatusRecorder::OnThreadRun() {
  std::int64_t lastTick = tyxglib::GetClock().Time64();
  // The order fixes the results below: 0 is the stop event, 1 the data event.
  tyxglib::Event* const events[] = {GetStopEvent(), &m_dataEvent};
  for (;;) {
    const int result = tyxglib::WaitForEvents(events, 2, m_waitMs);
    if (result == 0) return;
    if (result == 1) {
      if (!Drain()) return;
    } else if (result != tyxglib::kWaitTimeout) {
      Logger::Log0(Logger::PANIC, "<GNXStatusRecorder::OnThreadRun> <Invalid event handle.>");
      return;
    }
    // Runs after a drain as well as after a timeout, so padding doesn't depend on a quiet queue.
    Tick(lastTick);
  }
}

bool GNXStatusRecorder::Drain() {
  std::deque<GNXStatusSample> batch;
  for (;;) {
    {
      // The whole queue at once: the workers' lock is held for a swap only.
      std::lock_guard<std::mutex> lock(m_queueLock);
      batch.swap(m_queue);
      if (batch.empty()) return true;
      // Set while the queue lock is still held. RemoveGNXStatusLog clears the queue under that
      // lock first, so it finds a sample either in the queue or in a batch already marked as in
      // flight.
      m_batchInFlight.store(true);
    }
    while (!batch.empty()) {
      FileChunk(batch);
      // Looked at after each chunk, so a stop waits for 256 samples at most and not for a whole
      // backlog.
      tyxglib::Event* stop = GetStopEvent();
      if (stop != nullptr && stop->IsSet()) {
        // What is left would only be discarded by the next start.
        batch.clear();
        // Called with an empty batch just to reset the in-flight notes. If the in-flight flag
        // stayed set, the next start would mark a batch that no longer exists as discarded, and
        // the first new batch would be thrown away in its place.
        FileChunk(batch);
        return false;
      }
    }
  }
}

void GNXStatusRecorder::FileChunk(std::deque<GNXStatusSample>& batch) {
  std::lock_guard<std::mutex> lock(m_logsLock);
  // A batch of 600 goes in chunks of 256, 256 and 88. A discarded one is taken whole, so that it
  // is dropped in a single call without filing anything.
  const std::size_t count = m_discardedInFlight ? batch.size() : std::min(kChunkSize, batch.size());
  GNXStatusLog* last = nullptr;  // a receiver's two channels come one after the other
  for (std::size_t i = 0; i < count && !m_discardedInFlight; ++i) {
    const GNXStatusSample& sample = batch[i];
    // The log was removed after this sample left the queue; filing it would bring the log back.
    if (std::find(m_removedInFlight.begin(), m_removedInFlight.end(), sample.handle) !=
        m_removedInFlight.end()) {
      continue;
    }
    // Looks the log up only when the handle changes. The pointer holds for the loop, as logs are
    // removed only under the lock held here.
    if (last == nullptr || last->GetHandle() != sample.handle) last = &FindOrCreate(sample.handle);
    last->AddLog(sample);
  }
  batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(count));
  if (batch.empty()) {
    // The notes apply to this batch alone. Later samples of the same handle come in another batch
    // and may create a new log.
    m_removedInFlight.clear();
    m_discardedInFlight = false;
    m_batchInFlight.store(false);
  }
}

void GNXStatusRecorder::Tick(std::int64_t& lastTick) {
  const std::int64_t now = tyxglib::GetClock().Time64();
  // At most one padding per clock second, however often data wakes the thread. A clock set back
  // gets through, but PadTo then finds nothing missing.
  if (now == lastTick) return;
  {
    std::lock_guard<std::mutex> lock(m_logsLock);
    for (const auto& log : m_logs) {
      if (!log->IsAlive()) log->PadTo(now);
    }
  }
  lastTick = now;
}

// The caller holds the logs lock, also for as long as it uses the returned pointer.
GNXStatusLog* GNXStatusRecorder::Find(std::uint32_t handle) const {
  const auto it = m_index.find(handle);
  return it != m_index.end() ? it->second : nullptr;
}

GNXStatusLog& GNXStatusRecorder::FindOrCreate(std::uint32_t handle) {
  if (GNXStatusLog* log = Find(handle)) return *log;
  m_logs.push_back(std::make_unique<GNXStatusLog>(handle));
  try {
    m_index.emplace(handle, m_logs.back().get());
  } catch (...) {
    // Takes the new log out again if indexing fails, so that the list and the index hold the same
    // receivers.
    m_logs.pop_back();
    throw;
  }
  return *m_logs.back();
}

// Copies the channel's whole record store. True means that the receiver has a log, even if this
// channel is still empty.
bool GNXStatusRecorder::GetGNXStatusLog(std::uint32_t handle, Channel channel, CLogSRData& out) const {
  std::lock_guard<std::mutex> lock(m_logsLock);
  const GNXStatusLog* log = Find(handle);
  if (log == nullptr) return false;
  out = log->Get(channel).data;
  return true;
}

bool GNXStatusRecorder::GetGNXStatusLog(std::uint32_t handle, Channel channel, const tagLogSRDateTime& from,
                                        std::uint32_t seconds, CLogSRData& out) const {
  std::lock_guard<std::mutex> lock(m_logsLock);
  const GNXStatusLog* log = Find(handle);
  if (log == nullptr) return false;
  const CLogSRData& data = log->Get(channel).data;
  data.CopyTo(from, seconds, out);
  if (out.IsEmpty() && !log->IsAlive() && seconds == 1) {
    // A live view of a dead receiver keeps showing its last values.
    tagLogSRDateTime to{};
    data.GetTimeTo(to);
    // Only a second at or after the end of the log gets the last values. With records up to
    // 10:00:05 the end is 10:00:06, so a request for 10:00:06 is answered, while one from before
    // the log began stays empty.
    if (!IsBefore(from, to)) data.CopyLastTo(out);
  }
  return true;
}

bool GNXStatusRecorder::AddRFChartAlert(std::uint32_t handle, Channel channel, const tagLogSRAlert& alert) {
  Logger::Log2(Logger::INFO_, "<DeviceLogManager::AddRFChartAlert> <Handle[0x%08X] CH[%d]>", handle,
               static_cast<int>(channel));
  std::lock_guard<std::mutex> lock(m_logsLock);
  GNXStatusLog::ChannelLog& ch = FindOrCreate(handle).Get(channel);
  // An alert may come before any record and then gives the log a start time. The first record sets
  // its own start later, because the channel is still empty.
  if (!ch.data.IsValidTimeFrom()) ch.data.SetTimeFrom(alert.time);
  ch.alerts.push_back(alert);
  return true;
}

bool GNXStatusRecorder::SetRFChartAlert(std::uint32_t handle, Channel channel,
                                        const std::list<tagLogSRAlert>& alerts) {
  Logger::Log2(Logger::INFO_, "<DeviceLogManager::SetRFChartAlert> <Handle[0x%08X] CH[%d]>", handle,
               static_cast<int>(channel));
  std::lock_guard<std::mutex> lock(m_logsLock);
  GNXStatusLog::ChannelLog& ch = FindOrCreate(handle).Get(channel);
  // An empty list has no first alert to take a time from; it just clears the alerts.
  if (!ch.data.IsValidTimeFrom() && !alerts.empty()) ch.data.SetTimeFrom(alerts.front().time);
  ch.alerts = alerts;
  return true;
}

bool GNXStatusRecorder::RemoveRFChartAlert(std::uint32_t handle, Channel channel, int first, int count) {
  Logger::Log2(Logger::INFO_, "<DeviceLogManager::RemoveRFChartAlert> <Handle[0x%08X] CH[%d]>", handle,
               static_cast<int>(channel));
  std::lock_guard<std::mutex> lock(m_logsLock);
  GNXStatusLog* log = Find(handle);
  if (log == nullptr) return false;
  GNXStatusLog::AlertList& alerts = log->Get(channel).alerts;
  const std::int64_t begin = first;
  // Added in 64 bits, so that a large first and count can't overflow an int.
  const std::int64_t end = begin + count;
  bool erased = false;
  std::int64_t position = 0;
  // Positions count the alerts as they were before the call, erased ones included. Of four alerts,
  // first 1 and count 2 erase the second and third and keep the others.
  for (auto it = alerts.begin(); it != alerts.end(); ++position) {
    if (position >= begin && position < end) {
      it = alerts.erase(it);
      erased = true;
    } else {
      ++it;
    }
  }
  return erased;
}

bool GNXStatusRecorder::SetRFChartMark(bool markAll, std::uint32_t handle, Channel channel,
                                       const std::list<CLogSRMark*>& marks) {
  Logger::Log2(Logger::INFO_, "<DeviceLogManager::SetRFChartMark> <MarkAll[%d] Handle[0x%08X] CH[%d]>",
               markAll ? 1 : 0, handle, static_cast<int>(channel));
  std::lock_guard<std::mutex> lock(m_logsLock);
  GNXStatusLog& log = FindOrCreate(handle);
  if (markAll) {
    // Each channel gets its own copies, since each list deletes its marks itself. The channel
    // argument plays no part here.
    GNXStatusLog::ReplaceMarks(log.Get(CH_1).markAlls, marks);
    GNXStatusLog::ReplaceMarks(log.Get(CH_2).markAlls, marks);
  } else {
    GNXStatusLog::ReplaceMarks(log.Get(channel).marks, marks);
  }
  return true;
}

void GNXStatusRecorder::ClearGNXStatusLog() {
  Logger::Log2(Logger::INFO_, "<DeviceLogManager::ClearGNXStatusLog>");
  std::lock_guard<std::mutex> lock(m_logsLock);
  // The queue is left alone: a sample still waiting there is filed afterwards and starts its
  // emptied channel on its own second.
  for (const auto& log : m_logs) log->Clear();
}

bool GNXStatusRecorder::ClearGNXStatusLog(std::uint32_t handle) {
  Logger::Log2(Logger::INFO_, "<DeviceLogManager::ClearGNXStatusLog> <Handle[0x%08X]>", handle);
  std::lock_guard<std::mutex> lock(m_logsLock);
  GNXStatusLog* log = Find(handle);
  if (log == nullptr) return false;
  log->Clear();
  return true;
}

bool GNXStatusRecorder::RemoveGNXStatusLog(std::uint32_t handle) {
  Logger::Log2(Logger::INFO_, "<DeviceLogManager::RemoveGNXStatusLog> <Handle[0x%08X]>", handle);
  {
    // A sample can be in three places: the queue, the batch being filed, or the log. They are
    // dealt with in that order, the way a sample travels, so none slips past into a place already
    // cleared.
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [handle](const GNXStatusSample& s) { return s.handle == handle; }),
                  m_queue.end());
  }
  std::lock_guard<std::mutex> lock(m_logsLock);
  if (m_batchInFlight.load()) m_removedInFlight.push_back(handle);
  // The index holds plain pointers into the list, so its entry goes before the log is destroyed.
  m_index.erase(handle);
  m_logs.remove_if([handle](const std::unique_ptr<GNXStatusLog>& log) { return log->GetHandle() == handle; });
  return true;
}

bool GNXStatusRecorder::AliveGNX(std::uint32_t handle, bool alive) {
  Logger::Log2(Logger::INFO_, "<DeviceLogManager::AliveGNX> <Handle[0x%08X] Alive[%d]>", handle,
               alive ? 1 : 0);
  std::lock_guard<std::mutex> lock(m_logsLock);
  GNXStatusLog* log = Find(handle);
  if (log == nullptr) return false;
  // From here on Tick pads a dead receiver's log each second; once it is alive again, gaps are
  // filled only when its next record comes.
  log->SetAlive(alive);
  return true;
}

void GNXStatusRecorder::DiscardAll() {
  {
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queue.clear();
  }
  std::lock_guard<std::mutex> lock(m_logsLock);
  // The thread may hold samples that neither clear can reach; this tells FileChunk to drop them.
  if (m_batchInFlight.load()) m_discardedInFlight = true;
  m_index.clear();
  m_logs.clear();
}

std::size_t GNXStatusRecorder::GetLogCount() const {
  std::lock_guard<std::mutex> lock(m_logsLock);
  return m_logs.size();
}

std::size_t GNXStatusRecorder::GetQueuedCount() const {
  std::lock_guard<std::mutex> lock(m_queueLock);
  return m_queue.size();
}

std::string GNXStatusRecorder::MakeSafeName(const std::string& name) {
  static const char kRefused[] = "<>:\"/\\|?*";
  std::string safe;
  safe.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const unsigned char u = static_cast<unsigned char>(c);
    // Two dots become one underscore, so no parent-folder step is left: "a..b" gives "a_b" and
    // "..." gives "_.". A single dot stays.
    if (c == '.' && i + 1 < name.size() && name[i + 1] == '.') {
      safe.push_back('_');
      // Control characters are tested first; that also catches a zero byte, which strchr would
      // otherwise match at the end of the list.
      ++i;
    } else if (u < 0x20 || u == 0x7F || std::strchr(kRefused, c) != nullptr) {
      safe.push_back('_');
    } else {
      safe.push_back(c);
    }
  }
  return safe;
}

std::string GNXStatusRecorder::MakeFileName(int index, const std::string& receiverName, Channel channel,
                                            double frequencyMHz, const std::string& txName,
                                            const std::string& timeText) {
  std::string frequency;
  // Without a usable frequency the part stays empty, but its underscores remain and the other
  // parts keep their places.
  if (std::isfinite(frequencyMHz) && std::fabs(frequencyMHz) >= 1.0) {
    StringHelper::Format(frequency, "%.3fMHz", frequencyMHz);
  }
  const std::string tx = txName.empty() ? std::string("NO DATA") : txName;
  std::string name;
  // Index 1, receiver "RX1 ", channel 1, 470.125, no transmitter name and time text "T" give
  // "1_RX1[CH-1]_470.125MHz_NO DATA_T.srd3".
  StringHelper::Format(
      name, "%d_%s[%s]_%s_%s_%s.srd3", index, MakeSafeName(TrimTrailingSpaces(receiverName)).c_str(),
      channel == CH_2 ? "CH-2" : "CH-1", frequency.c_str(), MakeSafeName(tx).c_str(), timeText.c_str());
  return name;
}

bool GNXStatusRecorder::SaveAsSRDFile(const std::string& folder, const CDeviceGNX& receiver, int firstIndex,
                                      const std::string& timeText) {
  const std::string receiverName = receiver.GetCommonStatus().get_RECEIVER_NAME();
  auto path = [&](Channel channel, int index) {
    const CGNXChannelStatus& status = receiver.GetChannelStatus(channel);
    return FileHelper::Combine(folder, MakeFileName(index, receiverName, channel, status.GetFrequency(),
                                                    status.GetRmStatus().get_TX_NAME(), timeText));
  };
  const bool fourAntennas =
      receiver.GetModel() == Model::GNX_K30 &&
      receiver.GetCommonStatus().get_DIVERSITY_SETTING() == DiversitySetting::_4_ANTENNA;
  return SaveAsSRDFile(receiver.GetHandle(), path(CH_1, firstIndex),
                       fourAntennas ? std::string() : path(CH_2, firstIndex + 1));
}

bool GNXStatusRecorder::SaveAsSRDFile(std::uint32_t handle, const std::string& path1,
                                      const std::string& path2) {
  const std::string* paths[2] = {&path1, &path2};
  std::unique_ptr<CSRDFile> files[2];
  try {
    // Only the copies are made under the lock; the writing happens after it,
    // so filing and callers never wait for a disk.
    std::lock_guard<std::mutex> lock(m_logsLock);
    const GNXStatusLog* log = Find(handle);
    if (log != nullptr) {
      for (int i = 0; i < 2; ++i) {
        // A skipped channel leaves its file pointer null, which the save loop below passes over.
        if (paths[i]->empty()) continue;
        const GNXStatusLog::ChannelLog& ch = log->Get(i == 0 ? CH_1 : CH_2);
        files[i] = std::make_unique<CSRDFile>();
        files[i]->SetData(ch.data);
        files[i]->SetAlerts(ch.alerts);
        files[i]->SetMarks(ch.marks);
        files[i]->SetMarkAlls(ch.markAlls);
      }
    } else {
      Logger::Log1(Logger::WARN_, "<GNXStatusLog::SaveAsSRDFile> <Not found log. Handle[0x%08X] CH1[%s]>",
                   handle, path1.c_str());
      // A receiver without a log has nothing to write, so this counts as success and leaves only
      // the warning.
      return true;
    }
  } catch (const std::bad_alloc&) {
    Logger::Log0(Logger::ERROR, "<GNXStatusLog::SaveAsSRDFile> <Out of memory. Handle[0x%08X]>", handle);
    return false;
  }
  bool saved = true;
  for (int i = 0; i < 2; ++i) {
    // A failed first file doesn't keep the second from being written, but the result is false if
    // either fails.
    if (files[i] && !files[i]->Save(paths[i]->c_str())) saved = false;
  }
  return saved;
}

}  // namespace ctyx
