/*
 * Forwards client calls to the parts of an engine body that exists only between Initialize and
 * Uninitialize. Each forwarding call loads the body pointer, and without a body it returns false,
 * or null for GetDevice. Settings go to the Poller while online and to the stored data in
 * DataAccess while offline, a choice made by the router's state. Actions go to the router, and
 * queries go straight to the Poller. Calls that alter or drop a device which may be polled remove
 * its worker first and only then change the data. Macros generate most of the forwarding methods.
 */
#include "core/engine/CTessalyEngine.h"

#include <filesystem>
#include <memory>
#include <string>

#include "core/dataaccess/DataAccess.h"
#include "core/engine/CTessalyEngineBody.h"
#include "core/engine/DeviceCommandRouter.h"
#include "devices/comm/Poller.h"
#include "devices/comm/PollingWorker.h"
#include "devices/model/CTyxDevice.h"
#include "foundation/CrashHandler.h"
#include "foundation/Logger.h"

using ctyx::Channel;
using ctyx::Poller;

namespace {

// Turns a null C string into an empty one, so that the inner layers get a readable pointer.
// Nothing is copied: the caller's text has to stay valid for the whole call.
const char* Text(const char* text) { return text != nullptr ? text : ""; }

// Null covers both a missing body and a body without a DataAccess, so callers need only one test.
// A non-null result also proves that the body itself is there, which is why callers go on to use
// it unchecked.
ctyx::DataAccess* DataAccessOf(CTessalyEngineBody* body) {
  return body != nullptr ? body->GetDataAccess() : nullptr;
}

// The Poller of an initialized engine, or null.
Poller* PollerOf(CTessalyEngineBody* body) {
  // The DataAccess is tested although only the Poller is wanted: its presence is the sign that the
  // body is ready for use, and the test keeps a null body from being dereferenced.
  return DataAccessOf(body) != nullptr ? &body->GetPoller() : nullptr;
}

// A setting that goes to the device while online and to its stored data
// while offline.
template <class F, class G>
bool RouteSetting(CTessalyEngineBody* body, F&& online, G&& offline) {
  // Router, Poller and DataAccess must all be present, even though a single call uses just one of
  // the last two. A setting therefore fails in the same way in both states when the engine is not
  // ready.
  DeviceCommandRouter* router = body != nullptr ? body->GetRouter() : nullptr;
  if (router == nullptr || router->GetPoller() == nullptr || router->GetDataAccess() == nullptr) return false;
  // The state is read once and exactly one of the two callables runs; its result is returned
  // unchanged. The other side is not told of the setting here.
  if (router->IsOnline()) return online(*router->GetPoller());
  return offline(*router->GetDataAccess());
}

// A setting of the stored data only: false while online.
template <class G>
bool OfflineOnly(CTessalyEngineBody* body, G&& offline) {
  DeviceCommandRouter* router = body != nullptr ? body->GetRouter() : nullptr;
  // False may mean that the engine is not ready, that it is online or that the call itself failed;
  // the caller cannot tell these apart from the result. The Poller is not needed, so it is not
  // checked.
  if (router == nullptr || router->GetDataAccess() == nullptr || router->IsOnline()) return false;
  return offline(*router->GetDataAccess());
}

// A query or direct command on the device's worker, whatever the online state.
template <class F>
bool OnPoller(CTessalyEngineBody* body, F&& call) {
  // The callable runs before this returns, so lambdas may capture the caller's parameters and
  // output references by reference. If there is no Poller the callable never runs and the outputs
  // keep their old values.
  Poller* poller = PollerOf(body);
  return poller != nullptr && call(*poller);
}

// Hands the router itself to the callable and looks at neither its online state nor its Poller or
// DataAccess. A method called through here has to deal with those itself.
template <class F>
bool OnRouter(CTessalyEngineBody* body, F&& call) {
  DeviceCommandRouter* router = body != nullptr ? body->GetRouter() : nullptr;
  return router != nullptr && call(*router);
}

}  // namespace

// --- Lifecycle --------------------------------------------------------------------

CTessalyEngine::CTessalyEngine() = default;

