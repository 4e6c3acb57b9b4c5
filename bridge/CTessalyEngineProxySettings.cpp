// The proxy's forwarding settings and actions: receiver, receiver channel,
// transmitter and scan, hub and charger; enumerations through the
// converter, texts as they are.  False without an engine.
#include <cstdint>

#include "bridge/CParamConverter.h"
#include "bridge/CTessalyEngineProxy.h"
#include "core/engine/CTessalyEngine.h"

namespace CorvaneTessalyEngine {

// --- Receiver settings -------------------------------------------------------------------

bool CTessalyEngineProxy::gnx_ANT_ATT(std::uint32_t unDeviceHandle, TypeOfAntAtt a, TypeOfAntAtt b) {
  // The pattern of all members in this file: the pointer is tested first, and without an engine
  // the && stops before any conversion or call. The engine's answer is returned as it is, so a
  // false can come from either side and the host cannot tell which.
  return m_pEngine != nullptr && m_pEngine->gnx_ANT_ATT(unDeviceHandle, CParamConverter::ConvertAntAtt(a),
                                                        CParamConverter::ConvertAntAtt(b));
}

bool CTessalyEngineProxy::gnx_ANT_ATT_V2(std::uint32_t unDeviceHandle, std::uint8_t btANT_ATT_a,
                                         std::uint8_t btANT_ATT_b, std::uint8_t btANT_ATT_c,
                                         std::uint8_t btANT_ATT_d) {
  // Four plain bytes instead of the two enumerated values of gnx_ANT_ATT. There is no conversion
  // and no range check on this path, so the values must already be what the engine expects, in the
  // order a to d.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_ANT_ATT_V2(unDeviceHandle, btANT_ATT_a, btANT_ATT_b, btANT_ATT_c, btANT_ATT_d);
}

bool CTessalyEngineProxy::gnx_ANT_DC_OUTPUT(std::uint32_t unDeviceHandle, TypeOfAntDcOut eTypeOfAntDcOut) {
  // One setting for the whole receiver: no channel is passed. The hub's counterpart,
  // zq_ANT_DC_OUTPUT, uses the same conversion, so a change to ConvertAntDcOut reaches both device
  // types.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_ANT_DC_OUTPUT(unDeviceHandle, CParamConverter::ConvertAntDcOut(eTypeOfAntDcOut));
}

bool CTessalyEngineProxy::gnx_WORD_SYNC_SOURCE(std::uint32_t unDeviceHandle,
                                               TypeOfWordSyncSource eTypeOfWordSyncSource) {
  // Shares its conversion with zq_WORD_SYNC_SOURCE; a source added to the host's type has to make
  // sense for receiver and hub alike.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_WORD_SYNC_SOURCE(unDeviceHandle,
                                         CParamConverter::ConvertWordSyncSource(eTypeOfWordSyncSource));
}

bool CTessalyEngineProxy::gnx_RECEIVER_NAME(std::uint32_t unDeviceHandle, const char* strName) {
  // The pointer is passed on without a copy or a length check, so the text must stay valid at
  // least until the call returns.
  return m_pEngine != nullptr && m_pEngine->gnx_RECEIVER_NAME(unDeviceHandle, strName);
}

bool CTessalyEngineProxy::gnx_DELAY_ADJUST(std::uint32_t unDeviceHandle, bool bON) {
  // The flag is the wanted state and not a toggle: calling twice with the same value asks for the
  // same setting twice.
  return m_pEngine != nullptr && m_pEngine->gnx_DELAY_ADJUST(unDeviceHandle, bON);
}

bool CTessalyEngineProxy::gnx_BAND_BLOCK_SELECT(std::uint32_t unDeviceHandle,
                                                TypeOfBandBlockCode eTypeOfBandBlockCode) {
  // The block is chosen for the whole receiver, while gnx_BAND_SELECT below chooses a band code
  // for one channel. The two use different enumerations and conversions, so their values cannot be
  // exchanged.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_BAND_BLOCK_SELECT(unDeviceHandle,
                                          CParamConverter::ConvertBandBlockCode(eTypeOfBandBlockCode));
}

