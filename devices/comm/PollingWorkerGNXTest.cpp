/*
 * Runs a PollingWorkerGNX against a simulated receiver and checks what it asks, what it reports
 * and what it logs. A test usually shapes the receiver first (blocks, faults, status form),
 * installs the manual clock where seconds matter, and then starts the worker, which polls on a
 * thread of its own. Because of that thread, conditions are waited for through callback_ or
 * receiver_ before they are asserted. The receiver's journal gives the requests, callback_ the
 * reports and the stored device, and log_ the lines. Query tests call the worker's get_ and cmd_
 * methods directly and compare the outputs with the reply bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "devices/comm/CommandHelper.h"
#include "devices/comm/PollingWorkerGNX.h"
#include "devices/comm/PollingWorkerGNXTestHelper.h"
#include "devices/model/CGNXChannelStatus.h"
#include "devices/model/CGNXCommonStatus.h"
#include "devices/model/ModifiedInfoMask.h"
#include "testing/SimReceiver.h"

namespace ctyx::gnxtest {
namespace {

using sim::Bytes;
using sim::Fault;
using sim::Match;
using sim::SimJournalEntry;
using sim::SimReceiver;
namespace layout = sim::gnx;

// The seven status parts without MIM_BasicInfo, which the tests add themselves where a poll also
// brought new basic information.
constexpr std::uint32_t kAllStatusBits = MIM_CommonStatus | MIM_RxStatusCH1 | MIM_RmStatusCH1 |
                                         MIM_MetaDataCH1 | MIM_RxStatusCH2 | MIM_RmStatusCH2 |
                                         MIM_MetaDataCH2;

// Keeps journal order and repeats, so one comparison with a literal list checks which reads were
// made, on which channel, in what order and how often.
std::vector<std::pair<int, int>> CommandsAndChannels(const std::vector<SimJournalEntry>& requests) {
  std::vector<std::pair<int, int>> out;
  for (const SimJournalEntry& r : requests) out.emplace_back(r.command, r.channel);
  return out;
}

// Takes the journal as an argument so that it can run inside a receiver_.WaitUntil predicate,
// which is handed the journal. Entries that are not requests are skipped, and the outcome text has
// to match exactly.
std::size_t CountWithOutcome(const std::vector<SimJournalEntry>& journal, int command,
                             const std::string& outcome) {
  std::size_t n = 0;
  for (const SimJournalEntry& e : journal) {
    if (e.event == sim::SimEvent::kRequest && e.command == command && e.outcome == outcome) ++n;
  }
  return n;
}

// ---------------------------------------------------------------------------
// First poll and basic information.

TEST_F(ReceiverWorkerTest, FirstPollReadsBasicInformationThenStatusAndReportsEveryPart) {
  // With false the worker is not told to keep polling. The exact request list below depends on
  // that, because a second poll would add another 16.
  PollingWorkerGNX& worker = StartWorker(false);
  ASSERT_TRUE(callback_->WaitUntil([&] { return callback_->FirstPolls() == 1; }));
  worker.Stop();

  const auto requests = receiver_.Requests(Match::Tcp());
  // Model (1), version (2), destination (7), delay sample (8), then status (16). Basic information
  // comes first because the model decides which delay samples are read: this one has a single
  // sample for the whole receiver, hence one read of 8 on channel 0.
  EXPECT_EQ(CommandsAndChannels(requests),
            (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {7, 0}, {8, 0}, {16, 0}}));
  for (const SimJournalEntry& r : requests) {
    EXPECT_EQ(r.direction, sim::kRead);
    // A read still carries a payload, the single byte 0xFF.
    EXPECT_EQ(r.payload, Bytes{0xFF});
  }

  const auto reports = callback_->Devices();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].initial);
  // A fresh copy: the version and delay sample are news, and every status part.
  EXPECT_EQ(reports[0].mask, MIM_BasicInfo | kAllStatusBits);

  const CDeviceGNX& copy = *worker.GetDeviceGNX();
  EXPECT_EQ(copy.GetModel(), Model::GNX_K10);
  EXPECT_EQ(copy.GetSystemVersion(), "1.23");
  EXPECT_EQ(copy.GetDestination(), Destination::CE_W);
  ASSERT_EQ(copy.GetDelaySamples().size(), 1u);
  const CDelaySample& sample = copy.GetDelaySamples()[0];
  EXPECT_EQ(sample.GetChannel(), CH_Unspecified);
  EXPECT_EQ(sample.GetDigitalSamplingFrequency(), SamplingFrequency::sf48kHz);
  // 0x100 is 256 and 0x60 is 96, the decimal counts that the DIGITAL and ANALOG log lines further
  // down must show.
  EXPECT_EQ(sample.GetDigitalDelaySamples(), 0x100);
  EXPECT_EQ(sample.GetAnalogDelaySamples(), 0x60);
  EXPECT_EQ(copy.GetCommonStatus().get_RECEIVER_NAME(), "STAGE LEFT");
  EXPECT_EQ(copy.GetChannelStatus(CH_2).GetRxStatus().get_RSSI_a(), 60);
  EXPECT_EQ(copy.GetChannelStatus(CH_2).GetRmStatus().get_TX_NAME(), "VOCAL 2");
  EXPECT_EQ(copy.GetChannelStatus(CH_1).GetMetaData().GetLCF(), 80);

  const std::string ip = receiver_.GetAddress();
  // The calculators were running before the thread's first poll fed them.
  EXPECT_FALSE(log_.Contains("<StRFValueCalculator::Add> <Not Start>"));
  EXPECT_TRUE(
      LoggedAs("<PollingWorkerGNX::OnPolling> <Model[1] Name[STAGE LEFT] IP[" + ip + "]>", 1, "INFO_"));
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::OnPollingBasicInfo> <" + ip + ">", 2, "INFO_"));
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::GetModelCode> <MODEL: GNX-K10>", 2, "INFO_"));
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::GetSystemVersion> <System Version: 1.23>", 2, "INFO_"));
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::GetDestinationCode> <DESTINATION: CE W>", 2, "INFO_"));
  EXPECT_TRUE(
      LoggedAs("<PollingWorkerGNX::GetDelaySample(" + ip + "[0])> <ANALOG : SamplingFreq[1] Samples[96]>", 2,
               "INFO_"));
  EXPECT_TRUE(
      LoggedAs("<PollingWorkerGNX::GetDelaySample(" + ip + "[0])> <DIGITAL: SamplingFreq[1] Samples[256]>", 2,
               "INFO_"));
}

// One row per model code: the code the simulated receiver answers with, and what the worker must
// make of it.
struct ModelCase {
  std::uint8_t code;
  Model model;
  // Channels whose delay sample must be read, in order: {0} for one sample covering the whole
  // receiver, {1, 2} for one per channel.
  std::vector<int> delayChannels;
  const char* line;
  // Also selects the expected level tag: 1 stands for a WARN_ line, other values for INFO_.
  int verbosity;
};

class ReceiverModelTest : public ReceiverWorkerTest, public ::testing::WithParamInterface<ModelCase> {
 protected:
  // The code goes to the fixture's constructor so that the receiver already has its model when the
  // worker makes its first read.
  ReceiverModelTest() : ReceiverWorkerTest(GetParam().code) {}
};

TEST_P(ReceiverModelTest, ReadsTheDelaySamplesOfItsModel) {
  const ModelCase& c = GetParam();
  PollingWorkerGNX& worker = StartWorker(false);
  worker.Stop();

  std::vector<int> read;
  for (const SimJournalEntry& r : receiver_.Requests(Match::TcpRead(PollingWorkerGNX::kReadDelaySample))) {
    read.push_back(r.channel);
  }
  // Compares the whole list, so an extra, missing or repeated delay read fails here as well as a
  // wrong channel.
  EXPECT_EQ(read, c.delayChannels);
  EXPECT_EQ(worker.GetDeviceGNX()->GetModel(), c.model);
  // The size check together with the lookups below shows that the copy holds a sample for the
  // listed channels and no others.
  ASSERT_EQ(worker.GetDeviceGNX()->GetDelaySamples().size(), c.delayChannels.size());
  for (int ch : c.delayChannels)
    EXPECT_NE(worker.GetDeviceGNX()->GetDelaySample(static_cast<Channel>(ch)), nullptr);
  EXPECT_TRUE(LoggedAs(c.line, c.verbosity, c.verbosity == 1 ? "WARN_" : "INFO_"));
}

// Code 5 is the fallback row: the model becomes Unknown, one sample is read on channel 0, and the
// line is a warning instead of information. No name function is given, so GoogleTest numbers these
// cases.
INSTANTIATE_TEST_SUITE_P(
    Models, ReceiverModelTest,
    ::testing::Values(
        ModelCase{1, Model::GNX_K10, {0}, "<PollingWorkerGNX::GetModelCode> <MODEL: GNX-K10>", 2},
        ModelCase{3, Model::GNX_K20, {0}, "<PollingWorkerGNX::GetModelCode> <MODEL: GNX-K20>", 2},
        ModelCase{4, Model::GNX_K20V, {1, 2}, "<PollingWorkerGNX::GetModelCode> <MODEL: GNX-K20V>", 2},
        ModelCase{6, Model::GNX_J10V, {1, 2}, "<PollingWorkerGNX::GetModelCode> <MODEL: GNX-J10V>", 2},
        ModelCase{7, Model::GNX_K30, {1, 2}, "<PollingWorkerGNX::GetModelCode> <MODEL: GNX-K30>", 2},
        ModelCase{5, Model::Unknown, {0}, "<PollingWorkerGNX::GetModelCode> <MODEL: Unknown(0x05)>", 1}));

// What the basic-information reads make of unusual answers.
struct BasicInfoCase {
  // Becomes part of the generated test name, so it must be unique within the suite and consist of
  // characters allowed in an identifier.
  const char* name;
  // Runs before the worker exists, so the very first reads already meet the unusual answer.
  std::function<void(SimReceiver&)> arrange;
  // Gets the worker's own device copy after the worker has been stopped, so nothing changes it
  // during the checks.
  std::function<void(const CDeviceGNX&)> check;
  const char* line;  // a line the reads must log, or null
};

class BasicInfoTest : public ReceiverWorkerTest, public ::testing::WithParamInterface<BasicInfoCase> {};

TEST_P(BasicInfoTest, FirstPollSucceedsAndStoresWhatTheAnswerSays) {
  GetParam().arrange(receiver_);
  PollingWorkerGNX& worker = StartWorker(false);
  worker.Stop();
  // A refusal, a short block or an unknown code must not count as a lost device. Only the stored
  // value suffers; a read that gets no answer at all is different and fails the poll, as the test
  // after this suite shows.
  ASSERT_EQ(callback_->DeadOrAlive().size(), 0u);
  GetParam().check(*worker.GetDeviceGNX());
  if (GetParam().line != nullptr) {
    EXPECT_TRUE(log_.Contains(GetParam().line)) << GetParam().line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BasicInfoTest,
    ::testing::Values(
        BasicInfoCase{"RefusedModel", [](SimReceiver& r) { r.AddFault(Match::TcpRead(1), Fault::Refuse()); },
                      [](const CDeviceGNX& d) { EXPECT_EQ(d.GetModel(), Model::Unknown); }, nullptr},
        BasicInfoCase{"LongVersion",
                      [](SimReceiver& r) {
                        // Six characters before the NUL. The stored version is cut to the first
                        // four, "1.23", while the full text "1.2345" goes to the log.
                        r.SetBlock(SimReceiver::kVersion, {'1', '.', '2', '3', '4', '5', 0, 0});
                      },
                      [](const CDeviceGNX& d) { EXPECT_EQ(d.GetSystemVersion(), "1.23"); },
                      "<PollingWorkerGNX::GetSystemVersion> <Raw waste System Version: 1.2345>"},
        BasicInfoCase{"UnterminatedVersion",
                      [](SimReceiver& r) {
                        // All eight bytes are filled and no NUL ends the text, so the reader must
                        // stop at the block's end by itself. The four blanks must not show up in
                        // "2.01".
                        r.SetBlock(SimReceiver::kVersion, {'2', '.', '0', '1', ' ', ' ', ' ', ' '});
                      },
                      [](const CDeviceGNX& d) { EXPECT_EQ(d.GetSystemVersion(), "2.01"); }, nullptr},
        BasicInfoCase{"RefusedVersionKeepsTheRefusalText",
                      [](SimReceiver& r) { r.AddFault(Match::TcpRead(2), Fault::Refuse()); },
                      [](const CDeviceGNX& d) { EXPECT_EQ(d.GetSystemVersion(), "1.23"); }, nullptr},
        BasicInfoCase{"UnknownDestination",
                      [](SimReceiver& r) { r.SetBlock(SimReceiver::kDestination, {0x99}); },
                      [](const CDeviceGNX& d) { EXPECT_EQ(static_cast<int>(d.GetDestination()), 0x99); },
                      "<PollingWorkerGNX::GetDestinationCode> <Unknown Destination Code[0x99]>"},
        BasicInfoCase{
            "RefusedDestination", [](SimReceiver& r) { r.AddFault(Match::TcpRead(7), Fault::Refuse()); },
            [](const CDeviceGNX& d) { EXPECT_EQ(d.GetDestination(), Destination::Unknown); }, nullptr},
        BasicInfoCase{"ShortDelaySampleReadsAsEmpty",
                      [](SimReceiver& r) {
                        // Three bytes, where the next case shows a complete record of six.
                        r.SetBlock(SimReceiver::Delay(0), {1, 2, 3});
                      },
                      [](const CDeviceGNX& d) {
                        // The entry must exist even though its reply was unusable. The assertion
                        // also guards the dereference on the next line.
                        ASSERT_NE(d.GetDelaySample(CH_Unspecified), nullptr);
                        // Equal to a newly built sample for that channel, so none of the bytes 1,
                        // 2, 3 may have been taken over.
                        EXPECT_EQ(*d.GetDelaySample(CH_Unspecified), CDelaySample(CH_Unspecified));
                      },
                      nullptr},
        BasicInfoCase{"UnknownSamplingCodesReadAsZero",
                      [](SimReceiver& r) {
                        // The record starts with the digital half: a frequency code, then a sample
                        // count with the high byte first. Code 5 is not known and 0, 9 gives 9
                        // samples. The second half has the unknown code 0xFF. An unknown code
                        // affects only the frequency, so the count of 9 must survive.
                        r.SetBlock(SimReceiver::Delay(0), {5, 0, 9, 0xFF, 0, 1});
                      },
                      [](const CDeviceGNX& d) {
                        const CDelaySample* s = d.GetDelaySample(CH_Unspecified);
                        ASSERT_NE(s, nullptr);
                        EXPECT_EQ(s->GetDigitalSamplingFrequency(), SamplingFrequency::Unknown);
                        EXPECT_EQ(s->GetAnalogSamplingFrequency(), SamplingFrequency::Unknown);
                        EXPECT_EQ(s->GetDigitalDelaySamples(), 9);
                      },
                      nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverWorkerTest, UnansweredModelReadFailsTheFirstPollAndTheNextOneTriesAgain) {
  // The fault is used up by one read; the model read of the following poll is answered, which is
  // why a report arrives at all.
  receiver_.AddFault(Match::TcpRead(1), Fault::NoAnswer());
  PollingWorkerGNX& worker = StartWorker(false);
  worker.Stop();
  const auto requests = receiver_.Requests(Match::Tcp());
  // Guards the two index accesses below.
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[0].command, 1);
  EXPECT_EQ(requests[1].command, 1);  // the failed poll read nothing else
  // The report comes from the second poll but is still marked initial, because the failed one
  // reported nothing.
  EXPECT_TRUE(callback_->Devices()[0].initial);
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::OnPolling> <IP[" + receiver_.GetAddress() + "]>", 0, "ERROR"));
}

TEST_F(ReceiverWorkerTest, BasicInformationIsReadAgainOnlyOnceItsIntervalHasPassed) {
  tyxglib::ManualClock& clock = UseManualClock();
  // The first argument is the interval of the basic information in seconds: the steps below show
  // no new read at 1999 ms and one at 2000 ms. It has to be set before the worker starts.
  CPollingConfig::GetInstance().Set(DT_GNX, CDevicePollingSetting(2, kIntervalMs, kTimeoutMs, 0));
  StartWorker(true);
  // Status reads going by show that polling continues, so a model count that stays at 1 means the
  // basic information was skipped and not that the worker stood still.
  ASSERT_TRUE(WaitForStatusReads(5));
  EXPECT_EQ(receiver_.Count(Match::TcpRead(1)), 1u);

  // Changed on the receiver well before the interval ends. The worker cannot notice it until it
  // reads the basic information again.
  receiver_.SetBlock(SimReceiver::kVersion, {'1', '.', '3', '0', 0, 0, 0, 0});
  clock.AdvanceMilliseconds(1999);
  ASSERT_TRUE(WaitForStatusReads(5));
  EXPECT_EQ(receiver_.Count(Match::TcpRead(1)), 1u);

  // 1999 + 1 = 2000 ms, exactly the two seconds, so the limit itself already counts as passed.
  clock.AdvanceMilliseconds(1);
  ASSERT_TRUE(receiver_.WaitForCount(Match::TcpRead(1), 2, 3000));
  // The mask must equal MIM_BasicInfo alone: the version changed and no status part did, so no
  // other bit may come along.
  ASSERT_TRUE(callback_->WaitUntil([&] {
    for (const DeviceReport& r : callback_->Devices()) {
      if (r.mask == MIM_BasicInfo) return true;
    }
    return false;
  }));
  EXPECT_EQ(callback_->Stored()->GetSystemVersion(), "1.30");
  // Unchanged delay samples, read again with the rest, are no news.
  ASSERT_TRUE(WaitForStatusReads(3));
  std::size_t basic = 0;
  // Counts reports that have the bit, whatever else is in the mask. The first poll's report has it
  // together with the status bits.
  for (const DeviceReport& r : callback_->Devices()) basic += (r.mask & MIM_BasicInfo) ? 1 : 0;
  EXPECT_EQ(basic, 2u);  // the first poll's and the version change
}

// A change the copy took in a poll that then failed goes out with the next
// successful poll: the copy no longer differs from what that poll reads.
TEST_F(ReceiverWorkerTest, BasicInformationOfAFailedFirstPollIsReportedByTheNextOne) {
  // Hits the last read of the first poll, so the basic information has already gone into the copy
  // when the poll fails.
  receiver_.AddFault(Match::TcpRead(kStatusRead), Fault::NoAnswer());
  StartWorker(false);
  worker_->Stop();
  // The failed poll read the model once and the next poll read it again: after a failed first
  // poll, the basic information is not taken as done.
  EXPECT_EQ(receiver_.Count(Match::TcpRead(PollingWorkerGNX::kReadModelCode)), 2u);
  const auto reports = callback_->Devices();
  ASSERT_EQ(reports.size(), 1u);
  // MIM_BasicInfo must be there although the second poll read the same values the copy already
  // held. A mask built only from that poll's own differences would lack it.
  EXPECT_EQ(reports[0].mask, MIM_BasicInfo | kAllStatusBits);
  EXPECT_EQ(callback_->Stored()->GetSystemVersion(), "1.23");
}

TEST_F(ReceiverWorkerTest, ChangeTakenBeforeABasicInformationReadFailsIsStillReported) {
  tyxglib::ManualClock& clock = UseManualClock();
  CPollingConfig::GetInstance().Set(DT_GNX, CDevicePollingSetting(2, kIntervalMs, kTimeoutMs, 0));
  StartWorker(true);
  ASSERT_TRUE(WaitForStatusReads(3));
  // The version is read before the destination, so the poll takes 1.30 into the copy and then
  // fails on the unanswered read. Both the new version and the fault must be in place before the
  // clock moves, because the advance is what sets off the reads.
  receiver_.SetBlock(SimReceiver::kVersion, {'1', '.', '3', '0', 0, 0, 0, 0});
  receiver_.AddFault(Match::TcpRead(PollingWorkerGNX::kReadDestination), Fault::NoAnswer());
  clock.AdvanceMilliseconds(2000);
  // The first read of the destination belongs to the first poll; the second is the one left
  // unanswered.
  ASSERT_TRUE(receiver_.WaitForCount(Match::TcpRead(PollingWorkerGNX::kReadDestination), 2, 3000));
  EXPECT_TRUE(callback_->WaitUntil([&] { return callback_->Stored()->GetSystemVersion() == "1.30"; }))
      << "the version read before the unanswered destination read";
}

// ---------------------------------------------------------------------------
// Status forms.

TEST_F(ReceiverWorkerTest, OlderStatusFormIsWidenedIntoTheCurrentRecords) {
  // Two values that are easy to recognise. They must turn up at bytes 3 and 4 and again at bytes
  // 80 and 81 of the widened record.
  receiver_.PatchCommon(layout::kAntAtt, {2, 1});
  // The number is the size of the status reply in bytes; the 399 used further down comes back in
  // the log as 399bytes.
  receiver_.SetStatusForm(280);
  const Bytes common = receiver_.GetBlock(SimReceiver::kCommon);
  const Bytes rx = receiver_.GetBlock(SimReceiver::Rx(1));
  PollingWorkerGNX& worker = StartWorker(false);
  worker.Stop();

  const auto& raw = worker.GetDeviceGNX()->GetCommonStatus().GetRawData().raw;
  // The first 48 bytes come over from the receiver's common block, apart from bytes 3 and 4, which
  // must hold the patched 2 and 1.
  for (std::size_t i = 0; i < 48; ++i) {
    const std::uint8_t expected = i == 3 ? 2 : i == 4 ? 1 : common[i];
    EXPECT_EQ(raw[i], expected) << "common byte " << i;
  }
  // The older form has nothing for bytes 48 to 133, so they must be filled with 0xFF and not zero.
  // Bytes 80 and 81 are the exception: the widening puts the values 2 and 1 there.
  for (std::size_t i = 48; i < 134; ++i) {
    const std::uint8_t expected = i == 80 ? 2 : i == 81 ? 1 : 0xFF;
    EXPECT_EQ(raw[i], expected) << "common byte " << i;
  }
  const CGNXRxStatus& rx1 = worker.GetDeviceGNX()->GetChannelStatus(CH_1).GetRxStatus();
  EXPECT_EQ(rx1.get_RSSI_a(), rx[layout::kRxRssiA]);
  // Like get_MAIN_OUT_LEVEL below, a value the older form does not carry; it reads as the filler
  // 0xFF.
  EXPECT_EQ(rx1.get_RSSI_c(), 0xFF);
  // Two bytes, high byte first: 0x01, 0x2C would read as 300. The shift binds tighter than the
  // bitwise or, so no brackets are needed.
  EXPECT_EQ(rx1.get_QL(), rx[layout::kRxQL] << 8 | rx[layout::kRxQL + 1]);
  EXPECT_EQ(rx1.get_MAIN_OUT_LEVEL(), 0xFF);
  EXPECT_EQ(rx1.GetRawData().raw[layout::kRxBandCode], rx[layout::kRxBandCode]);
  EXPECT_EQ(worker.GetDeviceGNX()->GetChannelStatus(CH_2).GetMetaData().get_Transmitter_Name(), "VOCAL 2");
}

TEST_F(ReceiverWorkerTest, OldVersionStatusSucceedsWithFreshRecords) {
  receiver_.SetStatusForm(164);
  // Set before the worker is made, so that its copy starts out different from a fresh record in
  // the common part and in no other.
  Device().SetReceiverName("OLD NAME");
  PollingWorkerGNX& worker = StartWorker(false);
  worker.Stop();

  const auto reports = callback_->Devices();
  ASSERT_EQ(reports.size(), 1u);
  // Only the part that differed from a fresh record: the name set above.
  EXPECT_EQ(reports[0].mask, MIM_BasicInfo | MIM_CommonStatus);
  // The name set above is gone again: a status of this form does not leave the old values standing
  // but puts fresh records in their place. The poll still counts as a success and only logs a
  // warning.
  EXPECT_EQ(worker.GetDeviceGNX()->GetCommonStatus(), CGNXCommonStatus());
  EXPECT_EQ(worker.GetDeviceGNX()->GetChannelStatus(CH_2), CGNXChannelStatus(CH_2));
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::GetCurrentStatus> <Old version status>", 1, "WARN_"));
}

TEST_F(ReceiverWorkerTest, StatusOfAnotherSizeFailsThePollUntilTheDeviceIsDead) {
  // A status form stays in force, unlike an added fault that is used up, so poll after poll fails
  // until the worker gives the device up.
  receiver_.SetStatusForm(399);
  MakeWorker();
  // Started directly and not through StartWorker, since no poll can succeed here and there will be
  // no first report.
  ASSERT_TRUE(worker_->Start(callback_.get(), true));
  ASSERT_TRUE(callback_->WaitUntil([&] { return !callback_->DeadOrAlive().empty(); }));
  worker_->Stop();
  // Exactly one entry, false: the loss is told once and not again for later failures.
  EXPECT_EQ(callback_->DeadOrAlive(), std::vector<bool>{false});
  EXPECT_EQ(callback_->DeviceCount(), 0u);
  EXPECT_TRUE(
      LoggedAs("<PollingWorkerGNX::GetCurrentStatus> <Invalid status data size[399bytes]>", 1, "WARN_"));
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::OnPolling> <IP[" + receiver_.GetAddress() + "]>", 0, "ERROR"));
}

// ---------------------------------------------------------------------------
// Changes while always polling.

TEST_F(ReceiverWorkerTest, AlwaysPollingModeIsInPlaceForTheFirstReport) {
  StartWorker(true);
  worker_->Stop();
  ASSERT_GE(callback_->DeviceCount(), 1u);
  // With always polling on, the very first report must already be flagged as monitoring and not as
  // initial. The mode therefore has to be set before the thread's first poll, not after it.
  EXPECT_FALSE(callback_->Devices()[0].initial);
  EXPECT_TRUE(callback_->Devices()[0].monitoring);

  // The same fixture starts a second worker in the other mode and looks at entry 0 again with
  // opposite expectations, so it relies on StartWorker beginning with an empty list of reports.
  StartWorker(false);
  worker_->Stop();
  EXPECT_TRUE(callback_->Devices()[0].initial);
  EXPECT_FALSE(callback_->Devices()[0].monitoring);
}

TEST_F(ReceiverWorkerTest, MountedReceiverSendsThePreConnectionRequestAndIsNeverAnInitialReport) {
  receiver_.SetMountedInHub(true);
  // Both sides must know about the mounting before the start: the simulated receiver through
  // SetMountedInHub, and the device the worker is made from through its parent.
  Device().SetParentZQ(99);
  StartWorker(false);
  worker_->Stop();
  const auto udp = receiver_.Requests(Match::Udp());
  ASSERT_GE(udp.size(), 2u);
  // Order matters: the pre-connection request goes first, and the connection request after it must
  // be acknowledged.
  EXPECT_EQ(udp[0].command, CommandHelper::kPreConnectionRequest);
  EXPECT_EQ(udp[1].command, CommandHelper::kConnectionRequest);
  EXPECT_EQ(udp[1].outcome, "ack");
  // Started with false, which in the other tests gives an initial report. A device with a parent
  // must not be announced that way.
  EXPECT_FALSE(callback_->Devices()[0].initial);
}

// One change in a status block and the single report it must cause.
struct StatusByteCase {
  const char* name;
  // Block and offset together name the place on the receiver; value may span several bytes from
  // there.
  std::string block;
  std::size_t offset;
  Bytes value;
  std::uint32_t mask;
  // Pairs of property path and new value, the value as text with its type in front, such as
  // "u16:250". May be empty when no property covers the changed byte.
  ChangeList changes;
};

class StatusByteTest : public ReceiverWorkerTest, public ::testing::WithParamInterface<StatusByteCase> {};

TEST_P(StatusByteTest, ComesBackAsExactlyThatPropertyChange) {
  const StatusByteCase& c = GetParam();
  StartWorker(true);
  // Lets the first report pass, so that the count taken next is the state before the change.
  ASSERT_TRUE(WaitForStatusReads(2));
  // Taken before the patch; afterwards the worker could already have reported the change.
  const std::size_t before = callback_->DeviceCount();
  receiver_.Patch(c.block, c.offset, c.value);
  ASSERT_TRUE(callback_->WaitForDevices(before + 1));
  // More polls read the same changed byte. A worker that did not take the change into its copy
  // would report it again in that time, and the exact count below would catch it.
  ASSERT_TRUE(WaitForStatusReads(3));
  const auto reports = callback_->Devices();
  ASSERT_EQ(reports.size(), before + 1) << "one change, one report";
  EXPECT_EQ(reports.back().mask, c.mask);
  EXPECT_EQ(reports.back().changes, c.changes);
}

// Two rows depend on how bytes are put together: 0x00, 0xFA is 250 with the high byte first, and
// 0xF6 is 246 unsigned but 246 - 256 = -10 as the signed value that ATT_Status shows.
INSTANTIATE_TEST_SUITE_P(
    Fields, StatusByteTest,
    ::testing::Values(StatusByteCase{"Channel2RSSIb",
                                     SimReceiver::Rx(2),
                                     layout::kRxRssiA + 1,
                                     {77},
                                     MIM_RxStatusCH2,
                                     {{"/device/GNX/ChannelStatus[2]/RxStatus/RSSI_b", "u8:77"}}},
                      StatusByteCase{"Channel1QL",
                                     SimReceiver::Rx(1),
                                     layout::kRxQL,
                                     {0x00, 0xFA},
                                     MIM_RxStatusCH1,
                                     {{"/device/GNX/ChannelStatus[1]/RxStatus/QL", "u16:250"}}},
                      StatusByteCase{"DiversitySetting",
                                     SimReceiver::kCommon,
                                     layout::kDiversity,
                                     {1},
                                     MIM_CommonStatus,
                                     {{"/device/GNX/CommonStatus/DIVERSITY_SETTING", "u8:1"}}},
                      StatusByteCase{"Channel2LinkQuality",
                                     SimReceiver::Rm(2),
                                     1,
                                     {90},
                                     MIM_RmStatusCH2,
                                     {{"/device/GNX/ChannelStatus[2]/RmStatus/LQI", "u8:90"}}},
                      StatusByteCase{"Channel1Attenuation",
                                     SimReceiver::Meta(1),
                                     layout::kMetaATT,
                                     {0xF6},
                                     MIM_MetaDataCH1,
                                     {{"/device/GNX/ChannelStatus[1]/MetaData/ATT_Status", "i8:-10"}}},
                      // A byte no field names sets the part's bit and lists nothing.
                      StatusByteCase{"UnnamedRxByte", SimReceiver::Rx(1), 60, {0x5A}, MIM_RxStatusCH1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverWorkerTest, CodecChangeRereadsTheDelaySamplesOnTheNextPoll) {
  PollingWorkerGNX& worker = StartWorker(true);
  ASSERT_TRUE(WaitForStatusReads(2));
  ASSERT_TRUE(worker.cmd_CODEC_MODE(CH_1, CodecMode::MODE2));
  // Waits for a report with basic information alone. The delay samples belong to that part, so it
  // marks the end of the re-read that the codec change caused.
  ASSERT_TRUE(callback_->WaitUntil([&] {
    for (const DeviceReport& r : callback_->Devices()) {
      if (r.mask == MIM_BasicInfo) return true;
    }
    return false;
  }));
  ASSERT_TRUE(WaitForStatusReads(3));

  // After the write: the status read that carried the new mode, then one
  // delay-sample read ahead of the next status read.
  std::vector<int> after;
  bool written = false;
  for (const SimJournalEntry& e : receiver_.Requests(Match::Tcp())) {
    // Starts collecting at the first write of the codec mode (42) and leaves out the writes
    // themselves, so that what remains is the sequence of reads after it.
    if (e.command == 42) written = true;
    if (written && e.command != 42) after.push_back(e.command);
  }
  ASSERT_GE(after.size(), 3u);
  EXPECT_EQ(std::vector<int>(after.begin(), after.begin() + 3), (std::vector<int>{16, 8, 16}));
  // One change of mode causes one re-read; a request flag that was not cleared would show up as
  // further reads of 8.
  EXPECT_EQ(std::count(after.begin(), after.end(), 8), 1);

  bool codecReported = false;
  for (const DeviceReport& r : callback_->Devices()) {
    if (r.changes == ChangeList{{"/device/GNX/ChannelStatus[1]/RxStatus/CODEC_MODE", "u8:1"}}) {
      // The report with the codec change must carry the channel's Rx bit and nothing else. The new
      // delay samples come later in their own report.
      codecReported = r.mask == MIM_RxStatusCH1;
    }
  }
  EXPECT_TRUE(codecReported);
  // Held in a variable because the sample pointer taken from it below is valid only while this
  // device lives.
  const std::unique_ptr<CTyxDevice> stored = callback_->Stored();
  const CDelaySample* sample = static_cast<CDeviceGNX&>(*stored).GetDelaySample(CH_Unspecified);
  ASSERT_NE(sample, nullptr);
  // 0x140 is 320, up from the 0x100 (256) that the first poll read.
  EXPECT_EQ(sample->GetDigitalDelaySamples(), 0x140);
  const std::string ip = receiver_.GetAddress();
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::OnChangeCodecMode> <Ch[1] CodecMode[0 -> 1]>", 1, "INFO_"));
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::OnPollingDelaySample> <Modified [" + ip + "]>", 1, "INFO_"));
}

TEST_F(ReceiverWorkerTest, FailedDelaySampleRereadIsTriedAgainAndUnchangedSamplesAreNoNews) {
  StartWorker(true);
  ASSERT_TRUE(WaitForStatusReads(2));
  const std::size_t reportsBefore = callback_->DeviceCount();
  // Placed before the mode is patched, because the patch is what leads to the next delay-sample
  // read and that read must be the one that fails.
  receiver_.AddFault(Match::TcpRead(PollingWorkerGNX::kReadDelaySample), Fault::NoAnswer());
  // The mode changes on the receiver itself; its delay stays.
  receiver_.PatchRx(2, layout::kRxCodecMode, {2});
  // Three reads: the first poll's, the unanswered re-read and its repetition. The wish to re-read
  // must therefore outlive the poll that failed.
  ASSERT_TRUE(receiver_.WaitForCount(Match::TcpRead(PollingWorkerGNX::kReadDelaySample), 3, 3000));
  ASSERT_TRUE(WaitForStatusReads(3));

  EXPECT_EQ(receiver_.Count(Match::TcpRead(PollingWorkerGNX::kReadDelaySample)), 3u)
      << "the first poll's, the failed re-read and the one after it";
  const auto reports = callback_->Devices();
  // Only the mode change itself is reported. The repeated read brought the same samples, so no
  // report with MIM_BasicInfo may follow.
  ASSERT_EQ(reports.size(), reportsBefore + 1);
  EXPECT_EQ(reports.back().mask, MIM_RxStatusCH2);
  EXPECT_TRUE(callback_->DeadOrAlive().empty());
}

TEST_F(ReceiverWorkerTest, DelaySamplesReReadByAFailedPollAreReportedByTheNextOne) {
  StartWorker(true);
  ASSERT_TRUE(WaitForStatusReads(2));
  // From here on the status read right after a delay-sample read gets a reply
  // of a wrong size, once.
  receiver_.On(sim::kRead, PollingWorkerGNX::kReadDelaySample, -1,
               [](const sim::SimRequest& r, sim::SimState& s) {
                 // A block of the simulator's state serves as a one-shot flag between the two
                 // handlers. They are installed after the first poll, so the re-read after the
                 // codec change is the first to set it.
                 s.Block("break-next-status") = {1};
                 return sim::SimReply::Ack(s.Block(SimReceiver::Delay(r.channel)));
               });
  receiver_.On(sim::kRead, kStatusRead, 0, [](const sim::SimRequest&, sim::SimState& s) {
    if (!s.Block("break-next-status").empty()) {
      // Cleared before answering, so one status read gets the one-byte reply and the next gets a
      // proper status again.
      s.Block("break-next-status").clear();
      return sim::SimReply::Ack({0});
    }
    return sim::SimReply::Ack(SimReceiver::BuildStatus(s));
  });
  // Sets the chain going: a status read shows the new mode, the next poll reads the delay samples
  // and then fails on its status, and the poll after that has to report samples it did not find
  // changed itself.
  ASSERT_TRUE(worker_->cmd_CODEC_MODE(CH_1, CodecMode::MODE2));
  EXPECT_TRUE(callback_->WaitUntil([&] {
    const std::unique_ptr<CTyxDevice> stored = callback_->Stored();
    const CDelaySample* sample = static_cast<CDeviceGNX&>(*stored).GetDelaySample(CH_Unspecified);
    // The null check comes first because a stored receiver may not have a sample for this channel.
    // The device pointer above stays alive until the comparison is done.
    return sample != nullptr && sample->GetDigitalDelaySamples() == 0x140;
  })) << "the new delay reached the stored receiver";
  EXPECT_TRUE(
      LoggedAs("<PollingWorkerGNX::GetCurrentStatus> <Invalid status data size[1bytes]>", 1, "WARN_"));
  EXPECT_TRUE(callback_->DeadOrAlive().empty());
}

// ---------------------------------------------------------------------------
// Per-second RF records.

TEST_F(ReceiverWorkerTest, ReportsOneRFRecordPerChannelPerSecondStampedWithTheFinishingSecond) {
  tyxglib::ManualClock& clock = UseManualClock();
  // The clock moves only when the test advances it, so the expected times can be written as t0
  // plus whole seconds.
  const std::int64_t t0 = clock.Time64();
  StartWorker(true);
  for (const Bytes& ql :
       {Bytes{0x01, 0x2C} /* 300 */, Bytes{0x00, 0xFA} /* 250 */, Bytes{0x01, 0x90} /* 400 */}) {
    receiver_.PatchRx(1, layout::kRxQL, ql);
    // Keeps each value in place for status reads before the next one replaces it, so that 300, 250
    // and 400 are all sampled within the same second.
    ASSERT_TRUE(WaitForStatusReads(2));
  }
  EXPECT_EQ(callback_->RFCount(), 0u) << "a window is finished only by a later second";

  // The first sample of second t0 + 1 closes the window of t0. Without a later sample there would
  // be nothing to finish it.
  clock.AdvanceMilliseconds(1000);
  ASSERT_TRUE(callback_->WaitForRF(2));
  ASSERT_TRUE(WaitForStatusReads(3));
  auto rf = callback_->RF();
  ASSERT_EQ(rf.size(), 2u);
  // The order in which the two channels report is not part of the check, so the records are sorted
  // first.
  std::sort(rf.begin(), rf.end(), [](const RFReport& a, const RFReport& b) { return a.channel < b.channel; });
  EXPECT_EQ(rf[0].channel, CH_1);
  EXPECT_EQ(rf[1].channel, CH_2);
  for (const RFReport& r : rf) {
    const int ch = static_cast<int>(r.channel);
    // The window collected samples during t0 but carries the second that finished it, t0 + 1.
    EXPECT_EQ(r.time, t0 + 1);
    EXPECT_GE(r.timeMode, 1);
    EXPECT_LE(r.timeMode, 3);
    EXPECT_EQ(r.record.flag, 0);
    // Channel 1 gives 59 and channel 2 gives 60, the same RSSI_a the first test reads from channel
    // 2. The sums below differ by channel in the same way, while the extremes are equal for both.
    EXPECT_EQ(r.record.RF_a_avg, 58 + ch);
    EXPECT_EQ(r.record.RF_b_avg, 60 + ch);
    EXPECT_EQ(r.record.RF_div_avg, 60 + ch);
    EXPECT_EQ(r.record.RF_div_max, 70);
    EXPECT_EQ(r.record.RF_div_min, 50);
    EXPECT_EQ(r.record.RF_a_max, 68);
    EXPECT_EQ(r.record.RF_b_min, 52);
  }
  // The lowest of 300, 250 and 400. An average would be near 317 and the last value 400, so 250
  // shows that the minimum is kept.
  EXPECT_EQ(rf[0].record.QL, 250);
  EXPECT_EQ(rf[1].record.QL, 0x192);

  clock.AdvanceMilliseconds(1000);
  ASSERT_TRUE(callback_->WaitForRF(4));
  for (std::size_t i = 2; i < callback_->RF().size(); ++i) EXPECT_EQ(callback_->RF()[i].time, t0 + 2);
  // Adding the two makes the check independent of which channel came first: 400 for channel 1,
  // whose earlier low of 250 must not carry over, and 0x192 (402) for the untouched channel 2.
  EXPECT_EQ(callback_->RF()[2].record.QL + callback_->RF()[3].record.QL, 400 + 0x192);
}

