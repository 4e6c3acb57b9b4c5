/*
 * Drives TyxThread through two small subclasses that count their steps in atomics, so the test
 * thread can read them while the worker runs. Start returns once the start step has decided, so
 * its effects can be checked at once; effects of the run step need a wait on inRun or a Stop
 * first. Later tests repeat start and stop, signal from other threads and delete a running object.
 * The last two compare captured log lines with the thread's id and name.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "foundation/TyxThread.h"
#include "testing/LogCapture.h"

namespace tyxglib {
namespace {

using tessaly::testing::LogCapture;

// Records its steps; its run step waits for the stop event, or returns at
// once when told to end by itself.
class ProbeThread : public TyxThread {
 public:
  explicit ProbeThread(const char* name = "Probe", bool allowStart = true)
      : TyxThread(name), allowStart_(allowStart) {}
  // Stops while the overrides and counters still exist. Left to the base destructor, the worker
  // could call a step that is pure virtual by then.
  ~ProbeThread() override { Stop(); }

  std::atomic<bool> allowStart_;
  std::atomic<bool> endBySelf{false};
  std::atomic<int> starts{0};
  std::atomic<int> runs{0};
  std::atomic<int> ends{0};
  std::atomic<std::uint32_t> idSeen{0};
  std::atomic<bool> stopWasSetAtRun{false};
  std::atomic<bool> runningInStart{false};
  Event inRun{true};  // set once the run step has looked at the stop event

 protected:
  bool OnThreadStart() override {
    ++starts;
    idSeen = CurrentThreadId();
    // The base marks itself running before it calls this step, so true is expected here even for a
    // start that is then refused.
    runningInStart = IsRunning();
    return allowStart_;
  }
  void OnThreadRun() override {
    ++runs;
    Event* stop = GetStopEvent();
    // A missing event counts as set, so the tests that expect false catch that case too.
    stopWasSetAtRun = stop == nullptr || stop->IsSet();
    inRun.Set();
    if (endBySelf || stop == nullptr) return;
    stop->Wait(kInfinite);
  }
  void OnThreadEnd() override { ++ends; }
};

TEST(TyxThread, RunsStartRunAndEndStepsOnANewThread) {
  ProbeThread t;
  EXPECT_FALSE(t.IsRunning());
  EXPECT_EQ(t.GetThreadId(), 0u);
  ASSERT_TRUE(t.Start());
  EXPECT_EQ(t.starts.load(), 1);
  EXPECT_TRUE(t.IsRunning());
  EXPECT_TRUE(t.runningInStart.load());
  EXPECT_EQ(t.GetThreadId(), t.idSeen.load());
  EXPECT_NE(t.GetThreadId(), CurrentThreadId());
  EXPECT_EQ(t.GetThreadName(), "Probe");

  // Start may return before the run step begins. The flag below is false from the outset, so
  // reading it without this wait would prove nothing.
  ASSERT_TRUE(t.inRun.Wait(5000));
  EXPECT_FALSE(t.stopWasSetAtRun.load());
  EXPECT_TRUE(t.Stop());
  EXPECT_EQ(t.runs.load(), 1);
  EXPECT_EQ(t.ends.load(), 1);
  EXPECT_FALSE(t.IsRunning());
  EXPECT_EQ(t.GetThreadId(), 0u);
}

TEST(TyxThread, StartOnAStartedObjectReturnsTrueWithoutASecondThread) {
  ProbeThread t;
  ASSERT_TRUE(t.Start());
  const std::uint32_t id = t.GetThreadId();
  EXPECT_TRUE(t.Start());
  EXPECT_EQ(t.starts.load(), 1);
  EXPECT_EQ(t.GetThreadId(), id);
}

TEST(TyxThread, AThreadThatEndedByItselfStillCountsAsStartedUntilStop) {
  ProbeThread t;
  t.endBySelf = true;
  ASSERT_TRUE(t.Start());
  // Nothing signals the end of a thread that returns by itself, so this polls for roughly five
  // seconds at least before giving up.
  for (int i = 0; i < 5000 && t.IsRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(t.IsRunning());
  // The ended thread has not been joined, so it is still held and Start creates no other; starts
  // stays at 1 until Stop joins it.
  EXPECT_TRUE(t.Start());
  EXPECT_EQ(t.starts.load(), 1);
  EXPECT_TRUE(t.Stop());
  ASSERT_TRUE(t.Start());
  EXPECT_EQ(t.starts.load(), 2);
}

TEST(TyxThread, ARefusedStartReturnsFalseAfterTheEndStepHasRun) {
  ProbeThread t("Refuser", false);
  EXPECT_FALSE(t.Start());
  // Start waited for the refused thread, so its end step is already done.
  EXPECT_EQ(t.ends.load(), 1);
  EXPECT_EQ(t.runs.load(), 0);
  EXPECT_FALSE(t.IsRunning());
  EXPECT_EQ(t.GetThreadId(), 0u);

  // Back to idle with its events kept; a later start may succeed.
  t.allowStart_ = true;
  ASSERT_TRUE(t.Start());
  EXPECT_EQ(t.starts.load(), 2);
  EXPECT_TRUE(t.Stop());
  // Counts include the refused attempt: two starts and two ends, but one run, because a refusal
  // skips only the run step.
  EXPECT_EQ(t.ends.load(), 2);
  EXPECT_EQ(t.runs.load(), 1);
}

TEST(TyxThread, StopOfANeverStartedObjectReturnsTrueAndDoesNothing) {
  ProbeThread t;
  EXPECT_TRUE(t.Stop());
  EXPECT_TRUE(t.Stop());
  EXPECT_EQ(t.starts.load(), 0);
  EXPECT_EQ(t.ends.load(), 0);
}

TEST(TyxThread, RestartAfterStopRunsANewThreadWithAFreshStopEvent) {
  ProbeThread t;
  for (int round = 1; round <= 3; ++round) {
    // Without the reset, inRun would still be set from the round before, and the wait below could
    // pass before the new run step had looked at its stop event.
    t.inRun.Reset();
    ASSERT_TRUE(t.Start());
    EXPECT_TRUE(t.IsRunning());
    ASSERT_TRUE(t.inRun.Wait(5000));
    EXPECT_FALSE(t.stopWasSetAtRun.load()) << "round " << round;
    EXPECT_TRUE(t.Stop());
    EXPECT_EQ(t.starts.load(), round);
    EXPECT_EQ(t.runs.load(), round);
    EXPECT_EQ(t.ends.load(), round);
  }
}

TEST(TyxThread, SignalStopFromOtherThreadsEndsTheRunStep) {
  ProbeThread t;
  ASSERT_TRUE(t.Start());
  std::vector<std::thread> signallers;
  for (int i = 0; i < 4; ++i) signallers.emplace_back([&] { t.SignalStop(); });
  for (auto& s : signallers) s.join();
  // Stop is not called yet, so the end seen here comes from the signal alone.
  for (int i = 0; i < 5000 && t.IsRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(t.IsRunning());
  EXPECT_EQ(t.ends.load(), 1);
  EXPECT_TRUE(t.Stop());
}

// The signaller keeps calling SignalStop while Start creates the events and Stop releases them,
// which is the overlap eventsLock_ has to order. A signal may also land before the run step waits;
// the step then returns early, and its end step still runs.
TEST(TyxThread, StopRacingSignalStopAndRestartsStaysSound) {
  ProbeThread t;
  std::atomic<bool> done{false};
  std::thread signaller([&] {
    while (!done) t.SignalStop();
  });
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(t.Start());
    EXPECT_TRUE(t.Stop());
  }
  done = true;
  signaller.join();
  EXPECT_EQ(t.ends.load(), t.starts.load());
}

// Counts into a variable owned by the test, which can still be read after the object is deleted.
class CountingThread : public TyxThread {
 public:
  explicit CountingThread(std::atomic<int>& ended) : TyxThread("Counting"), ended_(ended) {}
  ~CountingThread() override { Stop(); }

 protected:
  bool OnThreadStart() override { return true; }
  void OnThreadRun() override { GetStopEvent()->Wait(kInfinite); }
  void OnThreadEnd() override { ++ended_; }

 private:
  std::atomic<int>& ended_;
};

TEST(TyxThread, DestroyingARunningObjectStopsItsThreadFirst) {
  std::atomic<int> ended{0};
  auto* t = new CountingThread(ended);
  ASSERT_TRUE(t->Start());
  EXPECT_EQ(ended.load(), 0);
  delete t;  // returns only after the end step ran
  EXPECT_EQ(ended.load(), 1);
}

// Matches the %X of the log lines: upper case without padding, so 26 becomes 0x1A.
std::string Hex(std::uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", id);
  return text;
}

TEST(TyxThreadLog, StartAndEndLinesCarryTheHexIdAndNameAtLevelTwo) {
  LogCapture log(2);
  ProbeThread t("PollingWorker-7");
  ASSERT_TRUE(t.Start());
  // Must be read before Stop, which sets the id back to 0.
  const std::uint32_t id = t.GetThreadId();
  ASSERT_TRUE(t.Stop());
  const std::string start =
      "<TyxThread::ThreadProxy> <Thread Start. threadID[" + Hex(id) + "] name[PollingWorker-7]>";
  const std::string end =
      "<TyxThread::ThreadProxy> <Thread End. threadID[" + Hex(id) + "] name[PollingWorker-7]>";
  int seen = 0;
  for (const auto& e : log.Entries()) {
    if (e.text == start || e.text == end) {
      EXPECT_EQ(e.verbosity, 2);
      EXPECT_EQ(e.category, "INFO_");
      ++seen;
    }
  }
  EXPECT_EQ(seen, 2);
}

TEST(TyxThreadLog, WritesNoThreadLinesBelowLevelTwo) {
  LogCapture log(1);
  ProbeThread t("Quiet");
  ASSERT_TRUE(t.Start());
  ASSERT_TRUE(t.Stop());
  EXPECT_FALSE(log.Contains("<TyxThread::ThreadProxy>"));
}

}  // namespace
}  // namespace tyxglib
