/*
 * Checks CSRDFile against reference recordings and against damage made by hand. A reference has a
 * base name with an image (.srd3) and a text listing (.txt); ReadExpected turns the listing into
 * an Expected, which ExpectContent compares with a loaded object and Fill feeds through the
 * setters in the opposite direction. The parameterized suites run these paths over lists of base
 * names, for loading, fresh saving, saving again and upgrading. The remaining tests patch or cut
 * images at computed offsets and look for the engine's log line in a LogCapture. Saved files go to
 * a temporary folder that belongs to the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/CSRDFile.h"
#include "testing/FileBuilder.h"
#include "testing/LogCapture.h"
#include "testing/RecordingBuilder.h"
#include "testing/TempDir.h"

namespace {

using ctyx::CLogSRData;
using ctyx::CLogSRMark;
using ctyx::tagLogSRAlert;
using ctyx::tagLogSRDataV5;
using ctyx::tagLogSRDateTime;
using ctyx::tagLogSRMarkHeader;
using tessaly::testing::FileBuilder;
using tessaly::testing::LogCapture;
using tessaly::testing::RecordingBuilder;
using tessaly::testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// The length byte in the header and the comment's real length are kept apart because they may
// differ, as when a comment is padded or a version-1 file is read.
struct ExpectedMark {
  tagLogSRMarkHeader header;
  std::string comment;
};

// What the builder says a reader finds in one of its files.
struct Expected {
  // No header byte can equal -1, so a listing without a version line fails the comparison instead
  // of passing by chance.
  int version = -1;
  tagLogSRDateTime time{};
  int interval1 = 0;
  int interval2 = 0;
  std::vector<tagLogSRDataV5> datas;
  std::vector<tagLogSRAlert> alerts;
  std::vector<ExpectedMark> marks;
  std::vector<ExpectedMark> markAlls;
};

// Two hex digits make one character: "616263" gives "abc". A lone "-" stands for the empty
// comment, because a listing split at blanks cannot show an empty word.
std::string FromHex(const std::string& hex) {
  if (hex == "-") return {};
  std::string text;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    text.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return text;
}

// Each line is a kind followed by decimal numbers, and a mark line ends with its comment in hex.
// Lines of one kind are appended in order, so the order in the listing is the order expected from
// the reader.
Expected ReadExpected(const std::string& path) {
  Expected e;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    std::vector<unsigned> v;
    std::string last;
    while (words >> last) {
      // A mark has ten numbers before its comment. Stopping here keeps the comment in last and
      // away from stoul, which would throw on "-" and misread hex digits as a decimal number. The
      // prefix test covers both "mark" and "markall".
      if (kind.rfind("mark", 0) == 0 && v.size() == 10) break;  // the comment
      v.push_back(static_cast<unsigned>(std::stoul(last)));
    }
    // at() throws on a line with too few numbers, so a broken listing fails the test instead of
    // filling fields from beyond the vector.
    auto u8 = [&](std::size_t i) { return static_cast<std::uint8_t>(v.at(i)); };
    if (kind == "version") {
      e.version = static_cast<int>(v.at(0));
    } else if (kind == "time") {
      e.time = {static_cast<std::uint16_t>(v.at(0)), u8(1), u8(2), u8(3), u8(4), u8(5)};
    } else if (kind == "intervals") {
      e.interval1 = static_cast<int>(v.at(0));
      e.interval2 = static_cast<int>(v.at(1));
    } else if (kind == "data") {
      // Seventeen numbers make one 18-byte record, as the one at index 10 is the 16-bit field.
      e.datas.push_back({u8(0), u8(1), u8(2), u8(3), u8(4), u8(5), u8(6), u8(7), u8(8), u8(9),
                         static_cast<std::uint16_t>(v.at(10)), u8(11), u8(12), u8(13), u8(14), u8(15),
                         u8(16)});
    } else if (kind == "alert") {
      e.alerts.push_back({{static_cast<std::uint16_t>(v.at(0)), u8(1), u8(2), u8(3), u8(4), u8(5)}, u8(6)});
    } else if (kind == "mark" || kind == "markall") {
      ExpectedMark m;
      // The numbers are the mark's number, the enable byte, six for the time, the length byte and
      // the milliseconds.
      m.header = {u8(0),
                  u8(1),
                  {static_cast<std::uint16_t>(v.at(2)), u8(3), u8(4), u8(5), u8(6), u8(7)},
                  u8(8),
                  static_cast<std::uint16_t>(v.at(9))};
      m.comment = FromHex(last);
      (kind == "mark" ? e.marks : e.markAlls).push_back(m);
    }
  }
  return e;
}

// Prints the record's bytes in memory order, so the 16-bit field appears as two numbers, the low
// byte first on a little-endian machine.
std::string Describe(const tagLogSRDataV5& d) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(&d);
  std::ostringstream s;
  for (std::size_t i = 0; i < sizeof d; ++i) s << static_cast<int>(b[i]) << ' ';
  return s.str();
}

std::string Describe(const tagLogSRMarkHeader& h, const std::string& comment) {
  std::ostringstream s;
  // Without the conversions to int the one-byte fields would print as characters.
  s << "no " << int(h.markNo) << " enable " << int(h.enable) << " time " << h.time.year << '-'
    << int(h.time.month) << '-' << int(h.time.day) << ' ' << int(h.time.hour) << ':' << int(h.time.minute)
    << ':' << int(h.time.second) << " length " << int(h.commentLength) << " ms " << h.milliseconds
    << " comment '" << comment << "'";
  return s.str();
}

// Compares memory, so a new field is covered without a change here; padding bytes, if a type had
// some, would count too.
template <class T>
bool SameBytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void ExpectMarks(const CSRDFile::MarkList& actual, const std::vector<ExpectedMark>& expected,
                 const char* what) {
  // A fatal failure returns from this helper, which keeps expected[i] in range in the loop below.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  std::size_t i = 0;
  for (const CLogSRMark* mark : actual) {
    EXPECT_EQ(Describe(mark->GetHeader(), mark->GetComment()),
              Describe(expected[i].header, expected[i].comment))
        << what << " " << i;
    ++i;
  }
}

// Compares everything a listing describes. The fixed offsets are the stored header's: the version
// at 16 and the two intervals at 40 and 42, low byte first, so 0xE8 0x03 reads as 1000.
void ExpectContent(const CSRDFile& file, const Expected& e) {
  EXPECT_EQ(file.GetHeaderImage()[16], e.version);
  EXPECT_TRUE(SameBytes(file.GetTimeFrom(), e.time));
  EXPECT_EQ(file.GetHeaderImage()[40] | file.GetHeaderImage()[41] << 8, e.interval1);
  EXPECT_EQ(file.GetHeaderImage()[42] | file.GetHeaderImage()[43] << 8, e.interval2);
  ASSERT_EQ(file.GetDatas().size(), e.datas.size());
  for (std::size_t i = 0; i < e.datas.size(); ++i) {
    if (!SameBytes(file.GetDatas()[i], e.datas[i])) {
      ADD_FAILURE() << "data " << i << ": " << Describe(file.GetDatas()[i]) << "!= " << Describe(e.datas[i]);
      // One mismatch is enough: a shifted read of a full day could otherwise report 86400 of them.
      break;
    }
  }
  ASSERT_EQ(file.GetAlerts().size(), e.alerts.size());
  std::size_t i = 0;
  for (const tagLogSRAlert& alert : file.GetAlerts())
    EXPECT_TRUE(SameBytes(alert, e.alerts[i++])) << "alert " << i;
  ExpectMarks(file.GetMarks(), e.marks, "mark");
  ExpectMarks(file.GetMarkAlls(), e.markAlls, "mark-all");
}

// The list holds bare pointers and owner keeps the marks alive, so owner must last until the
// setter has made its copies.
std::list<CLogSRMark*> MakeMarks(const std::vector<ExpectedMark>& source,
                                 std::vector<std::unique_ptr<CLogSRMark>>& owner) {
  std::list<CLogSRMark*> marks;
  for (const ExpectedMark& m : source) {
    owner.push_back(std::make_unique<CLogSRMark>(m.header));
    owner.back()->SetComment(m.comment.c_str());
    marks.push_back(owner.back().get());
  }
  return marks;
}

// A new object filled through the setters the recorder and the bridge use.
void Fill(CSRDFile& file, const Expected& e) {
  // Only the time and the records go from the log into the file; the receiver number and the
  // channel have no effect on the expected bytes.
  CLogSRData log(7, ctyx::CH_1);
  log.SetTimeFrom(e.time);
  // A failed ASSERT leaves Fill but not the test that called it, which then goes on with a partly
  // filled file and fails at its comparison.
  for (const tagLogSRDataV5& d : e.datas) ASSERT_TRUE(log.Add(d));
  ASSERT_TRUE(file.SetData(log));
  ASSERT_TRUE(file.SetAlerts(CSRDFile::AlertList(e.alerts.begin(), e.alerts.end())));
  std::vector<std::unique_ptr<CLogSRMark>> owner;
  ASSERT_TRUE(file.SetMarks(MakeMarks(e.marks, owner)));
  ASSERT_TRUE(file.SetMarkAlls(MakeMarks(e.markAlls, owner)));
}

// GoogleTest makes a new fixture for each test, so dir_ starts empty and tests may reuse the same
// file names.
class CSRDFileTest : public ::testing::Test {
 protected:
  static std::string Builder(const std::string& name) { return RecordingBuilder::Path(name); }
  TempDir dir_;
};

// ---- the builder's files

class BuilderRecordingTest : public CSRDFileTest, public ::testing::WithParamInterface<const char*> {};

// The listing checks the decoded values. The header is then compared byte for byte with the file,
// which also covers the header bytes that no listing line describes.
TEST_P(BuilderRecordingTest, LoadsWhatTheBuilderWrote) {
  const std::string name = GetParam();
  CSRDFile file;
  ASSERT_TRUE(file.Load(Builder(name + ".srd3").c_str()));
  ExpectContent(file, ReadExpected(Builder(name + ".txt")));
  const Bytes bytes = FileBuilder::ReadFile(Builder(name + ".srd3"));
  EXPECT_TRUE(std::equal(file.GetHeaderImage().begin(), file.GetHeaderImage().end(), bytes.begin()));
}

// A name added here needs both an image and a listing under that base name.
INSTANTIATE_TEST_SUITE_P(EveryVersionAndShape, BuilderRecordingTest,
                         ::testing::Values("v0_full", "v1_full", "v2_full", "v3_full", "v4_full",
                                           "v3_version_word", "v3_empty", "v3_data_only", "v3_alerts_only",
                                           "v3_marks_only", "v3_markalls_only", "v3_limits", "v3_low_limits",
                                           "v3_full_day", "v3_end_marker_in_record", "v3_marker_1234",
                                           "v3_marker_FF12", "v3_sum_FFFF", "v3_sum_FFFD", "v3_sum_FFFB",
                                           "v3_sum_FFEF", "v3_sum_FFFE", "v3_sum_FFFC", "v3_sum_FFFA",
                                           "v3_sum_FFEE"));

class FreshRecordingTest : public CSRDFileTest, public ::testing::WithParamInterface<const char*> {};

// The object starts from the default header and receives only a time, so a reference fits this
// suite only if the rest of its header holds the default values.
TEST_P(FreshRecordingTest, WritesTheBuilderBytes) {
  const std::string name = GetParam();
  CSRDFile file;
  Fill(file, ReadExpected(Builder(name + ".txt")));
  const std::string path = dir_.File("out.srd3");
  ASSERT_TRUE(file.Save(path.c_str()));
  EXPECT_TRUE(FileBuilder::ReadFile(path) == FileBuilder::ReadFile(Builder(name + ".srd3")));
  Bytes image;
  // Both ways out must agree, because callers may use the image in place of the file.
  ASSERT_TRUE(file.SaveToMemory(image));
  EXPECT_TRUE(image == FileBuilder::ReadFile(path));
}

INSTANTIATE_TEST_SUITE_P(CurrentVersion, FreshRecordingTest,
                         ::testing::Values("v3_full", "v3_empty", "v3_data_only", "v3_alerts_only",
                                           "v3_marks_only", "v3_markalls_only", "v3_full_day", "v3_sum_FFFF",
                                           "v3_sum_FFFD", "v3_sum_FFFB", "v3_sum_FFEF"));

class CurrentRecordingTest : public CSRDFileTest, public ::testing::WithParamInterface<const char*> {};

// Every header byte and every field of every record survives a load and a save.
TEST_P(CurrentRecordingTest, SavesALoadedFileByteForByte) {
  const std::string name = GetParam();
  CSRDFile file;
  ASSERT_TRUE(file.Load(Builder(name + ".srd3").c_str()));
  const std::string path = dir_.File("again.srd3");
  ASSERT_TRUE(file.Save(path.c_str()));
  EXPECT_TRUE(FileBuilder::ReadFile(path) == FileBuilder::ReadFile(Builder(name + ".srd3")));
}

// v4_full is expected back unchanged as well, so a save must not lower its header version to 3.
INSTANTIATE_TEST_SUITE_P(CurrentVersion, CurrentRecordingTest,
                         ::testing::Values("v3_full", "v4_full", "v3_version_word", "v3_limits",
                                           "v3_low_limits", "v3_sum_FFFE"));

class OlderRecordingTest : public CSRDFileTest, public ::testing::WithParamInterface<const char*> {};

// Saving upgrades an older recording, and the result must match the reference kept under the same
// name with .v3. It is then loaded again to show that the upgrade loses nothing the first load had
// found.
TEST_P(OlderRecordingTest, SavesAsTheCurrentVersionAndReadsBackAsSaved) {
  const std::string name = GetParam();
  CSRDFile loaded;
  ASSERT_TRUE(loaded.Load(Builder(name + ".srd3").c_str()));
  const std::string path = dir_.File("upgraded.srd3");
  ASSERT_TRUE(loaded.Save(path.c_str()));
  EXPECT_TRUE(FileBuilder::ReadFile(path) == FileBuilder::ReadFile(Builder(name + ".v3.srd3")));

  CSRDFile again;
  ASSERT_TRUE(again.Load(path.c_str()));
  EXPECT_EQ(again.GetHeaderImage()[16], 3);
  // The version word at bytes 16 and 17 is meant to change, so the comparison starts at 18. The
  // bytes before it were covered by the whole-file comparison above.
  EXPECT_TRUE(std::equal(loaded.GetHeaderImage().begin() + 18, loaded.GetHeaderImage().end(),
                         again.GetHeaderImage().begin() + 18));
  ASSERT_EQ(again.GetDatas().size(), loaded.GetDatas().size());
  EXPECT_EQ(std::memcmp(again.GetDatas().data(), loaded.GetDatas().data(),
                        loaded.GetDatas().size() * sizeof(tagLogSRDataV5)),
            0);
  // This overload takes both ends of both lists, so a difference in length fails too.
  EXPECT_TRUE(std::equal(again.GetAlerts().begin(), again.GetAlerts().end(), loaded.GetAlerts().begin(),
                         loaded.GetAlerts().end(),
                         [](const tagLogSRAlert& a, const tagLogSRAlert& b) { return SameBytes(a, b); }));
  for (auto lists : {std::make_pair(&loaded.GetMarks(), &again.GetMarks()),
                     std::make_pair(&loaded.GetMarkAlls(), &again.GetMarkAlls())}) {
    ASSERT_EQ(lists.first->size(), lists.second->size());
    auto b = lists.second->begin();
    for (const CLogSRMark* a : *lists.first) {
      tagLogSRMarkHeader expected = a->GetHeader();
      // A version-1 length byte becomes the length of the comment it carried.
      if (loaded.GetHeaderImage()[16] == 1)
        expected.commentLength = static_cast<std::uint8_t>(a->GetComment().size());
      EXPECT_EQ(Describe((*b)->GetHeader(), (*b)->GetComment()), Describe(expected, a->GetComment()));
      ++b;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(OlderVersions, OlderRecordingTest,
                         ::testing::Values("v0_full", "v1_full", "v2_full"));

// ---- trailing sum and markers

TEST_F(CSRDFileTest, ReadsATrailingSumEqualToAStartMarkerAsTheSum) {
  // In these files the last word could be taken for the start of another section. The three
  // mark-alls show that reading got through the last section, and the log must show neither an
  // error nor an unknown marker.
  for (const char* name : {"v3_sum_FFFF", "v3_sum_FFFD", "v3_sum_FFFB", "v3_sum_FFEF"}) {
    LogCapture log(2);
    CSRDFile file;
    EXPECT_TRUE(file.Load(Builder(std::string(name) + ".srd3").c_str())) << name;
    EXPECT_EQ(file.GetMarkAlls().size(), 3u) << name;
    EXPECT_FALSE(log.Contains("Error[")) << name;
    EXPECT_FALSE(log.Contains("Unknown Marker")) << name;
  }
}

TEST_F(CSRDFileTest, FailsAFileCutRightAfterAStartMarker) {
  // The same position in a complete file would hold the sum; here the word is
  // no sum of what precedes it, so the cut shows.
  Bytes bytes = FileBuilder::ReadFile(Builder("v3_full.srd3"));
  // 130 bytes are the 128-byte header and the word that starts the data section.
  const Bytes header(bytes.begin(), bytes.begin() + 130);
  LogCapture log(2);
  CSRDFile file;
  EXPECT_FALSE(file.LoadFromMemory(header.data(), header.size(), "cut"));
  EXPECT_TRUE(log.Contains("<CSRDFile::ReadData> <Error["));
}

TEST_F(CSRDFileTest, EndsReadingAtAWordThatIsNoStartMarker) {
  struct Case {
    // Both words stand where a start marker could be. Either one ends the reading with success and
    // keeps the ten records before it; only 0xFF12 is expected to leave a log line.
    const char* name;
    bool logged;
  } cases[] = {{"v3_marker_FF12", true}, {"v3_marker_1234", false}};
  for (const Case& c : cases) {
    LogCapture log(2);
    CSRDFile file;
    EXPECT_TRUE(file.Load(Builder(std::string(c.name) + ".srd3").c_str()));
    EXPECT_EQ(file.GetDatas().size(), 10u);
    EXPECT_EQ(log.Contains("<CSRDFile::TryToReadMarkerHeader> <Unknown Marker[0xFF12]>"), c.logged) << c.name;
  }
}

TEST_F(CSRDFileTest, NeverChecksTheSumOfAFile) {
  Bytes bytes = FileBuilder::ReadFile(Builder("v3_full.srd3"));
  // An exclusive or with a non-zero value always changes the byte, so the stored sum is certain to
  // be wrong.
  bytes.back() ^= 0x5A;
  CSRDFile file;
  EXPECT_TRUE(file.LoadFromMemory(bytes.data(), bytes.size(), "wrong sum"));
  ExpectContent(file, ReadExpected(Builder("v3_full.txt")));
}

// ---- damaged files

TEST_F(CSRDFileTest, FailsEveryTruncatedPrefix) {
  for (const char* name : {"v3_full", "v2_full", "v1_full"}) {
    const Bytes bytes = FileBuilder::ReadFile(Builder(std::string(name) + ".srd3"));
    // The full size is left out because that image loads. The sizes include cuts inside the
    // header, on section borders and in the middle of the sum. A new object for each size keeps
    // one result from affecting the next.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      CSRDFile file;
      EXPECT_FALSE(file.LoadFromMemory(bytes.data(), size, name)) << name << " cut to " << size;
    }
  }
}

TEST_F(CSRDFileTest, ReportsEachDamageThroughItsOwnLine) {
  const Bytes full = FileBuilder::ReadFile(Builder("v3_full.srd3"));
  const Bytes marksOnly = FileBuilder::ReadFile(Builder("v3_marks_only.srd3"));
  struct Case {
    const char* what;
    Bytes bytes;
    const char* line;
  };
  // Takes the image by value, so full and marksOnly stay intact for the other cases; at() throws
  // if a patch would fall outside the image.
  auto patched = [](Bytes b, std::size_t at, std::initializer_list<std::uint8_t> values) {
    for (std::uint8_t v : values) b.at(at++) = v;
    return b;
  };
  // Counted back from the end: 4 bytes of end marker and sum, 9 of comment and 12 of mark header.
  // The length byte lies 9 bytes into that header, after the number, the enable byte and 7 bytes
  // of time.
  const std::size_t lastMark = marksOnly.size() - 4 - 9 - 12;  // header of the 9-byte "pad" mark
  // The data end marker lies at 128 + 2 + 300 * 18 = 5530, after the header, the start marker and
  // 300 records. The alert end marker lies at 5582: both data markers, the alert start marker and
  // six 8-byte alerts come before it. Images given from memory log under the same CSRDFile::Load
  // tag as files.
  const Case cases[] = {
      {"empty file", {}, "<CSRDFile::Load> <Error["},
      {"header alone", Bytes(full.begin(), full.begin() + 128), "<CSRDFile::Load> <Error["},
      {"short header", Bytes(full.begin(), full.begin() + 100), "<CSRDFile::Load> <Error["},
      {"no data end marker", patched(full, 128 + 2 + 300 * 18, {0, 0}), "<CSRDFile::ReadData> <Error["},
      {"no alert end marker", patched(full, 128 + 4 + 300 * 18 + 2 + 6 * 8, {0, 0}),
       "<CSRDFile::ReadAlert> <Error["},
      // A length byte that says more than the file holds: nothing is sized by it.
      {"comment length beyond the end", patched(marksOnly, lastMark + 9, {255}),
       "<CSRDFile::ReadMark> <Error["},
      {"odd byte after a section", Bytes(full.begin(), full.end() - 1), "<CSRDFile::ReadMark> <Error["},
  };
  // Each case has its own capture, so a line logged for one damage cannot satisfy the next.
  for (const Case& c : cases) {
    LogCapture log(2);
    CSRDFile file;
    EXPECT_FALSE(file.LoadFromMemory(c.bytes.data(), c.bytes.size(), "damaged")) << c.what;
    EXPECT_TRUE(log.Contains(c.line)) << c.what;
  }
}

TEST_F(CSRDFileTest, RefusesAForeignTitleAndKeepsWhatItRead) {
  Bytes bytes = FileBuilder::ReadFile(Builder("v3_full.srd3"));
  // Only the case of the first letter changes, which shows that the title is compared exactly.
  bytes[0] = 's';
  LogCapture log(2);
  CSRDFile file;
  EXPECT_FALSE(file.LoadFromMemory(bytes.data(), bytes.size(), "foreign"));
  EXPECT_TRUE(log.Contains("<CSRDFile::ReadHeader> <Invalid file title.>"));
  // The header came in and now fails the save, which writes nothing.
  const std::string path = dir_.File("foreign.srd3");
  // The refused header stays in the object, so a caller that ignores the failed load is still
  // stopped by the check before writing.
  EXPECT_FALSE(file.Save(path.c_str()));
  EXPECT_TRUE(log.Contains("<CSRDFile::IsValidFormat> <Invalid file title.>"));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(CSRDFileTest, KeepsTheRecordsReadBeforeAFailure) {
  Bytes bytes = FileBuilder::ReadFile(Builder("v3_full.srd3"));
  // The sum is the header, the data section with both markers, the alert start marker, five whole
  // alerts and 3 bytes of the next: 5577 bytes.
  bytes.resize(128 + 2 + 300 * 18 + 2 + 2 + 5 * 8 + 3);  // in the sixth alert
  CSRDFile file;
  // A failed load leaves the object partly filled, not empty, so only the return value tells
  // whether the content is complete.
  EXPECT_FALSE(file.LoadFromMemory(bytes.data(), bytes.size(), "cut"));
  EXPECT_EQ(file.GetDatas().size(), 300u);
  EXPECT_EQ(file.GetAlerts().size(), 5u);
  // The next load starts from empty lists.
  ASSERT_TRUE(file.Load(Builder("v3_marks_only.srd3").c_str()));
  EXPECT_TRUE(file.GetDatas().empty());
  EXPECT_TRUE(file.GetAlerts().empty());
}

TEST_F(CSRDFileTest, ReadsAMissingFileAsAFailure) {
  LogCapture log(2);
  CSRDFile file;
  const std::string path = dir_.File("missing.srd3");
  EXPECT_FALSE(file.Load(path.c_str()));
  EXPECT_TRUE(log.Contains("<CSRDFile::Load> <Error["));
  // The path must appear in the line, since it is what tells the reader of a log which recording
  // failed.
  EXPECT_TRUE(log.Contains("File[" + path + "]"));
}

// ---- saving

TEST_F(CSRDFileTest, NewObjectWithoutTimeFailsSaveAndCreatesNoFile) {
  LogCapture log(2);
  CSRDFile file;
  const std::string path = dir_.File("never.srd3");
  // The date bytes of a new header are 0xFF until a time is set, so the year check refuses it.
  EXPECT_FALSE(file.Save(path.c_str()));
  EXPECT_TRUE(log.Contains("<CSRDFile::IsValidFormat> <Invalid DateTime(year).>"));
  EXPECT_TRUE(log.Contains("<CSRDFile::Save> <Invalid file header.>"));
  // An empty folder shows that no temporary was left behind either: the header is checked before a
  // file is created.
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(CSRDFileTest, ValidatesTheHeaderBeforeWriting) {
  // Header patches applied to a loaded empty recording (loading validates nothing).
  struct Case {
    std::size_t at;
    std::vector<std::uint8_t> bytes;
    const char* failure;  // null: saves
  } cases[] = {
      {32, {0xBB, 0x07}, "year"},  // 1979
      {32, {0x34, 0x08}, "year"},  // 2100
      {34, {0}, nullptr},          // month 0
      {34, {13}, nullptr},         // month 13
      {35, {0}, "day"},
      {35, {32}, "day"},
      {36, {24}, "hour"},
      {37, {60}, "minute"},
      {38, {60}, "second"},
      {40, {0xF3, 0x01}, "data storage interval 1"},  // 499
      {40, {0x11, 0x27}, "data storage interval 1"},  // 10001
      {42, {0x00, 0x00}, "data storage interval 1"},  // interval 2 of 0
      {42, {0x2D, 0x01}, "data storage interval 1"},  // 301
      {16, {0x07, 0x00}, nullptr},                    // version is not checked
  };
  // Without records a file is the 128-byte header and the 2-byte sum, which gives the 130 bytes
  // expected below.
  const Bytes empty = FileBuilder::ReadFile(Builder("v3_empty.srd3"));
  for (const Case& c : cases) {
    Bytes bytes = empty;
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.at));
    CSRDFile file;
    // The patch leaves the stored sum outdated, which does not matter here because loading does
    // not check it.
    ASSERT_TRUE(file.LoadFromMemory(bytes.data(), bytes.size(), "patched"));
    LogCapture log(2);
    const std::string path = dir_.File("checked.srd3");
    // Removes the result of an earlier case, so the existence check below speaks for this save
    // alone.
    std::filesystem::remove(path);
    const std::string at = " at " + std::to_string(c.at);
    if (c.failure == nullptr) {
      EXPECT_TRUE(file.Save(path.c_str())) << at;
      EXPECT_EQ(FileBuilder::ReadFile(path).size(), 130u) << at;
    } else {
      EXPECT_FALSE(file.Save(path.c_str())) << at;
      EXPECT_TRUE(
          log.Contains(std::string("<CSRDFile::IsValidFormat> <Invalid DateTime(") + c.failure + ").>"))
          << at;
      EXPECT_FALSE(std::filesystem::exists(path)) << at;
    }
  }
}

TEST_F(CSRDFileTest, FailedSaveLeavesThePreviousFileAlone) {
  const Bytes previous = FileBuilder::ReadFile(Builder("v3_full.srd3"));
  const std::string path = dir_.File("kept.srd3");
  FileBuilder::WriteFile(path, previous);
  CSRDFile file;  // never dated
  EXPECT_FALSE(file.Save(path.c_str()));
  EXPECT_TRUE(FileBuilder::ReadFile(path) == previous);

  // A target that cannot be replaced: the write fails at the end, and neither
  // the target nor any temporary is left changed.
  ASSERT_TRUE(file.Load(Builder("v3_data_only.srd3").c_str()));
  const std::string folder = dir_.File("occupied");
  // The entry inside matters: a file cannot be renamed over a directory, and the entry also shows
  // afterwards that the directory was not emptied.
  std::filesystem::create_directories(folder + "/inside");
  {
    LogCapture log(2);
    EXPECT_FALSE(file.Save(folder.c_str()));
    // This failure comes when the finished temporary is to replace the target; a folder that does
    // not exist fails earlier, at opening, with another message.
    EXPECT_TRUE(log.Contains("<CSRDFile::Save> <Error["));
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2u);  // kept.srd3 and the folder

  LogCapture log(2);
  // The temporary belongs beside its target, so a missing folder already stops the save there.
  EXPECT_FALSE(file.Save(dir_.File("no/such/folder/x.srd3").c_str()));
  EXPECT_TRUE(log.Contains("<CSRDFile::Save> <Can't open file. File["));

  // A successful save replaces the previous file as a whole.
  ASSERT_TRUE(file.Save(path.c_str()));
  EXPECT_TRUE(FileBuilder::ReadFile(path) == FileBuilder::ReadFile(Builder("v3_data_only.srd3")));
}

// The length byte decides how many bytes a comment takes in the file: a longer comment is cut with
// a warning and a shorter one is padded with NULs. With padding, "abc" in a field of 8 reads back
// as "abc" while the length byte stays 8.
TEST_F(CSRDFileTest, FitsEveryCommentToItsLengthByte) {
  tagLogSRMarkHeader header{1, 1, {2024, 5, 17, 10, 0, 0}, 0, 500};
  struct Case {
    std::uint8_t lengthByte;
    std::string comment;
    std::string readBack;
    bool warned;
  } cases[] = {
      {5, "abcde", "abcde", false},
      {5, "abcdefgh", "abcde", true},  // cut, never dropped
      {8, "abc", "abc", false},        // NUL-padded to its field
      {0, "", "", false},
      {0, "lost", "", true},
      {44, std::string(300, 'L'), std::string(44, 'L'), true},  // the bridge's low 8 bits of 300
  };
  for (const Case& c : cases) {
    header.commentLength = c.lengthByte;
    CLogSRMark mark(header);
    mark.SetComment(c.comment.c_str());
    CSRDFile file;
    // A save needs a dated header. No log is set, so the file has a marks section only.
    file.SetTimeFrom({2024, 5, 17, 10, 0, 0});
    file.SetMarks({&mark});
    const std::string path = dir_.File("marks.srd3");
    LogCapture log(2);
    ASSERT_TRUE(file.Save(path.c_str()));
    EXPECT_EQ(log.Contains("<CSRDFile::WriteMark> <Comment cut to fit."), c.warned) << c.comment;
    // Header, start marker, mark header, comment field, end marker and sum: for a length byte of 5
    // that is 151 bytes, whatever the comment's own length.
    EXPECT_EQ(FileBuilder::ReadFile(path).size(), 128u + 2 + 12 + c.lengthByte + 2 + 2) << c.comment;
    CSRDFile again;
    ASSERT_TRUE(again.Load(path.c_str()));
    ASSERT_EQ(again.GetMarks().size(), 1u);
    EXPECT_EQ(again.GetMarks().front()->GetComment(), c.readBack);
    EXPECT_EQ(again.GetMarks().front()->GetHeader().commentLength, c.lengthByte);
  }
}

// Takes the lowest and highest values through a save and a load, using the setters and not a
// reference file.
TEST_F(CSRDFileTest, RoundTripsEveryFieldAtItsLimits) {
  CSRDFile file;
  CLogSRData log(1, ctyx::CH_2);
  log.SetTimeFrom({2099, 12, 31, 23, 59, 59});
  // 0xFFFD starts the alert section elsewhere in a file, but inside a record it has to come back
  // as plain data.
  const tagLogSRDataV5 records[] = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {3, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0xFFFD, 255, 255, 255, 255, 255, 255},
      {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x0A0B, 12, 13, 14, 15, 16, 17},
      {2, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0x7FFF, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE},
  };
  for (const auto& r : records) ASSERT_TRUE(log.Add(r));
  file.SetData(log);
  // The last alert has a date of zeros, and the save still succeeds: the date check covers the
  // header's time, not the times of the records.
  file.SetAlerts({{{1980, 1, 1, 0, 0, 0}, 0}, {{2099, 12, 31, 23, 59, 59}, 255}, {{0, 0, 0, 0, 0, 0}, 7}});
  CLogSRMark a({0, 0, {1980, 1, 1, 0, 0, 0}, 0, 0});
  // 255 is the largest length the byte can hold, so this is the longest comment that fits without
  // a cut.
  CLogSRMark b({255, 1, {2099, 12, 31, 23, 59, 59}, 255, 0xFFFF});
  b.SetComment(std::string(255, 'z').c_str());
  CLogSRMark c({9, 1, {2024, 2, 29, 12, 30, 15}, 1, 999});
  c.SetComment("!");
  // The null is skipped, which leaves two marks. The same mark also goes into the mark-all list
  // below, which works because each list holds its own copy.
  file.SetMarks({&a, nullptr, &b});
  file.SetMarkAlls({&c, &a});

  const std::string path = dir_.File("limits.srd3");
  ASSERT_TRUE(file.Save(path.c_str()));
  CSRDFile again;
  ASSERT_TRUE(again.Load(path.c_str()));
  EXPECT_TRUE(again.GetHeaderImage() == file.GetHeaderImage());
  ASSERT_EQ(again.GetDatas().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(Describe(again.GetDatas()[i]), Describe(records[i]));
  EXPECT_TRUE(std::equal(again.GetAlerts().begin(), again.GetAlerts().end(), file.GetAlerts().begin(),
                         file.GetAlerts().end(), [](auto& x, auto& y) { return SameBytes(x, y); }));
  for (auto lists : {std::make_pair(&file.GetMarks(), &again.GetMarks()),
                     std::make_pair(&file.GetMarkAlls(), &again.GetMarkAlls())}) {
    ASSERT_EQ(lists.first->size(), lists.second->size());
    auto it = lists.second->begin();
    for (const CLogSRMark* m : *lists.first) {
      EXPECT_EQ(Describe((*it)->GetHeader(), (*it)->GetComment()), Describe(m->GetHeader(), m->GetComment()));
      ++it;
    }
  }
}

// ---- the object

TEST_F(CSRDFileTest, NewObjectHoldsTheDefaultHeader) {
  CSRDFile file;
  // A reference into the object, so the checks after SetTimeFrom see the changed bytes without
  // asking again.
  const auto& h = file.GetHeaderImage();
  EXPECT_EQ(std::string(h.begin(), h.begin() + 9), "StatusLog");
  EXPECT_EQ(h[16] | h[17] << 8, 3);
  EXPECT_EQ(h[40] | h[41] << 8, 1000);
  EXPECT_EQ(h[42] | h[43] << 8, 60);
  // Sample positions after the title, around the version, across the date and after the intervals,
  // up to the last byte.
  for (std::size_t i : {9, 15, 18, 31, 32, 38, 39, 44, 127}) EXPECT_EQ(h[i], 0xFF) << i;
  file.SetTimeFrom({2024, 5, 17, 10, 20, 30});
  EXPECT_EQ(h[32] | h[33] << 8, 2024);
  EXPECT_EQ(h[38], 30);
  // The stored time takes the seven bytes from 32 to 38, and the next one must stay untouched.
  EXPECT_EQ(h[39], 0xFF);
  const std::string path = dir_.File("empty.srd3");
  ASSERT_TRUE(file.Save(path.c_str()));
  EXPECT_EQ(FileBuilder::ReadFile(path).size(), 130u);
}

// Marks are held through pointers, so a shared one would show as a changed comment, a use after
// destruction or a double delete. The test changes and destroys the source, then copies, assigns
// and clears in turn.
TEST_F(CSRDFileTest, OwnsItsOwnCopiesOfMarks) {
  auto mark = std::make_unique<CLogSRMark>(tagLogSRMarkHeader{4, 1, {2024, 1, 2, 3, 4, 5}, 3, 6});
  mark->SetComment("one");
  CSRDFile file;
  file.SetMarks({mark.get(), nullptr});
  // Two calls with one usable mark each give two marks, as the setter adds to the list and skips
  // nulls.
  file.SetMarks({mark.get()});  // appends
  file.SetMarkAlls({nullptr});
  mark->SetComment("changed");
  mark.reset();
  ASSERT_EQ(file.GetMarks().size(), 2u);
  EXPECT_TRUE(file.GetMarkAlls().empty());
  EXPECT_EQ(file.GetMarks().front()->GetComment(), "one");

  auto copy = std::make_unique<CSRDFile>(file);
  CSRDFile assigned;
  // The target holds a full recording first, so the assignment has to drop the old content; the
  // empty data list below shows that it did.
  ASSERT_TRUE(assigned.Load(Builder("v3_full.srd3").c_str()));
  assigned = *copy;
  // Destroying the source before the checks proves that the assigned marks do not belong to it.
  copy.reset();
  EXPECT_EQ(assigned.GetMarks().size(), 2u);
  EXPECT_EQ(assigned.GetMarks().back()->GetComment(), "one");
  EXPECT_TRUE(assigned.GetDatas().empty());
  EXPECT_NE(assigned.GetMarks().front(), file.GetMarks().front());
  // Clearing one object must leave the marks of the other alone.
  file.Cleanup();
  EXPECT_TRUE(file.GetMarks().empty());
  EXPECT_EQ(assigned.GetMarks().size(), 2u);
}

// A buffer must hold the comment and its terminating NUL: four characters need five bytes. With 4
// the call returns 0 and leaves the buffer as it was, rather than copying a part.
TEST(CLogSRMarkTest, CopiesItsCommentOnlyIntoABufferThatHoldsIt) {
  CLogSRMark mark;
  mark.SetComment("abcd");
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(mark.GetComment(buffer, 4), 0);
  EXPECT_STREQ(buffer, "xxxxxxx");
  EXPECT_EQ(mark.GetComment(nullptr, 8), 0);
  EXPECT_EQ(mark.GetComment(buffer, 5), 4);
  EXPECT_STREQ(buffer, "abcd");
  // A null comment means an empty one. One byte is then enough, and the 0 returned is the length
  // of what was copied, so here only the buffer tells success from refusal.
  mark.SetComment(nullptr);
  EXPECT_EQ(mark.GetComment(buffer, 1), 0);
  EXPECT_STREQ(buffer, "");
}

}  // namespace
