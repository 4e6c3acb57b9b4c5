#include "files/CSRDFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>

#include "files/BinaryReader.h"
#include "files/SafeFileWriter.h"
#include "foundation/Logger.h"

using ctyx::BinaryReader;
using ctyx::BinaryWriter;
using ctyx::CLogSRMark;
using ctyx::tagLogSRAlert;
using ctyx::tagLogSRDataV5;
using ctyx::tagLogSRDateTime;
using ctyx::tagLogSRMarkHeader;

namespace {

constexpr char kTitle[9] = {'S', 't', 'a', 't', 'u', 's', 'L', 'o', 'g'};

constexpr std::size_t kVersionOffset = 16;
constexpr std::size_t kTimeOffset = 32;
constexpr std::size_t kInterval1Offset = 40;
constexpr std::size_t kInterval2Offset = 42;

constexpr std::uint16_t kDataStart = 0xFFFF;
constexpr std::uint16_t kDataEnd = 0xFFFE;
constexpr std::uint16_t kAlertStart = 0xFFFD;
constexpr std::uint16_t kAlertEnd = 0xFFFC;
constexpr std::uint16_t kMarkStart = 0xFFFB;
constexpr std::uint16_t kMarkEnd = 0xFFFA;
constexpr std::uint16_t kMarkAllStart = 0xFFEF;
constexpr std::uint16_t kMarkAllEnd = 0xFFEE;

// Data records before version 3 stop after the QL word (no RF c and d).
constexpr std::size_t kOldDataSize = 12;
// Version 1 stored every comment in a fixed 16-byte field.
constexpr std::size_t kV1CommentSize = 16;
constexpr std::size_t kMaxCommentSize = 255;

constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

std::uint16_t GetU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// The 16-bit byte sum of the file's trailer.  Eight bytes at a time: the
// even and odd bytes go into four 16-bit lanes, folded before a lane can
// overflow into its neighbour.
std::uint32_t AddBytes(std::uint32_t sum, const std::uint8_t* p, std::size_t size) {
  constexpr std::uint64_t kLow = 0x00FF00FF00FF00FFull;
  constexpr std::size_t kBlock = 128;  // 128 x 510 fits in a lane
  std::size_t i = 0;
  while (size - i >= 8) {
    std::uint64_t lanes = 0;
    for (std::size_t n = 0; n < kBlock && size - i >= 8; ++n, i += 8) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      lanes += (word & kLow) + ((word >> 8) & kLow);
    }
    sum += static_cast<std::uint32_t>((lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) +
                                      (lanes >> 48));
  }
  for (; i < size; ++i) sum += p[i];
  return sum;  // wrapping at 2^32 keeps it right modulo 65536
}

std::uint16_t SumOf(const std::uint8_t* p, std::size_t size) {
  return static_cast<std::uint16_t>(AddBytes(0, p, size));
}

// Offset of the first word equal to marker among the words of [p, p + size),
// or kNotFound.  Sections are read word by word, so only even offsets count.
// memchr finds candidates for the low byte much faster than a word loop.
std::size_t FindWord(const std::uint8_t* p, std::size_t size, std::uint16_t marker) {
  const std::uint8_t lo = static_cast<std::uint8_t>(marker);
  const std::uint8_t hi = static_cast<std::uint8_t>(marker >> 8);
  const std::size_t limit = size & ~static_cast<std::size_t>(1);
  std::size_t from = 0;
  while (from < limit) {
    const void* hit = std::memchr(p + from, lo, limit - from);
    if (hit == nullptr) break;
    const std::size_t offset = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - p);
    if ((offset & 1) == 0 && p[offset + 1] == hi) return offset;
    from = offset + 1;
  }
  return kNotFound;
}

// The whole file in one read of its size, into storage that is not cleared
// first (every byte is overwritten).
struct FileImage {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
};

FileImage ReadWholeFile(const char* path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
  if (!file) throw ctyx::StreamError("cannot open file");
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) throw ctyx::StreamError("cannot read file size");
  FileImage image;
  image.size = static_cast<std::size_t>(size);
  image.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(image.size);
  const std::size_t got = image.size == 0 ? 0 : std::fread(image.bytes.get(), 1, image.size, file.get());
  if (got != image.size || std::ferror(file.get())) throw ctyx::StreamError("read error");
  return image;
}

// How a mark's comment goes into a file: the length byte to store and how
// many comment bytes to take from the text (the rest of the field is NUL).
struct CommentLayout {
  std::uint8_t lengthByte;
  std::size_t taken;
};