// Lets an owner drop the engine without an explicit Uninitialize; after an earlier one this does
// nothing.
CTessalyEngine::~CTessalyEngine() { Uninitialize(); }

bool CTessalyEngine::Initialize(ctyx::Location location, const char* configFolder,
                                const ctyx::CPollingConfig& config, CTessalyEngineCallback* callback) {
  // Only one body may exist at a time. A second Initialize returns false and leaves the running
  // engine as it is, so a change of location or configuration needs Uninitialize first.
  if (body_.load() != nullptr) return false;
  auto* body = new CTessalyEngineBody();
  // The pointer is published before the body starts up, so a call that comes back into this object
  // during start-up already finds the body. The helpers still answer false for as long as the part
  // they need is missing.
  body_.store(body);
  if (body->Initialize(location, Text(configFolder), config, callback)) return true;
  // A failed start is undone in the same order as a normal shutdown: stop the body, clear the
  // pointer, then delete. Afterwards Initialize may be tried again.
  body->Uninitialize();
  body_.store(nullptr);
  delete body;
  return false;
}

void CTessalyEngine::Uninitialize() {
  CTessalyEngineBody* body = body_.load();
  if (body == nullptr) return;
  // The body shuts down while the pointer still leads to it, so a call made back into this object
  // during shutdown still finds it.
  body->Uninitialize();
  // Cleared before the delete, so that later calls load null instead of the address of a destroyed
  // body. It also makes a second Uninitialize harmless.
  body_.store(nullptr);
  delete body;
}

bool CTessalyEngine::StartLogger(const char* logFilePath, int level) {
  const std::string path = Text(logFilePath);
  // The crash folder is the folder of the log file: for logs/engine.log it is logs, and for a bare
  // file name it is empty. It is set before the logger starts and stays set even if that start
  // fails.
  CrashHandler::SetCrashFolder(std::filesystem::path(path).parent_path().string());
  // Levels 0 and 1 pass through and every other number becomes 2, so both 7 and -1 end up as 2.
  const int mapped = level == 0 ? 0 : level == 1 ? 1 : 2;
  return Logger::StartLogger(path.c_str(), mapped);
}

void CTessalyEngine::EndLogger() { Logger::EndLogger(); }

bool CTessalyEngine::OnLine() {
  CTessalyEngineBody* body = body_.load();
  return body != nullptr && body->OnLine();
}

bool CTessalyEngine::OffLine() {
  CTessalyEngineBody* body = body_.load();
  return body != nullptr && body->OffLine();
}

// --- Devices and registry -----------------------------------------------------------

bool CTessalyEngine::DetectDevice(const ctyx::CDeviceFinderParam& param) {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  if (dataAccess == nullptr) return false;
  // A search with no segment to look in is refused here with a warning, before DataAccess is
  // asked.
  if (param.GetNetworkSegmentCount() == 0) {
    Logger::Log1(Logger::WARN_, "<CTessalyEngine::DetectDevice> <No network segment>");
    return false;
  }
  return dataAccess->DetectDevice(param);
}

bool CTessalyEngine::RegisterDevice(std::uint32_t handle) {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  return dataAccess != nullptr && dataAccess->RegisterDevice(handle);
}

bool CTessalyEngine::RegisterDevice(ctyx::DeviceType type, ctyx::Model model, const char* ipAddress) {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  return dataAccess != nullptr && dataAccess->RegisterDevice(type, model, Text(ipAddress));
}

bool CTessalyEngine::UnregisterDevice(std::uint32_t handle) {
  CTessalyEngineBody* body = body_.load();
  ctyx::DataAccess* dataAccess = DataAccessOf(body);
  if (dataAccess == nullptr) return false;
  // The worker goes first, outside the Poller lock, so that it reports
  // nothing once the device is gone.
  body->GetPoller().RemoveDevice(handle);
  return dataAccess->UnregisterDevice(handle);
}

