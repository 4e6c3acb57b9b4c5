/*
 * Prepares what a crash report needs ahead of time and formats its text. Ordinary calls take
 * g_lock, work out folders and names, and publish them as C strings through atomics; the getters
 * for the signal handler just load those atomics, without locking or allocating. PrepareLocked
 * fills in the host's values on the first call that needs them, and SetCrashFolder later swaps the
 * report path. Local time comes from a stored UTC offset and integer arithmetic, and WriteReport
 * streams its text through a fixed buffer to the caller's sink.
 */
#include "foundation/CrashHandler.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "foundation/FileHelper.h"
#include "foundation/platform/CrashPosix.h"

namespace {

constinit std::mutex g_lock;  // guards the folders below; the handler reads only the published texts
// Built on first use: the shared library installs the handler from its load
// step, which may run before this file's static initialisers.
std::string& HostFolder() {
  static std::string folder;
  return folder;
}
std::string& CrashFolder() {
  static std::string folder;
  return folder;
}
bool g_prepared = false;  // host folder, executable and computer name read
bool g_installed = false;

// The texts start as empty strings, not null, so a reader that comes before PrepareLocked still
// gets a valid C string.
std::atomic<const char*> g_reportPath{""};
std::atomic<const char*> g_hostReportPath{""};
std::atomic<const char*> g_hostExecutable{""};
std::atomic<const char*> g_hostName{""};
std::atomic<std::int64_t> g_utcOffsetSeconds{0};
std::atomic<std::uint32_t> g_reportPause{0};

// A handler may still read a text that a later call replaced: keep them all.
const char* Publish(const std::string& text) {
  // The vector is never deleted, so the texts outlive static destruction as well. It has no lock
  // of its own: callers hold g_lock.
  static auto* kept = new std::vector<std::unique_ptr<char[]>>;
  auto copy = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  kept->push_back(std::move(copy));
  return kept->back().get();
}

// Days since 1970-01-01 in the Gregorian calendar. Years are counted from March, which puts the
// leap day last. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388
// + 135080 - 719468 gives 0.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  // Subtracting 399 makes the division round down for negative years too.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil. For z = 0 it finds era 4, doe 135080, yoe 369 and doy 306; mp is
// then 10, counted from March as 0, which gives 1 January and moves the year on to 1970.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The last term counts on just the final day of an era: for 2000-02-29 doe is 146096 and the sum
  // 145999, so yoe is 399. Without it, 146000 / 365 would give 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// The offset of local time now; a crash report after a daylight-saving change
// that no later folder change refreshed shows the time an hour off.
void TakeUtcOffset() {
  const std::int64_t now = tyxglib::GetClock().Time64();
  const tyxglib::TimeParts local = tyxglib::ToLocalTime(now);
  // Reads the local fields as if they were UTC, so the difference is the offset: 01:00:00 local
  // time at clock reading 0 gives 3600.
  const std::int64_t localSeconds = DaysFromCivil(local.year, local.month, local.day) * 86400 +
                                    local.hour * 3600 + local.minute * 60 + local.second;
  g_utcOffsetSeconds.store(localSeconds - now, std::memory_order_relaxed);
}

std::string WithSeparator(std::string folder) {
  // The report name is appended directly to the folder, hence the separator. An empty folder stays
  // empty, as a lone separator would mean the root.
  if (!folder.empty() && folder.back() != FileHelper::kSeparator) {
    folder.push_back(FileHelper::kSeparator);
  }
  return folder;
}

// Fixed-size text that goes to the sink whenever it fills; no allocation.
class ReportText {
 public:
  ReportText(CrashHandler::Sink sink, void* context) : sink_(sink), context_(context) {}
  // The last part of the text reaches the sink here. A copy would send the same buffered bytes
  // twice, so copying is ruled out.
  ~ReportText() { Flush(); }
  ReportText(const ReportText&) = delete;
  ReportText& operator=(const ReportText&) = delete;