TEST_F(ReceiverWorkerTest, AWindowCutOffByAFailedPollIsNotReportedWithTheNextSecond) {
  tyxglib::ManualClock& clock = UseManualClock();
  const std::int64_t t0 = clock.Time64();
  StartWorker(true);
  ASSERT_TRUE(WaitForStatusReads(3));
  receiver_.AddFault(Match::TcpRead(kStatusRead), Fault::NoAnswer());
  // While the worker waits for the lost reply, the second turns.
  ASSERT_TRUE(receiver_.WaitUntil(
      [](const std::vector<SimJournalEntry>& j) {
        return CountWithOutcome(j, kStatusRead, "no-answer") == 1;
      },
      3000));
  // Must come after the request was swallowed. If the clock moved earlier, an ordinary sample
  // could close the window of t0 and report it in the normal way.
  clock.AdvanceMilliseconds(1000);
  // The log line shows that the failed poll is over before the status reads that follow are waited
  // for.
  ASSERT_TRUE(callback_->WaitUntil([&] { return log_.Contains("<PollingWorkerGNX::OnPolling> <IP["); }));
  ASSERT_TRUE(WaitForStatusReads(4));
  EXPECT_EQ(callback_->RFCount(), 0u) << "the window of second t0 ended with the failed poll";

  clock.AdvanceMilliseconds(1000);
  ASSERT_TRUE(callback_->WaitForRF(2));
  // These records belong to the window begun after the failure in second t0 + 1, closed by t0 + 2.
  for (const RFReport& r : callback_->RF()) EXPECT_EQ(r.time, t0 + 2);
}

