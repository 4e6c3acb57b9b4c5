// Version-3 workspaces: the records built from device objects, the writer
// against the independent builder, the version check and the conversion of
// version-2 files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/CGNF2File.h"
#include "files/CGNF3File.h"
#include "testing/FileBuilder.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"
#include "testing/WorkspaceSamples.h"

namespace {

using ctyx::Model;
using tessaly::testing::FileBuilder;
using tessaly::testing::LogCapture;
using tessaly::testing::MakeReceiver;
using tessaly::testing::Pattern;
using tessaly::testing::ReceiverSample;
using tessaly::testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// The tests compare whole objects through their saved bytes, so one comparison covers the header
// counts, the record order and the reserved bytes together. A failed save is reported here but
// does not stop the calling test, which goes on with whatever the buffer holds.
Bytes Saved(const CGNFFile& f) {
  Bytes bytes;
  EXPECT_TRUE(f.SaveToMemory(bytes));
  return bytes;
}

// Copies raw memory from any starting address. Several tests start at one field and run on over
// its neighbours, for example 20 bytes from ALERT_FUNCTION_SETTING, so those checks depend on the
// fields keeping their order with no padding between them.
Bytes Image(const void* record, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(record);
  return Bytes(p, p + size);
}

// Takes the same route as a load by path, including the choice between version 2 and version 3.
// The name matters only to tests that look for it in a log line.
bool LoadEx(CGNF3File& f, const Bytes& bytes, const char* name = "test.gnf") {
  return f.LoadExFromMemory(bytes.data(), bytes.size(), name);
}

// Returns void because ASSERT_TRUE needs a void function. A failed assertion leaves only this
// helper, and the test that called it carries on. The chargers have a loop of their own because
// AddQH belongs to CGNF3File and is not part of the shared device helper.
void BuildFull(CGNF3File& f) {
  tessaly::testing::AddSampleDevices(f);
  for (const auto& charger : tessaly::testing::SampleChargers()) ASSERT_TRUE(f.AddQH(*charger));
  tessaly::testing::FillSampleUserData(f);
}

// A receiver whose every status byte is known: common = Pattern(10), Rx, meta
// and Rm of channel 1 = Pattern(11..13), of channel 2 = Pattern(14..16).
std::unique_ptr<ctyx::CDeviceGNX> PatternReceiver(Model model, const char* ip = "10.1.1.1") {
  // The 7 comes out as SIMUKE_CODE and "Name" as RECEIVER_NAME in the head tests. The tests then
  // rebuild the expected status with Pattern and the same seed, and pick single bytes from it by
  // offset.
  return MakeReceiver(
      ReceiverSample{model, ip, 7, 1, "Name", std::string("Dante"), {"", ""}, {"", ""}, std::nullopt});
}

// ---------------------------------------------------------------------------
// The writer against the builder

TEST(CGNF3FileTest, WritesTheBuildersBytesForTheSameDevicesAndUserData) {
  CGNF3File f;
  BuildFull(f);
  // The expected bytes come from FileBuilder and not from a load and save by the class itself, so
  // a mistake made alike in the reader and the writer would still show.
  EXPECT_EQ(Saved(f), FileBuilder::Bytes("gnf3_full.gnf"));
}

// The opposite direction to the writer test: the builder's file is parsed, and the records are
// compared in memory with records made from the device objects. Only the record images are
// compared here, so a difference points at the receiver that caused it.
TEST(CGNF3FileTest, ReadsTheBuildersRecordsAsTheBuildersWouldMakeThem) {
  CGNF3File built;
  BuildFull(built);
  CGNF3File read;
  ASSERT_TRUE(LoadEx(read, FileBuilder::Bytes("gnf3_full.gnf")));
  // Must be fatal, because the loop below uses one index for both lists.
  ASSERT_EQ(read.GetGNX3s().size(), built.GetGNX3s().size());
  for (std::size_t i = 0; i < read.GetGNX3s().size(); ++i) {
    EXPECT_EQ(Image(read.GetGNX3s()[i], 676), Image(built.GetGNX3s()[i], 676)) << "receiver " << i;
  }
  ASSERT_EQ(read.GetQHs().size(), 2u);
  EXPECT_EQ(Image(read.GetQHs()[1], 64), Image(built.GetQHs()[1], 64));
  EXPECT_EQ(Image(read.GetZSNs()[0], 64), Image(built.GetZSNs()[0], 64));
  EXPECT_EQ(Image(read.GetZQs()[0], 80), Image(built.GetZQs()[0], 80));

  // A few fields by name.
  const ctyx::tagDIOPropGNX3& alpha = *read.GetGNX3s()[0];
  EXPECT_EQ(alpha.Common.MODEL_CODE, 7);
  EXPECT_EQ(Bytes(alpha.Common.IP_ADDRESS, alpha.Common.IP_ADDRESS + 4), (Bytes{192, 168, 1, 10}));
  EXPECT_EQ(alpha.Common.SIMUKE_CODE, 53);
  EXPECT_EQ(ctyx::FieldToString(alpha.Common.RECEIVER_NAME, 16), "Rx Alpha");
  EXPECT_EQ(ctyx::FieldToString(alpha.Common.DANTE_ID, 32), "dante-alpha");
  EXPECT_EQ(ctyx::FieldToString(alpha.Ch[0].Rx.PASSWORD, 8), "pw1");
  EXPECT_EQ(ctyx::FieldToString(alpha.Ch[1].Tx.TX_NAME, 16), "Tx A2");
  // A version-3 record keeps the power word in the device's order, 12 then 34. The version-2 tests
  // further down find the same word stored as 34 12.
  EXPECT_EQ(Bytes(alpha.Ch[0].Tx.RF_POWER, alpha.Ch[0].Tx.RF_POWER + 2), (Bytes{0x12, 0x34}));
  // A name of exactly 16 characters fills the field with no NUL.
  EXPECT_EQ(std::string(read.GetGNX3s()[1]->Common.RECEIVER_NAME, 16), "Rx Bravo K20 abc");
  // An eight-character password also fills its field, so the string is built with an explicit
  // length. Reading up to a NUL would run on into the next field.
  EXPECT_EQ(std::string(read.GetGNX3s()[1]->Ch[0].Rx.PASSWORD, 8), "12345678");
  const ctyx::tagDIOPropQH& charger = *read.GetQHs()[1];
  EXPECT_EQ(ctyx::FieldToString(charger.QH_NAME, 16), "Charger B");
  EXPECT_EQ(charger.CHARGE_MODE, 1);
  EXPECT_EQ(ctyx::FieldToString(read.GetZSNs()[0]->ZSN_NAME, 16), "Remote 1");
}

TEST(CGNF3FileTest, EveryFieldOfEveryRecordKindSurvivesARoundTripThroughAFile) {
  TempDir dir;
  CGNF3File f;
  BuildFull(f);
  const std::string path = dir.File("full.gnf");
  ASSERT_TRUE(f.Save(path.c_str()));
  CGNF3File g;
  ASSERT_TRUE(g.LoadEx(path.c_str()));
  // Compares the two objects as saved images, so a field lost in either the save or the load makes
  // them differ. The checks after it make sure the nested lists were really filled, since two
  // equally empty objects would pass this one.
  EXPECT_EQ(Saved(g), Saved(f));
  ASSERT_EQ(g.GetCUSTOMs().size(), 3u);
  EXPECT_EQ(g.GetCUSTOMs()[0]->GetCustomGPs()[1]->GetFrequency(),
            (std::vector<std::uint16_t>{4000, 5000, 6000}));
  EXPECT_EQ(g.GetCommon().GetSPASetting().GetScanLists()[0]->GetDatas().size(), 2u);
}

// ---------------------------------------------------------------------------
// Receiver records

TEST(CGNF3FileTest, AFourAntennaReceiverFillsTheExtendedHeadAndNoBandCode) {
  CGNF3File f;
  ASSERT_TRUE(f.AddGNX(*PatternReceiver(Model::GNX_K30), false));
  // The same bytes that PatternReceiver gives the common status. In the checks below, the index
  // into c is therefore the offset in the device's status, which differs from the field's offset
  // in the record.
  const Bytes c = Pattern(10, 134);
  const ctyx::tagDIOPropGNX3Common& h = f.GetGNX3s()[0]->Common;
  // This model reports its band through BAND_BLOCK_CODE, so the plain band code stays 0 even
  // though status byte 6 holds a value. The version-2 record at the end of this test does the
  // reverse.
  EXPECT_EQ(h.BAND_CODE, 0);
  EXPECT_EQ(h.BAND_BLOCK_CODE, c[45]);
  EXPECT_EQ(ctyx::FieldToString(h.DANTE_ID, 32), "Dante");
  EXPECT_EQ(h.ANT_ATT_c, c[82]);
  EXPECT_EQ(h.ANT_ATT_d, c[83]);
  EXPECT_EQ(h.DIVERSITY_SETTING, c[84]);
  EXPECT_EQ(h.MONITORING_MODE, c[85]);
  EXPECT_EQ(h.SUBOUT_SELECT, c[86]);
  EXPECT_EQ(h.RX_SETTING_LOCK, c[88]);  // the lock before the swap, the reverse of the status
  EXPECT_EQ(h.OUTPUT_SWAP, c[87]);
  EXPECT_EQ(h.DANTE_ID_MODE, c[118]);
  EXPECT_EQ(Image(h.reserved2, 60), Bytes(60, 0));

  // The same receiver in version 2: band code kept, no block code, no extended fields.
  CGNF2File v2;
  // The same device goes through the version-2 builder to show that the choice between band code
  // and block code depends on the file version as well as on the model.
  ASSERT_TRUE(v2.AddGNX(*PatternReceiver(Model::GNX_K30), false));
  const ctyx::tagDIOPropGNX2Common& h2 = v2.GetGNX2s()[0]->Common;
  EXPECT_EQ(h2.BAND_CODE, c[6]);
  EXPECT_EQ(h2.BAND_BLOCK_CODE, 0);
  EXPECT_EQ(Image(h2.reserved2, 20), Bytes(20, 0));
}

TEST(CGNF3FileTest, ADanteIdStartingWithFFIsStoredEmpty) {
  CGNF3File f;
  ReceiverSample s{Model::GNX_K30, "10.1.1.1", 7, 1, "Name", std::nullopt, {"", ""}, {"", ""}, std::nullopt};
  ASSERT_TRUE(f.AddGNX(*MakeReceiver(s), false));
  // All 32 bytes must be zero, not just the first. The field is saved as it stands, so anything
  // left behind the first NUL would reach the file.
  EXPECT_EQ(Image(f.GetGNX3s()[0]->Common.DANTE_ID, 32), Bytes(32, 0));
}

// Which head bytes each model fills (1) or leaves 0.
struct HeadCase {
  Model model;
  // A set flag means the field must equal its status byte, and a clear flag means it must be 0.
  // The extended flag stands for the 40 bytes from DANTE_ID on: the 32-byte id and the eight
  // single-byte settings after it.
  bool wordSync, dcOut, bandCode, alert, blockCode, ql, extended;
};

class CGNF3FileHeadTest : public ::testing::TestWithParam<HeadCase> {};

TEST_P(CGNF3FileHeadTest, FillsTheHeadByTheModelRules) {
  const HeadCase& t = GetParam();
  CGNF3File f;
  // The second argument, mounted, is what comes out as SUB_FLAG 1 below.
  ASSERT_TRUE(f.AddGNX(*PatternReceiver(t.model), true));
  const Bytes c = Pattern(10, 134);
  const ctyx::tagDIOPropGNX3Common& h = f.GetGNX3s()[0]->Common;
  EXPECT_EQ(h.Index, 0);
  EXPECT_EQ(h.MODEL_CODE, static_cast<std::uint8_t>(t.model));
  EXPECT_EQ(Bytes(h.IP_ADDRESS, h.IP_ADDRESS + 4), (Bytes{10, 1, 1, 1}));
  EXPECT_EQ(h.SIMUKE_CODE, 7);
  EXPECT_EQ(h.SUB_FLAG, 1);
  EXPECT_EQ(ctyx::FieldToString(h.RECEIVER_NAME, 16), "Name");
  EXPECT_EQ(h.ANT_ATT_a, c[80]);
  EXPECT_EQ(h.ANT_ATT_b, c[81]);
  // This one is not copied: a status byte of 1 gives 1 and any other value gives 0, so the
  // expectation has to follow the same rule.
  EXPECT_EQ(h.DELAY_ADJUST, c[7] == 1 ? 1 : 0);
  EXPECT_EQ(h.WORD_SYNC_SETTING, t.wordSync ? c[2] : 0);
  EXPECT_EQ(h.ANT_DC_OUT, t.dcOut ? c[5] : 0);
  EXPECT_EQ(h.BAND_CODE, t.bandCode ? c[6] : 0);
  // The alert settings are one run of 20 bytes, status bytes 24 to 43, taken over or left zero as
  // a whole.
  EXPECT_EQ(Image(&h.ALERT_FUNCTION_SETTING, 20),
            t.alert ? Bytes(c.begin() + 24, c.begin() + 44) : Bytes(20, 0));
  EXPECT_EQ(h.BAND_BLOCK_CODE, t.blockCode ? c[45] : 0);
  EXPECT_EQ(h.QL_Sensitivity, t.ql ? c[47] : 0);
  // Compares two truth values. For models without the extended head all 40 bytes must be zero; for
  // the others it only asks that they are not all zero. The exact values are checked in the
  // four-antenna test.
  EXPECT_EQ(Image(h.DANTE_ID, 40) == Bytes(40, 0), !t.extended);
  EXPECT_EQ(Image(h.reserved1, 8), Bytes(8, 0));
}

// No row sets both the band code and the block code, and GNX_J10V sets none of the optional
// fields. Model::Unknown and the undefined value 9 expect the same as GNX_K10 and GNX_K20, so an
// unrecognised model falls back to that rule and is not refused.
INSTANTIATE_TEST_SUITE_P(Models, CGNF3FileHeadTest,
                         ::testing::Values(HeadCase{Model::GNX_K10, 1, 1, 1, 1, 0, 1, 0},
                                           HeadCase{Model::GNX_K20, 1, 1, 1, 1, 0, 1, 0},
                                           HeadCase{Model::GNX_K20V, 1, 1, 0, 1, 1, 1, 0},
                                           HeadCase{Model::GNX_J10V, 0, 0, 0, 0, 0, 0, 0},
                                           HeadCase{Model::GNX_K30, 1, 1, 0, 1, 1, 1, 1},
                                           HeadCase{Model::Unknown, 1, 1, 1, 1, 0, 1, 0},
                                           HeadCase{static_cast<Model>(9), 1, 1, 1, 1, 0, 1, 0}));

// Which fields of the receiver part each model fills.
struct RxCase {
  Model model;
  bool unbal, groundLift, codecAndBand, mainOut;
};

class CGNF3FileRxTest : public ::testing::TestWithParam<RxCase> {};

TEST_P(CGNF3FileRxTest, FillsTheReceiverPartByTheModelRules) {
  const RxCase& t = GetParam();
  auto device = PatternReceiver(t.model);
  Bytes rx = Pattern(11, 63);
  // Two different known bytes make the byte order visible. The status holds 01 02 with the high
  // byte first, which is 0x0102, and the little-endian record must hold 02 01.
  rx[13] = 0x01;
  rx[14] = 0x02;
  ASSERT_TRUE(device->GetChannelStatus(ctyx::CH_1).SetRxStatusRawData(rx.data(), 63));
  ctyx::tagDIOPropGNXChRxSetting part;
  // Filled with 0xEE so that each expected zero must have been written by ConvertParam. A field
  // the converter skipped would still read 0xEE.
  std::memset(&part, 0xEE, sizeof part);
  CGNFFile::ConvertParam(t.model, device->GetChannelStatus(ctyx::CH_1).GetRxStatus(), part);
  // The tuner name stays empty for each model in the table; it has no flag in RxCase.
  EXPECT_EQ(Image(part.TUNER_NAME, 16), Bytes(16, 0));
  EXPECT_EQ(part.GP, rx[12]);
  // High byte first in the status, little-endian in the record.
  EXPECT_EQ(Image(&part.CH, 2), (Bytes{0x02, 0x01}));
  EXPECT_EQ(part.ENCRYPTION_MODE, rx[15]);
  EXPECT_EQ(part.ANALOG_OUTPUT_LEVEL, rx[24]);
  EXPECT_EQ(part.AF_Output, rx[45]);
  EXPECT_EQ(part.UNBAL_Out, t.unbal ? rx[40] : 0);
  EXPECT_EQ(part.Grand_Lift, t.groundLift ? rx[41] : 0);
  EXPECT_EQ(part.Codec, t.codecAndBand ? rx[43] : 0);
  EXPECT_EQ(part.BAND_CODE, t.codecAndBand ? rx[44] : 0);
  EXPECT_EQ(part.MAIN_OUT_LEVEL, t.mainOut ? rx[46] : 0);
  EXPECT_EQ(Image(part.reserved, 30), Bytes(30, 0));
}

// GNX_K30 is the only row with a main output level, and GNX_K20 the only one with the unbalanced
// output. ZQ_10 is a hub model, not a receiver, and gets none of the optional fields.
INSTANTIATE_TEST_SUITE_P(
    Models, CGNF3FileRxTest,
    ::testing::Values(RxCase{Model::GNX_K10, 0, 0, 0, 0}, RxCase{Model::GNX_K20, 1, 1, 0, 0},
                      RxCase{Model::GNX_K20V, 0, 1, 1, 0}, RxCase{Model::GNX_J10V, 0, 0, 1, 0},
                      RxCase{Model::GNX_K30, 0, 1, 1, 1}, RxCase{Model::ZQ_10, 0, 0, 0, 0}));

// The transmitter part's bit fields from meta bytes 8 and 15.
struct TxBitsCase {
  // From byte 8, bit 2 gives internalSG, bit 1 the low bit of lock and bit 0 powerSw. From byte
  // 15, bit 4 gives the high bit of lock and the top two bits give battery.
  std::uint8_t meta8, meta15;
  std::uint8_t internalSG, lock, powerSw, battery;
};

class CGNF3FileTxTest : public ::testing::TestWithParam<TxBitsCase> {};

TEST_P(CGNF3FileTxTest, DecodesTheLockAndBatteryBits) {
  const TxBitsCase& t = GetParam();
  ctyx::CGNXMetaData meta;
  Bytes raw = Pattern(12, 44);
  raw[8] = t.meta8;
  raw[15] = t.meta15;
  // Unequal bytes, so that a swap of the power word would show. They must arrive in the same
  // order, AB then CD.
  raw[40] = 0xAB;
  raw[41] = 0xCD;
  ASSERT_TRUE(meta.SetRawData(raw.data(), 44));
  ctyx::tagDIOPropGNXChTxSetting part;
  CGNFFile::ConvertParam(meta, part);
  EXPECT_EQ(part.Internal_SG, t.internalSG);
  EXPECT_EQ(part.Lock, t.lock);
  EXPECT_EQ(part.Power_SW_State, t.powerSw);
  EXPECT_EQ(part.BatteryDisplay, t.battery);
  EXPECT_EQ(part.TransmitterType, raw[9]);
  EXPECT_EQ(part.POWER_SAVE, raw[42]);
  EXPECT_EQ(Image(part.RF_POWER, 2), (Bytes{0xAB, 0xCD}));  // the device's order
  EXPECT_EQ(part.INPUT_LEVEL, raw[0]);
  // The cast compares the stored byte as an unsigned value, whatever sign the field's own type
  // gives it.
  EXPECT_EQ(static_cast<std::uint8_t>(part.ATT_Status), raw[7]);
  EXPECT_EQ(part.LCF, raw[4]);
  EXPECT_EQ(part.PHANTOM, raw[11]);
  EXPECT_EQ(part.Time_hour, raw[5]);
  EXPECT_EQ(part.Time_minutes, raw[6]);
  EXPECT_EQ(Image(part.reserved1, 30), Bytes(30, 0));
  EXPECT_EQ(Image(part.reserved3, 36), Bytes(36, 0));
}

// Traced examples: 0x02 with 0x10 sets both lock bits, 1 + 2 = 3. 0x01 with 0x90 gives powerSw 1,
// lock 2 and battery 2, because the top bits are 10. A top pair of 11, as in 0xC0 and 0xEF, gives
// battery 0, not 3. The row 0xF8 with 0xEF sets the bits that must be ignored and expects zeros
// throughout.
INSTANTIATE_TEST_SUITE_P(
    Bits, CGNF3FileTxTest,
    ::testing::Values(TxBitsCase{0x00, 0x00, 0, 0, 0, 0}, TxBitsCase{0x07, 0x00, 1, 1, 1, 0},
                      TxBitsCase{0x02, 0x10, 0, 3, 0, 0}, TxBitsCase{0xF8, 0xEF, 0, 0, 0, 0},
                      TxBitsCase{0x04, 0x40, 1, 0, 0, 1}, TxBitsCase{0x01, 0x90, 0, 2, 1, 2},
                      TxBitsCase{0x00, 0xC0, 0, 0, 0, 0}));

TEST(CGNF3FileTest, ARemoteControlPartHoldsTheRmSettingOnly) {
  auto device = PatternReceiver(Model::GNX_K20);
  CGNF3File f;
  ASSERT_TRUE(f.AddGNX(*device, false));
  const ctyx::tagDIOPropGNXChRmSetting& rm = f.GetGNX3s()[0]->Ch[1].Rm;
  // Seed 16 is the Rm status of channel 2, which matches Ch[1]. Of its 26 bytes only byte 2 is
  // taken over, and the other 63 bytes of the part are zero.
  EXPECT_EQ(rm.RM_SETTING, Pattern(16, 26)[2]);
  EXPECT_EQ(Image(rm.reserved, 63), Bytes(63, 0));
}

TEST(CGNF3FileTest, ReceiverBuildersRefuseBadAddressesAndTheTwoHundredFiftySeventhRecord) {
  LogCapture log(2);
  CGNF3File f;
  EXPECT_FALSE(f.AddGNX(*PatternReceiver(Model::GNX_K20, "10.0.0"), false));
  EXPECT_TRUE(log.Contains("<CGNF3File::AddGNX> <Invalid IP Address[10.0.0]>"));
  EXPECT_TRUE(f.GetGNX3s().empty());
  // The unary plus makes a temporary value, so EXPECT_EQ binds its reference to that and not to
  // the header member. The count must still be 0: a refused add changes neither the list nor the
  // header.
  EXPECT_EQ(+f.GetHeader().N_GNX, 0u);

  auto device = PatternReceiver(Model::GNX_K20);
  // One device is added 256 times, so repeated addresses are accepted and only the number of
  // records is limited. Index runs from 0 to 255.
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(f.AddGNX(*device, false));
  EXPECT_EQ(f.GetGNX3s()[255]->Common.Index, 255);
  EXPECT_FALSE(f.AddGNX(*device, false));
  EXPECT_TRUE(log.Contains("<CGNF3File::AddGNX> <Can not add any more. Number of GNX[256]>"));
  EXPECT_EQ(+f.GetHeader().N_GNX, 256u);
  EXPECT_TRUE(log.Contains("<CGNF3File::AddGNX> <Name[Name] IP[10.1.1.1]>"));

  CGNF2File v2;
  EXPECT_FALSE(v2.AddGNX(*PatternReceiver(Model::GNX_K20, ""), false));
  EXPECT_TRUE(log.Contains("<CGNF2File::AddGNX> <Invalid IP Address[]>"));
  EXPECT_TRUE(v2.AddGNX(*device, false));
  EXPECT_TRUE(log.Contains("<CGNF2File::AddGNX> <Name[Name]>"));
}

TEST(CGNF3FileTest, AddressesAndIndexesOfReceiverRecords) {
  LogCapture log(2);
  CGNF3File f;
  ASSERT_TRUE(f.AddGNX(*PatternReceiver(Model::GNX_K20, "10.0.0.1"), false));
  ASSERT_TRUE(f.AddGNX(*PatternReceiver(Model::GNX_K30, "10.0.0.2"), false));
  ASSERT_TRUE(f.AddGNX(*PatternReceiver(Model::GNX_K10, "10.0.0.2"), false));
  // Starts with a value that neither result below expects, so the checks show that the call writes
  // the out parameter, both on success and for a position out of range.
  Model model = Model::GNX_K10;
  EXPECT_EQ(f.GetAddressOfGNX(1, model), "10.0.0.2");
  EXPECT_EQ(model, Model::GNX_K30);
  EXPECT_EQ(f.GetAddressOfGNX(-1, model), "");
  EXPECT_EQ(model, Model::Unknown);
  EXPECT_EQ(f.GetAddressOfGNX(3, model), "");
  // Records 1 and 2 share this address and the first match wins. A malformed address gives -1, the
  // same answer as an address that is not found.
  EXPECT_EQ(f.GetIndexOfGNX("10.0.0.2"), 1);
  EXPECT_EQ(f.GetIndexOfGNX("10.0.0.3"), -1);
  EXPECT_EQ(f.GetIndexOfGNX("10.0.0"), -1);

  // The shortcut of an address that two records share names the first.
  EXPECT_TRUE(f.AddLoadSettingOfGNX("10.0.0.2", true, false, true));
  ASSERT_EQ(f.GetCommon().GetLoadSettingShortcut().GetInfos().size(), 1u);
  EXPECT_EQ(f.GetCommon().GetLoadSettingShortcut().GetInfos()[0].Index, 1);
  EXPECT_FALSE(f.AddLoadSettingOfGNX("10.0.0.9", true, true, true));
  EXPECT_TRUE(log.Contains("<CGNF3File::AddLoadSettingOfGNX> <Not found IPAddress of GNX[10.0.0.9]>"));
  EXPECT_FALSE(f.AddLoadSettingOfGNX("nonsense", true, true, true));
  // Refused although the channel flags differ from the first call. A shortcut is identified by its
  // receiver index, so a second one for index 1 does not replace or extend the first.
  EXPECT_FALSE(f.AddLoadSettingOfGNX("10.0.0.2", true, true, true));  // the same index again

  CGNF2File v2;
  EXPECT_FALSE(v2.AddLoadSettingOfGNX("10.0.0.9", true, true, true));
  EXPECT_TRUE(log.Contains("<CGNF2File::AddLoadSettingOfGNX> <Not found IPAddress of GNX[10.0.0.9]>"));
}

TEST(CGNF3FileTest, ALoadedFileMayHoldMoreReceiversThanTheBuildersAllowAndStillSaves) {
  Bytes bytes = FileBuilder::Bytes("gnf3_minimal.gnf");
  const std::uint32_t n = 300;
  // Offset 16 holds the receiver count, and the receiver records start at offset 64, straight
  // after the header. The count must match the 300 * 676 = 202800 bytes inserted there, or the
  // sections after them would be read from the wrong place.
  std::memcpy(&bytes[16], &n, 4);
  bytes.insert(bytes.begin() + 64, n * 676, 0x5A);
  CGNF3File f;
  ASSERT_TRUE(LoadEx(f, bytes));
  EXPECT_EQ(f.GetGNX3s().size(), 300u);
  // The 0x5A filling is not meaningful record data, yet it comes back byte for byte: loading and
  // saving neither check nor tidy the contents of a receiver record.
  EXPECT_EQ(Saved(f), bytes);
}

// ---------------------------------------------------------------------------
// Hubs, remote units, chargers

TEST(CGNF3FileTest, AHubsMountedReceiversBecomeRecordsItsSlotsNameThem) {
  LogCapture log(2);
  ctyx::CDeviceZQ hub;
  hub.SetModel(Model::ZQ_10);
  hub.SetIPAddress("10.0.5.1");
  for (int i = 0; i < 3; ++i) {
    const std::string ip = "10.0.5." + std::to_string(10 + i);
    ASSERT_TRUE(hub.AddSlot(i, Model::GNX_K20, true, ip.c_str()));
  }
  CGNF3File f;
  // AddZQ itself adds the mounted receivers, which is why N_GNX reaches 3 below without a call to
  // AddGNX. They are marked with SUB_FLAG 1, and the hub record refers to them by list position.
  ASSERT_TRUE(f.AddZQ(hub));
  ASSERT_EQ(f.GetGNX3s().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f.GetGNX3s()[i]->Common.Index, i);
    EXPECT_EQ(f.GetGNX3s()[i]->Common.SUB_FLAG, 1);
    EXPECT_EQ(f.GetGNX3s()[i]->Common.IP_ADDRESS[3], 10 + i);
  }
  const ctyx::tagDIOPropZQ& z = *f.GetZQs()[0];
  EXPECT_EQ(Image(z.SLOT_GNX, 3), (Bytes{0, 1, 2}));
  EXPECT_EQ(z.SLOT_COUNT, 3);
  EXPECT_EQ(z.Index, 0);
  EXPECT_EQ(+f.GetHeader().N_ZQ, 1u);
  EXPECT_EQ(+f.GetHeader().N_GNX, 3u);
  EXPECT_TRUE(log.Contains("<CGNFFile::AddZQ> <Name[]>"));
}

