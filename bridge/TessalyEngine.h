// The host's one engine class.  It owns the native proxy from Initialize
// until Uninitialize or its destruction; every method goes through the
// proxy and answers with its empty result when there is none.
// Notifications reach the host only through TYXLIB_SetCallbackProc.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "bridge/AlertFunctionSetting.h"
#include "bridge/BridgeExport.h"
#include "bridge/CPAFormatData.h"
#include "bridge/DeviceFinderParam.h"
#include "bridge/DeviceUpdateInfomation.h"
#include "bridge/Enumerations.h"
#include "bridge/GNF2MiscData.h"
#include "bridge/PollingConfig.h"
#include "bridge/SCDATFormatData.h"
#include "bridge/SGNX.h"
#include "bridge/SGNZ.h"
#include "bridge/SRDFormatData.h"
#include "bridge/SZQ.h"
#include "bridge/TyxDevice.h"

namespace CorvaneTessalyEngine {

class CTessalyEngineProxy;

class TESSALY_CLR_API TessalyEngine {
 public:
  TessalyEngine();
  // Releases the native state, as Dispose does.
  ~TessalyEngine();
  TessalyEngine(const TessalyEngine&) = delete;
  TessalyEngine& operator=(const TessalyEngine&) = delete;

  // Lifetime.

  // False when already initialised (nothing changes), and for a polling
  // setting with a negative value (before anything is made).  A failing
  // engine leaves the object initialised but unusable until Uninitialize.
  bool Initialize(TypeOfLocation eLocation, const std::string& strDeviceConfigPath,
                  const PollingConfig& pollingConfig);
  bool Initialize(TypeOfLocation eLocation, const std::string& strDeviceConfigPath);
  // True, also when there is nothing to release; false only when called
  // from inside the host's notification function, where the release would
  // wait for the very engine thread that runs it.
  bool Uninitialize();
  // The release of the destructor.  From inside the host's notification
  // function it is handed to a thread of its own, so it cannot wait for the
  // engine thread it runs on.
  void Dispose();
  bool OnLine();
  // False (nothing done) from inside the host's notification function: it
  // deletes the polling workers, one of which may be the caller.
  bool OffLine();
  // The debug log needs no engine: it may run before Initialize and after
  // Uninitialize.
  bool StartLogger(const std::string& strLogFilePath, int nLogLevel);
  void EndLogger();

  // Detection and devices.

  bool DetectDevice(const std::string& strLocalIpAddress, const std::string& strSubnetMask);
  // False without a network segment or with a negative reply time-out.
  bool DetectDevice(const DeviceFinderParam& findParam);
  // A snapshot of the device (a TyxDeviceGNX, TyxDeviceZSN, TyxDeviceZQ or
  // TyxDeviceQH, told apart by get_Type()); null for an unknown handle.
  std::unique_ptr<TyxDevice> GetDevice(std::uint32_t unDeviceHandle);
  // The device's pending small updates, taken out: an empty object when
  // nothing is pending, null only without Initialize.
  std::unique_ptr<DeviceUpdateInfomation> GetDeviceUpdateInfo(std::uint32_t unDeviceHandle);
  bool RegisterDevice(TypeOfDevice eDeviceType, TypeOfModel eModelType, const std::string& strIpAddress);
  bool RegisterDevice(std::uint32_t unDeviceHandle);
  // False from inside the host's notification function: it deletes the
  // device's polling worker, which may be the caller.
  bool UnregisterDevice(std::uint32_t unDeviceHandle);
  bool StartMonitor(std::uint32_t unDeviceHandle);

  // Receiver and hub alert-function settings: the eight bytes the host sets
  // are sent with the device's current values in the rest of the record.
  bool gnx_ALERT_FUNCTION_SETTING(std::uint32_t unDeviceHandle, const AlertFunctionSetting& afs);
  bool zq_ALERT_FUNCTION_SETTING(std::uint32_t unDeviceHandle, const AlertFunctionSetting& afs);

  // Documents (TessalyEngineDocuments.cpp).  A load gives null when its file
  // cannot be read.  Workspaces need the engine, which takes the loaded
  // devices in place of its registry and gives the registered ones to a
  // save; loading one is refused (null) from inside the host's notification
  // function, since the engine stops every polling worker first.  The other
  // documents need only Initialize, GetGNFVersionFromFile not even that.
  std::unique_ptr<GNF2MiscData> LoadFromGNF2File(const std::string& strGNF2FilePath);
  bool SaveAsGNF2File(const GNF2MiscData& miscData, const std::string& strGNF2FilePath);
  GNFVersion GetGNFVersionFromFile(const std::string& strGNFFilePath);
  std::unique_ptr<CPAFormatData> LoadCPAFile(const std::string& strCPAFilePath);
  bool SaveCPAFile(const CPAFormatData& cpaData, const std::string& strCPAFilePath);
  std::unique_ptr<SCDATFormatData> LoadSCDATFile(const std::string& strSCDATFilePath);
  bool SaveSCDATFile(const SCDATFormatData& scdatData, const std::string& strSCDATFilePath);
  std::unique_ptr<SGNX> LoadSingleGNXSetting(const std::string& strSGNXFilePath);
  bool SaveSingleGNXSetting(const std::string& strSGNXFilePath, const SGNX& settingGNX);
  std::unique_ptr<SGNZ> LoadSingleGNZSetting(const std::string& strSGNZFilePath);
  bool SaveSingleGNZSetting(const std::string& strSGNZFilePath, const SGNZ& settingGNZ);
  std::unique_ptr<SZQ> LoadSingleZQSetting(const std::string& strSZQFilePath);
  bool SaveSingleZQSetting(const std::string& strSZQFilePath, const SZQ& settingZQ);
  // Null also for a recording with a date the bridge's date-time cannot hold.
  std::unique_ptr<SRDFormatData> gr_LoadSRDFile(const std::string& strSRDFilePath);
  bool gr_SaveSRDFile(const std::string& strSRDFilePath, const SRDFormatData& outputData);

 private:
  CTessalyEngineProxy* Proxy() const { return m_pEngineProxy.load(); }
  void Release();

  std::atomic<CTessalyEngineProxy*> m_pEngineProxy{nullptr};
};

}  // namespace CorvaneTessalyEngine