TEST_F(ReceiverWorkerTest, AfterALostConnectionTheWindowFromBeforeIsNotReportedWithTheReconnectTime) {
  tyxglib::ManualClock& clock = UseManualClock();
  const std::int64_t t0 = clock.Time64();
  // A named object, so it lives to the end of the test and covers the start, the loss and the
  // reconnect. It has to exist before the worker starts.
  PollingTimings::Scope oneFailure(PollingTimings{2000, 1, 1, 1});
  PollingWorkerGNX& worker = StartWorker(true);
  ASSERT_TRUE(WaitForStatusReads(3));

  receiver_.Pause();
  ASSERT_TRUE(callback_->WaitUntil([&] { return callback_->DeadOrAlive() == std::vector<bool>{false}; }));
  // The second turns while there is no connection, so the first sample after the reconnect falls
  // into t0 + 1 and would close the old window if that one had been kept.
  clock.AdvanceMilliseconds(1000);
  receiver_.Resume();
  ASSERT_TRUE(worker.TryToReconnect());
  ASSERT_TRUE(callback_->WaitUntil([&] { return callback_->DeadOrAlive().size() == 2; }));
  ASSERT_TRUE(WaitForStatusReads(3));
  // With samples from t0 + 1 already in, an empty list shows that the window from before the loss
  // was thrown away.
  EXPECT_EQ(callback_->RFCount(), 0u);

  clock.AdvanceMilliseconds(1000);
  ASSERT_TRUE(callback_->WaitForRF(2));
  for (const RFReport& r : callback_->RF()) EXPECT_EQ(r.time, t0 + 2);
}

