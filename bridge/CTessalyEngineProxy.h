// The native side of the host's façade: owns the engine object and the
// bridge's callback object, forwards every call with its arguments and
// results converted, and answers with the empty result when there is no
// engine.  The conversion members turn engine objects into the host's data
// classes and back.
#pragma once

#include <cstdint>
#include <memory>

#include "bridge/AlertFunctionSetting.h"
#include "bridge/CPAFormatData.h"
#include "bridge/DateTime.h"
#include "bridge/DelaySample.h"
#include "bridge/DeviceFinderParam.h"
#include "bridge/DeviceUpdateInfomation.h"
#include "bridge/Enumerations.h"
#include "bridge/GNF2MiscData.h"
#include "bridge/GNXChannelStatus.h"
#include "bridge/GNXCommonStatus.h"
#include "bridge/GNXMetaData.h"
#include "bridge/GNXRmStatus.h"
#include "bridge/GNXRxStatus.h"
#include "bridge/GnzInformation.h"
#include "bridge/PollingConfig.h"
#include "bridge/QHCommonStatus.h"
#include "bridge/QHSlotStatus.h"
#include "bridge/SCDATFormatData.h"
#include "bridge/SGNX.h"
#include "bridge/SGNXChannel.h"
#include "bridge/SGNZ.h"
#include "bridge/SRDFormatData.h"
#include "bridge/SRDSaveSetting.h"
#include "bridge/SZQ.h"
#include "bridge/TyxDevice.h"
#include "bridge/TyxDeviceGNX.h"
#include "bridge/TyxDeviceQH.h"
#include "bridge/TyxDeviceZQ.h"
#include "bridge/TyxDeviceZSN.h"
#include "bridge/ZQCommonStatus.h"
#include "bridge/ZSNCommonStatus.h"
#include "devices/model/TyxTypes.h"

class CSRDFile;
class CSRDSaveSetting;
class CTessalyEngine;

namespace ctyx {
class CTyxDevice;
class CDeviceGNX;
class CDeviceZSN;
class CDeviceZQ;
class CDeviceQH;
class CGNXCommonStatus;
class CZQCommonStatus;
class CZSNCommonStatus;
class CQHCommonStatus;
class CGNXChannelStatus;
class CGNXRxStatus;
class CGNXRmStatus;
class CGNXMetaData;
class CQHSlotStatus;
class CGNZInformation;
struct tagGNXAlertFunctionSetting;
class CLogSRData;
struct tagDIOPropGNXCh;
struct tagLogSRDateTime;
}  // namespace ctyx

namespace nativeHelper {
class DeviceUpdateInfo;
}  // namespace nativeHelper

namespace CorvaneTessalyEngine {

class CTessalyEngineCallbackImpl;

class CTessalyEngineProxy {
 public:
  CTessalyEngineProxy() = default;
  // Runs Uninitialize.
  ~CTessalyEngineProxy();
  CTessalyEngineProxy(const CTessalyEngineProxy&) = delete;
  CTessalyEngineProxy& operator=(const CTessalyEngineProxy&) = delete;

  // Lifetime.
  // False when an engine exists; otherwise makes the engine and the callback
  // object and initialises the engine with the host's polling rows.  Both
  // stay, also when that fails.
  bool Initialize(TypeOfLocation location, const char* path, const PollingConfig& config);
  // Deletes the engine (which stops its threads), then the callback object.
  bool Uninitialize();
  bool OnLine();
  // The engine's OffLine, then the pending small updates are dropped.
  bool OffLine();
  static bool StartLogger(const char* path, int level);
  static void EndLogger();

  // Detection and devices.
  bool DetectDevice(const DeviceFinderParam& param);
  std::unique_ptr<TyxDevice> GetDevice(std::uint32_t handle);
  // Empty without a callback object or with nothing pending.
  DeviceUpdateInfomation GetDeviceUpdateInfo(std::uint32_t handle);
  bool RegisterDevice(TypeOfDevice type, TypeOfModel model, const char* ipAddress);
  bool RegisterDevice(std::uint32_t handle);
  bool UnregisterDevice(std::uint32_t handle);
  bool StartMonitor(std::uint32_t handle);

  // Receiver and hub settings.
  bool gnx_ALERT_FUNCTION_SETTING(std::uint32_t handle, const AlertFunctionSetting& afs);
  bool zq_ALERT_FUNCTION_SETTING(std::uint32_t handle, const AlertFunctionSetting& afs);

