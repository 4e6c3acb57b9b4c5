/*
 * Keeps a small table of entries keyed by receiver index, together with a mode, and moves both to
 * and from a binary block of a 16-byte head followed by 4-byte entries. Add and MoveContents
 * refresh the head's count from the list, while Load works the other way and lets the stored count
 * decide how many entries to read. Load and Save log standard exceptions and report them as false.
 */
#include "files/GNF2FileCommonLoadSettingShortcut.h"

#include <cstring>
#include <exception>

#include "files/BinaryReader.h"
#include "foundation/Logger.h"

namespace ctyx {

namespace {
// The head's Count is a single byte, so 255 is the most it can hold; 256 would wrap to 0.
constexpr std::size_t kMaxEntries = 255;
}

GNF2FileCommonLoadSettingShortcut::GNF2FileCommonLoadSettingShortcut() {
  std::memset(&m_head, 0, sizeof m_head);
  m_head.Load_setting_mode = 1;
}

bool GNF2FileCommonLoadSettingShortcut::Add(int index, bool gnx, bool ch1, bool ch2) {
  // The cast turns negative values into huge ones, so one comparison refuses both -1 and 256.
  if (static_cast<unsigned>(index) > 255u) {
    Logger::Log1(Logger::MINOR, "<GNF2FileCommonLoadSettingShortcut::Add> <Invalid index of GNX[%d].>",
                 index);
    return false;
  }
  for (const tagGNF2COMMONItem1Data& info : m_infos) {
    if (info.Index == index) {
      Logger::Log1(Logger::WARN_, "<GNF2FileCommonLoadSettingShortcut::Add> <Found same index of GNX[%d].>",
                   index);
      return false;
    }
  }
  // Needed besides the duplicate check, since 0..255 gives 256 distinct indexes, one more than
  // Count can express.
  if (m_infos.size() >= kMaxEntries) {
    Logger::Log1(Logger::WARN_, "<GNF2FileCommonLoadSettingShortcut::Add> <Maximum number reached. >");
    return false;
  }
  m_infos.push_back({static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(gnx ? 1 : 0),
                     static_cast<std::uint8_t>(ch1 ? 1 : 0), static_cast<std::uint8_t>(ch2 ? 1 : 0)});
  m_head.Count = static_cast<std::uint8_t>(m_infos.size());
  return true;
}

std::uint32_t GNF2FileCommonLoadSettingShortcut::CalcIOSize() const {
  return static_cast<std::uint32_t>(sizeof m_head + sizeof(tagGNF2COMMONItem1Data) * m_infos.size());
}

void GNF2FileCommonLoadSettingShortcut::ResetContents() {
  m_infos.clear();
  m_head.Count = 0;
}

void GNF2FileCommonLoadSettingShortcut::MoveContents(GNF2FileCommonLoadSettingShortcut& other) {
  if (&other == this) return;
  m_head = other.m_head;
  m_infos.insert(m_infos.end(), other.m_infos.begin(), other.m_infos.end());
  m_head.Count = static_cast<std::uint8_t>(m_infos.size());
  other.ResetContents();
}

bool GNF2FileCommonLoadSettingShortcut::Load(BinaryReader& in) {
  m_infos.clear();
  try {
    in.ReadRecord(m_head);
    in.ReadRecords(m_infos, m_head.Count);
    return true;
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<GNF2FileCommonLoadSettingShortcut::Load> <Error[%s]>", e.what());
    // The head may already carry the count just read; this sets it back to 0 to match the emptied
    // list.
    ResetContents();
    return false;
  }
}

bool GNF2FileCommonLoadSettingShortcut::Save(BinaryWriter& out) const {
  try {
    tagGNF2COMMONItem1Head head = m_head;
    head.Count = static_cast<std::uint8_t>(m_infos.size());
    out.WriteRecord(head);
    out.WriteRecords(m_infos);
    return true;
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<GNF2FileCommonLoadSettingShortcut::Save> <Error[%s]>", e.what());
    return false;
  }
}

}  // namespace ctyx
