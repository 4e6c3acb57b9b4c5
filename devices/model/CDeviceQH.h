// A battery charger with two charging slots: its common status record and one
// status record per charging slot.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "devices/model/CQHCommonStatus.h"
#include "devices/model/CQHSlotStatus.h"
#include "devices/model/CTyxDevice.h"
#include "foundation/Export.h"

namespace ctyx {

class TESSALY_API CDeviceQH : public CTyxDevice {
 public:
  static constexpr int kSlotCount = 2;
  // The status reply: the common block, then one block per charging slot.
  static constexpr std::uint32_t kStatusDataSize = CQHCommonStatus::kSize + kSlotCount * CQHSlotStatus::kSize;
  static constexpr std::uint32_t kVersionDataSize = 8;

  CDeviceQH();
  ~CDeviceQH() override;
  CDeviceQH& operator=(const CDeviceQH& other) {
    CTyxDevice::operator=(other);
    return *this;
  }

  int GetPortTCP() const override { return kPortTCPQH; }
  // Masked update from a charger: basic information takes the whole charger;
  // otherwise the common record and the slot records list their changes.
  bool UpdateFrom(const CTyxDevice* source, std::uint32_t mask, ModifiedDeviceInfo& changes) override;
  // Full update from a charger: base part, common record, slot records.
  bool UpdateFrom(const CTyxDevice* source) override;

  const CQHCommonStatus& GetCommonStatus() const { return m_commonStatus; }
  void SetCommonStatus(const CQHCommonStatus& status) { m_commonStatus = status; }
  // Offline edit of the stored record's charge mode; nothing is reported.
  void SetChargeMode(QHChargeMode mode) { m_commonStatus.SetChargeMode(mode); }

  int GetSlotCount() const { return static_cast<int>(m_slots.size()); }
  // Slot record i, or null outside 0 ... count - 1.
  const CQHSlotStatus* GetSlotStatus(int i) const;
  // Stores the record in slot i when it differs (changed = MIM_QHSlot);
  // changed is 0 otherwise. False for an index outside the list.
  bool SetSlotStatus(int i, const CQHSlotStatus& status, std::uint32_t& changed);

  // Takes a status reply of exactly kStatusDataSize bytes (format version 1):
  // changed gets MIM_CommonStatus and MIM_QHSlot for the parts that differed.
  // Any other size is refused: false, nothing stored, changed 0.
  bool SetStatusData(const void* data, std::uint32_t size, std::uint32_t& changed);
  // Takes a version reply of any size (the charger sends kVersionDataSize
  // bytes) as the system version: up to the first NUL, trailing blanks
  // dropped; changed is MIM_BasicInfo when the text differed. False only for
  // null data with a size.
  bool SetVersionData(const void* data, std::uint32_t size, std::uint32_t& changed);

 protected:
  bool OnConnectionRequest() override;
  // Base part; from a charger also the common record and the slot records.
  void CopyContentsFrom(const CTyxDevice* source) override;

 private:
  void CopyRecordsFrom(const CDeviceQH& source);

  CQHCommonStatus m_commonStatus;
  std::vector<std::unique_ptr<CQHSlotStatus>> m_slots;
};

}  // namespace ctyx