TEST_F(ReceiverWorkerTest, StartingARunningWorkerLeavesTheWindowInProgressAlone) {
  tyxglib::ManualClock& clock = UseManualClock();
  PollingWorkerGNX& worker = StartWorker(true);
  // The low value goes in first. Since a record keeps the minimum, it can only come out as 100 if
  // the samples from before the Start calls are still there; a window begun anew would hold just
  // 0x191 (401).
  receiver_.PatchRx(1, layout::kRxQL, {0x00, 0x64});  // 100
  ASSERT_TRUE(WaitForStatusReads(2));
  receiver_.PatchRx(1, layout::kRxQL, {0x01, 0x91});
  ASSERT_TRUE(WaitForStatusReads(2));
  // Start on a running worker returns true in both forms and must not reset the calculators.
  EXPECT_TRUE(worker.Start(callback_.get()));
  EXPECT_TRUE(worker.Start(callback_.get(), true));
  ASSERT_TRUE(WaitForStatusReads(2));
  clock.AdvanceMilliseconds(1000);
  ASSERT_TRUE(callback_->WaitForRF(2));
  for (const RFReport& r : callback_->RF()) {
    if (r.channel == CH_1) {
      EXPECT_EQ(r.record.QL, 100) << "the window kept its samples from before the call";
    }
  }
}