CommentLayout LayoutComment(std::uint8_t versionByte, const tagLogSRMarkHeader& header,
                            const std::string& comment) {
  // A version-1 length byte never governed the layout, so on the way to the
  // current format it becomes the comment's own length.
  const std::size_t field = versionByte == 1 ? std::min(comment.size(), kMaxCommentSize)
                                             : static_cast<std::size_t>(header.commentLength);
  return {static_cast<std::uint8_t>(field), std::min(comment.size(), field)};
}

// Owned copies of the non-null marks of a list.
CSRDFile::MarkList CopyMarks(const CSRDFile::MarkList& source) {
  CSRDFile::MarkList copies;
  try {
    for (const CLogSRMark* mark : source) {
      if (mark == nullptr) continue;
      auto copy = std::make_unique<CLogSRMark>(*mark);
      copies.push_back(copy.get());
      copy.release();
    }
  } catch (...) {
    for (CLogSRMark* mark : copies) delete mark;
    throw;
  }
  return copies;
}

void DeleteMarks(CSRDFile::MarkList& marks) {
  for (CLogSRMark* mark : marks) delete mark;
  marks.clear();
}

}  // namespace

struct CSRDFile::Input {
  Input(const std::uint8_t* data, std::size_t size) : base(data), reader(data, size) {}
  const std::uint8_t* Here() const { return base + reader.Position(); }

  const std::uint8_t* base;
  BinaryReader reader;
};

CSRDFile::CSRDFile() {
  m_header.fill(0xFF);
  std::memcpy(m_header.data(), kTitle, sizeof kTitle);
  PutU16(&m_header[kVersionOffset], kCurrentVersion);
  PutU16(&m_header[kInterval1Offset], 1000);
  PutU16(&m_header[kInterval2Offset], 60);
}

CSRDFile::CSRDFile(const CSRDFile& other)
    : m_header(other.m_header), m_datas(other.m_datas), m_alerts(other.m_alerts) {
  m_marks = CopyMarks(other.m_marks);
  try {
    m_markAlls = CopyMarks(other.m_markAlls);
  } catch (...) {
    DeleteMarks(m_marks);
    throw;
  }
}

CSRDFile& CSRDFile::operator=(const CSRDFile& other) {
  if (this == &other) return *this;
  // Everything is copied before anything held is given up.
  DataList datas = other.m_datas;
  AlertList alerts = other.m_alerts;
  MarkList marks = CopyMarks(other.m_marks);
  MarkList markAlls;
  try {
    markAlls = CopyMarks(other.m_markAlls);
  } catch (...) {
    DeleteMarks(marks);
    throw;
  }
  Cleanup();
  m_header = other.m_header;
  m_datas.swap(datas);
  m_alerts.swap(alerts);
  m_marks.swap(marks);
  m_markAlls.swap(markAlls);
  return *this;
}

CSRDFile::~CSRDFile() { Cleanup(); }

tagLogSRDateTime CSRDFile::GetTimeFrom() const {
  tagLogSRDateTime time;
  std::memcpy(&time, &m_header[kTimeOffset], sizeof time);
  return time;
}

void CSRDFile::SetTimeFrom(const tagLogSRDateTime& time) {
  std::memcpy(&m_header[kTimeOffset], &time, sizeof time);
}

bool CSRDFile::SetData(const ctyx::CLogSRData& data) {
  SetTimeFrom(data.GetTimeFrom());
  m_datas.assign(data.GetDatas().begin(), data.GetDatas().end());
  return true;
}

bool CSRDFile::SetAlerts(const AlertList& alerts) {
  m_alerts = alerts;
  return true;
}

bool CSRDFile::SetMarks(const MarkList& marks) {
  m_marks.splice(m_marks.end(), CopyMarks(marks));
  return true;
}

bool CSRDFile::SetMarkAlls(const MarkList& marks) {
  m_markAlls.splice(m_markAlls.end(), CopyMarks(marks));
  return true;
}

void CSRDFile::Cleanup() {
  m_datas.clear();
  m_alerts.clear();
  DeleteMarks(m_marks);
  DeleteMarks(m_markAlls);
}

// ---- reading

bool CSRDFile::Load(const char* path) {
  const char* name = path ? path : "";
  Cleanup();
  FileImage image;
  try {
    image = ReadWholeFile(name);
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<CSRDFile::Load> <Error[%s] File[%s]>", e.what(), name);
    return false;
  }
  return LoadFromMemory(image.bytes.get(), image.size, name);
}