TEST(CGNF3FileTest, AHubSlotNamesTheFirstReceiverRecordOfItsAddress) {
  // A top-level receiver at the address of the hub's first slot comes first:
  // the slot byte is the position of that earlier record.
  CGNF3File f;
  ASSERT_TRUE(f.AddGNX(
      *MakeReceiver(ReceiverSample{
          Model::GNX_K10, "10.0.2.11", 101, 7, "Top level", std::nullopt, {"", ""}, {"", ""}, std::nullopt}),
      false));
  ASSERT_TRUE(f.AddZQ(*tessaly::testing::SampleHub()));
  // The receiver in the first slot still gets a record of its own at position 1, although a record
  // with its address already exists. Only the slot byte is found by address, so it names position
  // 0. The second slot is empty and gives 255, and the third names position 2.
  ASSERT_EQ(f.GetGNX3s().size(), 3u);
  EXPECT_EQ(f.GetGNX3s()[1]->Common.SUB_FLAG, 1);
  EXPECT_EQ(Image(f.GetZQs()[0]->SLOT_GNX, 3), (Bytes{0, 255, 2}));
  EXPECT_EQ(Saved(f), FileBuilder::Bytes("gnf3_hub_shared_address.gnf"));
}

TEST(CGNF3FileTest, HubSlotsWithoutAReceiverOrBeyondTheHubAreEmpty) {
  ctyx::CDeviceZQ hub;
  hub.SetModel(Model::ZQ_10);
  hub.SetIPAddress("10.0.5.1");
  // Two slots are created and only the second is filled. The result covers three cases at once:
  // slot 0 exists but is empty, slot 1 holds a receiver, and slot 2 lies beyond the hub.
  ASSERT_TRUE(hub.CreateSlot(2));
  ASSERT_TRUE(hub.SetSlot(1, Model::GNX_K30, true, "10.0.5.20"));
  CGNF3File f;
  ASSERT_TRUE(f.AddGNX(*PatternReceiver(Model::GNX_K10, "10.0.5.99"), false));
  ASSERT_TRUE(f.AddZQ(hub));
  ASSERT_EQ(f.GetGNX3s().size(), 2u);
  // The receiver added beforehand takes position 0, so the mounted one is at position 1. The other
  // two bytes hold 255, the mark for no receiver.
  EXPECT_EQ(Image(f.GetZQs()[0]->SLOT_GNX, 3), (Bytes{255, 1, 255}));

  // A receiver that cannot be added leaves its slot empty; the hub is still added.
  ctyx::CDeviceZQ bad;
  bad.SetIPAddress("10.0.6.1");
  ASSERT_TRUE(bad.AddSlot(0, Model::GNX_K20, true, "10.0.6"));
  ASSERT_TRUE(f.AddZQ(bad));
  EXPECT_EQ(f.GetGNX3s().size(), 2u);
  EXPECT_EQ(Image(f.GetZQs()[1]->SLOT_GNX, 3), (Bytes{255, 255, 255}));
  EXPECT_EQ(f.GetZQs()[1]->Index, 1);
}