TEST_F(ReceiverWorkerTest, StoppedWorkerReportsNoRecordsAndARestartedOneDoesAgain) {
  tyxglib::ManualClock& clock = UseManualClock();
  PollingWorkerGNX& worker = StartWorker(true);
  ASSERT_TRUE(WaitForStatusReads(2));
  worker.Stop();
  // The second turns while the worker is stopped, so neither the stop nor the passing time may
  // release the unfinished window.
  clock.AdvanceMilliseconds(1000);
  EXPECT_EQ(callback_->RFCount(), 0u);

  ASSERT_TRUE(worker.Start(callback_.get(), true));
  // Samples now arrive in a later second than those before the stop. A window left over would be
  // closed by the first of them.
  ASSERT_TRUE(WaitForStatusReads(2));
  EXPECT_EQ(callback_->RFCount(), 0u) << "the window before the stop was dropped";
  clock.AdvanceMilliseconds(1000);
  ASSERT_TRUE(callback_->WaitForRF(2));
}

TEST(PollingWorkerGNXConstruction, AWorkerForAnotherKindNeverStarts) {
  // Declared before the worker, which is given a bare pointer to it, so it is destroyed after the
  // worker.
  const std::unique_ptr<CTyxDevice> hub = CTyxDevice::CreateDevice(DT_ZQ, Model::ZQ_10, "127.0.0.1");
  PollingWorkerGNX worker(hub.get());
  // The device is of another kind, so there is no GNX copy to hand out, and Start then has to
  // refuse instead of running a thread without a device.
  EXPECT_EQ(worker.GetDeviceGNX(), nullptr);
  EXPECT_FALSE(worker.Start(nullptr));
  EXPECT_FALSE(worker.IsRunning());
}