ctyx::CTyxDevice* CTessalyEngine::GetDevice(std::uint32_t handle) {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  // The unique_ptr gives up its device here, so the caller becomes the owner and has to delete it.
  // The result is null if DataAccess returned no device or the engine is not initialized.
  return dataAccess != nullptr ? dataAccess->GetDevice(handle).release() : nullptr;
}

bool CTessalyEngine::StartMonitor(std::uint32_t handle) {
  CTessalyEngineBody* body = body_.load();
  ctyx::DataAccess* dataAccess = DataAccessOf(body);
  if (dataAccess == nullptr) return false;
  // A device that already has a worker counts as a success, so repeated calls make no further
  // request to DataAccess.
  if (body->GetPoller().HasWorker(handle)) return true;
  return dataAccess->StartMonitor(handle);
}

bool CTessalyEngine::EndMonitor(std::uint32_t handle) {
  Poller* poller = PollerOf(body_.load());
  if (poller == nullptr) return false;
  // Only the worker goes; DataAccess is not told and the device stays in its directory. The result
  // is true even if the handle had no worker, so false means only that the engine is not
  // initialized.
  poller->RemoveDevice(handle);
  return true;
}

bool CTessalyEngine::ChangeIpAddress(std::uint32_t handle, const char* ipAddress) {
  CTessalyEngineBody* body = body_.load();
  ctyx::DataAccess* dataAccess = DataAccessOf(body);
  if (dataAccess == nullptr) return false;
  // A worker polls with its own copy of the device and would carry on with the old address, so it
  // has to go before the change. This method does not start a new one, not even when DataAccess
  // refuses the address.
  body->GetPoller().RemoveDevice(handle);
  return dataAccess->ChangeIpAddress(handle, Text(ipAddress));
}

bool CTessalyEngine::ChangeModel(std::uint32_t handle, ctyx::Model model) {
  CTessalyEngineBody* body = body_.load();
  ctyx::DataAccess* dataAccess = DataAccessOf(body);
  // The model can be changed only while offline. The body needs no null test of its own here,
  // because a non-null DataAccess implies it.
  if (dataAccess == nullptr || body->IsOnline()) return false;
  return dataAccess->ChangeModel(handle, model);
}

bool CTessalyEngine::TryToReconnect(std::uint32_t handle) {
  return OnPoller(body_.load(), [&](Poller& p) { return p.TryToReconnect(handle); });
}

bool CTessalyEngine::SetReceiveChannelFrequency(std::uint32_t handle, Channel channel, double mhz) {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  // Goes to DataAccess in both states, unlike the settings below, which are routed by the online
  // state. The frequency is given in megahertz.
  return dataAccess != nullptr && dataAccess->SetReceiveChannelFrequency(handle, channel, mhz);
}

bool CTessalyEngine::zq_AddReceiver(std::uint32_t hubHandle, int slotIndex, ctyx::Model model,
                                    const char* ipAddress, bool last) {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  return dataAccess != nullptr &&
         dataAccess->zq_AddReceiver(hubHandle, slotIndex, model, Text(ipAddress), last);
}

bool CTessalyEngine::zq_RemoveReceiver(std::uint32_t hubHandle) {
  CTessalyEngineBody* body = body_.load();
  ctyx::DataAccess* dataAccess = DataAccessOf(body);
  if (dataAccess == nullptr) return false;
  // The worker is removed under the hub's handle before the hub's slots change, so that none goes
  // on polling with a copy that still has the old receivers.
  body->GetPoller().RemoveDevice(hubHandle);
  return dataAccess->zq_RemoveReceiver(hubHandle);
}

// --- Workspaces and configuration ---------------------------------------------------

bool CTessalyEngine::StoreTo(CGNF3File* workspace) {
  ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());
  return dataAccess != nullptr && dataAccess->StoreTo(workspace);
}

bool CTessalyEngine::RestoreFrom(CGNF3File* workspace) {
  CTessalyEngineBody* body = body_.load();
  // Unlike StoreTo, this goes through the body instead of straight to DataAccess, which is tested
  // here only as the sign of a ready engine.
  return DataAccessOf(body) != nullptr && body->RestoreFrom(workspace);
}

