// A command over a whole directory: a copy of the registered devices, or a
// workspace to store them in or restore them from.
#pragma once

#include <memory>

#include "core/dataaccess/DaCommand.h"
#include "core/directory/TyxDirectory.h"
#include "devices/model/TyxTypes.h"

class CGNF3File;

namespace ctyx {

class DaCommandDirectory : public DaCommand {
 public:
  explicit DaCommandDirectory(std::uint32_t id, CGNF3File* workspace = nullptr)
      : DaCommand(id), workspace(workspace) {}

  // Replaces the result by copies of the source's devices of the filter's kind.
  void SetDirectory(const TyxDirectory& source) {
    result = std::make_unique<TyxDirectory>();
    result->CopyFrom(source, kindFilter);
  }

  DeviceType kindFilter = DT_Unknown;
  // The sender takes it over.
  std::unique_ptr<TyxDirectory> result;
  CGNF3File* workspace = nullptr;  // not owned
};

}  // namespace ctyx
