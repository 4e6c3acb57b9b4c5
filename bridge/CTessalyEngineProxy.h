// The native side of the host's façade: owns the engine object and the
// bridge's callback object, forwards every call with its arguments and
// results converted, and answers with the empty result when there is no
// engine.  The conversion members turn engine objects into the host's data
// classes and back.
#pragma once

#include <cstdint>
#include <memory>

#include "bridge/AlertFunctionSetting.h"
#include "bridge/DelaySample.h"
#include "bridge/DeviceUpdateInfomation.h"
#include "bridge/Enumerations.h"
#include "bridge/GNXChannelStatus.h"
#include "bridge/GNXCommonStatus.h"
#include "bridge/GNXMetaData.h"
#include "bridge/GNXRmStatus.h"
#include "bridge/GNXRxStatus.h"
#include "bridge/GnzInformation.h"
#include "bridge/PollingConfig.h"
#include "bridge/QHCommonStatus.h"
#include "bridge/QHSlotStatus.h"
#include "bridge/TyxDevice.h"
#include "bridge/TyxDeviceGNX.h"
#include "bridge/TyxDeviceQH.h"
#include "bridge/TyxDeviceZQ.h"
#include "bridge/TyxDeviceZSN.h"
#include "bridge/ZQCommonStatus.h"
#include "bridge/ZSNCommonStatus.h"
#include "devices/model/TyxTypes.h"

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
}  // namespace ctyx

namespace CorvaneTessalyEngine {

class CTessalyEngineCallbackImpl;

class CTessalyEngineProxy {
 public:
  CTessalyEngineProxy() = default;
  CTessalyEngineProxy(const CTessalyEngineProxy&) = delete;
  CTessalyEngineProxy& operator=(const CTessalyEngineProxy&) = delete;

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
  // Host to engine appends the tables to the record's lists.
  static void SetGNZInformation(const ctyx::CGNZInformation& from, GnzInformation& to);
  static void SetGNZInformation(const GnzInformation& from, ctyx::CGNZInformation& to);

 private:
  CTessalyEngine* m_pEngine = nullptr;
  CTessalyEngineCallbackImpl* m_pCallback = nullptr;
};

}  // namespace CorvaneTessalyEngine
