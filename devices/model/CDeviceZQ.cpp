/*
 * Manages a hub's slots and the receivers mounted in them, together with the raw slot block that
 * describes them. A block from the hub is decoded into entries, and CreateSlot rebuilds the list
 * from these, reusing slots that still match and reporting the receivers that left. Offline edits
 * go the other way: they change a slot and then regenerate the block. Updates from another hub
 * either copy the slots or merge them, keeping stored receivers with a known handle. Code that
 * replaces the slots must also replace or release the block, since IsEqualSlotInfo compares
 * against it.
 */
#include "devices/model/CDeviceZQ.h"

#include <cstdio>
#include <cstring>

#include "devices/model/CDeviceGNX.h"
#include "devices/model/ModifiedInfoMask.h"
#include "foundation/Logger.h"

namespace ctyx {

namespace {

constexpr std::uint32_t kEntrySize = ZQSlot::kRawInfoSize;
constexpr int kOfflineSlotCount = 3;

// Addresses a receiver in a hub slot can never have: "this network" (0.x.x.x),
// multicast, reserved and broadcast (224.0.0.0 and up). Polling one would
// talk to the wrong host or to many.
bool IsUnusableReceiverAddress(const std::uint8_t* address) { return address[0] == 0 || address[0] >= 224; }

}  // namespace

CDeviceZQ::CDeviceZQ() : CTyxDevice(DT_ZQ) {}

CDeviceZQ::~CDeviceZQ() = default;

// --- Slots -------------------------------------------------------------------

ZQSlot* CDeviceZQ::GetSlot(int i) {
  return i >= 0 && i < GetSlotCount() ? m_slots[static_cast<std::size_t>(i)].get() : nullptr;
}

const ZQSlot* CDeviceZQ::GetSlot(int i) const {
  return i >= 0 && i < GetSlotCount() ? m_slots[static_cast<std::size_t>(i)].get() : nullptr;
}

CDeviceGNX* CDeviceZQ::GetMountedReceiver(int i) {
  ZQSlot* slot = GetSlot(i);
  return slot != nullptr ? slot->GetReceiver() : nullptr;
}

const CDeviceGNX* CDeviceZQ::GetMountedReceiver(int i) const {
  const ZQSlot* slot = GetSlot(i);
  return slot != nullptr ? slot->GetReceiver() : nullptr;
}

// Casting const away is valid here because the call starts from a non-const hub.
CDeviceGNX* CDeviceZQ::FindReceiver(const char* ip) {
  return const_cast<CDeviceGNX*>(static_cast<const CDeviceZQ*>(this)->FindReceiver(ip));
}

const CDeviceGNX* CDeviceZQ::FindReceiver(const char* ip) const {
  for (const auto& slot : m_slots) {
    // Slots without a receiver are passed over, and the first match wins. With a duplicated
    // address this is the slot added earlier, which DoAddSlot relies on.
    if (slot->GetReceiver() != nullptr && slot->IsEqual(ip)) return slot->GetReceiver();
  }
  return nullptr;
}

CDeviceGNX* CDeviceZQ::FindReceiver(std::uint32_t handle) {
  return const_cast<CDeviceGNX*>(static_cast<const CDeviceZQ*>(this)->FindReceiver(handle));
}

const CDeviceGNX* CDeviceZQ::FindReceiver(std::uint32_t handle) const {
  for (const auto& slot : m_slots) {
    const CDeviceGNX* receiver = slot->GetReceiver();
    if (receiver != nullptr && receiver->IsEqual(handle)) return receiver;
  }
  return nullptr;
}

bool CDeviceZQ::IsEqualSlotInfo(const CTyxBuffer& info) const {
  // Empty blocks never count as equal, not even to each other, so a hub without a stored block is
  // always seen as different.
  if (m_slotInfo.IsEmpty() || info.IsEmpty()) return false;
  return m_slotInfo.GetSize() == info.GetSize() &&
         std::memcmp(m_slotInfo.GetData(), info.GetData(), info.GetSize()) == 0;
}

bool CDeviceZQ::DecodeSlotInfo(const CTyxBuffer& info, std::vector<SlotInf>& list) {
  list.clear();
  // Only an empty block fails. A block with count 0 succeeds and gives an empty list.
  if (info.IsEmpty()) return false;
  const std::uint8_t* data = info.GetData();
  const std::uint32_t size = info.GetSize();
  const int count = data[0];
  Logger::Log1(Logger::INFO_, "<CDeviceZQ::DecodeSlotInfo> <RECEIVER NUM[%d]>", count);
  // A count larger than the block holds stops at the last whole entry.
  std::uint32_t offset = 1;
  // offset never passes size, because it advances only after a whole entry was found to fit; the
  // unsigned subtraction therefore cannot wrap. A count of 5 in a block with room for two entries
  // gives two.
  for (int i = 0; i < count && size - offset >= kEntrySize; ++i, offset += kEntrySize) {
    const std::uint8_t* entry = data + offset;
    char ip[32];
    std::snprintf(ip, sizeof(ip), "%u.%u.%u.%u", entry[1], entry[2], entry[3], entry[4]);
    SlotInf inf;
    inf.state = entry[0] != 0;
    inf.ip = ip;
    // The raw bytes are kept beside the text so that CreateSlot can check the first one without
    // parsing.
    std::memcpy(inf.address, entry + 1, sizeof(inf.address));
    list.push_back(std::move(inf));
    Logger::Log1(Logger::INFO_, "<CDeviceZQ::DecodeSlotInfo> <Index[%d] STATE[%d] IP[%s]>", i, entry[0], ip);
  }
  return true;
}

bool CDeviceZQ::DoAddSlot(std::unique_ptr<ZQSlot> slot) {
  if (!slot) return false;
  bool available = true;
  const std::string ip = slot->GetIPAddress();
  // The search runs before the slot joins the list, so it cannot find itself. An enabled duplicate
  // is still added, keeping its place in the order, but its receiver is marked unavailable. A
  // disabled slot is not checked and its receiver is set available.
  if (slot->IsEnable() && FindReceiver(ip.c_str()) != nullptr) {
    available = false;
    Logger::Log1(Logger::WARN_, "<CDeviceZQ::DoAddSlot> <Found same IP Address[%s]>", ip.c_str());
  }
  if (CDeviceGNX* receiver = slot->GetReceiver()) {
    receiver->Available(available);
    // A hub that got its handle after its receivers were made (a directory
    // gives one on entry) passes it on, so they still count as mounted.
    if (GetHandle() != 0) receiver->SetParentZQ(GetHandle());
  }
  Logger::Log1(Logger::INFO_, "<CDeviceZQ::DoAddSlot> <Enable[%d] Available[%d] Address[%s]>",
               slot->IsEnable() ? 1 : 0, available ? 1 : 0, ip.c_str());
  m_slots.push_back(std::move(slot));
  return true;
}

bool CDeviceZQ::DoAddSlot(Model model, bool enable, const char* ip) {
  auto slot = std::make_unique<ZQSlot>(enable, ip);
  // The receiver is made before the slot is stored, so a failure leaves the list as it was.
  if (!slot->CreateReceiver(GetHandle(), model)) {
    Logger::Log0(Logger::ERROR, "<CDeviceZQ::DoAddSlot> <Enable[%d] Address[%s]>", enable ? 1 : 0,
                 ip != nullptr ? ip : "");
    return false;
  }
  return DoAddSlot(std::move(slot));
}

bool CDeviceZQ::CreateSlot(const CTyxBuffer& info, std::vector<std::string>& removed) {
  SlotRebuild result;
  return CreateSlot(info, removed, result);
}

// Rebuilds the slots in the order of the block. On success result holds one item per new slot,
// with the old index or kNewSlot, and removed gets the addresses no longer served; removed is
// appended to, not cleared. On failure the hub ends with no slots and no block, and removed is
// left alone.
bool CDeviceZQ::CreateSlot(const CTyxBuffer& given, std::vector<std::string>& removed, SlotRebuild& result) {
  result = SlotRebuild{};
  // Our own copy: the block given may be the stored one.
  CTyxBuffer info;
  if (!given.IsEmpty()) info.Set(given.GetData(), given.GetSize());
  // Old slots by their index; a slot that is taken again leaves a null behind.
  SlotList old = std::move(m_slots);
  m_slots.clear();
  // Handles are collected now because reused slots move out of old, and the failure path below
  // must still report every one.
  std::vector<std::uint32_t> oldHandles;
  for (const auto& slot : old) {
    if (const CDeviceGNX* receiver = slot->GetReceiver()) oldHandles.push_back(receiver->GetHandle());
  }

  // An empty block decodes to no entries: every receiver leaves.
  std::vector<SlotInf> entries;
  DecodeSlotInfo(info, entries);

  bool ok = true;
  for (const SlotInf& entry : entries) {
    int previous = SlotRebuild::kNewSlot;
    for (std::size_t k = 0; k < old.size(); ++k) {
      // Both address and enabled state must match; a slot whose state flipped is built anew. Slots
      // already taken are null, so an address listed twice cannot claim the same old slot twice.
      if (old[k] && old[k]->IsEqual(entry.ip.c_str()) && old[k]->IsEnable() == entry.state) {
        previous = static_cast<int>(k);
        break;
      }
    }
    if (previous != SlotRebuild::kNewSlot) {
      // Moving the whole slot keeps its receiver object and handle, while DoAddSlot works out its
      // availability again.
      ok = DoAddSlot(std::move(old[static_cast<std::size_t>(previous)]));
    } else {
      // The slot is added even when its address is unusable, so slot positions keep following the
      // block. Disabled entries skip this check and take the normal path.
      if (entry.state && IsUnusableReceiverAddress(entry.address)) {
        Logger::Log1(Logger::WARN_, "<CDeviceZQ::CreateSlot> <Invalid receiver address[%s]>",
                     entry.ip.c_str());
        ok = DoAddSlot(std::make_unique<ZQSlot>(entry.state, entry.ip.c_str()));
      } else {
        ok = DoAddSlot(Model::GNX_J10V, entry.state, entry.ip.c_str());
      }
    }
    if (!ok) break;
    // The slot just added is the last one. Without a receiver it is recorded with handle 0 and as
    // unavailable.
    const CDeviceGNX* receiver = m_slots.back()->GetReceiver();
    result.slots.push_back(SlotRebuild::Slot{previous, receiver != nullptr ? receiver->GetHandle() : 0u,
                                             receiver != nullptr && receiver->IsAvailable()});
  }

  if (!ok) {
    // Every receiver that existed before the rebuild is gone; the new ones
    // of this rebuild never had a worker.
    result = SlotRebuild{};
    result.removedHandles = std::move(oldHandles);
    m_slots.clear();
    old.clear();
    m_slotInfo.Release();
    return false;
  }

  m_slotInfo = info;

  // What is left in old was not reused. Its receiver's handle is reported in any case, its address
  // only if no available receiver has it now. For example, a slot that went from disabled to
  // enabled reports the old handle but not the address, provided the new receiver is available.
  for (auto& slot : old) {
    if (!slot) continue;
    if (const CDeviceGNX* receiver = slot->GetReceiver())
      result.removedHandles.push_back(receiver->GetHandle());
    // A slot without an address (offline, never filled) had no receiver to report.
    const std::string ip = slot->GetIPAddress();
    if (ip.empty()) continue;
    const CDeviceGNX* still = FindReceiver(ip.c_str());
    if (still == nullptr || !still->IsAvailable()) removed.push_back(ip);
  }
  return true;
}

bool CDeviceZQ::CreateSlot(int n) {
  // Offline slots match no block from a hub, so the stored one is released with the old list. A
  // count of 0 or less leaves the hub without slots.
  m_slots.clear();
  m_slotInfo.Release();
  for (int i = 0; i < n; ++i) m_slots.push_back(std::make_unique<ZQSlot>());
  return true;
}

void CDeviceZQ::RebuildSlotInfo() {
  const std::size_t count = m_slots.size();
  if (count > 0xFF) {
    // Byte 0 cannot hold the count: no block describes these slots.
    m_slotInfo.Release();
    return;
  }
  // One count byte, then one entry per slot in list order, the layout DecodeSlotInfo reads. No
  // slots give a single zero byte, which is not the same as an empty block.
  std::vector<std::uint8_t> block(1 + kEntrySize * count, 0);
  block[0] = static_cast<std::uint8_t>(count);
  for (std::size_t k = 0; k < count; ++k) {
    // An address that does not convert leaves its entry at zeros.
    m_slots[k]->GetRawInfo(block.data() + 1 + kEntrySize * k);
  }
  CTyxBuffer rebuilt;
  if (rebuilt.Set(block.data(), static_cast<std::uint32_t>(block.size()))) m_slotInfo = rebuilt;
}

bool CDeviceZQ::SetSlot(int i, Model model, bool enable, const char* ip) {
  ZQSlot* slot = GetSlot(i);
  if (slot == nullptr) {
    Logger::Log1(Logger::MINOR, "<CDeviceZQ::SetSlot> <Invalid index[%d] SlotCount[%d]>", i, GetSlotCount());
    return false;
  }
  // State and address are set first because CreateReceiver is given just the hub's handle and the
  // model. The block is rebuilt last so that it describes the finished slot.
  slot->Enable(enable);
  slot->SetIPAddress(ip);
  slot->CreateReceiver(GetHandle(), model);  // without a receiver the slot is still set
  RebuildSlotInfo();
  return true;
}

bool CDeviceZQ::AddSlot(int i, Model model, bool enable, const char* ip) {
  // As unsigned, a negative index becomes a very large number, so one comparison refuses both
  // ends: -1 fails just as 3 does.
  if (static_cast<unsigned>(i) >= static_cast<unsigned>(kOfflineSlotCount)) {
    Logger::Log1(Logger::MINOR, "<CDeviceZQ::AddSlot> <Invalid index[%d]>", i);
    return false;
  }
  // Only the first edit of an empty hub creates the slots; later calls keep what was set in the
  // others. SetSlot still checks the index against the real count.
  if (m_slots.empty()) CreateSlot(kOfflineSlotCount);
  return SetSlot(i, model, enable, ip);
}

void CDeviceZQ::CleanupSlot() {
  m_slots.clear();
  m_slotInfo.Release();
}

void CDeviceZQ::CopySlotsFrom(const CDeviceZQ& source) {
  // The copies are complete before the stored list is replaced. Receivers then get this hub's
  // handle as parent, unless it is 0 and there is none to pass on.
  SlotList copies;
  copies.reserve(source.m_slots.size());
  for (const auto& slot : source.m_slots) copies.push_back(slot->Copy());
  m_slots = std::move(copies);
  if (GetHandle() != 0) {
    for (const auto& slot : m_slots) {
      if (CDeviceGNX* receiver = slot->GetReceiver()) receiver->SetParentZQ(GetHandle());
    }
  }
}

// Takes the source's slots in number and order, but keeps stored receivers where the handle
// matches. Stored receivers without a match go away with old at the end.
void CDeviceZQ::MergeSlotsFrom(const CDeviceZQ& source) {
  SlotList old = std::move(m_slots);
  m_slots.clear();
  for (const auto& from : source.m_slots) {
    auto slot = std::make_unique<ZQSlot>(from->IsEnable(), from->GetIPAddress().c_str());
    if (const CDeviceGNX* receiver = from->GetReceiver()) {
      // The stored receiver of the same handle keeps what its own worker
      // reported; the hub's copy knows only its slot and availability.
      for (auto& mine : old) {
        // Handle 0 means none was given, so such receivers are never paired; otherwise unrelated
        // ones would match each other. The move below empties the old slot, so a receiver is taken
        // once at most.
        if (mine && mine->m_receiver && receiver->GetHandle() != 0 &&
            mine->m_receiver->IsEqual(receiver->GetHandle())) {
          slot->m_receiver = std::move(mine->m_receiver);
          slot->m_receiver->Available(receiver->IsAvailable());
          break;
        }
      }
      if (!slot->m_receiver) slot->SetReceiver(receiver);
      if (GetHandle() != 0 && slot->m_receiver) slot->m_receiver->SetParentZQ(GetHandle());
    }
    m_slots.push_back(std::move(slot));
  }
}

// --- Status ------------------------------------------------------------------

bool CDeviceZQ::SetStatusData(const void* data, std::uint32_t size, std::uint32_t& changed) {
  changed = 0;
  CZQCommonStatus fresh;  // format version 1
  // The reply is read into a local record, so a refused one leaves the stored status untouched.
  if (!fresh.SetRawData(data, size)) return false;
  if (fresh != m_commonStatus) {
    m_commonStatus = fresh;
    changed = MIM_CommonStatus;
  }
  return true;
}

// --- Updates and copies ----------------------------------------------------

bool CDeviceZQ::UpdateFrom(const CTyxDevice* source) {
  if (source == nullptr || !source->IsZQ()) return false;
  if (source == this) return true;
  const auto* hub = static_cast<const CDeviceZQ*>(source);
  // The base part goes first because CopySlotsFrom passes on this hub's handle, which must already
  // have its final value.
  CTyxDevice::UpdateFrom(source);
  CopySlotsFrom(*hub);
  m_commonStatus = hub->m_commonStatus;
  m_slotInfo = hub->m_slotInfo;
  return true;
}

bool CDeviceZQ::UpdateFrom(const CTyxDevice* source, std::uint32_t mask, ModifiedDeviceInfo& changes) {
  if (source == nullptr || !source->IsZQ()) return false;
  if (source == this) return true;
  const auto* hub = static_cast<const CDeviceZQ*>(source);
  // Either bit takes the whole hub and lists nothing in changes. Unlike the update without a mask,
  // this one merges the slots, so stored receivers keep the data from their own workers.
  if ((mask & (MIM_BasicInfo | MIM_ZQReceiver)) != 0) {
    CTyxDevice::UpdateFrom(source);
    MergeSlotsFrom(*hub);
    m_commonStatus = hub->m_commonStatus;
    m_slotInfo = hub->m_slotInfo;
    return true;
  }
  if ((mask & MIM_CommonStatus) != 0) m_commonStatus.UpdateFrom(hub->m_commonStatus, changes);
  return true;
}

void CDeviceZQ::CopyContentsFrom(const CTyxDevice* source) {
  if (source == nullptr || source == this) return;
  CTyxDevice::CopyContentsFrom(source);
  // From another kind only the base part is taken; slots, status and block stay, and the cast
  // below is not reached.
  if (!source->IsZQ()) return;
  const auto* hub = static_cast<const CDeviceZQ*>(source);
  m_commonStatus = hub->m_commonStatus;
  CopySlotsFrom(*hub);
  m_slotInfo = hub->m_slotInfo;
}

// --- Connection ----------------------------------------------------------------

bool CDeviceZQ::OnConnectionRequest() { return RequestConnectionTakingAnyAnswer("CDeviceZQ"); }

}  // namespace ctyx
