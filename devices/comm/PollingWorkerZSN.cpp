#include "devices/comm/PollingWorkerZSN.h"

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/CommandHelper.h"
#include "devices/model/CDeviceZSN.h"
#include "foundation/Logger.h"

namespace ctyx {

PollingWorkerZSN::PollingWorkerZSN(const CTyxDevice* device) : PollingWorker(device) {}

PollingWorkerZSN::~PollingWorkerZSN() { Stop(); }

CDeviceZSN* PollingWorkerZSN::RemoteUnit() const {
  CTyxDevice* device = GetDevice();
  return device != nullptr && device->IsZSN() ? static_cast<CDeviceZSN*>(device) : nullptr;
}

bool PollingWorkerZSN::GetPollingSetting(CDevicePollingSetting& setting) {
  CPollingConfig::GetInstance().Get(DT_ZSN, setting);
  return true;
}

bool PollingWorkerZSN::OnPolling(std::uint64_t pollCounter) {
  CDeviceZSN* remote = RemoteUnit();
  bool ok = remote != nullptr;
  if (ok && pollCounter == 0) {
    ok = OnPollingBasicInfo() && GetCurrentStatus();
    if (ok) {
      Logger::Log1(Logger::INFO_, "<PollingWorkerZSN::OnPolling> <Name[%s] IP[%s]>",
                   remote->GetCommonStatus().get_ZSN_NAME().c_str(), GetIPAddress().c_str());
    }
  } else if (ok) {
    ok = GetCurrentStatus();
    if (ok && IsBasicInfoIntervalElapsed()) {
      SetLastBasicInfoTime();
      OnPollingBasicInfo();
    }
  }
  if (!ok) Logger::Log0(Logger::ERROR, "<PollingWorkerZSN::OnPolling> <IP[%s]>", GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerZSN::OnPollingBasicInfo() {
  Logger::Log2(Logger::INFO_, "<PollingWorkerZSN::OnPollingBasicInfo>");
  if (!GetSystemVersion()) return false;
  SetLastBasicInfoTime();
  return true;
}

bool PollingWorkerZSN::GetSystemVersion() {
  CTyxBuffer& reply = GetReplyBuffer();
  bool acknowledged = false;
  if (!CommandHelper::SendReadCommand(GetConnection(), GetRetryCount(), kReadSystemVersion, kUnit,
                                      acknowledged, reply, CDeviceZSN::kVersionDataSize, 0)) {
    return false;
  }
  if (!acknowledged) {
    // A refusal or a cut reply: the device answered, the stored texts stay.
    Logger::Log1(Logger::WARN_, "<PollingWorkerZSN::GetSystemVersion> <Not acknowledged>");
    return true;
  }
  CDeviceZSN* remote = RemoteUnit();
  std::uint32_t changed = 0;
  if (!remote->SetVersionData(reply.GetData(), reply.GetSize(), changed)) {
    Logger::Log1(Logger::WARN_, "<PollingWorkerZSN::GetSystemVersion> <Invalid version data size[%dbytes]>",
                 static_cast<int>(reply.GetSize()));
    return true;
  }
  AddModifiedMask(changed);
  Logger::Log2(
      Logger::INFO_,
      "<PollingWorkerZSN::GetSystemVersion> <PackageVersion[%s] MainCPUVersion[%s] RmCPUVersion[%s]>",
      remote->GetSystemVersion().c_str(), remote->GetMainCPUVersion().c_str(),
      remote->GetRmCPUVersion().c_str());
  return true;
}

bool PollingWorkerZSN::GetCurrentStatus() {
  CTyxBuffer& reply = GetReplyBuffer();
  bool acknowledged = false;
  if (!CommandHelper::SendReadCommand(GetConnection(), GetRetryCount(), kReadCurrentStatus, kUnit,
                                      acknowledged, reply, CDeviceZSN::kStatusDataSize, 0)) {
    return false;
  }
  if (!acknowledged) {
    Logger::Log1(Logger::WARN_, "<PollingWorkerZSN::GetCurrentStatus> <Not acknowledged>");
    return true;
  }
  std::uint32_t changed = 0;
  if (!RemoteUnit()->SetStatusData(reply.GetData(), reply.GetSize(), changed)) {
    // The unit answered, so it is alive; its name block stays as it was.
    Logger::Log1(Logger::WARN_, "<PollingWorkerZSN::GetCurrentStatus> <Invalid status data size[%dbytes]>",
                 static_cast<int>(reply.GetSize()));
    return true;
  }
  AddModifiedMask(changed);
  return true;
}

}  // namespace ctyx
