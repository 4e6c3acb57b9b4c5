#include "foundation/DebugLog.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "foundation/FileHelper.h"
#include "foundation/platform/Clock.h"

namespace Logger {

namespace {

constexpr const char* kCategoryNames[] = {"PANIC", "ERROR", "MINOR", "WARN_", "CLEAR", "INFO_", "OPERA"};
constexpr const char* kUnknownCategory = "?????";
constexpr std::size_t kRuleLength = 77;

// The local time now.  The broken-down time of the current second is kept
// per thread: converting it takes the C library's time-zone lock, which every
// logging thread would otherwise queue for.
tyxglib::TimeParts LocalTimeNow() {
  thread_local std::int64_t cachedSecond = INT64_MIN;
  thread_local tyxglib::TimeParts cached;
  const std::int64_t us = tyxglib::GetClock().NowMicroseconds();
  std::int64_t second = us / 1000000;
  std::int64_t rest = us % 1000000;
  if (rest < 0) {
    --second;
    rest += 1000000;
  }
  if (second != cachedSecond) {
    cached = tyxglib::ToLocalTime(second);
    cachedSecond = second;
  }
  tyxglib::TimeParts t = cached;
  t.millisecond = static_cast<int>(rest / 1000);
  return t;
}

#define TESSALY_TIME_STAMP "%02d/%02d %02d:%02d:%02d.%03d"
#define TESSALY_TIME_STAMP_ARGS(t) t.month, t.day, t.hour, t.minute, t.second, t.millisecond

std::string Rule(char c) { return std::string(kRuleLength, c) + "\n"; }

std::string GenerationName(const std::string& base, int generation) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%02d", generation);
  return base + suffix;
}

}  // namespace

DebugLog::DebugLog(const char* path, std::int32_t level)
    : tyxglib::TyxThread("QvLog"), path_(path != nullptr ? path : ""), level_(level) {}

DebugLog::~DebugLog() {
  EndLog();
  {
    tyxglib::ScopedPlainLock lock(queueLock_);
    queue_.clear();
  }
  Stop();
}

const char* DebugLog::CategoryName(int category) {
  if (category < 0 || category >= static_cast<int>(std::size(kCategoryNames))) {
    return kUnknownCategory;
  }
  return kCategoryNames[category];
}

std::string DebugLog::MakeTimeStamp() {
  const tyxglib::TimeParts t = LocalTimeNow();
  char buf[48];
  const int n = std::snprintf(buf, sizeof buf, TESSALY_TIME_STAMP, TESSALY_TIME_STAMP_ARGS(t));
  return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}

bool DebugLog::StartLog() {
  if (!Start()) {
    return false;
  }
  const std::string rule = Rule('=');
  AddText(rule.c_str());
  AddText((" --> Start Logger " + MakeTimeStamp() + "\n").c_str());
  AddText(rule.c_str());
  return true;
}

bool DebugLog::EndLog() {
  const std::string rule = Rule('-');
  AddText(rule.c_str());
  AddText((" <-- End Logger " + MakeTimeStamp() + "\n").c_str());
  AddText(rule.c_str());
  AddText("\n");
  Flush();
  return Stop();
}

void DebugLog::AddLine(int verbosity, int category, const char* text) {
  if (text == nullptr || !IsRunning()) {
    return;
  }
  // "%s [%d] %s [0x%04X] %s\n" with the time stamp first; stamp and prefix in one go.
  const tyxglib::TimeParts t = LocalTimeNow();
  char head[160];
  const int n =
      std::snprintf(head, sizeof head, TESSALY_TIME_STAMP " [%d] %s [0x%04X] ", TESSALY_TIME_STAMP_ARGS(t),
                    verbosity, CategoryName(category), static_cast<unsigned>(tyxglib::CurrentThreadId()));
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof head) {
    return;
  }
  const std::size_t length = std::strlen(text);
  std::string line;
  line.reserve(static_cast<std::size_t>(n) + length + 1);
  line.append(head, static_cast<std::size_t>(n));
  line.append(text, length);
  line.push_back('\n');
  Queue(std::move(line));
}

