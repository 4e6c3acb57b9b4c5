/*
 * Writes message entries as CSV records to a numbered series of files, changing to the next file
 * before an entry would pass the line limit. Initialize settles folder and base name and opens
 * index 0, Add formats and writes one entry, and Uninitialize closes the stream. The public
 * instance methods take the mutex and the private helpers rely on it being held, because it is not
 * recursive. Whether the stream is open decides if Add or Initialize may go ahead.
 */
#include "core/messagelog/MessageLogFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/FileHelper.h"
#include "foundation/Logger.h"

namespace {

// What the operating system said about the last failed file operation.
std::string StreamError() {
  // Callers zero errno before the operation, so a nonzero value belongs to it. Streams are not
  // bound to set errno, hence the fallback text.
  const int error = errno;
  return error != 0 ? std::generic_category().message(error) : std::string("stream error");
}

}  // namespace

std::string MessageLogFile::MakeFileName(const std::string& baseName, std::uint32_t index) {
  if (index == 0) return baseName + ".csv";
  char number[16];
  // Two digits are a minimum: 1 gives 01, 100 stays 100. The buffer has room for the ten digits of
  // the largest 32-bit index.
  std::snprintf(number, sizeof number, "%02u", index);
  return baseName + number + ".csv";
}

std::string MessageLogFile::QuoteField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('"');
  for (char c : text) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

bool MessageLogFile::Initialize(const char* folder, const char* title) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_stream.is_open()) {
    Logger::Log1(Logger::WARN_, "<MessageLogFile::Initialize> <File is already open[%s]>",
                 m_currentPath.c_str());
    return false;
  }
  const std::string folderText = folder != nullptr ? folder : "";
  std::error_code ec;
  // With ec, a failed check reads as missing instead of throwing, and creation is tried. A plain
  // file of that name passes here and is refused when the log file is opened inside it.
  if (!std::filesystem::exists(folderText, ec) && !FileHelper::CreateFolder(folderText)) {
    Logger::Log1(Logger::ERROR, "MessageLogFile::Initialize> <Failed to create log folder[%s]>",
                 folderText.c_str());
    Clear();
    return false;
  }
  m_fileIndex = 0;
  m_folder = folderText;
  m_baseName = FileHelper::GetFileName(title != nullptr ? title : "");
  if (!OpenLogFile()) {
    Clear();
    return false;
  }
  return true;
}

bool MessageLogFile::OpenLogFile() {
  m_currentPath = FileHelper::Combine(m_folder, MakeFileName(m_baseName, m_fileIndex));
  errno = 0;
  m_stream.clear();
  // Truncation replaces a file left by an earlier series of the same name. Binary mode keeps each
  // line end a single line feed.
  m_stream.open(m_currentPath, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!m_stream.is_open()) {
    Logger::Log0(Logger::ERROR, "<MessageLogFile::OpenLogFile> <Failed to open log file. Error[%s] File[%s]>",
                 StreamError().c_str(), m_currentPath.c_str());
    return false;
  }
  // A header that cannot be written shows as the first entry's write error.
  m_stream << kHeader << '\n';
  m_stream.flush();
  // The header counts as a line, which leaves 65534 for entries.
  m_lineCount = 1;
  Logger::Log1(Logger::INFO_, "<MessageLogFile::OpenLogFile> <Open MessageLog file[%s]>",
               m_currentPath.c_str());
  return true;
}

void MessageLogFile::CloseLogFile() {
  errno = 0;
  m_stream.close();
  if (m_stream.fail()) {
    Logger::Log0(Logger::ERROR,
                 "<MessageLogFile::CloseLogFile> <Failed to close log file. Error[%s] File[%s]>",
                 StreamError().c_str(), m_currentPath.c_str());
  }
  m_stream.clear();
}

// Drops the names only; file index and line count keep their values until the next Initialize.
// Uninitialize does not come here, so the last path can still be read after closing.
void MessageLogFile::Clear() {
  m_baseName.clear();
  m_folder.clear();
  m_currentPath.clear();
}

bool MessageLogFile::Add(const tyxglib::TimeParts& time, const char* receiverName, const char* channel,
                         const std::vector<std::string>& lines) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!m_stream.is_open()) {
    Logger::Log1(Logger::WARN_, "<MessageLogFile::Add> <Log file is not open.>");
    return false;
  }
  if (lines.empty()) {
    Logger::Log1(Logger::WARN_, "<MessageLogFile::Add> <message is empty.>");
    return false;
  }
  const std::uint64_t count = lines.size();
  // A sum equal to the limit still fits: 65533 + 2 stays, 65535 + 1 moves on. The test is made
  // once, so an entry larger than a file is written whole into the next one.
  if (m_lineCount + count > kMaxLines) {
    CloseLogFile();
    ++m_fileIndex;
    // The old file is already closed, so after a failure here further calls are refused until
    // Initialize succeeds.
    if (!OpenLogFile()) {
      Logger::Log0(Logger::ERROR, "<MessageLogFile::Add> <Faile to create next log file.>");
      return false;
    }
  }

  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d - %02d:%02d:%02d.%03d,", time.year, time.month, time.day,
                time.hour, time.minute, time.second, time.millisecond);
  std::string text = stamp;
  text += QuoteField(receiverName != nullptr ? receiverName : "");
  text += ',';
  text += QuoteField(channel != nullptr ? channel : "");
  text += ',';
  text += QuoteField(lines.front());
  text += '\n';
  for (std::size_t i = 1; i < lines.size(); ++i) {
    text += ",,,";
    text += QuoteField(lines[i]);
    text += '\n';
  }
  // Each entry is a fresh attempt, flushed at once, so that a full disk is
  // reported with the entry it lost and writing resumes once there is room.
  m_stream.clear();
  errno = 0;
  m_stream.write(text.data(), static_cast<std::streamsize>(text.size()));
  m_stream.flush();
  // Counts records, so a line break inside a quoted field adds nothing. A failed entry is counted
  // too.
  m_lineCount += static_cast<std::uint32_t>(count);
  if (!m_stream.good()) {
    Logger::Log0(Logger::ERROR, "<MessageLogFile::Add> <Failed to write log. Error[%s] File[%s]>",
                 StreamError().c_str(), m_currentPath.c_str());
    return false;
  }
  return true;
}

void MessageLogFile::Uninitialize() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!m_stream.is_open()) return;
  CloseLogFile();
  Logger::Log1(Logger::INFO_, "<MessageLogFile::Uninitialize>");
}

bool MessageLogFile::IsOpen() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_stream.is_open();
}

std::string MessageLogFile::GetCurrentPath() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_currentPath;
}

std::uint32_t MessageLogFile::GetFileIndex() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_fileIndex;
}

std::uint32_t MessageLogFile::GetLineCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_lineCount;
}
