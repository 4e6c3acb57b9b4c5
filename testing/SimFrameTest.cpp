#include <gtest/gtest.h>

#include "testing/SimFrame.h"

namespace sim {
namespace {

// Checksums worked out by hand: S = byte sum, checksum = (0x10000 - S) mod 0x10000.
struct ChecksumCase {
  const char* name;
  Bytes bytes;
  std::uint16_t expected;
};

Bytes LongFrameBytes() {
  // 01 00 00 01 10 01 2C then 300 bytes of FF:
  // header 0x01 + 0x01 + 0x10 + 0x01 + 0x2C = 0x3F, payload 300 * 0xFF = 76500,
  // S = 76563 = 0x12B13 (past 16 bits), kept to 0x2B13, 0x10000 - 0x2B13 = 0xD4ED.
  Bytes b{0x01, 0x00, 0x00, 0x01, 0x10, 0x01, 0x2C};
  b.insert(b.end(), 300, 0xFF);
  return b;
}

Bytes ExactWrapBytes() {
  // 257 bytes of FF sum to 65535; one more 01 makes S = 0x10000 exactly: 00 00.
  Bytes b(257, 0xFF);
  b.push_back(0x01);
  return b;
}

const ChecksumCase kChecksumCases[] = {
    // 0x01 + 0x01 + 0x0B + 0x01 + 0xFF = 0x10D -> 0xFEF3
    {"ReceiverConnectionRequest", {0x01, 0x00, 0x00, 0x01, 0x0B, 0x00, 0x01, 0xFF}, 0xFEF3},
    // 0x06 + 0x01 + 0x0B + 0x01 + 0xFF = 0x112 -> 0xFEEE
    {"HubConnectionRequest", {0x06, 0x00, 0x00, 0x01, 0x0B, 0x00, 0x01, 0xFF}, 0xFEEE},
    // unit 8: 0x114 -> 0xFEEC
    {"ChargerConnectionRequest", {0x08, 0x00, 0x00, 0x01, 0x0B, 0x00, 0x01, 0xFF}, 0xFEEC},
    // unit 2: 0x10E -> 0xFEF2
    {"RemoteConnectionRequest", {0x02, 0x00, 0x00, 0x01, 0x0B, 0x00, 0x01, 0xFF}, 0xFEF2},
    // 0x01 + 0x0C + 0x01 + 0xFF = 0x10D -> 0xFEF3
    {"PreConnectionRequest", {0x01, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x01, 0xFF}, 0xFEF3},
    // Bytes at and above 0x80 count unsigned: 0x41 + 0x0A + 0x04 + 0xC0 + 0xA8 + 0x0A = 0x1C1 -> 0xFE3F
    {"DiscoveryReplyWithHighBytes",
     {0x00, 0x00, 0x00, 0x41, 0x0A, 0x00, 0x04, 0xC0, 0xA8, 0x00, 0x0A},
     0xFE3F},
    // Attenuation -6 sent as 0xFA: 0x01 + 0x01 + 0x01 + 0x57 + 0x01 + 0xFA = 0x155 -> 0xFEAB
    // (a signed sum would give 0x55 -> 0xFFAB)
    {"WriteWithNegativeByte", {0x01, 0x00, 0x01, 0x01, 0x57, 0x00, 0x01, 0xFA}, 0xFEAB},
    // 0x80 itself: 0x01 + 0x01 + 0x16 + 0x01 + 0x80 = 0x99 -> 0xFF67
    {"WriteWithByte0x80", {0x01, 0x00, 0x00, 0x01, 0x16, 0x00, 0x01, 0x80}, 0xFF67},
    {"AllZero", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 0x0000},
    {"LongFrameWrapsTheSum", LongFrameBytes(), 0xD4ED},
    {"SumOfExactly0x10000", ExactWrapBytes(), 0x0000},
};

class SimFrameChecksum : public ::testing::TestWithParam<ChecksumCase> {};

TEST_P(SimFrameChecksum, MatchesHandWorkedValue) {
  const ChecksumCase& c = GetParam();
  EXPECT_EQ(SimFrame::Checksum(c.bytes), c.expected);
  Bytes sealed = c.bytes;
  sealed.push_back(static_cast<std::uint8_t>(c.expected >> 8));
  sealed.push_back(static_cast<std::uint8_t>(c.expected & 0xFF));
  EXPECT_TRUE(SimFrame::HasValidChecksum(sealed));
  sealed.back() ^= 0x01;
  EXPECT_FALSE(SimFrame::HasValidChecksum(sealed));
}

INSTANTIATE_TEST_SUITE_P(HandWorked, SimFrameChecksum, ::testing::ValuesIn(kChecksumCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimFrame, ConnectionAcknowledgementCarriesTheAddress) {
  SimRequest request;
  request.unit = 1;
  request.command = 0x0B;
  const Bytes reply = SimFrame::Reply(request, true, {127, 1, 2, 3});
  // 01 00 00 41 0B 00 04 7F 01 02 03 + checksum of 0x01+0x41+0x0B+0x04+0x7F+0x01+0x02+0x03 = 0xD6 -> 0xFF2A
  const Bytes expected{0x01, 0x00, 0x00, 0x41, 0x0B, 0x00, 0x04, 0x7F, 0x01, 0x02, 0x03, 0xFF, 0x2A};
  EXPECT_EQ(reply, expected);
}

TEST(SimFrame, RefusalCarriesNInByteThree) {
  SimRequest request;
  request.unit = 6;
  request.channel = 2;
  request.command = 0x10;
  const Bytes reply = SimFrame::Reply(request, false, {0x00});
  // 06 00 02 4E 10 00 01 00: 0x06+0x02+0x4E+0x10+0x01 = 0x67 -> 0xFF99
  const Bytes expected{0x06, 0x00, 0x02, 0x4E, 0x10, 0x00, 0x01, 0x00, 0xFF, 0x99};
  EXPECT_EQ(reply, expected);
}

TEST(SimFrame, ParsesADatagramOnlyWhenItsLengthFieldFits) {
  const Bytes request{0x01, 0x00, 0x00, 0x01, 0x0B, 0x00, 0x01, 0xFF, 0xFE, 0xF3};
  auto parsed = SimFrame::ParseDatagram(request.data(), request.size());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->unit, 1);
  EXPECT_EQ(parsed->direction, 1);
  EXPECT_EQ(parsed->command, 0x0B);
  EXPECT_EQ(parsed->payload, Bytes{0xFF});
  EXPECT_TRUE(parsed->checksumOk);

  EXPECT_FALSE(SimFrame::ParseDatagram(request.data(), 9));
  Bytes wrongLength = request;
  wrongLength[6] = 2;
  EXPECT_FALSE(SimFrame::ParseDatagram(wrongLength.data(), wrongLength.size()));

  Bytes badSum = request;
  badSum.back() = 0xF4;
  parsed = SimFrame::ParseDatagram(badSum.data(), badSum.size());
  ASSERT_TRUE(parsed);
  EXPECT_FALSE(parsed->checksumOk);
}

TEST(SimFrameReader, JoinsFramesSplitAnywhereAndSeparatesBackToBackFrames) {
  const Bytes first{0x01, 0x00, 0x00, 0x00, 0x10, 0x00, 0x01, 0xFF, 0xFE, 0xEF};
  const Bytes second = SimFrame::Make(0x01, 0x00, 0x02, 0x01, 0x57, {0xFA});
  Bytes stream = first;
  stream.insert(stream.end(), second.begin(), second.end());

  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    SimFrameReader reader;
    reader.Append(stream.data(), cut);
    std::vector<SimRequest> got;
    while (auto r = reader.Next()) got.push_back(*r);
    reader.Append(stream.data() + cut, stream.size() - cut);
    while (auto r = reader.Next()) got.push_back(*r);
    ASSERT_EQ(got.size(), 2u) << "cut at " << cut;
    EXPECT_EQ(got[0].command, 0x10);
    EXPECT_TRUE(got[0].checksumOk);
    EXPECT_EQ(got[1].channel, 2);
    EXPECT_EQ(got[1].payload, Bytes{0xFA});
    EXPECT_TRUE(got[1].checksumOk);
    EXPECT_EQ(reader.Pending(), 0u);
  }
}

}  // namespace
}  // namespace sim
