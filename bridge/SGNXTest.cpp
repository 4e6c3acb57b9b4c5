/*
 * Checks that receiver setting files load, save and fail as their record layout demands.
 * ExpectReceiver and ExpectChannel compare a loaded SGNX with raw record bytes, while SavedRecord
 * goes the other way and returns the bytes that a save wrote. The record takes up file bytes 64 to
 * 739, 676 in all, and the offsets in the tests count from its start. FullSetting and
 * SampleCustoms supply values that survive a round trip, and SaveAndLoad makes that trip through a
 * TempDir.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/CParamConverter.h"
#include "bridge/CTessalyEngineProxy.h"
#include "bridge/SGNX.h"
#include "testing/FileBuilder.h"
#include "testing/TempDir.h"

namespace CorvaneTessalyEngine {
namespace {

using tessaly::testing::FileBuilder;
using Bytes = std::vector<std::uint8_t>;
using C = CParamConverter;

// Reads a text field of fixed width. It ends at the first zero byte or after width characters, so
// text that fills its field needs no terminator. The whole field must lie within b.
std::string Text(const Bytes& b, std::size_t at, std::size_t width) {
  std::string text;
  for (std::size_t i = at; i < at + width && b[i] != 0; ++i) text += static_cast<char>(b[i]);
  return text;
}

// Casts without asking whether the code is a member of the enum. Unknown codes thus reach the
// converters, and their fallbacks become the expected values.
template <class E>
E As(std::uint8_t byte) {
  return static_cast<E>(byte);
}

// Every field against the record's bytes at the documented offsets.
void ExpectChannel(const SGNXChannel& ch, const Bytes& b, std::size_t at) {
  // The start of the channel within the record is 160 for channel 1 and 418 for channel 2, so the
  // two lie 258 bytes apart.
  EXPECT_EQ(ch.get_TUNER_NAME(), Text(b, at, 16));
  EXPECT_EQ(ch.get_GP(), b[at + 16]);
  // The low byte comes first: 0x34 at offset 17 and 0x12 at offset 18 give 0x1234.
  EXPECT_EQ(ch.get_CH(), b[at + 17] | (b[at + 18] << 8));
  EXPECT_EQ(ch.get_ENCRYPTION_MODE(), C::ConvertEncryptionMode(As<ctyx::EncryptionMode>(b[at + 19])));
  EXPECT_EQ(ch.get_PASSWORD(), Text(b, at + 20, 8));
  EXPECT_EQ(ch.get_ANALOG_OUTPUT_LEVEL(),
            C::ConvertAnalogOutputLevel(As<ctyx::AnalogOutputLevel>(b[at + 28])));
  EXPECT_EQ(ch.get_UNBAL_Out(), C::ConvertUnbalOutAtt(As<ctyx::UnbalOutAtt>(b[at + 29])));
  EXPECT_EQ(ch.get_Grand_Lift(), C::ConvertGroundLift(As<ctyx::GroundLift>(b[at + 30])));
  EXPECT_EQ(ch.get_Codec(), C::ConvertCodecMode(As<ctyx::CodecMode>(b[at + 31])));
  EXPECT_EQ(ch.get_BAND_CODE(), C::ConvertBandCode(As<ctyx::BandCode>(b[at + 32])));
  EXPECT_EQ(ch.get_AF_Output(), b[at + 33]);
  EXPECT_EQ(ch.get_MAIN_OUT_LEVEL(), b[at + 34]);
  // This field lies well apart from the others, at 160 + 194 = 354 for channel 1 and 418 + 194 =
  // 612 for channel 2.
  EXPECT_EQ(ch.get_RM_SETTING(), C::ConvertRmSetting(As<ctyx::RmSetting>(b[at + 194])));
}

void ExpectReceiver(const SGNX& s, const Bytes& b) {
  EXPECT_EQ(s.get_MODEL_CODE(), C::ConvertModel(As<ctyx::Model>(b[1])));
  EXPECT_EQ(s.get_IP_ADDRESS(), std::to_string(b[2]) + "." + std::to_string(b[3]) + "." +
                                    std::to_string(b[4]) + "." + std::to_string(b[5]));
  EXPECT_EQ(s.get_SIMUKE_CODE(), C::ConvertDestination(As<ctyx::Destination>(b[6])));
  // True is expected for exactly 1 here, but for anything other than 0 in DELAY_ADJUST below.
  EXPECT_EQ(s.get_SUB_FLAG(), b[7] == 1);
  EXPECT_EQ(s.get_RECEIVER_NAME(), Text(b, 16, 16));
  EXPECT_EQ(s.get_WORD_SYNC_SETTING(), C::ConvertWordSyncSource(As<ctyx::WordSyncSource>(b[32])));
  EXPECT_EQ(s.get_ANT_ATT_a(), C::ConvertAntAtt(As<ctyx::AntAtt>(b[33])));
  EXPECT_EQ(s.get_ANT_ATT_b(), C::ConvertAntAtt(As<ctyx::AntAtt>(b[34])));
  EXPECT_EQ(s.get_ANT_DC_OUT(), C::ConvertAntDcOut(As<ctyx::AntDcOut>(b[35])));
  EXPECT_EQ(s.get_BAND_CODE(), C::ConvertBandCode(As<ctyx::BandCode>(b[36])));
  EXPECT_EQ(s.get_DELAY_ADJUST(), b[37] != 0);
  const AlertFunctionSetting& a = s.get_ALERT_FUNCTION_SETTING();
  // The order of this array is the order of the bytes 38 to 45 in the record. Comparing both as
  // vectors checks the values and their places together.
  const std::uint8_t alerts[8] = {a.get_RF_low(),
                                  a.get_RF_over(),
                                  a.get_QL_low(),
                                  a.get_AF_peak(),
                                  a.get_Transmitter_battery_low(),
                                  a.get_Encryption_unmatch(),
                                  a.get_External_word_sync(),
                                  a.get_Codec_mode_unmatch()};
  EXPECT_EQ(Bytes(alerts, alerts + 8), Bytes(b.begin() + 38, b.begin() + 46));
  EXPECT_EQ(s.get_BAND_BLOCK_CODE(), C::ConvertBandBlockCode(As<ctyx::BandBlockCode>(b[58])));
  EXPECT_EQ(s.get_QL_Sensitivity(), C::ConvertQL_Sensitivity(As<ctyx::QL_Sensitivity>(b[59])));
  EXPECT_EQ(s.get_DANTE_ID(), Text(b, 60, 32));
  // The c and d attenuations are plain numbers, whereas a and b pass through an enum conversion.
  EXPECT_EQ(s.get_ANT_ATT_c(), b[92]);
  EXPECT_EQ(s.get_ANT_ATT_d(), b[93]);
  EXPECT_EQ(s.get_DIVERSITY_SETTING(), C::ConvertDiversitySetting(As<ctyx::DiversitySetting>(b[94])));
  EXPECT_EQ(s.get_MONITORING_MODE(), C::ConvertMonitoringMode(As<ctyx::MonitoringMode>(b[95])));
  EXPECT_EQ(s.get_SUBOUT_SELECT(), C::ConvertSuboutSelect(As<ctyx::SuboutSelect>(b[96])));
  EXPECT_EQ(s.get_RX_SETTING_LOCK(), C::ConvertSettingLock(As<ctyx::SettingLock>(b[97])));
  EXPECT_EQ(s.get_OUTPUT_SWAP(), C::ConvertOutputSwap(As<ctyx::OutputSwap>(b[98])));
  EXPECT_EQ(s.get_DANTE_ID_MODE(), C::ConvertDanteIdMode(As<ctyx::DanteIdMode>(b[99])));
  ExpectChannel(s.get_CH1(), b, 160);
  ExpectChannel(s.get_CH2(), b, 418);
}

// The builder's full_customs() as a receiver file holds them: without names.
std::vector<SGNXCustom> SampleCustoms() {
  SGNXCustom a(true, TypeOfLocation::Europe, TypeOfDestination::CE_W, 2);
  a.AddTvBand(true, 10, 11);
  a.AddTvBand(false, 12, 13);
  a.AddCustomGP(true, 0x21, {1000, 2000, 3000});
  a.AddCustomGP(false, 0x22, {4000, 5000, 6000});
  // This custom has a band but no groups, and the middle one returned below has neither, which
  // covers empty lists. The values 255, 0xFE and 0xFF would turn negative if their bytes were read
  // as signed.
  SGNXCustom c(true, TypeOfLocation::Japan, TypeOfDestination::J_WL, 255);
  c.AddTvBand(true, 0xFE, 0xFF);
  // Holding these by value works because all three are plain SGNXCustom objects; a derived one
  // would be sliced.
  return {a, SGNXCustom(false, TypeOfLocation::NorthAmerica, TypeOfDestination::U_TV14_25, 7), c};
}

// GoogleTest builds a new fixture for each test, so each test has its own dir_. Within one test, a
// later save replaces the earlier file of the same name.
class SGNXTest : public ::testing::Test {
 protected:
  std::unique_ptr<SGNX> Load(const std::string& sample) {
    return CTessalyEngineProxy::LoadSingleGNXSetting(FileBuilder::Path(sample).c_str());
  }
  // The record of a saved setting.
  Bytes SavedRecord(const SGNX& s) {
    const std::string path = dir_.File("out.sgnx");
    EXPECT_TRUE(CTessalyEngineProxy::SaveSingleGNXSetting(path.c_str(), s));
    const Bytes file = FileBuilder::ReadFile(path);
    // A setting with customs makes a longer file, so 740 is a minimum. Only the fixed record is
    // returned, without the customs.
    EXPECT_GE(file.size(), 740u);
    return Bytes(file.begin() + 64, file.begin() + 740);
  }
  // The result can differ from the argument where text is cut to its field or a value has no code
  // of its own in the file.
  std::unique_ptr<SGNX> SaveAndLoad(const SGNX& s) {
    const std::string path = dir_.File("again.sgnx");
    EXPECT_TRUE(CTessalyEngineProxy::SaveSingleGNXSetting(path.c_str(), s));
    return CTessalyEngineProxy::LoadSingleGNXSetting(path.c_str());
  }

  tessaly::testing::TempDir dir_;
};

TEST_F(SGNXTest, BuilderReceiverFilesOfBothFormsLoadWithTheirValues) {
  const Bytes plain = FileBuilder::Bytes("sgnx2_plain.sgnx");
  const Bytes record(plain.begin() + 64, plain.end());
  // The three samples differ in their customs but share the receiver's values, so the plain file's
  // record is the reference for each.
  for (const char* sample : {"sgnx2_plain.sgnx", "sgnx2_customs.sgnx", "sgnx2_empty_custom.sgnx"}) {
    SCOPED_TRACE(sample);
    const std::unique_ptr<SGNX> s = Load(sample);
    ASSERT_NE(s, nullptr);
    ExpectReceiver(*s, record);
  }
  // This name fills all 16 bytes. A loader that searched for a terminator would run on into the
  // byte of the next field.
  EXPECT_EQ(Load("sgnx2_plain.sgnx")->get_CH2().get_TUNER_NAME(), "Tuner B full 16!");
  EXPECT_EQ(Load("sgnx2_plain.sgnx")->CountCustom(), 0);

  const std::unique_ptr<SGNX> customs = Load("sgnx2_customs.sgnx");
  const std::vector<SGNXCustom> expected = SampleCustoms();
  // A wrong count must stop the test here, because GetAtCustom gives null past the end and the
  // loop dereferences its result.
  ASSERT_EQ(customs->CountCustom(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(*customs->GetAtCustom(i) == expected[static_cast<std::size_t>(i)]) << i;
  // An empty custom equals a default one: flag false, region and destination Unknown, type 0, and
  // no bands or groups.
  EXPECT_TRUE(*Load("sgnx2_empty_custom.sgnx")->GetAtCustom(0) == SGNXCustom());

  // The old form converts on load into what its converted file holds.
  const std::unique_ptr<SGNX> old = Load("sgnx_old_customs.sgnx");
  ASSERT_NE(old, nullptr);
  EXPECT_TRUE(*old == *Load("sgnx_old_customs_as_sgnx2.sgnx"));
  // Without this count, two loads that had both dropped their customs would still compare equal.
  EXPECT_EQ(old->CountCustom(), 2);
}

// A setting whose every value is one a receiver can have.
SGNX FullSetting() {
  // Every enum field gets a known member, as one left Unknown can be saved as 0 and load as
  // something else. That would break the equality test which uses this setting.
  SGNX s;
  s.set_MODEL_CODE(TypeOfModel::GNX_K30);
  s.set_IP_ADDRESS("192.168.1.10");
  s.set_SIMUKE_CODE(TypeOfDestination::CE_W);
  s.set_SUB_FLAG(true);
  s.set_RECEIVER_NAME("Stage Left Rx");
  s.set_WORD_SYNC_SETTING(TypeOfWordSyncSource::EXTERNAL);
  s.set_ANT_ATT_a(TypeOfAntAtt::_5dB);
  s.set_ANT_ATT_b(TypeOfAntAtt::_10dB);
  s.set_ANT_DC_OUT(TypeOfAntDcOut::_12V);
  s.set_BAND_CODE(TypeOfBandCode::CE_TV21_23);
  s.set_DELAY_ADJUST(true);
  // The other six alerts keep their defaults, which are saved as 2 and have to come back unchanged
  // as well.
  s.get_ALERT_FUNCTION_SETTING().set_AF_peak(1);
  s.get_ALERT_FUNCTION_SETTING().set_Codec_mode_unmatch(0);
  s.set_BAND_BLOCK_CODE(TypeOfBandBlockCode::CE_TV21_29);
  s.set_QL_Sensitivity(TypeOfQL_Sensitivity::MID);
  s.set_DANTE_ID("dante-stage-left");
  s.set_ANT_ATT_c(3);
  s.set_ANT_ATT_d(4);
  s.set_DIVERSITY_SETTING(TypeOfDiversitySetting::_4_ANTENNA);
  s.set_MONITORING_MODE(TypeOfMonitoringMode::IP_MIX);
  s.set_SUBOUT_SELECT(TypeOfSuboutSelect::ANALOG);
  s.set_RX_SETTING_LOCK(TypeOfSettingLock::LOCK);
  s.set_OUTPUT_SWAP(TypeOfOutputSwap::AUTO);
  s.set_DANTE_ID_MODE(TypeOfDanteIdMode::FREE_ID);
  for (SGNXChannel* ch : {&s.get_CH1(), &s.get_CH2()}) {
    ch->set_TUNER_NAME("Tuner");
    ch->set_GP(2);
    ch->set_CH(0x0203);
    ch->set_ENCRYPTION_MODE(TypeOfEncryptionMode::SECURE_KEY);
    ch->set_PASSWORD("pw");
    ch->set_ANALOG_OUTPUT_LEVEL(TypeOfAnalogOutputLevel::LINE);
    ch->set_UNBAL_Out(TypeOfUnbalOutAtt::_21dB);
    ch->set_Grand_Lift(TypeOfGroundLift::LIFT);
    ch->set_Codec(TypeOfCodecMode::MODE2);
    ch->set_BAND_CODE(TypeOfBandCode::CE_TV24_26);
    ch->set_AF_Output(5);
    ch->set_MAIN_OUT_LEVEL(6);
    ch->set_RM_SETTING(TypeOfRmSetting::ON);
  }
  // If the channels were alike, a load that filled both from the same place would go unnoticed.
  s.get_CH2().set_BAND_CODE(TypeOfBandCode::CE_TV27_29);
  for (const SGNXCustom& custom : SampleCustoms()) s.AddCustom(custom);
  return s;
}

TEST_F(SGNXTest, SavedSettingsLoadBackEqual) {
  const SGNX full = FullSetting();
  const std::unique_ptr<SGNX> back = SaveAndLoad(full);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(*back == full);
  // A file's codes that are no members load as the fallbacks; those of the
  // fields saved only when known then save as 0, so one save settles them.
  for (const char* sample : {"sgnx2_plain.sgnx", "sgnx2_customs.sgnx", "sgnx_old_customs.sgnx"}) {
    SCOPED_TRACE(sample);
    const std::unique_ptr<SGNX> once = SaveAndLoad(*Load(sample));
    ASSERT_NE(once, nullptr);
    const std::unique_ptr<SGNX> twice = SaveAndLoad(*once);
    ASSERT_NE(twice, nullptr);
    EXPECT_TRUE(*twice == *once);
  }
}

TEST_F(SGNXTest, FieldsOfUnknownValueSaveAsZeroOrAsTheirConversion) {
  // A default object: the fields written only when not 0 or 255 stay 0; the
  // always-written ones carry their conversion (255 for no value).
  const Bytes r = SavedRecord(SGNX());
  // The record is 740 - 64 = 676 bytes long, and it is zero except where the next lines say
  // otherwise.
  Bytes expected(676, 0);
  // Offsets 33 and 34 are the a and b attenuations, and 94 to 99 are the six fields from
  // DIVERSITY_SETTING to DANTE_ID_MODE.
  for (std::size_t at : {33, 34, 94, 95, 96, 97, 98, 99}) expected[at] = 255;
  // The last of the eight, Codec_mode_unmatch, differs from the rest: its default is saved as 255.
  const std::uint8_t alerts[8] = {2, 2, 2, 2, 2, 2, 2, 255};
  std::copy(alerts, alerts + 8, expected.begin() + 38);
  // Comparing the whole record also catches a stray write to a byte that no field check looks at.
  EXPECT_EQ(r, expected);

  // Loading that gives the converters' fallbacks for 0, not the defaults.
  const std::unique_ptr<SGNX> back = SaveAndLoad(SGNX());
  EXPECT_EQ(back->get_CH1().get_ENCRYPTION_MODE(), TypeOfEncryptionMode::Unknown);  // 0 is no member
  EXPECT_EQ(back->get_CH1().get_RM_SETTING(), TypeOfRmSetting::OFF);
  // A default setting therefore does not load back equal: this field went in as Unknown, was saved
  // as 0 and returns as AUTO.
  EXPECT_EQ(back->get_WORD_SYNC_SETTING(), TypeOfWordSyncSource::AUTO);
  EXPECT_EQ(back->get_BAND_CODE(), TypeOfBandCode::Unknown);
}

TEST_F(SGNXTest, AddressesNamesAndChannelsAsTheRecordHoldsThem) {
  // Each number keeps its low eight bits, so 300 becomes 300 - 256 = 44 and 999 becomes 999 - 3 *
  // 256 = 231. Numbers after the fourth are dropped, and a missing fourth leaves 0.
  const struct {
    const char* address;
    std::uint8_t bytes[4];
  } addresses[] = {
      {"192.168.10.20", {192, 168, 10, 20}},
      {"10..20.30", {10, 20, 30, 0}},  // the empty token is skipped, the later ones move forward
      {"1.2.3.4.5.6", {1, 2, 3, 4}},
      {"300.1.2.999", {44, 1, 2, 231}},
  };
  for (const auto& a : addresses) {
    SCOPED_TRACE(a.address);
    SGNX s;
    s.set_IP_ADDRESS(a.address);
    const Bytes r = SavedRecord(s);
    EXPECT_EQ(Bytes(r.begin() + 2, r.begin() + 6), Bytes(a.bytes, a.bytes + 4));
  }

  SGNX s;
  s.set_MODEL_CODE(TypeOfModel::GNX_K30);
  s.set_SIMUKE_CODE(TypeOfDestination::CE_W);
  s.set_SUB_FLAG(true);
  // The text has 19 characters for a field of 16. The cut falls right after the second space, so
  // the saved name ends in one.
  s.set_RECEIVER_NAME("A receiver name 20c");
  s.set_DANTE_ID(std::string(40, 'd'));
  s.set_WORD_SYNC_SETTING(TypeOfWordSyncSource::EXTERNAL);
  s.set_QL_Sensitivity(TypeOfQL_Sensitivity::LOW);
  s.set_ANT_ATT_c(0x81);
  s.get_ALERT_FUNCTION_SETTING().set_QL_low(7);
  SGNXChannel& ch = s.get_CH2();
  ch.set_TUNER_NAME("Tuner with a long name");
  ch.set_PASSWORD("secret-password");
  ch.set_GP(3);
  ch.set_CH(0x1234);
  ch.set_ENCRYPTION_MODE(TypeOfEncryptionMode::AES256);
  ch.set_Codec(TypeOfCodecMode::MODE3);
  ch.set_RM_SETTING(TypeOfRmSetting::PAIRING);
  s.AddCustom(SGNXCustom(true, TypeOfLocation::China, TypeOfDestination::CN_CN2935, 4));
  const Bytes r = SavedRecord(s);
  // The expected codes are plain numbers and not results of CParamConverter. A mistake made alike
  // in both directions would pass a round trip but fails here.
  EXPECT_EQ(r[1], 7);
  EXPECT_EQ(r[6], 53);
  EXPECT_EQ(r[7], 1);
  EXPECT_EQ(Text(r, 16, 16), "A receiver name ");
  EXPECT_EQ(Text(r, 60, 32), std::string(32, 'd'));
  EXPECT_EQ(r[32], 2);
  // QL_low is the third alert, at 38 + 2 = 40, and its 7 is written without conversion.
  EXPECT_EQ(r[40], 7);
  EXPECT_EQ(r[59], 2);
  EXPECT_EQ(r[92], 0x81);
  EXPECT_EQ(Text(r, 418, 16), "Tuner with a lon");
  EXPECT_EQ(Text(r, 418 + 20, 8), "secret-p");
  EXPECT_EQ(r[418 + 16], 3);
  // 0x1234 is split with the low byte first, matching what ExpectChannel reads.
  EXPECT_EQ(r[418 + 17], 0x34);
  EXPECT_EQ(r[418 + 18], 0x12);
  EXPECT_EQ(r[418 + 19], 4);
  // A code need not match the number in its name: MODE3 is stored as 2.
  EXPECT_EQ(r[418 + 31], 2);
  EXPECT_EQ(r[418 + 194], 2);
  EXPECT_EQ(r[160 + 19], 0);  // channel 1's encryption left unknown

  const std::unique_ptr<SGNX> back = SaveAndLoad(s);
  ASSERT_NE(back, nullptr);
  // Text beyond the field is lost for good on a save, while the trailing space is kept.
  EXPECT_EQ(back->get_RECEIVER_NAME(), "A receiver name ");
  EXPECT_EQ(back->get_CH2().get_PASSWORD(), "secret-p");
  EXPECT_EQ(back->get_CH2().get_ENCRYPTION_MODE(), TypeOfEncryptionMode::AES256);
  ASSERT_EQ(back->CountCustom(), 1);
  EXPECT_EQ(back->GetAtCustom(0)->get_CustomType(), 4);
  EXPECT_EQ(back->GetAtCustom(1), nullptr);
}

TEST_F(SGNXTest, CorruptAndTruncatedFilesFailCleanly) {
  EXPECT_EQ(Load("sgnx2_ngnx2.sgnx"), nullptr);
  const Bytes full = FileBuilder::Bytes("sgnx2_customs.sgnx");
  const std::string path = dir_.File("bad.sgnx");
  // The cuts fall before any data, inside the first 64 bytes, right before the record, inside the
  // record at 700, beyond it at 800, and one byte short of the full file.
  for (std::size_t size : {std::size_t{0}, std::size_t{16}, std::size_t{64}, std::size_t{700},
                           std::size_t{800}, full.size() - 1}) {
    SCOPED_TRACE(size);
    FileBuilder::WriteFile(path, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_EQ(CTessalyEngineProxy::LoadSingleGNXSetting(path.c_str()), nullptr);
  }
  // Another kind of setting file is no receiver file.
  EXPECT_EQ(Load("szq.szq"), nullptr);
}

}  // namespace
}  // namespace CorvaneTessalyEngine