// Writes the same lookup once per output type, so the overloads cannot drift apart; the type of
// `out` selects the FindConfigValue that is called. Another value type needs one more line below,
// a declaration in the class and a FindConfigValue that accepts it.
#define TESSALY_CONFIG_LOOKUP(type)                                                                    \
  bool CTessalyEngine::FindDeviceConfigValue(const char* fileName, const char* key, type& out) const { \
    const ctyx::DataAccess* dataAccess = DataAccessOf(body_.load());                                   \
    return dataAccess != nullptr &&                                                                    \
           dataAccess->GetConfigManager().FindConfigValue(Text(fileName), Text(key), out);             \
  }

TESSALY_CONFIG_LOOKUP(int)
TESSALY_CONFIG_LOOKUP(std::string)
TESSALY_CONFIG_LOOKUP(std::vector<int>)
TESSALY_CONFIG_LOOKUP(std::vector<std::string>)

#undef TESSALY_CONFIG_LOOKUP

bool CTessalyEngine::zq_UpdateReceiverInfo(std::uint32_t hubHandle) {
  CTessalyEngineBody* body = body_.load();
  // Needs the online state in addition to a Poller, which the queries made by TESSALY_QUERY do not
  // ask for. The null test must come first because IsOnline is called on the body.
  if (body == nullptr || !body->IsOnline()) return false;
  return OnPoller(body, [&](Poller& p) { return p.zq_TryToPollingReceiverInfo(hubHandle); });
}

bool CTessalyEngine::IsPolled(std::uint32_t handle, bool& alwaysPolling) {
  Poller* poller = PollerOf(body_.load());
  // On every false return `alwaysPolling` keeps the caller's value, so it may be read only after a
  // true result.
  if (poller == nullptr || !poller->HasWorker(handle)) return false;
  const std::shared_ptr<ctyx::PollingWorker> worker = poller->FindWorker(handle);
  // The worker may have been removed since HasWorker answered, hence the second test. The
  // shared_ptr then keeps the worker alive while its flag is read.
  if (!worker) return false;
  alwaysPolling = worker->IsAlwaysPolling();
  return true;
}

bool CTessalyEngine::RestartPolling(std::uint32_t handle, bool alwaysPolling) {
  CTessalyEngineBody* body = body_.load();
  ctyx::DataAccess* dataAccess = DataAccessOf(body);
  if (dataAccess == nullptr) return false;
  // An existing worker is left running as it is and the call succeeds; the requested
  // `alwaysPolling` is not applied to it. To change the mode, end the monitoring first and then
  // call this.
  if (body->GetPoller().HasWorker(handle)) return true;
  // The device is held only for this call and deleted on return, which works because the new
  // worker does not depend on it.
  const std::unique_ptr<ctyx::CTyxDevice> device = dataAccess->GetDevice(handle);
  if (!device) return false;
  // The path DataAccess takes for a new worker; the Poller keeps a copy of
  // the device of its own.  Always polling offline is a forced monitor.
  body->OnDaMonitorDevice(device.get(), alwaysPolling, alwaysPolling);
  // The call above gives no result that is used here, so success is judged by whether a worker for
  // the handle now exists.
  return body->GetPoller().HasWorker(handle);
}

// --- Router settings ----------------------------------------------------------------

#define TESSALY_SETTING(name, params, args)                                  \
  bool CTessalyEngine::name params {                                         \
    return RouteSetting(                                                     \
        body_.load(), [&](Poller& poller) { return poller.name args; },      \
        [&](ctyx::DataAccess& dataAccess) { return dataAccess.name args; }); \
  }

