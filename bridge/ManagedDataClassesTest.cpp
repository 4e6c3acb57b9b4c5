// The host's data classes on their own: defaults, the computed bit
// properties, lists and their index ranges, and the properties that share
// storage or switch a kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/AlertFunctionSetting.h"
#include "bridge/DelaySampleList.h"
#include "bridge/DeviceUpdateInfomation.h"
#include "bridge/DeviceUpdateValue.h"
#include "bridge/GnzInformation.h"
#include "bridge/PollingConfig.h"
#include "bridge/TyxDeviceGNX.h"
#include "bridge/TyxDeviceQH.h"
#include "bridge/TyxDeviceZQ.h"
#include "bridge/TyxDeviceZSN.h"

namespace CorvaneTessalyEngine {
namespace {

// A computed property: which byte it tests and at which bit.
struct BitProperty {
  // Record and property joined as text, such as GNXRxStatus.Has_QL_LowAlert, so that a failure
  // tells which row it came from.
  const char* name;
  // Expected position, counted from 0 at the least significant bit.
  int bit;
  std::function<bool(std::uint8_t)> read;  // sets the source byte, reads the property
};

// Hides the record type behind a common function signature, so properties of different classes fit
// in one table. Both member pointers must belong to the same Record.
template <typename Record>
std::function<bool(std::uint8_t)> Bit(void (Record::*set)(std::uint8_t), bool (Record::*get)() const) {
  return [set, get](std::uint8_t value) {
    // A fresh record on each call keeps an earlier byte from affecting the result.
    Record record;
    (record.*set)(value);
    return (record.*get)();
  };
}

// Builds the accessor names from the property and its source byte, so a row that names a missing
// property does not compile.
#define BIT(Record, Source, Name, n) \
  BitProperty { #Record "." #Name, n, Bit < Record>(&Record::set_##Source, &Record::get_##Name) }

// The bit numbers are written out here apart from the classes' own declarations, so a position
// changed in a class makes its row fail. A new bit property is covered only once it has a row.
const std::vector<BitProperty> kBits = {
    BIT(GNXCommonStatus, COMMON_ALERT, HasWordSyncAlert, 0),
    BIT(GNXCommonStatus, COMMON_ERROR, Has_RF_EEPROM_Error, 1),
    BIT(GNXCommonStatus, COMMON_ERROR, Has_CPU_EEPROM_Error, 2),
    BIT(GNXCommonStatus, COMMON_ERROR, Has_HP_R_OvercurrentError, 3),
    BIT(GNXCommonStatus, COMMON_ERROR, Has_HP_L_OvercurrentError, 4),
    BIT(GNXCommonStatus, COMMON_ERROR, Has_ANT_OvercurrentError, 5),
    BIT(GNXCommonStatus, COMMON_ERROR, HasFanError, 6),
    BIT(GNXCommonStatus, MASKED_COMMON_ALERT, HasWordSyncMaskedAlert, 0),
    BIT(GNXCommonStatus, POWER_SW_STATE, IsPowerSwCH1, 0),
    BIT(GNXCommonStatus, POWER_SW_STATE, IsPowerSwCH2, 1),
    BIT(GNXRxStatus, RX_ALERT, Has_AF_PEAK_Alert, 0),
    BIT(GNXRxStatus, RX_ALERT, Has_BATT_LEVEL_LowAlert, 1),
    BIT(GNXRxStatus, RX_ALERT, Has_RF_LEVEL_LowAlert, 2),
    BIT(GNXRxStatus, RX_ALERT, Has_QL_LowAlert, 3),
    BIT(GNXRxStatus, RX_ALERT, HasEncryptionUnmatchAlert, 4),
    BIT(GNXRxStatus, RX_ALERT, Has_RF_LEVEL_OverAlert, 5),
    BIT(GNXRxStatus, RX_ALERT, HasCodecModeUnmatchAlert, 6),
    BIT(GNXRxStatus, MASKED_RX_ALERT, Has_AF_PEAK_MaskedAlert, 0),
    BIT(GNXRxStatus, MASKED_RX_ALERT, Has_BATT_LEVEL_LowMaskedAlert, 1),
    BIT(GNXRxStatus, MASKED_RX_ALERT, Has_RF_LEVEL_LowMaskedAlert, 2),
    BIT(GNXRxStatus, MASKED_RX_ALERT, Has_QL_LowMaskedAlert, 3),
    BIT(GNXRxStatus, MASKED_RX_ALERT, HasEncryptionUnmatchMaskedAlert, 4),
    BIT(GNXRxStatus, MASKED_RX_ALERT, Has_RF_LEVEL_OverMaskedAlert, 5),
    BIT(GNXRxStatus, MASKED_RX_ALERT, HasCodecModeUnmatchMaskedAlert, 6),
    BIT(ZQCommonStatus, COMMON_ERROR, Has_CPU_EEPROM_Error, 0),
    BIT(ZQCommonStatus, COMMON_ERROR, Has_ANT_a_OvercurrentError, 1),
    BIT(ZQCommonStatus, COMMON_ERROR, Has_ANT_b_OvercurrentError, 2),
    BIT(ZQCommonStatus, HP_MONITOR_SETTING, IsEnableCH1, 0),
    BIT(ZQCommonStatus, HP_MONITOR_SETTING, IsEnableCH2, 1),
    BIT(ZQCommonStatus, HP_MONITOR_SETTING, IsEnableCH3, 2),
    BIT(ZQCommonStatus, HP_MONITOR_SETTING, IsEnableCH4, 3),
    BIT(ZQCommonStatus, HP_MONITOR_SETTING, IsEnableCH5, 4),
    BIT(ZQCommonStatus, HP_MONITOR_SETTING, IsEnableCH6, 5),
    BIT(QHCommonStatus, COMMON_ERROR, Has_EEPROM_Error, 0),
    BIT(QHSlotStatus, SLOT_ERROR, Has_LowTemperature_Error, 0),
    BIT(QHSlotStatus, SLOT_ERROR, Has_HighTemperature_Error, 1),
    BIT(QHSlotStatus, SLOT_ERROR, Has_OverVoltage_Error, 2),
    BIT(QHSlotStatus, SLOT_ERROR, Has_Err1_Error, 6),
};
#undef BIT

// Reads each row with 16 bytes: the eight with a single bit set and their eight complements. The
// first group catches a getter that tests another bit, the second one that works only when its bit
// stands alone.
TEST(ManagedDataClasses, EveryBitPropertyTestsItsOwnBitOnly) {
  for (const BitProperty& p : kBits) {
    for (int bit = 0; bit < 8; ++bit) {
      // For bit 3 this is 0x08, with 0xF7 as its complement: a property on bit 3 must read true
      // then false, and one on bit 0 false then true.
      const auto only = static_cast<std::uint8_t>(1u << bit);
      EXPECT_EQ(p.read(only), bit == p.bit) << p.name << " with bit " << bit;
      // The complement is computed as an int with its high bits set, so the cast brings it back to
      // one byte.
      EXPECT_EQ(p.read(static_cast<std::uint8_t>(~only)), bit != p.bit) << p.name << " without bit " << bit;
    }
  }
}

TEST(ManagedDataClasses, BitsWithoutAPropertyShowInNone) {
  GNXCommonStatus common;
  // 0x41 sets bits 0 and 6. Bit 0 of this byte has no row in the table, and the lowest flag listed
  // for it, at bit 1, must stay false.
  common.set_COMMON_ERROR(0x41);
  EXPECT_TRUE(common.get_HasFanError());
  EXPECT_FALSE(common.get_Has_RF_EEPROM_Error());
  QHSlotStatus slot;
  // 0x48 sets bits 3 and 6; QHSlotStatus has no flag for bit 3, so only Has_Err1_Error turns true.
  slot.set_SLOT_ERROR(0x48);
  EXPECT_TRUE(slot.get_Has_Err1_Error());
  EXPECT_FALSE(slot.get_Has_LowTemperature_Error() || slot.get_Has_HighTemperature_Error() ||
               slot.get_Has_OverVoltage_Error());
}

TEST(ManagedDataClasses, NewObjectsCarryTheHostsDefaults) {
  AlertFunctionSetting afs;
  // Gathered into one vector so that a failure prints all eight values in order. The codec mode
  // entry is the exception, starting at 255 where the others start at 2.
  EXPECT_EQ((std::vector<int>{afs.get_RF_low(), afs.get_RF_over(), afs.get_QL_low(), afs.get_AF_peak(),
                              afs.get_Transmitter_battery_low(), afs.get_Encryption_unmatch(),
                              afs.get_External_word_sync(), afs.get_Codec_mode_unmatch()}),
            (std::vector<int>{2, 2, 2, 2, 2, 2, 2, 255}));

  TyxDeviceGNX receiver;
  EXPECT_EQ(receiver.get_Type(), TypeOfDevice::GNX);
  EXPECT_EQ(receiver.get_Handle(), 0u);
  // These two flags start out different: a new device is available but not yet alive.
  EXPECT_TRUE(receiver.get_Available());
  EXPECT_FALSE(receiver.get_Alive());
  EXPECT_EQ(receiver.get_Model(), TypeOfModel::Unknown);
  EXPECT_EQ(receiver.get_Destination(), TypeOfDestination::Unknown);
  EXPECT_TRUE(receiver.get_DelaySamples().IsEmpty());
  // Being the first channel of a receiver does not fill in the channel number; it stays
  // unspecified until set.
  EXPECT_EQ(receiver.get_StatusChannel1().get_Channel(), TypeOfChannel::CH_Unspecified);
  EXPECT_EQ(receiver.get_StatusChannel1().get_RxStatus().get_ScanMode(), TypeOfScanMode::STOP);
  EXPECT_EQ(receiver.get_CommonStatus().get_WordSyncSetting(), TypeOfWordSyncSource::Unknown);
  EXPECT_EQ(receiver.get_CommonStatus().get_QL_Sensitivity(), TypeOfQL_Sensitivity::NO_FUNCTION);
  EXPECT_EQ(receiver.get_CommonStatus().get_BandCode(), TypeOfBandCode::Unknown);
  EXPECT_EQ(receiver.get_StatusChannel2().get_MetaData().get_TransmitterType(), TypeOfTransmitter::Unknown);
  EXPECT_EQ(receiver.get_StatusChannel2().get_MetaData().get_SamplingFrequency(),
            TypeOfSamplingFrequency::Unknown);
  EXPECT_EQ(receiver.get_StatusChannel2().get_MetaData().get_PhantomStatus(), TypeOfPhantomStatus::Unknown);
  EXPECT_EQ(receiver.get_StatusChannel2().get_RmStatus().get_LinkMode(), TypeOfRmLinkMode::Unknown);
  // Each device class sets its own type on construction, so a temporary is enough to check it.
  EXPECT_EQ(TyxDeviceZSN().get_Type(), TypeOfDevice::ZSN);
  EXPECT_EQ(TyxDeviceZQ().get_Type(), TypeOfDevice::ZQ);
  EXPECT_EQ(TyxDeviceQH().get_Type(), TypeOfDevice::QH);
  EXPECT_EQ(TyxDeviceQH().get_CommonStatus().get_CHARGE_MODE(), TypeOfQHChargeMode::Unknown);

  GnzInformation gnz;
  EXPECT_EQ(gnz.get_BAND_CODE(), TypeOfBandCode::Unknown);
  EXPECT_TRUE(gnz.get_RF_POWER_TABLE().empty());
  EXPECT_TRUE(gnz.get_LCF_TABLE().empty());
}

// Every getter in these chains must return a reference. If one returned a copy, the setter would
// change a temporary and the reads below would still see the defaults.
TEST(ManagedDataClasses, SubObjectsComeBackByReference) {
  TyxDeviceGNX receiver;
  receiver.get_StatusChannel2().get_RxStatus().set_RSSI_a(77);
  // Zero differs from the default of 2 checked above, so reading it back proves that the write
  // arrived.
  receiver.get_CommonStatus().get_ALERT_FUNCTION_SETTING().set_QL_low(0);
  EXPECT_EQ(receiver.get_StatusChannel2().get_RxStatus().get_RSSI_a(), 77);
  // The same field of the other channel is untouched, so the two channels do not share storage.
  EXPECT_EQ(receiver.get_StatusChannel1().get_RxStatus().get_RSSI_a(), 0);
  EXPECT_EQ(receiver.get_CommonStatus().get_ALERT_FUNCTION_SETTING().get_QL_low(), 0);
}

TEST(ManagedDataClasses, MountingFollowsTheParentHandle) {
  TyxDeviceGNX receiver;
  EXPECT_FALSE(receiver.get_IsMounted());
  // Only the parent handle is written; the mounted state follows from it without a call of its
  // own.
  receiver.set_HandleParentZQ(7);
  EXPECT_TRUE(receiver.get_IsMounted());
}

// Writes through each name and reads through the other, because checking one direction would miss
// a setter that updates only its own copy.
TEST(ManagedDataClasses, PackageVersionIsTheSystemVersion) {
  TyxDeviceZSN remote;
  remote.set_PackageVersion("3.10");
  EXPECT_EQ(remote.get_SystemVersion(), "3.10");
  remote.set_SystemVersion("3.11");
  EXPECT_EQ(remote.get_PackageVersion(), "3.11");
}

TEST(ManagedDataClasses, ListsAnswerOutOfRangeIndexesWithNull) {
  TyxDeviceZQ hub;
  auto receiver = std::make_unique<TyxDeviceGNX>();
  receiver->set_Handle(5);
  EXPECT_TRUE(hub.Add(std::move(receiver)));
  // A null receiver is accepted and counted, which is why the count is 2.
  EXPECT_TRUE(hub.Add(nullptr));
  EXPECT_EQ(hub.get_ReceiverCount(), 2);
  ASSERT_NE(hub.GetAtReceiver(0), nullptr);
  EXPECT_EQ(hub.GetAtReceiver(0)->get_Handle(), 5u);
  // Index 1 is in range but holds the null added above, while 2 is one past the end. The result
  // alone cannot tell these cases apart; a caller has to compare the index with the count.
  for (int index : {1, 2, -1, INT32_MIN, INT32_MAX}) EXPECT_EQ(hub.GetAtReceiver(index), nullptr) << index;

  DelaySampleList samples;
  DelaySample sample;
  sample.set_Channel(TypeOfChannel::CH_2);
  EXPECT_TRUE(samples.Add(sample));
  EXPECT_EQ(samples.get_Count(), 1);
  ASSERT_NE(samples.Item(0), nullptr);
  // Item gives access to the stored element, not a copy, so the next call sees the change. The
  // value 1.5 is exact in binary, which makes the plain float comparison valid.
  samples.Item(0)->set_DigitalDelayMilliSecond(1.5f);
  EXPECT_EQ(samples.Item(0)->get_DigitalDelayMilliSecond(), 1.5f);
  EXPECT_EQ(samples.Item(1), nullptr);
  EXPECT_EQ(samples.Item(-1), nullptr);

  DeviceUpdateInfomation info;
  EXPECT_TRUE(info.IsEmpty());
  EXPECT_EQ(info.Item(0), nullptr);
  // A default value counts as an entry: IsEmpty depends on the number of entries, not on their
  // content.
  EXPECT_TRUE(info.Add(DeviceUpdateValue()));
  EXPECT_FALSE(info.IsEmpty());
  EXPECT_NE(info.Item(0), nullptr);
}

TEST(ManagedDataClasses, AnUpdateValueIsAnIntegerOrAText) {
  DeviceUpdateValue value;
  EXPECT_TRUE(value.get_IsInteger());
  EXPECT_FALSE(value.get_IsString());
  EXPECT_EQ(value.get_ValueInteger(), 0);
  value.set_ValueString("STAGE");
  EXPECT_TRUE(value.get_IsString());
  // Storing a text switches the kind but leaves the integer at its starting 0.
  EXPECT_EQ(value.get_ValueInteger(), 0);
  value.set_ValueInteger(-3);
  EXPECT_TRUE(value.get_IsInteger());
  // The text outlives the switch back to integer. Callers must check the kind first, since the
  // getter of the other kind still answers with its old value.
  EXPECT_EQ(value.get_ValueString(), "STAGE");
}

TEST(ManagedDataClasses, PollingConfigStartsFromTheEnginesDefaults) {
  PollingConfig config;
  struct Row {
    const char* kind;
    // Refers into config, which is declared before the loop and so outlives the rows.
    const DevicePollingSetting& row;
    int status;
  };
  // PollingConfig passes 50 and 2000 itself; the ZQ and QH rows are built without an argument, so
  // their 1000 comes from DevicePollingSetting. The other three settings are the same for all four
  // kinds.
  for (const Row& r : {Row{"GNX", config.get_GNX(), 50}, Row{"ZSN", config.get_ZSN(), 2000},
                       Row{"ZQ", config.get_ZQ(), 1000}, Row{"QH", config.get_QH(), 1000}}) {
    EXPECT_EQ(r.row.get_StatusPollingInterval(), r.status) << r.kind;
    EXPECT_EQ(r.row.get_BasicInfoPollingInterval(), 3600) << r.kind;
    EXPECT_EQ(r.row.get_Timeout(), 1000) << r.kind;
    EXPECT_EQ(r.row.get_RetryCount(), 3) << r.kind;
  }
  config.get_ZQ().set_Timeout(250);
  EXPECT_EQ(config.get_ZQ().get_Timeout(), 250);
  // The constructor argument is the status interval, which is how PollingConfig gives GNX and ZSN
  // their own values.
  EXPECT_EQ(DevicePollingSetting(123).get_StatusPollingInterval(), 123);
}

}  // namespace
}  // namespace CorvaneTessalyEngine