bool CSRDFile::LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* name) {
  if (name == nullptr) name = "";
  Cleanup();
  Input in(data, size);
  ReadType type = RT_END;
  try {
    if (!ReadHeader(in, type)) return false;
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<CSRDFile::Load> <Error[%s] File[%s]>", e.what(), name);
    return false;
  }
  while (type != RT_END) {
    bool ok = true;
    switch (type) {
      case RT_DATA:
        ok = ReadData(in, type);
        break;
      case RT_ALERT:
        ok = ReadAlert(in, type);
        break;
      case RT_MARK:
        ok = ReadMark(in, type, false);
        break;
      case RT_MARK_ALL:
        ok = ReadMark(in, type, true);
        break;
      default:
        type = RT_END;
        break;
    }
    if (!ok) return false;
  }
  Logger::Log1(Logger::INFO_, "<CSRDFile::Load> <File[%s]>", name);
  return true;
}

bool CSRDFile::ReadHeader(Input& in, ReadType& type) {
  in.reader.Read(m_header.data(), m_header.size());
  if (std::memcmp(m_header.data(), kTitle, sizeof kTitle) != 0) {
    Logger::Log1(Logger::WARN_, "<CSRDFile::ReadHeader> <Invalid file title.>");
    return false;
  }
  TryToReadMarkerHeader(in, type);
  return true;
}

void CSRDFile::TryToReadMarkerHeader(Input& in, ReadType& type) const {
  const std::uint16_t marker = in.reader.ReadU16();
  switch (marker) {
    case kDataStart:
      type = RT_DATA;
      break;
    case kAlertStart:
      type = RT_ALERT;
      break;
    case kMarkStart:
      type = RT_MARK;
      break;
    case kMarkAllStart:
      type = RT_MARK_ALL;
      break;
    default:
      type = RT_END;
      // The last word of a file is its sum, whatever its value.
      if ((marker >> 8) == 0xFF && !in.reader.AtEnd()) {
        Logger::Log1(Logger::WARN_, "<CSRDFile::TryToReadMarkerHeader> <Unknown Marker[0x%04X]>", marker);
      }
      return;
  }
  // A start marker as the last word is the sum of a complete file that
  // happens to have that value; when it is not the sum, the file was cut
  // after a start marker, and reading the section reports that.
  if (in.reader.AtEnd() && marker == SumOf(in.base, in.reader.Position() - 2)) type = RT_END;
}

bool CSRDFile::ReadData(Input& in, ReadType& type) {
  try {
    const std::size_t recordSize = VersionByte() < 3 ? kOldDataSize : sizeof(tagLogSRDataV5);
    const std::uint8_t* p = in.Here();
    const std::size_t remaining = in.reader.Remaining();
    const std::size_t end = FindWord(p, remaining, kDataEnd);
    // Words of a record cut short by the end marker are dropped.
    const std::size_t count = (end == kNotFound ? remaining : end) / recordSize;
    const std::size_t first = m_datas.size();
    if (recordSize == sizeof(tagLogSRDataV5)) {
      // The section is the records' image: one block copy, no clearing first.
      const auto* records = reinterpret_cast<const tagLogSRDataV5*>(p);
      m_datas.insert(m_datas.end(), records, records + count);
    } else {
      m_datas.resize(first + count, tagLogSRDataV5{});
      for (std::size_t i = 0; i < count; ++i)
        std::memcpy(&m_datas[first + i], p + i * recordSize, recordSize);
    }
    if (end == kNotFound) {
      // No end marker: the reading runs into the end of the file.
      in.reader.Skip(remaining);
      in.reader.ReadU16();
    } else {
      in.reader.Skip(end + 2);
    }
    TryToReadMarkerHeader(in, type);
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<CSRDFile::ReadData> <Error[%s]>", e.what());
    return false;
  }
  return true;
}

bool CSRDFile::ReadAlert(Input& in, ReadType& type) {
  try {
    const std::uint8_t* p = in.Here();
    const std::size_t remaining = in.reader.Remaining();
    const std::size_t end = FindWord(p, remaining, kAlertEnd);
    const std::size_t count = (end == kNotFound ? remaining : end) / sizeof(tagLogSRAlert);
    for (std::size_t i = 0; i < count; ++i) {
      tagLogSRAlert alert;
      std::memcpy(&alert, p + i * sizeof alert, sizeof alert);
      m_alerts.push_back(alert);
    }
    if (end == kNotFound) {
      // No end marker: the reading runs into the end of the file.
      in.reader.Skip(remaining);
      in.reader.ReadU16();
    } else {
      in.reader.Skip(end + 2);
    }
    TryToReadMarkerHeader(in, type);
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<CSRDFile::ReadAlert> <Error[%s]>", e.what());
    return false;
  }
  return true;
}

