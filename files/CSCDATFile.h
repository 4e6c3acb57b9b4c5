// A scan-data file: the points (frequency and level) of one RF spectrum scan
// for one region, under the file ID "scdat".
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/model/TyxTypes.h"
#include "files/CPAContents.h"
#include "foundation/Export.h"

namespace ctyx {

#pragma pack(push, 1)
struct tagSCDATFileHeader {
  char FileID[16];  // "scdat", 10 spaces, NUL
  std::uint8_t Location;
  std::uint8_t reserved1[7];
  std::uint32_t N_SCAN;  // always 1
  std::uint8_t reserved2[36];
};

struct tagSCDATScanHeader {
  std::uint8_t reserved[18];
  std::uint32_t M_SCAN;  // number of points
};
#pragma pack(pop)
static_assert(sizeof(tagSCDATFileHeader) == 64);
static_assert(offsetof(tagSCDATFileHeader, N_SCAN) == 24);
static_assert(sizeof(tagSCDATScanHeader) == 22);
static_assert(offsetof(tagSCDATScanHeader, M_SCAN) == 18);

}  // namespace ctyx

class TESSALY_API CSCDATFile {
 public:
  CSCDATFile();
  CSCDATFile(const CSCDATFile&) = default;
  CSCDATFile& operator=(const CSCDATFile&) = default;
  virtual ~CSCDATFile() = default;

  ctyx::Location GetLocation() const { return static_cast<ctyx::Location>(m_header.Location); }
  const std::vector<ctyx::tagCpaScanResult>& GetScanData() const { return m_points; }
  // Stores the level's low byte.
  bool AddScanData(std::uint32_t frequency, int level);

  const ctyx::tagSCDATFileHeader& GetHeader() const { return m_header; }
  const ctyx::tagSCDATScanHeader& GetScanHeader() const { return m_scan; }

  bool Load(const char* path);
  // Load over a file image already in memory; name is the file name for log lines.
  bool LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* name);
  bool Save(ctyx::Location location, const char* path);
  // The bytes Save would write.
  bool SaveToMemory(ctyx::Location location, std::vector<std::uint8_t>& bytes);

 private:
  bool IsValidFormat() const;
  // Stores the Location and point count, validates, and appends the whole image.
  bool Encode(ctyx::Location location, ctyx::BinaryWriter& out);
  bool ReadHeader(ctyx::BinaryReader& in);
  void ReadScan(ctyx::BinaryReader& in);
  void WriteHeader(ctyx::BinaryWriter& out) const;
  void WriteScan(ctyx::BinaryWriter& out) const;
  void Cleanup() { m_points.clear(); }
  // Back to the state of a new object.  A failed load ends here, so that a
  // foreign or partial header is never written back by a later Save.
  void Reset();

  ctyx::tagSCDATFileHeader m_header;
  ctyx::tagSCDATScanHeader m_scan;
  std::vector<ctyx::tagCpaScanResult> m_points;
};