  // Device snapshots: engine device and status objects into the host's.
  static std::unique_ptr<TyxDevice> CreateDevice(const ctyx::CTyxDevice& device);  // null: unknown kind
  static std::unique_ptr<TyxDeviceGNX> CreateDeviceGNX(const ctyx::CDeviceGNX& from);
  static std::unique_ptr<TyxDeviceZSN> CreateDeviceZSN(const ctyx::CDeviceZSN& from);
  static std::unique_ptr<TyxDeviceZQ> CreateDeviceZQ(const ctyx::CDeviceZQ& from);
  static std::unique_ptr<TyxDeviceQH> CreateDeviceQH(const ctyx::CDeviceQH& from);
  static void SetBaseProperty(const ctyx::CTyxDevice& from, TyxDevice& to);
  static void SetCommonStatus(const ctyx::CGNXCommonStatus& from, GNXCommonStatus& to);
  static void SetCommonStatus(const ctyx::CZQCommonStatus& from, ZQCommonStatus& to);
  static void SetCommonStatus(const ctyx::CZSNCommonStatus& from, ZSNCommonStatus& to);
  static void SetCommonStatus(const ctyx::CQHCommonStatus& from, QHCommonStatus& to);
  static void SetChannelStatus(const ctyx::CGNXChannelStatus& from, GNXChannelStatus& to);
  static void SetRxStatus(const ctyx::CGNXRxStatus& from, GNXRxStatus& to);
  static void SetRmStatus(const ctyx::CGNXRmStatus& from, GNXRmStatus& to);
  static void SetMetaData(const ctyx::CGNXMetaData& from, GNXMetaData& to);
  static void SetSlotStatus(const ctyx::CQHSlotStatus& from, QHSlotStatus& to);
  // False when the receiver has no delay sample for the channel value.
  static bool SetDelaySample(const ctyx::CDeviceGNX& receiver, ctyx::Channel channel, DelaySample& to);
  // Bytes 0 to 7 of the record both ways; host to engine leaves bytes 8 to 19
  // of the record as the caller filled them.
  static void SetAlertFunctionSetting(const ctyx::tagGNXAlertFunctionSetting& from, AlertFunctionSetting& to);
  static void SetAlertFunctionSetting(const AlertFunctionSetting& from, ctyx::tagGNXAlertFunctionSetting& to);
  // A taken pending-update record as the host's values, in the record's order.
  static DeviceUpdateInfomation CreateDeviceUpdateInfomation(const nativeHelper::DeviceUpdateInfo& record);
  // Host to engine appends the tables to the record's lists.
  static void SetGNZInformation(const ctyx::CGNZInformation& from, GnzInformation& to);
  static void SetGNZInformation(const GnzInformation& from, ctyx::CGNZInformation& to);

  // Documents (CTessalyEngineProxyDocuments.cpp).  Workspaces need the engine,
  // which takes and gives their devices; the other documents need none.
  // Loads give null when the file cannot be read.
  std::unique_ptr<GNF2MiscData> LoadFromGNF2File(const char* path);
  bool SaveAsGNF2File(const GNF2MiscData& miscData, const char* path);
  static GNFVersion GetGNFVersionFromFile(const char* path);
  static std::unique_ptr<CPAFormatData> LoadCPAFile(const char* path);
  static bool SaveCPAFile(const CPAFormatData& data, const char* path);
  static std::unique_ptr<SCDATFormatData> LoadSCDATFile(const char* path);
  static bool SaveSCDATFile(const SCDATFormatData& data, const char* path);
  // Receiver files of the current form and the older one; saves write the current.
  static std::unique_ptr<SGNX> LoadSingleGNXSetting(const char* path);
  static bool SaveSingleGNXSetting(const char* path, const SGNX& setting);
  static std::unique_ptr<SGNZ> LoadSingleGNZSetting(const char* path);
  static bool SaveSingleGNZSetting(const char* path, const SGNZ& setting);
  static std::unique_ptr<SZQ> LoadSingleZQSetting(const char* path);
  static bool SaveSingleZQSetting(const char* path, const SZQ& setting);
  // Also null for a recording with a date the date-time cannot hold.
  static std::unique_ptr<SRDFormatData> gr_LoadSRDFile(const char* path);
  static bool gr_SaveSRDFile(const char* path, const SRDFormatData& data);

  // Recordings: a live one (a start of year 0 becomes the current local
  // time) and a file's, with its alerts and marks.  Null, with a log line,
  // when another date is no calendar date.
  static std::unique_ptr<SRDFormatData> CreateSRDFormatData(const ctyx::CLogSRData& log);
  static std::unique_ptr<SRDFormatData> CreateSRDFormatData(const CSRDFile& file);
  static void SetSRDFormatData(const SRDFormatData& data, CSRDFile& file);
  static void SetDateTime(const DateTime& time, ctyx::tagLogSRDateTime& record);
  // False, leaving setting untouched, for a negative interval or time of day.
  static bool SetAutoSaveSetting(const SRDSaveSetting& source, CSRDSaveSetting& setting);
  static void SetSGNXChannel(const ctyx::tagDIOPropGNXCh& from, SGNXChannel& to);
  static void SetSGNXChannel(const SGNXChannel& from, ctyx::tagDIOPropGNXCh& to);

 private:
  // The record the engine sends for the host's alert-function setting.
  ctyx::tagGNXAlertFunctionSetting AlertFunctionRecordFor(std::uint32_t handle,
                                                          const AlertFunctionSetting& afs);

  CTessalyEngine* m_pEngine = nullptr;
  CTessalyEngineCallbackImpl* m_pCallback = nullptr;
};

}  // namespace CorvaneTessalyEngine
