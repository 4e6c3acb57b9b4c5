// The operator-facing message log: a series of CSV files in one folder, one
// entry per call (time, receiver name, channel text, one or more message
// lines), at most kMaxLines lines a file with the header, then the next file
// of the series.  Texts holding a comma, a quote or a line break are quoted
// as CSV does, so their columns never shift.  One lock guards everything.
#pragma once

#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/platform/Clock.h"

class MessageLogFile {
 public:
  static constexpr std::uint32_t kMaxLines = 65535;
  static constexpr const char* kHeader = "Date - Time, RECEIVER NAME, CHANNEL, MESSAGE";

  MessageLogFile() = default;
  ~MessageLogFile() = default;
  MessageLogFile(const MessageLogFile&) = delete;
  MessageLogFile& operator=(const MessageLogFile&) = delete;

  // Starts a new series named after title's last component without its
  // extension, in folder (created with its parents when missing).  False
  // while a file is open (it stays in use) and when the folder or the first
  // file cannot be made.
  bool Initialize(const char* folder, const char* title);
  // Appends one entry; the whole entry moves to the next file of the series
  // when it would pass the line limit.  False when no file is open, there
  // are no lines, the next file cannot be opened or writing fails.
  bool Add(const tyxglib::TimeParts& time, const char* receiverName, const char* channel,
           const std::vector<std::string>& lines);
  // Engine shutdown: closes the open file, if any.
  void Uninitialize();

  // The name of file index of a series: base.csv, then base01.csv, base02.csv ...
  static std::string MakeFileName(const std::string& baseName, std::uint32_t index);
  // A text as one CSV field: unchanged unless it holds a comma, a quote, a
  // carriage return or a line feed; then in quotes with inner quotes doubled.
  static std::string QuoteField(const std::string& text);

  bool IsOpen() const;
  std::string GetCurrentPath() const;
  std::uint32_t GetFileIndex() const;
  std::uint32_t GetLineCount() const;

 private:
  // Both with the lock held.
  bool OpenLogFile();
  void CloseLogFile();
  void Clear();

  mutable std::mutex m_lock;
  std::string m_baseName;
  std::string m_folder;
  std::string m_currentPath;
  std::ofstream m_stream;
  std::uint32_t m_fileIndex = 0;
  std::uint32_t m_lineCount = 0;
};
