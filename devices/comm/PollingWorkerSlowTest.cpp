// Runs with the real default timings: a 10-second command wait, 1-second
// response time-outs and 3 retries.  Labelled slow; not run by the
// sanitizer builds.
#include <gtest/gtest.h>

#include <chrono>

#include "devices/comm/CPollingConfig.h"
#include "devices/comm/CommandHelper.h"
#include "devices/comm/PollingTimings.h"
#include "devices/comm/PollingWorker.h"
#include "testing/SimDevice.h"

namespace ctyx {
namespace {

// The least a worker needs: one 4-byte status read as its poll, and the settings of whatever kind
// its device is.
class StatusWorker : public PollingWorker {
 public:
  explicit StatusWorker(const CTyxDevice* device) : PollingWorker(device) {}
  // Stops the thread before this class's part of the object goes, as OnPolling is virtual.
  ~StatusWorker() override { Stop(); }

 protected:
  bool OnPolling(std::uint64_t) override {
    bool acknowledged = false;
    return CommandHelper::SendReadCommand(GetConnection(), GetRetryCount(), 16, 1, acknowledged,
                                          GetReplyBuffer(), 4, 0);
  }
  bool GetPollingSetting(CDevicePollingSetting& setting) override {
    CPollingConfig::GetInstance().Get(GetDeviceType(), setting);
    return true;
  }
};

TEST(PollingWorkerSlow, CommandToAnUnreachableReceiverFailsAfterTheTenSecondWait) {
  // The bounds below hold for the default timings alone, so the test ends here if something has
  // changed them.
  ASSERT_EQ(PollingTimings::Get().commandWaitMs, 10000u);
  ASSERT_EQ(CPollingConfig::GetInstance().GetWaitResponseTimeout(DT_GNX), 1000u);
  sim::SimDevice device(sim::SimKind::kReceiver);
  ASSERT_TRUE(device.Start());
  // The device has an address but does not listen. Start still succeeds, because the connection is
  // made later on the worker's thread.
  ASSERT_TRUE(device.SetListening(false));
  auto object = CTyxDevice::CreateDevice(DT_GNX, Model::GNX_K10, device.GetAddress().c_str());
  StatusWorker worker(object.get());
  ASSERT_TRUE(worker.Start(nullptr));

  auto command = std::make_shared<EthernetCommand>(EthernetCommand::kWrite, 87, 1, 0xFA, 1, 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(worker.SendCommand(command));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(10000));
  // The wait itself, one more response time-out for a worker that might be executing the command,
  // and 500 ms of slack: 11500 ms.
  EXPECT_LE(waited, std::chrono::milliseconds(10000 + 1000 + 500));
  EXPECT_FALSE(command->GetResult());
  // The sender has taken its command back out of the queue.
  EXPECT_EQ(worker.GetQueuedCommandCount(), 0u);
  EXPECT_EQ(device.Count(sim::Match::Tcp()), 0u);
}

}  // namespace
}  // namespace ctyx
