/*
 * Appends a crash report to a file when a fatal signal strikes, then hands the signal to whatever
 * handled it before. InstallCrashSignalHandlers points the signals in kSignals at Handler, which
 * lets one thread at a time into Report and GatherAndWrite and ends in Chain. The static frame and
 * register buffers belong to the thread whose id is in g_reporter. Alternate stacks are a
 * per-thread setting, so each thread calls InstallSignalStack for itself.
 */
#include "foundation/platform/CrashPosix.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/CrashHandler.h"
#include "foundation/platform/Clock.h"

namespace tyxglib {

namespace {

// g_previous runs in step with this list, so IndexOf finds the old handler by position: SIGFPE is
// entry 2.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = static_cast<int>(sizeof kSignals / sizeof kSignals[0]);
struct sigaction g_previous[kSignalCount];
std::atomic<bool> g_installed{false};

// Thread id of the report being written, 0 while none is.
std::atomic<long> g_reporter{0};
// How long a second crashing thread waits for the first report: 500 x 10 ms.
constexpr int kWaitSteps = 500;
constexpr long kWaitStepMs = 10;

// Deeper stacks are cut at 64 frames. The buffers are static so that they take no room on the
// signal stack, and only the holder of g_reporter may fill them.
constexpr int kMaxFrames = 64;
void* g_addresses[kMaxFrames];
CrashHandler::Frame g_frames[kMaxFrames];
// ReadRegisters fills 20 of these: 15 general registers, two segments, the instruction and stack
// pointers and the flags.
CrashHandler::Register g_registers[24];

constexpr std::size_t kSignalStackSize = 128 * 1024;

// A stack overflow faults close to the stack pointer; anything else far from it.
constexpr std::uint64_t kStackOverflowReach = 256 * 1024;

int IndexOf(int signalNumber) {
  for (int i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] == signalNumber) return i;
  }
  return -1;
}

long ThreadId() { return ::syscall(SYS_gettid); }

// nanosleep puts the unslept time back into left, so an interrupted sleep resumes for the rest
// only. 1500 ms becomes 1 s and 500000000 ns.
void SleepMs(long ms) {
  timespec left{ms / 1000, (ms % 1000) * 1000000};
  while (::nanosleep(&left, &left) == -1 && errno == EINTR) {
  }
}

struct FileSink {
  int fd;
  bool paused;
};

