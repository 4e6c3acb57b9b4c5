// The host's setting and action methods that only forward: receiver,
// receiver channel, transmitter and scan, hub and charger.  Each answers
// false without a proxy.
#include <cstdint>
#include <string>

#include "bridge/CTessalyEngineProxy.h"
#include "bridge/TessalyEngine.h"

namespace CorvaneTessalyEngine {

// --- Receiver settings -------------------------------------------------------------------

bool TessalyEngine::gnx_ANT_ATT(std::uint32_t unDeviceHandle, TypeOfAntAtt a, TypeOfAntAtt b) {
  // The two values share one type, so exchanging a and b would compile and reach the proxy
  // swapped. Keep their order the same here as in the proxy's declaration.
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_ANT_ATT(unDeviceHandle, a, b);
}

// This variant takes four raw bytes where gnx_ANT_ATT takes two enum values. The compiler does not
// restrict them to named settings, and nothing here checks their range, so what the host passes
// arrives unchanged in the order a, b, c, d.
bool TessalyEngine::gnx_ANT_ATT_V2(std::uint32_t unDeviceHandle, std::uint8_t btANT_ATT_a,
                                   std::uint8_t btANT_ATT_b, std::uint8_t btANT_ATT_c,
                                   std::uint8_t btANT_ATT_d) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr &&
         proxy->gnx_ANT_ATT_V2(unDeviceHandle, btANT_ATT_a, btANT_ATT_b, btANT_ATT_c, btANT_ATT_d);
}

bool TessalyEngine::gnx_ANT_DC_OUTPUT(std::uint32_t unDeviceHandle, TypeOfAntDcOut eTypeOfAntDcOut) {
  CTessalyEngineProxy* proxy = Proxy();
  // The result is the proxy's own answer. This layer adds one more reason for false, the missing
  // proxy, and keeps no record of the setting.
  return proxy != nullptr && proxy->gnx_ANT_DC_OUTPUT(unDeviceHandle, eTypeOfAntDcOut);
}

bool TessalyEngine::gnx_WORD_SYNC_SOURCE(std::uint32_t unDeviceHandle,
                                         TypeOfWordSyncSource eTypeOfWordSyncSource) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_WORD_SYNC_SOURCE(unDeviceHandle, eTypeOfWordSyncSource);
}

bool TessalyEngine::gnx_RECEIVER_NAME(std::uint32_t unDeviceHandle, const std::string& strName) {
  CTessalyEngineProxy* proxy = Proxy();
  // The proxy gets a pointer to text ended by a zero byte, so a name with a zero byte inside is
  // cut there: five bytes holding RX, a zero and two more letters arrive as RX. The pointer stays
  // good for the length of the call, because strName belongs to the caller and outlives it.
  return proxy != nullptr && proxy->gnx_RECEIVER_NAME(unDeviceHandle, strName.c_str());
}

// False is a setting to be sent, not a reason to skip the call. As the return type is also bool,
// do not confuse the value sent with the result: switching off can return true.
bool TessalyEngine::gnx_DELAY_ADJUST(std::uint32_t unDeviceHandle, bool bON) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_DELAY_ADJUST(unDeviceHandle, bON);
}

bool TessalyEngine::gnx_BAND_BLOCK_SELECT(std::uint32_t unDeviceHandle,
                                          TypeOfBandBlockCode eTypeOfBandBlockCode) {
  CTessalyEngineProxy* proxy = Proxy();
  // The band block code is forwarded without asking which model the handle belongs to, so this
  // layer gives the host no early warning about a code that does not suit the device.
  return proxy != nullptr && proxy->gnx_BAND_BLOCK_SELECT(unDeviceHandle, eTypeOfBandBlockCode);
}

bool TessalyEngine::gnx_QL_SENSITIVITY(std::uint32_t unDeviceHandle,
                                       TypeOfQL_Sensitivity eTypeOfQL_Sensitivity) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_QL_SENSITIVITY(unDeviceHandle, eTypeOfQL_Sensitivity);
}

// The ID is passed as text, with no check of its length or characters at this level. A caller that
// needs to tell a malformed ID from a missing proxy has to check the text itself, because both
// could come back as a plain false.
bool TessalyEngine::gnx_DANTE_ID(std::uint32_t unDeviceHandle, const std::string& strID) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_DANTE_ID(unDeviceHandle, strID.c_str());
}

