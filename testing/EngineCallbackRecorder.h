// A CTessalyEngineCallback for tests of the engine façade: it records every
// call with its arguments and the calling thread, lets a test wait for a
// condition over the record, and can run a hook on the calling thread (to
// call back into the engine as a client would).  Header only: the
// simulator library does not link the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/engine/CTessalyEngineCallback.h"
#include "devices/model/ModifiedValue.h"
#include "foundation/TyxThread.h"
#include "testing/CallLog.h"

namespace tessaly::testing {

struct EngineEvent {
  // The callback slots, in their order.
  enum Slot {
    kBeginDetect,
    kDetectProgress,
    kEndDetect,
    kBeginRestore,
    kEndRestore,
    kDetect,
    kRegister,
    kUnregister,
    kUnregisterAll,
    kAlmostAll,
    kSmall,
    kFirstPolling,
    kDeadOrAlive,
    kBeginSave,
    kSaveProgress,
    kEndSave,
  };
  Slot slot = kBeginDetect;
  ctyx::DeviceType type = ctyx::DT_Unknown;
  std::uint32_t handle = 0;
  int a = 0;  // step, index
  int b = 0;  // total, count
  std::uint32_t mask = 0;
  std::string path;
  ctyx::ModifiedValue value;
  bool flag = false;  // last, alive
  std::uint32_t thread = 0;
};

class EngineCallbackRecorder : public CTessalyEngineCallback {
 public:
  using Events = CallLog<EngineEvent>::Calls;
  using Hook = CallLog<EngineEvent>::Action;

  void OnBeginDetectDevice() override { Add(Make(EngineEvent::kBeginDetect)); }
  void OnDetectDeviceProgress(int step, int total) override {
    EngineEvent e = Make(EngineEvent::kDetectProgress);
    e.a = step;
    e.b = total;
    Add(e);
  }
  void OnEndDetectDevice() override { Add(Make(EngineEvent::kEndDetect)); }
  void OnBeginRegisterLoadedDevice() override { Add(Make(EngineEvent::kBeginRestore)); }
  void OnEndRegisterLoadedDevice() override { Add(Make(EngineEvent::kEndRestore)); }
  void OnDetectDevice(ctyx::DeviceType type, std::uint32_t handle) override {
    Add(Make(EngineEvent::kDetect, type, handle));
  }
  void OnRegisterDevice(ctyx::DeviceType type, std::uint32_t handle) override {
    Add(Make(EngineEvent::kRegister, type, handle));
  }
  void OnUnregisterDevice(ctyx::DeviceType type, std::uint32_t handle) override {
    Add(Make(EngineEvent::kUnregister, type, handle));
  }
  void OnUnregisterDeviceAll() override { Add(Make(EngineEvent::kUnregisterAll)); }
  void OnUpdateDeviceAlmostAll(ctyx::DeviceType type, std::uint32_t handle, std::uint32_t mask) override {
    EngineEvent e = Make(EngineEvent::kAlmostAll, type, handle);
    e.mask = mask;
    Add(e);
  }
  void OnUpdateDeviceSmall(ctyx::DeviceType type, std::uint32_t handle, const char* path,
                           const ctyx::ModifiedValue& value, bool last) override {
    EngineEvent e = Make(EngineEvent::kSmall, type, handle);
    e.path = path != nullptr ? path : "";
    e.value = value;
    e.flag = last;
    Add(e);
  }
  void OnFirstPolling(std::uint32_t handle) override {
    Add(Make(EngineEvent::kFirstPolling, ctyx::DT_Unknown, handle));
  }
  void OnChangeDeviceDeadOrAlive(bool alive, ctyx::DeviceType type, std::uint32_t handle) override {
    EngineEvent e = Make(EngineEvent::kDeadOrAlive, type, handle);
    e.flag = alive;
    Add(e);
  }
  void OnBeginSaveSRDFile() override { Add(Make(EngineEvent::kBeginSave)); }
  void OnSaveSRDFileProgress(int index, int count) override {
    EngineEvent e = Make(EngineEvent::kSaveProgress);
    e.a = index;
    e.b = count;
    Add(e);
  }
  void OnEndSaveSRDFile() override { Add(Make(EngineEvent::kEndSave)); }

  // Runs on the calling engine thread after the event is recorded.
  void SetHook(Hook hook) { log_.SetAction(std::move(hook)); }

  Events Snapshot() const { return log_.Snapshot(); }
  std::vector<EngineEvent> Of(EngineEvent::Slot slot) const {
    return log_.Of([slot](const EngineEvent& e) { return e.slot == slot; });
  }
  // Events of the slot, of one device handle (0: any).
  std::size_t Count(EngineEvent::Slot slot, std::uint32_t handle = 0) const {
    return log_.Count(Matches(slot, handle));
  }
  bool WaitUntil(const std::function<bool(const Events&)>& predicate, std::uint32_t timeoutMs) const {
    return log_.WaitUntil(predicate, timeoutMs);
  }
  bool WaitFor(EngineEvent::Slot slot, std::size_t count, std::uint32_t timeoutMs,
               std::uint32_t handle = 0) const {
    return log_.WaitFor(Matches(slot, handle), count, timeoutMs);
  }
  void Clear() { log_.Clear(); }

 private:
  static EngineEvent Make(EngineEvent::Slot slot, ctyx::DeviceType type = ctyx::DT_Unknown,
                          std::uint32_t handle = 0) {
    EngineEvent e;
    e.slot = slot;
    e.type = type;
    e.handle = handle;
    e.thread = tyxglib::CurrentThreadId();
    return e;
  }
  static std::function<bool(const EngineEvent&)> Matches(EngineEvent::Slot slot, std::uint32_t handle) {
    return [slot, handle](const EngineEvent& e) {
      return e.slot == slot && (handle == 0 || e.handle == handle);
    };
  }
  void Add(const EngineEvent& e) { log_.Add(e); }

  CallLog<EngineEvent> log_;
};

}  // namespace tessaly::testing