TEST(CGNF3FileTest, HubRemoteUnitAndChargerRecordsTakeTheirStatusBytes) {
  CGNF3File f;
  ASSERT_TRUE(f.AddZQ(*tessaly::testing::SampleHub()));
  // Rebuilds the status expected of the sample hub: a pattern with the name written over bytes 9
  // to 24. The name separates the seven bytes from offset 2 and the 20 bytes from offset 25, which
  // are compared as runs below.
  const Bytes z = [] {
    Bytes raw = Pattern(80, 64);
    tessaly::testing::PutText(raw, 9, 16, "Hub Main");
    return raw;
  }();
  const ctyx::tagDIOPropZQ& hub = *f.GetZQs()[0];
  EXPECT_EQ(hub.MODEL_CODE, 5);
  EXPECT_EQ(Image(hub.IP_ADDRESS, 4), (Bytes{10, 0, 2, 1}));
  EXPECT_EQ(ctyx::FieldToString(hub.ZQ_Name, 16), "Hub Main");
  EXPECT_EQ(Image(&hub.ANT_ATT_a, 7), Bytes(z.begin() + 2, z.begin() + 9));
  EXPECT_EQ(Image(&hub.ALERT_FUNCTION_SETTING, 20), Bytes(z.begin() + 25, z.begin() + 45));
  EXPECT_EQ(hub.HP_Monitor_setting, z[45]);
  EXPECT_EQ(hub.QL_Sensitivity, z[47]);
  EXPECT_EQ(Image(hub.reserved1, 6), Bytes(6, 0));
  EXPECT_EQ(Image(hub.reserved2, 19), Bytes(19, 0));

  ASSERT_TRUE(f.AddZSN(*tessaly::testing::SampleRemoteUnit()));
  EXPECT_EQ(f.GetZSNs()[0]->MODEL_CODE, 2);
  EXPECT_EQ(Image(f.GetZSNs()[0]->reserved, 43), Bytes(43, 0));
  EXPECT_EQ(+f.GetHeader().N_ZSN, 1u);

  // Modes 0 and 1 are kept and anything else is stored as 255, so 2 and 7 both become 255. The
  // five modes also account for the charger count of 5 checked after the loop.
  for (std::uint8_t mode : {0, 1, 2, 255, 7}) {
    ASSERT_TRUE(f.AddQH(*tessaly::testing::MakeCharger("10.0.3.9", 3, "Q", mode)));
    EXPECT_EQ(f.GetQHs().back()->CHARGE_MODE, mode <= 1 ? mode : 255);
  }
  EXPECT_EQ(+f.GetHeader().N_QH, 5u);
}

