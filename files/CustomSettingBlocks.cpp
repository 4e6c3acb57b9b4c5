/*
 * Copies, frees, loads and saves lists of raw pointers that own their blocks, so each filled list
 * needs one Free.
 */
#include "files/CustomSettingBlocks.h"

#include <memory>

namespace ctyx {

CustomSettingBlocks::List CustomSettingBlocks::Copy(const List& list) {
  List copies;
  try {
    // With the room reserved, push_back cannot throw and lose the new block.
    copies.reserve(list.size());
    for (const CustomSettingIO* custom : list) copies.push_back(new CustomSettingIO(*custom));
  } catch (...) {
    Free(copies);
    throw;
  }
  return copies;
}

void CustomSettingBlocks::Free(List& list) {
  for (CustomSettingIO* custom : list) delete custom;
  list.clear();
}

bool CustomSettingBlocks::Load(BinaryReader& in, std::uint32_t count, List& list) {
  for (std::uint32_t i = 0; i < count; ++i) {
    auto custom = std::make_unique<CustomSettingIO>();
    if (!custom->Load(in)) return false;
    // Released only after the list holds it, so a throwing push_back still deletes the block.
    list.push_back(custom.get());
    custom.release();
  }
  return true;
}

bool CustomSettingBlocks::Save(BinaryWriter& out, const List& list) {
  for (const CustomSettingIO* custom : list) {
    if (!custom->Save(out)) return false;
  }
  return true;
}

}  // namespace ctyx
