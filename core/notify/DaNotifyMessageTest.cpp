/*
 * Drives DaNotifyMessage through a callback that writes each call down as a line of text, then
 * compares the lines, so both the choice of call and its order count. Delivery runs on the
 * notifier's own thread, so the cases that need a queue hold that thread inside a first detection
 * of handle 99. Messages posted meanwhile are sure to wait together, which folding and backlog
 * counts depend on. Releasing the hold starts the drain, and the lines are compared after the
 * thread was stopped or a wait for delivery has returned.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/dataaccess/DaCallback.h"
#include "core/notify/DaNotifyMessage.h"
#include "devices/model/ModifiedValue.h"
#include "foundation/platform/Event.h"
#include "testing/LogCapture.h"

namespace ctyx {
namespace {

using Message = DaNotifyMessage::Message;

// Records each call as a line; the first call can be held until released,
// so that a test queues messages behind it.
class Recorder : public DaCallback {
 public:
  void OnDaBeginDetectDevice() override {}
  void OnDaDetectDeviceProgress(int, int) override {}
  void OnDaEndDetectDevice() override {}
  void OnDaBeginRegisterLoadedDevice() override { Add("begin-restore"); }
  void OnDaEndRegisterLoadedDevice() override { Add("end-restore"); }
  bool OnDaMonitorDevice(std::uint32_t, bool) override { return true; }
  bool OnDaMonitorDevice(CTyxDevice*, bool, bool) override { return true; }
  void OnDaDetectDevice(DeviceType, std::uint32_t handle) override {
    Add("detect " + std::to_string(handle));
  }
  void OnDaRegisterDevice(DeviceType, std::uint32_t handle) override {
    Add("register " + std::to_string(handle));
  }
  void OnDaUnregisterDeviceAll() override { Add("unregister-all"); }
  void OnDaUnregisterDevice(DeviceType, std::uint32_t handle) override {
    Add("unregister " + std::to_string(handle));
  }
  void OnDaUpdateDeviceAlmostAll(DeviceType, std::uint32_t handle, std::uint32_t mask) override {
    Add("all " + std::to_string(handle) + " " + std::to_string(mask));
  }
  void OnDaUpdateDeviceSmall(DeviceType, std::uint32_t handle, const char* path, const ModifiedValue& value,
                             bool last) override {
    Add("small " + std::to_string(handle) + " " + path + "=" + std::to_string(value.GetValueAsInt32()) +
        (last ? " last" : ""));
  }
  void OnDaDeviceDeadOrAlive(bool alive, DeviceType, std::uint32_t handle) override {
    Add((alive ? "alive " : "dead ") + std::to_string(handle));
  }
  void OnDaBeginSaveSRDFile() override {}
  void OnDaSaveSRDFileProgress(int, int) override {}
  void OnDaEndSaveSRDFile() override {}
  void OnDaDropDevices(const std::vector<std::uint32_t>&) override {}

  // Returns a copy made under the lock, because the delivery thread may append while the test
  // thread reads.
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  // Polls up to 500 times, pausing on a fresh event that nobody sets, so a call that never comes
  // ends in false and not in a hang. More than n lines also count as success, so callers still
  // compare the whole list.
  bool WaitForLines(std::size_t n) {
    for (int i = 0; i < 500; ++i) {
      if (Lines().size() >= n) return true;
      tyxglib::Event(true).Wait(2);
    }
    return false;
  }
  // The two halves of the hold: the delivery thread sets firstHeld once it is inside the first
  // call, then waits for the test to set release.
  tyxglib::Event firstHeld{true, false};
  tyxglib::Event release{true, false};
  // Set before the first message is posted. Later it has no effect, since only the line that
  // brings the count to 1 can wait.
  bool hold = false;

 private:
  void Add(const std::string& line) {
    bool wait = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
      // Decided under the lock but waited for outside it; waiting with the mutex held would block
      // Lines() for as long as the hold lasts.
      wait = hold && lines_.size() == 1;
    }
    if (wait) {
      firstHeld.Set();
      release.Wait();
    }
  }
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Builds one message from handle and value pairs: {{1, 2}, {2, 5}} carries V=2 for handle 1 and
// V=5 for handle 2. An empty list gives a message without items.
std::unique_ptr<Message> Small(std::initializer_list<std::pair<std::uint32_t, std::uint8_t>> changes) {
  auto message = std::make_unique<Message>(DaNotifyMessage::kClassDevice, DaNotifyMessage::kSmallUpdate);
  for (const auto& [handle, value] : changes) {
    message->GetOrAdd(DT_GNX, handle, 0x10, tyxglib::DateTime())->Add("/p/", "V", value);
  }
  return message;
}

// Handle 0 leaves the message without an item, for kinds that concern no single device. Any other
// handle gets mask 0x1, which is why an almost-all update of handle 1 is recorded as "all 1 1".
std::unique_ptr<Message> Of(std::uint32_t messageClass, std::uint32_t kind, std::uint32_t handle = 0) {
  auto message = std::make_unique<Message>(messageClass, kind);
  if (handle != 0) message->GetOrAdd(DT_GNX, handle, 0x1, tyxglib::DateTime());
  return message;
}

class DaNotifyMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the thread starts, so that no delivery can run without a callback.
    notifier_.SetCallback(&recorder_);
    ASSERT_TRUE(notifier_.Start());
  }
  // Queues the messages behind a first one whose delivery is held.
  void QueueBehindHeld(std::vector<std::unique_ptr<Message>> messages) {
    recorder_.hold = true;
    notifier_.Post(Of(1, DaNotifyMessage::kDetected, 99));
    // Until the thread is known to be inside the first delivery it could take the next messages
    // one by one, and nothing would be left to fold or count.
    ASSERT_TRUE(recorder_.firstHeld.Wait(5000));
    for (auto& m : messages) notifier_.Post(std::move(m));
    recorder_.release.Set();
  }
  // Declared before the notifier and so destroyed after it: the notifier keeps a pointer to this
  // recorder.
  Recorder recorder_;
  DaNotifyMessage notifier_;
};

// Handle 1 gets the values 1, 2 and 3 in three messages and is delivered once, with 3, at the
// place of the first. Handle 2 arrives only in the second message but joins the same delivery.
// With the held detection, the other detection and the almost-all update that makes five lines.
TEST_F(DaNotifyMessageTest, QueuedSmallUpdatesOfADeviceFoldIntoTheOneDeliveredNewestValueWinning) {
  std::vector<std::unique_ptr<Message>> queued;
  queued.push_back(Small({{1, 1}}));
  queued.push_back(Small({{1, 2}, {2, 5}}));
  // Neither a detection nor an almost-all update stands in the way, and neither is folded.
  queued.push_back(Of(1, DaNotifyMessage::kDetected, 1));
  queued.push_back(Of(1, DaNotifyMessage::kAlmostAllUpdate, 1));
  queued.push_back(Small({{1, 3}}));
  QueueBehindHeld(std::move(queued));
  ASSERT_TRUE(recorder_.WaitForLines(5));
  notifier_.Stop();
  const std::vector<std::string> expected = {"detect 99", "small 1 /p/V=3 last", "small 2 /p/V=5 last",
                                             "detect 1", "all 1 1"};
  EXPECT_EQ(recorder_.Lines(), expected);
}

// Seven of the queued messages have a slot and give one line each, eight with the held one. Kind 7
// of class 1, a detection in class 2 and anything in class 3 are expected to leave no line.
TEST_F(DaNotifyMessageTest, EachClassAndKindReachesItsSlotAndUnknownOnesNone) {
  std::vector<std::unique_ptr<Message>> queued;
  queued.push_back(Of(1, DaNotifyMessage::kRegistered, 3));
  queued.push_back(Of(1, DaNotifyMessage::kUnregistered, 3));
  queued.push_back(Of(1, DaNotifyMessage::kUnregisteredAll));
  queued.push_back(Of(1, 7, 3));
  queued.push_back(Of(1, DaNotifyMessage::kBeginRestore));
  queued.push_back(Of(1, DaNotifyMessage::kEndRestore));
  queued.push_back(Of(2, DaNotifyMessage::kDead, 3));
  queued.push_back(Of(2, DaNotifyMessage::kAlive, 3));
  queued.push_back(Of(2, DaNotifyMessage::kDetected, 3));
  queued.push_back(Of(3, DaNotifyMessage::kDetected, 3));
  queued.push_back(Small({}));  // no items: no call
  QueueBehindHeld(std::move(queued));
  ASSERT_TRUE(recorder_.WaitForLines(8));
  notifier_.Stop();
  const std::vector<std::string> expected = {"detect 99",     "register 3",  "unregister 3", "unregister-all",
                                             "begin-restore", "end-restore", "dead 3",       "alive 3"};
  EXPECT_EQ(recorder_.Lines(), expected);
}

TEST_F(DaNotifyMessageTest, TheBacklogIsLoggedEveryFortyOneDeliveries) {
  tessaly::testing::LogCapture log(1);
  std::vector<std::unique_ptr<Message>> queued;
  // With the held message this makes 101 deliveries, enough to pass the counts 41 and 82 but not
  // 123.
  for (std::uint32_t i = 0; i < 100; ++i) queued.push_back(Of(1, DaNotifyMessage::kRegistered, 100 + i));
  QueueBehindHeld(std::move(queued));
  ASSERT_TRUE(recorder_.WaitForLines(101));
  notifier_.Stop();
  std::vector<std::string> lines;
  for (const std::string& text : log.Texts()) {
    // Keeps only the backlog lines, so that other log output during the drain can't upset the
    // comparison.
    if (text.find("<DaNotifyMessage::OnNewMessage> <Number of unprocessed messages[") == 0)
      lines.push_back(text);
  }
  // One drain: the held first delivery (count 0) saw none queued; at count
  // 41, 59 were left; at 82 only 18, not more than 41.
  const std::vector<std::string> expected = {
      "<DaNotifyMessage::OnNewMessage> <Number of unprocessed messages[59]>"};
  EXPECT_EQ(lines, expected);
}

// A message accepted now would be delivered late, after the next start, so the queue has to stay
// empty.
TEST_F(DaNotifyMessageTest, MessagesPostedWhileTheThreadIsStoppedAreDiscarded) {
  notifier_.Stop();
  notifier_.Post(Of(1, DaNotifyMessage::kRegistered, 1));
  EXPECT_EQ(notifier_.GetQueuedCount(), 0u);
}

TEST_F(DaNotifyMessageTest, AWaitForDeliveryEndsOnceEveryEarlierMessageIsDeliveredFoldedOnesIncluded) {
  recorder_.hold = true;
  notifier_.Post(Of(1, DaNotifyMessage::kDetected, 99));
  ASSERT_TRUE(recorder_.firstHeld.Wait(5000));
  notifier_.Post(Small({{1, 1}}));
  notifier_.Post(Of(1, DaNotifyMessage::kRegistered, 2));
  notifier_.Post(Small({{1, 2}}));  // folded into the first small update
  std::future<bool> waited = std::async(std::launch::async, [this] { return notifier_.WaitUntilDelivered(); });
  // Still blocked while the first delivery is held; a wait that returned here would not be waiting
  // for the queue.
  EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  recorder_.release.Set();
  ASSERT_EQ(waited.wait_for(std::chrono::milliseconds(5000)), std::future_status::ready);
  EXPECT_TRUE(waited.get());
  // Compared without polling, as the finished wait itself means that all lines are there. The
  // third post has no line of its own, so a wait that counted only calls would never end.
  const std::vector<std::string> expected = {"detect 99", "small 1 /p/V=2 last", "register 2"};
  EXPECT_EQ(recorder_.Lines(), expected);
  // With nothing queued it returns at once.
  EXPECT_TRUE(notifier_.WaitUntilDelivered());
}

TEST_F(DaNotifyMessageTest, AWaitForDeliveryEndsWhenTheThreadStopsAndFailsOnTheThreadItself) {
  recorder_.hold = true;
  notifier_.Post(Of(1, DaNotifyMessage::kDetected, 99));
  ASSERT_TRUE(recorder_.firstHeld.Wait(5000));
  notifier_.Post(Of(1, DaNotifyMessage::kRegistered, 2));
  std::future<bool> waited = std::async(std::launch::async, [this] { return notifier_.WaitUntilDelivered(); });
  EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
  // Only signals: a full stop would have to wait for the thread, which is still held in its first
  // delivery.
  notifier_.SignalStop();
  ASSERT_EQ(waited.wait_for(std::chrono::milliseconds(5000)), std::future_status::ready);
  EXPECT_FALSE(waited.get());
  // Lets the held call return, without which the thread could not end and Stop() would wait for
  // it.
  recorder_.release.Set();
  notifier_.Stop();
  EXPECT_FALSE(notifier_.WaitUntilDelivered()) << "a stopped thread delivers nothing more";

  // Inside a delivery the thread would wait for itself.
  DaNotifyMessage inner;
  struct Inside : Recorder {
    DaNotifyMessage* self = nullptr;
    std::promise<bool> result;
    // Runs on the delivery thread and hands the answer out through the promise, so that the test
    // thread can put a time limit on it.
    void OnDaRegisterDevice(DeviceType, std::uint32_t) override { result.set_value(self->WaitUntilDelivered()); }
  } inside;
  inside.self = &inner;
  inner.SetCallback(&inside);
  ASSERT_TRUE(inner.Start());
  inner.Post(Of(1, DaNotifyMessage::kRegistered, 1));
  std::future<bool> fromInside = inside.result.get_future();
  ASSERT_EQ(fromInside.wait_for(std::chrono::milliseconds(5000)), std::future_status::ready);
  EXPECT_FALSE(fromInside.get());
  // The callback object is declared after the notifier and destroyed first, so the thread has to
  // end before the scope does.
  inner.Stop();
}

}  // namespace
}  // namespace ctyx
