#include "foundation/DebugLog.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <utility>

#include "foundation/FileHelper.h"
#include "foundation/Logger.h"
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

// "%s [%d] %s [0x%04X] " with the time stamp first: a line's prefix, in one go.
int FormatHead(char (&head)[160], int verbosity, const char* category) {
  const tyxglib::TimeParts t = LocalTimeNow();
  const int n =
      std::snprintf(head, sizeof head, TESSALY_TIME_STAMP " [%d] %s [0x%04X] ", TESSALY_TIME_STAMP_ARGS(t),
                    verbosity, category, static_cast<unsigned>(tyxglib::CurrentThreadId()));
  return n > 0 && static_cast<std::size_t>(n) < sizeof head ? n : 0;
}

}  // namespace

DebugLog::DebugLog(const char* path, std::int32_t level)
    : tyxglib::TyxThread("QvLog"), path_(path != nullptr ? path : ""), level_(level) {}

DebugLog::~DebugLog() {
  EndLog();
  // Whatever is still queued goes with the buffers, unwritten.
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
  // Room for the banner even when the queue has filled up.
  Flush();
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
  // The prefix, the text and the line break are copied straight into the queue.
  char head[160];
  const int n = FormatHead(head, verbosity, CategoryName(category));
  if (n == 0) {
    return;
  }
  Queue(head, static_cast<std::size_t>(n), text, std::strlen(text), true);
}

void DebugLog::AddText(const char* text) {
  if (text == nullptr || !IsRunning()) {
    return;
  }
  Queue(text, std::strlen(text));
}

namespace {

// Orders records of different shards: the system's monotonic counter, also
// under a test clock, which may stand still while threads log.  A line
// logged after another returned always has the larger or an equal key.
std::int64_t OrderKey() {
  static tyxglib::SystemClock system;
  return system.PerformanceCounter();
}

std::atomic<std::size_t> g_threadNumbers{0};

}  // namespace

std::size_t ThreadNumber() {
  thread_local const std::size_t number = g_threadNumbers.fetch_add(1, std::memory_order_relaxed);
  return number;
}

DebugLog::Buffer::Buffer()
    // Zeroed pages from the system, touched only as records fill them.
    : bytes(static_cast<char*>(std::calloc(kShardBytes, 1))) {
  if (!bytes) {
    throw std::bad_alloc();
  }
}

bool DebugLog::Queue(const char* first, std::size_t firstSize, const char* second, std::size_t secondSize,
                     bool lineBreak) {
  const std::size_t size = firstSize + secondSize + (lineBreak ? 1 : 0);
  if (size == 0) {
    return true;
  }
  bool countedWhileClosed = false;
  if (!fileOpen_.load(std::memory_order_acquire)) {
    if (queuedWhileClosed_.fetch_add(1, std::memory_order_relaxed) >= kMaxQueuedWhileClosed) {
      queuedWhileClosed_.fetch_sub(1, std::memory_order_relaxed);
      dropped_.fetch_add(1, std::memory_order_relaxed);
      return false;
    }
    countedWhileClosed = true;
  }
  const Text text{first, firstSize, second, secondSize, lineBreak, size};
  // The thread's own shard first; when it is full, the others in turn, so
  // that one thread's burst may fill the whole queue.
  const std::size_t own = ThreadNumber() % kShards;
  for (std::size_t i = 0; i < kShards; ++i) {
    if (QueueIn(shards_[(own + i) % kShards], text)) {
      return true;
    }
  }
  if (countedWhileClosed) {
    queuedWhileClosed_.fetch_sub(1, std::memory_order_relaxed);
  }
  dropped_.fetch_add(1, std::memory_order_relaxed);
  return false;
}

bool DebugLog::QueueIn(Shard& shard, const Text& text) {
  const std::size_t record = RecordSize(text.size);
  if (record > kShardBytes) {
    return false;
  }
  // Announce this caller on the current round's buffer; the writer, which
  // steps the round first and counts the callers after, either waits for it
  // or it sees the new round and moves on to that one's buffer.
  Buffer* buffer;
  for (;;) {
    const std::uint64_t round = round_.load(std::memory_order_seq_cst);
    buffer = &shard.buffers[round & 1];
    if (record > kShardBytes - (buffer->state.load(std::memory_order_relaxed) & kByteMask)) {
      return false;  // full already: no need to announce
    }
    buffer->callers.fetch_add(1, std::memory_order_seq_cst);
    if (round_.load(std::memory_order_seq_cst) == round) {
      break;
    }
    buffer->callers.fetch_sub(1, std::memory_order_release);
  }
  // The key is read between loading the state and replacing it, so that a
  // buffer's records are in key order: a reservation that follows another
  // acquired that one's state, and read its key after that one's.
  thread_local std::int64_t lastKey = 0;
  std::int64_t key;
  std::uint64_t state = buffer->state.load(std::memory_order_acquire);
  do {
    if (record > kShardBytes - (state & kByteMask)) {
      buffer->callers.fetch_sub(1, std::memory_order_release);
      return false;
    }
    // Strictly rising for one thread, whose records may lie in several shards.
    key = std::max(OrderKey(), lastKey + 1);
  } while (!buffer->state.compare_exchange_weak(state, state + (std::uint64_t{1} << kTextShift) + record,
                                                std::memory_order_acq_rel, std::memory_order_acquire));
  lastKey = key;
  const std::size_t at = static_cast<std::size_t>(state & kByteMask);
  char* to = buffer->bytes.get() + at;
  const auto length = static_cast<std::uint32_t>(text.size + 1);
  std::memcpy(to, &length, sizeof length);
  std::memcpy(to + 8, &key, sizeof key);
  to += kRecordHead;
  std::memcpy(to, text.first, text.firstSize);
  if (text.secondSize != 0) {
    std::memcpy(to + text.firstSize, text.second, text.secondSize);
  }
  if (text.lineBreak) {
    to[text.size - 1] = '\n';
  }
  if (at < kShardBytes / 2 && at + record >= kShardBytes / 2) {
    wake_.Set();  // half full: the writer drains before its once-a-second round
  }
  buffer->callers.fetch_sub(1, std::memory_order_release);
  return true;
}