// ---------------------------------------------------------------------------
// Queries.

class ReceiverQueryTest : public ReceiverWorkerTest {
 protected:
  // Starts the worker on the first call and returns the same one later. A test can therefore set
  // blocks or faults first and have them in place from the start.
  PollingWorkerGNX& Worker() {
    if (!worker_) StartWorker(false);
    return *worker_;
  }
  std::string Ip() const { return receiver_.GetAddress(); }
};

TEST_F(ReceiverQueryTest, ClearScanResultDecodesTheChannelsFound) {
  PollingWorkerGNX& worker = Worker();
  ASSERT_TRUE(worker.cmd_CHANNEL_SCAN_CLEAR_SCAN(CH_2, 1, 49, 3));
  std::uint8_t band = 0, group = 0;
  // Filled with an entry no reply contains, like cancelled set to true, to show that the call
  // replaces the list and resets the flag instead of leaving or appending.
  std::vector<tagChannelScanClearScanResult> found{{99, 99}};
  bool cancelled = true;
  ASSERT_TRUE(worker.get_CHANNEL_SCAN_CLEAR_SCAN_Result(CH_2, band, group, found, cancelled));
  EXPECT_EQ(band, 49);
  EXPECT_EQ(group, 3);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(found, (std::vector<tagChannelScanClearScanResult>{{3, 42}, {7, 38}, {12, 51}}));
  // The managed side reads the list as 3-byte entries: the channel number in
  // the machine's byte order, unaligned, then the level.
  ASSERT_EQ(sizeof(tagChannelScanClearScanResult), 3u);
  Bytes image(found.size() * sizeof(tagChannelScanClearScanResult));
  std::memcpy(image.data(), found.data(), image.size());
  // Channel 3 with level 42 becomes 3, 0, 42: the low byte comes first, so the literal expects a
  // little-endian machine.
  EXPECT_EQ(image, (Bytes{3, 0, 42, 7, 0, 38, 12, 0, 51}));
  const auto reads = receiver_.Requests(Match::TcpRead(37));
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].channel, 2);
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::get_CHANNEL_SCAN_CLEAR_SCAN_Result> <Ch[2] IP[" + Ip() + "]>", 1,
                       "INFO_"));
}

// One raw scan reply and how it must be taken. In the replies, byte 0 tells the kind of scan,
// bytes 1 and 2 are band and group, and byte 3 is the count.
struct ClearScanCase {
  const char* name;
  Bytes reply;
  // Whether the query succeeds. Cancelled, nothing found and an unusable table are all successes
  // with an empty list; only a wrong kind or a reply that is too short fails.
  bool ok;
  bool cancelled;
  const char* line;  // with %s for the address
};

class ClearScanReplyTest : public ReceiverQueryTest, public ::testing::WithParamInterface<ClearScanCase> {};

TEST_P(ClearScanReplyTest, IsDecodedOrRefusedAsItsCountSays) {
  const ClearScanCase& c = GetParam();
  receiver_.SetBlock(SimReceiver::ScanResult(1), c.reply);
  // 7 appears in none of the replies, so a failed call that wrote to the outputs would be seen.
  std::uint8_t band = 7, group = 7;
  std::vector<tagChannelScanClearScanResult> found{{99, 99}};
  bool cancelled = false;
  EXPECT_EQ(Worker().get_CHANNEL_SCAN_CLEAR_SCAN_Result(CH_1, band, group, found, cancelled), c.ok);
  if (c.ok) {
    EXPECT_EQ(band, c.reply[1]);
    EXPECT_EQ(group, c.reply[2]);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(cancelled, c.cancelled);
  } else {
    EXPECT_EQ(band, 7);
    EXPECT_EQ(found.size(), 1u);
    EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::get_CHANNEL_SCAN_CLEAR_SCAN_Result> <Ch[1] IP[" + Ip() + "]>", 0,
                         "ERROR"));
  }
  if (c.line != nullptr) {
    char text[256];
    // The line doubles as the format string, with the receiver's address filled in; a longer text
    // would be cut at the buffer's end and not overrun it.
    std::snprintf(text, sizeof text, c.line, Ip().c_str());
    EXPECT_TRUE(Logged(text)) << text;
  }
}

// Adds zero bytes up to the given size. A head longer than that would be cut, as resize works both
// ways.
Bytes Padded(Bytes head, std::size_t size) {
  head.resize(size, 0);
  return head;
}

