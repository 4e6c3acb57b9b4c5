// What the console hosts in this folder share: stamped output lines, device
// texts made printable, the options they have in common, and the simulated
// site they start on loopback when no segment is given.
#pragma once

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "foundation/platform/Socket.h"
#include "testing/SimCharger.h"
#include "testing/SimHub.h"
#include "testing/SimReceiver.h"
#include "testing/SimRemoteUnit.h"

namespace host_console {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr double kSimulatorSeconds = 5.0;
constexpr double kMaxSeconds = 366.0 * 24 * 3600;
constexpr std::uint32_t kSimulatorReplyTimeoutMs = 250;
constexpr std::uint32_t kMaxReplyTimeoutMs = 60000;

// Seconds since the program started.
inline double Elapsed() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One line "[seconds] tag text" on standard output, whole even when engine
// threads print at the same time.
inline void Print(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void Print(const char* tag, const char* format, ...) {
  static std::mutex lock;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::lock_guard<std::mutex> guard(lock);
  std::printf("[%8.3f] %-10s %s\n", Elapsed(), tag, text);
  std::fflush(stdout);
}

// Printable: control characters and bytes above 0x7E as \xNN, backslash and
// quote escaped, so that a device cannot write terminal escapes.
inline std::string Escaped(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c > 0x7E) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// --seconds: a number of seconds from 0 up.
inline bool ParseSeconds(const char* text, double& seconds) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || errno != 0 || !std::isfinite(value) || value < 0 || value > kMaxSeconds) {
    return false;
  }
  seconds = value;
  return true;
}

// --reply-timeout: whole milliseconds from 1 to kMaxReplyTimeoutMs.
inline bool ParseReplyTimeout(const char* text, std::uint32_t& milliseconds) {
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(text, &end, 10);
  if (text[0] == '-' || end == text || *end != '\0' || errno != 0 || value < 1 || value > kMaxReplyTimeoutMs) {
    return false;
  }
  milliseconds = static_cast<std::uint32_t>(value);
  return true;
}

// --segment ADDRESS/MASK, the mask dotted or as a prefix length; the mask
// comes back dotted.
inline bool ParseSegment(const std::string& text, std::string& address, std::string& mask) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  address = text.substr(0, slash);
  mask = text.substr(slash + 1);
  std::uint32_t value = 0;
  if (!tyxglib::ParseIPv4(address.c_str(), value)) return false;
  if (!mask.empty() && mask.find('.') == std::string::npos) {
    if (mask.size() > 2 || mask.find_first_not_of("0123456789") != std::string::npos) return false;
    const int prefix = std::stoi(mask);
    if (prefix < 1 || prefix > 32) return false;
    const std::uint32_t host = prefix == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> prefix);
    mask = std::to_string(host >> 24) + "." + std::to_string(host >> 16 & 0xFF) + "." +
           std::to_string(host >> 8 & 0xFF) + "." + std::to_string(host & 0xFF);
  }
  std::uint32_t m = 0;
  if (!tyxglib::ParseIPv4(mask.c_str(), m)) return false;
  const std::uint32_t host = (m & 0xFF) << 24 | (m >> 8 & 0xFF) << 16 | (m >> 16 & 0xFF) << 8 | m >> 24;
  const std::uint32_t inverted = ~host;
  return inverted != 0xFFFFFFFFu && (inverted & (inverted + 1)) == 0;
}

// The options both hosts take.
struct CommonOptions {
  double seconds = -1;
  std::vector<std::pair<std::string, std::string>> segments;
  std::string logPath;
  std::uint32_t replyTimeoutMs = 0;
  bool sendSettings = false;
  bool help = false;
};

enum class OptionResult { kNotCommon, kTaken, kBad };

// Reads argv[i] (and its value, moving i past it) when it is a common option;
// kBad sets the error text.
inline OptionResult ParseCommonOption(int argc, char** argv, int& i, CommonOptions& options,
                                      std::string& error) {
  const std::string arg = argv[i];
  const bool hasValue = i + 1 < argc;
  if (arg == "--help" || arg == "-h") {
    options.help = true;
  } else if (arg == "--send-settings") {
    options.sendSettings = true;
  } else if (arg == "--seconds") {
    if (!hasValue || !ParseSeconds(argv[++i], options.seconds)) {
      error = "--seconds wants a number of seconds from 0 up";
      return OptionResult::kBad;
    }
  } else if (arg == "--segment") {
    std::string address, mask;
    if (!hasValue || !ParseSegment(argv[++i], address, mask)) {
      error = "--segment wants ADDRESS/MASK, such as 192.168.1.20/255.255.255.0 or 192.168.1.20/24";
      return OptionResult::kBad;
    }
    options.segments.emplace_back(address, mask);
  } else if (arg == "--reply-timeout") {
    if (!hasValue || !ParseReplyTimeout(argv[++i], options.replyTimeoutMs)) {
      error = "--reply-timeout wants milliseconds from 1 to " + std::to_string(kMaxReplyTimeoutMs);
      return OptionResult::kBad;
    }
  } else if (arg == "--log") {
    if (!hasValue || argv[i + 1][0] == '\0') {
      error = "--log wants a file path";
      return OptionResult::kBad;
    }
    options.logPath = argv[++i];
  } else {
    return OptionResult::kNotCommon;
  }
  return OptionResult::kTaken;
}

// A hub with a receiver in its first slot, a stand-alone receiver, a charger
// and a remote unit, each on its own loopback address.
struct SimulatedSite {
  sim::SimHub hub;
  sim::SimReceiver rx{sim::gnx::kModelK20};
  sim::SimCharger qh;
  sim::SimRemoteUnit zsn;
  sim::SimDevice* mounted = nullptr;

  bool Start() {
    hub.SetReceiverFactory([](const std::string& address) -> std::shared_ptr<sim::SimDevice> {
      return std::make_shared<sim::SimReceiver>(address, sim::gnx::kModelK10);
    });
    if (!hub.Start() || !rx.Start() || !qh.Start() || !zsn.Start()) return false;
    mounted = &hub.HostReceiver();
    hub.SetSlots({{true, mounted->GetAddress()}});
    return true;
  }
  void Stop() {
    hub.Stop();
    rx.Stop();
    qh.Stop();
    zsn.Stop();
  }
};

}  // namespace host_console
