// Path helpers.  Paths use the platform's separator ('/').
#pragma once

#include <string>

#include "foundation/Export.h"

class TESSALY_API FileHelper {
 public:
  static constexpr char kSeparator = '/';
  // Asks the disk first: an existing folder keeps its whole name, any other path loses everything
  // from its last dot.
  static std::string GetFileName(const std::string& path);
  static std::string GetFolder(const std::string& path);
  static std::string Combine(const std::string& folder, const std::string& name);
  // True also when nothing is there to remove.
  static bool RemoveFile(const std::string& path);
  static bool CreateFolder(const std::string& path);
};
