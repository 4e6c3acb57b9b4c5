/*
 * Holds one named list of frequency and level points and moves it to and from a 38-byte head
 * followed by the points. Add keeps the head's count equal to the list size, Load reads as many
 * points as the stored count says, and Save recounts the list into a copy of the head. A standard
 * exception in Load or Save is logged here and reported as false, so a caller can stop without
 * logging it again.
 */
#include "files/GNF2FileCommonSPAScanData.h"

#include <cstring>
#include <exception>

#include "files/BinaryReader.h"
#include "foundation/Logger.h"

namespace ctyx {

GNF2FileCommonSPAScanData::GNF2FileCommonSPAScanData(std::uint8_t index, const char* name) {
  std::memset(&m_head, 0, sizeof m_head);
  m_head.Index_Scan_and_File = index;
  SetName(name);
}

std::string GNF2FileCommonSPAScanData::GetName() const {
  return FieldToString(m_head.NAME, sizeof m_head.NAME);
}

void GNF2FileCommonSPAScanData::SetName(const char* name) {
  StringToField(m_head.NAME, sizeof m_head.NAME, name ? name : "");
}

bool GNF2FileCommonSPAScanData::Add(std::uint32_t frequency, std::uint8_t level) {
  tagCpaScanResult point;
  // Clears the bytes that neither field covers as well, since the whole record is what gets
  // written.
  std::memset(&point, 0, sizeof point);
  point.Frequency = frequency;
  point.Level = level;
  m_datas.push_back(point);
  m_head.Count = static_cast<std::uint32_t>(m_datas.size());
  return true;
}

void GNF2FileCommonSPAScanData::ResetContents() {
  m_datas.clear();
  m_head.Count = 0;
}

// Two points of 8 bytes each give 38 + 16 = 54.
std::uint32_t GNF2FileCommonSPAScanData::CalcIOSize() const {
  return static_cast<std::uint32_t>(sizeof m_head + sizeof(tagCpaScanResult) * m_datas.size());
}

bool GNF2FileCommonSPAScanData::Load(BinaryReader& in) {
  m_datas.clear();
  try {
    in.ReadRecord(m_head);
    in.ReadRecords(m_datas, m_head.Count);
    return true;
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<GNF2FileCommonSPAScanData::Load> <Error[%s]>", e.what());
    ResetContents();
    return false;
  }
}

bool GNF2FileCommonSPAScanData::Save(BinaryWriter& out) const {
  try {
    tagGNF2SPAScanHead head = m_head;
    head.Count = static_cast<std::uint32_t>(m_datas.size());
    out.WriteRecord(head);
    out.WriteRecords(m_datas);
    return true;
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<GNF2FileCommonSPAScanData::Save> <Error[%s]>", e.what());
    return false;
  }
}

}  // namespace ctyx