bool TessalyEngine::gnx_DIVERSITY_SETTING(std::uint32_t unDeviceHandle, TypeOfDiversitySetting eSetting) {
  // The setting is an enum class or plain enum value of its own type, so a monitoring mode cannot
  // be handed in here by mistake without a cast.
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_DIVERSITY_SETTING(unDeviceHandle, eSetting);
}

bool TessalyEngine::gnx_MONITORING_MODE(std::uint32_t unDeviceHandle, TypeOfMonitoringMode eMode) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_MONITORING_MODE(unDeviceHandle, eMode);
}

bool TessalyEngine::gnx_SUBOUT_SELECT(std::uint32_t unDeviceHandle, TypeOfSuboutSelect eSelect) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_SUBOUT_SELECT(unDeviceHandle, eSelect);
}

bool TessalyEngine::gnx_OUTPUT_SWAP(std::uint32_t unDeviceHandle, TypeOfOutputSwap eSwap) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_OUTPUT_SWAP(unDeviceHandle, eSwap);
}

// Nothing here remembers the lock. Later calls to the other setters in this file are still
// forwarded after it has been set, so whatever effect it has lies beyond this layer.
bool TessalyEngine::gnx_RX_SETTING_LOCK(std::uint32_t unDeviceHandle, TypeOfSettingLock eLock) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_RX_SETTING_LOCK(unDeviceHandle, eLock);
}

// --- Receiver channel settings -----------------------------------------------------------

bool TessalyEngine::gnx_BAND_SELECT(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                    TypeOfBandCode eTypeOfBandCode) {
  // From here on a channel follows the handle. The pair names the target, and the channel goes on
  // as given: an out-of-range value made by a cast is not caught before the proxy call.
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_BAND_SELECT(unDeviceHandle, eChannel, eTypeOfBandCode);
}

// Band, group and channel number go in one call, so this layer does not split the change into
// steps. The group is eight bits and the channel number sixteen; if a caller swapped them, a
// channel number of 300 would be narrowed to 44 before this method ran.
bool TessalyEngine::gnx_GP_CH(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                              TypeOfBandCode eTypeOfBandCode, std::uint8_t btGP, std::uint16_t wCH) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_GP_CH(unDeviceHandle, eChannel, eTypeOfBandCode, btGP, wCH);
}

bool TessalyEngine::gnx_ENCRYPTION(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                   TypeOfEncryptionMode eTypeOfEncryptionMode) {
  CTessalyEngineProxy* proxy = Proxy();
  // The mode travels without a password. gnx_PASSWORD is a separate call, and this layer neither
  // orders the two nor checks that both were made.
  return proxy != nullptr && proxy->gnx_ENCRYPTION(unDeviceHandle, eChannel, eTypeOfEncryptionMode);
}

// The password goes to the proxy as given, and no copy is kept here. An empty one is still sent:
// c_str() then points at a lone terminator and is not null.
bool TessalyEngine::gnx_PASSWORD(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                 const std::string& strPassword) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_PASSWORD(unDeviceHandle, eChannel, strPassword.c_str());
}

bool TessalyEngine::gnx_ANALOG_OUTPUT_LEVEL(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                            TypeOfAnalogOutputLevel eTypeOfAnalogOutputLevel) {
  CTessalyEngineProxy* proxy = Proxy();
  // This level goes to one channel of a receiver. The hub's counterpart, zq_ANALOG_OUTPUT_LEVEL,
  // uses the same enum but has no channel argument, so the two calls are not interchangeable.
  return proxy != nullptr &&
         proxy->gnx_ANALOG_OUTPUT_LEVEL(unDeviceHandle, eChannel, eTypeOfAnalogOutputLevel);
}

bool TessalyEngine::gnx_UNBAL_OUT_ATT(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                      TypeOfUnbalOutAtt eTypeUnbalOutAtt) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_UNBAL_OUT_ATT(unDeviceHandle, eChannel, eTypeUnbalOutAtt);
}

bool TessalyEngine::gnx_GROUND_LIFT(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                    TypeOfGroundLift eTypeGroundLift) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_GROUND_LIFT(unDeviceHandle, eChannel, eTypeGroundLift);
}

bool TessalyEngine::gnx_CODEC_MODE(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                   TypeOfCodecMode eTypeCodecMode) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_CODEC_MODE(unDeviceHandle, eChannel, eTypeCodecMode);
}

// One byte is forwarded whole. This method does not split it into parts or mask bits, so the
// caller has to have combined the value before the call.
bool TessalyEngine::gnx_AF_OUTPUT(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                  std::uint8_t btDigitalOutAndAnalogOut) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_AF_OUTPUT(unDeviceHandle, eChannel, btDigitalOutAndAnalogOut);
}

