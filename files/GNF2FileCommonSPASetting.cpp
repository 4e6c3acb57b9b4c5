/*
 * Builds, stores and reads back one block made of a fixed head, fixed parameters, two lists of
 * scans and a list of band entries. The two scan lists hold raw pointers that this object owns:
 * adding and loading put them in, Cleanup deletes them and MoveContents hands them to another
 * object. The counts in the head are not updated while adding; Save works them out from the lists,
 * and Load uses the stored ones to decide how much to read. Load and Save must keep the same
 * order: head, parameters, scans, files, bands.
 */
#include "files/GNF2FileCommonSPASetting.h"

#include <cstring>
#include <exception>
#include <memory>

#include "files/BinaryReader.h"
#include "foundation/Logger.h"

namespace ctyx {

namespace {

// Thrown inside Load once a scan has logged its own failure.
struct ScanLoadFailed {};

// Callers check the range of index first, because the cast to one byte would turn 256 into 0.
int AddTo(std::vector<GNF2FileCommonSPAScanData*>& list, int index, const char* name) {
  auto scan = std::make_unique<GNF2FileCommonSPAScanData>(static_cast<std::uint8_t>(index), name);
  // The unique_ptr still owns the scan while push_back may throw; releasing it only afterwards
  // avoids a leak.
  list.push_back(scan.get());
  scan.release();
  return static_cast<int>(list.size() - 1);
}

void DeleteAll(std::vector<GNF2FileCommonSPAScanData*>& list) {
  for (GNF2FileCommonSPAScanData* scan : list) delete scan;
  // Without this the list would keep dangling pointers, and the Cleanup in the destructor would
  // delete the same scans again after a failed Load.
  list.clear();
}

// For the lists of pointers, clear drops the pointers without deleting the scans, so ownership
// passes to the receiving list.
template <class T>
void AppendAndEmpty(std::vector<T>& to, std::vector<T>& from) {
  to.insert(to.end(), from.begin(), from.end());
  from.clear();
}

}  // namespace

GNF2FileCommonSPASetting::GNF2FileCommonSPASetting() {
  // Both structs are written to the file whole, so their reserved bytes must have a defined value
  // too.
  std::memset(&m_head, 0, sizeof m_head);
  std::memset(&m_parameter, 0, sizeof m_parameter);
  m_parameter.ScanCondition_ScanMode = 1;
  m_parameter.ScanCondition_RepeatCount = 1;
  m_parameter.ScanCondition_FrequencyInterval = 125;
}

GNF2FileCommonSPASetting::~GNF2FileCommonSPASetting() { Cleanup(); }

void GNF2FileCommonSPASetting::SetScanConditionParam(std::uint8_t mode, std::uint8_t repeat,
                                                     std::uint16_t interval, bool sleep,
                                                     std::uint8_t peakHold) {
  m_parameter.ScanCondition_ScanMode = mode;
  m_parameter.ScanCondition_RepeatCount = repeat;
  m_parameter.ScanCondition_FrequencyInterval = interval;
  m_parameter.ScanCondition_SleepEnable = sleep ? 1 : 0;
  m_parameter.ScanCondition_PeakHold = peakHold;
}

void GNF2FileCommonSPASetting::SetOtherParam(std::uint8_t topLayer, std::uint8_t data1, std::uint8_t data2) {
  m_parameter.Other_TopLayer = topLayer;
  m_parameter.Other_Data1_Index = data1;
  m_parameter.Other_Data2_Index = data2;
}

// Indexes may repeat: adding index 5 twice gives positions 0 and 1. AddScanData takes the
// position, not the index.
int GNF2FileCommonSPASetting::AddScan(int index, const char* name) {
  if (static_cast<unsigned>(index) > 255u) {
    Logger::Log1(Logger::MINOR, "<GNF2FileCommonSPASetting::AddScan> <Invalid index[%d]>", index);
    return -1;
  }
  return AddTo(m_scans, index, name);
}

int GNF2FileCommonSPASetting::AddFile(int index, const char* name) {
  if (static_cast<unsigned>(index) > 255u) {
    Logger::Log1(Logger::MINOR, "<GNF2FileCommonSPASetting::AddFile> <Invalid index[%d]>", index);
    return -1;
  }
  return AddTo(m_files, index, name);
}

bool GNF2FileCommonSPASetting::AddScanData(int position, std::uint32_t frequency, std::uint8_t level) {
  if (position < 0 || static_cast<std::size_t>(position) >= m_scans.size()) {
    Logger::Log1(Logger::MINOR, "<GNF2FileCommonSPASetting::AddScanData> <Invalid index[%d]>", position);
    return false;
  }
  return m_scans[position]->Add(frequency, level);
}

bool GNF2FileCommonSPASetting::AddFileData(int position, std::uint32_t frequency, std::uint8_t level) {
  if (position < 0 || static_cast<std::size_t>(position) >= m_files.size()) {
    Logger::Log1(Logger::MINOR, "<GNF2FileCommonSPASetting::AddFileData> <Invalid index[%d]>", position);
    return false;
  }
  return m_files[position]->Add(frequency, level);
}

bool GNF2FileCommonSPASetting::AddBandAndReceiver(std::uint8_t band, const std::uint8_t ip[4]) {
  tagGNF2SPABandAndReceiver entry;
  std::memset(&entry, 0, sizeof entry);
  entry.BandCode = band;
  if (ip) std::memcpy(entry.IPAddress, ip, sizeof entry.IPAddress);
  m_bands.push_back(entry);
  return true;
}

void GNF2FileCommonSPASetting::Cleanup() {
  DeleteAll(m_scans);
  DeleteAll(m_files);
  m_bands.clear();
}

std::uint32_t GNF2FileCommonSPASetting::CalcIOSize() const {
  // A block with two bands, scans of two and zero points and a file of one point takes 64 + 80 +
  // 32 + 54 + 38 + 46 = 314 bytes.
  std::size_t size = sizeof m_head + sizeof m_parameter + sizeof(tagGNF2SPABandAndReceiver) * m_bands.size();
  for (const GNF2FileCommonSPAScanData* scan : m_scans) size += scan->CalcIOSize();
  for (const GNF2FileCommonSPAScanData* file : m_files) size += file->CalcIOSize();
  return static_cast<std::uint32_t>(size);
}

void GNF2FileCommonSPASetting::MoveContents(GNF2FileCommonSPASetting& other) {
  // Appending a list to itself and then clearing it would lose the scans without deleting them.
  if (&other == this) return;
  m_head = other.m_head;
  m_parameter = other.m_parameter;
  AppendAndEmpty(m_scans, other.m_scans);
  AppendAndEmpty(m_files, other.m_files);
  AppendAndEmpty(m_bands, other.m_bands);
}

void GNF2FileCommonSPASetting::LoadScans(BinaryReader& in, std::uint32_t count,
                                         std::vector<GNF2FileCommonSPAScanData*>& list) {
  // Created one by one as the bytes allow; a corrupt count ends at the end of the file.
  for (std::uint32_t i = 0; i < count; ++i) {
    auto scan = std::make_unique<GNF2FileCommonSPAScanData>();
    // The failed scan is not in the list yet and is freed by its unique_ptr; the scans already
    // listed are deleted by Load's Cleanup.
    if (!scan->Load(in)) throw ScanLoadFailed{};
    list.push_back(scan.get());
    scan.release();
  }
}

bool GNF2FileCommonSPASetting::Load(BinaryReader& in) {
  Cleanup();
  try {
    in.ReadRecord(m_head);
    in.ReadRecord(m_parameter);
    LoadScans(in, m_head.ScanCount, m_scans);
    LoadScans(in, m_head.FileCount, m_files);
    in.ReadRecords(m_bands, m_head.BandCount);
    return true;
  } catch (const ScanLoadFailed&) {
    // ScanLoadFailed does not derive from std::exception, so it needs its own handler. Nothing is
    // logged here because the scan has already done so.
    Cleanup();
    return false;
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<GNF2FileCommonSPASetting::Load> <Error[%s]>", e.what());
    Cleanup();
    return false;
  }
}

bool GNF2FileCommonSPASetting::Save(BinaryWriter& out) const {
  try {
    // Save is const, so the fresh counts go into a copy and m_head keeps whatever counts it had.
    tagGNF2COMMONSPAHead head = m_head;
    head.ScanCount = static_cast<std::uint32_t>(m_scans.size());
    head.FileCount = static_cast<std::uint32_t>(m_files.size());
    head.BandCount = static_cast<std::uint32_t>(m_bands.size());
    out.WriteRecord(head);
    out.WriteRecord(m_parameter);
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<GNF2FileCommonSPASetting::Save> <Error[%s]>", e.what());
    return false;
  }
  // Each scan catches and logs its own standard exceptions, so this loop stands outside the try
  // blocks and only passes the false on.
  for (const GNF2FileCommonSPAScanData* scan : m_scans) {
    if (!scan->Save(out)) return false;
  }
  for (const GNF2FileCommonSPAScanData* file : m_files) {
    if (!file->Save(out)) return false;
  }
  try {
    out.WriteRecords(m_bands);
    return true;
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<GNF2FileCommonSPASetting::Save> <Error[%s]>", e.what());
    return false;
  }
}

}  // namespace ctyx
