// The offline settings: the DataAccess setters that build a data-set command
// and wait for it, and the handlers that change the stored registered device.
// A setting's number is its wire command code; 7 (destination) and 257
// (transmitter type) exist only here.
#include <memory>

#include "core/dataaccess/DaCommandDeviceDataSet.h"
#include "core/dataaccess/DaCommandGNXDataSet.h"
#include "core/dataaccess/DaCommandZQDataSet.h"
#include "core/dataaccess/DataAccess.h"
#include "devices/model/CDeviceGNX.h"
#include "devices/model/CDeviceQH.h"
#include "devices/model/CDeviceZQ.h"
#include "foundation/Logger.h"

namespace ctyx {

namespace {

// Narrows an enum to the single byte the commands carry; the handlers cast the byte back to the
// same enum or a matching one. Only the low eight bits survive, so an enumerator above 255 would
// arrive as a different value: 300 would become 44.
template <class E>
std::uint8_t Byte(E value) {
  return static_cast<std::uint8_t>(value);
}

// Builds a receiver command that carries one or two numeric bytes. Setters with more to send fill
// extra1 and extra2 on the returned command before they pass it to SendDataSet, because nothing
// may change once it is queued for the other thread.
std::shared_ptr<DaCommandGNXDataSet> Receiver(std::uint32_t type, std::uint32_t handle, Channel ch,
                                              std::uint8_t value1, std::uint8_t value2 = 0) {
  auto command =
      std::make_shared<DaCommandGNXDataSet>(WM_KQVX_UPDATE_GNX_DATASET, type, handle, value1, value2);
  // The channel is part of the setting's identity. DoUpdateGNXDataSet uses one switch for
  // CH_Unspecified and another for real channels, and number 18 means a different field in each.
  command->channel = ch;
  return command;
}

// The counterpart of Receiver for names, passwords and ids. The handler reads these from
// command.text and ignores the numeric values.
std::shared_ptr<DaCommandGNXDataSet> ReceiverText(std::uint32_t type, std::uint32_t handle, Channel ch,
                                                  const char* text) {
  auto command = std::make_shared<DaCommandGNXDataSet>(WM_KQVX_UPDATE_GNX_DATASET, type, handle, text);
  command->channel = ch;
  return command;
}

// Hub settings have no channel, and the setters that use this helper need one byte, so the second
// value is fixed at 0.
std::shared_ptr<DaCommandZQDataSet> Hub(std::uint32_t type, std::uint32_t handle, std::uint8_t value1) {
  return std::make_shared<DaCommandZQDataSet>(WM_KQVX_UPDATE_ZQ_DATASET, type, handle, value1, 0);
}

// Setting numbers.
enum : std::uint32_t {
  kDestination = 7,
  // This number does not fit in a byte, so it has to travel as the 32-bit type argument. Only the
  // transmitter type itself goes through Byte.
  kTransmitterType = 257,
};

}  // namespace

// Blocks the caller until the DataAccess thread has run the handler or stops. The && order
// matters: the result is read only once SendCommand reports that the command was executed. False
// therefore covers both a command that never ran and one the handler refused, and callers cannot
// tell the two apart.
bool DataAccess::SendDataSet(const std::shared_ptr<DaCommandDeviceDataSet>& command) {
  return SendCommand(command) && command->GetResult();
}

// --- Receiver setters -------------------------------------------------------------

bool DataAccess::gnx_DESTINATION(std::uint32_t handle, Destination destination) {
  // Receiver-wide settings pass CH_Unspecified, which leads the handler to its switch without a
  // channel.
  return SendDataSet(Receiver(kDestination, handle, CH_Unspecified, Byte(destination)));
}
bool DataAccess::gnx_BAND_SELECT(std::uint32_t handle, Channel ch, BandCode band) {
  // The one receiver setting that is valid with and without a channel: CH_Unspecified changes the
  // utility band, a real channel changes that channel's band.
  return SendDataSet(Receiver(18, handle, ch, Byte(band)));
}
bool DataAccess::gnx_ANT_ATT(std::uint32_t handle, AntAtt a, AntAtt b) {
  return SendDataSet(Receiver(19, handle, CH_Unspecified, Byte(a), Byte(b)));
}
bool DataAccess::gnx_ANT_DC_OUTPUT(std::uint32_t handle, AntDcOut value) {
  return SendDataSet(Receiver(20, handle, CH_Unspecified, Byte(value)));
}
bool DataAccess::gnx_WORD_SYNC_SOURCE(std::uint32_t handle, WordSyncSource source) {
  return SendDataSet(Receiver(21, handle, CH_Unspecified, Byte(source)));
}
bool DataAccess::gnx_RECEIVER_NAME(std::uint32_t handle, const char* name) {
  return SendDataSet(ReceiverText(22, handle, CH_Unspecified, name));
}
bool DataAccess::gnx_DELAY_ADJUST(std::uint32_t handle, bool on) {
  // Flags travel as 1 or 0, and the handler tests for non-zero.
  return SendDataSet(Receiver(23, handle, CH_Unspecified, on ? 1 : 0));
}
bool DataAccess::gnx_ALERT_FUNCTION_SETTING(std::uint32_t handle, const tagGNXAlertFunctionSetting& setting) {
  // The structure does not fit the byte values, so the command is built directly and the handler
  // gets it back through GetAlertFunctionSetting. No channel is assigned here, and type 25 is
  // known only in the handler's CH_Unspecified switch, so this relies on the channel the
  // constructor leaves.
  auto command = std::make_shared<DaCommandGNXDataSet>(WM_KQVX_UPDATE_GNX_DATASET, 25, handle, &setting);
  return SendDataSet(command);
}
bool DataAccess::gnx_BAND_BLOCK_SELECT(std::uint32_t handle, BandBlockCode code) {
  return SendDataSet(Receiver(27, handle, CH_Unspecified, Byte(code)));
}
bool DataAccess::gnx_QL_SENSITIVITY(std::uint32_t handle, QL_Sensitivity value) {
  return SendDataSet(Receiver(30, handle, CH_Unspecified, Byte(value)));
}
bool DataAccess::gnx_GP_CH(std::uint32_t handle, Channel ch, BandCode band, std::uint8_t group,
                           std::uint16_t channelNo) {
  // Band and group fill the two values, and the channel number needs both extra bytes, high byte
  // first. Channel number 300 (0x012C) goes out as extra1 = 1 and extra2 = 44, and the handler
  // joins them as (1 << 8) | 44 = 300. Both sides must keep this order.
  auto command = Receiver(32, handle, ch, Byte(band), group);
  command->extra1 = static_cast<std::uint8_t>(channelNo >> 8);
  command->extra2 = static_cast<std::uint8_t>(channelNo & 0xFF);
  return SendDataSet(command);
}
// Valid for a real channel only. With CH_Unspecified the command reaches a switch that has no case
// 33, so a warning is logged and the result is false. The same holds for the other setters below
// that pass ch on.
bool DataAccess::gnx_ENCRYPTION(std::uint32_t handle, Channel ch, EncryptionMode mode) {
  return SendDataSet(Receiver(33, handle, ch, Byte(mode)));
}
bool DataAccess::gnx_PASSWORD(std::uint32_t handle, Channel ch, const char* password) {
  return SendDataSet(ReceiverText(34, handle, ch, password));
}
bool DataAccess::gnx_ANALOG_OUTPUT_LEVEL(std::uint32_t handle, Channel ch, AnalogOutputLevel level) {
  // The handler casts this byte to BalOutLevel, not back to AnalogOutputLevel, so the two enums
  // must agree in their numeric values.
  return SendDataSet(Receiver(36, handle, ch, Byte(level)));
}
bool DataAccess::gnx_UNBAL_OUT_ATT(std::uint32_t handle, Channel ch, UnbalOutAtt att) {
  return SendDataSet(Receiver(40, handle, ch, Byte(att)));
}
bool DataAccess::gnx_GROUND_LIFT(std::uint32_t handle, Channel ch, GroundLift lift) {
  return SendDataSet(Receiver(41, handle, ch, Byte(lift)));
}
bool DataAccess::gnx_CODEC_MODE(std::uint32_t handle, Channel ch, CodecMode mode) {
  return SendDataSet(Receiver(42, handle, ch, Byte(mode)));
}
bool DataAccess::gnx_AF_OUTPUT(std::uint32_t handle, Channel ch, std::uint8_t value) {
  return SendDataSet(Receiver(43, handle, ch, value));
}
bool DataAccess::gnx_MAIN_OUT_LEVEL(std::uint32_t handle, Channel ch, std::uint8_t level) {
  return SendDataSet(Receiver(44, handle, ch, level));
}
bool DataAccess::gnx_RF_REMOTE(std::uint32_t handle, Channel ch, RmSetting setting) {
  return SendDataSet(Receiver(48, handle, ch, Byte(setting)));
}
bool DataAccess::gnx_TX_POWER_SAVE(std::uint32_t handle, Channel ch, PowerSave value) {
  return SendDataSet(Receiver(81, handle, ch, Byte(value)));
}
// Packs mode and power into 16 bits and sends them high byte first. Power mode 2 with 250
// milliwatts gives 0x2000 | 0x0FA = 0x20FA, so value1 is 0x20 and value2 is 0xFA. Bits 10 and 11
// stay zero. The mask limits the power to 0 to 1023: 1500 would go out as 476.
bool DataAccess::gnx_TX_RF_POWER(std::uint32_t handle, Channel ch, RfPower power, std::uint16_t milliwatts) {
  // The mode in the top bits, the power in the low ten.
  const auto packed =
      static_cast<std::uint16_t>((milliwatts & 0x3FF) | (static_cast<std::uint32_t>(power) << 12));
  return SendDataSet(Receiver(82, handle, ch, static_cast<std::uint8_t>(packed >> 8),
                              static_cast<std::uint8_t>(packed & 0xFF)));
}
bool DataAccess::gnx_TX_INPUT_LEVEL(std::uint32_t handle, Channel ch, InputLevelStatus level, bool audioPeak,
                                    char att) {
  // Level and audio-peak flag take the two values, which leaves extra1 for the attenuation. The
  // handler stores that attenuation in two places.
  auto command = Receiver(83, handle, ch, Byte(level), audioPeak ? 1 : 0);
  // The cast keeps the bit pattern and the handler casts back to char, so a negative attenuation
  // survives the trip: -6 travels as 250.
  command->extra1 = static_cast<std::uint8_t>(att);
  return SendDataSet(command);
}
bool DataAccess::gnx_TX_LCF(std::uint32_t handle, Channel ch, std::uint16_t frequency) {
  // The frequency travels in steps of 5, rounded down: 80 and 83 both become 16. The largest input
  // that fits the byte is 1279, which gives 255; 1280 would wrap to 0. The handler passes the byte
  // on without multiplying it back.
  return SendDataSet(Receiver(84, handle, ch, static_cast<std::uint8_t>((frequency / 5) & 0xFF)));
}
bool DataAccess::gnx_TX_48V(std::uint32_t handle, Channel ch, PhantomStatus status) {
  return SendDataSet(Receiver(85, handle, ch, Byte(status)));
}
bool DataAccess::gnx_TX_ATT(std::uint32_t handle, Channel ch, char att) {
  // Changes the same stored attenuation as gnx_TX_INPUT_LEVEL, without touching the input level.
  return SendDataSet(Receiver(87, handle, ch, static_cast<std::uint8_t>(att)));
}
bool DataAccess::gnx_TX_NAME(std::uint32_t handle, Channel ch, const char* name) {
  return SendDataSet(ReceiverText(91, handle, ch, name));
}
bool DataAccess::gnx_TX_MIC_LINE_SEL(std::uint32_t handle, Channel ch, InputLevelStatus level) {
  // Shares its enum with gnx_TX_INPUT_LEVEL but has its own number and its own setter on the
  // receiver.
  return SendDataSet(Receiver(92, handle, ch, Byte(level)));
}
bool DataAccess::gnx_TX_INTERNAL_SG(std::uint32_t handle, Channel ch, bool on) {
  return SendDataSet(Receiver(94, handle, ch, on ? 1 : 0));
}
bool DataAccess::gnx_TX_POWER_SW_LOCK(std::uint32_t handle, Channel ch, bool on) {
  return SendDataSet(Receiver(95, handle, ch, on ? 1 : 0));
}
bool DataAccess::gnx_DANTE_ID(std::uint32_t handle, const char* id) {
  return SendDataSet(ReceiverText(31, handle, CH_Unspecified, id));
}
bool DataAccess::gnx_ANT_ATT_V2(std::uint32_t handle, std::uint8_t a, std::uint8_t b, std::uint8_t c,
                                std::uint8_t d) {
  // All four bytes are used here, in the order value1, value2, extra1, extra2 for a to d. The
  // handler hands them to SetAntAttEx in that same order.
  auto command = Receiver(64, handle, CH_Unspecified, a, b);
  command->extra1 = c;
  command->extra2 = d;
  return SendDataSet(command);
}
bool DataAccess::gnx_DIVERSITY_SETTING(std::uint32_t handle, DiversitySetting value) {
  return SendDataSet(Receiver(65, handle, CH_Unspecified, Byte(value)));
}
bool DataAccess::gnx_MONITORING_MODE(std::uint32_t handle, MonitoringMode mode) {
  return SendDataSet(Receiver(66, handle, CH_Unspecified, Byte(mode)));
}
bool DataAccess::gnx_SUBOUT_SELECT(std::uint32_t handle, SuboutSelect value) {
  return SendDataSet(Receiver(67, handle, CH_Unspecified, Byte(value)));
}
bool DataAccess::gnx_OUTPUT_SWAP(std::uint32_t handle, OutputSwap value) {
  return SendDataSet(Receiver(68, handle, CH_Unspecified, Byte(value)));
}
bool DataAccess::gnx_RX_SETTING_LOCK(std::uint32_t handle, SettingLock lock) {
  return SendDataSet(Receiver(69, handle, CH_Unspecified, Byte(lock)));
}
bool DataAccess::gnx_TX_BATTERY_DISPLAY(std::uint32_t handle, Channel ch, BatteryDisplayMode mode) {
  return SendDataSet(Receiver(99, handle, ch, Byte(mode)));
}
bool DataAccess::gnx_TX_LOCK(std::uint32_t handle, Channel ch, TxLock lock) {
  return SendDataSet(Receiver(100, handle, ch, Byte(lock)));
}
bool DataAccess::gnx_TX_TYPE(std::uint32_t handle, Channel ch, TransmitterType type) {
  return SendDataSet(Receiver(kTransmitterType, handle, ch, Byte(type)));
}

// --- Hub and charger setters ------------------------------------------------------

bool DataAccess::zq_ANT_DC_OUTPUT(std::uint32_t handle, AntDcOut value) {
  // Hub numbers are a separate series: 18 is the antenna DC output here but the band on a
  // receiver. The ZQ message and command class keep the two apart, so a number must never be moved
  // between Hub and Receiver.
  return SendDataSet(Hub(18, handle, Byte(value)));
}
bool DataAccess::zq_ANALOG_OUTPUT_LEVEL(std::uint32_t handle, AnalogOutputLevel level) {
  return SendDataSet(Hub(19, handle, Byte(level)));
}
bool DataAccess::zq_AES_EBU_LVL_MIC(std::uint32_t handle, ModeAESEBU mode) {
  return SendDataSet(Hub(20, handle, Byte(mode)));
}
bool DataAccess::zq_WORD_SYNC_SOURCE(std::uint32_t handle, WordSyncSource source) {
  return SendDataSet(Hub(21, handle, Byte(source)));
}
bool DataAccess::zq_HP_MONITOR_MODE(std::uint32_t handle, HpMonitorMode mode) {
  return SendDataSet(Hub(22, handle, Byte(mode)));
}
bool DataAccess::zq_ZQ_NAME(std::uint32_t handle, const char* name) {
  return SendDataSet(std::make_shared<DaCommandZQDataSet>(WM_KQVX_UPDATE_ZQ_DATASET, 23, handle, name));
}
bool DataAccess::zq_ALERT_FUNCTION_SETTING(std::uint32_t handle, const tagGNXAlertFunctionSetting& setting) {
  return SendDataSet(std::make_shared<DaCommandZQDataSet>(WM_KQVX_UPDATE_ZQ_DATASET, 24, handle, &setting));
}
bool DataAccess::zq_SELECT_MONITOR(std::uint32_t handle, std::uint8_t setting) {
  return SendDataSet(Hub(25, handle, setting));
}
bool DataAccess::zq_QL_SENSITIVITY(std::uint32_t handle, QL_Sensitivity value) {
  return SendDataSet(Hub(26, handle, Byte(value)));
}
bool DataAccess::qh_CHARGE_MODE(std::uint32_t handle, QHChargeMode mode) {
  // Chargers need neither channel nor extra bytes, so the base command class is enough. Its
  // handler accepts 17 and no other number.
  return SendDataSet(
      std::make_shared<DaCommandDeviceDataSet>(WM_KQVX_UPDATE_QH_DATASET, 17, handle, Byte(mode), 0));
}

// --- Handlers ---------------------------------------------------------------------

void DataAccess::Command_UpdateGNXDataSet(DaCommandGNXDataSet& command) {
  // A cancelled command changes nothing but is still completed. Every path through this handler
  // must call Complete, because the sender waits without a time-out and would otherwise hang until
  // the thread stops.
  if (command.IsCanceled()) {
    command.Complete(false);
    return;
  }
  // Only registered devices can be set offline; a device that is merely detected is not found
  // here. The directory keeps ownership, and the pointer may be used without a lock because this
  // thread alone touches the directories.
  CTyxDevice* device = monitored_.FindByHandle(command.handle);
  // The type test has to come before the static_cast below, which checks nothing. The handle of a
  // hub or charger given to a gnx_ setter ends here with false.
  if (device == nullptr || device->GetType() != DT_GNX) {
    Logger::Log0(Logger::ERROR, "<DataAccess::Command_UpdateGNXDataSet> <Not found device [0x%08X]>",
                 command.handle);
    command.Complete(false);
    return;
  }
  // Completion comes after the change, so a sender that sees true can rely on the stored device
  // already holding the setting.
  command.Complete(DoUpdateGNXDataSet(static_cast<CDeviceGNX&>(*device), command));
}

// Maps the setting number to one setter call on the stored receiver. The result says that the
// number was recognised for this kind of channel and that any structure could be read. Results of
// the receiver's own setters are not consulted, so a word-sync value of 255, which leaves the
// field alone, still reports true. A new setting needs its case here and the same byte layout in
// the setter above.
bool DataAccess::DoUpdateGNXDataSet(CDeviceGNX& receiver, const DaCommandGNXDataSet& command) {
  const std::uint8_t v1 = command.value1;
  const std::uint8_t v2 = command.value2;
  // Points into the command, so it is valid only during this call. It matters just for the text
  // settings.
  const char* text = command.text.c_str();
  // Only the default branches clear this, so a new case needs nothing beyond its setter call and a
  // break.
  bool known = true;
  if (command.channel == CH_Unspecified) {
    switch (command.dataType) {
      case kDestination:
        receiver.SetDestination(static_cast<Destination>(v1));
        break;
      case 18:
        receiver.SetBandCodeUtility(static_cast<BandCode>(v1));
        break;
      case 19:
        receiver.SetAntAtt(static_cast<AntAtt>(v1), static_cast<AntAtt>(v2));
        break;
      case 20:
        receiver.SetAntDCOutput(static_cast<AntDcOut>(v1));
        break;
      case 21:
        // 255 leaves the field as it was.
        receiver.SetWordSyncSetting(static_cast<WordSyncSource>(v1));
        break;
      case 22:
        receiver.SetReceiverName(text);
        break;
      case 23:
        receiver.SetDelayAdjust(v1 != 0);
        break;
      // The braces confine the local structure to this case; without them the later case labels
      // would jump past its initialisation, which does not compile.
      case 25: {
        tagGNXAlertFunctionSetting setting{};
        // An unreadable structure ends the call before the receiver is touched. Returning here
        // also skips the unknown-number warning at the end, since 25 itself is known.
        if (!command.GetAlertFunctionSetting(setting)) {
          Logger::Log1(Logger::ERROR, "<DataAccess::DoUpdateGNXDataSet> <Invalid AFS>");
          return false;
        }
        receiver.SetAlertFunctionSetting(setting);
        break;
      }
      case 27:
        receiver.SetBandBlockCode(static_cast<BandBlockCode>(v1));
        break;
      case 30:
        receiver.SetQLSensitivity(static_cast<QL_Sensitivity>(v1));
        break;
      case 31:
        receiver.SetDanteID(text);
        break;
      case 64:
        receiver.SetAntAttEx(v1, v2, command.extra1, command.extra2);
        break;
      case 65:
        receiver.SetDiversitySetting(static_cast<DiversitySetting>(v1));
        break;
      case 66:
        receiver.SetMonitoringMode(static_cast<MonitoringMode>(v1));
        break;
      case 67:
        receiver.SetSuboutSelect(static_cast<SuboutSelect>(v1));
        break;
      case 68:
        receiver.SetOutputSwap(static_cast<OutputSwap>(v1));
        break;
      case 69:
        receiver.SetSettingLock(static_cast<SettingLock>(v1));
        break;
      default:
        known = false;
        break;
    }
  } else {
    // Any channel other than CH_2 is treated as CH_1, so the setters below see just these two
    // values.
    const Channel ch = command.channel == CH_2 ? CH_2 : CH_1;
    switch (command.dataType) {
      case 18:
        receiver.SetBandCodeReceiver(ch, static_cast<BandCode>(v1));
        break;
      // Rejoins the two halves split in gnx_GP_CH. The shift is done in int, so the high byte is
      // not lost before the cast to 16 bits.
      case 32:
        // The band is not stored.
        receiver.SetGPCH(ch, static_cast<BandCode>(v1), v2,
                         static_cast<std::uint16_t>((command.extra1 << 8) | command.extra2));
        break;
      case 33:
        receiver.SetEncryptionMode(ch, static_cast<EncryptionMode>(v1));
        break;
      case 34:
        receiver.SetPassword(ch, text);
        break;
      case 36:
        // Sent as AnalogOutputLevel by gnx_ANALOG_OUTPUT_LEVEL and reinterpreted here by number.
        receiver.SetBalOutLevel(ch, static_cast<BalOutLevel>(v1));
        break;
      case 40:
        receiver.SetUnbalOutAtt(ch, static_cast<UnbalOutAtt>(v1));
        break;
      case 41:
        receiver.SetGroundLift(ch, static_cast<GroundLift>(v1));
        break;
      case 42:
        receiver.SetCodecMode(ch, static_cast<CodecMode>(v1));
        break;
      case 43:
        receiver.SetAFOutputSetting(ch, v1);
        break;
      case 44:
        receiver.SetMainOutLevel(ch, v1);
        break;
      case 48:
        // Only off, on and pairing are stored.
        receiver.SetRmSetting(ch, static_cast<RmSetting>(v1));
        break;
      case 81:
        receiver.SetTxPowerSave(ch, static_cast<PowerSave>(v1));
        break;
      case 82: {
        // Restores the packed word's byte order, high byte first. Splitting mode and power is left
        // to SetTxRFPower.
        const std::uint8_t raw[2] = {v1, v2};
        receiver.SetTxRFPower(ch, raw);
        break;
      }
      case 83:
        // The attenuation is stored with or without the audio-peak flag, as
        // the device receives it either way.
        receiver.SetTxInputLevel(ch, static_cast<InputLevelStatus>(v1), v2 != 0,
                                 static_cast<char>(command.extra1));
        receiver.SetTxATT(ch, static_cast<char>(command.extra1));
        break;
      case 84:
        // Still in steps of 5, as gnx_TX_LCF sent it: 16 stands for 80.
        receiver.SetTxLCF(ch, v1);
        break;
      case 85:
        receiver.SetTxPhantomStatus(ch, static_cast<PhantomStatus>(v1));
        break;
      case 87:
        receiver.SetTxATT(ch, static_cast<char>(v1));
        break;
      case 91:
        receiver.SetTxName(ch, text);
        break;
      case 92:
        receiver.SetTxMicLineSel(ch, static_cast<InputLevelStatus>(v1));
        break;
      case 94:
        receiver.SetTxInternalSG(ch, v1 != 0);
        break;
      case 95:
        receiver.SetTxPowerSwLock(ch, v1 != 0);
        break;
      case 99:
        receiver.SetTxBatteryDisplayMode(ch, static_cast<BatteryDisplayMode>(v1));
        break;
      case 100:
        receiver.SetTxLock(ch, static_cast<TxLock>(v1));
        break;
      case kTransmitterType:
        receiver.SetTxType(ch, static_cast<TransmitterType>(v1));
        break;
      default:
        known = false;
        break;
    }
  }
  // Reached also when a valid number came with the wrong kind of channel: 33 with CH_Unspecified
  // logs 33 as invalid although it exists per channel. The line names neither handle nor channel.
  if (!known) {
    Logger::Log1(Logger::WARN_, "<DataAccess::DoUpdateGNXDataSet> <Invalid type of data[%d]>",
                 static_cast<int>(command.dataType));
  }
  return known;
}

void DataAccess::Command_UpdateZQDataSet(DaCommandZQDataSet& command) {
  // Follows the same contract as the receiver handler: one Complete on every path, and the type
  // test before the cast.
  if (command.IsCanceled()) {
    command.Complete(false);
    return;
  }
  CTyxDevice* device = monitored_.FindByHandle(command.handle);
  if (device == nullptr || device->GetType() != DT_ZQ) {
    Logger::Log0(Logger::ERROR, "<DataAccess::Command_UpdateZQDataSet> <Not found device [0x%08X]>",
                 command.handle);
    command.Complete(false);
    return;
  }
  command.Complete(DoUpdateZQDataSet(static_cast<CDeviceZQ&>(*device), command));
}

// The hub's counterpart of DoUpdateGNXDataSet, with a single switch because hubs have no channel.
// Each case returns directly, and true again means that the number was recognised, not that the
// hub accepted the value.
bool DataAccess::DoUpdateZQDataSet(CDeviceZQ& hub, const DaCommandZQDataSet& command) {
  const std::uint8_t v1 = command.value1;
  switch (command.dataType) {
    case 17:
      hub.SetAntAtt(static_cast<AntAtt>(v1), static_cast<AntAtt>(command.value2));
      return true;
    case 18:
      hub.SetAntDCOutput(static_cast<AntDcOut>(v1));
      return true;
    case 19:
      hub.SetAnalogOutputLevel(static_cast<AnalogOutputLevel>(v1));
      return true;
    case 20:
      hub.SetModeAESEBU(static_cast<ModeAESEBU>(v1));
      return true;
    case 21:
      // 255 leaves the field as it was.
      hub.SetWordSyncSetting(static_cast<WordSyncSource>(v1));
      return true;
    case 22:
      hub.SetHpMonitorMode(static_cast<HpMonitorMode>(v1));
      return true;
    case 23:
      hub.SetZQName(command.text.c_str());
      return true;
    case 24: {
      tagGNXAlertFunctionSetting setting{};
      // On failure the hub keeps its previous alert setting.
      if (!command.GetAlertFunctionSetting(setting)) {
        Logger::Log1(Logger::ERROR, "<DataAccess::DoUpdateZQDataSet> <Invalid AFS>");
        return false;
      }
      hub.SetAlertFunctionSetting(setting);
      return true;
    }
    case 25:
      // The monitor selection is passed on as the raw byte the caller gave, with no enum or range
      // check at this point.
      hub.SetHpMonitorSetting(v1);
      return true;
    case 26:
      hub.SetQLSensitivity(static_cast<QL_Sensitivity>(v1));
      return true;
    default:
      Logger::Log1(Logger::WARN_, "<DataAccess::DoUpdateZQDataSet> <Invalid type of data[%d]>",
                   static_cast<int>(command.dataType));
      return false;
  }
}

void DataAccess::Command_UpdateQHDataSet(DaCommandDeviceDataSet& command) {
  if (command.IsCanceled()) {
    command.Complete(false);
    return;
  }
  CTyxDevice* device = monitored_.FindByHandle(command.handle);
  // Only a charger may reach the cast to CDeviceQH below.
  if (device == nullptr || device->GetType() != DT_QH) {
    Logger::Log0(Logger::ERROR, "<DataAccess::Command_UpdateQHDataSet> <Not found device [0x%08X]>",
                 command.handle);
    command.Complete(false);
    return;
  }
  // With a single setting an if replaces the switch. An unknown number gives false without a log
  // line, unlike in the receiver and hub handlers.
  if (command.dataType != 17) {
    command.Complete(false);
    return;
  }
  static_cast<CDeviceQH*>(device)->SetChargeMode(static_cast<QHChargeMode>(command.value1));
  // Completed last, so the waiting caller finds the new charge mode already stored.
  command.Complete(true);
}

}  // namespace ctyx
