/*
 * Exercises EthernetCommand on its own, with no device or socket behind it. The tests build
 * commands through both constructors and then play the part of the thread that carries them out by
 * calling Complete themselves, so result and events can be read straight back. The last test also
 * measures how long a wait takes, with limits loose enough for a coarse timer or a busy machine.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "devices/comm/EthernetCommand.h"
#include "foundation/platform/Event.h"

namespace ctyx {
namespace {

TEST(EthernetCommand, OneByteFormCarriesItsByteAndBufferFormCopiesAWriteExpectingOneByte) {
  EthernetCommand read(EthernetCommand::kRead, 16, 1, 0xFF, 2, 280);
  EXPECT_EQ(read.GetKind(), EthernetCommand::kRead);
  EXPECT_EQ(read.GetCommandCode(), 16);
  EXPECT_EQ(read.GetUnitCode(), 1u);
  EXPECT_EQ(read.GetChannel(), 2u);
  EXPECT_EQ(read.GetExpectedReplyLength(), 280);
  ASSERT_EQ(read.GetPayload().GetSize(), 1u);
  EXPECT_EQ(read.GetPayload().GetData()[0], 0xFF);
  // A command nobody has completed reads as failed, with no reply and no events; events exist only
  // once they are asked for.
  EXPECT_TRUE(read.GetReply().IsEmpty());
  EXPECT_FALSE(read.GetResult());
  EXPECT_EQ(read.GetDoneEvent(), nullptr);
  EXPECT_FALSE(read.HasCancelEvent());

  CTyxBuffer payload;
  const std::uint8_t bytes[] = {'X', 'Y', 'Z'};
  payload.Set(bytes, 3);
  EthernetCommand write(22, 1, payload, 0);
  payload.Set(bytes, 1);  // the command holds its own copy
  EXPECT_EQ(write.GetKind(), EthernetCommand::kWrite);
  EXPECT_EQ(write.GetExpectedReplyLength(), 1);
  ASSERT_EQ(write.GetPayload().GetSize(), 3u);
  EXPECT_EQ(write.GetPayload().GetData()[2], 'Z');
}

TEST(EthernetCommand, CompleteStoresTheResultAndSignalsTheDoneEvent) {
  EthernetCommand command(EthernetCommand::kWrite, 87, 1, 0x05, 1, 1);
  command.Complete(true);  // without events: only the result
  EXPECT_TRUE(command.GetResult());
  ASSERT_TRUE(command.CreateDoneEvent());
  tyxglib::Event* done = command.GetDoneEvent();
  ASSERT_TRUE(command.CreateDoneEvent());  // kept, not replaced
  EXPECT_EQ(command.GetDoneEvent(), done);
  EXPECT_FALSE(done->IsSet());
  // A second completion overwrites the first result, here true with false.
  command.Complete(false);
  EXPECT_TRUE(done->IsSet());
  EXPECT_FALSE(command.GetResult());
}

TEST(EthernetCommand, CancelAndWaitSignalsTheCancelEventAndWaitsOnlyWhenAsked) {
  EthernetCommand command(EthernetCommand::kWrite, 87, 1, 0x05, 1, 1);
  command.CancelAndWait(1000);  // no cancel event: nothing to do, no wait
  EXPECT_FALSE(command.IsCancelled());
  ASSERT_TRUE(command.CreateDoneEvent());
  ASSERT_TRUE(command.CreateCancelEvent());

  auto start = std::chrono::steady_clock::now();
  command.CancelAndWait(0);
  EXPECT_TRUE(command.IsCancelled());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));

  start = std::chrono::steady_clock::now();
  command.CancelAndWait(60);  // nobody completes it: the whole time-out
  // The limit is 55 rather than 60 so that a slightly early wake-up passes.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(55));

  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    command.Complete(true);
  });
  start = std::chrono::steady_clock::now();
  command.CancelAndWait(5000);  // ends with the completion
  // Far below the 5000 ms allowed, so only the completion after about 20 ms can have ended the
  // wait.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // The thread uses the command by reference, so it must end before the command does.
  worker.join();
  EXPECT_TRUE(command.GetResult());
}

}  // namespace
}  // namespace ctyx
