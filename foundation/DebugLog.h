// The debug log's writer: callers queue finished lines, the "QvLog" thread
// appends them to the file once per second and rotates it at 1 MiB.
//
// The queue is split into shards, each a pair of fixed buffers of records
// (a length word, an ordering key, the text).  Threads take the shards in
// turn and queue into their own one while it has room, so that threads
// logging at once write to no common cache line; a full shard sends a
// thread on to the others.  A caller announces itself on the buffer of the
// current round, reserves room with one compare-and-swap on the buffer's own
// word, copies the line in and leaves; it never takes a lock and never
// allocates.  The writer starts a new round by one step of a round counter,
// waits for the few callers still copying into the old buffers and writes
// their records merged by key, so that the file keeps the order in which
// the lines were logged.  A text that finds no room is dropped and counted;
// the next write adds one line that says how many were dropped.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/TyxThread.h"
#include "foundation/platform/Event.h"
#include "foundation/platform/Lock.h"

namespace Logger {

class DebugLog : public tyxglib::TyxThread {
 public:
  static constexpr std::uint32_t kRotationSize = 0x100000;
  static constexpr std::int32_t kGenerations = 19;
  // While no file is open nothing drains the queue; beyond this many texts
  // queued meanwhile new ones are dropped.
  static constexpr std::size_t kMaxQueuedWhileClosed = 8192;
  // The queue's shards, and the bytes of each of their two buffers: a
  // writer stuck on a slow disk holds one round's buffers, the callers fill
  // the other round's, then lines are dropped.  The writer is woken early
  // once a buffer is half full.
  static constexpr std::size_t kShards = 8;
  static constexpr std::size_t kShardBytes = 512u << 10;
  static constexpr std::size_t kQueueBytes = kShards * 2 * kShardBytes;

  DebugLog(const char* path, std::int32_t level);
  ~DebugLog() override;

  // Starts the writer thread and queues the start banner.
  bool StartLog();
  // Queues the end banner, writes the queue out and stops the thread.
  bool EndLog();

  void AddLine(int verbosity, int category, const char* text);
  void AddText(const char* text);

  // Writes out every queued text; false (queue untouched) while no file is open.
  bool Flush();
  // Moves the file into the numbered generations once it has reached the rotation size.
  void Rotate();

  // Wakes the writer for one flush-and-rotate step and waits until it has run
  // one that started after this call (tests; the writer otherwise runs once a second).
  bool FlushNow(std::uint32_t timeoutMs = 5000);

  // Local time as month/day hour:minute:second.milliseconds.
  static std::string MakeTimeStamp();
  // The printed name of a category; a placeholder outside 0 to 6.
  static const char* CategoryName(int category);

  std::int32_t GetLevel() const { return level_; }
  const std::string& GetPath() const { return path_; }
  // Texts waiting in the queue, and the bytes their records take.
  std::size_t QueuedCount() const;
  std::size_t QueuedBytes() const;
  // Lines dropped for want of room since the logger started.
  std::uint64_t DroppedCount() const { return dropped_.load(std::memory_order_relaxed); }

 protected:
  void OnThreadRun() override;
  bool OnThreadStart() override;
  void OnThreadEnd() override;

 private:
  // A record: the text's length + 1 (32 bits, then 32 unused), the key that
  // orders records of different shards, the text, padding to 8 bytes.
  static constexpr std::size_t kRecordHead = 16;
  static constexpr std::size_t RecordSize(std::size_t text) { return (kRecordHead + text + 7) / 8 * 8; }
  // A buffer's state word: texts in the high half, bytes in the low half.
  static constexpr int kTextShift = 32;
  static constexpr std::uint64_t kByteMask = (std::uint64_t{1} << kTextShift) - 1;

  struct alignas(64) Buffer {
    Buffer();
    struct Free {
      void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> bytes;      // kShardBytes
    std::atomic<std::uint64_t> state{0};    // texts and bytes reserved this round
    std::atomic<std::uint32_t> callers{0};  // callers between announcing themselves and leaving
  };
  struct Shard {
    Buffer buffers[2];  // the round counter's low bit picks one
  };

  // Two pieces and, when asked, a line break: one text.
  struct Text {
    const char* first;
    std::size_t firstSize;
    const char* second;
    std::size_t secondSize;
    bool lineBreak;
    std::size_t size;
  };

  // Queues two pieces and, when asked, a line break as one text; false (and
  // counted) when no shard has room for it.
  bool Queue(const char* first, std::size_t firstSize, const char* second = nullptr,
             std::size_t secondSize = 0, bool lineBreak = false);
  bool QueueIn(Shard& shard, const Text& text);
  // Ends the current round: every caller of it has left when this returns.
  std::uint64_t NextRound();  // under the file lock
  // Writes the round's records to the file in key order and empties its buffers.
  void WriteRound(std::uint64_t round);  // under the file lock
  bool OpenFile();                       // under the file lock

  const std::string path_;
  const std::int32_t level_;
  const std::uint32_t rotationSize_ = kRotationSize;
  const std::int32_t generations_ = kGenerations;
  std::FILE* file_ = nullptr;          // under fileLock_
  std::atomic<bool> fileOpen_{false};  // mirrors file_ for the callers' bound check
  bool reopenPending_ = false;         // a rotation could not reopen the file; under fileLock_

  Shard shards_[kShards];
  static constexpr std::size_t kStreamBuffer = 256u << 10;  // holds the longest formatted line
  std::unique_ptr<char[]> staging_;                         // texts on their way to the file; under fileLock_
  alignas(64) std::atomic<std::uint64_t> round_{0};         // stepped by the writer only
  std::atomic<std::size_t> queuedWhileClosed_{0};           // texts queued since the file closed
  alignas(64) std::atomic<std::uint64_t> dropped_{0};       // since the start
  std::uint64_t droppedReported_ = 0;  // of those, the ones the file was told of; under fileLock_
  tyxglib::CriticalSection fileLock_;

  // Test hook: FlushNow raises requests_ and wakes the writer, which publishes
  // the request count it has served after each step.
  tyxglib::Event wake_{false, false};
  tyxglib::Event stepDone_{false, false};
  std::atomic<std::uint64_t> requests_{0};
  std::atomic<std::uint64_t> served_{0};
};

// The process's logger, or null (tests and the benchmark).
DebugLog* GetDebugLog();

// A number for the calling thread, given in turn at its first call: it
// spreads threads over the queue's shards and the log calls' counters.
std::size_t ThreadNumber();

}  // namespace Logger
