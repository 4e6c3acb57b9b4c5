// The proxy's lifetime: creating and releasing the engine and the callback
// object, on-line and off-line, detection, and what reaches the host of
// devices and their pending updates.
#include <cstdint>
#include <memory>

#include "bridge/CParamConverter.h"
#include "bridge/CTessalyEngineCallbackImpl.h"
#include "bridge/CTessalyEngineProxy.h"
#include "core/engine/CTessalyEngine.h"
#include "devices/comm/CDeviceFinderParam.h"
#include "devices/comm/CDevicePollingSetting.h"
#include "devices/comm/CPollingConfig.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/CTyxDevice.h"
#include "devices/model/ModifiedValue.h"
#include "devices/model/tagGNXAlertFunctionSetting.h"

namespace CorvaneTessalyEngine {

namespace {

// Carries one host polling row over to the engine's setting. Two fields change their names on the
// way: Timeout becomes the wait-response time-out and RetryCount the request retry count, so match
// them by meaning when a field is added.
ctyx::CDevicePollingSetting ToEngine(const DevicePollingSetting& row) {
  ctyx::CDevicePollingSetting setting;
  setting.SetBasicInfoPollingInterval(static_cast<std::uint32_t>(row.get_BasicInfoPollingInterval()));
  setting.SetStatusPollingInterval(static_cast<std::uint32_t>(row.get_StatusPollingInterval()));
  setting.SetWaitResponseTimeout(static_cast<std::uint32_t>(row.get_Timeout()));
  setting.SetRequestRetryCount(static_cast<std::uint32_t>(row.get_RetryCount()));
  return setting;
}

}  // namespace

// Runs the same teardown as an explicit Uninitialize. Doing both does no harm, because the first
// run leaves both pointers null.
CTessalyEngineProxy::~CTessalyEngineProxy() { Uninitialize(); }

// Builds the engine and its callback object and starts the engine with them. The engine gets a raw
// pointer to the callback object while the proxy keeps ownership of both.
bool CTessalyEngineProxy::Initialize(TypeOfLocation location, const char* path, const PollingConfig& config) {
  // One engine per proxy. The test looks at the pointer and not at success: when the engine's own
  // Initialize returns false both objects stay, and another attempt needs Uninitialize first.
  if (m_pEngine != nullptr) return false;
  const ctyx::Location engineLocation = CParamConverter::ConvertLocation(location);
  m_pEngine = new CTessalyEngine();
  m_pCallback = new CTessalyEngineCallbackImpl();
  ctyx::CPollingConfig engineConfig;
  // Each device type has its own row, so a GNX receiver can be polled at another rate than a QH
  // charger.
  engineConfig.Set(ctyx::DT_GNX, ToEngine(config.get_GNX()));
  engineConfig.Set(ctyx::DT_ZSN, ToEngine(config.get_ZSN()));
  engineConfig.Set(ctyx::DT_ZQ, ToEngine(config.get_ZQ()));
  engineConfig.Set(ctyx::DT_QH, ToEngine(config.get_QH()));
  return m_pEngine->Initialize(engineLocation, path, engineConfig, m_pCallback);
}

// Can be called at any time, also twice or without Initialize: deleting a null pointer does
// nothing, and the answer is true in every case.
bool CTessalyEngineProxy::Uninitialize() {
  // The engine first: its destructor stops every thread that could still
  // call into the callback object.
  delete m_pEngine;
  // Nulled so that the guards in the other members refuse from here on and Initialize can build a
  // new pair.
  m_pEngine = nullptr;
  delete m_pCallback;
  m_pCallback = nullptr;
  return true;
}

bool CTessalyEngineProxy::OnLine() {
  if (m_pEngine == nullptr) return false;
  // Opened before the engine goes on-line, so that updates from the first polls already find the
  // callback object taking them.
  if (m_pCallback != nullptr) m_pCallback->Open();
  return m_pEngine->OnLine();
}

bool CTessalyEngineProxy::OffLine() {
  if (m_pEngine == nullptr) return false;
  // The reverse order of OnLine: the engine goes off-line first, then the callback object is
  // closed and emptied. The result is held back because the clean-up runs whether or not the
  // engine agreed.
  const bool result = m_pEngine->OffLine();
  if (m_pCallback != nullptr) m_pCallback->CloseAndCleanup();
  return result;
}

bool CTessalyEngineProxy::StartLogger(const char* path, int level) {
  // Goes to the engine class and not to an instance, so logging can start before Initialize and
  // end after Uninitialize.
  return CTessalyEngine::StartLogger(path, level);
}

void CTessalyEngineProxy::EndLogger() { CTessalyEngine::EndLogger(); }

// Starts a search over the host's network segments. A search without a segment is refused, as is
// one without an engine.
bool CTessalyEngineProxy::DetectDevice(const DeviceFinderParam& param) {
  if (m_pEngine == nullptr || param.get_CountNetworkSegment() == 0) return false;
  // A negative time-out would make the finder wait for weeks.
  if (param.get_WaitResponseTimeout() < 0) return false;
  ctyx::CDeviceFinderParam engineParam;
  engineParam.FindZQ(param.get_FindZQ());
  engineParam.SetRepeatCount(param.get_RepeatCount());
  // The check above makes this cast hold: -1 would become 4294967295 here. Zero passes the check
  // and is handed on.
  engineParam.SetWaitResponseTimeout(static_cast<std::uint32_t>(param.get_WaitResponseTimeout()));
  for (std::int32_t i = 0; i < param.get_CountNetworkSegment(); ++i) {
    // Address and mask are read at the same index, so entry i of both lists describes one segment.
    engineParam.AddNetworkSegment(param.GetAtIPAddress(i).c_str(), param.GetAtSubnetMask(i).c_str());
  }
  return m_pEngine->DetectDevice(engineParam);
}

std::unique_ptr<TyxDevice> CTessalyEngineProxy::GetDevice(std::uint32_t handle) {
  if (m_pEngine == nullptr) return nullptr;
  // The engine hands over an object that this method owns. The host's device is built from it
  // before it is destroyed at the return.
  const std::unique_ptr<ctyx::CTyxDevice> device(m_pEngine->GetDevice(handle));
  return device != nullptr ? CreateDevice(*device) : nullptr;
}

// Hands the host the pending updates of one device. Without a callback object, or without a record
// for the handle, the result is an empty update list and not an error.
DeviceUpdateInfomation CTessalyEngineProxy::GetDeviceUpdateInfo(std::uint32_t handle) {
  if (m_pCallback == nullptr) return DeviceUpdateInfomation();
  const std::unique_ptr<nativeHelper::DeviceUpdateInfo> record = m_pCallback->TakeOutDeviceUpdateInfo(handle);
  return record != nullptr ? CreateDeviceUpdateInfomation(*record) : DeviceUpdateInfomation();
}

DeviceUpdateInfomation CTessalyEngineProxy::CreateDeviceUpdateInfomation(
    const nativeHelper::DeviceUpdateInfo& record) {
  DeviceUpdateInfomation result;
  nativeHelper::DeviceUpdateInfo::Position pos = record.GetHeadUpdateInfoPos();
  // The call both returns the element and moves the position on; nothing else in the loop does. A
  // null element ends it, so a record without elements gives an empty result.
  while (const nativeHelper::DeviceElement* element = record.GetNextUpdateInfo(pos)) {
    DeviceUpdateValue value;
    value.set_XPath(element->GetXPath());
    const ctyx::ModifiedValue& modified = element->GetValue();
    if (modified.IsString()) {
      value.set_ValueString(modified.Get());
    } else {
      // Integers as they are, a float truncated, a bool 0 or 1.
      value.set_ValueInteger(modified.GetValueAsInt32());
    }
    result.Add(value);
  }
  return result;
}

bool CTessalyEngineProxy::RegisterDevice(TypeOfDevice type, TypeOfModel model, const char* ipAddress) {
  if (m_pEngine == nullptr) return false;
  // This overload describes a device by type, model and address; the one below takes the handle of
  // a device.
  return m_pEngine->RegisterDevice(CParamConverter::ConvertDeviceType(type),
                                   CParamConverter::ConvertModel(model), ipAddress);
}

bool CTessalyEngineProxy::RegisterDevice(std::uint32_t handle) {
  return m_pEngine != nullptr && m_pEngine->RegisterDevice(handle);
}

bool CTessalyEngineProxy::UnregisterDevice(std::uint32_t handle) {
  return m_pEngine != nullptr && m_pEngine->UnregisterDevice(handle);
}

bool CTessalyEngineProxy::StartMonitor(std::uint32_t handle) {
  if (m_pEngine == nullptr) return false;
  // A watched device is polled off-line too: its updates are kept again.
  if (m_pCallback != nullptr) m_pCallback->Open();
  return m_pEngine->StartMonitor(handle);
}

ctyx::tagGNXAlertFunctionSetting CTessalyEngineProxy::AlertFunctionRecordFor(
    std::uint32_t handle, const AlertFunctionSetting& afs) {
  // The host's class carries the first eight bytes only; the rest is sent
  // as the device has it (zeros without a stored device).
  ctyx::tagGNXAlertFunctionSetting record{};
  // Needs an engine: both callers test the pointer before they come here. The stored device is
  // fetched for its current record, which supplies the bytes the host cannot express.
  const std::unique_ptr<ctyx::CTyxDevice> device(m_pEngine->GetDevice(handle));
  if (device != nullptr && device->IsGNX()) {
    // The IsGNX test is what makes this downcast valid, as IsZQ does in the other branch. The
    // branch follows the stored device and not the command that was called.
    record = static_cast<const ctyx::CDeviceGNX&>(*device).GetCommonStatus().get_ALERT_FUNCTION_SETTING();
  } else if (device != nullptr && device->IsZQ()) {
    record = static_cast<const ctyx::CDeviceZQ&>(*device).GetCommonStatus().get_ALERT_FUNCTION_SETTING();
  }
  // Must come after the device's record is copied in; the other way round the copy would overwrite
  // the host's values.
  SetAlertFunctionSetting(afs, record);
  return record;
}

bool CTessalyEngineProxy::gnx_ALERT_FUNCTION_SETTING(std::uint32_t handle, const AlertFunctionSetting& afs) {
  if (m_pEngine == nullptr) return false;
  return m_pEngine->gnx_ALERT_FUNCTION_SETTING(handle, AlertFunctionRecordFor(handle, afs));
}

bool CTessalyEngineProxy::zq_ALERT_FUNCTION_SETTING(std::uint32_t handle, const AlertFunctionSetting& afs) {
  if (m_pEngine == nullptr) return false;
  return m_pEngine->zq_ALERT_FUNCTION_SETTING(handle, AlertFunctionRecordFor(handle, afs));
}

}  // namespace CorvaneTessalyEngine