bool CTessalyEngineProxy::gnx_QL_SENSITIVITY(std::uint32_t unDeviceHandle,
                                             TypeOfQL_Sensitivity eTypeOfQL_Sensitivity) {
  // The same sensitivity type serves the hub in zq_QL_SENSITIVITY.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_QL_SENSITIVITY(unDeviceHandle,
                                       CParamConverter::ConvertQL_Sensitivity(eTypeOfQL_Sensitivity));
}

bool CTessalyEngineProxy::gnx_DANTE_ID(std::uint32_t unDeviceHandle, const char* strID) {
  // The identifier is handed on as text, with no check of its form or length at this level.
  return m_pEngine != nullptr && m_pEngine->gnx_DANTE_ID(unDeviceHandle, strID);
}

bool CTessalyEngineProxy::gnx_DIVERSITY_SETTING(std::uint32_t unDeviceHandle,
                                                TypeOfDiversitySetting eSetting) {
  // Names no channel, so the choice is made for the device as a whole.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_DIVERSITY_SETTING(unDeviceHandle, CParamConverter::ConvertDiversitySetting(eSetting));
}

bool CTessalyEngineProxy::gnx_MONITORING_MODE(std::uint32_t unDeviceHandle, TypeOfMonitoringMode eMode) {
  // Not to be confused with the hub's zq_HP_MONITOR_MODE, which has an enumeration and a
  // conversion of its own.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_MONITORING_MODE(unDeviceHandle, CParamConverter::ConvertMonitoringMode(eMode));
}

bool CTessalyEngineProxy::gnx_SUBOUT_SELECT(std::uint32_t unDeviceHandle, TypeOfSuboutSelect eSelect) {
  return m_pEngine != nullptr &&
         m_pEngine->gnx_SUBOUT_SELECT(unDeviceHandle, CParamConverter::ConvertSuboutSelect(eSelect));
}

bool CTessalyEngineProxy::gnx_OUTPUT_SWAP(std::uint32_t unDeviceHandle, TypeOfOutputSwap eSwap) {
  // The swap is an enumerated state and not a flag, so it needs its conversion like the other
  // enumerated settings.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_OUTPUT_SWAP(unDeviceHandle, CParamConverter::ConvertOutputSwap(eSwap));
}

bool CTessalyEngineProxy::gnx_RX_SETTING_LOCK(std::uint32_t unDeviceHandle, TypeOfSettingLock eLock) {
  // Concerns the receiver. The transmitter's locks are separate members, gnx_TX_LOCK and
  // gnx_TX_POWER_SW_LOCK, and take a channel.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_RX_SETTING_LOCK(unDeviceHandle, CParamConverter::ConvertSettingLock(eLock));
}

// --- Receiver channel settings -----------------------------------------------------------

bool CTessalyEngineProxy::gnx_BAND_SELECT(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                          TypeOfBandCode eTypeOfBandCode) {
  // From here on a setting names a channel as well as a device, and the channel is converted too.
  // Handing the host's value straight to the engine would mix two separate types.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_BAND_SELECT(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                    CParamConverter::ConvertBandCode(eTypeOfBandCode));
}

bool CTessalyEngineProxy::gnx_GP_CH(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                    TypeOfBandCode eTypeOfBandCode, std::uint8_t btGP, std::uint16_t wCH) {
  // Band, group and channel number travel in one call, so they reach the engine together. The band
  // is converted, while the group and the 16-bit channel number are plain numbers and are not
  // checked against the band here.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_GP_CH(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                              CParamConverter::ConvertBandCode(eTypeOfBandCode), btGP, wCH);
}