// Each line defines one method from a name, a parameter list and an argument list, both lists in
// parentheses. The arguments are used for both targets, so Poller and DataAccess must each have a
// method of that name which accepts them. For example, gnx_BAND_SELECT(7, ch, band) becomes
// poller.gnx_BAND_SELECT(7, ch, band) online and the same call on dataAccess offline. Text
// parameters are wrapped in Text within the argument list, so a null name arrives as an empty one.
// A new setting needs a line here, a declaration and both target methods.
TESSALY_SETTING(gnx_BAND_SELECT, (std::uint32_t handle, Channel ch, ctyx::BandCode band), (handle, ch, band))
TESSALY_SETTING(gnx_ANT_ATT, (std::uint32_t handle, ctyx::AntAtt a, ctyx::AntAtt b), (handle, a, b))
TESSALY_SETTING(gnx_ANT_DC_OUTPUT, (std::uint32_t handle, ctyx::AntDcOut value), (handle, value))
TESSALY_SETTING(gnx_WORD_SYNC_SOURCE, (std::uint32_t handle, ctyx::WordSyncSource source), (handle, source))
TESSALY_SETTING(gnx_RECEIVER_NAME, (std::uint32_t handle, const char* name), (handle, Text(name)))
TESSALY_SETTING(gnx_DELAY_ADJUST, (std::uint32_t handle, bool on), (handle, on))
TESSALY_SETTING(gnx_ALERT_FUNCTION_SETTING,
                (std::uint32_t handle, const ctyx::tagGNXAlertFunctionSetting& setting), (handle, setting))
TESSALY_SETTING(gnx_BAND_BLOCK_SELECT, (std::uint32_t handle, ctyx::BandBlockCode code), (handle, code))
TESSALY_SETTING(gnx_QL_SENSITIVITY, (std::uint32_t handle, ctyx::QL_Sensitivity value), (handle, value))
TESSALY_SETTING(gnx_GP_CH,
                (std::uint32_t handle, Channel ch, ctyx::BandCode band, std::uint8_t group,
                 std::uint16_t channelNo),
                (handle, ch, band, group, channelNo))
TESSALY_SETTING(gnx_ENCRYPTION, (std::uint32_t handle, Channel ch, ctyx::EncryptionMode mode),
                (handle, ch, mode))
TESSALY_SETTING(gnx_PASSWORD, (std::uint32_t handle, Channel ch, const char* password),
                (handle, ch, Text(password)))
TESSALY_SETTING(gnx_ANALOG_OUTPUT_LEVEL, (std::uint32_t handle, Channel ch, ctyx::AnalogOutputLevel level),
                (handle, ch, level))
TESSALY_SETTING(gnx_UNBAL_OUT_ATT, (std::uint32_t handle, Channel ch, ctyx::UnbalOutAtt att),
                (handle, ch, att))
TESSALY_SETTING(gnx_GROUND_LIFT, (std::uint32_t handle, Channel ch, ctyx::GroundLift lift),
                (handle, ch, lift))
TESSALY_SETTING(gnx_CODEC_MODE, (std::uint32_t handle, Channel ch, ctyx::CodecMode mode), (handle, ch, mode))
TESSALY_SETTING(gnx_AF_OUTPUT, (std::uint32_t handle, Channel ch, std::uint8_t value), (handle, ch, value))
TESSALY_SETTING(gnx_RF_REMOTE, (std::uint32_t handle, Channel ch, ctyx::RmSetting setting),
                (handle, ch, setting))
TESSALY_SETTING(gnx_TX_POWER_SAVE, (std::uint32_t handle, Channel ch, ctyx::PowerSave value),
                (handle, ch, value))
TESSALY_SETTING(gnx_TX_RF_POWER,
                (std::uint32_t handle, Channel ch, ctyx::RfPower power, std::uint16_t milliwatts),
                (handle, ch, power, milliwatts))
TESSALY_SETTING(gnx_TX_INPUT_LEVEL,
                (std::uint32_t handle, Channel ch, ctyx::InputLevelStatus level, bool audioPeak, char att),
                (handle, ch, level, audioPeak, att))
TESSALY_SETTING(gnx_TX_LCF, (std::uint32_t handle, Channel ch, std::uint16_t frequency),
                (handle, ch, frequency))
TESSALY_SETTING(gnx_TX_48V, (std::uint32_t handle, Channel ch, ctyx::PhantomStatus status),
                (handle, ch, status))