TEST(CGNF3FileTest, DeviceBuildersRefuseBadAddressesAndFullLists) {
  LogCapture log(2);
  CGNF3File f;
  auto unit = tessaly::testing::SampleRemoteUnit();
  // The device object takes any text as its address. The check happens when the device is added to
  // the file.
  unit->SetIPAddress("1.2.3");
  EXPECT_FALSE(f.AddZSN(*unit));
  EXPECT_TRUE(log.Contains("<CGNFFile::AddZSN> <Invalid IP Address[1.2.3]>"));
  ctyx::CDeviceZQ hub;
  hub.SetIPAddress("x");
  EXPECT_FALSE(f.AddZQ(hub));
  EXPECT_TRUE(log.Contains("<CGNFFile::AddZQ> <Invalid IP Address[x]>"));
  auto charger = tessaly::testing::MakeCharger("", 1, "Q", 0);
  EXPECT_FALSE(f.AddQH(*charger));
  EXPECT_TRUE(log.Contains("<CGNF3File::AddQH> <Invalid IP Address[]>"));
  EXPECT_TRUE(f.GetZSNs().empty() && f.GetZQs().empty() && f.GetQHs().empty());

  unit->SetIPAddress("1.2.3.4");
  hub.SetIPAddress("1.2.3.5");
  // The hub has no slots, so adding it 256 times creates no receiver records and cannot run into
  // the receiver limit first.
  for (int i = 0; i < 256; ++i) {
    ASSERT_TRUE(f.AddZSN(*unit));
    ASSERT_TRUE(f.AddZQ(hub));
  }
  EXPECT_FALSE(f.AddZSN(*unit));
  EXPECT_TRUE(log.Contains("<CGNFFile::AddZSN> <Can not add any more. Number of ZSN[256]>"));
  EXPECT_FALSE(f.AddZQ(hub));
  EXPECT_TRUE(log.Contains("<CGNFFile::AddZQ> <Can not add any more. Number of ZQ[256]>"));
  EXPECT_TRUE(log.Contains("<CGNFFile::AddZSN> <Name[Remote 1]>"));
  EXPECT_EQ(f.GetZQs()[255]->Index, 255);
  EXPECT_EQ(+f.GetHeader().N_ZSN, 256u);
  EXPECT_EQ(+f.GetHeader().N_ZQ, 256u);
  // Chargers have no limit.
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(f.AddQH(*tessaly::testing::MakeCharger("1.2.3.6", 1, "Q", 0)));
  EXPECT_TRUE(log.Contains("<CGNF3File::AddQH> <Name[Q] IP[1.2.3.6]>"));
}