std::size_t DebugLog::QueuedCount() const {
  const std::uint64_t round = round_.load(std::memory_order_acquire);
  std::size_t texts = 0;
  for (const Shard& shard : shards_) {
    texts += static_cast<std::size_t>(shard.buffers[round & 1].state.load(std::memory_order_acquire) >>
                                      kTextShift);
  }
  return texts;
}

std::size_t DebugLog::QueuedBytes() const {
  const std::uint64_t round = round_.load(std::memory_order_acquire);
  std::size_t bytes = 0;
  for (const Shard& shard : shards_) {
    bytes +=
        static_cast<std::size_t>(shard.buffers[round & 1].state.load(std::memory_order_acquire) & kByteMask);
  }
  return bytes;
}

std::uint64_t DebugLog::NextRound() {
  const std::uint64_t ended = round_.load(std::memory_order_relaxed);
  round_.store(ended + 1, std::memory_order_seq_cst);
  for (Shard& shard : shards_) {
    // Callers still in the ended round are at most one copy away from leaving.
    while (shard.buffers[ended & 1].callers.load(std::memory_order_seq_cst) != 0) {
      std::this_thread::yield();
    }
  }
  return ended;
}

void DebugLog::WriteRound(std::uint64_t round) {
  struct Cursor {
    const char* at;
    const char* end;
    std::int64_t key;
  };
  Cursor cursors[kShards];
  std::size_t live = 0;
  auto load = [](Cursor& c) {
    if (c.at < c.end) std::memcpy(&c.key, c.at + 8, sizeof c.key);
  };
  for (Shard& shard : shards_) {
    Buffer& buffer = shard.buffers[round & 1];
    const char* begin = buffer.bytes.get();
    const std::size_t used =
        static_cast<std::size_t>(buffer.state.load(std::memory_order_acquire) & kByteMask);
    if (used != 0) {
      cursors[live] = Cursor{begin, begin + used, 0};
      load(cursors[live]);
      ++live;
    }
  }
  // Merge by key into runs of whole texts; a shard's own records stay in the order they were queued.
  if (!staging_) {
    staging_.reset(new char[kStreamBuffer]);
  }
  std::size_t staged = 0;
  while (live != 0) {
    std::size_t next = 0;
    for (std::size_t i = 1; i < live; ++i) {
      if (cursors[i].key < cursors[next].key) next = i;
    }
    Cursor& c = cursors[next];
    std::uint32_t length;
    std::memcpy(&length, c.at, sizeof length);
    const std::size_t size = length - 1;
    if (size > kStreamBuffer - staged) {
      std::fwrite(staging_.get(), 1, staged, file_);
      staged = 0;
    }
    if (size > kStreamBuffer) {
      std::fwrite(c.at + kRecordHead, 1, size, file_);  // a raw text longer than the staging area
    } else {
      std::memcpy(staging_.get() + staged, c.at + kRecordHead, size);
      staged += size;
    }
    c.at += RecordSize(size);
    if (c.at < c.end) {
      load(c);
    } else {
      c = cursors[--live];
    }
  }
  std::fwrite(staging_.get(), 1, staged, file_);
  for (Shard& shard : shards_) {
    shard.buffers[round & 1].state.store(0, std::memory_order_relaxed);
  }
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
  WriteRound(NextRound());
  queuedWhileClosed_.store(0, std::memory_order_relaxed);
  const std::uint64_t dropped = dropped_.load(std::memory_order_relaxed) - droppedReported_;
  droppedReported_ += dropped;
  if (dropped != 0) {
    char head[160];
    const int n = FormatHead(head, 0, CategoryName(WARN_));
    std::fprintf(file_, "%.*s<DebugLog::Flush> <Queue full. Dropped lines[%llu]>\n", n, head,
                 static_cast<unsigned long long>(dropped));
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
