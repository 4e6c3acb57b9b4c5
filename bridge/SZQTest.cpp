/*
 * Checks that hub setting files load into SZQ and save back, down to the position of single bytes.
 * Files are a 64-byte front part and an 80-byte record, and the byte offsets in the tests count
 * from the start of the record. One test starts from the builder's sample, one from objects set by
 * hand, and the last from files that must be refused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/CParamConverter.h"
#include "bridge/CTessalyEngineProxy.h"
#include "bridge/SZQ.h"
#include "testing/FileBuilder.h"
#include "testing/TempDir.h"

namespace CorvaneTessalyEngine {
namespace {

using tessaly::testing::FileBuilder;
using Bytes = std::vector<std::uint8_t>;
using C = CParamConverter;

// Casts without a range check, so the converters also get bytes that match no member.
template <class E>
E As(std::uint8_t byte) {
  return static_cast<E>(byte);
}

class SZQTest : public ::testing::Test {
 protected:
  Bytes SavedRecord(const SZQ& s) {
    const std::string path = dir_.File("out.szq");
    EXPECT_TRUE(CTessalyEngineProxy::SaveSingleZQSetting(path.c_str(), s));
    const Bytes file = FileBuilder::ReadFile(path);
    // The front 64 bytes and the record's 80 make 144; the copy below returns the record alone.
    EXPECT_EQ(file.size(), 144u);
    return Bytes(file.begin() + 64, file.end());
  }

  tessaly::testing::TempDir dir_;
};

TEST_F(SZQTest, TheBuildersHubFileLoadsWithItsValuesAndSavesBackEqual) {
  const Bytes file = FileBuilder::Bytes("szq.szq");
  const Bytes b(file.begin() + 64, file.end());
  const std::unique_ptr<SZQ> s =
      CTessalyEngineProxy::LoadSingleZQSetting(FileBuilder::Path("szq.szq").c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->get_MODEL_CODE(), TypeOfModel::ZQ_10);
  EXPECT_EQ(s->get_IP_ADDRESS(), "10.0.2.1");
  EXPECT_EQ(s->get_ZQ_Name(), "Hub Main");
  // The expected value is converted from the same byte, so these lines check that each field is
  // read from its place, not what the converter makes of it.
  EXPECT_EQ(s->get_ANT_ATT_a(), C::ConvertAntAtt(As<ctyx::AntAtt>(b[32])));
  EXPECT_EQ(s->get_ANT_ATT_b(), C::ConvertAntAtt(As<ctyx::AntAtt>(b[33])));
  EXPECT_EQ(s->get_ANT_DC_OUT(), C::ConvertAntDcOut(As<ctyx::AntDcOut>(b[34])));
  EXPECT_EQ(s->get_ANALOG_OUTPUT_LEVEL(), C::ConvertAnalogOutputLevel(As<ctyx::AnalogOutputLevel>(b[35])));
  EXPECT_EQ(s->get_AESEBU_LVL_MIC(), C::ConvertModeAESEBU(As<ctyx::ModeAESEBU>(b[36])));
  EXPECT_EQ(s->get_ZQ_Sync_Source(), C::ConvertWordSyncSource(As<ctyx::WordSyncSource>(b[37])));
  EXPECT_EQ(s->get_HP_Monitor_mode(), C::ConvertHpMonitorMode(As<ctyx::HpMonitorMode>(b[38])));
  // The alert bytes fill 39 to 46; checking the first and the last pins both ends of the block.
  EXPECT_EQ(s->get_ALERT_FUNCTION_SETTING().get_RF_low(), b[39]);
  EXPECT_EQ(s->get_ALERT_FUNCTION_SETTING().get_Codec_mode_unmatch(), b[46]);
  EXPECT_EQ(s->get_HP_Monitor_setting(), b[59]);
  EXPECT_EQ(s->get_QL_Sensitivity(), C::ConvertQL_Sensitivity(As<ctyx::QL_Sensitivity>(b[60])));
  const std::string path = dir_.File("again.szq");
  ASSERT_TRUE(CTessalyEngineProxy::SaveSingleZQSetting(path.c_str(), *s));
  const std::unique_ptr<SZQ> back = CTessalyEngineProxy::LoadSingleZQSetting(path.c_str());
  ASSERT_NE(back, nullptr);
  // Every field but those saved only when known, which the sample holds as no
  // members, comes back as it was.
  SZQ expected = *s;
  // These three load as Unknown, so the save leaves zero in their bytes, and zero reads back as
  // OFF, MIC and MIX. The expected copy has to be changed to match.
  expected.set_ANT_DC_OUT(TypeOfAntDcOut::OFF);
  expected.set_ANALOG_OUTPUT_LEVEL(TypeOfAnalogOutputLevel::MIC);
  expected.set_HP_Monitor_mode(TypeOfHpMonitorMode::MIX);
  EXPECT_EQ(s->get_ANT_DC_OUT(), TypeOfAntDcOut::Unknown);
  EXPECT_TRUE(*back == expected);
}

TEST_F(SZQTest, SavingWritesOnlyKnownValuesWhereTheRecordSaysSo) {
  Bytes expected(80, 0);
  // Unknown in the two antenna attenuators, the AES/EBU mode and the sync source is written as
  // 255, while other unknown fields keep zero.
  for (std::size_t at : {32, 33, 36, 37}) expected[at] = 255;  // always written, converted
  const std::uint8_t alerts[8] = {2, 2, 2, 2, 2, 2, 2, 255};
  std::copy(alerts, alerts + 8, expected.begin() + 39);
  EXPECT_EQ(SavedRecord(SZQ()), expected);

  SZQ s;
  s.set_MODEL_CODE(TypeOfModel::ZQ_10);
  // The empty part between the two dots is skipped, so the address bytes become 10, 1, 2 and a
  // final 0.
  s.set_IP_ADDRESS("10.1..2");
  s.set_ZQ_Name("A hub with a long name");
  s.set_ANT_DC_OUT(TypeOfAntDcOut::_12V);
  s.set_ANALOG_OUTPUT_LEVEL(TypeOfAnalogOutputLevel::LINE);
  s.set_HP_Monitor_mode(TypeOfHpMonitorMode::SOLO);
  s.set_HP_Monitor_setting(0x3F);
  s.set_QL_Sensitivity(TypeOfQL_Sensitivity::MID);
  const Bytes r = SavedRecord(s);
  EXPECT_EQ(r[1], 5);
  EXPECT_EQ(Bytes(r.begin() + 2, r.begin() + 6), (Bytes{10, 1, 2, 0}));
  // The name field is 16 bytes: the 22 characters are cut to fill it completely, with no closing
  // zero.
  EXPECT_EQ(std::string(r.begin() + 16, r.begin() + 32), "A hub with a lon");
  EXPECT_EQ(r[34], 2);
  EXPECT_EQ(r[35], 1);
  EXPECT_EQ(r[38], 1);
  EXPECT_EQ(r[59], 0x3F);
  EXPECT_EQ(r[60], 1);
}

TEST_F(SZQTest, CorruptAndTruncatedFilesFailCleanly) {
  const Bytes full = FileBuilder::Bytes("szq.szq");
  const std::string path = dir_.File("bad.szq");
  // Size 64 ends exactly where the record would begin, and the last size lacks a single byte;
  // neither may give a partly filled setting.
  for (std::size_t size : {std::size_t{0}, std::size_t{40}, std::size_t{64}, full.size() - 1}) {
    SCOPED_TRACE(size);
    FileBuilder::WriteFile(path, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_EQ(CTessalyEngineProxy::LoadSingleZQSetting(path.c_str()), nullptr);
  }
  // An existing sample of a different file type is refused like a damaged one.
  EXPECT_EQ(CTessalyEngineProxy::LoadSingleZQSetting(FileBuilder::Path("sgnz.sgnz").c_str()), nullptr);
}

}  // namespace
}  // namespace CorvaneTessalyEngine