// ---------------------------------------------------------------------------
// Versions

TEST(CGNF3FileTest, TellsTheVersionFromTheFirstFourBytes) {
  LogCapture log(2);
  TempDir dir;
  struct Case {
    std::string content;
    CGNFFile::GNFVersion version;
  } cases[] = {
      {"GNF2", CGNFFile::GNF2},
      {"GNF3xxxx", CGNFFile::GNF3},
      {"GNF4            ", CGNFFile::GNFUnknown},
      {"gnf3", CGNFFile::GNFUnknown},
      {"GNF", CGNFFile::GNFUnknown},
      {"", CGNFFile::GNFUnknown},
  };
  int i = 0;
  // The files are named v0, v1 and so on in table order, so v4, which the log check below expects,
  // is the three-byte "GNF".
  for (const Case& c : cases) {
    const std::string path = dir.File("v" + std::to_string(i++));
    FileBuilder::WriteFile(path, Bytes(c.content.begin(), c.content.end()));
    EXPECT_EQ(CGNF3File::CheckGNFVersion(path.c_str()), c.version) << c.content;
  }
  EXPECT_TRUE(log.Contains("<CGNFFile::CheckGNFVersion> <Error[unexpected end of file] File[" +
                           dir.File("v4") + "]>"));
  const std::string missing = dir.File("missing");
  EXPECT_EQ(CGNF3File::CheckGNFVersion(missing.c_str()), CGNFFile::GNFUnknown);
  EXPECT_TRUE(log.Contains("<CGNFFile::CheckGNFVersion> <Error[cannot open file] File[" + missing + "]>"));
}

