/*
 * Moves a channel plan between a local CCPAFile and a CPAFormatData, the plan settings first and
 * the custom blocks after them in both directions. Load starts mapping only once the file has been
 * read, and Save fills an empty file object before writing it. Both ignore what the mapping steps
 * return, so a refused custom leaves a shorter list behind a call that still succeeds.
 */
#include "bridge/CPAFileOperator.h"

#include "bridge/ChannelPlanMapping.h"
#include "bridge/CustomSettingMapping.h"
#include "bridge/GNF2Custom.h"
#include "files/CCPAFile.h"

namespace CorvaneTessalyEngine {

std::unique_ptr<CPAFormatData> CPAFileOperator::Load(const char* path) {
  CCPAFile file;
  if (!file.Load(path)) return nullptr;
  auto data = std::make_unique<CPAFormatData>();
  RestoreCPA(file, *data);
  RestoreCustom(file, *data);
  return data;
}

bool CPAFileOperator::Save(const CPAFormatData& data, const char* path) {
  CCPAFile file;
  StoreCPA(data, file);
  StoreCustom(data, file);
  return file.Save(path);
}

bool CPAFileOperator::RestoreCPA(const CCPAFile& file, CPAFormatData& data) {
  ChannelPlanMapping::Restore(file, data.get_CPASetting());
  return true;
}

bool CPAFileOperator::RestoreCustom(const CCPAFile& file, CPAFormatData& data) {
  for (const ctyx::CustomSettingIO* block : file.GetCUSTOMs()) {
    GNF2Custom custom;
    CustomSettingMapping::Restore(*block, custom);
    // Set after the mapping, so the block's own name replaces whatever the mapping left there.
    custom.set_CustomName(block->GetCustomName());
    if (!data.AddCustom(custom)) return false;
  }
  return true;
}

bool CPAFileOperator::StoreCPA(const CPAFormatData& data, CCPAFile& file) {
  return ChannelPlanMapping::Store(data.get_CPASetting(), file);
}

bool CPAFileOperator::StoreCustom(const CPAFormatData& data, CCPAFile& file) {
  for (int i = 0; i < data.CountCustom(); ++i) {
    const SGNXCustom& custom = *data.GetAtCustom(i);
    // StoreEntries needs this index to reach the block just added; a negative one means the block
    // was refused.
    const int index = CustomSettingMapping::AddUnnamed(custom, file);
    if (index < 0) return false;
    CustomSettingMapping::StoreEntries(custom, index, file);
  }
  return true;
}

}  // namespace CorvaneTessalyEngine
