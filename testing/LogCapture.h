// Runs the process's debug log into a temporary folder for one test and reads
// back what reached the file, parsed into verbosity, category, thread and text.
//
//   tessaly::testing::LogCapture log(2);
//   ... code that logs ...
//   EXPECT_TRUE(log.Contains("<FileHelper::RemoveFile> <Can't remove file."));
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Logger.h"
#include "testing/TempDir.h"

namespace tessaly::testing {

struct LogEntry {
  std::string stamp;  // "MM/DD hh:mm:ss.mmm"
  int verbosity = -1;
  std::string category;
  std::uint32_t threadId = 0;
  std::string text;
};

class LogCapture {
 public:
  // Ends a logger that a previous test left running, then starts one at level.
  explicit LogCapture(int level = 2, const std::string& fileName = "engine.log")
      : path_(dir_.File(fileName)) {
    Logger::EndLogger();
    started_ = Logger::StartLogger(path_.c_str(), level);
    EXPECT_TRUE(started_) << "debug log did not start at " << path_;
  }
  ~LogCapture() { Logger::EndLogger(); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::string& path() const { return path_; }
  const TempDir& dir() const { return dir_; }

  // Everything in the file so far; the writer is made to write its queue first.
  std::string Raw() {
    if (Logger::IsLoggerRunning()) {
      EXPECT_TRUE(Logger::FlushLogger());
    }
    return TempDir::Read(path_);
  }

  // The log lines of the file (banners and anything else not in line format are left out).
  std::vector<LogEntry> Entries() { return Parse(Raw()); }

  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const LogEntry& e : Entries()) {
      texts.push_back(e.text);
    }
    return texts;
  }

  // Whether a line's text contains the fragment.
  bool Contains(const std::string& fragment) {
    for (const LogEntry& e : Entries()) {
      if (e.text.find(fragment) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  // How many lines' texts contain the fragment.
  std::size_t Count(const std::string& fragment) {
    std::size_t n = 0;
    for (const LogEntry& e : Entries()) {
      if (e.text.find(fragment) != std::string::npos) ++n;
    }
    return n;
  }

  static std::vector<LogEntry> Parse(const std::string& content) {
    std::vector<LogEntry> entries;
    std::istringstream in(content);
    std::string text;
    LogEntry e;
    while (std::getline(in, text)) {
      if (ParseLine(text, e)) {
        entries.push_back(e);
      }
    }
    return entries;
  }

  // "MM/DD hh:mm:ss.mmm [v] CCCCC [0xHHHH] text" (no regex: lines may be 64 KiB long).
  static bool ParseLine(const std::string& line, LogEntry& e) {
    static const char kStamp[] = "dd/dd dd:dd:dd.ddd [d] ";
    const std::size_t stampLength = sizeof kStamp - 1;
    if (line.size() < stampLength + 5 + 9) {
      return false;
    }
    for (std::size_t i = 0; i < stampLength; ++i) {
      const bool ok =
          kStamp[i] == 'd' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0 : line[i] == kStamp[i];
      if (!ok) {
        return false;
      }
    }
    std::size_t pos = stampLength;
    const std::string category = line.substr(pos, 5);
    pos += 5;
    if (line.compare(pos, 4, " [0x") != 0) {
      return false;
    }
    pos += 4;
    const std::size_t hexStart = pos;
    while (pos < line.size() && std::isxdigit(static_cast<unsigned char>(line[pos])) &&
           !std::islower(static_cast<unsigned char>(line[pos]))) {
      ++pos;
    }
    if (pos - hexStart < 4 || line.compare(pos, 2, "] ") != 0) {
      return false;
    }
    e.stamp = line.substr(0, 18);
    e.verbosity = line[20] - '0';
    e.category = category;
    e.threadId =
        static_cast<std::uint32_t>(std::strtoul(line.substr(hexStart, pos - hexStart).c_str(), nullptr, 16));
    e.text = line.substr(pos + 2);
    return true;
  }

 private:
  TempDir dir_;
  std::string path_;
  bool started_ = false;
};

}  // namespace tessaly::testing
