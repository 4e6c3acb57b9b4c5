/*
 * Checks the reset rules of single events, the waits on several events and the behaviour of both
 * under many threads. The single-threaded cases wait with a time-out of 0 to read the state
 * without blocking, while the timed ones measure with a steady clock. The concurrency cases count
 * sets and takes in atomics and compare them, some only after the threads are joined. Events are
 * declared before the threads that use them and outlive their waits through those joins.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "foundation/platform/Event.h"

namespace tyxglib {
namespace {

using Steady = std::chrono::steady_clock;

// The cast drops fractions, so a wait of 39.9 ms counts as 39 and fails a check for at least 40.
std::int64_t MsSince(Steady::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start).count();
}

struct ResetCase {
  const char* name;
  bool manual;
  bool initiallySet;
  bool firstWait;   // result of Wait(0)
  bool secondWait;  // result of a second Wait(0)
};

class EventResetTest : public ::testing::TestWithParam<ResetCase> {};

// The first two waits show whether the initial state survives a wait. After the double Set an
// auto-reset event lets one wait through and refuses the next, since the state is a flag and not a
// count; a manual one passes both until Reset.
TEST_P(EventResetTest, WaitConsumesOnlyAnAutoResetEvent) {
  const ResetCase& c = GetParam();
  Event e(c.manual, c.initiallySet);
  EXPECT_EQ(e.IsManualReset(), c.manual);
  EXPECT_EQ(e.IsSet(), c.initiallySet);
  EXPECT_EQ(e.Wait(0), c.firstWait);
  EXPECT_EQ(e.Wait(0), c.secondWait);
  e.Set();
  e.Set();  // a second Set of a set event adds nothing
  EXPECT_TRUE(e.Wait(0));
  EXPECT_EQ(e.Wait(0), c.manual);
  e.Reset();
  EXPECT_FALSE(e.IsSet());
  EXPECT_FALSE(e.Wait(0));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EventResetTest,
                         ::testing::Values(ResetCase{"ManualClear", true, false, false, false},
                                           ResetCase{"ManualSet", true, true, true, true},
                                           ResetCase{"AutoClear", false, false, false, false},
                                           ResetCase{"AutoSet", false, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lower bound is exact, while the upper one leaves room for a slow scheduler.
TEST(EventWait, TimesOutAfterItsTimeoutAndNotBefore) {
  Event e(true);
  const auto start = Steady::now();
  EXPECT_FALSE(e.Wait(40));
  const auto waited = MsSince(start);
  EXPECT_GE(waited, 40);
  EXPECT_LT(waited, 2000);
}

// The order of the threads does not matter: a Set that came before the wait would stay in the
// event until the wait takes it.
TEST(EventWait, ReturnsAsSoonAsAnotherThreadSetsIt) {
  Event e(false);
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    e.Set();
  });
  const auto start = Steady::now();
  EXPECT_TRUE(e.Wait(kInfinite));
  EXPECT_LT(MsSince(start), 5000);
  EXPECT_FALSE(e.IsSet());  // the wait took it
  setter.join();
}

// No thread needs to be waiting yet when Set runs. The event stays set, so a late starter passes
// at once.
TEST(EventWait, ManualSetReleasesEveryWaiter) {
  Event go(true);
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 8; ++i) {
    waiters.emplace_back([&] {
      if (go.Wait(kInfinite)) ++released;
    });
  }
  go.Set();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released.load(), 8);
  EXPECT_TRUE(go.IsSet());
}

TEST(WaitForEvents, FailsAtOnceOnAnEmptyListOrANullEvent) {
  Event a(true, true);
  const auto start = Steady::now();
  EXPECT_EQ(WaitForEvents(nullptr, 1, kInfinite), kWaitFailed);
  EXPECT_EQ(WaitForEvents({}, kInfinite), kWaitFailed);
  // The set event comes first here, yet the call must fail: the whole list is checked for null
  // before any event is taken.
  EXPECT_EQ(WaitForEvents({&a, nullptr}, kInfinite), kWaitFailed);
  EXPECT_EQ(WaitForEvents({nullptr, &a}, kInfinite), kWaitFailed);
  EXPECT_LT(MsSince(start), 1000);
  EXPECT_TRUE(a.IsSet());  // a failed wait consumes nothing
}

TEST(WaitForEvents, TimesOutWhenNoneIsSet) {
  Event a(true);
  Event b(false);
  EXPECT_EQ(WaitForEvents({&a, &b}, 0), kWaitTimeout);
  const auto start = Steady::now();
  EXPECT_EQ(WaitForEvents({&a, &b}, 30), kWaitTimeout);
  EXPECT_GE(MsSince(start), 30);
}

TEST(WaitForEvents, ReturnsTheLowestSetIndexAndConsumesOnlyThatEvent) {
  Event stop(true);
  Event autoA(false);
  Event autoB(false);
  Event manual(true);
  Event* list[] = {&stop, &autoA, &autoB, &manual};

  // Set in the reverse of list order, so the result 1 shows that position decides and not which
  // event was set first.
  autoB.Set();
  autoA.Set();
  manual.Set();
  EXPECT_EQ(WaitForEvents(list, 4, 0), 1);
  EXPECT_FALSE(autoA.IsSet());
  EXPECT_TRUE(autoB.IsSet());  // not returned, so not consumed
  EXPECT_EQ(WaitForEvents(list, 4, 0), 2);
  EXPECT_FALSE(autoB.IsSet());
  EXPECT_EQ(WaitForEvents(list, 4, 0), 3);
  EXPECT_EQ(WaitForEvents(list, 4, 0), 3);  // manual stays set

  autoA.Set();
  stop.Set();
  EXPECT_EQ(WaitForEvents(list, 4, 0), 0);
  EXPECT_TRUE(autoA.IsSet());  // the stop event wins and the command event waits for the next round
}

TEST(WaitForEvents, WakesOnTheEventAnotherThreadSets) {
  Event a(false);
  Event b(false);
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    b.Set();
  });
  // The finite time-out turns a lost wake-up into a failed check instead of a hang.
  EXPECT_EQ(WaitForEvents({&a, &b}, 5000), 1);
  EXPECT_FALSE(b.IsSet());
  setter.join();
}

// Taking a at index 0 also clears it at index 1, so the second call moves on to b at index 2 and
// the third finds nothing.
TEST(WaitForEvents, ListingAnEventTwiceConsumesItOnce) {
  Event a(false, true);
  Event b(false, true);
  EXPECT_EQ(WaitForEvents({&a, &a, &b}, 0), 0);
  EXPECT_EQ(WaitForEvents({&a, &a, &b}, 0), 2);
  EXPECT_EQ(WaitForEvents({&a, &a, &b}, 0), kWaitTimeout);
}

// Each Set of an auto-reset event lets exactly one of many waiters through:
// the producer sets again only after a waiter has taken the previous one.
TEST(EventConcurrency, EachAutoResetSetReleasesExactlyOneWaiter) {
  constexpr int kWaiters = 8;
  constexpr int kSets = 2000;
  Event work(false);
  Event stop(true);
  std::atomic<int> taken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < kWaiters; ++i) {
    waiters.emplace_back([&] {
      for (;;) {
        // stop comes first in the list, so it wins even when work is set at the same moment.
        const int r = WaitForEvents({&stop, &work}, kInfinite);
        if (r == 0) return;
        ASSERT_EQ(r, 1);
        ++taken;
      }
    });
  }
  for (int i = 0; i < kSets; ++i) {
    work.Set();
    const auto deadline = Steady::now() + std::chrono::seconds(10);
    while (taken.load() <= i && Steady::now() < deadline) std::this_thread::yield();
    // A smaller count means a lost wake-up, a larger one a Set that let two waiters through.
    // Waiting for the count before the next Set matters, because two Sets in a row would merge
    // into one.
    ASSERT_EQ(taken.load(), i + 1);
  }
  stop.Set();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(taken.load(), kSets);
  EXPECT_FALSE(work.IsSet());
}

// Many setters and waiters on overlapping lists with time-outs: every wait
// ends with a valid result, a manual stop event ends them all, and nothing
// is consumed twice (each auto event taken was set at least as often).
TEST(EventConcurrency, ManyThreadsSettingAndWaitingOnOverlappingListsStayConsistent) {
  constexpr int kEvents = 6;
  constexpr int kThreads = 6;
  std::vector<std::unique_ptr<Event>> events;
  // Events 0 and 3 are manual; 1, 2, 4 and 5 reset themselves.
  for (int i = 0; i < kEvents; ++i) events.push_back(std::make_unique<Event>(i % 3 == 0));
  Event stop(true);
  std::atomic<int> sets[kEvents] = {};
  std::atomic<int> takes[kEvents] = {};
  std::atomic<bool> bad{false};

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {  // setter
      std::mt19937 random(t);
      for (int n = 0; n < 20000; ++n) {
        const int i = static_cast<int>(random() % kEvents);
        // Counted before the Set, so that the count is never behind the takes it allows.
        ++sets[i];
        events[i]->Set();
        if (random() % 7 == 0) events[i]->Reset();
      }
    });
    threads.emplace_back([&, t] {  // waiter on a window of the events, stop first
      std::mt19937 random(100 + t);
      // The windows wrap around and overlap: thread 4 watches events 4, 5 and 0.
      Event* list[4] = {&stop, events[t % kEvents].get(), events[(t + 1) % kEvents].get(),
                        events[(t + 2) % kEvents].get()};
      for (;;) {
        // Time-outs of 0, 1 and 2 ms mix plain polls with short blocking waits that often expire
        // while a Set is under way.
        const int r = WaitForEvents(list, 4, random() % 3);
        if (r == 0) return;
        if (r == kWaitTimeout) continue;
        if (r < 1 || r > 3) {
          bad = true;
          return;
        }
        // Turns the list position back into an event number, less one for stop: thread 4 with
        // result 3 gives (4 + 3 - 1) % 6 = 0.
        const int index = (t + r - 1) % kEvents;
        if (!events[index]->IsManualReset()) ++takes[index];
      }
    });
  }
  // Setters sit at even positions and waiters at odd ones. The setters finish before stop is set,
  // so the waiters stay active for all of the sets.
  for (int t = 0; t < kThreads; ++t) threads[2 * t].join();
  stop.Set();
  for (int t = 0; t < kThreads; ++t) threads[2 * t + 1].join();
  EXPECT_FALSE(bad.load());
  for (int i = 0; i < kEvents; ++i) {
    if (!events[i]->IsManualReset()) {
      // Not an equality, since a Set on an event already set adds nothing and a Reset can discard
      // one.
      EXPECT_LE(takes[i].load(), sets[i].load()) << "event " << i;
    }
  }
}

}  // namespace
}  // namespace tyxglib