// The level is an unsigned byte, so 0 to 255 can arrive. A caller's int of 256 would already have
// become 0 by conversion, and no check at this point could notice it.
bool TessalyEngine::gnx_MAIN_OUT_LEVEL(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                       std::uint8_t btLevel) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_MAIN_OUT_LEVEL(unDeviceHandle, eChannel, btLevel);
}

bool TessalyEngine::gnx_RF_REMOTE(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                  TypeOfRmSetting eTypeOfRmSetting) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_RF_REMOTE(unDeviceHandle, eChannel, eTypeOfRmSetting);
}

// The list index and the transmitter name are sent together, and nothing here confirms that they
// describe the same entry. Both should come from the same reading of the list, or the proxy may be
// given an index and a name that disagree.
bool TessalyEngine::gnx_PAIRING_SELECT(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                       std::uint8_t btParingListIndex, const std::string& strTxName) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr &&
         proxy->gnx_PAIRING_SELECT(unDeviceHandle, eChannel, btParingListIndex, strTxName.c_str());
}

// Takes no index or name, so the call itself does not say which pairing is meant; that has to be
// known beyond the proxy.
bool TessalyEngine::gnx_PAIRING_COMPLE(std::uint32_t unDeviceHandle, TypeOfChannel eChannel) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_PAIRING_COMPLE(unDeviceHandle, eChannel);
}

// --- Transmitter commands and scans through a receiver channel ---------------------------

bool TessalyEngine::gnx_CHANNEL_SCAN_CLEAR_SCAN(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                                std::uint8_t btRepeatCount, std::uint8_t btBand,
                                                std::uint8_t btGP) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr &&
         proxy->gnx_CHANNEL_SCAN_CLEAR_SCAN(unDeviceHandle, eChannel, btRepeatCount, btBand, btGP);
}

// The parameters match those of the clear scan, and the proxy method chosen is the sole
// difference. When copying one to make the other, change that name, or the wrong scan starts with
// arguments that look right.
bool TessalyEngine::gnx_CHANNEL_SCAN_ACTIVE_SCAN(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                                 std::uint8_t btRepeatCount, std::uint8_t btBand,
                                                 std::uint8_t btGP) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr &&
         proxy->gnx_CHANNEL_SCAN_ACTIVE_SCAN(unDeviceHandle, eChannel, btRepeatCount, btBand, btGP);
}

// Adds a channel range to the other scans' arguments. The start comes before the end, both are
// sixteen bits wide, and neither is compared here: a start of 40 with an end of 10 is passed on as
// it stands.
bool TessalyEngine::gnx_CHANNEL_SCAN_SPECTRUM_SCAN(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                                   std::uint8_t btRepeatCount, std::uint8_t btBand,
                                                   std::uint8_t btGP, std::uint16_t wStartCH,
                                                   std::uint16_t wEndCH) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_CHANNEL_SCAN_SPECTRUM_SCAN(unDeviceHandle, eChannel, btRepeatCount,
                                                                   btBand, btGP, wStartCH, wEndCH);
}

// Band and group are needed here too, but there is no repeat count. No scan state is kept in this
// layer, so the caller has to supply them again, and a stop without a running scan is still
// forwarded.
bool TessalyEngine::gnx_CHANNEL_SCAN_SCAN_STOP(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                               std::uint8_t btBand, std::uint8_t btGP) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_CHANNEL_SCAN_SCAN_STOP(unDeviceHandle, eChannel, btBand, btGP);
}

bool TessalyEngine::gnx_TX_POWER_SAVE(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                      TypeOfPowerSave eTypeOfPowerSave) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_TX_POWER_SAVE(unDeviceHandle, eChannel, eTypeOfPowerSave);
}

// The power is given twice, as an enum value and as a number of milliwatts. This method does not
// derive one from the other or compare them, so the caller has to keep the pair consistent.
bool TessalyEngine::gnx_TX_RF_POWER(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                    TypeOfRfPower eTypeOfRfPower, std::uint16_t wPowerAsMW) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_TX_RF_POWER(unDeviceHandle, eChannel, eTypeOfRfPower, wPowerAsMW);
}

// The bool and the signed byte sit side by side and convert to each other silently. Swapped, an
// attenuation of -12 would become true and a peak flag of true would become an attenuation of 1.
bool TessalyEngine::gnx_TX_INPUT_LEVEL(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                       TypeOfInputLevelStatus eTypeOfInputLevelStatus, bool bAudioPeak,
                                       std::int8_t chATT) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr &&
         proxy->gnx_TX_INPUT_LEVEL(unDeviceHandle, eChannel, eTypeOfInputLevelStatus, bAudioPeak, chATT);
}