TEST(CGNF3FileTest, AnUnknownFileIsRefusedAndLeavesTheObjectAsItWas) {
  LogCapture log(2);
  TempDir dir;
  CGNF3File f;
  ASSERT_TRUE(LoadEx(f, FileBuilder::Bytes("gnf3_full.gnf")));
  const Bytes before = Saved(f);
  Bytes other = FileBuilder::Bytes("gnf3_full.gnf");
  // Changing the fourth byte makes the version unknown, so the load is refused before the object
  // is emptied. The saved images before and after must therefore be equal.
  other[3] = '4';
  EXPECT_FALSE(LoadEx(f, other, "other.gnf"));
  EXPECT_TRUE(log.Contains("<CGNF3File::LoadEx> <Invalid GNF Format File[other.gnf]>"));
  EXPECT_EQ(Saved(f), before);

  const std::string missing = dir.File("missing.gnf");
  EXPECT_FALSE(f.LoadEx(missing.c_str()));
  EXPECT_TRUE(log.Contains("<CGNF3File::LoadEx> <Invalid GNF Format File[" + missing + "]>"));
  EXPECT_EQ(Saved(f), before);
  const Bytes three = {'G', 'N', 'F'};
  EXPECT_FALSE(LoadEx(f, three, "three.gnf"));
  EXPECT_TRUE(log.Contains("<CGNFFile::CheckGNFVersion> <Error[unexpected end of file] File[three.gnf]>"));
  EXPECT_EQ(Saved(f), before);
}

