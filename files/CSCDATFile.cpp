/*
 * Holds the points of a scan in memory and turns them into a packed file image and back. Load
 * fetches the bytes and hands them to LoadFromMemory, which reads the header, then the scan
 * header, then as many points as M_SCAN says. Save and SaveToMemory both go through Encode, so
 * they produce the same image. The point list is the source of the count at save time, whatever
 * M_SCAN held before.
 */
#include "files/CSCDATFile.h"

#include <cstring>
#include <exception>
#include <string>

#include "files/BinaryReader.h"
#include "files/DocumentImage.h"
#include "foundation/Logger.h"

using ctyx::BinaryReader;
using ctyx::BinaryWriter;

namespace {
constexpr char kFileID[16] = {'s', 'c', 'd', 'a', 't', ' ', ' ', ' ',
                              ' ', ' ', ' ', ' ', ' ', ' ', ' ', '\0'};
}  // namespace

CSCDATFile::CSCDATFile() { Reset(); }

// N_SCAN starts at 1 because IsValidFormat accepts no other value. M_SCAN starts at 0, so a new
// object cannot be saved until a point is added.
void CSCDATFile::Reset() {
  std::memset(&m_header, 0, sizeof m_header);
  std::memcpy(m_header.FileID, kFileID, sizeof kFileID);
  m_header.N_SCAN = 1;
  std::memset(&m_scan, 0, sizeof m_scan);
  m_points.clear();
}

bool CSCDATFile::AddScanData(std::uint32_t frequency, int level) {
  ctyx::tagCpaScanResult point;
  std::memset(&point, 0, sizeof point);
  point.Frequency = frequency;
  // The cast keeps the level modulo 256: 300 is stored as 44 and -1 as 255.
  point.Level = static_cast<std::uint8_t>(level);
  m_points.push_back(point);
  m_scan.M_SCAN = static_cast<std::uint32_t>(m_points.size());
  return true;
}

bool CSCDATFile::Load(const char* path) {
  const char* name = path ? path : "";
  Cleanup();
  std::vector<std::uint8_t> bytes;
  if (!ctyx::DocumentImage::Read("CSCDATFile", name, bytes)) {
    Reset();
    return false;
  }
  return LoadFromMemory(bytes.data(), bytes.size(), name);
}

bool CSCDATFile::LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* name) {
  if (!name) name = "";
  Cleanup();
  BinaryReader in(data, size);
  try {
    if (!ReadHeader(in)) {  // a foreign file: refused without a line
      Reset();
      return false;
    }
    ReadScan(in);
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<CSCDATFile::Load> <Error[%s] File[%s]>", e.what(), name);
    Reset();
    return false;
  }
  Logger::Log1(Logger::INFO_, "<CSCDATFile::Load> <File[%s]>", name);
  return true;
}

// m_header is overwritten before the ID is compared, so a caller that gets false has to call
// Reset.
bool CSCDATFile::ReadHeader(BinaryReader& in) {
  in.ReadRecord(m_header);
  return std::memcmp(m_header.FileID, kFileID, sizeof kFileID) == 0;
}

void CSCDATFile::ReadScan(BinaryReader& in) {
  in.ReadRecord(m_scan);
  // A count of 0 loads successfully with an empty list, which Encode would later refuse.
  if (m_scan.M_SCAN != 0) in.ReadRecords(m_points, m_scan.M_SCAN);
}

// Runs on saving and not on loading, so a file with N_SCAN 2 can be read but not written again.
bool CSCDATFile::IsValidFormat() const {
  if (m_header.N_SCAN != 1) {
    Logger::Log1(Logger::WARN_, "<CSCDATFile::IsValidFormat> <Invalid N_SCAN[%d]>",
                 static_cast<int>(m_header.N_SCAN));
    return false;
  }
  if (m_scan.M_SCAN == 0) {
    Logger::Log1(Logger::WARN_, "<CSCDATFile::IsValidFormat> <Invalid M_SCAN[%d]>",
                 static_cast<int>(m_scan.M_SCAN));
    return false;
  }
  if (m_scan.M_SCAN != m_points.size()) {
    Logger::Log1(Logger::WARN_, "<CSCDATFile::IsValidFormat> <M_SCAN[%d] != Number of scan data[%u]>",
                 static_cast<int>(m_scan.M_SCAN), static_cast<unsigned>(m_points.size()));
    return false;
  }
  return true;
}

void CSCDATFile::WriteHeader(BinaryWriter& out) const { out.WriteRecord(m_header); }

void CSCDATFile::WriteScan(BinaryWriter& out) const {
  out.WriteRecord(m_scan);
  out.WriteRecords(m_points);
}

bool CSCDATFile::Encode(ctyx::Location location, BinaryWriter& out) {
  // Both fields change before the check, so a refused save still leaves the new Location in the
  // object.
  m_header.Location = static_cast<std::uint8_t>(location);
  m_scan.M_SCAN = static_cast<std::uint32_t>(m_points.size());
  if (!IsValidFormat()) {
    Logger::Log0(Logger::WARN_, "<CSCDATFile::Save> <Invalid file header.>");
    return false;
  }
  // Three points need 64 + 22 + 3 * 8 = 110 bytes.
  out.Reserve(sizeof m_header + sizeof m_scan + sizeof(ctyx::tagCpaScanResult) * m_points.size());
  WriteHeader(out);
  WriteScan(out);
  return true;
}

bool CSCDATFile::SaveToMemory(ctyx::Location location, std::vector<std::uint8_t>& bytes) {
  return ctyx::DocumentImage::Encode(
      "CSCDATFile", [&](BinaryWriter& out) { return Encode(location, out); }, bytes);
}

bool CSCDATFile::Save(ctyx::Location location, const char* path) {
  const char* name = path ? path : "";
  return ctyx::DocumentImage::Save("CSCDATFile", name,
                                   [&](BinaryWriter& out) { return Encode(location, out); });
}