// Sixteen bits are passed without rounding or a lookup in a table, so the number the caller gives
// is the number the proxy sees.
bool TessalyEngine::gnx_TX_LCF(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                               std::uint16_t wActualLCF) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_TX_LCF(unDeviceHandle, eChannel, wActualLCF);
}

bool TessalyEngine::gnx_TX_48V(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                               TypeOfPhantomStatus eTypeOfPhantomStatus) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_TX_48V(unDeviceHandle, eChannel, eTypeOfPhantomStatus);
}

// The attenuation is signed and runs from -128 to 127. Keep the type signed all the way: read as
// an unsigned byte, -12 would turn into 244.
bool TessalyEngine::gnx_TX_ATT(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, std::int8_t chATT) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_TX_ATT(unDeviceHandle, eChannel, chATT);
}

// The name belongs to the transmitter behind the given channel, hence the channel argument that
// gnx_RECEIVER_NAME lacks.
bool TessalyEngine::gnx_TX_NAME(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                const std::string& strName) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_TX_NAME(unDeviceHandle, eChannel, strName.c_str());
}

// Uses the same enum as gnx_TX_INPUT_LEVEL but carries no peak flag or attenuation, so a host that
// wants to set those as well has to use the longer call.
bool TessalyEngine::gnx_TX_MIC_LINE_SEL(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                        TypeOfInputLevelStatus eTypeOfInputLevelStatus) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_TX_MIC_LINE_SEL(unDeviceHandle, eChannel, eTypeOfInputLevelStatus);
}

// A reset has no value to send, so handle and channel are the whole request. Repeating the call
// sends another request, as nothing here remembers the first.
bool TessalyEngine::gnx_TX_BATTERY_TIME_RESET(std::uint32_t unDeviceHandle, TypeOfChannel eChannel) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_TX_BATTERY_TIME_RESET(unDeviceHandle, eChannel);
}

bool TessalyEngine::gnx_TX_INTERNAL_SG(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                       bool bInternalSG) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_TX_INTERNAL_SG(unDeviceHandle, eChannel, bInternalSG);
}

// The lock is a bool here, while gnx_TX_LOCK takes an enum. They reach different proxy methods,
// and setting one does not set the other at this level.
bool TessalyEngine::gnx_TX_POWER_SW_LOCK(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                         bool bPowerSwLock) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_TX_POWER_SW_LOCK(unDeviceHandle, eChannel, bPowerSwLock);
}

bool TessalyEngine::gnx_TX_BATTERY_DISPLAY(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                           TypeOfBatteryDisplayMode eMode) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_TX_BATTERY_DISPLAY(unDeviceHandle, eChannel, eMode);
}

bool TessalyEngine::gnx_TX_LOCK(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, TypeOfTxLock eTxLock) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_TX_LOCK(unDeviceHandle, eChannel, eTxLock);
}

// The group and channel number are not arguments, so the call cannot choose them. What is sent has
// to come from values held beyond the proxy, and a host that wants new ones sets them first, for
// instance with gnx_GP_CH.
bool TessalyEngine::gnx_SEND_GP_CH_TO_TX(std::uint32_t unDeviceHandle, TypeOfChannel eChannel) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_SEND_GP_CH_TO_TX(unDeviceHandle, eChannel);
}

bool TessalyEngine::gnx_SEND_RF_FREQ_TO_RM_CPU(std::uint32_t unDeviceHandle, TypeOfChannel eChannel) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_SEND_RF_FREQ_TO_RM_CPU(unDeviceHandle, eChannel);
}

// As with the other send calls, the codec mode itself is not passed. gnx_CODEC_MODE is the call
// that takes one.
bool TessalyEngine::gnx_SEND_CODEC_MODE_TO_TX(std::uint32_t unDeviceHandle, TypeOfChannel eChannel) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_SEND_CODEC_MODE_TO_TX(unDeviceHandle, eChannel);
}

// The bool is the answer to the request, not a found transmitter; this signature has no place for
// a search result.
bool TessalyEngine::gnx_SEARCH_TX(std::uint32_t unDeviceHandle, TypeOfChannel eChannel) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_SEARCH_TX(unDeviceHandle, eChannel);
}

// --- Hub and charger settings ------------------------------------------------------------

