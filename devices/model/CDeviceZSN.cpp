#include "devices/model/CDeviceZSN.h"

#include <cstring>

#include "devices/model/ModifiedInfoMask.h"
#include "foundation/Logger.h"

namespace ctyx {

namespace {

constexpr std::uint32_t kPackageVersionOffset = 0;
constexpr std::uint32_t kPackageVersionSize = 4;
constexpr std::uint32_t kMainCPUVersionOffset = 4;
constexpr std::uint32_t kRmCPUVersionOffset = 12;
constexpr std::uint32_t kCPUVersionSize = 8;

// A reply field as text: up to the first NUL, trailing blanks dropped.
std::string ReplyText(const std::uint8_t* data, std::uint32_t size) {
  const void* nul = std::memchr(data, 0, size);
  std::string text(
      reinterpret_cast<const char*>(data),
      nul != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - data) : size);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

CDeviceZSN::CDeviceZSN() : CTyxDevice(DT_ZSN) {}

CDeviceZSN::~CDeviceZSN() = default;

bool CDeviceZSN::SetStatusData(const void* data, std::uint32_t size, std::uint32_t& changed) {
  changed = 0;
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
  if (!source->IsZSN()) return;
  const auto* remote = static_cast<const CDeviceZSN*>(source);
  m_mainCPUVersion = remote->m_mainCPUVersion;
  m_rmCPUVersion = remote->m_rmCPUVersion;
  m_commonStatus = remote->m_commonStatus;
}

bool CDeviceZSN::OnConnectionRequest() {
  // Any answer will do, a refusal included.
  switch (RunConnectionSequence(false, false)) {
    case ConnectionResult::kOk:
      Logger::Log2(Logger::INFO_, "<CDeviceZSN::OnConnectionRequest> <OK>");
      return true;
    case ConnectionResult::kOpenFailed:
      Logger::Log0(Logger::ERROR, "<CDeviceZSN::OnConnectionRequest> <Failed to open socket.>");
      return false;
    default:
      Logger::Log0(Logger::ERROR,
                   "<CDeviceZSN::OnConnectionRequest> <Failed to send command[CONNECTION REQUEST].>");
      return false;
  }
}

}  // namespace ctyx
