// The crash report: after a fatal signal, a plain-text report is appended to
// CrashLog.txt in the crash-report folder (the host executable's folder until
// the debug log names another), and the signal goes on to the handler that was
// in force before.
//
// This part keeps the folders and builds the report text; the signal handling
// itself is in foundation/platform/CrashPosix.  Everything the handler reads is
// prepared here beforehand, and WriteReport allocates nothing, so both are safe
// to use inside a signal handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/platform/Clock.h"

class CrashHandler {
 public:
  // Installs the handlers and the calling thread's signal stack (library
  // load).  True at once while installed.
  static bool Install();
  // Puts back the handlers that were in force before Install.
  static void Uninstall();
  static bool IsInstalled();

  // Where CrashLog.txt goes from now on: the folder part of the debug log's
  // path.  An empty folder keeps the current one; a relative folder is taken
  // from the current folder now.
  static void SetCrashFolder(const std::string& folder);
  // Both with the separator at their end.
  static std::string GetCrashFolder();
  static std::string GetHostFolder();
  static constexpr const char* kReportName = "CrashLog.txt";

  // One call-stack entry, resolved as far as the loader's tables allow.
  struct Frame {
    std::uint64_t address = 0;
    const char* symbol = nullptr;  // null: no exported symbol
    std::uint64_t displacement = 0;
    const char* module = nullptr;
    std::uint64_t moduleOffset = 0;
  };
  // A register line: "NAME: value", or "NAME: prefix:value" when prefixDigits > 0.
  struct Register {
    const char* name = "";
    std::uint64_t value = 0;
    int digits = 16;
    std::uint64_t prefix = 0;
    int prefixDigits = 0;
  };
  enum class Access { kNone, kRead, kWrite, kUnknown };

  // What the handler found out about the crash.
  struct Facts {
    tyxglib::TimeParts time;
    const char* hostName = "";
    std::int64_t availablePhysicalMB = 0;
    std::int64_t availableVirtualMB = 0;

    bool hasSignal = false;
    int signalNumber = 0;
    const char* signalName = "";
    const char* kindName = "";  // in the style of the exception names: ACCESS_VIOLATION
    bool hasFaultAddress = false;
    std::uint64_t faultAddress = 0;  // the instruction
    std::uint64_t faultOffset = 0;   // ... within its module
    Access access = Access::kNone;
    std::uint64_t accessAddress = 0;
    const char* modulePath = "";
    std::uint32_t threadId = 0;

    bool hasContext = false;
    const char* functionName = nullptr;
    const Frame* frames = nullptr;
    std::size_t frameCount = 0;
    const Register* registers = nullptr;
    std::size_t registerCount = 0;
  };

  // Receives the report's bytes piece by piece.
  using Sink = void (*)(void* context, const char* data, std::size_t length);
  static void WriteReport(const Facts& facts, Sink sink, void* context);

  // For the signal handler: texts published before any crash and never freed.
  static const char* ReportPathForSignal();      // CrashLog.txt in the crash-report folder
  static const char* HostReportPathForSignal();  // CrashLog.txt in the host folder
  static const char* HostExecutableForSignal();
  static const char* HostNameForSignal();
  // Local time of a clock reading, from the time-zone offset taken beforehand.
  static tyxglib::TimeParts LocalTimeForSignal(std::int64_t microseconds);

  // Tests: the handler pauses this long after the first part of its report, so
  // that a second crash can arrive while the report is being written.
  static void SetReportPauseForTest(std::uint32_t ms);
  static std::uint32_t ReportPauseForTest();

 private:
  static void PrepareLocked();
};