bool CTessalyEngineProxy::gnx_ENCRYPTION(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                         TypeOfEncryptionMode eTypeOfEncryptionMode) {
  // Selects the mode only. The password and the secure key have their own members, gnx_PASSWORD
  // and gnx_SECURE_KEY, and this call touches neither.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_ENCRYPTION(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                   CParamConverter::ConvertEncryptionMode(eTypeOfEncryptionMode));
}

bool CTessalyEngineProxy::gnx_PASSWORD(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                       const char* strPassword) {
  // The text is not copied at this level, so no second copy of it is left behind by the proxy. Its
  // length is not checked here either.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_PASSWORD(unDeviceHandle, CParamConverter::ConvertChannel(eChannel), strPassword);
}

bool CTessalyEngineProxy::gnx_ANALOG_OUTPUT_LEVEL(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                                  TypeOfAnalogOutputLevel eTypeOfAnalogOutputLevel) {
  // Takes a channel, unlike zq_ANALOG_OUTPUT_LEVEL, which sets the level for the whole hub with
  // the same enumeration.
  return m_pEngine != nullptr && m_pEngine->gnx_ANALOG_OUTPUT_LEVEL(
                                     unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                     CParamConverter::ConvertAnalogOutputLevel(eTypeOfAnalogOutputLevel));
}

bool CTessalyEngineProxy::gnx_UNBAL_OUT_ATT(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                            TypeOfUnbalOutAtt eTypeUnbalOutAtt) {
  // The attenuation is an enumerated step here; compare gnx_TX_ATT, which takes a signed number.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_UNBAL_OUT_ATT(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                      CParamConverter::ConvertUnbalOutAtt(eTypeUnbalOutAtt));
}

bool CTessalyEngineProxy::gnx_GROUND_LIFT(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                          TypeOfGroundLift eTypeGroundLift) {
  return m_pEngine != nullptr &&
         m_pEngine->gnx_GROUND_LIFT(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                    CParamConverter::ConvertGroundLift(eTypeGroundLift));
}

bool CTessalyEngineProxy::gnx_CODEC_MODE(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                         TypeOfCodecMode eTypeCodecMode) {
  // Sets the mode on the receiver's channel. Sending it to the transmitter is a step of its own,
  // gnx_SEND_CODEC_MODE_TO_TX, whose outcome is read with gnx_get_CODEC_MODE_TO_TX_STATUS.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_CODEC_MODE(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                   CParamConverter::ConvertCodecMode(eTypeCodecMode));
}

bool CTessalyEngineProxy::gnx_AF_OUTPUT(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                        std::uint8_t btDigitalOutAndAnalogOut) {
  // One byte stands for the digital and the analog output together and is passed on unsplit. To
  // change one of them the caller has to supply the other's part as well.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_AF_OUTPUT(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                  btDigitalOutAndAnalogOut);
}

bool CTessalyEngineProxy::gnx_MAIN_OUT_LEVEL(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                             std::uint8_t btLevel) {
  // The level is a plain byte, 0 to 255 by its type; a narrower range is not enforced at this
  // point.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_MAIN_OUT_LEVEL(unDeviceHandle, CParamConverter::ConvertChannel(eChannel), btLevel);
}

bool CTessalyEngineProxy::gnx_RF_REMOTE(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                        TypeOfRmSetting eTypeOfRmSetting) {
  // The setting is for one channel and goes through ConvertRmSetting.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_RF_REMOTE(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                  CParamConverter::ConvertRmSetting(eTypeOfRmSetting));
}

bool CTessalyEngineProxy::gnx_PAIRING_SELECT(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                             std::uint8_t btParingListIndex, const char* strTxName) {
  // Index and name are both passed, and nothing here checks that they belong together. A host
  // would take both from the same reading of gnx_get_PAIRING_LIST, since a later reading may order
  // the names differently.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_PAIRING_SELECT(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                       btParingListIndex, strTxName);
}