TESSALY_SETTING(gnx_TX_ATT, (std::uint32_t handle, Channel ch, char att), (handle, ch, att))
TESSALY_SETTING(gnx_TX_NAME, (std::uint32_t handle, Channel ch, const char* name), (handle, ch, Text(name)))
TESSALY_SETTING(gnx_TX_MIC_LINE_SEL, (std::uint32_t handle, Channel ch, ctyx::InputLevelStatus level),
                (handle, ch, level))
TESSALY_SETTING(gnx_TX_INTERNAL_SG, (std::uint32_t handle, Channel ch, bool on), (handle, ch, on))
TESSALY_SETTING(gnx_TX_POWER_SW_LOCK, (std::uint32_t handle, Channel ch, bool on), (handle, ch, on))
TESSALY_SETTING(gnx_DANTE_ID, (std::uint32_t handle, const char* id), (handle, Text(id)))
TESSALY_SETTING(gnx_ANT_ATT_V2,
                (std::uint32_t handle, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d),
                (handle, a, b, c, d))
TESSALY_SETTING(gnx_DIVERSITY_SETTING, (std::uint32_t handle, ctyx::DiversitySetting value), (handle, value))
TESSALY_SETTING(gnx_MONITORING_MODE, (std::uint32_t handle, ctyx::MonitoringMode mode), (handle, mode))
TESSALY_SETTING(gnx_SUBOUT_SELECT, (std::uint32_t handle, ctyx::SuboutSelect value), (handle, value))
TESSALY_SETTING(gnx_OUTPUT_SWAP, (std::uint32_t handle, ctyx::OutputSwap value), (handle, value))
TESSALY_SETTING(gnx_RX_SETTING_LOCK, (std::uint32_t handle, ctyx::SettingLock lock), (handle, lock))
TESSALY_SETTING(gnx_MAIN_OUT_LEVEL, (std::uint32_t handle, Channel ch, std::uint8_t level),
                (handle, ch, level))
TESSALY_SETTING(gnx_TX_BATTERY_DISPLAY, (std::uint32_t handle, Channel ch, ctyx::BatteryDisplayMode mode),
                (handle, ch, mode))
TESSALY_SETTING(gnx_TX_LOCK, (std::uint32_t handle, Channel ch, ctyx::TxLock lock), (handle, ch, lock))

TESSALY_SETTING(zq_ANT_DC_OUTPUT, (std::uint32_t handle, ctyx::AntDcOut value), (handle, value))
TESSALY_SETTING(zq_ANALOG_OUTPUT_LEVEL, (std::uint32_t handle, ctyx::AnalogOutputLevel level),
                (handle, level))
TESSALY_SETTING(zq_AES_EBU_LVL_MIC, (std::uint32_t handle, ctyx::ModeAESEBU mode), (handle, mode))
TESSALY_SETTING(zq_WORD_SYNC_SOURCE, (std::uint32_t handle, ctyx::WordSyncSource source), (handle, source))
TESSALY_SETTING(zq_HP_MONITOR_MODE, (std::uint32_t handle, ctyx::HpMonitorMode mode), (handle, mode))
TESSALY_SETTING(zq_ZQ_NAME, (std::uint32_t handle, const char* name), (handle, Text(name)))
TESSALY_SETTING(zq_ALERT_FUNCTION_SETTING,
                (std::uint32_t handle, const ctyx::tagGNXAlertFunctionSetting& setting), (handle, setting))
TESSALY_SETTING(zq_SELECT_MONITOR, (std::uint32_t handle, std::uint8_t setting), (handle, setting))
TESSALY_SETTING(zq_QL_SENSITIVITY, (std::uint32_t handle, ctyx::QL_Sensitivity value), (handle, value))

TESSALY_SETTING(qh_CHARGE_MODE, (std::uint32_t handle, ctyx::QHChargeMode mode), (handle, mode))

#undef TESSALY_SETTING

bool CTessalyEngine::gnx_DESTINATION(std::uint32_t handle, ctyx::Destination destination) {
  // Changes stored data only and has no path to the device, so it returns false while online
  // instead of being routed like the settings above.
  return OfflineOnly(body_.load(),
                     [&](ctyx::DataAccess& d) { return d.gnx_DESTINATION(handle, destination); });
}

