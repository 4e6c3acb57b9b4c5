/*
 * Keeps the stored state of a charger and brings it up to date from raw replies, from another
 * charger or by direct slot edits. A status reply is cut into a common block and slot blocks, and
 * each part is compared with the stored one before it is written, so the changed bits stand for
 * real differences. Updates and copies between chargers write into the existing slot records, so
 * two chargers never share a record.
 */
#include "devices/model/CDeviceQH.h"

#include <string>

#include "devices/model/ModifiedInfoMask.h"

namespace ctyx {

CDeviceQH::CDeviceQH() : CTyxDevice(DT_QH) {
  for (int i = 0; i < kSlotCount; ++i) m_slots.push_back(std::make_unique<CQHSlotStatus>(i));
}

CDeviceQH::~CDeviceQH() = default;

const CQHSlotStatus* CDeviceQH::GetSlotStatus(int i) const {
  return i >= 0 && i < GetSlotCount() ? m_slots[static_cast<std::size_t>(i)].get() : nullptr;
}

bool CDeviceQH::SetSlotStatus(int i, const CQHSlotStatus& status, std::uint32_t& changed) {
  changed = 0;
  if (i < 0 || i >= GetSlotCount() || !m_slots[static_cast<std::size_t>(i)]) return false;
  CQHSlotStatus& stored = *m_slots[static_cast<std::size_t>(i)];
  if (stored != status) {
    stored = status;
    changed = MIM_QHSlot;
  }
  return true;
}

bool CDeviceQH::SetStatusData(const void* data, std::uint32_t size, std::uint32_t& changed) {
  changed = 0;
  if (data == nullptr || size != kStatusDataSize) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  CQHCommonStatus common;  // format version 1
  common.SetRawData(bytes, CQHCommonStatus::kSize);
  if (common != m_commonStatus) {
    m_commonStatus = common;
    changed |= MIM_CommonStatus;
  }
  for (int i = 0; i < GetSlotCount() && i < kSlotCount; ++i) {
    CQHSlotStatus slot(i);
    // Slot blocks follow the common block without gaps: slot 1 starts at the common size plus one
    // slot size. The exact size check above keeps these reads inside the reply.
    slot.SetRawData(bytes + CQHCommonStatus::kSize + i * CQHSlotStatus::kSize, CQHSlotStatus::kSize);
    // SetSlotStatus zeroes its output on entry, so it gets a separate variable; passing changed
    // itself would wipe a MIM_CommonStatus set above.
    std::uint32_t slotChanged = 0;
    SetSlotStatus(i, slot, slotChanged);
    changed |= slotChanged;
  }
  return true;
}

bool CDeviceQH::SetVersionData(const void* data, std::uint32_t size, std::uint32_t& changed) {
  changed = 0;
  if (data == nullptr && size != 0) return false;
  // Null data with size 0 counts as an empty text, and ReplyText is not called for it.
  const std::string text =
      size == 0 ? std::string() : ReplyText(static_cast<const std::uint8_t*>(data), size);
  if (text != GetSystemVersion()) {
    SetSystemVersion(text.c_str());
    changed = MIM_BasicInfo;
  }
  return true;
}

void CDeviceQH::CopyRecordsFrom(const CDeviceQH& source) {
  m_commonStatus = source.m_commonStatus;
  // Slot records are taken only when both chargers have the same number.
  if (m_slots.empty() || m_slots.size() != source.m_slots.size()) return;
  for (std::size_t i = 0; i < m_slots.size(); ++i) {
    if (m_slots[i] && source.m_slots[i]) *m_slots[i] = *source.m_slots[i];
  }
}

bool CDeviceQH::UpdateFrom(const CTyxDevice* source) {
  if (source == nullptr || !source->IsQH()) return false;
  if (source == this) return true;
  CTyxDevice::UpdateFrom(source);
  CopyRecordsFrom(*static_cast<const CDeviceQH*>(source));
  return true;
}

bool CDeviceQH::UpdateFrom(const CTyxDevice* source, std::uint32_t mask, ModifiedDeviceInfo& changes) {
  if (source == nullptr || !source->IsQH()) return false;
  // Basic information goes through the full update, which also covers the other two bits and adds
  // nothing to changes.
  if ((mask & MIM_BasicInfo) != 0) return UpdateFrom(source);
  if (source == this) return true;
  const auto* charger = static_cast<const CDeviceQH*>(source);
  if ((mask & MIM_CommonStatus) != 0) m_commonStatus.UpdateFrom(charger->m_commonStatus, changes);
  // Records are paired by index, so lists of different length are left alone.
  if ((mask & MIM_QHSlot) != 0 && !m_slots.empty() && m_slots.size() == charger->m_slots.size()) {
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
      if (m_slots[i] && charger->m_slots[i]) m_slots[i]->UpdateFrom(*charger->m_slots[i], changes);
    }
  }
  return true;
}

void CDeviceQH::CopyContentsFrom(const CTyxDevice* source) {
  if (source == nullptr || source == this) return;
  CTyxDevice::CopyContentsFrom(source);
  if (!source->IsQH()) return;
  CopyRecordsFrom(*static_cast<const CDeviceQH*>(source));
}

bool CDeviceQH::OnConnectionRequest() { return RequestConnectionTakingAnyAnswer("CDeviceQH"); }

}  // namespace ctyx
