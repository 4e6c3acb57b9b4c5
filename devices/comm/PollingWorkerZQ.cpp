#include "devices/comm/PollingWorkerZQ.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/CommandHelper.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceZQ.h"
#include "devices/model/ModifiedInfoMask.h"
#include "foundation/Logger.h"

namespace ctyx {

namespace {

constexpr std::uint8_t kModelCodeZQ10 = 5;

// A reply field as text: up to the first NUL, trailing blanks dropped.
std::string ReplyText(const CTyxBuffer& reply) {
  const auto* data = reinterpret_cast<const char*>(reply.GetData());
  const std::size_t size = reply.GetSize();
  std::string text;
  if (data != nullptr) {
    const void* nul = std::memchr(data, 0, size);
    text.assign(data, nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - data) : size);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

PollingWorkerZQ::PollingWorkerZQ(const CTyxDevice* device) : PollingWorker(device) {}

PollingWorkerZQ::~PollingWorkerZQ() {
  PollingWorkerZQ::Stop();
  std::vector<ChildWorker> children;
  {
    tyxglib::ScopedLock lock(childLock_);
    children.swap(children_);
  }
  // Already stopped; a child still shared by a client goes with its last share.
  children.clear();
}

CDeviceZQ* PollingWorkerZQ::Hub() const {
  CTyxDevice* device = GetDevice();
  return device != nullptr && device->IsZQ() ? static_cast<CDeviceZQ*>(device) : nullptr;
}

bool PollingWorkerZQ::GetPollingSetting(CDevicePollingSetting& setting) {
  CPollingConfig::GetInstance().Get(DT_ZQ, setting);
  return true;
}

// --- Client side ----------------------------------------------------------------

bool PollingWorkerZQ::Start(PollerCallback* callback) {
  if (!PollingWorker::Start(callback)) return false;
  tyxglib::ScopedLock lock(childLock_);
  for (const ChildWorker& child : children_) child->Start(callback);
  return true;
}

bool PollingWorkerZQ::Stop() {
  // The hub thread mounts (starts) children: it ends first.
  PollingWorker::Stop();
  std::vector<ChildWorker> children = GetChildWorkers();
  for (const ChildWorker& child : children) child->Stop();
  return true;
}

void PollingWorkerZQ::SetAlwaysPolling(bool on) {
  // The hub's own flag changes under the list lock too: a mount on the hub
  // thread reads it there, and must not see the old mode after the children
  // have been switched.
  tyxglib::ScopedLock lock(childLock_);
  for (const ChildWorker& child : children_) child->SetAlwaysPolling(on);
  PollingWorker::SetAlwaysPolling(on);
}

PollingWorkerZQ::ChildWorker PollingWorkerZQ::FindWorker(std::uint32_t handle) const {
  tyxglib::ScopedLock lock(childLock_);
  for (const ChildWorker& child : children_) {
    if (child->GetDeviceHandle() == handle) return child;
  }
  return nullptr;
}

std::vector<PollingWorkerZQ::ChildWorker> PollingWorkerZQ::GetChildWorkers() const {
  tyxglib::ScopedLock lock(childLock_);
  return children_;
}

std::size_t PollingWorkerZQ::GetChildWorkerCount() const {
  tyxglib::ScopedLock lock(childLock_);
  return children_.size();
}

// --- Polls --------------------------------------------------------------------

bool PollingWorkerZQ::OnPolling(std::uint64_t pollCounter) {
  CDeviceZQ* hub = Hub();
  bool ok = hub != nullptr;
  if (ok && pollCounter == 0) {
    ok = OnPollingBasicInfo() && GetCurrentStatus() && OnPollingReceiverInfo();
    if (ok) {
      Logger::Log2(Logger::INFO_, "<PollingWorkerZQ::OnPolling> <Name[%s] IP[%s]>",
                   hub->GetCommonStatus().get_ZQ_NAME().c_str(), GetIPAddress().c_str());
    }
  } else if (ok) {
    ok = GetCurrentStatus();
    if (ok) {
      if (IsBasicInfoIntervalElapsed()) {
        SetLastBasicInfoTime();
        OnPollingBasicInfo();
      }
      // Taken before the read, so that a request made during it is kept for the next poll.
      if (receiverInfoRequested_.exchange(false)) {
        Logger::Log1(Logger::INFO_, "<PollingWorkerZQ::OnPolling> <Polling Receiver Info[%s]>",
                     GetIPAddress().c_str());
        OnPollingReceiverInfo();
        AddModifiedMask(MIM_ZQReceiver);
      }
    }
  }
  if (!ok) Logger::Log0(Logger::ERROR, "<PollingWorkerZQ::OnPolling> <IP[%s]>", GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerZQ::OnPollingBasicInfo() {
  Logger::Log2(Logger::INFO_, "<PollingWorkerZQ::OnPollingBasicInfo>");
  CDeviceZQ* hub = Hub();
  bool changed = false;
  Model model = Model::Unknown;
  if (!GetModelCode(model)) return false;
  if (model != hub->GetModel()) {
    hub->SetModel(model);
    changed = true;
  }
  std::string version;
  if (!GetSystemVersion(version)) return false;
  if (version != hub->GetSystemVersion()) {
    hub->SetSystemVersion(version.c_str());
    changed = true;
  }
  if (changed) AddModifiedMask(MIM_BasicInfo);
  SetLastBasicInfoTime();
  return true;
}

bool PollingWorkerZQ::GetModelCode(Model& model) {
  CTyxBuffer& reply = GetReplyBuffer();
  bool acknowledged = false;
  model = Model::Unknown;
  if (!CommandHelper::SendReadCommand(GetConnection(), GetRetryCount(), kReadModelCode, kUnit, acknowledged,
                                      reply, kModelReplySize, 0)) {
    return false;
  }
  if (!acknowledged || reply.IsEmpty()) return true;
  const std::uint8_t code = reply.GetData()[0];
  if (code == kModelCodeZQ10) {
    model = Model::ZQ_10;
    Logger::Log2(Logger::INFO_, "<PollingWorkerZQ::GetModelCode> <MODEL: ZQ-10>");
  } else {
    Logger::Log1(Logger::WARN_, "<PollingWorkerZQ::GetModelCode> <MODEL: Unknown(0x%02X)>", code);
  }
  return true;
}

bool PollingWorkerZQ::GetSystemVersion(std::string& version) {
  CTyxBuffer& reply = GetReplyBuffer();
  bool acknowledged = false;
  if (!CommandHelper::SendReadCommand(GetConnection(), GetRetryCount(), kReadSystemVersion, kUnit,
                                      acknowledged, reply, kVersionReplySize, 0)) {
    return false;
  }
  // Whatever the hub answered, a refusal too, is its version text.
  version = ReplyText(reply);
  Logger::Log2(Logger::INFO_, "<PollingWorkerZQ::GetSystemVersion> <System Version: %s>", version.c_str());
  return true;
}

bool PollingWorkerZQ::GetCurrentStatus() {
  CTyxBuffer& reply = GetReplyBuffer();
  bool acknowledged = false;
  if (!CommandHelper::SendReadCommand(GetConnection(), GetRetryCount(), kReadCurrentStatus, kUnit,
                                      acknowledged, reply, kStatusReplySize, 0)) {
    return false;
  }
  // Exactly the status size is the hub's status, acknowledged or refused;
  // any other size fails the poll, so three in a row close the connection.
  if (reply.GetSize() != kStatusReplySize) {
    Logger::Log1(Logger::WARN_, "<PollingWorkerZQ::GetCurrentStatus> <Invalid status data size[%dbytes]>",
                 static_cast<int>(reply.GetSize()));
    return false;
  }
  std::uint32_t changed = 0;
  if (!Hub()->SetStatusData(reply.GetData(), reply.GetSize(), changed)) return false;
  AddModifiedMask(changed);
  return true;
}

// --- Slots and child workers --------------------------------------------------

bool PollingWorkerZQ::OnPollingReceiverInfo() {
  CTyxBuffer& reply = GetReplyBuffer();
  bool acknowledged = false;
  if (!CommandHelper::SendReadCommand(GetConnection(), GetRetryCount(), kReadReceiverInfo, kUnit,
                                      acknowledged, reply, kReceiverInfoReplySize, 0)) {
    return false;
  }
  // A refusal carries no slot table, and a table too short for one slot is
  // no news: the slots stay as they are.
  if (!acknowledged || reply.GetSize() < kMinReceiverInfoSize) return true;
  // The hub sends the 16 bytes of its three slots.  A longer table, or one
  // whose count promises more slots than its bytes hold, is refused whole:
  // one reply must not make the engine start workers by the hundred.
  const std::uint32_t size = reply.GetSize();
  const std::uint32_t count = reply.GetData()[0];
  if (size > kReceiverInfoReplySize || 1 + count * kReceiverInfoEntrySize > size) {
    Logger::Log1(Logger::WARN_,
                 "<PollingWorkerZQ::OnPollingReceiverInfo> <Invalid receiver information[%ubytes] RECEIVER "
                 "NUM[%u]>",
                 size, count);
    return true;
  }

  CDeviceZQ* hub = Hub();
  if (!hub->IsEqualSlotInfo(reply)) {
    std::vector<std::string> removed;
    if (hub->CreateSlot(reply, removed)) {
      RemoveLeftReceivers();
    } else {
      OnRemoveAllReceivers();
    }
    AddModifiedMask(MIM_ZQReceiver);
  }
  mountPending_ = true;
  return true;
}

void PollingWorkerZQ::OnPollReported() {
  // The receivers' workers start once the poll that read their slots has been
  // reported: the hub's new slots reach its client before any report of a
  // receiver in them, which would find no stored receiver and be lost.
  if (!mountPending_) return;
  mountPending_ = false;
  const CDeviceZQ* hub = Hub();
  for (int i = 0; i < hub->GetSlotCount(); ++i) {
    const CDeviceGNX* receiver = hub->GetMountedReceiver(i);
    if (receiver != nullptr && receiver->IsAvailable()) OnMountReceiver(*receiver);
  }
}

void PollingWorkerZQ::RemoveLeftReceivers() {
  // Matched by handle: a receiver kept in its slot or moved to another one
  // has the same handle and keeps its worker; a new receiver at an address
  // that left gets a new handle and so a new worker.
  const CDeviceZQ* hub = Hub();
  std::vector<ChildWorker> removed;
  {
    tyxglib::ScopedLock lock(childLock_);
    auto stays = [hub](const ChildWorker& child) {
      const CDeviceGNX* receiver = hub->FindReceiver(child->GetDeviceHandle());
      return receiver != nullptr && receiver->IsAvailable();
    };
    auto it = std::stable_partition(children_.begin(), children_.end(), stays);
    removed.assign(std::make_move_iterator(it), std::make_move_iterator(children_.end()));
    children_.erase(it, children_.end());
  }
  StopRemoved(removed);
}

void PollingWorkerZQ::OnRemoveAllReceivers() {
  CDeviceZQ* hub = Hub();
  if (hub->GetSlotCount() > 0) {
    Logger::Log1(Logger::INFO_, "<PollingWorkerZQ::OnRemoveAllReceivers>");
  }
  // Slots and the stored slot table together, so that the same table read
  // again rebuilds them.
  hub->CleanupSlot();
  std::vector<ChildWorker> removed;
  {
    tyxglib::ScopedLock lock(childLock_);
    removed.swap(children_);
  }
  StopRemoved(removed);
}

void PollingWorkerZQ::StopRemoved(std::vector<ChildWorker>& removed) {
  for (const ChildWorker& child : removed) {
    child->Stop();
    Logger::Log1(Logger::INFO_, "<PollingWorkerZQ::RemoveGNXPollingWorker> <IP[%s]>",
                 child->GetIPAddress().c_str());
  }
  removed.clear();
}

void PollingWorkerZQ::OnMountReceiver(const CDeviceGNX& receiver) {
  tyxglib::ScopedLock lock(childLock_);
  ChildWorker child;
  for (const ChildWorker& c : children_) {
    if (c->GetDeviceHandle() == receiver.GetHandle()) {
      child = c;
      break;
    }
  }
  if (!child) {
    child = std::make_shared<PollingWorkerGNX>(&receiver);
    if (child->GetDeviceGNX() == nullptr) return;
    children_.push_back(child);
  }
  if (child->IsRunning()) {
    // Mounted again: its next poll reports as a first one.
    child->ResetPollingCounter();
  } else if (!child->Start(GetCallback(), IsAlwaysPolling())) {
    // It stays in the list, stopped, and is tried again at the next slot read.
    Logger::Log0(Logger::ERROR, "<Poller::OnMountReceiver> <Failed to start GNX polling worker[%s].>",
                 receiver.GetIPAddress().c_str());
    return;
  } else {
    Logger::Log1(Logger::INFO_, "<PollingWorkerZQ::OnMountReceiver> <Address[%s]>",
                 receiver.GetIPAddress().c_str());
  }
  if (IsAlwaysPolling()) child->SetAlwaysPolling(true);
}

// --- Commands -----------------------------------------------------------------

bool PollingWorkerZQ::RunWrite(const EthernetCommandPtr& command) {
  if (command->GetPayload().IsEmpty()) return false;  // the payload could not be allocated
  return SendCommand(command) && command->GetResult();
}

bool PollingWorkerZQ::WriteByte(std::uint8_t command, std::uint8_t value) {
  return RunWrite(std::make_shared<EthernetCommand>(EthernetCommand::kWrite, command, kUnit, value, 0, 1));
}

void PollingWorkerZQ::LogCommand(bool ok, const char* member, const char* detailFormat, ...) {
  char detail[256];
  va_list args;
  va_start(args, detailFormat);
  std::vsnprintf(detail, sizeof detail, detailFormat, args);
  va_end(args);
  if (ok) {
    Logger::Log1(Logger::INFO_, "<PollingWorkerZQ::%s> %s", member, detail);
  } else {
    Logger::Log0(Logger::ERROR, "<PollingWorkerZQ::%s> %s", member, detail);
  }
}

bool PollingWorkerZQ::cmd_ANT_ATT(AntAtt a, AntAtt b) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)};
  CTyxBuffer payload;
  const bool ok = payload.Set(bytes, sizeof bytes) &&
                  RunWrite(std::make_shared<EthernetCommand>(kCmdAntAtt, kUnit, payload, 0));
  LogCommand(ok, "cmd_ANT_ATT", "<a[%d] b[%d] IP[%s]>", static_cast<int>(a), static_cast<int>(b),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerZQ::cmd_ANT_DC_OUTPUT(AntDcOut value) {
  const bool ok = WriteByte(kCmdAntDcOutput, static_cast<std::uint8_t>(value));
  LogCommand(ok, "cmd_ANT_DC_OUTPUT", "<ANT DC OUTPUT[%d] IP[%s]>", static_cast<int>(value),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerZQ::cmd_ANALOG_OUTPUT_LEVEL(AnalogOutputLevel level) {
  const bool ok = WriteByte(kCmdAnalogOutputLevel, static_cast<std::uint8_t>(level));
  LogCommand(ok, "cmd_ANALOG_OUTPUT_LEVEL", "<ANALOG OUTPUT LEVEL[%d] IP[%s]>", static_cast<int>(level),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerZQ::cmd_AES_EBU_LVL_MIC(ModeAESEBU mode) {
  const bool ok = WriteByte(kCmdAesEbuLvlMic, static_cast<std::uint8_t>(mode));
  LogCommand(ok, "cmd_AES_EBU_LVL_MIC", "<AES/EBU[%d] IP[%s]>", static_cast<int>(mode),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerZQ::cmd_WORD_SYNC_SOURCE(WordSyncSource source) {
  const bool ok = WriteByte(kCmdWordSyncSource, static_cast<std::uint8_t>(source));
  LogCommand(ok, "cmd_WORD_SYNC_SOURCE", "<WORD SYNC SOURCE[%d] IP[%s]>", static_cast<int>(source),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerZQ::cmd_HP_MONITOR_MODE(HpMonitorMode mode) {
  const bool ok = WriteByte(kCmdHpMonitorMode, static_cast<std::uint8_t>(mode));
  LogCommand(ok, "cmd_HP_MONITOR_MODE", "<HP MONITOR MODE[%d] IP[%s]>", static_cast<int>(mode),
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerZQ::cmd_ZQ_NAME(const char* name) {
  const char* text = name != nullptr ? name : "";
  std::uint8_t bytes[kZQNameSize];
  std::memset(bytes, ' ', sizeof bytes);
  std::memcpy(bytes, text, std::min<std::size_t>(std::strlen(text), kZQNameSize));
  CTyxBuffer payload;
  const bool ok = payload.Set(bytes, sizeof bytes) &&
                  RunWrite(std::make_shared<EthernetCommand>(kCmdZQName, kUnit, payload, 0));
  LogCommand(ok, "cmd_ZQ_NAME", "<Name[%s] IP[%s]>", text, GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerZQ::cmd_ALERT_FUNCTION_SETTING(const tagGNXAlertFunctionSetting& setting) {
  CTyxBuffer payload;
  const bool ok = payload.Set(&setting, sizeof setting) &&
                  RunWrite(std::make_shared<EthernetCommand>(kCmdAlertFunctionSetting, kUnit, payload, 0));
  LogCommand(ok, "cmd_ALERT_FUNCTION_SETTING", "<IP[%s]>", GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerZQ::cmd_SELECT_MONITOR(std::uint8_t setting) {
  const bool ok = WriteByte(kCmdSelectMonitor, setting);
  LogCommand(ok, "cmd_SELECT_MONITOR", "<HP MONITOR SETTING[0x%02X] IP[%s]>", setting,
             GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerZQ::cmd_QL_SENSITIVITY(QL_Sensitivity value) {
  const bool ok = WriteByte(kCmdQLSensitivity, static_cast<std::uint8_t>(value));
  LogCommand(ok, "cmd_QL_SENSITIVITY", "<QL SENSITIVITY[0x%02X] IP[%s]>", static_cast<unsigned>(value),
             GetIPAddress().c_str());
  return ok;
}

}  // namespace ctyx