bool CTessalyEngine::gnx_TX_TYPE(std::uint32_t handle, Channel ch, ctyx::TransmitterType type) {
  // Follows the same rule as gnx_DESTINATION: the transmitter type can be set only while offline.
  return OfflineOnly(body_.load(), [&](ctyx::DataAccess& d) { return d.gnx_TX_TYPE(handle, ch, type); });
}

bool CTessalyEngine::zq_ANT_ATT(std::uint32_t handle, ctyx::AntAtt a, ctyx::AntAtt b) {
  // Passes through the router's own method instead of RouteSetting, so the choice between device
  // and stored data is not made here. Moving it into the TESSALY_SETTING list would bypass that
  // method.
  return OnRouter(body_.load(), [&](DeviceCommandRouter& r) { return r.zq_ANT_ATT(handle, a, b); });
}

// --- Worker actions -----------------------------------------------------------------

#define TESSALY_ACTION(name, params, args)                                              \
  bool CTessalyEngine::name params {                                                    \
    return OnRouter(body_.load(), [&](DeviceCommandRouter& r) { return r.name args; }); \
  }

// Each action calls the router method of the same name and returns its answer. No DataAccess call
// is paired with it here, unlike the settings, so what happens while offline is up to the router.
// A new action needs a line here, a declaration and a router method that takes the same arguments.
TESSALY_ACTION(gnx_SECURE_KEY_USE_RF_REMOTE, (std::uint32_t handle, Channel ch, bool first, bool second),
               (handle, ch, first, second))
TESSALY_ACTION(gnx_PAIRING_COMPLE, (std::uint32_t handle, Channel ch), (handle, ch))
TESSALY_ACTION(gnx_TX_BATTERY_TIME_RESET, (std::uint32_t handle, Channel ch), (handle, ch))
TESSALY_ACTION(gnx_CHANNEL_SCAN_CLEAR_SCAN,
               (std::uint32_t handle, Channel ch, std::uint8_t repeat, std::uint8_t band, std::uint8_t group),
               (handle, ch, repeat, band, group))
TESSALY_ACTION(gnx_CHANNEL_SCAN_ACTIVE_SCAN,
               (std::uint32_t handle, Channel ch, std::uint8_t repeat, std::uint8_t band, std::uint8_t group),
               (handle, ch, repeat, band, group))
TESSALY_ACTION(gnx_CHANNEL_SCAN_SCAN_STOP,
               (std::uint32_t handle, Channel ch, std::uint8_t band, std::uint8_t group),
               (handle, ch, band, group))
TESSALY_ACTION(gnx_SEND_GP_CH_TO_TX, (std::uint32_t handle, Channel ch), (handle, ch))
TESSALY_ACTION(gnx_SEND_RF_FREQ_TO_RM_CPU, (std::uint32_t handle, Channel ch), (handle, ch))
TESSALY_ACTION(gnx_SEND_CODEC_MODE_TO_TX, (std::uint32_t handle, Channel ch), (handle, ch))
TESSALY_ACTION(gnx_SEARCH_TX, (std::uint32_t handle, Channel ch), (handle, ch))
TESSALY_ACTION(qh_IDENTIFICATION, (std::uint32_t handle, Channel slot, bool blink), (handle, slot, blink))

#undef TESSALY_ACTION

// --- Worker queries and direct commands ---------------------------------------------

#define TESSALY_QUERY(name, params, args)                                            \
  bool CTessalyEngine::name params {                                                 \
    return OnPoller(body_.load(), [&](Poller& poller) { return poller.name args; }); \
  }

TESSALY_QUERY(gnx_PAIRING_SELECT, (std::uint32_t handle, Channel ch, std::uint8_t index, const char* txName),
              (handle, ch, index, Text(txName)))
TESSALY_QUERY(gnx_CHANNEL_SCAN_SPECTRUM_SCAN,
              (std::uint32_t handle, Channel ch, std::uint8_t repeat, std::uint8_t band, std::uint8_t group,
               std::uint16_t startChannel, std::uint16_t endChannel),
              (handle, ch, repeat, band, group, startChannel, endChannel))