std::size_t CSRDFile::CalcCommentSize(std::uint8_t versionByte, const tagLogSRMarkHeader& header) {
  return versionByte == 1 ? kV1CommentSize : header.commentLength;
}

bool CSRDFile::ReadMark(Input& in, ReadType& type, bool markAll) {
  const std::uint16_t endMarker = markAll ? kMarkAllEnd : kMarkEnd;
  MarkList& list = markAll ? m_markAlls : m_marks;
  try {
    for (;;) {
      std::uint8_t image[sizeof(tagLogSRMarkHeader)];
      bool ended = false;
      for (std::size_t offset = 0; offset < sizeof image; offset += 2) {
        const std::uint16_t word = in.reader.ReadU16();
        if (word == endMarker) {
          ended = true;
          break;
        }
        PutU16(image + offset, word);
      }
      if (ended) break;
      tagLogSRMarkHeader header;
      std::memcpy(&header, image, sizeof header);
      auto mark = std::make_unique<CLogSRMark>(header);
      // At most 255 bytes, read from what the file holds: the length byte
      // never sizes anything beyond it.
      const std::size_t size = CalcCommentSize(VersionByte(), header);
      if (size != 0) {
        char comment[kMaxCommentSize + 1];
        in.reader.Read(comment, size);
        comment[size] = '\0';
        mark->SetComment(comment);  // up to the first NUL
      }
      list.push_back(mark.get());
      mark.release();
    }
    TryToReadMarkerHeader(in, type);
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<CSRDFile::ReadMark> <Error[%s]>", e.what());
    return false;
  }
  return true;
}

// ---- writing

bool CSRDFile::IsValidFormat() const {
  const char* failure = nullptr;
  const tagLogSRDateTime time = GetTimeFrom();
  const std::uint16_t interval1 = GetU16(&m_header[kInterval1Offset]);
  const std::uint16_t interval2 = GetU16(&m_header[kInterval2Offset]);
  if (std::memcmp(m_header.data(), kTitle, sizeof kTitle) != 0) {
    failure = "<CSRDFile::IsValidFormat> <Invalid file title.>";
  } else if (time.year < 1980 || time.year > 2099) {
    failure = "<CSRDFile::IsValidFormat> <Invalid DateTime(year).>";
  } else if (time.day < 1 || time.day > 31) {
    failure = "<CSRDFile::IsValidFormat> <Invalid DateTime(day).>";
  } else if (time.hour > 23) {
    failure = "<CSRDFile::IsValidFormat> <Invalid DateTime(hour).>";
  } else if (time.minute > 59) {
    failure = "<CSRDFile::IsValidFormat> <Invalid DateTime(minute).>";
  } else if (time.second > 59) {
    failure = "<CSRDFile::IsValidFormat> <Invalid DateTime(second).>";
  } else if (interval1 < 500 || interval1 > 10000 || interval2 < 1 || interval2 > 300) {
    failure = "<CSRDFile::IsValidFormat> <Invalid DateTime(data storage interval 1).>";
  }
  if (failure == nullptr) return true;
  Logger::Log1(Logger::WARN_, "%s", failure);
  return false;
}

// The bytes of a save go either into memory or straight into the temporary
// file, each piece added to the sum as it passes.
class CSRDFile::Output {
 public:
  explicit Output(BinaryWriter& memory) : memory_(&memory) {}
  explicit Output(ctyx::SafeFileWriter& file) : file_(&file) {}

  void Write(const void* data, std::size_t size) {
    sum_ = AddBytes(sum_, static_cast<const std::uint8_t*>(data), size);
    if (memory_ != nullptr) {
      memory_->Write(data, size);
    } else if (!file_->Write(data, size)) {
      throw ctyx::StreamError(file_->Error());
    }
  }
  void WriteU16(std::uint16_t value) {
    std::uint8_t bytes[2];
    PutU16(bytes, value);
    Write(bytes, sizeof bytes);
  }
  void WriteZeros(std::size_t size) {
    static const std::uint8_t kZeros[kMaxCommentSize] = {};
    Write(kZeros, size);
  }
  std::uint16_t Sum() const { return static_cast<std::uint16_t>(sum_); }

 private:
  BinaryWriter* memory_ = nullptr;
  ctyx::SafeFileWriter* file_ = nullptr;
  std::uint32_t sum_ = 0;
};

