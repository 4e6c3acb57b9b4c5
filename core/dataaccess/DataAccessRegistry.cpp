// The DataAccess handlers of the registry commands: registration, lookup,
// detection, removal, address and frequency changes, hub slots, monitoring,
// and the merging of polling results and dead/alive changes.
#include <string>
#include <utility>
#include <vector>

#include "core/dataaccess/DaCallback.h"
#include "core/dataaccess/DaCommandDetectDevice.h"
#include "core/dataaccess/DaCommandDevice.h"
#include "core/dataaccess/DaCommandRegisterDevice.h"
#include "core/dataaccess/DaCommandUpdateAttribute.h"
#include "core/dataaccess/DaCommandUpdateDevice.h"
#include "core/dataaccess/DaCommandZQ.h"
#include "core/dataaccess/DataAccess.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/ModifiedDeviceInfo.h"
#include "devices/model/ModifiedInfoMask.h"
#include "foundation/Logger.h"

namespace ctyx {

using Message = DaNotifyMessage::Message;

// --- Registration -----------------------------------------------------------------

void DataAccess::Command_RegisterDevice(DaCommandRegisterDevice& command) {
  // The sender gets its answer after the registration has run to its end, so the callback and the
  // notification have already been dealt with by then. A false result also covers an address that
  // is registered already.
  command.Complete(
      ExecRegisterDevice(command.detected, command.type, command.model, command.ipAddress, command.handle));
}

// A detected device is created and put into detected_, while a requested one goes through
// DoRegisterMonitoringDevice into monitored_. An empty address on a request means that no new
// device is wanted and that the handle names an entry of detected_ to move over. On a detected
// device an empty address is a failure.
bool DataAccess::ExecRegisterDevice(bool detected, DeviceType type, Model model, const std::string& ip,
                                    std::uint32_t handle) {
  // Loaded once, so that the null checks and the calls below work on the same pointer.
  DaCallback* callback = callback_.load();
  if (!ip.empty()) {
    if (CTyxDevice* same = monitored_.FindByIPAddress(ip.c_str())) {
      if (detected) {
        // A registered device that answers a detection is polled continuously from now on.
        if (callback != nullptr) callback->OnDaMonitorDevice(same->GetHandle(), true);
      } else {
        Logger::Log2(Logger::INFO_,
                     "<DataAccess::ExecRegisterDevice> <Found same IP Address[%s]. Skip register device.>",
                     ip.c_str());
      }
      // False in both cases: no new entry was made, even where the detection has just switched the
      // existing device's polling.
      return false;
    }
  }
  std::unique_ptr<CTyxDevice> device;
  // With an empty address the pointer stays null, which the detected branch rejects and
  // DoRegisterMonitoringDevice takes as a move by handle.
  if (!ip.empty()) device = CTyxDevice::CreateDevice(type, model, ip.c_str());

  bool registered = false;
  // Starts as the type in the command and is passed by reference to the move, so that the
  // notification can carry the type of the device that was moved.
  DeviceType kind = type;
  std::uint32_t notifyHandle = handle;
  if (detected) {
    if (!device) {
      Logger::Log0(Logger::ERROR, "<DataAccess::ExecRegisterDevice> <Failed to register device.>");
      return false;
    }
    if (detected_.FindByIPAddress(ip.c_str()) != nullptr) {
      Logger::Log2(
          Logger::INFO_,
          "<DataAccess::DoRegisterDetectedDevice> <Found same IP Address[%s]. Skip register device.>",
          ip.c_str());
      return false;
    }
    // Add takes the unique_ptr by reference and may empty it, so the plain pointer is taken first
    // and used only once Add has succeeded.
    CTyxDevice* stored = device.get();
    registered = detected_.Add(device, true);
    if (registered) {
      stored->Monitoring(false);
      Logger::Log1(Logger::INFO_,
                   "<DataAccess::DoRegisterDetectedDevice> <Register detected device. DeviceType[%d] IP[%s]>",
                   static_cast<int>(type), ip.c_str());
      // A newly created device is announced under its own handle, not under the one that came with
      // the command.
      notifyHandle = stored->GetHandle();
      if (callback != nullptr) callback->OnDaMonitorDevice(stored, false, false);
    }
  } else {
    // Null when a detected device is being moved. The notification then keeps the command's
    // handle, which is the one the move was made with.
    CTyxDevice* stored = device.get();
    registered = DoRegisterMonitoringDevice(device, handle, ip, kind);
    if (registered && stored != nullptr) notifyHandle = stored->GetHandle();
  }

  if (!registered) {
    Logger::Log0(Logger::ERROR, "<DataAccess::ExecRegisterDevice> <Failed to register device.>");
    return false;
  }
  if (!detected) {
    Notify(DaNotifyMessage::kClassDevice, DaNotifyMessage::kRegistered, kind, notifyHandle, 0,
           tyxglib::DateTime());
  } else if (!online_.load()) {
    // Online, the first poll of the device's new worker announces it.
    Notify(DaNotifyMessage::kClassDevice, DaNotifyMessage::kDetected, kind, notifyHandle, 0,
           tyxglib::DateTime());
  }
  return true;
}

// Returns true once the device is in monitored_, either moved there from detected_ by its handle
// (empty address) or added as the new object passed in. The worker request follows the change of
// the directory, so a failed move or add asks for no polling.
bool DataAccess::DoRegisterMonitoringDevice(std::unique_ptr<CTyxDevice>& device, std::uint32_t handle,
                                            const std::string& ip, DeviceType& kind) {
  DaCallback* callback = callback_.load();
  if (ip.empty()) {
    const bool moved = TyxDirectory::MoveToMonitored(detected_, monitored_, handle, kind);
    if (moved && callback != nullptr) callback->OnDaMonitorDevice(handle, true);
    Logger::Log1(Logger::INFO_,
                 "<DataAccess::DoRegisterMonitoringDevice> <Register monitoring device. Handle[0x%08X]>",
                 handle);
    return moved;
  }
  if (!device) return false;
  CTyxDevice* stored = device.get();
  // Leaves before the monitoring flag and the callback, so no worker is asked to poll a device
  // that the directory did not accept.
  if (!monitored_.Add(device, true)) return false;
  stored->Monitoring(true);
  Logger::Log1(
      Logger::INFO_,
      "<DataAccess::DoRegisterMonitoringDevice> <Register monitoring device. DeviceType[%d] Model[%d] "
      "IP[%s]>",
      static_cast<int>(stored->GetType()), static_cast<int>(stored->GetModel()), ip.c_str());
  if (callback != nullptr) callback->OnDaMonitorDevice(stored, true, false);
  return true;
}

// --- Lookup, detection, removal ---------------------------------------------------

void DataAccess::Command_GetDevice(DaCommandDevice& command) {
  const CTyxDevice* device = FindDevice(command.handle);
  if (device == nullptr) {
    Logger::Log1(Logger::INFO_, "<DataAccess::Command_GetDevice> <Not found device. HANDLE[0x%08X].>",
                 command.handle);
    command.Complete(false);
    return;
  }
  // The sender receives a copy, because the original stays in the directory, where later commands
  // on this thread can change or delete it. A failed copy counts as a failed request.
  command.resultDevice = CTyxDevice::Clone(device);
  command.Complete(command.resultDevice != nullptr);
}

// Owner is the shared pointer to this same command, needed to queue it again. The finder lock is
// held throughout, so the state tested here is still the one in which Start is called. The result
// tells whether the detection started, not what it found.
void DataAccess::Command_DetectDevice(const DaCommandPtr& owner, DaCommandDetectDevice& command) {
  std::lock_guard<std::mutex> guard(finderLock_);
  if (command.param.GetNetworkSegmentCount() == 0 || closing_.load()) {
    command.Complete(false);
    return;
  }
  if (finder_.IsDetecting()) {
    Logger::Log1(Logger::WARN_,
                 "<DataAccess::Command_DetectDevice> <Detection in progress. Request refused.>");
    command.Complete(false);
    return;
  }
  if (finder_.IsRunning()) {
    // The last detection's thread is still returning from its end report,
    // which may wait for a request behind this one: try again after those,
    // rather than wait for that thread here.
    tyxglib::WaitForEvents({GetStopEvent()}, 1);
    // The same command goes to the back of the queue without being completed, so its sender keeps
    // waiting for the later attempt. If the queue refuses it, it is completed here, as nothing
    // else would answer that sender. The event wakes the loop for the queued command.
    if (!queues_[kRequestQueue]->Push(owner)) command.Complete(false);
    commandEvent_.Set();
    return;
  }
  // The devices the new detection drops take their polling workers with them.
  std::vector<std::uint32_t> dropped;
  // The handles have to be collected before Clear, since afterwards there is no device left to
  // ask. The callback hears of the dropped ones before the finder starts to report new ones.
  for (const auto& device : detected_.GetDevices()) dropped.push_back(device->GetHandle());
  detected_.Clear();
  DaCallback* callback = callback_.load();
  if (!dropped.empty() && callback != nullptr) callback->OnDaDropDevices(dropped);
  command.Complete(finder_.Start(command.param, &finderCallback_));
}

void DataAccess::Command_RemoveDevice(DaCommandDevice& command) {
  const CTyxDevice* device = FindDevice(command.handle);
  if (device == nullptr) {
    Logger::Log0(Logger::ERROR, "<DataAccess::Command_RemoveDevice> <Not found device>");
    command.Complete(false);
    return;
  }
  // Read before the deletion, because the device pointer must not be used after it and the
  // notification still needs the type.
  const DeviceType kind = device->GetType();
  // A receiver mounted in a hub is found but not removed: it goes with its hub.
  if (!TyxDirectory::DeleteDevice(detected_, monitored_, command.handle)) {
    command.Complete(false);
    return;
  }
  Logger::Log1(Logger::INFO_, "<DataAccess::Command_RemoveDevice> <device[0x%08X]>", command.handle);
  Notify(DaNotifyMessage::kClassDevice, DaNotifyMessage::kUnregistered, kind, command.handle, 0,
         tyxglib::DateTime());
  command.Complete(true);
}

// --- Monitoring -------------------------------------------------------------------

void DataAccess::Command_StartMonitoring(DaCommandDevice& command) {
  DaCallback* callback = callback_.load();
  if (callback == nullptr) {
    command.Complete(false);
    return;
  }
  // The callback loop runs over a copy of the pointers and not over the directory's own container.
  // What the callback returns for a device is ignored, so the command succeeds even with an empty
  // directory.
  std::vector<CTyxDevice*> devices;
  for (const auto& device : monitored_.GetDevices()) devices.push_back(device.get());
  for (CTyxDevice* device : devices) callback->OnDaMonitorDevice(device, false, false);
  command.Complete(true);
}

void DataAccess::Command_MonitorDevice(DaCommandDevice& command) {
  DaCallback* callback = callback_.load();
  // Without a callback the lookup is skipped and the device stays null, so the test below stops
  // before it would use the null callback. A device that is merely detected is not found here and
  // gives false.
  CTyxDevice* device = callback != nullptr ? monitored_.FindTopLevel(command.handle) : nullptr;
  command.Complete(device != nullptr && callback->OnDaMonitorDevice(device, true, true));
}

// --- Address, frequency, hub slots ------------------------------------------------

void DataAccess::Command_ChangeAddress(DaCommandDevice& command) {
  CTyxDevice* device = FindDevice(command.handle);
  if (device == nullptr) {
    Logger::Log0(Logger::ERROR, "<DataAccess::Command_ChangeAddress> <Not found device>");
    command.Complete(false);
    return;
  }
  // The address is changed before the callback runs, so that the worker request is made with a
  // device that already carries the new one.
  device->SetIPAddress(command.ipAddress.c_str());
  if (DaCallback* callback = callback_.load()) callback->OnDaMonitorDevice(device, false, false);
  command.Complete(true);
}

void DataAccess::Command_SetGNXFrequency(DaCommandDevice& command) {
  CTyxDevice* device = FindDevice(command.handle);
  if (device == nullptr || device->GetType() != DT_GNX) {
    Logger::Log0(Logger::ERROR, "<DataAccess::Command_SetGNXFrequency> <Not found device>");
    command.Complete(false);
    return;
  }
  // The type test above is what makes this cast valid. Any channel other than CH_2 is treated as
  // CH_1.
  static_cast<CDeviceGNX*>(device)->SetFrequency(command.channel == CH_2 ? CH_2 : CH_1, command.frequencyMHz);
  command.Complete(true);
}

void DataAccess::Command_ZQ_RemoveReceiver(DaCommandZQ& command) {
  CTyxDevice* device = FindDevice(command.hubHandle);
  if (device == nullptr || device->GetType() != DT_ZQ) {
    Logger::Log0(Logger::ERROR, "<DataAccess::Command_ZQ_RemoveReceiver> <Not found device>");
    command.Complete(false);
    return;
  }
  // Clears the whole hub, whichever slot the command names.
  static_cast<CDeviceZQ*>(device)->DeleteAllSlots();
  command.Complete(true);
}

void DataAccess::Command_ZQ_AddReceiver(DaCommandZQ& command) {
  CTyxDevice* device = FindDevice(command.hubHandle);
  if (device == nullptr || device->GetType() != DT_ZQ) {
    Logger::Log0(Logger::ERROR, "<DataAccess::Command_ZQ_AddReceiver> <Not found device>");
    command.Complete(false);
    return;
  }
  auto* hub = static_cast<CDeviceZQ*>(device);
  // A slot that cannot be added fails the command before the final-slot test, so a failure on the
  // final slot asks for no polling of the hub.
  if (!hub->AddSlot(command.slotIndex, command.model, true, command.ipAddress.c_str())) {
    command.Complete(false);
    return;
  }
  // The client marks its final slot, so polling of the hub starts once with all of them.
  if (command.lastSlot) {
    if (DaCallback* callback = callback_.load()) callback->OnDaMonitorDevice(hub, false, false);
  }
  command.Complete(true);
}

// --- Polling results --------------------------------------------------------------

void DataAccess::Command_UpdateDevice(DaCommandUpdateDevice& command) {
  // Takes the polled copy out of the command, so it is freed when this handler ends, after its
  // values have been merged into the registered or detected device.
  std::unique_ptr<CTyxDevice> polled = std::move(command.polled);
  if (!polled) {
    command.Complete(false);
    return;
  }
  const DeviceType kind = polled->GetType();
  const std::uint32_t handle = polled->GetHandle();
  auto changes = std::make_unique<ModifiedDeviceInfo>(kind, handle, command.mask, command.time);
  // The merge also fills the list of changes. False means that there was nothing to report, and
  // then no notification goes out.
  const bool changed = TyxDirectory::UpdateDevice(detected_, monitored_, *polled, command.mask, *changes);
  if (changed) {
    // The first report of a device wins over its mask and is announced as a detection. Otherwise
    // one basic-info or hub-receiver bit is enough for the broad update, which carries the mask
    // but no single values: MIM_BasicInfo together with other bits still takes that branch. The
    // remaining masks send the collected changes themselves.
    if (command.initialReport) {
      Notify(DaNotifyMessage::kClassDevice, DaNotifyMessage::kDetected, kind, handle, 0, command.time);
    } else if ((command.mask & (MIM_BasicInfo | MIM_ZQReceiver)) != 0) {
      Notify(DaNotifyMessage::kClassDevice, DaNotifyMessage::kAlmostAllUpdate, kind, handle, command.mask,
             command.time);
    } else {
      auto message = std::make_unique<Message>(DaNotifyMessage::kClassDevice, DaNotifyMessage::kSmallUpdate);
      message->Append(std::move(changes));
      PostNotifyMessage(std::move(message));
    }
  }
  command.Complete(changed);
}

void DataAccess::Command_ChangeDeviceDeadOrAlive(DaCommandUpdateAttribute& command) {
  // Registered devices only: a merely detected device has no dead or alive events.
  CTyxDevice* device = monitored_.FindByHandle(command.handle);
  if (device == nullptr) {
    command.Complete(false);
    return;
  }
  device->Alive(command.alive);
  // The recorder is told of receivers only; a hub's change goes no further than the device and the
  // notifications.
  if (device->GetType() == DT_GNX) recorder_.AliveGNX(command.handle, command.alive);
  // A device not yet announced gets its detection notice first, so that listeners know it before
  // they hear that it is alive or dead.
  if (command.unreported) {
    Notify(DaNotifyMessage::kClassDevice, DaNotifyMessage::kDetected, command.type, command.handle, 0,
           command.time);
  }
  Notify(DaNotifyMessage::kClassAttribute, command.alive ? DaNotifyMessage::kAlive : DaNotifyMessage::kDead,
         command.type, command.handle, 0, command.time);
  command.Complete(true);
}

}  // namespace ctyx