bool TessalyEngine::zq_ANT_ATT(std::uint32_t unDeviceHandle, TypeOfAntAtt a, TypeOfAntAtt b) {
  // The signature equals that of gnx_ANT_ATT, and a handle is a plain number, so neither the
  // compiler nor this method notices a receiver's handle passed to the hub call. The host has to
  // choose the prefix that fits the device.
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->zq_ANT_ATT(unDeviceHandle, a, b);
}

bool TessalyEngine::zq_ANT_DC_OUTPUT(std::uint32_t unDeviceHandle, TypeOfAntDcOut eTypeOfAntDcOut) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->zq_ANT_DC_OUTPUT(unDeviceHandle, eTypeOfAntDcOut);
}

bool TessalyEngine::zq_ANALOG_OUTPUT_LEVEL(std::uint32_t unDeviceHandle,
                                           TypeOfAnalogOutputLevel eTypeOfAnalogOutputLevel) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->zq_ANALOG_OUTPUT_LEVEL(unDeviceHandle, eTypeOfAnalogOutputLevel);
}

bool TessalyEngine::zq_AES_EBU_LVL_MIC(std::uint32_t unDeviceHandle, TypeOfModeAESEBU eTypeOfModeAESEBU) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->zq_AES_EBU_LVL_MIC(unDeviceHandle, eTypeOfModeAESEBU);
}

// Shares its enum with gnx_WORD_SYNC_SOURCE but goes to the hub's own proxy method. A value added
// to that enum therefore concerns both paths.
bool TessalyEngine::zq_WORD_SYNC_SOURCE(std::uint32_t unDeviceHandle,
                                        TypeOfWordSyncSource eTypeOfWordSyncSource) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->zq_WORD_SYNC_SOURCE(unDeviceHandle, eTypeOfWordSyncSource);
}

bool TessalyEngine::zq_HP_MONITOR_MODE(std::uint32_t unDeviceHandle,
                                       TypeOfHpMonitorMode eTypeOfHpMonitorMode) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->zq_HP_MONITOR_MODE(unDeviceHandle, eTypeOfHpMonitorMode);
}

bool TessalyEngine::zq_ZQ_NAME(std::uint32_t unDeviceHandle, const std::string& strName) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->zq_ZQ_NAME(unDeviceHandle, strName.c_str());
}

// The monitor choice is a raw byte, unlike zq_HP_MONITOR_MODE with its enum, so values without a
// meaning to the device can get this far.
bool TessalyEngine::zq_SELECT_MONITOR(std::uint32_t unDeviceHandle, std::uint8_t btHpMonitorSettings) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->zq_SELECT_MONITOR(unDeviceHandle, btHpMonitorSettings);
}

bool TessalyEngine::zq_QL_SENSITIVITY(std::uint32_t unDeviceHandle,
                                      TypeOfQL_Sensitivity eTypeOfQL_Sensitivity) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->zq_QL_SENSITIVITY(unDeviceHandle, eTypeOfQL_Sensitivity);
}

// The charge mode applies to the handle as a whole: there is no channel argument, in contrast to
// qh_IDENTIFICATION below.
bool TessalyEngine::qh_CHARGE_MODE(std::uint32_t unDeviceHandle, TypeOfQHChargeMode eTypeOfQHChargeMode) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->qh_CHARGE_MODE(unDeviceHandle, eTypeOfQHChargeMode);
}

// The host passes the wanted state, not a toggle. Sending true twice asks for the same state
// twice, and false has to be sent to ask for the opposite; no timer here does it.
bool TessalyEngine::qh_IDENTIFICATION(std::uint32_t unDeviceHandle, TypeOfChannel eChannel, bool bBlinkOn) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->qh_IDENTIFICATION(unDeviceHandle, eChannel, bBlinkOn);
}
// --- Settings of the stored device only ---------------------------------------------------

bool TessalyEngine::gnx_DESTINATION(std::uint32_t unDeviceHandle, TypeOfDestination eTypeOfDestination) {
  // Forwarded like a device command, although the banner above limits its effect to the stored
  // device. A true result is thus no sign that the hardware was contacted.
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_DESTINATION(unDeviceHandle, eTypeOfDestination);
}

// The type is recorded per channel, so a host with two channels makes two calls, and one can
// succeed while the other fails.
bool TessalyEngine::gnx_TX_TYPE(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                TypeOfTransmitter eTypeOfTransmitter) {
  CTessalyEngineProxy* proxy = Proxy();
  return proxy != nullptr && proxy->gnx_TX_TYPE(unDeviceHandle, eChannel, eTypeOfTransmitter);
}

}  // namespace CorvaneTessalyEngine
