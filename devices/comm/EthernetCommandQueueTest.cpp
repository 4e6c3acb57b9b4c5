/*
 * Checks that the queue keeps its order, gives a command to one taker only, and completes whatever
 * it still holds when cleared or destroyed. The done event serves as the probe: once set, it shows
 * that somebody has completed the command. The last test runs several senders against one worker
 * and balances the totals after all threads have joined.
 */
#include "devices/comm/EthernetCommandQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/platform/Event.h"

namespace ctyx {
namespace {

EthernetCommandPtr MakeRead(std::uint8_t code) {
  auto command = std::make_shared<EthernetCommand>(EthernetCommand::kRead, code, 1, 0xFF, 0, 1);
  // The tests dereference the done event directly, so it has to exist before the command is used.
  EXPECT_TRUE(command->CreateDoneEvent());
  return command;
}

TEST(EthernetCommandQueue, HandsCommandsOutFirstInFirstOut) {
  EthernetCommandQueue queue;
  EXPECT_FALSE(queue.Push(nullptr));
  EXPECT_EQ(queue.Pop(), nullptr);
  auto a = MakeRead(1), b = MakeRead(2), c = MakeRead(3);
  ASSERT_TRUE(queue.Push(a));
  ASSERT_TRUE(queue.Push(b));
  ASSERT_TRUE(queue.Push(c));
  EXPECT_EQ(queue.GetCount(), 3u);
  EXPECT_EQ(queue.Pop(), a);
  EXPECT_EQ(queue.Pop(), b);
  EXPECT_EQ(queue.Pop(), c);
  EXPECT_EQ(queue.Pop(), nullptr);
  EXPECT_EQ(queue.GetCount(), 0u);
}

TEST(EthernetCommandQueue, RemovedCommandIsNeverHandedOutAndTakenOneCannotBeRemoved) {
  EthernetCommandQueue queue;
  auto a = MakeRead(1), b = MakeRead(2);
  queue.Push(a);
  queue.Push(b);
  // Takes b from behind a, showing that removal is not limited to the head.
  EXPECT_TRUE(queue.Remove(b.get()));
  EXPECT_FALSE(queue.Remove(b.get()));
  EXPECT_EQ(queue.Pop(), a);
  EXPECT_FALSE(queue.Remove(a.get()));  // the worker has it
  EXPECT_EQ(queue.Pop(), nullptr);
  EXPECT_FALSE(queue.Remove(nullptr));
}

TEST(EthernetCommandQueue, ClearCompletesEveryQueuedCommandWithFalse) {
  auto a = MakeRead(1), b = MakeRead(2);
  a->Complete(true);  // a stale result must not survive
  // Without this reset, the event check after Clear would pass on the signal from the Complete
  // call just above.
  a->GetDoneEvent()->Reset();
  {
    EthernetCommandQueue queue;
    queue.Push(a);
    queue.Push(b);
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0u);
    EXPECT_TRUE(a->GetDoneEvent()->IsSet());
    EXPECT_TRUE(b->GetDoneEvent()->IsSet());
    EXPECT_FALSE(a->GetResult());
    EXPECT_FALSE(b->GetResult());
  }
  // The senders' shares outlive the queue.
  EXPECT_EQ(a.use_count(), 1);
}

TEST(EthernetCommandQueue, DestructionCompletesWhatIsStillQueued) {
  auto a = MakeRead(1);
  auto noEvent = std::make_shared<EthernetCommand>(EthernetCommand::kRead, 2, 1, 0xFF, 0, 1);
  {
    EthernetCommandQueue queue;
    queue.Push(a);
    queue.Push(noEvent);  // a command without events is completed without signalling
  }
  // A zero time-out suffices because the destructor has already signalled by the time the scope
  // ends.
  EXPECT_TRUE(a->GetDoneEvent()->Wait(0));
  EXPECT_FALSE(a->GetResult());
  EXPECT_FALSE(noEvent->GetResult());
}

// Senders push and, half of the time, take their command back while a worker
// pops and completes: each command is either removed or taken, never both.
TEST(EthernetCommandQueue, SenderRemoveAndWorkerPopNeverBothWin) {
  constexpr int kSenders = 4;
  constexpr int kPerSender = 300;
  EthernetCommandQueue queue;
  std::atomic<bool> sendersDone{false};
  std::atomic<int> removed{0};
  std::atomic<int> taken{0};
  std::atomic<int> doubleOwners{0};

  std::thread worker([&] {
    for (;;) {
      EthernetCommandPtr command = queue.Pop();
      if (!command) {
        // The flag is read before the count because a push can land between the empty Pop and this
        // load. Once the flag is set no sender can add more, so a zero count is final; otherwise
        // the loop goes round again and drains the rest.
        if (sendersDone.load()) {
          if (queue.GetCount() == 0) break;
        }
        std::this_thread::yield();
        continue;
      }
      // A done event already set here means the sender removed and completed the same command.
      if (command->GetDoneEvent()->IsSet()) doubleOwners.fetch_add(1);
      command->Complete(true);
      taken.fetch_add(1);
    }
  });

  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s) {
    senders.emplace_back([&, s] {
      for (int i = 0; i < kPerSender; ++i) {
        // The code wraps at 256, so i = 299 gives 43. Repeated codes do no harm, since Remove
        // compares addresses.
        auto command = MakeRead(static_cast<std::uint8_t>(i));
        queue.Push(command);
        // Sender 0 tries to take back even i and sender 1 odd i, which makes 150 attempts for each
        // sender and 600 in all.
        if ((i + s) % 2 == 0) {
          if (queue.Remove(command.get())) {
            if (command->GetDoneEvent()->IsSet()) doubleOwners.fetch_add(1);
            command->Complete(false);
            removed.fetch_add(1);
          } else {
            // Taken by the worker: its completion arrives on the done event.
            EXPECT_TRUE(command->GetDoneEvent()->Wait(5000));
            EXPECT_TRUE(command->GetResult());
          }
        }
        // The sender's share ends here, whoever still holds the other.
      }
    });
  }
  for (auto& t : senders) t.join();
  // Set only after the joins, since the worker treats the flag as a promise that no more pushes
  // follow.
  sendersDone.store(true);
  worker.join();

  EXPECT_EQ(doubleOwners.load(), 0);
  // The sum must be 4 * 300 = 1200: a lost command would lower it and one both removed and taken
  // would raise it. How the total splits depends on thread timing, so only the sum is checked.
  EXPECT_EQ(removed.load() + taken.load(), kSenders * kPerSender);
  EXPECT_EQ(queue.GetCount(), 0u);
}

}  // namespace
}  // namespace ctyx