  ReportText& Put(const char* text) {
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
      Put(*p);
    }
    return *this;
  }
  ReportText& Put(char c) {
    // Flushing before the store keeps used_ within the buffer and lets a text of any length pass
    // through in pieces.
    if (used_ == sizeof buffer_) {
      Flush();
    }
    buffer_[used_++] = c;
    return *this;
  }
  ReportText& Blanks(int count) {
    for (int i = 0; i < count; ++i) {
      Put(' ');
    }
    return *this;
  }
  // Upper-case hexadecimal with at least the given number of digits.
  ReportText& Hex(std::uint64_t value, int digits) {
    // Digits are collected lowest first and put out in reverse: 0x1F with 4 digits gathers F, 1,
    // 0, 0 and prints 001F. A value that needs more digits than asked for is not cut.
    char text[17];
    int n = 0;
    do {
      text[n++] = "0123456789ABCDEF"[value & 0xF];
      value >>= 4;
    } while (value != 0 && n < 16);
    while (n < digits && n < 16) {
      text[n++] = '0';
    }
    while (n > 0) {
      Put(text[--n]);
    }
    return *this;
  }
  ReportText& Dec(std::int64_t value, int digits = 1) {
    char text[21];
    int n = 0;
    const bool negative = value < 0;
    // Negating as unsigned also works for the most negative value, which has no positive
    // counterpart in 64 signed bits.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
      text[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    // The sign does not count towards the digits; 20 is the longest unsigned 64-bit number.
    while (n < digits && n < 20) {
      text[n++] = '0';
    }
    if (negative) {
      Put('-');
    }
    while (n > 0) {
      Put(text[--n]);
    }
    return *this;
  }
  ReportText& Line() { return Put("\r\n"); }
  ReportText& Rule(char c) {
    for (int i = 0; i < 77; ++i) {
      Put(c);
    }
    return Line();
  }
  void Flush() {
    if (used_ > 0) {
      sink_(context_, buffer_, used_);
      used_ = 0;
    }
  }

 private:
  CrashHandler::Sink sink_;
  void* context_;
  char buffer_[512];
  std::size_t used_ = 0;
};

}  // namespace

// Reads the host folder, executable and computer name once; under g_lock.
void CrashHandler::PrepareLocked() {
  if (g_prepared) {
    return;
  }
  const std::string executable = tyxglib::HostExecutablePath();
  HostFolder() = FileHelper::GetFolder(executable);
  g_hostExecutable.store(Publish(executable));
  g_hostReportPath.store(Publish(HostFolder() + kReportName));
  CrashFolder() = HostFolder();
  // Both paths share one text until SetCrashFolder names another folder.
  g_reportPath.store(g_hostReportPath.load());
  g_hostName.store(Publish(tyxglib::ReadHostName()));
  TakeUtcOffset();
  // Set last, so that an exception on the way, such as a failed allocation, makes the next call
  // prepare everything again.
  g_prepared = true;
}

bool CrashHandler::Install() {
  std::lock_guard<std::mutex> lock(g_lock);
  // Has to come before the handlers are installed, so that a signal arriving right after finds its
  // texts published.
  PrepareLocked();
  if (g_installed) {
    return true;
  }
  // PrepareLocked may have done its work long ago, so the offset is taken afresh.
  TakeUtcOffset();
  tyxglib::InstallSignalStack();
  const bool ok = tyxglib::InstallCrashSignalHandlers();
  g_installed = true;
  return ok;
}

void CrashHandler::Uninstall() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_installed) {
    tyxglib::UninstallCrashSignalHandlers();
    g_installed = false;
  }
}

bool CrashHandler::IsInstalled() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_installed;
}

void CrashHandler::SetCrashFolder(const std::string& folder) {
  if (folder.empty()) {
    return;
  }
  std::error_code ec;
  // Made absolute now, so a later change of the current folder does not move the report. If that
  // fails, the folder is used as given.
  std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
  const std::string resolved = WithSeparator(ec ? folder : absolute.string());
  std::lock_guard<std::mutex> lock(g_lock);
  // Must precede the assignments below: a first preparation after them would put the host folder
  // back.
  PrepareLocked();
  CrashFolder() = resolved;
  g_reportPath.store(Publish(resolved + kReportName));
  TakeUtcOffset();
}

std::string CrashHandler::GetCrashFolder() {
  std::lock_guard<std::mutex> lock(g_lock);
  PrepareLocked();
  return CrashFolder();
}

std::string CrashHandler::GetHostFolder() {
  std::lock_guard<std::mutex> lock(g_lock);
  PrepareLocked();
  return HostFolder();
}

const char* CrashHandler::ReportPathForSignal() { return g_reportPath.load(); }
const char* CrashHandler::HostReportPathForSignal() { return g_hostReportPath.load(); }
const char* CrashHandler::HostExecutableForSignal() { return g_hostExecutable.load(); }
const char* CrashHandler::HostNameForSignal() { return g_hostName.load(); }

void CrashHandler::SetReportPauseForTest(std::uint32_t ms) { g_reportPause.store(ms); }
std::uint32_t CrashHandler::ReportPauseForTest() { return g_reportPause.load(); }