// A whole reply has 148 bytes: 4 in front and 48 entries of 3. So a count of 49 is above the
// table, while 254 is larger still but means cancelled and has to be recognised before the range
// check. A count of 3 in a reply of 100 bytes is also turned down, although three entries would
// fit, because the table always has its full size.
INSTANTIATE_TEST_SUITE_P(
    Replies, ClearScanReplyTest,
    ::testing::Values(
        ClearScanCase{"NothingFound", Padded({1, 49, 2, 0}, 148), true, false,
                      "<PollingWorkerGNX::get_CHANNEL_SCAN_CLEAR_SCAN_Result> <Not detect., Ch[1] IP[%s]>"},
        ClearScanCase{"Cancelled", Padded({1, 49, 2, 254}, 148), true, true,
                      "<PollingWorkerGNX::get_CHANNEL_SCAN_CLEAR_SCAN_Result> <Cancel., Ch[1] IP[%s]>"},
        ClearScanCase{
            "CountAboveTheTable", Padded({1, 49, 2, 49}, 148), true, false,
            "<PollingWorkerGNX::get_CHANNEL_SCAN_CLEAR_SCAN_Result> <Invalid detection count[49], Ch[1] "
            "IP[%s]>"},
        ClearScanCase{"ShortTable", Padded({1, 49, 2, 3}, 100), true, false,
                      "<PollingWorkerGNX::get_CHANNEL_SCAN_CLEAR_SCAN_Result> <Invalid result size. Count[3] "
                      "Size[100 != 148], Ch[1] IP[%s]>"},
        ClearScanCase{
            "ActiveScanResult",
            {2, 49, 2, 0, 5},
            false,
            false,
            "<PollingWorkerGNX::get_CHANNEL_SCAN_CLEAR_SCAN_Result> <Wrong result[2], Ch[1] IP[%s]>"},
        ClearScanCase{"TooShort", {1, 49, 2}, false, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverQueryTest, ActiveScanResultGivesTheChannelOrTellsCancelAndNothingFound) {
  PollingWorkerGNX& worker = Worker();
  ASSERT_TRUE(worker.cmd_CHANNEL_SCAN_ACTIVE_SCAN(CH_1, 2, 50, 4));
  std::uint8_t band = 0, group = 0;
  std::uint16_t channel = 0;
  bool cancelled = true;
  ASSERT_TRUE(worker.get_CHANNEL_SCAN_ACTIVE_SCAN_Result(CH_1, band, group, channel, cancelled));
  EXPECT_EQ(band, 50);
  EXPECT_EQ(group, 4);
  EXPECT_EQ(channel, 7);
  EXPECT_FALSE(cancelled);

  // Kind 2, band, group, then the channel with its high byte first. 0xFFFE is not a channel but
  // the mark for a cancelled scan; the call still succeeds.
  receiver_.SetBlock(SimReceiver::ScanResult(1), {2, 50, 4, 0xFF, 0xFE});
  ASSERT_TRUE(worker.get_CHANNEL_SCAN_ACTIVE_SCAN_Result(CH_1, band, group, channel, cancelled));
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(
      Logged("<PollingWorkerGNX::get_CHANNEL_SCAN_ACTIVE_SCAN_Result> <Cancel., Ch[1] IP[" + Ip() + "]>"));

  // 0xFFFF means nothing was found. It is passed on in the channel output, so a caller must test
  // for it, and the cancelled flag from the previous call must be reset.
  receiver_.SetBlock(SimReceiver::ScanResult(1), {2, 50, 4, 0xFF, 0xFF});
  ASSERT_TRUE(worker.get_CHANNEL_SCAN_ACTIVE_SCAN_Result(CH_1, band, group, channel, cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(channel, 0xFFFF);
  EXPECT_TRUE(Logged("<PollingWorkerGNX::get_CHANNEL_SCAN_ACTIVE_SCAN_Result> <Not detect., Ch[1] IP[" +
                     Ip() + "]>"));

  // Kind 1 belongs to a clear scan. The reply names band 60, and the 50 checked below proves that
  // the outputs were left alone.
  receiver_.SetBlock(SimReceiver::ScanResult(1), {1, 60, 5, 0, 3});
  EXPECT_FALSE(worker.get_CHANNEL_SCAN_ACTIVE_SCAN_Result(CH_1, band, group, channel, cancelled));
  EXPECT_EQ(band, 50);
  EXPECT_TRUE(Logged("<PollingWorkerGNX::get_CHANNEL_SCAN_ACTIVE_SCAN_Result> <Wrong result[1], Ch[1] IP[" +
                     Ip() + "]>"));
  // One byte short of the five needed, so it fails even though kind, band and group are readable.
  receiver_.SetBlock(SimReceiver::ScanResult(1), {2, 60, 5, 0});
  EXPECT_FALSE(worker.get_CHANNEL_SCAN_ACTIVE_SCAN_Result(CH_1, band, group, channel, cancelled));
  EXPECT_EQ(band, 50);
}

TEST_F(ReceiverQueryTest, SpectrumScanResultTakesTheLevelsBeforeTheLastByte) {
  PollingWorkerGNX& worker = Worker();
  ASSERT_TRUE(worker.cmd_CHANNEL_SCAN_SPECTRUM_SCAN(CH_2, 1, 49, 2, 10, 13));
  std::uint8_t band = 0, group = 0;
  std::uint16_t start = 0, end = 0;
  // Longer than the result, so leftovers would show if the vector were overwritten in place and
  // not replaced.
  std::vector<std::uint8_t> levels{1, 2, 3, 4, 5, 6, 7, 8, 9};
  ASSERT_TRUE(worker.get_CHANNEL_SCAN_SPECTRUM_SCAN_Result(CH_2, band, group, start, end, levels));
  EXPECT_EQ(band, 49);
  EXPECT_EQ(group, 2);
  EXPECT_EQ(start, 10);
  EXPECT_EQ(end, 13);
  // Start 10 to end 13 gives four levels.
  EXPECT_EQ(levels, (std::vector<std::uint8_t>{30, 31, 32, 33}));

  // Six bytes in front (band, group, start, end), then levels, and a last byte that is not one: 10
  // - 6 - 1 = 3 levels. The range 1 to 9 would promise nine, so the number of levels follows from
  // the reply's size and not from the range.
  receiver_.SetBlock(SimReceiver::ScanResult(2), {49, 2, 0, 1, 0, 9, 40, 41, 42, 0xEE});
  ASSERT_TRUE(worker.get_CHANNEL_SCAN_SPECTRUM_SCAN_Result(CH_2, band, group, start, end, levels));
  EXPECT_EQ(levels, (std::vector<std::uint8_t>{40, 41, 42}));
  // Only the front part, without even the last byte to drop. The count must come out as zero and
  // not wrap below it; the call succeeds with an empty list.
  receiver_.SetBlock(SimReceiver::ScanResult(2), {49, 2, 0, 1, 0, 9});
  ASSERT_TRUE(worker.get_CHANNEL_SCAN_SPECTRUM_SCAN_Result(CH_2, band, group, start, end, levels));
  EXPECT_TRUE(levels.empty());

  levels = {5};
  // A spectrum reply has no kind byte and starts with the band. 1 and 2 are the kinds that open
  // the other two scan replies, so they are refused as a band, and so is 0xFF.
  for (const std::uint8_t wrong : {1, 2, 0xFF}) {
    receiver_.SetBlock(SimReceiver::ScanResult(2), {wrong, 2, 0, 1, 0, 9, 40, 0});
    EXPECT_FALSE(worker.get_CHANNEL_SCAN_SPECTRUM_SCAN_Result(CH_2, band, group, start, end, levels));
    EXPECT_TRUE(Logged("<PollingWorkerGNX::get_CHANNEL_SCAN_SPECTRUM_SCAN_Result> <Wrong result[" +
                       std::to_string(wrong) + "], Ch[2] IP[" + Ip() + "]>"));
  }
  receiver_.SetBlock(SimReceiver::ScanResult(2), {49, 2, 0, 1, 0});
  EXPECT_FALSE(worker.get_CHANNEL_SCAN_SPECTRUM_SCAN_Result(CH_2, band, group, start, end, levels));
  // Still the value set before the loop: neither the wrong bands nor the reply of five bytes
  // touched the levels.
  EXPECT_EQ(levels, std::vector<std::uint8_t>{5});
}

TEST_F(ReceiverQueryTest, PairingListAppendsEachNameAndRefusesAShortList) {
  PollingWorkerGNX& worker = Worker();
  // An entry from the caller that must stay in front: the pairing query appends, whereas the scan
  // queries replace.
  std::vector<std::string> names{"KEPT"};
  ASSERT_TRUE(worker.get_PAIRING_LIST(CH_1, names));
  EXPECT_EQ(names, (std::vector<std::string>{"KEPT", "VOCAL 1", "SPARE"}));
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::get_PAIRING_LIST(1)> <GNZ Name[VOCAL 1]>", 2, "INFO_"));
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::get_PAIRING_LIST(1)> <IP[" + Ip() + "]>", 1, "INFO_"));

  // A full 16-character field has no NUL; its blanks stay.
  Bytes full{1};
  // 13 letters, two blanks and a P make exactly 16 characters, after the leading count of 1.
  for (char c : std::string("ABCDEFGHIJKLM  P")) full.push_back(static_cast<std::uint8_t>(c));
  receiver_.SetBlock(SimReceiver::PairingList(2), full);
  names.clear();
  ASSERT_TRUE(worker.get_PAIRING_LIST(CH_2, names));
  EXPECT_EQ(names, std::vector<std::string>{"ABCDEFGHIJKLM  P"});

  // A count of zero is a valid, empty list. It succeeds and, since the call appends, the one name
  // from before remains.
  receiver_.SetBlock(SimReceiver::PairingList(2), {0});
  ASSERT_TRUE(worker.get_PAIRING_LIST(CH_2, names));
  EXPECT_EQ(names.size(), 1u);

  Bytes shortList = SimReceiver::PairingReply({"A", "B"});
  // Two names need 1 + 2 * 16 = 33 bytes. With the last one missing, the first name is still
  // complete but must not be appended either, as the unchanged size below shows.
  shortList.pop_back();  // 32 bytes where 33 are needed
  receiver_.SetBlock(SimReceiver::PairingList(2), shortList);
  EXPECT_FALSE(worker.get_PAIRING_LIST(CH_2, names));
  EXPECT_EQ(names.size(), 1u);
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::get_PAIRING_LIST(2)> <Invalid response>", 1, "ERROR"));
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::get_PAIRING_LIST(2)> <IP[" + Ip() + "]>", 0, "ERROR"));
}

TEST_F(ReceiverQueryTest, TransmitterInformationIsDecodedWholeOrNotAtAll) {
  PollingWorkerGNX& worker = Worker();
  CGNZInformation info;
  // A marker that must disappear, because a successful call starts from an empty object.
  info.AddLCF(99);
  ASSERT_TRUE(worker.get_GNZ_INFORMATION(CH_1, info));
  EXPECT_EQ(info.GetBandCode(), static_cast<BandCode>(49));
  std::vector<std::uint16_t> power;
  info.GetRfPower(power);
  EXPECT_EQ(power, (std::vector<std::uint16_t>{0x1001, 0x200A, 0x4032}));
  std::vector<std::uint8_t> lcf;
  info.GetLCF(lcf);
  EXPECT_EQ(lcf, (std::vector<std::uint8_t>{0, 16, 24})) << "decoded afresh, not appended";
  EXPECT_EQ(info.GetAttMin(), 0xE2);
  EXPECT_EQ(info.GetPhantomTable(), 1);

  // A full copy to compare with, so that a value written before the decoder noticed the bad reply
  // would be found.
  const CGNZInformation before = info;
  for (const Bytes& bad : {Bytes{49, 0, 1, 1, 0, 0, 0}, Bytes{49, 1, 0x10, 0x01, 1, 1, 0, 0}}) {
    receiver_.SetBlock(SimReceiver::GNZInformation(1), bad);
    EXPECT_FALSE(worker.get_GNZ_INFORMATION(CH_1, info));
    EXPECT_EQ(info, before);
  }
  EXPECT_TRUE(LoggedAs(
      "<PollingWorkerGNX::get_GNZ_INFORMATION(1)> <Failed to READ Command [GNZ INFORMATION].>", 1, "ERROR"));
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::get_GNZ_INFORMATION> <Ch[1] IP[" + Ip() + "]>", 0, "ERROR"));
}

TEST_F(ReceiverQueryTest, TransmitterActionsReportTheirProgressAfterTheCommand) {
  PollingWorkerGNX& worker = Worker();
  // Both start values differ from what the first query must return, so the expected results cannot
  // be mere leftovers.
  GNZCommandProcess process = GNZCommandProcess::RUNNING;
  GNZCommandResult result = GNZCommandResult::COMPLETE;
  ASSERT_TRUE(worker.get_STATUS_FOR_SEARCH_TX(CH_1, process, result));
  // Asked before a search was ordered, the simulated receiver gives this result; after
  // cmd_SEARCH_TX the same query gives COMPLETE.
  EXPECT_EQ(result, GNZCommandResult::RM_DISSCONNECT);
  ASSERT_TRUE(worker.cmd_SEARCH_TX(CH_1));
  ASSERT_TRUE(worker.get_STATUS_FOR_SEARCH_TX(CH_1, process, result));
  EXPECT_EQ(process, GNZCommandProcess::IDLE);
  EXPECT_EQ(result, GNZCommandResult::COMPLETE);

  ASSERT_TRUE(worker.cmd_SEND_CODEC_MODE_TO_TX(CH_2));
  ASSERT_TRUE(worker.get_CODEC_MODE_TO_TX_STATUS(CH_2, process, result));
  EXPECT_EQ(result, GNZCommandResult::COMPLETE);
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::get_CODEC_MODE_TO_TX_STATUS> <ENTER: Ch[2] IP[" + Ip() + "]>", 2,
                       "INFO_"));
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::get_CODEC_MODE_TO_TX_STATUS> <LEAVE: Ch[2] IP[" + Ip() + "]>", 1,
                       "INFO_"));

  GPCHtoTXResult gpch = GPCHtoTXResult::CH_UNMATCH;
  ASSERT_TRUE(worker.cmd_SEND_GP_CH_TO_TX(CH_1));
  ASSERT_TRUE(worker.get_GP_CH_TO_TX_STATUS(CH_1, process, gpch));
  EXPECT_EQ(gpch, GPCHtoTXResult::COMPLETE);

  SecureKeyResult key = SecureKeyResult::CANCEL;
  const std::uint8_t secret[7] = {1, 2, 3, 4, 5, 6, 7};
  // cmd_SECURE_KEY has two forms: seven key bytes as here, or two flags as below.
  ASSERT_TRUE(worker.cmd_SECURE_KEY(CH_1, secret));
  ASSERT_TRUE(worker.get_SECURE_KEY_STATUS(CH_1, process, key));
  EXPECT_EQ(key, SecureKeyResult::GOT_KEY);
  // The key over the RF remote: the first flag asks for AES-256, the second cancels.
  ASSERT_TRUE(worker.cmd_SECURE_KEY(CH_2, true, false));
  ASSERT_TRUE(worker.get_SECURE_KEY_STATUS(CH_2, process, key));
  EXPECT_EQ(key, SecureKeyResult::SET_TX_TO_SECURE_KEY);
  // Looks into the receiver's own block, because the status answer alone would not show that the
  // request for channel 2 took effect there.
  EXPECT_EQ(receiver_.GetBlock(SimReceiver::Rx(2))[layout::kRxEncryption], 4);
  ASSERT_TRUE(worker.cmd_SECURE_KEY(CH_1, false, true));
  ASSERT_TRUE(worker.get_SECURE_KEY_STATUS(CH_1, process, key));
  EXPECT_EQ(key, SecureKeyResult::CANCEL);
  EXPECT_EQ(receiver_.GetBlock(SimReceiver::Rx(1))[layout::kRxEncryption], 1) << "a cancel changes nothing";

  // Starts from a value that is neither read nor written here. The lock is then read, changed and
  // read again to show that the write arrived.
  TxLock lock = TxLock::NO_FUNCTION;
  ASSERT_TRUE(worker.get_TX_LOCK(CH_2, lock));
  EXPECT_EQ(lock, TxLock::UNLOCK);
  ASSERT_TRUE(worker.cmd_TX_LOCK(CH_2, TxLock::PWRplusSET));
  ASSERT_TRUE(worker.get_TX_LOCK(CH_2, lock));
  EXPECT_EQ(lock, TxLock::PWRplusSET);
}

