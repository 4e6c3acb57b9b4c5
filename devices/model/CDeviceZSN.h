// A remote unit, the partner of the receivers' RF remote link: its name block
// and the versions of its two processors (the base's system version holds the
// package version).
#pragma once

#include <cstdint>
#include <string>

#include "devices/model/CTyxDevice.h"
#include "devices/model/CZSNCommonStatus.h"
#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API CDeviceZSN : public CTyxDevice {
 public:
  static constexpr std::uint32_t kStatusDataSize = CZSNCommonStatus::kSize;
  // Package version (4 bytes), main CPU version (8), RM CPU version (8).
  static constexpr std::uint32_t kVersionDataSize = 20;

  CDeviceZSN();
  ~CDeviceZSN() override;
  CDeviceZSN& operator=(const CDeviceZSN& other) {
    CTyxDevice::operator=(other);
    return *this;
  }

  int GetPortTCP() const override { return kPortTCPZSN; }
  // Masked update from a remote unit: basic information takes the whole
  // unit; otherwise the record lists its changes.
  bool UpdateFrom(const CTyxDevice* source, std::uint32_t mask, ModifiedDeviceInfo& changes) override;
  // Full update from a remote unit: base part, both CPU versions, record.
  bool UpdateFrom(const CTyxDevice* source) override;

  std::string GetMainCPUVersion() const { return m_mainCPUVersion; }
  void SetMainCPUVersion(const char* version) { m_mainCPUVersion = version != nullptr ? version : ""; }
  std::string GetRmCPUVersion() const { return m_rmCPUVersion; }
  void SetRmCPUVersion(const char* version) { m_rmCPUVersion = version != nullptr ? version : ""; }

  const CZSNCommonStatus& GetCommonStatus() const { return m_commonStatus; }
  void SetCommonStatus(const CZSNCommonStatus& status) { m_commonStatus = status; }

  // Takes a status reply of exactly kStatusDataSize bytes (format version 1);
  // changed is MIM_CommonStatus when it differed. Any other size is refused:
  // false, nothing stored, changed 0.
  bool SetStatusData(const void* data, std::uint32_t size, std::uint32_t& changed);
  // Takes an acknowledged version reply of exactly kVersionDataSize bytes:
  // package, main CPU and RM CPU versions, each up to its first NUL with
  // trailing blanks dropped; changed is MIM_BasicInfo when any text differed.
  // Any other size is refused, so the stored texts are never blanked.
  bool SetVersionData(const void* data, std::uint32_t size, std::uint32_t& changed);

 protected:
  bool OnConnectionRequest() override;
  // Base part; from a remote unit also both CPU versions and the record.
  void CopyContentsFrom(const CTyxDevice* source) override;

 private:
  std::string m_mainCPUVersion;
  std::string m_rmCPUVersion;
  CZSNCommonStatus m_commonStatus;
};

}  // namespace ctyx
