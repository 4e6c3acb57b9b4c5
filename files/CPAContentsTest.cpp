/*
 * Checks the saved bytes of both channel-plan layouts, then loading, failure and copying. Most
 * checks go through SaveBody, which turns a body into bytes that are compared at fixed offsets, so
 * a moved field shows up even if saving and loading still agree with each other. Loading tests
 * feed such bytes back with counts given by hand, in the role of the owner's header.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/BinaryReader.h"
#include "files/CPAContents.h"
#include "files/CPAContentsGNF.h"
#include "files/CPAContentsSimple.h"
#include "testing/LogCapture.h"

namespace ctyx {
namespace {

using tessaly::testing::LogCapture;
using Bytes = std::vector<std::uint8_t>;

// Also checks on each call that GetSize agrees with the bytes written, so the tests that use it
// cover both.
Bytes SaveBody(const CPAContents& body) {
  BinaryWriter out;
  EXPECT_TRUE(body.Save(out));
  EXPECT_EQ(out.Size(), body.GetSize());
  return out.Bytes();
}

// Reads the low byte first: C3 B2 gives 0xB2C3. The caller must make sure that at + 1 is inside
// the vector.
std::uint16_t U16At(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// The defaults of a new body, at the offsets of each layout.
struct DefaultLayout {
  // The offsets count from the start of the body, and the braced lists in the test below rely on
  // this member order.
  const char* name;
  std::size_t block;
  std::size_t repeat, interval, threshold, type, checkTV, guardTV, checkOther, guardOther, checkScan,
      guardScan, planType;
};

template <class Body>
void ExpectDefaults(const DefaultLayout& l) {
  Body body;
  const Bytes b = SaveBody(body);
  // Stops before the writes into expected, which would run past its end if the body came out too
  // short. The extra 32 bytes are the empty plan name.
  ASSERT_EQ(b.size(), l.block + 32) << l.name;
  // Starting from zeros and comparing whole vectors also checks that reserved bytes, progress
  // steps and the name field are 0.
  Bytes expected(b.size(), 0);
  // Stores the low byte first: 500 is 0x01F4 and becomes F4 01.
  auto put16 = [&](std::size_t at, std::uint16_t v) {
    expected[at] = static_cast<std::uint8_t>(v);
    expected[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  expected[l.repeat] = 1;
  put16(l.interval, 125);
  expected[l.threshold] = 20;
  expected[l.type] = 2;
  expected[l.checkTV] = 1;
  put16(l.guardTV, 250);
  expected[l.checkOther] = 1;
  put16(l.guardOther, 500);
  expected[l.checkScan] = 1;
  put16(l.guardScan, 125);
  expected[l.planType] = 1;
  EXPECT_EQ(b, expected) << l.name;
}

TEST(CPAContentsTest, NewBodiesSaveTheirDefaultsAtEachLayoutsOffsets) {
  ExpectDefaults<CPAContentsSimple>({"packed", 80, 16, 17, 19, 32, 48, 49, 51, 52, 54, 55, 64});
  ExpectDefaults<CPAContentsGNF>({"workspace", 84, 16, 18, 20, 33, 49, 50, 52, 54, 56, 58, 67});
}

TEST(CPAContentsTest, SettersWriteTheirLayoutsOffsets) {
  CPAContentsSimple simple;
  CPAContentsGNF gnf;
  for (CPAContents* body : std::vector<CPAContents*>{&simple, &gnf}) {
    // The values differ from one another and from the defaults, so a swapped or skipped field is
    // noticed.
    body->SetGcScanCondition(0xA1, 0xB2C3, 0xD4, true);
    body->SetGcAvoidCondition(0xE5, false, 0x1122, true, 0x3344, false, 0x5566);
    // 257 is 0x101, so just 1 remains in the one-byte field.
    body->SetGcPlanType(257);  // low byte
    EXPECT_EQ(body->GetGcPlanType(), 1);
  }
  const Bytes s = SaveBody(simple);
  EXPECT_EQ(s[16], 0xA1);
  EXPECT_EQ(U16At(s, 17), 0xB2C3);
  EXPECT_EQ(s[19], 0xD4);
  EXPECT_EQ(s[20], 1);
  EXPECT_EQ(s[32], 0xE5);
  EXPECT_EQ(s[48], 0);
  EXPECT_EQ(U16At(s, 49), 0x1122);
  EXPECT_EQ(s[51], 1);
  EXPECT_EQ(U16At(s, 52), 0x3344);
  EXPECT_EQ(s[54], 0);
  EXPECT_EQ(U16At(s, 55), 0x5566);
  EXPECT_EQ(s[64], 1);
  const Bytes g = SaveBody(gnf);
  EXPECT_EQ(g[16], 0xA1);
  // The reserved byte before FrequencyInterval stays 0, as does the one at 53 before GuardOther.
  EXPECT_EQ(g[17], 0);
  EXPECT_EQ(U16At(g, 18), 0xB2C3);
  EXPECT_EQ(g[20], 0xD4);
  EXPECT_EQ(g[21], 1);
  EXPECT_EQ(g[33], 0xE5);
  EXPECT_EQ(g[49], 0);
  EXPECT_EQ(U16At(g, 50), 0x1122);
  EXPECT_EQ(g[52], 1);
  EXPECT_EQ(g[53], 0);
  EXPECT_EQ(U16At(g, 54), 0x3344);
  EXPECT_EQ(g[56], 0);
  EXPECT_EQ(U16At(g, 58), 0x5566);
  EXPECT_EQ(g[67], 1);
}

TEST(CPAContentsTest, ProgressStatusRewritesAllSixteenBytes) {
  CPAContentsSimple body;
  // Without this fill, bytes 6 to 15 would be 0 already and the test could not show that they are
  // rewritten.
  std::memset(&body.GetGcProgressStatus(), 0x7F, sizeof(tagGcProgressStatus));
  body.SetGcProgressStatus(true, false, false, false, false, true);
  const Bytes b = SaveBody(body);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 16), (Bytes{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(CPAContentsTest, SizeGrowsByTheRecordsAndTheUserDefinePart) {
  CPAContentsGNF body;
  // 84 for the general condition and 32 for the plan name; the two records below add 16.
  EXPECT_EQ(body.GetSize(), 116u);
  body.AddTargetBand(1, 2, 3);
  body.AddScanResult(4, 5);
  EXPECT_EQ(body.GetSize(), 132u);
  body.AddUserDefineInformation(7);  // empty user-define name: 32 zero bytes and one record
  EXPECT_EQ(body.GetSize(), 172u);
  const Bytes b = SaveBody(body);
  // The user-define name starts at 84 + 16 + 32 = 132 and its record at 164.
  EXPECT_EQ(Bytes(b.begin() + 132, b.begin() + 164), Bytes(32, 0));
  EXPECT_EQ(b[164], 7);
}

TEST(CPAContentsTest, NamesAreCutToThirtyTwoOnlyWhenWritten) {
  CPAContentsSimple body;
  const std::string forty(40, 'n');
  body.SetFileName(forty.c_str());
  EXPECT_EQ(body.GetFileName(), forty);
  const Bytes b = SaveBody(body);
  ASSERT_EQ(b.size(), 112u);
  // The name fills its field from 80 to 111 with no terminator, and loading must still stop at 32
  // characters.
  EXPECT_EQ(std::string(b.begin() + 80, b.end()), std::string(32, 'n'));
  CPAContentsSimple back;
  BinaryReader in(b);
  ASSERT_TRUE(back.Load(in, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(back.GetFileName(), std::string(32, 'n'));
}

TEST(CPAContentsTest, LoadReadsExactlyWhatTheCountsSay) {
  CPAContentsGNF source;
  source.AddTvChannel(1, 2);
  source.AddChannelPlanSummery(1, 2, 3, 4, 0x0506, 7);
  source.SetFileName("plan");
  source.SetUserDefineFileName("ud");
  source.AddUserDefineInformation(0x01020304);
  const Bytes b = SaveBody(source);

  CPAContentsGNF back;
  BinaryReader in(b);
  // One TV channel, one summary and one user-defined frequency, in the argument order of Load.
  ASSERT_TRUE(back.Load(in, 0, 1, 0, 0, 1, 1));
  EXPECT_TRUE(in.AtEnd());
  // The unary plus passes a copy of the value, so the macro binds no reference to a field of a
  // packed record.
  EXPECT_EQ(+back.GetChannelPlanSummeries()[0].ChannelIndex, 0x0506);
  EXPECT_EQ(back.GetUserDefineFileName(), "ud");
  EXPECT_EQ(+back.GetUserDefineInfos()[0].Frequency, 0x01020304u);

  // With m = 0 the user-define part is not read: the owner's header decides.
  CPAContentsGNF shortRead;
  BinaryReader in2(b);
  ASSERT_TRUE(shortRead.Load(in2, 0, 1, 0, 0, 1, 0));
  // What is left is the 32-byte user-define name and one 8-byte record.
  EXPECT_EQ(in2.Remaining(), 40u);
  EXPECT_TRUE(shortRead.GetUserDefineInfos().empty());
}

TEST(CPAContentsTest, AFailedLoadEmptiesTheListsAndLogsItsLayout) {
  LogCapture log(0);
  CPAContentsSimple body;
  body.AddTargetBand(1, 1, 1);
  Bytes b = SaveBody(body);
  b.resize(b.size() + 32, 0);  // a user-define name, but no room for its records
  CPAContentsSimple back;
  // Load is given a TV channel count of 0, which alone would leave this entry, so its absence
  // later shows that the failure path cleared the list.
  back.AddTvChannel(9, 9);
  BinaryReader in(b);
  // The name read uses up the 32 added bytes, so the huge record count meets the end of the data.
  EXPECT_FALSE(back.Load(in, 1, 0, 0, 0, 0, 0xFFFFFFFFu));
  EXPECT_TRUE(back.GetTargetBands().empty());
  EXPECT_TRUE(back.GetTVChannels().empty());
  EXPECT_TRUE(back.GetUserDefineInfos().empty());
  EXPECT_TRUE(log.Contains("<CPAContentsSimple::Load> <Error[record count beyond end of file]>"));

  CPAContentsGNF gnf;
  // With no bytes at all, the read of the general condition itself fails.
  BinaryReader empty(nullptr, 0);
  EXPECT_FALSE(gnf.Load(empty, 0, 0, 0, 0, 0, 0));
  EXPECT_TRUE(log.Contains("<CPAContentsGNF::Load> <Error[unexpected end of file]>"));
}

TEST(CPAContentsTest, CopyFromAppendsAndEmptiesTheOther) {
  CPAContentsGNF to;
  to.AddTargetBand(1, 1, 1);
  to.AddTargetBand(2, 2, 2);
  CPAContentsGNF from;
  from.AddTargetBand(3, 3, 3);
  from.AddUserDefineInformation(44);
  from.SetFileName("other");
  from.SetGcPlanType(6);
  to.CopyFrom(from);
  ASSERT_EQ(to.GetTargetBands().size(), 3u);
  // The target's own bands keep their places and the copied one follows them.
  EXPECT_EQ(to.GetTargetBands()[0].Location, 1);
  EXPECT_EQ(to.GetTargetBands()[2].Location, 3);
  EXPECT_EQ(to.GetUserDefineInfos().size(), 1u);
  EXPECT_EQ(to.GetFileName(), "other");
  // Both bodies have the GNF layout, so the general condition is copied too.
  EXPECT_EQ(to.GetGcPlanType(), 6);
  EXPECT_TRUE(from.GetTargetBands().empty());
  EXPECT_TRUE(from.GetUserDefineInfos().empty());
  EXPECT_EQ(from.GetFileName(), "other");
  to.CopyFrom(to);  // a copy from itself keeps everything
  EXPECT_EQ(to.GetTargetBands().size(), 3u);
}

}  // namespace
}  // namespace ctyx