bool CTessalyEngineProxy::gnx_PAIRING_COMPLE(std::uint32_t unDeviceHandle, TypeOfChannel eChannel) {
  // Needs no more than device and channel, so there is no entry of the pairing list to give here.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_PAIRING_COMPLE(unDeviceHandle, CParamConverter::ConvertChannel(eChannel));
}

// --- Transmitter commands and scans through a receiver channel ---------------------------

bool CTessalyEngineProxy::gnx_CHANNEL_SCAN_CLEAR_SCAN(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                                      std::uint8_t btRepeatCount, std::uint8_t btBand,
                                                      std::uint8_t btGP) {
  // Starts the scan and returns without a result; that is fetched later with
  // gnx_CHANNEL_SCAN_CLEAR_SCAN_GetResult for the same device and channel. Band and group are raw
  // bytes here, not the converted band code that gnx_GP_CH takes.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_CHANNEL_SCAN_CLEAR_SCAN(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                                btRepeatCount, btBand, btGP);
}

bool CTessalyEngineProxy::gnx_CHANNEL_SCAN_ACTIVE_SCAN(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                                       std::uint8_t btRepeatCount, std::uint8_t btBand,
                                                       std::uint8_t btGP) {
  // The same arguments as the clear scan, but the matching result getter gives one channel number
  // instead of a list of levels.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_CHANNEL_SCAN_ACTIVE_SCAN(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                                 btRepeatCount, btBand, btGP);
}

bool CTessalyEngineProxy::gnx_CHANNEL_SCAN_SPECTRUM_SCAN(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                                         std::uint8_t btRepeatCount, std::uint8_t btBand,
                                                         std::uint8_t btGP, std::uint16_t wStartCH,
                                                         std::uint16_t wEndCH) {
  // The one scan with a channel range. The order of start and end is not checked here. The result
  // getter numbers its levels from the start channel that comes back with the reply, not from the
  // one given here.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_CHANNEL_SCAN_SPECTRUM_SCAN(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                                   btRepeatCount, btBand, btGP, wStartCH, wEndCH);
}

bool CTessalyEngineProxy::gnx_CHANNEL_SCAN_SCAN_STOP(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                                     std::uint8_t btBand, std::uint8_t btGP) {
  // Band and group are needed for stopping too. No kind of scan is named, so this one member
  // serves for all three.
  return m_pEngine != nullptr && m_pEngine->gnx_CHANNEL_SCAN_SCAN_STOP(
                                     unDeviceHandle, CParamConverter::ConvertChannel(eChannel), btBand, btGP);
}

bool CTessalyEngineProxy::gnx_TX_POWER_SAVE(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                            TypeOfPowerSave eTypeOfPowerSave) {
  // The transmitter settings are addressed by the receiver's handle and channel; the transmitter
  // has no handle of its own in these calls.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_TX_POWER_SAVE(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                      CParamConverter::ConvertPowerSave(eTypeOfPowerSave));
}

bool CTessalyEngineProxy::gnx_TX_RF_POWER(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                          TypeOfRfPower eTypeOfRfPower, std::uint16_t wPowerAsMW) {
  // The power is given twice over, as an enumerated step and as a number of milliwatts. Both are
  // passed on, and nothing here makes them agree, so the caller should keep them consistent.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_TX_RF_POWER(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                    CParamConverter::ConvertRfPower(eTypeOfRfPower), wPowerAsMW);
}

bool CTessalyEngineProxy::gnx_TX_INPUT_LEVEL(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                             TypeOfInputLevelStatus eTypeOfInputLevelStatus, bool bAudioPeak,
                                             std::int8_t chATT) {
  // The three parts of the input level go out in one call, so a caller who wants to change one of
  // them has to supply the other two as well.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_TX_INPUT_LEVEL(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                       CParamConverter::ConvertInputLevelStatus(eTypeOfInputLevelStatus),
                                       bAudioPeak, static_cast<char>(chATT));
}

