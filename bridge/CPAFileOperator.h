// Maps a channel-plan file to and from CPAFormatData.  Stateless, created on
// the stack for one call; each call uses one local CCPAFile.  The engine is
// not involved.
#pragma once

#include <memory>

#include "bridge/CPAFormatData.h"

class CCPAFile;

namespace CorvaneTessalyEngine {

class CPAFileOperator {
 public:
  // Null when the file cannot be read.
  std::unique_ptr<CPAFormatData> Load(const char* path);
  // The result of writing the file; mapping problems are not reported.
  bool Save(const CPAFormatData& data, const char* path);

  static bool RestoreCPA(const CCPAFile& file, CPAFormatData& data);
  static bool RestoreCustom(const CCPAFile& file, CPAFormatData& data);
  static bool StoreCPA(const CPAFormatData& data, CCPAFile& file);
  // A refused block ends the step with false; the remaining customs are not stored.
  static bool StoreCustom(const CPAFormatData& data, CCPAFile& file);
};

}  // namespace CorvaneTessalyEngine
