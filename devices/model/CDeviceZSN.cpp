/*
 * Turns the raw status and version replies of a remote unit into stored values, and merges the
 * state of one unit into another. The two reply functions refuse bad input before touching a
 * member and report in changed the mask bit of what differed. The masked update takes such bits
 * and either copies the whole unit or merges the status record alone.
 */
#include "devices/model/CDeviceZSN.h"

#include "devices/model/ModifiedInfoMask.h"

namespace ctyx {

namespace {

// The three fields lie back to back: bytes 0 to 3, 4 to 11 and 12 to 19, so the last one ends
// exactly at kVersionDataSize.
constexpr std::uint32_t kPackageVersionOffset = 0;
constexpr std::uint32_t kPackageVersionSize = 4;
constexpr std::uint32_t kMainCPUVersionOffset = 4;
constexpr std::uint32_t kRmCPUVersionOffset = 12;
constexpr std::uint32_t kCPUVersionSize = 8;

}  // namespace

CDeviceZSN::CDeviceZSN() : CTyxDevice(DT_ZSN) {}

CDeviceZSN::~CDeviceZSN() = default;

bool CDeviceZSN::SetStatusData(const void* data, std::uint32_t size, std::uint32_t& changed) {
  changed = 0;
  // Parsing into a temporary keeps the stored record intact when the raw data is refused.
  CZSNCommonStatus fresh;  // format version 1
  if (!fresh.SetRawData(data, size)) return false;
  if (fresh != m_commonStatus) {
    m_commonStatus = fresh;
    changed = MIM_CommonStatus;
  }
  return true;
}

bool CDeviceZSN::SetVersionData(const void* data, std::uint32_t size, std::uint32_t& changed) {
  changed = 0;
  if (data == nullptr || size != kVersionDataSize) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  const std::string package = ReplyText(bytes + kPackageVersionOffset, kPackageVersionSize);
  const std::string main = ReplyText(bytes + kMainCPUVersionOffset, kCPUVersionSize);
  const std::string rm = ReplyText(bytes + kRmCPUVersionOffset, kCPUVersionSize);
  if (package != GetSystemVersion()) {
    SetSystemVersion(package.c_str());
    changed = MIM_BasicInfo;
  }
  if (main != m_mainCPUVersion) {
    m_mainCPUVersion = main;
    changed = MIM_BasicInfo;
  }
  if (rm != m_rmCPUVersion) {
    m_rmCPUVersion = rm;
    changed = MIM_BasicInfo;
  }
  return true;
}

bool CDeviceZSN::UpdateFrom(const CTyxDevice* source) {
  if (source == nullptr || !source->IsZSN()) return false;
  if (source == this) return true;
  const auto* remote = static_cast<const CDeviceZSN*>(source);
  CTyxDevice::UpdateFrom(source);
  m_mainCPUVersion = remote->m_mainCPUVersion;
  m_rmCPUVersion = remote->m_rmCPUVersion;
  m_commonStatus = remote->m_commonStatus;
  return true;
}

bool CDeviceZSN::UpdateFrom(const CTyxDevice* source, std::uint32_t mask, ModifiedDeviceInfo& changes) {
  if (source == nullptr || !source->IsZSN()) return false;
  // This bit wins over the status bit, since the full copy includes the record; nothing is added
  // to changes on this path.
  if ((mask & MIM_BasicInfo) != 0) return UpdateFrom(source);
  if (source == this) return true;
  if ((mask & MIM_CommonStatus) != 0) {
    m_commonStatus.UpdateFrom(static_cast<const CDeviceZSN*>(source)->m_commonStatus, changes);
  }
  return true;
}

void CDeviceZSN::CopyContentsFrom(const CTyxDevice* source) {
  if (source == nullptr || source == this) return;
  CTyxDevice::CopyContentsFrom(source);
  // The base part is already copied here. A source of another type must stop before the cast,
  // which is valid for a remote unit only.
  if (!source->IsZSN()) return;
  const auto* remote = static_cast<const CDeviceZSN*>(source);
  m_mainCPUVersion = remote->m_mainCPUVersion;
  m_rmCPUVersion = remote->m_rmCPUVersion;
  m_commonStatus = remote->m_commonStatus;
}

bool CDeviceZSN::OnConnectionRequest() { return RequestConnectionTakingAnyAnswer("CDeviceZSN"); }

}  // namespace ctyx
