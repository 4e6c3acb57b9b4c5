// A status-recording file (".srd3"): the per-second RF records of one
// receiver channel with its alerts, marks and marks set on all channels.
//
// Layout, little-endian: a 128-byte header opening with "StatusLog"; then the
// sections that have records, each between a start and an end marker word
// (data FFFF..FFFE, alerts FFFD..FFFC, marks FFFB..FFFA, mark-alls
// FFEF..FFEE); then the 16-bit sum of every byte before it.  Records carry no
// lengths: readers go word by word and stop a section at its end marker.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "core/recording/CLogSRData.h"
#include "core/recording/CLogSRMark.h"
#include "core/recording/tagLogSRAlert.h"
#include "core/recording/tagLogSRDateTime.h"
#include "devices/comm/tagLogSRDataV5.h"
#include "foundation/Export.h"

class TESSALY_API CSRDFile {
 public:
  // What a marker word announces.
  enum ReadType {
    RT_END = 0,
    RT_DATA = 1,
    RT_ALERT = 2,
    RT_MARK = 3,
    RT_MARK_ALL = 4,
  };

  static constexpr std::size_t kHeaderSize = 128;
  static constexpr std::uint16_t kCurrentVersion = 3;
  using Header = std::array<std::uint8_t, kHeaderSize>;
  using DataList = std::vector<ctyx::tagLogSRDataV5>;
  using AlertList = std::list<ctyx::tagLogSRAlert>;
  using MarkList = std::list<ctyx::CLogSRMark*>;

  CSRDFile();
  CSRDFile(const CSRDFile& other);
  CSRDFile& operator=(const CSRDFile& other);
  virtual ~CSRDFile();

  ctyx::tagLogSRDateTime GetTimeFrom() const;
  void SetTimeFrom(const ctyx::tagLogSRDateTime& time);
  // The header exactly as it is stored (or was loaded).
  const Header& GetHeaderImage() const { return m_header; }

  const DataList& GetDatas() const { return m_datas; }
  const AlertList& GetAlerts() const { return m_alerts; }
  const MarkList& GetMarks() const { return m_marks; }
  const MarkList& GetMarkAlls() const { return m_markAlls; }

  // The log's time from and a copy of its records.
  bool SetData(const ctyx::CLogSRData& data);
  bool SetAlerts(const AlertList& alerts);
  // Appends a copy of every non-null mark to those already held.
  bool SetMarks(const MarkList& marks);
  bool SetMarkAlls(const MarkList& marks);

  bool Load(const char* path);
  // Load from an image in memory; name only labels the log lines.
  bool LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* name);
  // Writes the file in the current format (version 3, 18-byte records).  The
  // bytes go to a temporary beside the target, so a failed save leaves any
  // previous file as it was.
  bool Save(const char* path) const;
  // The bytes Save would write; false when the header is not valid.
  bool SaveToMemory(std::vector<std::uint8_t>& out) const;
  // Empties the four lists; the header stays.
  void Cleanup();

 private:
  std::uint8_t VersionByte() const { return m_header[16]; }
  bool IsValidFormat() const;
  struct Input;  // the image being read and a bounded cursor over it

  bool ReadHeader(Input& in, ReadType& type);
  void TryToReadMarkerHeader(Input& in, ReadType& type) const;
  bool ReadData(Input& in, ReadType& type);
  bool ReadAlert(Input& in, ReadType& type);
  bool ReadMark(Input& in, ReadType& type, bool markAll);
  static std::size_t CalcCommentSize(std::uint8_t versionByte, const ctyx::tagLogSRMarkHeader& header);
  class Output;  // where the bytes go, summed on the way

  void Encode(Output& out) const;
  void WriteHeader(Output& out) const;
  void WriteData(Output& out) const;
  void WriteAlert(Output& out) const;
  void WriteMark(Output& out, bool markAll) const;
  void WriteMarkAll(Output& out) const;
  static void WriteChecksum(Output& out);
  std::size_t CalcFileSize() const;

  Header m_header;
  DataList m_datas;
  AlertList m_alerts;
  MarkList m_marks;
  MarkList m_markAlls;
};