TEST(CGNF3FileTest, AVersionThreePrefixWithABadIdTailFailsTheHeader) {
  LogCapture log(2);
  Bytes bytes = FileBuilder::Bytes("gnf3_full.gnf");
  // The file ID is 16 bytes and ends in a NUL. The first four bytes still say GNF3, so the version
  // check passes, and it is the comparison of the whole ID in the header that fails.
  bytes[15] = ' ';
  CGNF3File f;
  EXPECT_FALSE(LoadEx(f, bytes));
  EXPECT_TRUE(log.Contains("<CGNFFile::OnLoadHeader> <Invalid file ID.>"));
  EXPECT_TRUE(log.Contains("<CGNFFile::Load> <Invalid header. File[test.gnf]>"));
}

TEST(CGNF3FileTest, ConvertsAVersionTwoFileRecordByRecord) {
  LogCapture log(2);
  const Bytes v2 = FileBuilder::Bytes("gnf2_full.gnf");
  CGNF3File f;
  ASSERT_TRUE(LoadEx(f, v2, "old.gnf"));
  EXPECT_TRUE(log.Contains("<CGNF3File::LoadEx> <Convert GNF2 -> GNF3. File[old.gnf]>"));
  EXPECT_EQ(Saved(f), FileBuilder::Bytes("gnf2_full_as_gnf3.gnf"));

  // Field by field against the version-2 records read on their own.
  CGNF2File source;
  ASSERT_TRUE(source.LoadFromMemory(v2.data(), v2.size(), "old.gnf"));
  ASSERT_EQ(f.GetGNX3s().size(), source.GetGNX2s().size());
  // Fixes the number of receivers, so the loop below cannot pass by having nothing to compare.
  ASSERT_EQ(f.GetGNX3s().size(), 6u);
  for (std::size_t i = 0; i < f.GetGNX3s().size(); ++i) {
    const Bytes from = Image(source.GetGNX2s()[i], 596);
    const Bytes to = Image(f.GetGNX3s()[i], 676);
    EXPECT_EQ(Bytes(to.begin(), to.begin() + 80), Bytes(from.begin(), from.begin() + 80)) << i;
    EXPECT_EQ(Bytes(to.begin() + 80, to.begin() + 160), Bytes(80, 0)) << i;
    for (std::size_t block : {0u, 1u}) {
      // Start of a channel block in each layout: 80 + 258 = 338 in version 2 and 160 + 258 = 418
      // in version 3 for the second block. Two blocks account for the full record sizes, 80 + 516
      // = 596 and 160 + 516 = 676.
      const std::size_t s = 80 + 258 * block, d = 160 + 258 * block;
      for (std::size_t k = 0; k < 258; ++k) {
        std::size_t sk = k;
        // Bytes 146 and 147 of a block are the power word, the only two that change places. The
        // other 256 bytes keep their offset within the block.
        if (k == 146) sk = 147;
        if (k == 147) sk = 146;
        ASSERT_EQ(to[d + k], from[s + sk]) << "receiver " << i << " block " << block << " byte " << k;
      }
    }
  }
  // The word 12 34 of the first receiver's channel 1 was stored 34 12.
  EXPECT_EQ(Image(source.GetGNX2s()[0]->Ch[0].Tx.RF_POWER, 2), (Bytes{0x34, 0x12}));
  EXPECT_EQ(Image(f.GetGNX3s()[0]->Ch[0].Tx.RF_POWER, 2), (Bytes{0x12, 0x34}));
  // The hub still names its receivers by position.
  EXPECT_EQ(Image(f.GetZQs()[0], 80), Image(source.GetZQs()[0], 80));
  EXPECT_TRUE(f.GetQHs().empty());
  // The explicit length of 16 keeps the closing NUL in the comparison; without it the string would
  // end at the last space.
  EXPECT_EQ(std::string(f.GetHeader().FileID, 16), std::string("GNF3           \0", 16));
  std::uint8_t a, b, c, d;
  f.GetVersionInfo(a, b, c, d);
  EXPECT_EQ((Bytes{a, b, c, d}), (Bytes{0x05, 0x00, 0x05, 0x01}));
  // The shared records changed owner unchanged.
  EXPECT_EQ(f.GetCUSTOMs().size(), 3u);
  EXPECT_EQ(f.GetCommon().GetCPASetting().GetFileName(), "Plan North Hall");
}

TEST(CGNF3FileTest, ConvertsAMinimalVersionTwoFileToTheMinimalVersionThree) {
  CGNF3File f;
  ASSERT_TRUE(LoadEx(f, FileBuilder::Bytes("gnf2_minimal.gnf")));
  EXPECT_EQ(Saved(f), FileBuilder::Bytes("gnf3_minimal.gnf"));
}