tyxglib::TimeParts CrashHandler::LocalTimeForSignal(std::int64_t microseconds) {
  std::int64_t seconds = microseconds / 1000000;
  std::int64_t rest = microseconds % 1000000;
  // Division truncates towards zero, so negative readings are moved down to a whole second, and
  // below to a whole day. With offset 0, -86400000001 becomes second -86401 with 999999 left over,
  // then day -2 and second 86399: 1969-12-30 23:59:59.999.
  if (rest < 0) {
    --seconds;
    rest += 1000000;
  }
  seconds += g_utcOffsetSeconds.load(std::memory_order_relaxed);
  std::int64_t days = seconds / 86400;
  std::int64_t inDay = seconds % 86400;
  if (inDay < 0) {
    --days;
    inDay += 86400;
  }
  tyxglib::TimeParts t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(inDay / 3600);
  t.minute = static_cast<int>(inDay / 60 % 60);
  t.second = static_cast<int>(inDay % 60);
  t.millisecond = static_cast<int>(rest / 1000);
  // Sunday is 0, so day 0 gives 11 % 7 = 4. Adding 11 also keeps the sum positive for days before
  // 1970, where days % 7 goes down to -6.
  t.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  return t;
}

void CrashHandler::WriteReport(const Facts& f, Sink sink, void* context) {
  ReportText out(sink, context);
  const tyxglib::TimeParts& t = f.time;
  out.Rule('=');
  out.Put("  Crash Report --- ").Dec(t.year).Put('/').Dec(t.month, 2).Put('/').Dec(t.day, 2).Put(' ');
  out.Dec(t.hour, 2).Put(':').Dec(t.minute, 2).Put(':').Dec(t.second, 2).Put('.').Dec(t.millisecond, 3);
  out.Put('(').Put(f.hostName).Put(')').Line();
  out.Blanks(20).Put("Available Physical Memory: ").Dec(f.availablePhysicalMB).Put("MB").Line();
  out.Blanks(20).Put("Available Virtual  Memory: ").Dec(f.availableVirtualMB).Put("MB").Line();
  out.Rule('=');

  if (f.hasSignal) {
    out.Put("Signal        : ")
        .Dec(f.signalNumber)
        .Put(' ')
        .Put(f.signalName)
        .Put(' ')
        .Put(f.kindName)
        .Line();
    if (f.hasFaultAddress) {
      out.Put("Fault address : ").Hex(f.faultAddress, 16).Put(" +").Hex(f.faultOffset, 8).Line();
    }
    // The access kind decides, not the address, because 0 is a real address to report after a null
    // access.
    if (f.access != Access::kNone) {
      const char* kind =
          f.access == Access::kWrite ? "Write" : (f.access == Access::kRead ? "Read" : "Unknown");
      out.Put("Access address: ").Hex(f.accessAddress, 16).Put('(').Put(kind).Put(')').Line();
    }
    out.Put("Module        : ").Put(f.modulePath).Line();
    out.Put("Current Thread: 0x").Hex(f.threadId, 4).Put('(').Dec(f.threadId).Put(')').Line();
  }

  if (f.hasContext) {
    if (f.functionName != nullptr) {
      out.Put("Function      : ").Put(f.functionName).Line();
    }
    out.Line().Put("Call stack    :").Line();
    out.Rule('-');
    out.Put("Address ").Line();
    for (std::size_t i = 0; i < f.frameCount; ++i) {
      const Frame& frame = f.frames[i];
      out.Hex(frame.address, 16).Put("  ");
      // Without a symbol, the module and the offset within it still identify the place.
      if (frame.symbol != nullptr) {
        out.Put(frame.symbol).Put('+').Hex(frame.displacement, 1).Put('(');
        out.Hex(frame.moduleOffset, 8).Put(' ').Put(frame.module).Put(')').Line();
      } else {
        out.Hex(frame.moduleOffset, 8).Put(' ').Put(frame.module).Line();
      }
    }
    out.Rule('-');
    for (std::size_t i = 0; i < f.registerCount; ++i) {
      const Register& r = f.registers[i];
      if (i == 0) {
        out.Line().Put("Registers     : ");
      } else {
        // As wide as the "Registers     : " label, so the names line up.
        out.Blanks(16);
      }
      out.Put(r.name).Put(": ");
      if (r.prefixDigits > 0) {
        out.Hex(r.prefix, r.prefixDigits).Put(':');
      }
      out.Hex(r.value, r.digits).Line();
    }
  }
  // Two empty lines set this report apart from the next one appended to the same file.
  out.Put("\r\n\r\n");
}
