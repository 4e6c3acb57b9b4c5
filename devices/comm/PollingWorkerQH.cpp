/*
 * Turns each poll into reads whose replies go into the worker's copy of the charger, and each
 * setting command into one queued write. The base class calls OnPolling with a counter; 0 means
 * that nothing has been read yet, so version and status must both be answered, while later polls
 * stand or fall with the status alone. The two reads share one reply buffer, so each reply is
 * stored before the next read starts, and the parts that changed are gathered with
 * AddModifiedMask. The commands do not touch the copy.
 */
#include "devices/comm/PollingWorkerQH.h"

#include <memory>

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/CommandHelper.h"
#include "devices/model/CDeviceQH.h"
#include "devices/model/ModifiedInfoMask.h"
#include "foundation/Logger.h"

namespace ctyx {

namespace {

// Queues the write on the worker and waits for it; true when acknowledged.
bool RunWrite(PollingWorker& worker, const EthernetCommandPtr& command) {
  if (command->GetPayload().IsEmpty()) return false;  // the payload could not be allocated
  // The order matters: the result is looked at only after SendCommand has reported that the wait
  // ended well.
  return worker.SendCommand(command) && command->GetResult();
}

}  // namespace

PollingWorkerQH::PollingWorkerQH(const CTyxDevice* device) : PollingWorker(device) {}

// Ends polling while this class is still whole. After this destructor a running poll would call
// OnPolling on an object that is no longer a PollingWorkerQH.
PollingWorkerQH::~PollingWorkerQH() { Stop(); }

// Null when there is no device or it is not a charger. OnPolling makes that check once; the two
// read methods use the pointer unchecked and so may be called only after it.
CDeviceQH* PollingWorkerQH::Charger() const {
  CTyxDevice* device = GetDevice();
  return device != nullptr && device->IsQH() ? static_cast<CDeviceQH*>(device) : nullptr;
}

bool PollingWorkerQH::GetPollingSetting(CDevicePollingSetting& setting) {
  CPollingConfig::GetInstance().Get(DT_QH, setting);
  return true;
}

bool PollingWorkerQH::OnPolling(std::uint64_t pollCounter) {
  CDeviceQH* charger = Charger();
  bool ok = charger != nullptr;
  if (ok && pollCounter == 0) {
    ok = OnPollingBasicInfo() && GetCurrentStatus();
    if (ok) {
      // The name is part of the status, so it can be logged only after both reads.
      Logger::Log1(Logger::INFO_, "<PollingWorkerQH::OnPolling> <Name[%s] IP[%s]>",
                   charger->GetCommonStatus().get_QH_NAME().c_str(), GetIPAddress().c_str());
    }
  } else if (ok) {
    ok = GetCurrentStatus();
    if (ok && IsBasicInfoIntervalElapsed()) {
      // The time is moved on before the read and the result is ignored. An unanswered version read
      // therefore does not fail the poll, and it is tried again a whole interval later, not at the
      // next poll: with 3600 seconds, an hour later.
      SetLastBasicInfoTime();
      OnPollingBasicInfo();
    }
  }
  if (!ok) Logger::Log0(Logger::ERROR, "<PollingWorkerQH::OnPolling> <IP[%s]>", GetIPAddress().c_str());
  return ok;
}

bool PollingWorkerQH::OnPollingBasicInfo() {
  Logger::Log2(Logger::INFO_, "<PollingWorkerQH::OnPollingBasicInfo>");
  if (!GetSystemVersion()) return false;
  SetLastBasicInfoTime();
  return true;
}

bool PollingWorkerQH::GetSystemVersion() {
  CTyxBuffer& reply = GetReplyBuffer();
  bool acknowledged = false;
  if (!CommandHelper::SendReadCommand(GetConnection(), GetRetryCount(), kReadSystemVersion, kUnit,
                                      acknowledged, reply, CDeviceQH::kVersionDataSize, 0)) {
    return false;
  }
  // Whatever the charger answered, a refusal too, is its version text.
  std::uint32_t changed = 0;
  Charger()->SetVersionData(reply.GetData(), reply.GetSize(), changed);
  AddModifiedMask(changed);
  Logger::Log2(Logger::INFO_, "<PollingWorkerQH::GetSystemVersion> <System Version: %s>",
               Charger()->GetSystemVersion().c_str());
  return true;
}

bool PollingWorkerQH::GetCurrentStatus() {
  CTyxBuffer& reply = GetReplyBuffer();
  bool acknowledged = false;
  if (!CommandHelper::SendReadCommand(GetConnection(), GetRetryCount(), kReadCurrentStatus, kUnit,
                                      acknowledged, reply, CDeviceQH::kStatusDataSize, 0)) {
    return false;
  }
  // A reply of another size still counts as read: the status takes fresh
  // records (zero bytes are the records as constructed) and reports every
  // part that differs from them.
  static constexpr std::uint8_t kFreshRecords[CDeviceQH::kStatusDataSize] = {};
  const bool whole = reply.GetSize() == CDeviceQH::kStatusDataSize;
  if (!whole) {
    Logger::Log1(Logger::WARN_, "<PollingWorkerQH::GetCurrentStatus> <Invalid status data size[%dbytes]>",
                 static_cast<int>(reply.GetSize()));
  }
  std::uint32_t changed = 0;
  // Pointer and size must agree: for a 100-byte reply the constant block is passed, not the
  // buffer, as 128 bytes are read from it.
  Charger()->SetStatusData(whole ? reply.GetData() : kFreshRecords, CDeviceQH::kStatusDataSize, changed);
  AddModifiedMask(changed);
  return true;
}

// The mode is sent as one byte holding the enumerator's own value, so SLOW goes out as 1.
bool PollingWorkerQH::cmd_CHARGE_MODE(QHChargeMode mode) {
  const int value = static_cast<int>(mode);
  if (mode == QHChargeMode::Unknown) {
    Logger::Log1(Logger::MINOR, "<PollingWorkerQH::cmd_CHARGE_MODE> <Invalid CHARGE_MODE[%d]>", value);
    return false;
  }
  auto command = std::make_shared<EthernetCommand>(EthernetCommand::kWrite, kCmdChargeMode, kUnit,
                                                   static_cast<std::uint8_t>(value), 0, 1);
  const bool ok = RunWrite(*this, command);
  if (ok) {
    Logger::Log1(Logger::INFO_, "<PollingWorkerQH::cmd_CHARGE_MODE> <CHARGE_MODE[%d] IP[%s]>", value,
                 GetIPAddress().c_str());
  } else {
    Logger::Log0(Logger::ERROR, "<PollingWorkerQH::cmd_CHARGE_MODE> <CHARGE_MODE[%d] IP[%s]>", value,
                 GetIPAddress().c_str());
  }
  return ok;
}

// The slot travels as the frame's channel and the payload byte is 1 to blink or 0 to stop.
bool PollingWorkerQH::cmd_IDENTIFICATION(Channel slot, bool blink) {
  const int value = blink ? 1 : 0;
  auto command = std::make_shared<EthernetCommand>(EthernetCommand::kWrite, kCmdIdentification, kUnit,
                                                   static_cast<std::uint8_t>(value), slot, 1);
  const bool ok = RunWrite(*this, command);
  if (ok) {
    Logger::Log1(Logger::INFO_, "<PollingWorkerQH::cmd_IDENTIFICATION> <BLINK_STATUS[%d] IP[%s]>", value,
                 GetIPAddress().c_str());
  } else {
    Logger::Log0(Logger::ERROR, "<PollingWorkerQH::cmd_IDENTIFICATION> <BLINK_STATUS[%d] IP[%s]>", value,
                 GetIPAddress().c_str());
  }
  return ok;
}

}  // namespace ctyx
