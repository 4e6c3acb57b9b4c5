// The debug log's writer: callers queue finished lines, the "QvLog" thread
// appends them to the file once per second and rotates it at 1 MiB.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/TyxThread.h"
#include "foundation/platform/Event.h"
#include "foundation/platform/Lock.h"

namespace Logger {

class DebugLog : public tyxglib::TyxThread {
 public:
  static constexpr std::uint32_t kRotationSize = 0x100000;
  static constexpr std::int32_t kGenerations = 19;
  // While no file is open nothing drains the queue; beyond this many texts new ones are dropped.
  static constexpr std::size_t kMaxQueuedWhileClosed = 8192;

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
  std::size_t QueuedCount();

 protected:
  void OnThreadRun() override;
  bool OnThreadStart() override;
  void OnThreadEnd() override;

 private:
  void Queue(std::string&& text);
  bool OpenFile();  // under the file lock

  const std::string path_;
  const std::int32_t level_;
  const std::uint32_t rotationSize_ = kRotationSize;
  const std::int32_t generations_ = kGenerations;
  std::FILE* file_ = nullptr;          // under fileLock_
  std::atomic<bool> fileOpen_{false};  // mirrors file_ for the callers' bound check
  bool reopenPending_ = false;         // a rotation could not reopen the file; under fileLock_

  std::vector<std::string> queue_;  // under queueLock_
  tyxglib::PlainLock queueLock_;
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

}  // namespace Logger
