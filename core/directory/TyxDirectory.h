// The engine's store of device objects: an ordered list of devices that it
// owns.  DataAccess keeps two side by side, the detected directory (found by
// discovery or restored from a workspace) and the monitored directory (the
// devices the client registered); a device lives in one of them.  Receivers
// mounted in a hub are owned by the hub's slots and reached through the hub
// by the two lookups.
//
// No lock: every operation runs on the DataAccess thread, or after it has
// stopped.  Devices handed to other threads are always copies.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "devices/model/CTyxDevice.h"
#include "devices/model/TyxTypes.h"

class CGNF3File;

namespace ctyx {

class ModifiedDeviceInfo;

class TyxDirectory {
 public:
  using DeviceList = std::vector<std::unique_ptr<CTyxDevice>>;

  TyxDirectory() = default;
  virtual ~TyxDirectory();
  TyxDirectory(const TyxDirectory&) = delete;
  TyxDirectory& operator=(const TyxDirectory&) = delete;

  // Appends the device and makes this directory its owner; with newHandle it
  // first takes the next handle of the process-wide counter.  On success the
  // directory takes the device out of `device`; false (and `device` keeps
  // it) for a null device or an exhausted handle counter.
  bool Add(std::unique_ptr<CTyxDevice>& device, bool newHandle);
  // Unlinks the first top-level device with the handle; hub-slot receivers
  // are not searched.
  std::unique_ptr<CTyxDevice> Remove(std::uint32_t handle);
  // A top-level device with the handle, or a receiver with it mounted in a
  // hub met on the way.
  CTyxDevice* FindByHandle(std::uint32_t handle) const;
  // A top-level device whose address text equals the text exactly, or a
  // receiver mounted at that address in a hub met on the way.  Null counts
  // as empty text.
  CTyxDevice* FindByIPAddress(const char* ip) const;
  // Top-level devices only.
  CTyxDevice* FindTopLevel(std::uint32_t handle) const;
  void Clear();

  // Copies of the source's devices of one kind, or of every kind for
  // DT_Unknown (4), with their handles and addresses; this directory's
  // devices go first.
  void CopyFrom(const TyxDirectory& source, DeviceType filter);
  void CopyAll(const TyxDirectory& source) { CopyFrom(source, DT_Unknown); }

  // Appends the receivers to record and save: top-level receivers in
  // ascending address order, then each hub's mounted receivers in slot
  // order, hubs in ascending address order.
  void GetReceiverList(std::vector<CTyxDevice*>& out) const;
  // Inserts before the first entry whose address (first octet highest) is
  // strictly greater; unreadable addresses sort as 0xFFFFFFFF.
  static void InsertSortedByIPAddress(CTyxDevice* device, std::vector<CTyxDevice*>& out);

  // On the pair of directories.  Deletes the first top-level device with the
  // handle in the detected directory, else in the monitored one.
  static bool DeleteDevice(TyxDirectory& detected, TyxDirectory& monitored, std::uint32_t handle);
  // Merges a polled copy into the stored device of its handle: the
  // directory its monitoring bit names first, then the other.  A first
  // report (polled bit clear) with basic information replaces the stored
  // contents; any other merges the masked parts and lists each change.
  static bool UpdateDevice(TyxDirectory& detected, TyxDirectory& monitored, const CTyxDevice& polled,
                           std::uint32_t mask, ModifiedDeviceInfo& changes);
  // Moves a top-level detected device to the monitored directory and sets
  // its monitoring bit; its kind is reported through `kind`.
  static bool MoveToMonitored(TyxDirectory& detected, TyxDirectory& monitored, std::uint32_t handle,
                              DeviceType& kind);

  // Appends a record per device, in list order, to the workspace (a hub's
  // with its mounted receivers); a record that its builder refuses is left
  // out.  False only for a null workspace.
  bool ExportAsGNF3Format(CGNF3File* workspace) const;

  std::uint32_t GetFlags() const { return flags_; }
  std::size_t GetCount() const { return devices_.size(); }
  bool IsEmpty() const { return devices_.empty(); }
  const DeviceList& GetDevices() const { return devices_; }

 private:
  // Step 2 of UpdateDevice in one directory.
  bool UpdateOne(const CTyxDevice& polled, std::uint32_t mask, ModifiedDeviceInfo& changes);
  void Append(std::unique_ptr<CTyxDevice> device);

  // Copied by CopyFrom, read by nobody.
  std::uint32_t flags_ = 1;
  DeviceList devices_;
};

}  // namespace ctyx