void WriteAll(void* context, const char* data, std::size_t length) {
  auto* sink = static_cast<FileSink*>(context);
  // write may take fewer bytes than asked: if 60 of 100 are taken, the next round offers 40. An
  // error other than EINTR drops the rest of this chunk.
  while (length > 0) {
    const ssize_t n = ::write(sink->fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  if (!sink->paused) {
    sink->paused = true;
    if (const std::uint32_t ms = CrashHandler::ReportPauseForTest()) SleepMs(static_cast<long>(ms));
  }
}

int OpenReport(const char* path) {
  if (path == nullptr) return -1;
  int fd;
  do {
    fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A number from a "Key:   1234 kB" line of a /proc file; -1 when absent.
long long ReadProcNumber(const char* path, const char* key) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  // A stack buffer and raw calls avoid malloc, whose lock the crashed thread may hold. Only the
  // first 4095 bytes are searched; the last byte is for the terminator.
  char text[4096];
  std::size_t used = 0;
  for (;;) {
    const ssize_t n = ::read(fd, text + used, sizeof text - 1 - used);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    used += static_cast<std::size_t>(n);
    if (used == sizeof text - 1) break;
  }
  ::close(fd);
  text[used] = '\0';
  const std::size_t keyLength = std::strlen(key);
  for (const char* line = text; *line != '\0';) {
    if (std::strncmp(line, key, keyLength) == 0) {
      const char* p = line + keyLength;
      while (*p == ' ' || *p == '\t') ++p;
      long long value = 0;
      bool any = false;
      while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        any = true;
      }
      // A key with no digits after it counts as absent. "VmSize:   1234 kB" gives 1234; the unit
      // is not looked at.
      return any ? value : -1;
    }
    const char* next = std::strchr(line, '\n');
    if (next == nullptr) break;
    line = next + 1;
  }
  return -1;
}

void ReadMemory(CrashHandler::Facts& f) {
  const long long availableKb = ReadProcNumber("/proc/meminfo", "MemAvailable:");
  f.availablePhysicalMB = availableKb < 0 ? 0 : availableKb / 1024;
  // The address space still free: the limit (or the 47-bit user space of
  // x86_64) less what the process has mapped.
  std::uint64_t space = 1ULL << 47;
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) space = limit.rlim_cur;
  const long long mappedKb = ReadProcNumber("/proc/self/status", "VmSize:");
  const std::uint64_t mapped = mappedKb < 0 ? 0 : static_cast<std::uint64_t>(mappedKb) * 1024;
  // The comparison keeps the unsigned subtraction from wrapping, so a process at or over the limit
  // shows 0. With a 4 GiB limit and 1 GiB mapped the result is 3072.
  f.availableVirtualMB = mapped < space ? static_cast<std::int64_t>((space - mapped) >> 20) : 0;
}

const char* ModuleOf(const Dl_info& info) {
  // The loader names the main program as it was started (often relative) or
  // not at all; libraries it found have absolute paths.
  if (info.dli_fname != nullptr && info.dli_fname[0] == '/') return info.dli_fname;
  return CrashHandler::HostExecutableForSignal();
}

// An address outside every loaded module keeps an empty module name and itself as the offset.
// Otherwise the offset counts from the load base: 0x7f0000001234 with base 0x7f0000000000 gives
// 0x1234.
void Resolve(std::uint64_t address, CrashHandler::Frame& frame) {
  frame = CrashHandler::Frame{};
  frame.address = address;
  frame.module = "";
  frame.moduleOffset = address;
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(address), &info) == 0) return;
  frame.module = ModuleOf(info);
  frame.moduleOffset = address - reinterpret_cast<std::uint64_t>(info.dli_fbase);
  if (info.dli_sname != nullptr && info.dli_saddr != nullptr) {
    frame.symbol = info.dli_sname;
    frame.displacement = address - reinterpret_cast<std::uint64_t>(info.dli_saddr);
  }
}

#if defined(__x86_64__)
constexpr unsigned long kSigcontextSs = 0x2;  // UC_SIGCONTEXT_SS: the kernel saved SS

// Reads the context saved at the signal, since the live registers by now belong to the handler.
// Returns the number of entries filled.
std::size_t ReadRegisters(const ucontext_t* uc) {
  const greg_t* g = uc->uc_mcontext.gregs;
  const auto value = [g](int index) { return static_cast<std::uint64_t>(g[index]); };
  const struct {
    const char* name;
    int index;
  } general[] = {{"RAX", REG_RAX}, {"RBX", REG_RBX}, {"RCX", REG_RCX}, {"RDX", REG_RDX}, {"RSI", REG_RSI},
                 {"RDI", REG_RDI}, {"RBP", REG_RBP}, {"R8 ", REG_R8},  {"R9 ", REG_R9},  {"R10", REG_R10},
                 {"R11", REG_R11}, {"R12", REG_R12}, {"R13", REG_R13}, {"R14", REG_R14}, {"R15", REG_R15}};
  std::size_t n = 0;
  for (const auto& r : general) g_registers[n++] = {r.name, value(r.index), 16, 0, 0};
  // Segment selectors packed as cs, gs, fs and (when saved) ss, 16 bits each.
  const std::uint64_t segments = value(REG_CSGSFS);
  // For segments 0x002B000000000033 the shifts give CS 0x33, GS 0, FS 0 and SS 0x2B.
  g_registers[n++] = {"FS ", (segments >> 32) & 0xFFFF, 4, 0, 0};
  g_registers[n++] = {"GS ", (segments >> 16) & 0xFFFF, 4, 0, 0};
  g_registers[n++] = {"CS:RIP", value(REG_RIP), 16, segments & 0xFFFF, 4};
  // Without this flag the top 16 bits are no saved SS, so RSP goes out without a selector.
  if (uc->uc_flags & kSigcontextSs) {
    g_registers[n++] = {"SS:RSP", value(REG_RSP), 16, (segments >> 48) & 0xFFFF, 4};
  } else {
    g_registers[n++] = {"RSP", value(REG_RSP), 16, 0, 0};
  }
  g_registers[n++] = {"Flags ", value(REG_EFL), 8, 0, 0};
  return n;
}
#endif

