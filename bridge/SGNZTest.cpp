/*
 * Checks transmitter setting files by loading a sample, saving known settings and cutting a good
 * file short. A file is 64 bytes followed by a record of 129, and the offsets in the tests count
 * from the start of that record. The load test compares properties with raw bytes, while the save
 * test sets properties and looks at the bytes written. SavedRecord and SaveAndLoad do the saving,
 * each under its own file name in a TempDir.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/CParamConverter.h"
#include "bridge/CTessalyEngineProxy.h"
#include "bridge/SGNZ.h"
#include "devices/model/CGNXMetaData.h"
#include "testing/FileBuilder.h"
#include "testing/TempDir.h"

namespace CorvaneTessalyEngine {
namespace {

using tessaly::testing::FileBuilder;
using Bytes = std::vector<std::uint8_t>;
using C = CParamConverter;

// Codes outside the enum pass through to the converters, so their fallbacks count as expected
// values.
template <class E>
E As(std::uint8_t byte) {
  return static_cast<E>(byte);
}

class SGNZTest : public ::testing::Test {
 protected:
  Bytes SavedRecord(const SGNZ& s) {
    const std::string path = dir_.File("out.sgnz");
    EXPECT_TRUE(CTessalyEngineProxy::SaveSingleGNZSetting(path.c_str(), s));
    const Bytes file = FileBuilder::ReadFile(path);
    // The information block takes 30 bytes whatever its tables hold, so the size is the same for
    // each setting: 64 + 129 = 193.
    EXPECT_EQ(file.size(), 193u);
    return Bytes(file.begin() + 64, file.end());
  }
  std::unique_ptr<SGNZ> SaveAndLoad(const SGNZ& s) {
    const std::string path = dir_.File("again.sgnz");
    EXPECT_TRUE(CTessalyEngineProxy::SaveSingleGNZSetting(path.c_str(), s));
    return CTessalyEngineProxy::LoadSingleGNZSetting(path.c_str());
  }

  tessaly::testing::TempDir dir_;
};

TEST_F(SGNZTest, TheBuildersTransmitterFileLoadsWithItsValuesAndSavesBackEqual) {
  const Bytes file = FileBuilder::Bytes("sgnz.sgnz");
  const Bytes b(file.begin() + 64, file.end());
  const std::unique_ptr<SGNZ> s =
      CTessalyEngineProxy::LoadSingleGNZSetting(FileBuilder::Path("sgnz.sgnz").c_str());
  ASSERT_NE(s, nullptr);
  // Bytes 0 to 29 are zeros: a block without tables, whose band code 0 is no band.
  EXPECT_TRUE(s->get_GNZ_INFORMATION() == GnzInformation());
  EXPECT_EQ(s->get_TransmitterType(), C::ConvertTransmitterType(As<ctyx::TransmitterType>(b[30])));
  EXPECT_EQ(s->get_TX_NAME(), "Tx A1");
  EXPECT_EQ(s->get_POWER_SAVE(), C::ConvertPowerSave(As<ctyx::PowerSave>(b[80])));
  // Mode and value share the two bytes at 81 and 82, so the engine's own helpers take them apart
  // for the comparison.
  EXPECT_EQ(s->get_RF_POWER_mode(), C::ConvertRfPower(ctyx::CGNXMetaData::GetRfPowerMode(&b[81])));
  EXPECT_EQ(s->get_RF_POWER_value(), ctyx::CGNXMetaData::GetRfPowerValue(&b[81]));
  EXPECT_EQ(s->get_INPUT_LEVEL_Status(), C::ConvertInputLevelStatus(As<ctyx::InputLevelStatus>(b[83])));
  EXPECT_EQ(s->get_ATT_Status(), b[84]);
  EXPECT_EQ(s->get_LCF(), b[85]);
  EXPECT_EQ(s->get_Phantom_Status(), C::ConvertPhantomStatus(As<ctyx::PhantomStatus>(b[86])));
  EXPECT_EQ(s->get_Time_hour(), b[87]);
  EXPECT_EQ(s->get_Time_minutes(), b[88]);
  EXPECT_EQ(s->get_Internal_SG(), b[89] != 0);
  EXPECT_EQ(s->get_Lock(), C::ConvertTxLock(As<ctyx::TxLock>(b[90])));
  EXPECT_EQ(s->get_Power_SW_State(), b[91] != 0);
  EXPECT_EQ(s->get_BatteryDisplay(), C::ConvertBatteryDisplayMode(As<ctyx::BatteryDisplayMode>(b[92])));
  // Codes that are no members load as the fallbacks, and the fields saved
  // only when known then save as 0: one save settles them.
  const std::unique_ptr<SGNZ> once = SaveAndLoad(*s);
  ASSERT_NE(once, nullptr);
  EXPECT_EQ(once->get_TX_NAME(), s->get_TX_NAME());
  EXPECT_TRUE(*SaveAndLoad(*once) == *once);
}

TEST_F(SGNZTest, SavingWritesOnlyKnownValuesAndEncodesTheInformationBlock) {
  Bytes expected(129, 0);
  expected[0] = 255;    // the empty information block: band code unknown, no tables
  // 255 & 0x0F is 15, and 15 in the upper half of the byte is 0xF0. The power value 0 leaves the
  // rest at zero.
  expected[81] = 0xF0;  // no RF power mode: the low four bits of 255
  expected[90] = 255;   // lock and battery display go as the host's numbers
  EXPECT_EQ(SavedRecord(SGNZ()), expected);

  SGNZ s;
  GnzInformation& info = s.get_GNZ_INFORMATION();
  info.set_BAND_CODE(TypeOfBandCode::J_B_BAND);
  info.set_RF_POWER_TABLE({10, 50, 0x0102});
  info.set_ATT_MAX(6);
  info.set_LCF_TABLE({1, 2});
  info.set_PHANTOM_TABLE(3);
  s.set_TransmitterType(TypeOfTransmitter::GNZ_L30S);
  s.set_TX_NAME("A transmitter name");
  s.set_POWER_SAVE(TypeOfPowerSave::SLEEP);
  s.set_RF_POWER_mode(TypeOfRfPower::High);
  s.set_RF_POWER_value(50);
  s.set_ATT_Status(0xF6);
  s.set_Internal_SG(true);
  s.set_Lock(TypeOfTxLock::PWRplusSET);
  s.set_BatteryDisplay(TypeOfBatteryDisplayMode::REMAIN_TIME);
  const Bytes r = SavedRecord(s);
  // Band code 3 is followed by the power table: a count of 3, then 10, 50 and 0x0102 with the high
  // byte first. ATT_MAX is the 6 at byte 10. The LCF table starts at byte 12 with its count 2,
  // then 1 and 2, and the phantom value 3 is at byte 15.
  const Bytes block = {3, 3, 0, 10, 0, 50, 1, 2, 0, 0, 6, 0, 2, 1, 2, 3};
  EXPECT_EQ(Bytes(r.begin(), r.begin() + 16), block);
  EXPECT_EQ(r[30], 11);
  // The first 16 of 18 characters fill bytes 64 to 79 without a terminator, and the next field
  // starts at 80.
  EXPECT_EQ(std::string(r.begin() + 64, r.begin() + 80), "A transmitter na");
  EXPECT_EQ(r[80], 3);
  EXPECT_EQ(r[84], 0xF6);
  EXPECT_EQ(r[89], 1);
  EXPECT_EQ(r[90], 3);
  EXPECT_EQ(r[92], 2);
  const std::unique_ptr<SGNZ> back = SaveAndLoad(s);
  ASSERT_NE(back, nullptr);
  // The name is the one value the file could not hold in full, so it is shortened before the
  // comparison.
  s.set_TX_NAME("A transmitter na");
  EXPECT_TRUE(*back == s);

  // Tables the 30 bytes cannot hold leave the block empty.
  SGNZ big;
  // In the block above, 8 bytes lie outside the table entries. Twelve entries of 2 bytes add 24,
  // and 32 is more than 30.
  big.get_GNZ_INFORMATION().set_RF_POWER_TABLE(std::vector<std::uint16_t>(12, 7));
  const Bytes bigRecord = SavedRecord(big);
  // Even byte 0 is zero, whereas an empty block that fits has 255 there.
  EXPECT_EQ(Bytes(bigRecord.begin(), bigRecord.begin() + 30), Bytes(30, 0));
}

TEST_F(SGNZTest, CorruptAndTruncatedFilesFailCleanly) {
  const Bytes full = FileBuilder::Bytes("sgnz.sgnz");
  const std::string path = dir_.File("bad.sgnz");
  // Lengths 63 and 64 lie on both sides of the end of the leading bytes: one cuts into them, the
  // other leaves no record at all.
  for (std::size_t size : {std::size_t{0}, std::size_t{63}, std::size_t{64}, full.size() - 1}) {
    SCOPED_TRACE(size);
    FileBuilder::WriteFile(path, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_EQ(CTessalyEngineProxy::LoadSingleGNZSetting(path.c_str()), nullptr);
  }
  // A file of another kind also gives null, so the result alone does not tell the caller what was
  // wrong.
  EXPECT_EQ(CTessalyEngineProxy::LoadSingleGNZSetting(FileBuilder::Path("szq.szq").c_str()), nullptr);
}

}  // namespace
}  // namespace CorvaneTessalyEngine
