/*
 * Reads a list of type names and its stated length on top of the base settings, then answers
 * lookups by key from the stored copies.
 */
#include "core/config/ConfigEGN.h"

#include <cstring>

#include "foundation/Logger.h"

namespace ctyx {

bool ConfigEGN::Parse(const char* path) {
  // Must come first: it loads the tree that the reads below search.
  if (!DeviceConfig::Parse(path)) return false;
  const bool read = Guard(path, [&] {
    ReadInt("TRANSMITTER_TYPE_RANGE", m_TRANSMITTER_TYPE_RANGE);
    ReadTextList("TRANSMITTER_TYPE_TABLE", m_TRANSMITTER_TYPE_TABLE);
  });
  if (!read) return false;
  // A negative range becomes a huge unsigned number and so counts as a mismatch too.
  if (static_cast<std::size_t>(m_TRANSMITTER_TYPE_RANGE) != m_TRANSMITTER_TYPE_TABLE.size()) {
    Logger::Log1(Logger::WARN_,
                 "<ConfigEGN::Parse> <[TRANSMITTER_TYPE_RANGE != count of TRANSMITTER_TYPE_TABLE] file[%s]>",
                 path);
  }
  return true;
}

bool ConfigEGN::FindValue(const char* key, std::vector<std::string>& out) const {
  if (key == nullptr || std::strcmp(key, "TRANSMITTER_TYPE_TABLE") != 0) return false;
  out = m_TRANSMITTER_TYPE_TABLE;
  return true;
}

bool ConfigEGN::FindValue(const char* key, int& out) const {
  return FindIn(key, {{"TRANSMITTER_TYPE_RANGE", m_TRANSMITTER_TYPE_RANGE}}, out);
}

}  // namespace ctyx