void DebugLog::AddText(const char* text) {
  if (text == nullptr || !IsRunning()) {
    return;
  }
  Queue(std::string(text));
}

void DebugLog::Queue(std::string&& text) {
  tyxglib::ScopedPlainLock lock(queueLock_);
  if (!fileOpen_.load(std::memory_order_acquire) && queue_.size() >= kMaxQueuedWhileClosed) {
    return;
  }
  queue_.push_back(std::move(text));
}

std::size_t DebugLog::QueuedCount() {
  tyxglib::ScopedPlainLock lock(queueLock_);
  return queue_.size();
}

bool DebugLog::OpenFile() {
  file_ = std::fopen(path_.c_str(), "a+e");
  if (file_ != nullptr) {
    // Append mode may report position 0 until the first write; rotation reads the size from here.
    std::fseek(file_, 0, SEEK_END);
  }
  fileOpen_.store(file_ != nullptr, std::memory_order_release);
  return file_ != nullptr;
}

bool DebugLog::Flush() {
  tyxglib::ScopedLock fileLock(fileLock_);
  if (file_ == nullptr && reopenPending_ && OpenFile()) {
    reopenPending_ = false;
  }
  if (file_ == nullptr) {
    return false;
  }
  std::vector<std::string> batch;
  {
    tyxglib::ScopedPlainLock lock(queueLock_);
    batch.swap(queue_);
  }
  for (const std::string& text : batch) {
    std::fwrite(text.data(), 1, text.size(), file_);
  }
  std::fflush(file_);
  return true;
}

void DebugLog::Rotate() {
  tyxglib::ScopedLock fileLock(fileLock_);
  if (file_ == nullptr) {
    return;
  }
  const long size = std::ftell(file_);
  if (size <= 0 || static_cast<unsigned long>(size) < rotationSize_) {
    return;
  }
  std::fclose(file_);
  file_ = nullptr;
  fileOpen_.store(false, std::memory_order_release);

  const std::string base = FileHelper::Combine(FileHelper::GetFolder(path_), FileHelper::GetFileName(path_));
  if (FileHelper::RemoveFile(GenerationName(base, generations_))) {
    for (int n = generations_ - 1; n >= 1; --n) {
      std::rename(GenerationName(base, n).c_str(), GenerationName(base, n + 1).c_str());
    }
    std::rename(path_.c_str(), GenerationName(base, 1).c_str());
  }
  if (!OpenFile()) {
    // Tried again at the next flush; meanwhile the queue is bounded.
    reopenPending_ = true;
  }
}

bool DebugLog::FlushNow(std::uint32_t timeoutMs) {
  if (!IsRunning()) {
    return false;
  }
  const std::uint64_t request = requests_.fetch_add(1, std::memory_order_acq_rel) + 1;
  wake_.Set();
  constexpr std::uint32_t kStepMs = 10;
  for (std::uint32_t waited = 0; waited <= timeoutMs; waited += kStepMs) {
    if (served_.load(std::memory_order_acquire) >= request) {
      return true;
    }
    if (!IsRunning()) {
      return false;
    }
    stepDone_.Wait(kStepMs);
  }
  return served_.load(std::memory_order_acquire) >= request;
}

bool DebugLog::OnThreadStart() {
  if (!FileHelper::CreateFolder(FileHelper::GetFolder(path_))) {
    return false;
  }
  tyxglib::ScopedLock fileLock(fileLock_);
  if (file_ == nullptr) {
    OpenFile();
  }
  return file_ != nullptr;
}

void DebugLog::OnThreadRun() {
  tyxglib::Event* stop = GetStopEvent();
  for (;;) {
    const int fired = tyxglib::WaitForEvents({stop, &wake_}, 1000);
    if (fired == 0 || fired == tyxglib::kWaitFailed) {
      return;
    }
    const std::uint64_t request = requests_.load(std::memory_order_acquire);
    if (Flush()) {
      Rotate();
    }
    served_.store(request, std::memory_order_release);
    stepDone_.Set();
  }
}

void DebugLog::OnThreadEnd() {
  tyxglib::ScopedLock fileLock(fileLock_);
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  fileOpen_.store(false, std::memory_order_release);
  reopenPending_ = false;
}

}  // namespace Logger
