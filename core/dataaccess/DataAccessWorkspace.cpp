// The DataAccess side of workspaces: storing the registered devices into a
// workspace object and replacing both directories by a workspace's devices.
// The record-to-device mapping is GNFDeviceRestore's.
#include <memory>
#include <string>
#include <vector>

#include "core/dataaccess/DaCallback.h"
#include "core/dataaccess/DaCommandDirectory.h"
#include "core/dataaccess/DataAccess.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceQH.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/CDeviceZSN.h"
#include "files/CGNF3File.h"
#include "files/GNFDeviceRestore.h"
#include "foundation/DateTime.h"
#include "foundation/Logger.h"

namespace ctyx {

namespace {

// The slot byte of a hub record that names no receiver record.
constexpr std::uint8_t kNoSlotReceiver = 255;
// CheckGNF3Format refuses a hub record with another slot count, so loops over this constant stay
// within slots 0 to 2.
constexpr std::uint8_t kHubSlots = 3;

// Passes when the header's count equals the length of the list and no pointer in it is null. A
// count of 0 with an empty list fits; a count of 3 with two records does not, and the mismatch is
// logged with both numbers. The null test lets the later loops dereference records without
// checking them again.
template <class T>
bool CountFits(const char* name, std::uint32_t count, const std::vector<T*>& records) {
  bool fits = count == records.size();
  for (const T* record : records) fits = fits && record != nullptr;
  if (!fits) {
    Logger::Log0(Logger::ERROR, "<DataAccess::CheckGNF3Format> <Invalid %s[%u] Records[%zu]>", name, count,
                 records.size());
  }
  return fits;
}

}  // namespace

// Only the raw pointer travels in the command, so the workspace must stay alive until the command
// has been completed. The work is done by Command_StoreToGNF3Format.
bool DataAccess::StoreTo(CGNF3File* workspace) {
  if (workspace == nullptr) return false;
  return SendAndGetResult(std::make_shared<DaCommandDirectory>(WM_KQVX_STORE_TO_GNF3FORMAT, workspace));
}

bool DataAccess::RestoreFrom(CGNF3File* workspace) {
  if (workspace == nullptr) return false;
  return SendAndGetResult(std::make_shared<DaCommandDirectory>(WM_KQVX_RESTORE_FROM_GNF3FORMAT, workspace));
}

bool DataAccess::CheckGNF3Format(const CGNF3File& workspace) {
  const tagGNFHeader& header = workspace.GetHeader();
  // This test comes first because the hub loop below dereferences every hub record and relies on
  // the lists being complete and free of nulls.
  if (!CountFits("N_GNX", header.N_GNX, workspace.GetGNX3s()) ||
      !CountFits("N_ZSN", header.N_ZSN, workspace.GetZSNs()) ||
      !CountFits("N_ZQ", header.N_ZQ, workspace.GetZQs()) ||
      !CountFits("N_QH", header.N_QH, workspace.GetQHs())) {
    return false;
  }
  // Counts every receiver record, including those with SUB_FLAG 1, because the SLOT_GNX bytes are
  // indexes into this full list.
  const std::size_t receivers = workspace.GetGNX3s().size();
  const std::vector<tagDIOPropZQ*>& hubs = workspace.GetZQs();
  for (std::size_t i = 0; i < hubs.size(); ++i) {
    const tagDIOPropZQ& hub = *hubs[i];
    if (hub.SLOT_COUNT != kHubSlots) {
      Logger::Log0(Logger::ERROR, "<DataAccess::CheckGNF3Format> <Invalid SLOT_COUNT[%u] ZQ[%zu]>",
                   static_cast<unsigned>(hub.SLOT_COUNT), i);
      return false;
    }
    for (int slot = 0; slot < kHubSlots; ++slot) {
      const std::uint8_t index = hub.SLOT_GNX[slot];
      // With two receiver records, indexes 0 and 1 pass and 2 is refused, while 255 passes as an
      // empty slot.
      if (index != kNoSlotReceiver && index >= receivers) {
        Logger::Log0(Logger::ERROR,
                     "<DataAccess::CheckGNF3Format> <Invalid SLOT_GNX[%u] ZQ[%zu] Slot[%d] Records[%zu]>",
                     static_cast<unsigned>(index), i, slot, receivers);
        return false;
      }
    }
  }
  return true;
}

void DataAccess::Command_StoreToGNF3Format(DaCommandDirectory& command) {
  // Only monitored devices are stored; detected ones are left out.
  command.Complete(monitored_.ExportAsGNF3Format(command.workspace));
}

bool DataAccess::DoRegisterDetectedDevice(std::unique_ptr<CTyxDevice>& device) {
  if (!device) return false;
  const std::string ip = device->GetIPAddress();
  // This lookup also sees receivers mounted in detected hubs, so a device at the address of a
  // mounted receiver is skipped too.
  if (detected_.FindByIPAddress(ip.c_str()) != nullptr) {
    Logger::Log2(Logger::INFO_,
                 "<DataAccess::DoRegisterDetectedDevice> <Found same IP Address[%s]. Skip register device.>",
                 ip.c_str());
    return false;
  }
  // Add empties the unique_ptr, so the plain pointer is taken beforehand. It stays valid because
  // the directory then owns the same object.
  CTyxDevice* stored = device.get();
  if (!detected_.Add(device, true)) return false;
  if (stored->GetType() == DT_ZQ) {
    // The mounted receivers were made before their hub had a handle.
    auto* hub = static_cast<CDeviceZQ*>(stored);
    for (int i = 0; i < hub->GetSlotCount(); ++i) {
      if (CDeviceGNX* receiver = hub->GetMountedReceiver(i)) receiver->SetParentZQ(hub->GetHandle());
    }
  }
  // The bit is cleared before anyone hears of the device, so copies made from it later lead
  // UpdateDevice to the detected directory first.
  stored->Monitoring(false);
  Logger::Log1(Logger::INFO_,
               "<DataAccess::DoRegisterDetectedDevice> <Register detected device. DeviceType[%d] IP[%s]>",
               static_cast<int>(stored->GetType()), ip.c_str());
  if (DaCallback* callback = callback_.load()) callback->OnDaMonitorDevice(stored, false, false);
  Notify(DaNotifyMessage::kClassDevice, DaNotifyMessage::kDetected, stored->GetType(), stored->GetHandle(), 0,
         tyxglib::DateTime());
  return true;
}

void DataAccess::Command_RestoreFromGNF3Format(DaCommandDirectory& command) {
  const CGNF3File* workspace = command.workspace;
  // A workspace whose records do not fit leaves the registry as it is.
  if (workspace == nullptr || !CheckGNF3Format(*workspace)) {
    command.Complete(false);
    return;
  }
  DaCallback* callback = callback_.load();
  // With both directories already empty there is nothing to drop, and no kUnregisteredAll message
  // goes out.
  if (!detected_.IsEmpty() || !monitored_.IsEmpty()) {
    // Any worker still polling a device that goes here goes with it.
    std::vector<std::uint32_t> dropped;
    for (const TyxDirectory* directory : {&detected_, &monitored_}) {
      // Handles are collected and passed on before the directories are cleared, since Clear
      // destroys the devices they are read from.
      for (const auto& device : directory->GetDevices()) dropped.push_back(device->GetHandle());
    }
    if (callback != nullptr) callback->OnDaDropDevices(dropped);
    detected_.Clear();
    monitored_.Clear();
    Notify(DaNotifyMessage::kClassDevice, DaNotifyMessage::kUnregisteredAll, DT_Unknown, 0, 0,
           tyxglib::DateTime());
  }
  if (callback != nullptr) {
    Notify(DaNotifyMessage::kClassDevice, DaNotifyMessage::kBeginRestore, DT_Unknown, 0, 0,
           tyxglib::DateTime());
  }
  auto add = [this](std::unique_ptr<CTyxDevice> device) {
    // A device that is not stored is deleted here.
    DoRegisterDetectedDevice(device);
  };
  for (const tagDIOPropGNX3* record : workspace->GetGNX3s()) {
    // A record with SUB_FLAG 1 gets no device of its own here. CreateZQ receives the whole
    // workspace because a hub names its receivers by index into these records.
    if (record->Common.SUB_FLAG != 1) add(GNFDeviceRestore::CreateGNX(*record));
  }
  for (const tagGNF2ZSN* record : workspace->GetZSNs()) add(GNFDeviceRestore::CreateZSN(*record));
  for (const tagDIOPropZQ* record : workspace->GetZQs()) add(GNFDeviceRestore::CreateZQ(*workspace, *record));
  for (const tagDIOPropQH* record : workspace->GetQHs()) add(GNFDeviceRestore::CreateQH(*record));
  // Tests the same local pointer as the begin message did, so the two messages are sent as a pair
  // or not at all.
  if (callback != nullptr) {
    Notify(DaNotifyMessage::kClassDevice, DaNotifyMessage::kEndRestore, DT_Unknown, 0, 0,
           tyxglib::DateTime());
  }
  // The restore counts as done even if single devices were skipped, for instance for a repeated
  // address.
  command.Complete(true);
}

}  // namespace ctyx
