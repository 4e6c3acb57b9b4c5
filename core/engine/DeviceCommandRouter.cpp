/*
 * Routes device commands to the worker that polls the addressed device and reports each outcome as
 * a single bool. The gnx_ and qh_ methods wrap one worker call in a lambda and pass it to the
 * helpers below, which find the worker by handle, check its kind and run the lambda under the
 * Poller lock. zq_ANT_ATT takes another path: it calls the Poller directly when online and
 * otherwise sends a command object through the data access layer. False can therefore mean a
 * missing poller, an unknown handle, a wrong device kind or a failed command, and callers cannot
 * tell these apart.
 */
#include "core/engine/DeviceCommandRouter.h"

#include <memory>
#include <mutex>
#include <utility>

#include "core/dataaccess/DaCommandZQDataSet.h"
#include "core/dataaccess/DataAccess.h"
#include "devices/comm/Poller.h"
#include "devices/comm/PollingWorkerGNX.h"
#include "devices/comm/PollingWorkerQH.h"

namespace {

// Runs the action on the handle's worker when it is of the kind, with the
// Poller lock held for the whole exchange.
template <class W, class F>
bool OnWorker(ctyx::Poller* poller, std::uint32_t handle, ctyx::DeviceType kind, F&& action) {
  if (poller == nullptr) return false;
  // Before the guard: should it be the last share of a worker its hub
  // dropped meanwhile, the worker goes after the lock is released.
  std::shared_ptr<ctyx::PollingWorker> worker;
  std::lock_guard<ctyx::Poller::Lock> guard(poller->GetLock());
  worker = poller->FindWorker(handle);
  // The device type is compared before the cast, so a handle of another kind ends here and its
  // action never runs.
  if (!worker || worker->GetDeviceType() != kind) return false;
  auto* typed = dynamic_cast<W*>(worker.get());
  // The action finishes before the guard is released, which is why callers can pass lambdas that
  // capture their parameters by reference. A slow action keeps other users of this lock waiting.
  return typed != nullptr && action(*typed);
}

// Fixes the worker class and the device type as a matching pair; if they disagreed, every call
// would return false.
template <class F>
bool OnReceiver(ctyx::Poller* poller, std::uint32_t handle, F&& action) {
  return OnWorker<ctyx::PollingWorkerGNX>(poller, handle, ctyx::DT_GNX, std::forward<F>(action));
}

}  // namespace

bool DeviceCommandRouter::zq_ANT_ATT(std::uint32_t handle, ctyx::AntAtt a, ctyx::AntAtt b) {
  // While online, the poller's answer is final: a null poller or a failed call returns false and
  // does not fall through to the data access path.
  if (IsOnline()) return poller_ != nullptr && poller_->zq_ANT_ATT(handle, a, b);
  if (dataAccess_ == nullptr) return false;
  // Both attenuation values are narrowed to one byte, so only the low 8 bits of each reach the
  // command.
  auto command =
      std::make_shared<ctyx::DaCommandZQDataSet>(ctyx::WM_KQVX_UPDATE_ZQ_DATASET, 17, handle,
                                                 static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b));
  // The local shared pointer keeps the command alive so its result can be read after sending. The
  // result is read only if SendCommand returned true.
  return dataAccess_->SendCommand(command) && command->GetResult();
}

bool DeviceCommandRouter::gnx_SECURE_KEY_USE_RF_REMOTE(std::uint32_t handle, ctyx::Channel ch, bool first,
                                                       bool second) {
  return OnReceiver(poller_, handle,
                    [&](ctyx::PollingWorkerGNX& w) { return w.cmd_SECURE_KEY(ch, first, second); });
}

bool DeviceCommandRouter::gnx_PAIRING_COMPLE(std::uint32_t handle, ctyx::Channel ch) {
  return OnReceiver(poller_, handle, [&](ctyx::PollingWorkerGNX& w) { return w.cmd_PAIRING_COMPLE(ch); });
}

bool DeviceCommandRouter::gnx_TX_BATTERY_TIME_RESET(std::uint32_t handle, ctyx::Channel ch) {
  return OnReceiver(poller_, handle,
                    [&](ctyx::PollingWorkerGNX& w) { return w.cmd_TX_BATTERY_TIME_RESET(ch); });
}

bool DeviceCommandRouter::gnx_CHANNEL_SCAN_CLEAR_SCAN(std::uint32_t handle, ctyx::Channel ch,
                                                      std::uint8_t repeat, std::uint8_t band,
                                                      std::uint8_t group) {
  return OnReceiver(poller_, handle, [&](ctyx::PollingWorkerGNX& w) {
    return w.cmd_CHANNEL_SCAN_CLEAR_SCAN(ch, repeat, band, group);
  });
}

bool DeviceCommandRouter::gnx_CHANNEL_SCAN_ACTIVE_SCAN(std::uint32_t handle, ctyx::Channel ch,
                                                       std::uint8_t repeat, std::uint8_t band,
                                                       std::uint8_t group) {
  return OnReceiver(poller_, handle, [&](ctyx::PollingWorkerGNX& w) {
    return w.cmd_CHANNEL_SCAN_ACTIVE_SCAN(ch, repeat, band, group);
  });
}

// Unlike the clear and active scans, stopping takes no repeat count.
bool DeviceCommandRouter::gnx_CHANNEL_SCAN_SCAN_STOP(std::uint32_t handle, ctyx::Channel ch,
                                                     std::uint8_t band, std::uint8_t group) {
  return OnReceiver(poller_, handle,
                    [&](ctyx::PollingWorkerGNX& w) { return w.cmd_CHANNEL_SCAN_SCAN_STOP(ch, band, group); });
}

bool DeviceCommandRouter::gnx_SEND_GP_CH_TO_TX(std::uint32_t handle, ctyx::Channel ch) {
  return OnReceiver(poller_, handle, [&](ctyx::PollingWorkerGNX& w) { return w.cmd_SEND_GP_CH_TO_TX(ch); });
}

bool DeviceCommandRouter::gnx_SEND_RF_FREQ_TO_RM_CPU(std::uint32_t handle, ctyx::Channel ch) {
  return OnReceiver(poller_, handle,
                    [&](ctyx::PollingWorkerGNX& w) { return w.cmd_SEND_RF_FREQ_TO_RM_CPU(ch); });
}

bool DeviceCommandRouter::gnx_SEND_CODEC_MODE_TO_TX(std::uint32_t handle, ctyx::Channel ch) {
  return OnReceiver(poller_, handle,
                    [&](ctyx::PollingWorkerGNX& w) { return w.cmd_SEND_CODEC_MODE_TO_TX(ch); });
}

bool DeviceCommandRouter::gnx_SEARCH_TX(std::uint32_t handle, ctyx::Channel ch) {
  return OnReceiver(poller_, handle, [&](ctyx::PollingWorkerGNX& w) { return w.cmd_SEARCH_TX(ch); });
}

// Names its own class and type pair, as OnReceiver covers only DT_GNX. Given the handle of a
// DT_GNX worker, the type check fails and this returns false without calling cmd_IDENTIFICATION.
bool DeviceCommandRouter::qh_IDENTIFICATION(std::uint32_t handle, ctyx::Channel slot, bool blink) {
  return OnWorker<ctyx::PollingWorkerQH>(poller_, handle, ctyx::DT_QH, [&](ctyx::PollingWorkerQH& w) {
    return w.cmd_IDENTIFICATION(slot, blink);
  });
}
