/*
 * Forwards the host's lifetime, detection, registration and alert-setting calls to a native proxy
 * held in one atomic pointer. Initialize installs the proxy with a compare-exchange and Release
 * takes it out with an exchange, so each proxy has a single thread that ends up deleting it. In
 * between, a forwarding method loads the pointer and answers false or null when it is empty; the
 * logger calls go to static proxy functions and need no pointer. Calls that would wait for the
 * engine thread are refused inside the host's notification function, while a release started there
 * is passed to a separate thread.
 */
#include "bridge/TessalyEngine.h"

#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "bridge/CClientCallback.h"
#include "bridge/CTessalyEngineProxy.h"

namespace CorvaneTessalyEngine {

namespace {

// Releases started from inside the host's notification function, each on a
// thread of its own; joined when the process ends.
class DeferredReleases {
 public:
  // A function-local static is built on first use, under the language's own lock, and destroyed at
  // process end, which is when the joins happen.
  static DeferredReleases& Instance() {
    static DeferredReleases releases;
    return releases;
  }
  // Takes ownership of the proxy: the new thread deletes it, and the caller returns to the engine
  // without waiting. The lock is needed because several engines may be released at once.
  void Add(CTessalyEngineProxy* proxy) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_threads.emplace_back([proxy] { delete proxy; });
  }
  ~DeferredReleases() {
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      threads.swap(m_threads);
    }
    // A std::thread destroyed while joinable terminates the process, so each one is joined. The
    // swap above lets this wait run without holding m_lock.
    for (std::thread& thread : threads) thread.join();
  }

 private:
  DeferredReleases() = default;

  std::mutex m_lock;
  std::vector<std::thread> m_threads;
};

// Zero passes; a single field below zero is enough to refuse the whole configuration.
bool HasNegativeValue(const DevicePollingSetting& row) {
  return row.get_BasicInfoPollingInterval() < 0 || row.get_StatusPollingInterval() < 0 ||
         row.get_Timeout() < 0 || row.get_RetryCount() < 0;
}

}  // namespace

TessalyEngine::TessalyEngine() = default;

TessalyEngine::~TessalyEngine() { Release(); }

void TessalyEngine::Release() {
  // The exchange hands the pointer to one caller; a second one, at the same time or later, reads
  // null and returns, so nothing is deleted twice.
  CTessalyEngineProxy* proxy = m_pEngineProxy.exchange(nullptr);
  if (proxy == nullptr) return;
  if (CClientCallback::IsInsideNotification()) {
    DeferredReleases::Instance().Add(proxy);
  } else {
    delete proxy;
  }
}

bool TessalyEngine::Initialize(TypeOfLocation eLocation, const std::string& strDeviceConfigPath,
                               const PollingConfig& pollingConfig) {
  // An early exit that spares building a proxy; the compare-exchange below is what decides between
  // racing callers.
  if (Proxy() != nullptr) return false;
  // The engine's fields are unsigned: a negative value would become a huge
  // interval, time-out or retry count.
  for (const DevicePollingSetting* row : {&pollingConfig.get_GNX(), &pollingConfig.get_ZSN(),
                                          &pollingConfig.get_ZQ(), &pollingConfig.get_QH()}) {
    if (HasNegativeValue(*row)) return false;
  }
  auto* proxy = new CTessalyEngineProxy();
  CTessalyEngineProxy* none = nullptr;
  if (!m_pEngineProxy.compare_exchange_strong(none, proxy)) {  // another thread was first
    // This proxy was never published or initialised, so it can be deleted on the spot, even inside
    // a notification.
    delete proxy;
    return false;
  }
  // The proxy stays in place when the engine fails, until Uninitialize.
  return proxy->Initialize(eLocation, strDeviceConfigPath.c_str(), pollingConfig);
}

bool TessalyEngine::Initialize(TypeOfLocation eLocation, const std::string& strDeviceConfigPath) {
  return Initialize(eLocation, strDeviceConfigPath, PollingConfig());
}

bool TessalyEngine::Uninitialize() {
  // The proxy is tested first, so with nothing to release the answer is true even inside a
  // notification.
  if (Proxy() != nullptr && CClientCallback::IsInsideNotification()) return false;
  Release();
  return true;
}

void TessalyEngine::Dispose() { Release(); }

bool TessalyEngine::OnLine() {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->OnLine();
}

bool TessalyEngine::OffLine() {
  CTessalyEngineProxy* proxy = Proxy();
  if (proxy == nullptr || CClientCallback::IsInsideNotification()) return false;
  return proxy->OffLine();
}

bool TessalyEngine::StartLogger(const std::string& strLogFilePath, int nLogLevel) {
  return CTessalyEngineProxy::StartLogger(strLogFilePath.c_str(), nLogLevel);
}

void TessalyEngine::EndLogger() { CTessalyEngineProxy::EndLogger(); }

bool TessalyEngine::DetectDevice(const std::string& strLocalIpAddress, const std::string& strSubnetMask) {
  // One segment is added; the rest of the parameter keeps its initial values.
  DeviceFinderParam param;
  param.AddNetworkSegment(strLocalIpAddress, strSubnetMask);
  return DetectDevice(param);
}

bool TessalyEngine::DetectDevice(const DeviceFinderParam& findParam) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->DetectDevice(findParam);
}

std::unique_ptr<TyxDevice> TessalyEngine::GetDevice(std::uint32_t unDeviceHandle) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr ? proxy->GetDevice(unDeviceHandle) : nullptr;
}

std::unique_ptr<DeviceUpdateInfomation> TessalyEngine::GetDeviceUpdateInfo(std::uint32_t unDeviceHandle) {
  CTessalyEngineProxy* proxy = Proxy();
  if (proxy == nullptr) return nullptr;
  return std::make_unique<DeviceUpdateInfomation>(proxy->GetDeviceUpdateInfo(unDeviceHandle));
}

bool TessalyEngine::RegisterDevice(TypeOfDevice eDeviceType, TypeOfModel eModelType,
                                   const std::string& strIpAddress) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->RegisterDevice(eDeviceType, eModelType, strIpAddress.c_str());
}

bool TessalyEngine::RegisterDevice(std::uint32_t unDeviceHandle) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->RegisterDevice(unDeviceHandle);
}

bool TessalyEngine::UnregisterDevice(std::uint32_t unDeviceHandle) {
  CTessalyEngineProxy* proxy = Proxy();
  if (proxy == nullptr || CClientCallback::IsInsideNotification()) return false;
  return proxy->UnregisterDevice(unDeviceHandle);
}

bool TessalyEngine::StartMonitor(std::uint32_t unDeviceHandle) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->StartMonitor(unDeviceHandle);
}

bool TessalyEngine::gnx_ALERT_FUNCTION_SETTING(std::uint32_t unDeviceHandle,
                                               const AlertFunctionSetting& afs) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_ALERT_FUNCTION_SETTING(unDeviceHandle, afs);
}

bool TessalyEngine::zq_ALERT_FUNCTION_SETTING(std::uint32_t unDeviceHandle, const AlertFunctionSetting& afs) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->zq_ALERT_FUNCTION_SETTING(unDeviceHandle, afs);
}

}  // namespace CorvaneTessalyEngine
