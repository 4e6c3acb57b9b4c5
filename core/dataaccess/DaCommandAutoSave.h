// A recording request: save every registered receiver's recording into a
// folder now (WM_KQVX_SAVE_SRDFILE), or take a new auto-save setting
// (WM_KQVX_AUTOSAVE_SETTING).  Both are posted.
#pragma once

#include <string>
#include <utility>

#include "core/dataaccess/DaCommand.h"
#include "files/CSRDSaveSetting.h"

namespace ctyx {

class DaCommandAutoSave : public DaCommand {
 public:
  // The setting form.  The setting's assignment leaves out its default
  // folder, which is DataAccess's own.
  explicit DaCommandAutoSave(const CSRDSaveSetting& saveSetting) : DaCommand(WM_KQVX_AUTOSAVE_SETTING) {
    setting = saveSetting;
  }
  // The folder form.
  explicit DaCommandAutoSave(std::string targetFolder)
      : DaCommand(WM_KQVX_SAVE_SRDFILE), folder(std::move(targetFolder)) {}

  CSRDSaveSetting setting;
  std::string folder;
};

}  // namespace ctyx
