/*
 * Holds a 16-byte block as raw bytes and finds its one text field through a table of offset,
 * width, type and name. Reading the name and merging a newer block both go through that table, so
 * they agree on where the field lies.
 */
#include "devices/model/CZSNCommonStatus.h"

#include <cstring>
#include <string_view>

#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/StatusField.h"

namespace ctyx {

namespace {

constexpr const char* kPrefix = "/device/ZSN/CommonStatus/";

constexpr StatusField kFields[] = {
    {0, 16, FieldType::Text, "ZSN_NAME"},
};
static_assert(FieldsFit(kFields, sizeof(tagZSNCommonStatus)));

// Resolved at compile time, so get_ZSN_NAME searches nothing at run time.
consteval const StatusField& Field(std::string_view name) { return kFields[FieldIndex(kFields, name)]; }

}  // namespace

CZSNCommonStatus::CZSNCommonStatus() : m_raw{} { m_version.SetVersion(1, 0); }

bool CZSNCommonStatus::operator==(const CZSNCommonStatus& other) const {
  return m_version == other.m_version && std::memcmp(m_raw.raw, other.m_raw.raw, kSize) == 0;
}

bool CZSNCommonStatus::SetRawData(const void* data, std::uint32_t size) {
  if (data == nullptr || size != kSize) return false;
  std::memcpy(m_raw.raw, data, kSize);
  return true;
}

std::string CZSNCommonStatus::get_ZSN_NAME() const { return Field("ZSN_NAME").Str(m_raw.raw); }

// Only raw bytes are merged; the version of newer is not taken over.
bool CZSNCommonStatus::UpdateFrom(const CZSNCommonStatus& newer, ModifiedDeviceInfo& changes) {
  UpdateStatusFields(kFields, kPrefix, m_raw.raw, newer.m_raw.raw, changes);
  return true;
}

}  // namespace ctyx
