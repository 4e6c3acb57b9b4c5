#include "devices/model/CGNZInformation.h"

#include <algorithm>
#include <climits>

#include "foundation/Logger.h"

namespace ctyx {

namespace {

// The smallest block: band code, N, four table bytes, M and the phantom table.
constexpr std::uint32_t kMinimumBlockBytes = 8;
// N and M are single bytes on the wire.
constexpr std::size_t kMaxListEntries = 255;

}  // namespace

bool CGNZInformation::CreateFrom(const std::uint8_t* data, std::uint32_t size) {
  if (data == nullptr || size < kMinimumBlockBytes) {
    Logger::Log1(Logger::ERROR, "<CGNZInformation::CreateFrom(%d)> <Invalid raw data.>",
                 static_cast<int>(std::min<std::uint32_t>(size, INT_MAX)));
    return false;
  }

  // Decode into a copy so that a block found inconsistent halfway through
  // leaves this object untouched.
  CGNZInformation decoded(*this);
  const std::uint8_t* p = data;
  decoded.m_bandCode = static_cast<BandCode>(p[0]);
  const std::uint32_t rfCount = p[1];
  p += 2;
  std::uint32_t rest = size - 2;

  if (rfCount > 0) {
    // At least one byte must follow the values.
    if (2 * rfCount >= rest) return false;
    for (std::uint32_t i = 0; i < rfCount; ++i, p += 2) {
      decoded.m_rfPower.push_back(static_cast<std::uint16_t>(p[0] << 8 | p[1]));
    }
    rest -= 2 * rfCount;
  }

  std::uint8_t lcfCount = 0;
  std::uint8_t* const tableBytes[] = {&decoded.m_inputLevelTable, &decoded.m_attStep, &decoded.m_attMax,
                                      &decoded.m_attMin, &lcfCount};
  for (std::uint8_t* target : tableBytes) {
    if (rest == 0) return false;
    *target = *p++;
    --rest;
  }

  if (lcfCount > 0) {
    // When low-cut values are present the phantom byte must follow them.
    if (lcfCount >= rest) return false;
    decoded.m_lcf.insert(decoded.m_lcf.end(), p, p + lcfCount);
    p += lcfCount;
    rest -= lcfCount;
  }

  if (rest > 0) decoded.m_phantomTable = *p;

  *this = std::move(decoded);
  return true;
}

bool CGNZInformation::Encode(std::uint8_t* buffer, std::uint32_t size) const {
  if (m_rfPower.size() > kMaxListEntries || m_lcf.size() > kMaxListEntries) {
    Logger::Log1(Logger::ERROR, "<CGNZInformation::Encode> <Too many entries. RfPower[%zu] LCF[%zu]>",
                 m_rfPower.size(), m_lcf.size());
    return false;
  }
  if (buffer == nullptr || CalcEncodeBytes() > size) return false;

  std::uint8_t* p = buffer;
  *p++ = static_cast<std::uint8_t>(m_bandCode);
  *p++ = static_cast<std::uint8_t>(m_rfPower.size());
  for (std::uint16_t value : m_rfPower) {
    *p++ = static_cast<std::uint8_t>(value >> 8);
    *p++ = static_cast<std::uint8_t>(value);
  }
  *p++ = m_inputLevelTable;
  *p++ = m_attStep;
  *p++ = m_attMax;
  *p++ = m_attMin;
  *p++ = static_cast<std::uint8_t>(m_lcf.size());
  p = std::copy(m_lcf.begin(), m_lcf.end(), p);
  *p = m_phantomTable;
  return true;
}

std::size_t CGNZInformation::CalcEncodeBytes() const {
  return kMinimumBlockBytes + 2 * m_rfPower.size() + m_lcf.size();
}

}  // namespace ctyx
