/*
 * Carries out one poll of a remote unit. OnPolling picks the reads, and GetSystemVersion and
 * GetCurrentStatus each send a read command, store the reply in the device and pass the changed
 * bits to AddModifiedMask. Both take their reply from GetReplyBuffer, so one reply is stored
 * before the next command goes out. A false result from OnPolling marks the whole poll as failed.
 */
#include "devices/comm/PollingWorkerZSN.h"

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/CommandHelper.h"
#include "devices/model/CDeviceZSN.h"
#include "foundation/Logger.h"

namespace ctyx {

PollingWorkerZSN::PollingWorkerZSN(const CTyxDevice* device) : PollingWorker(device) {}

// Polling has to end while the OnPolling override still exists; once the base destructor runs,
// virtual calls no longer reach this class.
PollingWorkerZSN::~PollingWorkerZSN() { Stop(); }

CDeviceZSN* PollingWorkerZSN::RemoteUnit() const {
  CTyxDevice* device = GetDevice();
  // The kind is tested first because static_cast checks nothing at run time. OnPolling handles the
  // null result; the two read methods dereference it directly and rely on that earlier check.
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
    // The versions come first here, and a failed version exchange skips the status read.
    ok = OnPollingBasicInfo() && GetCurrentStatus();
    if (ok) {
      Logger::Log1(Logger::INFO_, "<PollingWorkerZSN::OnPolling> <Name[%s] IP[%s]>",
                   remote->GetCommonStatus().get_ZSN_NAME().c_str(), GetIPAddress().c_str());
    }
  } else if (ok) {
    ok = GetCurrentStatus();
    if (ok && IsBasicInfoIntervalElapsed()) {
      // The time is set before the read, so a failed read waits a full interval instead of being
      // retried on the next poll. Its result is ignored: the status read alone decides this poll.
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
  // Only an acknowledged reply of the whole size carries the texts; a
  // refusal or another size leaves all three empty (zero bytes read so).
  static constexpr std::uint8_t kNoVersions[CDeviceZSN::kVersionDataSize] = {};
  const bool whole = acknowledged && reply.GetSize() == CDeviceZSN::kVersionDataSize;
  if (acknowledged && !whole) {
    Logger::Log1(Logger::WARN_, "<PollingWorkerZSN::GetSystemVersion> <Invalid version data size[%dbytes]>",
                 static_cast<int>(reply.GetSize()));
  }
  CDeviceZSN* remote = RemoteUnit();
  std::uint32_t changed = 0;
  remote->SetVersionData(whole ? reply.GetData() : kNoVersions, CDeviceZSN::kVersionDataSize, changed);
  AddModifiedMask(changed);
  Logger::Log2(
      Logger::INFO_,
      "<PollingWorkerZSN::GetSystemVersion> <PackageVersion[%s] MainCPUVersion[%s] RmCPUVersion[%s]>",
      remote->GetSystemVersion().c_str(), remote->GetMainCPUVersion().c_str(),
      remote->GetRmCPUVersion().c_str());
  // A refusal or a wrong size also ends here, so the first poll still goes on to the status.
  return true;
}

bool PollingWorkerZSN::GetCurrentStatus() {
  CTyxBuffer& reply = GetReplyBuffer();
  bool acknowledged = false;
  if (!CommandHelper::SendReadCommand(GetConnection(), GetRetryCount(), kReadCurrentStatus, kUnit,
                                      acknowledged, reply, CDeviceZSN::kStatusDataSize, 0)) {
    return false;
  }
  // A refusal fails the poll (the exchange logged it), as does a reply of
  // another size; three such polls in a row close the connection.
  if (!acknowledged) return false;
  std::uint32_t changed = 0;
  if (!RemoteUnit()->SetStatusData(reply.GetData(), reply.GetSize(), changed)) {
    Logger::Log1(Logger::WARN_, "<PollingWorkerZSN::GetCurrentStatus> <Invalid status data size[%dbytes]>",
                 static_cast<int>(reply.GetSize()));
    return false;
  }
  AddModifiedMask(changed);
  return true;
}

}  // namespace ctyx
