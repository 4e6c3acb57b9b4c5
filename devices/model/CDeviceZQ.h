// A receiver hub: a unit with numbered slots, each of which may hold a
// receiver with an address and a device handle of its own. The hub keeps its
// status record, the slot-information block as the hub last reported it (or as
// offline editing built it) and one ZQSlot per slot.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/model/CTyxBuffer.h"
#include "devices/model/CTyxDevice.h"
#include "devices/model/CZQCommonStatus.h"
#include "devices/model/ZQSlot.h"
#include "foundation/Export.h"

namespace ctyx {

class CDeviceGNX;

class TESSALY_API CDeviceZQ : public CTyxDevice {
 public:
  // One decoded entry of the slot-information block.
  struct SlotInf {
    bool state = false;  // a receiver is present
    std::string ip;      // "%u.%u.%u.%u" of the entry's address bytes
    std::uint8_t address[4] = {};
  };

  // What a rebuild from a slot-information block did, for the hub's polling
  // worker, which keys its child workers by receiver handle.
  struct SlotRebuild {
    static constexpr int kNewSlot = -1;
    struct Slot {
      int previousIndex = kNewSlot;  // index of this slot object before the rebuild
      std::uint32_t handle = 0;      // the mounted receiver's handle; 0 without one
      bool available = false;        // the mounted receiver is available
    };
    // One per slot after the rebuild, in slot order.
    std::vector<Slot> slots;
    // Handles of the receivers the rebuild deleted, in their old slot order.
    std::vector<std::uint32_t> removedHandles;

    // The slot object stayed at its index, or came from another index.
    bool IsKept(int i) const { return InRange(i) && slots[i].previousIndex == i; }
    bool IsMoved(int i) const {
      return InRange(i) && slots[i].previousIndex != kNewSlot && slots[i].previousIndex != i;
    }
    // A new slot object, with a new receiver when its handle is not 0.
    bool IsAdded(int i) const { return InRange(i) && slots[i].previousIndex == kNewSlot; }

   private:
    bool InRange(int i) const { return i >= 0 && static_cast<std::size_t>(i) < slots.size(); }
  };

  CDeviceZQ();
  ~CDeviceZQ() override;
  CDeviceZQ& operator=(const CDeviceZQ& other) {
    CTyxDevice::operator=(other);
    return *this;
  }

  int GetPortTCP() const override { return kPortTCPZQ; }
  // Masked update from a hub: with basic information or hub receivers the
  // whole hub (receivers that stay, by handle, keep their own contents and
  // take only the available flag), otherwise the record's listed changes.
  bool UpdateFrom(const CTyxDevice* source, std::uint32_t mask, ModifiedDeviceInfo& changes) override;
  // Full update from a hub: base part, copies of its slots, record, block.
  bool UpdateFrom(const CTyxDevice* source) override;

  const CZQCommonStatus& GetCommonStatus() const { return m_commonStatus; }
  void SetCommonStatus(const CZQCommonStatus& status) { m_commonStatus = status; }
  // Takes a status reply: exactly CZQCommonStatus::kSize bytes, read as
  // format version 1; changed is MIM_CommonStatus when it differed from the
  // stored record. Any other size is refused: false, nothing stored, changed 0.
  bool SetStatusData(const void* data, std::uint32_t size, std::uint32_t& changed);

  // The stored slot-information block.
  const CTyxBuffer& GetSlotInfo() const { return m_slotInfo; }

  int GetSlotCount() const { return static_cast<int>(m_slots.size()); }
  // Slot i, or null outside 0 ... count - 1.
  ZQSlot* GetSlot(int i);
  const ZQSlot* GetSlot(int i) const;
  // The receiver of slot i; null outside 0 ... count - 1 or without one.
  CDeviceGNX* GetMountedReceiver(int i);
  const CDeviceGNX* GetMountedReceiver(int i) const;
  // The receiver of the first slot with that address that has one.
  CDeviceGNX* FindReceiver(const char* ip);
  const CDeviceGNX* FindReceiver(const char* ip) const;
  // The mounted receiver with that handle.
  CDeviceGNX* FindReceiver(std::uint32_t handle);
  const CDeviceGNX* FindReceiver(std::uint32_t handle) const;

  // Both blocks hold data and are equal byte for byte, sizes included.
  bool IsEqualSlotInfo(const CTyxBuffer& info) const;
  // Rebuilds the slots from a slot-information block. A slot object whose
  // address and state match a decoded entry is kept (with its receiver and
  // handle), wherever it moves; other entries get new slots and, when
  // enabled, new receivers. removed receives the addresses of receivers that
  // left (none when the address is still served by an available receiver).
  // A failure leaves the hub without slots and with an empty block.
  bool CreateSlot(const CTyxBuffer& info, std::vector<std::string>& removed);
  bool CreateSlot(const CTyxBuffer& info, std::vector<std::string>& removed, SlotRebuild& result);
  // n empty slots (disabled, no address, no receiver); the block is emptied.
  bool CreateSlot(int n);
  // Offline: fills slot i and rebuilds the block from every slot.
  bool SetSlot(int i, Model model, bool enable, const char* ip);
  // Offline: SetSlot for index 0, 1 or 2; a hub without slots first gets three.
  bool AddSlot(int i, Model model, bool enable, const char* ip);
  // Deletes every slot with its receiver and empties the block, so that the
  // hub's slot table, read again, rebuilds them.
  void CleanupSlot();
  void DeleteAllSlots() { CleanupSlot(); }

  // Offline edits of the stored record, as the record's setters of the same name.
  void SetAntAtt(AntAtt a, AntAtt b) { m_commonStatus.SetAntAtt(a, b); }
  void SetAntDCOutput(AntDcOut value) { m_commonStatus.SetAntDCOutput(value); }
  void SetAnalogOutputLevel(AnalogOutputLevel value) { m_commonStatus.SetAnalogOutputLevel(value); }
  void SetModeAESEBU(ModeAESEBU value) { m_commonStatus.SetModeAESEBU(value); }
  void SetWordSyncSetting(WordSyncSource source) { m_commonStatus.SetWordSyncSetting(source); }
  void SetHpMonitorMode(HpMonitorMode value) { m_commonStatus.SetHpMonitorMode(value); }
  void SetZQName(const char* name) { m_commonStatus.SetZQName(name); }
  void SetAlertFunctionSetting(const tagGNXAlertFunctionSetting& afs) {
    m_commonStatus.SetAlertFunctionSetting(afs);
  }
  void SetHpMonitorSetting(std::uint8_t value) { m_commonStatus.SetHpMonitorSetting(value); }
  void SetQLSensitivity(QL_Sensitivity value) { m_commonStatus.SetQLSensitivity(value); }

 protected:
  bool OnConnectionRequest() override;
  // Base part; from a hub also the record, copies of the slots and the block.
  void CopyContentsFrom(const CTyxDevice* source) override;

 private:
  using SlotList = std::vector<std::unique_ptr<ZQSlot>>;

  static bool DecodeSlotInfo(const CTyxBuffer& info, std::vector<SlotInf>& list);
  bool DoAddSlot(std::unique_ptr<ZQSlot> slot);
  bool DoAddSlot(Model model, bool enable, const char* ip);
  void CopySlotsFrom(const CDeviceZQ& source);
  void MergeSlotsFrom(const CDeviceZQ& source);
  void RebuildSlotInfo();

  CTyxBuffer m_slotInfo;
  CZQCommonStatus m_commonStatus;
  SlotList m_slots;
};

}  // namespace ctyx