// A reply too short for its query, with the two error lines it must leave: one for the bad
// response and one that closes the call.
struct ShortReplyCase {
  const char* name;
  std::string block;
  Bytes reply;
  // Runs the query, checks for itself that the outputs kept their values, and returns the query's
  // result so that the test can assert the failure.
  std::function<bool(PollingWorkerGNX&)> query;
  const char* detail;   // the "Invalid response" line
  const char* closing;  // the closing line, with %s for the address
};

class ShortReplyTest : public ReceiverQueryTest, public ::testing::WithParamInterface<ShortReplyCase> {};

TEST_P(ShortReplyTest, FailsWithItsInvalidResponseLineAndLeavesTheOutputs) {
  const ShortReplyCase& c = GetParam();
  // Set before Worker() is called below, which may be what starts the worker.
  receiver_.SetBlock(c.block, c.reply);
  EXPECT_FALSE(c.query(Worker()));
  EXPECT_TRUE(LoggedAs(c.detail, 1, "ERROR")) << c.detail;
  char text[256];
  std::snprintf(text, sizeof text, c.closing, Ip().c_str());
  EXPECT_TRUE(LoggedAs(text, 0, "ERROR")) << text;
}

// The outputs start at values no reply gives and must keep them.
bool SecureKeyUntouched(PollingWorkerGNX& w) {
  // 9 + 9 = 18 holds if both outputs are untouched; a decoded 0 or 1 in either would give another
  // sum. The other three helpers do the same with the result type of their query.
  GNZCommandProcess p = static_cast<GNZCommandProcess>(9);
  SecureKeyResult r = static_cast<SecureKeyResult>(9);
  const bool ok = w.get_SECURE_KEY_STATUS(CH_1, p, r);
  EXPECT_EQ(static_cast<int>(p) + static_cast<int>(r), 18);
  return ok;
}
bool GPCHUntouched(PollingWorkerGNX& w) {
  GNZCommandProcess p = static_cast<GNZCommandProcess>(9);
  GPCHtoTXResult r = static_cast<GPCHtoTXResult>(9);
  const bool ok = w.get_GP_CH_TO_TX_STATUS(CH_1, p, r);
  EXPECT_EQ(static_cast<int>(p) + static_cast<int>(r), 18);
  return ok;
}
bool CodecUntouched(PollingWorkerGNX& w) {
  GNZCommandProcess p = static_cast<GNZCommandProcess>(9);
  GNZCommandResult r = static_cast<GNZCommandResult>(9);
  const bool ok = w.get_CODEC_MODE_TO_TX_STATUS(CH_1, p, r);
  EXPECT_EQ(static_cast<int>(p) + static_cast<int>(r), 18);
  return ok;
}
bool SearchUntouched(PollingWorkerGNX& w) {
  GNZCommandProcess p = static_cast<GNZCommandProcess>(9);
  GNZCommandResult r = static_cast<GNZCommandResult>(9);
  const bool ok = w.get_STATUS_FOR_SEARCH_TX(CH_1, p, r);
  EXPECT_EQ(static_cast<int>(p) + static_cast<int>(r), 18);
  return ok;
}

// Each reply is a single byte, while the queries return two values, a process and a result. The
// codec query words its lines differently: it names the size received, and its closing line is
// marked LEAVE.
INSTANTIATE_TEST_SUITE_P(
    Replies, ShortReplyTest,
    ::testing::Values(ShortReplyCase{"SecureKeyStatus",
                                     SimReceiver::SecureKeyStatus(1),
                                     {0},
                                     &SecureKeyUntouched,
                                     "<PollingWorkerGNX::get_SECURE_KEY_STATUS(1)> <Invalid response>",
                                     "<PollingWorkerGNX::get_SECURE_KEY_STATUS> <Ch[1] IP[%s]>"},
                      ShortReplyCase{"GPCHtoTXStatus",
                                     SimReceiver::GPCHtoTXStatus(1),
                                     {0},
                                     &GPCHUntouched,
                                     "<PollingWorkerGNX::get_GP_CH_TO_TX_STATUS(1)> <Invalid response>",
                                     "<PollingWorkerGNX::get_GP_CH_TO_TX_STATUS> <Ch[1] IP[%s]>"},
                      ShortReplyCase{
                          "CodecModeToTXStatus",
                          SimReceiver::CodecToTXStatus(1),
                          {1},
                          &CodecUntouched,
                          "<PollingWorkerGNX::get_CODEC_MODE_TO_TX_STATUS(1)> <Invalid response[1bytes]>",
                          "<PollingWorkerGNX::get_CODEC_MODE_TO_TX_STATUS> <LEAVE: Ch[1] IP[%s]>"},
                      ShortReplyCase{"StatusForSearchTX",
                                     SimReceiver::SearchTXStatus(1),
                                     {1},
                                     &SearchUntouched,
                                     "<PollingWorkerGNX::get_STATUS_FOR_SEARCH_TX(1)> <Invalid response>",
                                     "<PollingWorkerGNX::get_STATUS_FOR_SEARCH_TX> <Ch[1] IP[%s]>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverQueryTest, EmptyTxLockReplyAndRefusalsFailWithoutOutputs) {
  PollingWorkerGNX& worker = Worker();
  // An acknowledged reply without payload.
  receiver_.AddFault(Match::TcpRead(100), Fault::LengthLie(0));
  TxLock lock = TxLock::NO_FUNCTION;
  EXPECT_FALSE(worker.get_TX_LOCK(CH_1, lock));
  // An acknowledged reply can still be unusable: with no payload there is no lock value to read,
  // so the output must keep its start value.
  EXPECT_EQ(lock, TxLock::NO_FUNCTION);
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::get_TX_LOCK(1)> <Invalid response>", 1, "ERROR"));

  // A refusal carries a reply that passes every check, and still fails.
  receiver_.AddFault(Match::TcpRead(49), Fault::Refuse());
  std::vector<std::string> names;
  EXPECT_FALSE(worker.get_PAIRING_LIST(CH_1, names));
  EXPECT_TRUE(names.empty());
  // Unlike an unanswered read, a refusal is an answer. Asking again would not change it, so a
  // second request here would be wrong.
  EXPECT_EQ(receiver_.Count(Match::TcpRead(49)), 1u) << "a refusal is final";

  // The whole receiver has no pairing list: the receiver refuses channel 0.
  EXPECT_FALSE(worker.get_PAIRING_LIST(CH_Unspecified, names));
  // The refusal of channel 0 comes from the receiver and not from a check in the worker, and it
  // ends in the same closing line as other failures, with 0 as the channel.
  EXPECT_TRUE(LoggedAs("<PollingWorkerGNX::get_PAIRING_LIST(0)> <IP[" + Ip() + "]>", 0, "ERROR"));
}

}  // namespace
}  // namespace ctyx::gnxtest