// Runs only with g_reporter held, as it fills the shared buffers. info and uc may be null; what
// depends on them is then left out.
void GatherAndWrite(int signalNumber, const siginfo_t* info, const ucontext_t* uc, long threadId, int fd) {
  CrashHandler::Facts f;
  f.time = CrashHandler::LocalTimeForSignal(GetClock().NowMicroseconds());
  f.hostName = CrashHandler::HostNameForSignal();
  ReadMemory(f);

  f.hasSignal = true;
  f.signalNumber = signalNumber;
  f.signalName = SignalName(signalNumber);
  const int code = info != nullptr ? info->si_code : 0;
  f.kindName = SignalKindName(signalNumber, code);
  f.threadId = static_cast<std::uint32_t>(threadId);
  f.modulePath = CrashHandler::HostExecutableForSignal();

  // Only faults the kernel raised carry a meaningful address.
  const bool fault = info != nullptr && code > 0;
  std::uint64_t ip = 0;
  bool haveIp = false;
#if defined(__x86_64__)
  if (uc != nullptr) {
    ip = static_cast<std::uint64_t>(uc->uc_mcontext.gregs[REG_RIP]);
    haveIp = true;
  }
#endif
  // For these two signals si_addr is the failing instruction and can stand in for the instruction
  // pointer; for SIGSEGV it is the memory touched.
  if (!haveIp && fault && (signalNumber == SIGILL || signalNumber == SIGFPE)) {
    ip = reinterpret_cast<std::uint64_t>(info->si_addr);
    haveIp = true;
  }
  CrashHandler::Frame faultFrame;
  if (haveIp) {
    Resolve(ip, faultFrame);
    f.hasFaultAddress = true;
    f.faultAddress = ip;
    f.faultOffset = faultFrame.moduleOffset;
    if (faultFrame.module[0] != '\0') f.modulePath = faultFrame.module;
  }

  if (fault && (signalNumber == SIGSEGV || signalNumber == SIGBUS)) {
    f.accessAddress = reinterpret_cast<std::uint64_t>(info->si_addr);
    f.access = CrashHandler::Access::kUnknown;
#if defined(__x86_64__)
    if (uc != nullptr) {
      // A page fault (trap 14) tells in bit 1 of its error code whether it wrote.
      if (uc->uc_mcontext.gregs[REG_TRAPNO] == 14) {
        // Error code 6 has bit 1 set and means a write; 4 has it clear and means a read.
        f.access = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0 ? CrashHandler::Access::kWrite
                                                             : CrashHandler::Access::kRead;
      }
      const std::uint64_t sp = static_cast<std::uint64_t>(uc->uc_mcontext.gregs[REG_RSP]);
      // Taken larger minus smaller, as unsigned subtraction would wrap. A push past the end of the
      // stack faults 8 bytes below sp, well within reach; a null access is far outside.
      const std::uint64_t distance = sp > f.accessAddress ? sp - f.accessAddress : f.accessAddress - sp;
      if (signalNumber == SIGSEGV && distance < kStackOverflowReach) f.kindName = "STACK_OVERFLOW";
    }
#endif
  }

  if (uc != nullptr) {
    f.hasContext = true;
    f.functionName = faultFrame.symbol;
    const int count = ::backtrace(g_addresses, kMaxFrames);
    // The walk starts inside this handler; the report starts at the fault.
    int first = 0;
    // If ip is not found, first stays 0 and the handler's own frames stay in the report. With ip
    // at index 3 of 10, seven frames are written.
    for (int i = 0; i < count; ++i) {
      if (haveIp && reinterpret_cast<std::uint64_t>(g_addresses[i]) == ip) {
        first = i;
        break;
      }
    }
    std::size_t n = 0;
    for (int i = first; i < count; ++i)
      Resolve(reinterpret_cast<std::uint64_t>(g_addresses[i]), g_frames[n++]);
    f.frames = g_frames;
    f.frameCount = n;
#if defined(__x86_64__)
    f.registerCount = ReadRegisters(uc);
    f.registers = g_registers;
#endif
  }

  FileSink sink{fd, false};
  CrashHandler::WriteReport(f, &WriteAll, &sink);
}

