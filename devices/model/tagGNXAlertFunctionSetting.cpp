/*
 * Brings changed alert flags from a newer block into the stored one by handing UpdateStatusFields
 * a table of one-byte entries at offsets 0 to 7.
 */
#include "devices/model/tagGNXAlertFunctionSetting.h"

#include "devices/model/StatusField.h"

namespace ctyx {

void UpdateAlertFunctionSetting(const char* prefix, const std::uint8_t* newer, std::uint8_t* stored,
                                ModifiedDeviceInfo& changes) {
  static constexpr StatusField kFlags[] = {
      {0, 1, FieldType::UChar, kAlertFunctionFlagNames[0]},
      {1, 1, FieldType::UChar, kAlertFunctionFlagNames[1]},
      {2, 1, FieldType::UChar, kAlertFunctionFlagNames[2]},
      {3, 1, FieldType::UChar, kAlertFunctionFlagNames[3]},
      {4, 1, FieldType::UChar, kAlertFunctionFlagNames[4]},
      {5, 1, FieldType::UChar, kAlertFunctionFlagNames[5]},
      {6, 1, FieldType::UChar, kAlertFunctionFlagNames[6]},
      {7, 1, FieldType::UChar, kAlertFunctionFlagNames[7]},
  };
  // The bound is the eight flags, not the 20-byte block, so a row reaching into the reserved bytes
  // fails to compile.
  static_assert(FieldsFit(kFlags, 8));
  if (newer == nullptr || stored == nullptr) return;
  UpdateStatusFields(kFlags, prefix, stored, newer, changes);
}

}  // namespace ctyx
