/*
 * Passes the device finder's reports on, each on the thread that makes it. Start, progress and end
 * go to the engine callback, which is fetched from DataAccess for each report; when none is set,
 * the report is only logged. A found device takes another path and becomes a registration command
 * through OnDeviceDetected.
 */
#include "core/dataaccess/DaDeviceFinderCallback.h"

#include "core/dataaccess/DaCallback.h"
#include "core/dataaccess/DataAccess.h"
#include "foundation/Logger.h"

namespace ctyx {

void DaDeviceFinderCallback::OnDeviceFinderStart() {
  Logger::Log2(Logger::INFO_, "<DaDeviceFinderCallback::OnDeviceFinderStart>");
  // The local keeps the test and the call on the same pointer, even if DataAccess clears its own
  // in between.
  if (DaCallback* callback = owner_.GetCallback()) callback->OnDaBeginDetectDevice();
}

void DaDeviceFinderCallback::OnDeviceFinderProgress(std::int32_t step, std::int32_t total) {
  Logger::Log2(Logger::INFO_, "<DaDeviceFinderCallback::OnDeviceFinderProgress> <Progress[%d/%d]>", step,
               total);
  if (DaCallback* callback = owner_.GetCallback()) callback->OnDaDetectDeviceProgress(step, total);
}

bool DaDeviceFinderCallback::OnDeviceFinderDetectDevice(DeviceType type, const char* ipAddress) {
  // The log formats print this with %s, which must not get a null pointer.
  const char* ip = ipAddress != nullptr ? ipAddress : "";
  switch (type) {
    case DT_GNX:
      Logger::Log1(Logger::INFO_,
                   "<DaDeviceFinderCallback::OnDeviceFinderDetectDevice> <Detect device. Type[GNX] IP[%s]>",
                   ip);
      break;
    case DT_ZSN:
      Logger::Log1(Logger::INFO_,
                   "<DaDeviceFinderCallback::OnDeviceFinderDetectDevice> <Detect device. Type[ZSN] IP[%s]>",
                   ip);
      break;
    case DT_ZQ:
      Logger::Log1(Logger::INFO_,
                   "<DaDeviceFinderCallback::OnDeviceFinderDetectDevice> <Detect device. Type[ZQ ] IP[%s]>",
                   ip);
      break;
    case DT_QH:
      Logger::Log1(Logger::INFO_,
                   "<DaDeviceFinderCallback::OnDeviceFinderDetectDevice> <Detect device. Type[QH ] IP[%s]>",
                   ip);
      break;
    // An unknown type only changes the log level; the device is still passed on below.
    default:
      Logger::Log1(
          Logger::WARN_,
          "<DaDeviceFinderCallback::OnDeviceFinderDetectDevice> <Detect unknown device. Type[ ? ] IP[%s]>",
          ip);
      break;
  }
  // True means that the registration was queued, not that it was carried out.
  return owner_.OnDeviceDetected(type, ip);
}

void DaDeviceFinderCallback::OnDeviceFinderEnd(std::int32_t) {
  Logger::Log2(Logger::INFO_, "<DaDeviceFinderCallback::OnDeviceFinderEnd>");
  if (DaCallback* callback = owner_.GetCallback()) callback->OnDaEndDetectDevice();
}

}  // namespace ctyx