TESSALY_QUERY(gnx_CHANNEL_SCAN_SPECTRUM_SCAN_GetResult,
              (std::uint32_t handle, Channel ch, std::uint8_t& band, std::uint8_t& group,
               std::uint16_t& startChannel, std::uint16_t& endChannel, std::vector<std::uint8_t>& levels),
              (handle, ch, band, group, startChannel, endChannel, levels))
TESSALY_QUERY(gnx_get_SECURE_KEY_STATUS,
              (std::uint32_t handle, Channel ch, ctyx::GNZCommandProcess& process,
               ctyx::SecureKeyResult& result),
              (handle, ch, process, result))
TESSALY_QUERY(gnx_get_PAIRING_LIST, (std::uint32_t handle, Channel ch, std::vector<std::string>& names),
              (handle, ch, names))
TESSALY_QUERY(gnx_get_GNZ_INFORMATION, (std::uint32_t handle, Channel ch, ctyx::CGNZInformation& information),
              (handle, ch, information))
TESSALY_QUERY(gnx_get_GP_CH_TO_TX_STATUS,
              (std::uint32_t handle, Channel ch, ctyx::GNZCommandProcess& process,
               ctyx::GPCHtoTXResult& result),
              (handle, ch, process, result))
TESSALY_QUERY(gnx_get_CODEC_MODE_TO_TX_STATUS,
              (std::uint32_t handle, Channel ch, ctyx::GNZCommandProcess& process,
               ctyx::GNZCommandResult& result),
              (handle, ch, process, result))
TESSALY_QUERY(gnx_get_TX_LOCK, (std::uint32_t handle, Channel ch, ctyx::TxLock& lock), (handle, ch, lock))
TESSALY_QUERY(gnx_get_STATUS_FOR_SEARCH_TX,
              (std::uint32_t handle, Channel ch, ctyx::GNZCommandProcess& process,
               ctyx::GNZCommandResult& result),
              (handle, ch, process, result))

#undef TESSALY_QUERY

bool CTessalyEngine::gnx_SECURE_KEY(std::uint32_t handle, Channel ch, const std::uint8_t key[7]) {
  // An array parameter is really a pointer, so the compiler does not enforce the length of 7. Null
  // is refused here, but the caller has to supply seven readable bytes.
  if (key == nullptr) return false;
  return OnPoller(body_.load(), [&](Poller& p) { return p.gnx_SECURE_KEY(handle, ch, key); });
}

bool CTessalyEngine::gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult(
    std::uint32_t handle, Channel ch, std::uint8_t& band, std::uint8_t& group,
    std::vector<ctyx::tagChannelScanClearScanResult>& results) {
  // This shorter form throws the cancelled flag away. A caller that needs it has to use the longer
  // overload, which does the actual work for both.
  bool cancelled = false;
  return gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult(handle, ch, band, group, results, cancelled);
}

bool CTessalyEngine::gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult(
    std::uint32_t handle, Channel ch, std::uint8_t& band, std::uint8_t& group,
    std::vector<ctyx::tagChannelScanClearScanResult>& results, bool& cancelled) {
  // The references in the lambda are filled during this call. Without a Poller nothing is written,
  // so `cancelled` keeps whatever value the caller gave it and should be set beforehand.
  return OnPoller(body_.load(), [&](Poller& p) {
    return p.gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult(handle, ch, band, group, results, cancelled);
  });
}

bool CTessalyEngine::gnx_CHANNEL_SCAN_ACTIVE_SCAN_GetResult(std::uint32_t handle, Channel ch,
                                                            std::uint8_t& band, std::uint8_t& group,
                                                            std::uint16_t& channelNo) {
  // The Poller's method wants a cancelled flag as well. Here it is a local that is dropped on
  // return, so the caller learns only the band, the group, the channel number and the result.
  bool cancelled = false;
  return OnPoller(body_.load(), [&](Poller& p) {
    return p.gnx_CHANNEL_SCAN_ACTIVE_SCAN_GetResult(handle, ch, band, group, channelNo, cancelled);
  });
}
