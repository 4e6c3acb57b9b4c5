/*
 * Checks the conversions between recording files, the engine's recording objects and the host's
 * SRDFormatData, in both directions. Builder samples come with a text listing, from which Expected
 * rebuilds the host object without going through the loader, so the two can be compared. The
 * fixture's helpers go through real files in a temporary directory, while some tests fill a
 * CSRDFile or a CLogSRData in memory to look at single header fields and bytes. Tests that expect
 * the current time put a manual clock in place before converting.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/CTessalyEngineProxy.h"
#include "bridge/SRDFormatData.h"
#include "core/recording/CLogSRData.h"
#include "files/CSRDFile.h"
#include "foundation/platform/Clock.h"
#include "testing/FileBuilder.h"
#include "testing/LogCapture.h"
#include "testing/RecordingBuilder.h"
#include "testing/TempDir.h"

namespace CorvaneTessalyEngine {
namespace {

using tessaly::testing::FileBuilder;
using tessaly::testing::RecordingBuilder;
using Bytes = std::vector<std::uint8_t>;

// Takes six numbers off the stream, year down to second, and leaves it at whatever follows, so
// callers can go on reading the same line even when the date turns out to be invalid.
std::optional<DateTime> Date(std::istringstream& in) {
  int y, mo, d, h, mi, s;
  in >> y >> mo >> d >> h >> mi >> s;
  return DateTime::TryCreate(y, mo, d, h, mi, s);
}

std::string Unhex(const std::string& hex) {
  std::string text;
  // The listing writes a dash for an empty label, because reading with >> skips blanks and could
  // not return an empty word.
  if (hex == "-") return text;
  // Two digits make one byte: "4142" becomes "AB". The bound i + 1 leaves out a last digit that
  // has no partner.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return text;
}

// What the builder says a reader finds in a case's file, as the host sees it:
// null when one of its dates is no calendar date.
std::optional<SRDFormatData> Expected(const std::string& name) {
  std::ifstream file(RecordingBuilder::Path(name + ".txt"));
  SRDFormatData data;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    // The first word of a line chooses how the rest is read; a line with any other first word is
    // passed over.
    if (kind == "time") {
      const std::optional<DateTime> t = Date(in);
      if (!t) return std::nullopt;
      data.set_TimeFrom(*t);
    } else if (kind == "data") {
      int v[17];
      // One flag, five level triples and the QL value make the 17 numbers: 1 + 15 + 1.
      for (int& x : v) in >> x;
      auto branch = [&](int at) {  // average, maximum, minimum in the record
        // The last two indices are crossed because the constructor wants the minimum before the
        // maximum: 11, 12, 13 in the listing give average 11, minimum 13, maximum 12.
        return SRDRFStatisticalValue(static_cast<std::uint8_t>(v[at]), static_cast<std::uint8_t>(v[at + 2]),
                                     static_cast<std::uint8_t>(v[at + 1]));
      };
      // Flags 1 to 3 are taken as they are, and anything else, such as 0 or 9, counts as Disable.
      // Casting without the range check would give values the host does not expect.
      const TypeOfStatusDataFlag flag =
          v[0] >= 1 && v[0] <= 3 ? static_cast<TypeOfStatusDataFlag>(v[0]) : TypeOfStatusDataFlag::Disable;
      // The starting indices follow the record's order: a at 1, b at 4, diversity at 7, QL at 10,
      // c at 11 and d at 14. The arguments follow AddData's order, which is why 7 comes after 14.
      data.AddData(flag, branch(1), branch(4), branch(11), branch(14), branch(7),
                   static_cast<std::uint16_t>(v[10]));
    } else if (kind == "alert") {
      const std::optional<DateTime> t = Date(in);
      int code;
      in >> code;
      if (!t) return std::nullopt;
      data.AddAlert(*t, code);
    } else if (kind == "mark" || kind == "markall") {
      int no, enable;
      in >> no >> enable;
      const std::optional<DateTime> t = Date(in);
      // The length and the milliseconds are read just to reach the label behind them; the host's
      // mark has no place for either.
      int length, ms;
      std::string hex;
      in >> length >> ms >> hex;
      if (!t) return std::nullopt;
      if (kind == "mark") {
        data.AddMark(enable != 0, no, *t, Unhex(hex));
      } else {
        data.AddMarkAll(enable != 0, no, *t, Unhex(hex));
      }
    }
  }
  return data;
}

class SRDFormatDataTest : public ::testing::Test {
 protected:
  // EXPECT is used because GoogleTest's ASSERT macros return without a value and so do not compile
  // in a function that returns a string. Calls with the default name share one path, so a loop has
  // to load the result before it saves again.
  std::string Save(const SRDFormatData& data, const char* name = "out.srd3") {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(CTessalyEngineProxy::gr_SaveSRDFile(path.c_str(), data));
    return path;
  }
  // Returns the loader's answer unchecked, so a test can expect null as well as a recording.
  std::unique_ptr<SRDFormatData> LoadBytes(const Bytes& bytes) {
    const std::string path = dir_.File("in.srd3");
    FileBuilder::WriteFile(path, bytes);
    return CTessalyEngineProxy::gr_LoadSRDFile(path.c_str());
  }

  tessaly::testing::TempDir dir_;
};

// A recording file image with its start date replaced (and its sum kept right).
Bytes WithStart(Bytes bytes, std::uint16_t year, std::uint8_t month, std::uint8_t day) {
  // The year is stored low byte first: 2024 is 0x07E8, so byte 32 becomes 0xE8 and byte 33 becomes
  // 0x07. The image must hold at least 36 bytes. It was passed by value, so the caller's sample
  // stays as it was.
  bytes[32] = static_cast<std::uint8_t>(year);
  bytes[33] = static_cast<std::uint8_t>(year >> 8);
  bytes[34] = month;
  bytes[35] = day;
  std::uint32_t sum = 0;
  // The sum covers all bytes but the last two, which hold it, and has to be taken after the date
  // is in place. Its low 16 bits are kept, low byte first: a total of 0x12345 is stored as 0x45,
  // 0x23.
  for (std::size_t i = 0; i + 2 < bytes.size(); ++i) sum += bytes[i];
  bytes[bytes.size() - 2] = static_cast<std::uint8_t>(sum);
  bytes[bytes.size() - 1] = static_cast<std::uint8_t>(sum >> 8);
  return bytes;
}

TEST_F(SRDFormatDataTest, BuilderRecordingsLoadWithTheirValuesAndSaveBackEqual) {
  const std::vector<std::string> cases = {"v3_full",
                                          "v3_empty",
                                          "v3_data_only",
                                          "v3_alerts_only",
                                          "v3_marks_only",
                                          "v3_markalls_only",
                                          "v3_low_limits",
                                          "v3_version_word",
                                          "v4_full",
                                          "v0_full",
                                          "v1_full",
                                          "v2_full",
                                          "v3_end_marker_in_record",
                                          "v3_sum_FFFF",
                                          "v3_sum_FFEE",
                                          "v3_marker_FF12",
                                          "v3_marker_1234"};
  RecordingBuilder::Prepare(cases);
  for (const std::string& name : cases) {
    SCOPED_TRACE(name);
    const std::optional<SRDFormatData> expected = Expected(name);
    // The comparisons below dereference the optional, so the test has to stop here if the listing
    // gave none.
    ASSERT_TRUE(expected.has_value());
    const std::unique_ptr<SRDFormatData> data =
        CTessalyEngineProxy::gr_LoadSRDFile(RecordingBuilder::Path(name + ".srd3").c_str());
    ASSERT_NE(data, nullptr);
    // Compared apart from the whole, since a failure here prints both counts while the equality
    // below can say no more than false.
    EXPECT_EQ(data->CountData(), expected->CountData());
    EXPECT_TRUE(*data == *expected);
    // This second comparison is between two loaded objects, so it shows that saving loses no value
    // the host can see; it says nothing about the bytes written.
    const std::unique_ptr<SRDFormatData> back = CTessalyEngineProxy::gr_LoadSRDFile(Save(*data).c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(*back == *data);
  }
}

TEST_F(SRDFormatDataTest, SavingARecordingWithoutMarksWritesTheBuildersBytes) {
  // Marks carry milliseconds the host's mark does not keep; everything else
  // comes back byte for byte.
  for (const char* name : {"v3_empty", "v3_data_only", "v3_alerts_only"}) {
    SCOPED_TRACE(name);
    const std::string sample = RecordingBuilder::Path(std::string(name) + ".srd3");
    const std::unique_ptr<SRDFormatData> data = CTessalyEngineProxy::gr_LoadSRDFile(sample.c_str());
    ASSERT_NE(data, nullptr);
    // Whole files are compared, so this also covers bytes the host object does not show, such as
    // the sum at the end.
    EXPECT_EQ(FileBuilder::ReadFile(Save(*data)), FileBuilder::ReadFile(sample));
  }
}

TEST_F(SRDFormatDataTest, AStartOfYearZeroIsNowAndOtherImpossibleDatesFailTheLoad) {
  // The capture has to be in place before the loads, whose messages are looked for further down.
  tessaly::testing::LogCapture log(0);
  const Bytes sample = FileBuilder::ReadFile(RecordingBuilder::Path("v3_data_only.srd3"));
  {
    // With the clock held by hand, the time taken during the load and the one taken in the check
    // below are the same. The block ends the replacement before the other dates are tried.
    tyxglib::ManualClock clock;
    tyxglib::ScopedClock scope(clock);
    const std::unique_ptr<SRDFormatData> data = LoadBytes(WithStart(sample, 0, 0, 0));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->get_TimeFrom(), DateTime::Now());
    EXPECT_EQ(data->CountData(), 40);
  }
  // One case for each way to miss the calendar: month zero, month 13, 29 February in a common
  // year, 31 April, and a year past 9999 that still fits the 16-bit field.
  const struct {
    std::uint16_t year;
    std::uint8_t month, day;
  } impossible[] = {{2024, 0, 1}, {2024, 13, 1}, {2023, 2, 29}, {2024, 4, 31}, {10000, 1, 1}};
  for (const auto& d : impossible) {
    // Without the int casts the month and day would be streamed as characters.
    SCOPED_TRACE(testing::Message() << d.year << "-" << int(d.month) << "-" << int(d.day));
    EXPECT_EQ(LoadBytes(WithStart(sample, d.year, d.month, d.day)), nullptr);
  }
  // The time 10:00:00 in the message is the sample's own, as WithStart replaces no more than the
  // date.
  EXPECT_TRUE(
      log.Contains("<CTessalyEngineProxy::CreateSRDFormatData> <Invalid DateTime[2024-13-01 10:00:00] of "
                   "the recording start>"));
  // The builder's alerts and marks past 23:59:59 on the last day of a year
  // fall on 32 December.
  EXPECT_FALSE(Expected("v3_limits").has_value());
  EXPECT_EQ(CTessalyEngineProxy::gr_LoadSRDFile(RecordingBuilder::Path("v3_limits.srd3").c_str()), nullptr);
  // The text stops after the minutes, so the check does not depend on the second at which the
  // first bad date falls.
  EXPECT_TRUE(log.Contains("<Invalid DateTime[2099-12-32 00:00:"));
}

TEST_F(SRDFormatDataTest, ALiveRecordingKeepsItsRecordOrderAndStartsNowWhenItHasNoStart) {
  ctyx::CLogSRData log(7, ctyx::CH_2);
  log.SetTimeFrom({2024, 5, 17, 10, 0, 0});
  ctyx::tagLogSRDataV5 r{};
  // One record as stored: flag, the triples of a, b and diversity, QL low byte first (0x34, 0x12
  // is 0x1234), then the triples of c and d. All values differ, so a swapped field shows up.
  const std::uint8_t bytes[18] = {2, 11, 12, 13, 21, 22, 23, 31, 32, 33, 0x34, 0x12, 41, 42, 43, 51, 52, 53};
  std::memcpy(&r, bytes, sizeof r);
  log.Add(r);
  // A flag outside 1 to 3 does not drop the record: it is still counted, and turns up below as
  // Disable.
  r.flag = 9;
  log.Add(r);
  const std::unique_ptr<SRDFormatData> data = CTessalyEngineProxy::CreateSRDFormatData(log);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->get_TimeFrom(), DateTime(2024, 5, 17, 10, 0, 0));
  ASSERT_EQ(data->CountData(), 2);
  const SRDRFData& d = *data->GetAtData(0);
  EXPECT_EQ(d.get_DataFlag(), TypeOfStatusDataFlag::EnableSummertimeStart);
  EXPECT_TRUE(d.get_RF_a_branch() == SRDRFStatisticalValue(11, 13, 12));  // average, minimum, maximum
  EXPECT_TRUE(d.get_RF_b_branch() == SRDRFStatisticalValue(21, 23, 22));
  EXPECT_TRUE(d.get_RF_diversity() == SRDRFStatisticalValue(31, 33, 32));
  EXPECT_TRUE(d.get_RF_c_branch() == SRDRFStatisticalValue(41, 43, 42));
  EXPECT_TRUE(d.get_RF_d_branch() == SRDRFStatisticalValue(51, 53, 52));
  EXPECT_EQ(d.get_QL(), 0x1234);
  EXPECT_EQ(data->GetAtData(1)->get_DataFlag(), TypeOfStatusDataFlag::Disable);
  // Counts cannot be negative, so a sum of zero proves all three lists empty.
  EXPECT_EQ(data->CountAlert() + data->CountMark() + data->CountMarkAll(), 0);

  // Saved, the record comes back byte for byte.
  CSRDFile file;
  CTessalyEngineProxy::SetSRDFormatData(*data, file);
  ASSERT_EQ(file.GetDatas().size(), 2u);
  // The first record alone is compared: the second one's flag 9 became Disable in the host object
  // and cannot be recovered from it.
  EXPECT_EQ(std::memcmp(&file.GetDatas()[0], bytes, sizeof bytes), 0);

  tyxglib::ManualClock clock;
  tyxglib::ScopedClock scope(clock);
  ctyx::CLogSRData unset;
  EXPECT_EQ(CTessalyEngineProxy::CreateSRDFormatData(unset)->get_TimeFrom(), DateTime::Now());
}

TEST_F(SRDFormatDataTest, MarkLabelsAreCutToWhatTheirLengthByteCanSay) {
  const DateTime start(2024, 5, 17, 10, 0, 0);
  SRDFormatData data(start, 0, 0, 2, 1);
  const std::string long300(300, 'x');
  // 254 letters and two characters of two bytes make 258 bytes. Byte 255 is the first half of a
  // character, so a plain cut at 255 would leave broken UTF-8; the label has to end at 254.
  std::string utf8(254, 'a');
  utf8 += "\xC3\xA9\xC3\xA9";  // two two-byte characters across the 255th byte
  // The number 0x101 does not fit a byte and keeps its low 8 bits, 1. The 1250 milliseconds past
  // the start split into second 1 and 250 milliseconds in the header.
  data.AddMark(true, 0x101, start.AddMilliseconds(1250), long300);
  data.AddMark(false, 2, start, utf8);
  data.AddMarkAll(true, 3, start, "all");
  CSRDFile file;
  CTessalyEngineProxy::SetSRDFormatData(data, file);
  ASSERT_EQ(file.GetMarks().size(), 2u);
  const ctyx::CLogSRMark& first = *file.GetMarks().front();
  EXPECT_EQ(first.GetHeader().commentLength, 255);
  EXPECT_EQ(first.GetComment(), std::string(255, 'x'));
  EXPECT_EQ(first.GetHeader().markNo, 1);
  EXPECT_EQ(first.GetHeader().enable, 1);
  EXPECT_EQ(first.GetHeader().milliseconds, 250);
  EXPECT_EQ(first.GetHeader().time.second, 1);
  const ctyx::CLogSRMark& second = *file.GetMarks().back();
  EXPECT_EQ(second.GetHeader().commentLength, 254);  // the cut falls before the split character
  EXPECT_EQ(second.GetHeader().enable, 0);
  ASSERT_EQ(file.GetMarkAlls().size(), 1u);
  EXPECT_EQ(file.GetMarkAlls().front()->GetComment(), "all");

  const std::unique_ptr<SRDFormatData> back = CTessalyEngineProxy::gr_LoadSRDFile(Save(data).c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetAtMark(0)->get_Label(), std::string(255, 'x'));
  EXPECT_EQ(back->GetAtMark(0)->get_TimeMark(), start.AddSeconds(1));  // without its milliseconds
  EXPECT_EQ(back->GetAtMark(1)->get_Label(), std::string(254, 'a'));
}

TEST_F(SRDFormatDataTest, ARecordingWithoutDataKeepsItsStartAndOtherParts) {
  SRDFormatData data;
  data.set_TimeFrom(DateTime(2030, 1, 2, 3, 4, 5));
  data.AddAlert(DateTime(2030, 1, 2, 3, 4, 6), 0x1FE);
  const std::unique_ptr<SRDFormatData> back = CTessalyEngineProxy::gr_LoadSRDFile(Save(data).c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->get_TimeFrom(), data.get_TimeFrom());
  EXPECT_EQ(back->CountData(), 0);
  ASSERT_EQ(back->CountAlert(), 1);
  EXPECT_EQ(back->GetAtAlert(0)->get_AlertCode(), 0xFE);  // the code's low 8 bits
  // A start the file cannot hold is refused and nothing is written.
  SRDFormatData old;
  const std::string path = dir_.File("old.srd3");
  // Nothing else in this test writes to this path, so a file found there could come from the
  // refused save alone.
  EXPECT_FALSE(CTessalyEngineProxy::gr_SaveSRDFile(path.c_str(), old));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SRDFormatDataTest, CorruptAndTruncatedFilesFailCleanly) {
  const Bytes full = FileBuilder::ReadFile(RecordingBuilder::Path("v3_full.srd3"));
  // Sizes run from an empty file to one that lacks its last 40 bytes. The sample must be at least
  // 140 bytes long, or the end iterator below would pass its end.
  for (std::size_t size : {std::size_t{0}, std::size_t{9}, std::size_t{127}, std::size_t{140},
                           full.size() / 2, full.size() - 40}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(LoadBytes(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size))), nullptr);
  }
  Bytes title = full;
  // The length is left whole, so this refusal comes from the content and not from the size.
  title[0] = 'X';
  EXPECT_EQ(LoadBytes(title), nullptr);
  // A missing file gives the same null as a damaged one, so the result alone does not tell a
  // caller which it was.
  EXPECT_EQ(CTessalyEngineProxy::gr_LoadSRDFile(dir_.File("missing.srd3").c_str()), nullptr);
}

TEST(SRDFormatData, ListsAnswerOutsideTheirRangeWithNull) {
  SRDFormatData data;
  data.AddData(TypeOfStatusDataFlag::Enable, {}, {}, {}, {}, {}, 1);
  // With one entry, index 0 is the sole valid one; 1 and -1 test both edges, and the empty lists
  // refuse even 0.
  EXPECT_NE(data.GetAtData(0), nullptr);
  EXPECT_EQ(data.GetAtData(1), nullptr);
  EXPECT_EQ(data.GetAtData(-1), nullptr);
  EXPECT_EQ(data.GetAtAlert(0), nullptr);
  EXPECT_EQ(data.GetAtMark(0), nullptr);
  EXPECT_EQ(data.GetAtMarkAll(0), nullptr);
  // A mark built without arguments is enabled, unlike a plain bool set to its zero value.
  EXPECT_TRUE(SRDMark().get_EnableFlag());
}

}  // namespace
}  // namespace CorvaneTessalyEngine
