// The format version that every status record carries: two 16-bit words.
#pragma once

#include <cstdint>

#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API TyxVersion {
 public:
  TyxVersion() = default;
  TyxVersion(std::uint16_t major, std::uint16_t minor) : m_major(major), m_minor(minor) {}

  void SetVersion(std::uint16_t major, std::uint16_t minor) {
    m_major = major;
    m_minor = minor;
  }
  // High 16 bits the major word, low 16 bits the minor word.
  void SetVersion(std::uint32_t version) {
    m_major = static_cast<std::uint16_t>(version >> 16);
    m_minor = static_cast<std::uint16_t>(version & 0xFFFF);
  }
  void GetVersion(std::uint16_t& major, std::uint16_t& minor) const {
    major = m_major;
    minor = m_minor;
  }
  std::uint32_t GetVersion() const { return (static_cast<std::uint32_t>(m_major) << 16) | m_minor; }

  bool operator==(const TyxVersion& other) const {
    return m_major == other.m_major && m_minor == other.m_minor;
  }
  bool operator!=(const TyxVersion& other) const { return !(*this == other); }

 private:
  std::uint16_t m_major = 0;
  std::uint16_t m_minor = 0;
};

}  // namespace ctyx