bool CTessalyEngineProxy::gnx_TX_LCF(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                     std::uint16_t wActualLCF) {
  // The argument is the actual value and not an index into a table of steps; it is handed on as a
  // 16-bit number.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_TX_LCF(unDeviceHandle, CParamConverter::ConvertChannel(eChannel), wActualLCF);
}

bool CTessalyEngineProxy::gnx_TX_48V(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                     TypeOfPhantomStatus eTypeOfPhantomStatus) {
  return m_pEngine != nullptr &&
         m_pEngine->gnx_TX_48V(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                               CParamConverter::ConvertPhantomStatus(eTypeOfPhantomStatus));
}

bool CTessalyEngineProxy::gnx_TX_ATT(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                     std::int8_t chATT) {
  // The engine takes a plain char, and whether that is signed depends on the platform. The cast
  // keeps the byte either way: -6 goes out as 0xFA. gnx_TX_INPUT_LEVEL does the same with its
  // attenuation.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_TX_ATT(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                               static_cast<char>(chATT));
}

bool CTessalyEngineProxy::gnx_TX_NAME(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                      const char* strName) {
  // Names the transmitter on this channel, whereas gnx_RECEIVER_NAME names the receiver and takes
  // no channel. The pointer has to stay valid during the call.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_TX_NAME(unDeviceHandle, CParamConverter::ConvertChannel(eChannel), strName);
}

bool CTessalyEngineProxy::gnx_TX_MIC_LINE_SEL(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                              TypeOfInputLevelStatus eTypeOfInputLevelStatus) {
  // Uses the same enumeration as gnx_TX_INPUT_LEVEL but leaves out the peak flag and the
  // attenuation, so the selection can be sent without knowing those two.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_TX_MIC_LINE_SEL(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                        CParamConverter::ConvertInputLevelStatus(eTypeOfInputLevelStatus));
}

bool CTessalyEngineProxy::gnx_TX_BATTERY_TIME_RESET(std::uint32_t unDeviceHandle, TypeOfChannel eChannel) {
  // An action and not a setting: there is no value to send, and a repeated call asks for another
  // reset.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_TX_BATTERY_TIME_RESET(unDeviceHandle, CParamConverter::ConvertChannel(eChannel));
}

bool CTessalyEngineProxy::gnx_TX_INTERNAL_SG(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                             bool bInternalSG) {
  // The flag gives the wanted state, so switching back takes a second call with the opposite
  // value.
  return m_pEngine != nullptr && m_pEngine->gnx_TX_INTERNAL_SG(
                                     unDeviceHandle, CParamConverter::ConvertChannel(eChannel), bInternalSG);
}

bool CTessalyEngineProxy::gnx_TX_POWER_SW_LOCK(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                               bool bPowerSwLock) {
  // A lock for the power switch alone, as a flag; gnx_TX_LOCK is a separate setting with an
  // enumeration.
  return m_pEngine != nullptr && m_pEngine->gnx_TX_POWER_SW_LOCK(
                                     unDeviceHandle, CParamConverter::ConvertChannel(eChannel), bPowerSwLock);
}

bool CTessalyEngineProxy::gnx_TX_BATTERY_DISPLAY(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                                 TypeOfBatteryDisplayMode eMode) {
  return m_pEngine != nullptr &&
         m_pEngine->gnx_TX_BATTERY_DISPLAY(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                           CParamConverter::ConvertBatteryDisplayMode(eMode));
}

bool CTessalyEngineProxy::gnx_TX_LOCK(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                      TypeOfTxLock eTxLock) {
  // ConvertTxLock is used in both directions: here from the host's type to the engine's, and in
  // gnx_get_TX_LOCK back again. A new lock value has to be added to both.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_TX_LOCK(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                CParamConverter::ConvertTxLock(eTxLock));
}

