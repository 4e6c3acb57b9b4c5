// One mark set on a recording: its fixed header and an owned comment.
#pragma once

#include <string>

#include "core/recording/tagLogSRMarkHeader.h"
#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API CLogSRMark {
 public:
  CLogSRMark();
  explicit CLogSRMark(const tagLogSRMarkHeader& header);
  CLogSRMark(const CLogSRMark& other) = default;
  CLogSRMark& operator=(const CLogSRMark& other) = default;
  ~CLogSRMark() = default;

  const tagLogSRMarkHeader& GetHeader() const { return m_header; }
  // The header only; the comment stays.
  void SetHeader(const tagLogSRMarkHeader& header) { m_header = header; }

  std::string GetComment() const { return m_comment; }
  // Copies the comment and its terminating NUL into buffer and returns the
  // comment's length; 0, copying nothing, when buffer is null or too small.
  int GetComment(char* buffer, int size) const;
  // A null text empties the comment.
  void SetComment(const char* comment);

 private:
  tagLogSRMarkHeader m_header;
  std::string m_comment;
};

}  // namespace ctyx