void Report(int signalNumber, const siginfo_t* info, const ucontext_t* uc, long threadId) {
  const char* path = CrashHandler::ReportPathForSignal();
  int fd = OpenReport(path);
  if (fd < 0) {
    // A folder that cannot take the report leaves it to the host folder.
    const char* host = CrashHandler::HostReportPathForSignal();
    if (std::strcmp(host, path) != 0) fd = OpenReport(host);
  }
  if (fd < 0) return;
  GatherAndWrite(signalNumber, info, uc, threadId, fd);
  ::fsync(fd);
  ::close(fd);
}

// Both handler styles share storage in struct sigaction, so SA_SIGINFO decides which member may be
// called.
void Chain(int signalNumber, siginfo_t* info, void* context) {
  const int index = IndexOf(signalNumber);
  if (index < 0) return;
  const struct sigaction& previous = g_previous[index];
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(signalNumber, info, context);
    return;
  }
  if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler != SIG_DFL &&
      previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signalNumber);
    return;
  }
  // Default or ignored: put it back and let the signal take its course.  A
  // fault happens again when the handler returns; a sent signal is sent again.
  ::sigaction(signalNumber, &previous, nullptr);
  // The signal is blocked while Handler runs, so the raised one stays pending until Handler
  // returns. si_code is positive for kernel faults and 0 or less for signals sent by kill, raise
  // or abort.
  if (previous.sa_handler == SIG_DFL && (info == nullptr || info->si_code <= 0)) ::raise(signalNumber);
}

void Handler(int signalNumber, siginfo_t* info, void* context) {
  // A chained handler may return to the interrupted code, which must find errno as it was.
  const int savedErrno = errno;
  const long self = ThreadId();
  long expected = 0;
  // A failed exchange puts the holder's id in expected. If thread 70 is reporting, a crash in
  // thread 71 sees 70 and waits, while another signal inside 70's own report sees its own id and
  // goes straight to Chain. Neither writes a second report.
  if (g_reporter.compare_exchange_strong(expected, self)) {
    Report(signalNumber, info, static_cast<const ucontext_t*>(context), self);
    g_reporter.store(0);
  } else if (expected != self) {
    // Another thread is writing its report: let it finish before this signal
    // goes on and perhaps ends the process.  A crash inside the report itself
    // (same thread) goes on at once.
    for (int i = 0; i < kWaitSteps && g_reporter.load() != 0; ++i) SleepMs(kWaitStepMs);
  }
  errno = savedErrno;
  Chain(signalNumber, info, context);
}

// Owns one thread's alternate stack. The kernel must stop using the memory before it is freed; a
// different stack put in place since is left on.
struct ThreadSignalStack {
  void* memory = nullptr;
  ~ThreadSignalStack() {
    if (memory == nullptr) return;
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory) {
      stack_t off{};
      off.ss_flags = SS_DISABLE;
      ::sigaltstack(&off, nullptr);
    }
    std::free(memory);
  }
};

thread_local ThreadSignalStack t_signalStack;

}  // namespace