bool CTessalyEngineProxy::gnx_SEND_GP_CH_TO_TX(std::uint32_t unDeviceHandle, TypeOfChannel eChannel) {
  // Carries no group or channel number; those are given beforehand with gnx_GP_CH. True is not yet
  // the outcome at the transmitter, which is read with gnx_get_GP_CH_TO_TX_STATUS.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_SEND_GP_CH_TO_TX(unDeviceHandle, CParamConverter::ConvertChannel(eChannel));
}

bool CTessalyEngineProxy::gnx_SEND_RF_FREQ_TO_RM_CPU(std::uint32_t unDeviceHandle, TypeOfChannel eChannel) {
  // Like the other send commands it takes no value, so the caller cannot pass a frequency here.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_SEND_RF_FREQ_TO_RM_CPU(unDeviceHandle, CParamConverter::ConvertChannel(eChannel));
}

bool CTessalyEngineProxy::gnx_SEND_CODEC_MODE_TO_TX(std::uint32_t unDeviceHandle, TypeOfChannel eChannel) {
  // Takes no mode, since that is set with gnx_CODEC_MODE. Progress and result come from
  // gnx_get_CODEC_MODE_TO_TX_STATUS.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_SEND_CODEC_MODE_TO_TX(unDeviceHandle, CParamConverter::ConvertChannel(eChannel));
}

bool CTessalyEngineProxy::gnx_SEARCH_TX(std::uint32_t unDeviceHandle, TypeOfChannel eChannel) {
  // Starts the search and does not wait for a find; gnx_get_STATUS_FOR_SEARCH_TX tells whether it
  // is still running.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_SEARCH_TX(unDeviceHandle, CParamConverter::ConvertChannel(eChannel));
}

// --- Hub and charger settings ------------------------------------------------------------

bool CTessalyEngineProxy::zq_ANT_ATT(std::uint32_t unDeviceHandle, TypeOfAntAtt a, TypeOfAntAtt b) {
  // The hub's settings have engine calls of their own, even where the conversions are shared with
  // the receiver. A handle of a hub therefore belongs with the zq_ members.
  return m_pEngine != nullptr && m_pEngine->zq_ANT_ATT(unDeviceHandle, CParamConverter::ConvertAntAtt(a),
                                                       CParamConverter::ConvertAntAtt(b));
}

bool CTessalyEngineProxy::zq_ANT_DC_OUTPUT(std::uint32_t unDeviceHandle, TypeOfAntDcOut eTypeOfAntDcOut) {
  return m_pEngine != nullptr &&
         m_pEngine->zq_ANT_DC_OUTPUT(unDeviceHandle, CParamConverter::ConvertAntDcOut(eTypeOfAntDcOut));
}

bool CTessalyEngineProxy::zq_ANALOG_OUTPUT_LEVEL(std::uint32_t unDeviceHandle,
                                                 TypeOfAnalogOutputLevel eTypeOfAnalogOutputLevel) {
  return m_pEngine != nullptr &&
         m_pEngine->zq_ANALOG_OUTPUT_LEVEL(
             unDeviceHandle, CParamConverter::ConvertAnalogOutputLevel(eTypeOfAnalogOutputLevel));
}

bool CTessalyEngineProxy::zq_AES_EBU_LVL_MIC(std::uint32_t unDeviceHandle,
                                             TypeOfModeAESEBU eTypeOfModeAESEBU) {
  // A hub setting with its own enumeration, apart from the analog level above, which does not
  // affect this value.
  return m_pEngine != nullptr &&
         m_pEngine->zq_AES_EBU_LVL_MIC(unDeviceHandle, CParamConverter::ConvertModeAESEBU(eTypeOfModeAESEBU));
}

