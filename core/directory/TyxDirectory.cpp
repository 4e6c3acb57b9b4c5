/*
 * Keeps devices in a list that owns them: they enter through Append, which also names this
 * directory as their parent, and leave through Remove or Clear. Lookups walk the list in order and
 * return plain pointers that stay valid only while the directory keeps the device. The static
 * methods take the detected and monitored directories together and move, delete or update a device
 * in whichever one holds it. Copying clones each device, and exporting only reads them.
 */
#include "core/directory/TyxDirectory.h"

#include <algorithm>
#include <string>
#include <utility>

#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceQH.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/CDeviceZSN.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/ModifiedInfoMask.h"
#include "files/CGNF3File.h"
#include "foundation/Logger.h"
#include "foundation/StringHelper.h"

namespace ctyx {

TyxDirectory::~TyxDirectory() { Clear(); }

// The device must not be null, as it is used at once; Add, CopyFrom and MoveToMonitored each check
// before they call.
void TyxDirectory::Append(std::unique_ptr<CTyxDevice> device) {
  device->SetParentDirectory(this);
  devices_.push_back(std::move(device));
}

bool TyxDirectory::Add(std::unique_ptr<CTyxDevice>& device, bool newHandle) {
  if (!device) return false;
  if (newHandle) {
    const std::uint32_t handle = CTyxDevice::GetNextDeviceHandle();
    // A handle of 0 means the counter is used up. Returning before the move leaves the device with
    // the caller.
    if (handle == 0) return false;
    device->SetHandle(handle);
  }
  Append(std::move(device));
  return true;
}

std::unique_ptr<CTyxDevice> TyxDirectory::Remove(std::uint32_t handle) {
  auto it = std::find_if(devices_.begin(), devices_.end(),
                         [handle](const std::unique_ptr<CTyxDevice>& d) { return d->IsEqual(handle); });
  if (it == devices_.end()) return nullptr;
  // Ownership is taken out of the list entry before the erase, which would otherwise destroy the
  // device. The device still names this directory as its parent until another Append changes that.
  std::unique_ptr<CTyxDevice> device = std::move(*it);
  devices_.erase(it);
  return device;
}

CTyxDevice* TyxDirectory::FindTopLevel(std::uint32_t handle) const {
  for (const auto& device : devices_) {
    if (device->IsEqual(handle)) return device.get();
  }
  return nullptr;
}

CTyxDevice* TyxDirectory::FindByHandle(std::uint32_t handle) const {
  for (const auto& device : devices_) {
    if (device->IsEqual(handle)) return device.get();
    if (device->GetType() == DT_ZQ) {
      // List order decides between equal matches: a receiver in an earlier hub is found before a
      // later top-level device.
      if (CDeviceGNX* receiver = static_cast<CDeviceZQ&>(*device).FindReceiver(handle)) return receiver;
    }
  }
  return nullptr;
}

CTyxDevice* TyxDirectory::FindByIPAddress(const char* ip) const {
  for (const auto& device : devices_) {
    if (device->IsEqual(ip)) return device.get();
    if (device->GetType() == DT_ZQ) {
      if (CDeviceGNX* receiver = static_cast<CDeviceZQ&>(*device).FindReceiver(ip != nullptr ? ip : "")) {
        return receiver;
      }
    }
  }
  return nullptr;
}

void TyxDirectory::Clear() { devices_.clear(); }

void TyxDirectory::CopyFrom(const TyxDirectory& source, DeviceType filter) {
  // Copying onto itself must stop here, because Clear would empty the source before the loop reads
  // it.
  if (&source == this) return;
  flags_ = source.flags_;
  Clear();
  for (const auto& device : source.devices_) {
    if (filter != DT_Unknown && device->GetType() != filter) continue;
    std::unique_ptr<CTyxDevice> copy = CTyxDevice::Clone(device.get());
    if (copy) Append(std::move(copy));
  }
}

void TyxDirectory::InsertSortedByIPAddress(CTyxDevice* device, std::vector<CTyxDevice*>& out) {
  if (device == nullptr) return;
  auto key = [](const CTyxDevice* d) {
    std::uint32_t value = 0;
    return StringHelper::ToIPAddressValue(d->GetIPAddress().c_str(), value) ? value : 0xFFFFFFFFu;
  };
  const std::uint32_t own = key(device);
  auto it = std::find_if(out.begin(), out.end(), [&](const CTyxDevice* d) { return key(d) > own; });
  out.insert(it, device);
}

void TyxDirectory::GetReceiverList(std::vector<CTyxDevice*>& out) const {
  std::vector<CTyxDevice*> hubs;
  for (const auto& device : devices_) {
    if (device->GetType() == DT_GNX) InsertSortedByIPAddress(device.get(), out);
    if (device->GetType() == DT_ZQ) InsertSortedByIPAddress(device.get(), hubs);
  }
  // Hubs were gathered in their own list so that mounted receivers follow all top-level ones,
  // wherever the hub stands in the directory.
  for (CTyxDevice* hub : hubs) {
    auto& zq = static_cast<CDeviceZQ&>(*hub);
    for (int i = 0; i < zq.GetSlotCount(); ++i) {
      if (CDeviceGNX* receiver = zq.GetMountedReceiver(i)) out.push_back(receiver);
    }
  }
}

bool TyxDirectory::DeleteDevice(TyxDirectory& detected, TyxDirectory& monitored, std::uint32_t handle) {
  // Remove returns the device in a temporary that dies with this statement, and that is what
  // deletes it.
  if (detected.Remove(handle)) return true;
  return monitored.Remove(handle) != nullptr;
}

bool TyxDirectory::UpdateOne(const CTyxDevice& polled, std::uint32_t mask, ModifiedDeviceInfo& changes) {
  CTyxDevice* stored = FindByHandle(polled.GetHandle());
  if (stored == nullptr) return false;
  // The polled bit is read from the incoming copy, not from the stored device. A first report
  // without MIM_BasicInfo still takes the masked merge below.
  if (!polled.IsPolled() && (mask & MIM_BasicInfo) != 0) return stored->UpdateFrom(&polled);
  return stored->UpdateFrom(&polled, mask, changes);
}

bool TyxDirectory::UpdateDevice(TyxDirectory& detected, TyxDirectory& monitored, const CTyxDevice& polled,
                                std::uint32_t mask, ModifiedDeviceInfo& changes) {
  // The copy's monitoring bit may be out of date if the device was moved after the copy was made,
  // so it only sets the search order.
  TyxDirectory& first = polled.IsMonitoring() ? monitored : detected;
  TyxDirectory& second = polled.IsMonitoring() ? detected : monitored;
  if (first.UpdateOne(polled, mask, changes)) return true;
  return second.UpdateOne(polled, mask, changes);
}

bool TyxDirectory::MoveToMonitored(TyxDirectory& detected, TyxDirectory& monitored, std::uint32_t handle,
                                   DeviceType& kind) {
  std::unique_ptr<CTyxDevice> device = detected.Remove(handle);
  if (!device) return false;
  kind = device->GetType();
  // The bit is set while the device is in neither list, so the monitored directory never holds it
  // without the bit. On failure `kind` is left untouched.
  device->Monitoring(true);
  monitored.Append(std::move(device));
  return true;
}

bool TyxDirectory::ExportAsGNF3Format(CGNF3File* workspace) const {
  if (workspace == nullptr) return false;
  for (const auto& device : devices_) {
    switch (device->GetType()) {
      case DT_GNX:
        workspace->AddGNX(static_cast<const CDeviceGNX&>(*device), false);
        break;
      case DT_ZSN:
        workspace->AddZSN(static_cast<const CDeviceZSN&>(*device));
        break;
      case DT_ZQ:
        workspace->AddZQ(static_cast<const CDeviceZQ&>(*device));
        break;
      case DT_QH:
        workspace->AddQH(static_cast<const CDeviceQH&>(*device));
        break;
      default:
        // An unknown kind is logged and skipped, and the export still returns true.
        Logger::Log1(Logger::WARN_, "<TyxDirectory::ExportAsGNF3Format> <Unknown DeviceType[%d]>",
                     static_cast<int>(device->GetType()));
        break;
    }
  }
  return true;
}

}  // namespace ctyx
