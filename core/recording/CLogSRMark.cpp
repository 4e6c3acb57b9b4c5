/*
 * Holds a mark's header and comment by value, so neither depends on the caller's memory
 * afterwards.
 */
#include "core/recording/CLogSRMark.h"

#include <cstring>

namespace ctyx {

CLogSRMark::CLogSRMark() : m_header{} {}

CLogSRMark::CLogSRMark(const tagLogSRMarkHeader& header) : m_header(header) {}

int CLogSRMark::GetComment(char* buffer, int size) const {
  // The added 1 is for the NUL: a four-character comment needs size 5.
  if (buffer == nullptr || size <= 0 || m_comment.size() + 1 > static_cast<std::size_t>(size)) return 0;
  std::memcpy(buffer, m_comment.c_str(), m_comment.size() + 1);
  return static_cast<int>(m_comment.size());
}

void CLogSRMark::SetComment(const char* comment) { m_comment = comment ? comment : ""; }

}  // namespace ctyx
