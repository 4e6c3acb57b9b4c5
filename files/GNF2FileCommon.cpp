/*
 * Reads and writes the common section as a table of u32 sizes followed by up to four parts in
 * fixed order. The count n decides how many parts take part, and Load, Save and CalcIOSize must
 * agree on that order and number. The first part that fails ends the work, with the earlier ones
 * already loaded or written.
 */
#include "files/GNF2FileCommon.h"

#include <algorithm>
#include <exception>

#include "files/BinaryReader.h"
#include "foundation/Logger.h"

namespace ctyx {

bool GNF2FileCommon::Load(BinaryReader& in, std::uint32_t n) {
  try {
    // Sizes are for information only; a count the file cannot hold fails here.
    in.RequireRecords(n, sizeof(std::uint32_t));
    // The table has n entries even when n is above 4, so n = 6 skips 24 bytes before the first
    // part.
    in.Skip(static_cast<std::size_t>(n) * sizeof(std::uint32_t));
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<GNF2FileCommon::Load> <Error[%s]>", e.what());
    return false;
  }
  if (n >= 1 && !m_shortcut.Load(in)) return false;
  if (n >= 2 && !m_gpch.Load(in)) return false;
  if (n >= 3 && !m_cpa.Load(in)) return false;
  if (n >= 4 && !m_spa.Load(in)) return false;
  return true;
}

bool GNF2FileCommon::Save(BinaryWriter& out, std::uint32_t n) const {
  // Unlike Load, caps the table too: n = 6 writes four sizes, 16 bytes.
  const std::uint32_t parts = std::min(n, kPartCount);
  try {
    const std::uint32_t sizes[kPartCount] = {m_shortcut.CalcIOSize(), m_gpch.CalcIOSize(), m_cpa.CalcIOSize(),
                                             m_spa.CalcIOSize()};
    for (std::uint32_t i = 0; i < parts; ++i) out.WriteU32(sizes[i]);
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<GNF2FileCommon::Save> <Error[%s]>", e.what());
    return false;
  }
  if (parts >= 1 && !m_shortcut.Save(out)) return false;
  if (parts >= 2 && !m_gpch.Save(out)) return false;
  if (parts >= 3 && !m_cpa.Save(out)) return false;
  if (parts >= 4 && !m_spa.Save(out)) return false;
  return true;
}

// The GP/CH display part holds a single setting and no list, so it isn't touched.
void GNF2FileCommon::ResetContents() {
  m_shortcut.ResetContents();
  m_cpa.ResetContents();
  m_spa.Cleanup();
}

void GNF2FileCommon::MoveContents(GNF2FileCommon& other) {
  if (&other == this) return;
  m_shortcut.MoveContents(other.m_shortcut);
  m_gpch.MoveContents(other.m_gpch);
  m_cpa.MoveContents(other.m_cpa);
  m_spa.MoveContents(other.m_spa);
}

// Must follow Save: n = 1 gives 4 bytes of table plus the shortcut part.
std::uint32_t GNF2FileCommon::CalcIOSize(std::uint32_t n) const {
  const std::uint32_t parts = std::min(n, kPartCount);
  std::uint32_t size = parts * sizeof(std::uint32_t);
  if (parts >= 1) size += m_shortcut.CalcIOSize();
  if (parts >= 2) size += m_gpch.CalcIOSize();
  if (parts >= 3) size += m_cpa.CalcIOSize();
  if (parts >= 4) size += m_spa.CalcIOSize();
  return size;
}

}  // namespace ctyx