bool CTessalyEngineProxy::zq_WORD_SYNC_SOURCE(std::uint32_t unDeviceHandle,
                                              TypeOfWordSyncSource eTypeOfWordSyncSource) {
  return m_pEngine != nullptr &&
         m_pEngine->zq_WORD_SYNC_SOURCE(unDeviceHandle,
                                        CParamConverter::ConvertWordSyncSource(eTypeOfWordSyncSource));
}

bool CTessalyEngineProxy::zq_HP_MONITOR_MODE(std::uint32_t unDeviceHandle,
                                             TypeOfHpMonitorMode eTypeOfHpMonitorMode) {
  return m_pEngine != nullptr &&
         m_pEngine->zq_HP_MONITOR_MODE(unDeviceHandle,
                                       CParamConverter::ConvertHpMonitorMode(eTypeOfHpMonitorMode));
}

bool CTessalyEngineProxy::zq_ZQ_NAME(std::uint32_t unDeviceHandle, const char* strName) {
  // The hub's counterpart of gnx_RECEIVER_NAME, with the text passed on in the same way.
  return m_pEngine != nullptr && m_pEngine->zq_ZQ_NAME(unDeviceHandle, strName);
}

bool CTessalyEngineProxy::zq_SELECT_MONITOR(std::uint32_t unDeviceHandle, std::uint8_t btHpMonitorSettings) {
  // The monitor settings are one packed byte that is neither taken apart nor checked here, so the
  // caller has to supply it whole.
  return m_pEngine != nullptr && m_pEngine->zq_SELECT_MONITOR(unDeviceHandle, btHpMonitorSettings);
}

bool CTessalyEngineProxy::zq_QL_SENSITIVITY(std::uint32_t unDeviceHandle,
                                            TypeOfQL_Sensitivity eTypeOfQL_Sensitivity) {
  return m_pEngine != nullptr &&
         m_pEngine->zq_QL_SENSITIVITY(unDeviceHandle,
                                      CParamConverter::ConvertQL_Sensitivity(eTypeOfQL_Sensitivity));
}

bool CTessalyEngineProxy::qh_CHARGE_MODE(std::uint32_t unDeviceHandle,
                                         TypeOfQHChargeMode eTypeOfQHChargeMode) {
  // Applies to the whole charger: no channel is given, unlike in the identification call below.
  return m_pEngine != nullptr &&
         m_pEngine->qh_CHARGE_MODE(unDeviceHandle, CParamConverter::ConvertQHChargeMode(eTypeOfQHChargeMode));
}

bool CTessalyEngineProxy::qh_IDENTIFICATION(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                            bool bBlinkOn) {
  // Channels of a charger go through the same conversion as those of a receiver. The flag carries
  // the blink state, so ending it takes a second call with false.
  return m_pEngine != nullptr &&
         m_pEngine->qh_IDENTIFICATION(unDeviceHandle, CParamConverter::ConvertChannel(eChannel), bBlinkOn);
}
// --- Settings of the stored device only, refused on-line by the engine ----------------

bool CTessalyEngineProxy::gnx_DESTINATION(std::uint32_t unDeviceHandle,
                                          TypeOfDestination eTypeOfDestination) {
  // On-line a false from here is the expected refusal and no sign of a missing engine; the host
  // has to go through OffLine before it can change this value.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_DESTINATION(unDeviceHandle, CParamConverter::ConvertDestination(eTypeOfDestination));
}

bool CTessalyEngineProxy::gnx_TX_TYPE(std::uint32_t unDeviceHandle, TypeOfChannel eChannel,
                                      TypeOfTransmitter eTypeOfTransmitter) {
  // Sets which type of transmitter the stored channel has, under the same off-line condition. This
  // changes the device as the engine keeps it and is no command to a transmitter.
  return m_pEngine != nullptr &&
         m_pEngine->gnx_TX_TYPE(unDeviceHandle, CParamConverter::ConvertChannel(eChannel),
                                CParamConverter::ConvertTransmitterType(eTypeOfTransmitter));
}

}  // namespace CorvaneTessalyEngine