bool CSRDFile::Save(const char* path) const {
  const char* name = path ? path : "";
  if (!IsValidFormat()) {
    Logger::Log0(Logger::WARN_, "<CSRDFile::Save> <Invalid file header.>");
    return false;
  }
  ctyx::SafeFileWriter writer(name);
  if (name[0] == '\0' || writer.Open() != ctyx::SafeFileWriter::Result::Ok) {
    Logger::Log0(Logger::ERROR, "<CSRDFile::Save> <Can't open file. File[%s]>", name);
    return false;
  }
  // Until the commit only the temporary exists; on any failure the writer
  // removes it and a previous file stays as it was.
  try {
    Output out(writer);
    Encode(out);
    if (writer.Commit() != ctyx::SafeFileWriter::Result::Ok) throw ctyx::StreamError(writer.Error());
  } catch (const std::exception& e) {
    writer.Abort();
    Logger::Log0(Logger::ERROR, "<CSRDFile::Save> <Error[%s] File[%s]>", e.what(), name);
    return false;
  }
  return true;
}

bool CSRDFile::SaveToMemory(std::vector<std::uint8_t>& bytes) const {
  if (!IsValidFormat()) return false;
  BinaryWriter memory;
  memory.Reserve(CalcFileSize());
  Output out(memory);
  Encode(out);
  bytes = memory.Bytes();
  return true;
}

void CSRDFile::Encode(Output& out) const {
  WriteHeader(out);
  WriteData(out);
  WriteAlert(out);
  WriteMark(out, false);
  WriteMarkAll(out);
  WriteChecksum(out);
}

std::size_t CSRDFile::CalcFileSize() const {
  std::size_t size = kHeaderSize + 2;
  if (!m_datas.empty()) size += 4 + m_datas.size() * sizeof(tagLogSRDataV5);
  if (!m_alerts.empty()) size += 4 + m_alerts.size() * sizeof(tagLogSRAlert);
  for (const MarkList* list : {&m_marks, &m_markAlls}) {
    if (list->empty()) continue;
    size += 4;
    for (const CLogSRMark* mark : *list) {
      if (mark == nullptr) continue;
      size += sizeof(tagLogSRMarkHeader) +
              LayoutComment(VersionByte(), mark->GetHeader(), mark->GetComment()).lengthByte;
    }
  }
  return size;
}

void CSRDFile::WriteHeader(Output& out) const {
  Header header = m_header;
  // Records are always written in the current layout, so an object loaded
  // from an older file is saved as the current version.
  if (header[kVersionOffset] < kCurrentVersion) PutU16(&header[kVersionOffset], kCurrentVersion);
  out.Write(header.data(), header.size());
}

void CSRDFile::WriteData(Output& out) const {
  if (m_datas.empty()) return;
  out.WriteU16(kDataStart);
  out.Write(m_datas.data(), m_datas.size() * sizeof(tagLogSRDataV5));
  out.WriteU16(kDataEnd);
}

void CSRDFile::WriteAlert(Output& out) const {
  if (m_alerts.empty()) return;
  out.WriteU16(kAlertStart);
  for (const tagLogSRAlert& alert : m_alerts) out.Write(&alert, sizeof alert);
  out.WriteU16(kAlertEnd);
}

void CSRDFile::WriteMark(Output& out, bool markAll) const {
  const MarkList& marks = markAll ? m_markAlls : m_marks;
  if (marks.empty()) return;
  out.WriteU16(markAll ? kMarkAllStart : kMarkStart);
  for (const CLogSRMark* mark : marks) {
    if (mark == nullptr) continue;
    tagLogSRMarkHeader header = mark->GetHeader();
    const std::string comment = mark->GetComment();
    const CommentLayout layout = LayoutComment(VersionByte(), header, comment);
    if (layout.taken < comment.size()) {
      Logger::Log0(Logger::WARN_,
                   "<CSRDFile::WriteMark> <Comment cut to fit. MarkNo[%u] Length[%u] Comment[%u]>",
                   static_cast<unsigned>(header.markNo), static_cast<unsigned>(layout.lengthByte),
                   static_cast<unsigned>(comment.size()));
    }
    header.commentLength = layout.lengthByte;
    out.Write(&header, sizeof header);
    out.Write(comment.data(), layout.taken);
    out.WriteZeros(layout.lengthByte - layout.taken);  // a shorter comment ends at its NUL
  }
  out.WriteU16(markAll ? kMarkAllEnd : kMarkEnd);
}

void CSRDFile::WriteMarkAll(Output& out) const { WriteMark(out, true); }

void CSRDFile::WriteChecksum(Output& out) { out.WriteU16(out.Sum()); }