TEST(CGNF3FileTest, AVersionTwoFileIntoAFullObjectReplacesItsContents) {
  CGNF3File f;
  ASSERT_TRUE(LoadEx(f, FileBuilder::Bytes("gnf3_noise.gnf")));
  // An unusual version number and the contents of another file are put in first. Either would show
  // up in the saved image if the conversion did not replace it.
  f.SetVersionInfo(9, 9, 9, 9);
  ASSERT_TRUE(LoadEx(f, FileBuilder::Bytes("gnf2_full.gnf")));
  EXPECT_EQ(Saved(f), FileBuilder::Bytes("gnf2_full_as_gnf3.gnf"));
}

TEST(CGNF3FileTest, AFailedVersionTwoLoadLeavesTheObjectUntouched) {
  LogCapture log(2);
  CGNF3File f;
  ASSERT_TRUE(LoadEx(f, FileBuilder::Bytes("gnf3_full.gnf")));
  const Bytes before = Saved(f);
  const Bytes v2 = FileBuilder::Bytes("gnf2_full.gnf");
  // Starts at 4 so that the version is recognised as 2 and each cut gets as far as the version-2
  // reader. Shorter inputs would already fail in the version check.
  for (std::size_t n = 4; n < v2.size(); n += 37) {
    ASSERT_FALSE(f.LoadExFromMemory(v2.data(), n, "cut.gnf")) << n;
  }
  Bytes badId = v2;
  // Byte 10 lies past the four bytes that select the version, so this input is still taken for
  // version 2 and is refused by the check of the full ID.
  badId[10] = 'x';
  EXPECT_FALSE(LoadEx(f, badId));
  EXPECT_EQ(Saved(f), before);
  // The conversion line must be missing after all these failures, so it may be logged only once
  // the version-2 data has been read successfully.
  EXPECT_FALSE(log.Contains("Convert GNF2"));
}

TEST(CGNF3FileTest, EveryTruncatedVersionTwoPrefixFailsCleanly) {
  const Bytes v2 = FileBuilder::Bytes("gnf2_full.gnf");
  // Starts at 0 and tries each length short of the full file, with a new object each time. A
  // failure part way through a section must not leave the records read so far in the object.
  for (std::size_t n = 0; n < v2.size(); ++n) {
    CGNF3File f;
    ASSERT_FALSE(f.LoadExFromMemory(v2.data(), n, "cut.gnf")) << n;
    ASSERT_TRUE(f.GetGNX3s().empty() && f.GetZQs().empty() && f.GetCUSTOMs().empty()) << n;
  }
}

TEST(CGNF3FileTest, AVersionTwoChargerWordIsNotCarriedIntoVersionThree) {
  // Word 48 is 0 in version-2 files; another writer's non-zero word must not
  // make the saved version-3 file promise chargers it does not hold.
  Bytes v2 = FileBuilder::Bytes("gnf2_full.gnf");
  const std::uint32_t chargers = 5;
  // Offset 48 is the charger count in the file header. The saved result must equal the conversion
  // of the unaltered file, so the 5 has no effect anywhere.
  std::memcpy(&v2[48], &chargers, 4);
  CGNF3File f;
  ASSERT_TRUE(LoadEx(f, v2));
  EXPECT_EQ(+f.GetHeader().N_QH, 0u);
  EXPECT_EQ(Saved(f), FileBuilder::Bytes("gnf2_full_as_gnf3.gnf"));
}

TEST(CGNF3FileTest, SavingAConvertedWorkspaceWritesAVersionThreeFile) {
  TempDir dir;
  CGNF3File f;
  // Here the version-2 file is loaded by path. A later Save writes version 3, because the object
  // keeps nothing that says where its contents came from.
  ASSERT_TRUE(f.LoadEx(FileBuilder::Path("gnf2_full.gnf").c_str()));
  const std::string path = dir.File("new.gnf");
  ASSERT_TRUE(f.Save(path.c_str()));
  EXPECT_EQ(CGNF3File::CheckGNFVersion(path.c_str()), CGNFFile::GNF3);
  EXPECT_EQ(FileBuilder::ReadFile(path), FileBuilder::Bytes("gnf2_full_as_gnf3.gnf"));
}

TEST(CGNF3FileTest, TheRecordConverterMovesTheHeadAndSwapsThePowerWords) {
  ctyx::tagDIOPropGNX2 src;
  const Bytes noise = Pattern(3, sizeof src);
  std::memcpy(&src, noise.data(), sizeof src);
  ctyx::tagDIOPropGNX3 dst;
  // Filled with 0xEE so that the zeros expected in bytes 80 to 159 must come from the converter.
  std::memset(&dst, 0xEE, sizeof dst);
  ctyx::ConvertGNX2ToGNX3(src, dst);
  const Bytes out = Image(&dst, sizeof dst);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 80), Bytes(noise.begin(), noise.begin() + 80));
  EXPECT_EQ(Bytes(out.begin() + 80, out.begin() + 160), Bytes(80, 0));
  // Byte 146 of channel block 1 is at 160 + 146 = 306 in the new record and takes its value from
  // 80 + 147 = 227 in the old one. For channel 2 the pair is 418 + 146 = 564 and 338 + 147 = 485.
  EXPECT_EQ(out[306], noise[227]);
  EXPECT_EQ(out[307], noise[226]);
  EXPECT_EQ(out[564], noise[485]);
  EXPECT_EQ(out[565], noise[484]);
  // The byte just before the swapped word and the last byte of the record show that the swap does
  // not reach its neighbours and that the second block is copied to its end.
  EXPECT_EQ(out[305], noise[225]);
  EXPECT_EQ(out[675], noise[595]);
}

// ---------------------------------------------------------------------------
// Version 2 written by the engine's own builder

TEST(CGNF3FileTest, TheVersionTwoBuilderWritesTheBuildersVersionTwoBytes) {
  CGNF2File v2;
  // The same helper fills version-2 and version-3 objects. No chargers are added here, because the
  // version-2 class has no list for them.
  tessaly::testing::AddSampleDevices(v2);
  tessaly::testing::FillSampleUserData(v2);
  const Bytes saved = Saved(v2);
  EXPECT_EQ(saved, FileBuilder::Bytes("gnf2_full.gnf"));
  // What the engine writes as version 2 converts back into the device's byte order.
  CGNF3File f;
  ASSERT_TRUE(LoadEx(f, saved));
  // The word was swapped when the version-2 record was built and is swapped again by the
  // conversion, so 12 34 from the device becomes 34 12 in the file and 12 34 once more here.
  EXPECT_EQ(Image(f.GetGNX3s()[0]->Ch[0].Tx.RF_POWER, 2), (Bytes{0x12, 0x34}));
  EXPECT_EQ(Image(f.GetGNX3s()[0]->Ch[1].Tx.RF_POWER, 2), (Bytes{0x81, 0x02}));
}

}  // namespace