bool InstallCrashSignalHandlers() {
  // A second pass would save Handler as its own predecessor, and Chain would then call it without
  // end.
  if (g_installed.load()) return true;
  // First calls load what they need (the unwinder library among it), which a
  // signal handler must not have to do.
  void* warm[4];
  ::backtrace(warm, 4);
  Dl_info info{};
  ::dladdr(reinterpret_cast<void*>(&Handler), &info);
  GetClock();

  struct sigaction action {};
  action.sa_sigaction = &Handler;
  // The empty mask leaves the other signals deliverable during a report, so a crash of another
  // kind inside it still reaches Handler. The signal being handled is blocked by default.
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  bool ok = true;
  for (int i = 0; i < kSignalCount; ++i) {
    if (::sigaction(kSignals[i], &action, &g_previous[i]) != 0) ok = false;
  }
  g_installed.store(true);
  return ok;
}

void UninstallCrashSignalHandlers() {
  // The exchange lets one caller through, so the old handlers are not put back a second time over
  // something installed later.
  if (!g_installed.exchange(false)) return;
  for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
}

bool InstallSignalStack() {
  stack_t current{};
  if (::sigaltstack(nullptr, &current) != 0) return false;
  if ((current.ss_flags & SS_DISABLE) == 0 && current.ss_sp != nullptr) return true;
  const std::size_t size = std::max<std::size_t>(kSignalStackSize, SIGSTKSZ);
  void* memory = std::malloc(size);
  if (memory == nullptr) return false;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = size;
  if (::sigaltstack(&stack, nullptr) != 0) {
    std::free(memory);
    return false;
  }
  std::free(t_signalStack.memory);  // a stack of ours that was switched off since
  // The thread-local takes ownership only once the kernel has accepted the stack.
  t_signalStack.memory = memory;
  return true;
}

std::string HostExecutablePath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return std::string();
    // readlink neither terminates the text nor reports truncation, so a full buffer counts as too
    // small. A 300-byte path fills 256 bytes, is read again with 512 and is cut to 300.
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::string ReadHostName() {
  char name[256] = {};
  // The last byte stays zero, because gethostname may leave a cut name unterminated.
  if (::gethostname(name, sizeof name - 1) != 0) return std::string();
  return name;
}

const char* SignalName(int signalNumber) {
  switch (signalNumber) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "SIGNAL";
  }
}

// The code refines only SIGBUS, SIGFPE and SIGILL. A SIGFPE sent by raise matches no FPE_ code and
// gives ARITHMETIC_EXCEPTION; GatherAndWrite may replace ACCESS_VIOLATION with STACK_OVERFLOW.
const char* SignalKindName(int signalNumber, int code) {
  switch (signalNumber) {
    case SIGSEGV:
      return "ACCESS_VIOLATION";
    case SIGBUS:
      switch (code) {
        case BUS_ADRALN:
          return "DATATYPE_MISALIGNMENT";
        case BUS_ADRERR:
        case BUS_OBJERR:
          return "IN_PAGE_ERROR";
        default:
          return "BUS_ERROR";
      }
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV:
          return "INT_DIVIDE_BY_ZERO";
        case FPE_INTOVF:
          return "INT_OVERFLOW";
        case FPE_FLTDIV:
          return "FLT_DIVIDE_BY_ZERO";
        case FPE_FLTOVF:
          return "FLT_OVERFLOW";
        case FPE_FLTUND:
          return "FLT_UNDERFLOW";
        case FPE_FLTRES:
          return "FLT_INEXACT_RESULT";
        case FPE_FLTINV:
          return "FLT_INVALID_OPERATION";
        case FPE_FLTSUB:
          return "ARRAY_BOUNDS_EXCEEDED";
        default:
          return "ARITHMETIC_EXCEPTION";
      }
    case SIGILL:
      return code == ILL_PRVOPC || code == ILL_PRVREG ? "PRIV_INSTRUCTION" : "ILLEGAL_INSTRUCTION";
    case SIGABRT:
      return "ABORT";
    default:
      return "Unknown Exception";
  }
}

}  // namespace tyxglib
