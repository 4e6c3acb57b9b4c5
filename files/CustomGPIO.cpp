/*
 * Stores one group as an enabled byte, a band code and its frequencies; the number of frequencies
 * is not among those bytes, so Load must be told it, and exceptions become a logged false.
 */
#include "files/CustomGPIO.h"

#include <exception>

#include "files/BinaryReader.h"
#include "foundation/Logger.h"

namespace ctyx {

bool CustomGPIO::Load(BinaryReader& in, int count) {
  try {
    m_enabled = in.ReadU8() == 1;
    m_bandCode = in.ReadU8();
    if (count > 0) {
      in.ReadRecords(m_frequencies, static_cast<std::uint32_t>(count));
    } else {
      // Without this, a reused object would keep its earlier frequencies.
      m_frequencies.clear();
    }
    return true;
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<CustomGPIO::Load> <Error[%s]>", e.what());
    return false;
  }
}

bool CustomGPIO::Save(BinaryWriter& out) const {
  try {
    out.WriteU8(m_enabled ? 1 : 0);
    out.WriteU8(m_bandCode);
    out.WriteRecords(m_frequencies);
    return true;
  } catch (const std::exception& e) {
    Logger::Log0(Logger::ERROR, "<CustomGPIO::Save> <Error[%s]>", e.what());
    return false;
  }
}

}  // namespace ctyx
