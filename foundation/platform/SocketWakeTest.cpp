#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "foundation/platform/Socket.h"
#include "testing/LoopbackTestAddress.h"

namespace tyxglib {
namespace {

using Steady = std::chrono::steady_clock;

std::int64_t MsSince(Steady::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start).count();
}

// CPU time of the calling thread, in milliseconds.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A connected pair on this process's loopback address.
struct Pair {
  Socket listener, client, server;
  bool Connect() {
    SocketAddress at{InetAddr(tessaly::testing::OwnLoopbackAddress().c_str()), 0};
    if (listener.Create(SocketKind::kTcp) != 0 || listener.Bind(at) != 0 || listener.Listen() != 0 ||
        listener.LocalAddress(at) != 0 || client.Create(SocketKind::kTcp) != 0 || client.Connect(at, 2000) != 0) {
      return false;
    }
    return listener.Accept(server) == 0;
  }
};

TEST(SocketWake, ARaiseIsTakenOnceHoweverOftenItCame) {
  SocketWake wake;
  EXPECT_FALSE(wake.IsRaised());
  EXPECT_FALSE(wake.Take());
  wake.Raise();
  wake.Raise();
  EXPECT_TRUE(wake.IsRaised());
  EXPECT_TRUE(wake.Take());
  EXPECT_FALSE(wake.Take());

  // Raised before the wait: it ends at once; taken by it: the next waits out its time-out.
  wake.Raise();
  bool woken = false, quiet = false;
  auto start = Steady::now();
  ASSERT_EQ(WaitForWake(wake, nullptr, 5000, woken, quiet), 0);
  EXPECT_TRUE(woken);
  EXPECT_LT(MsSince(start), 1000);
  start = Steady::now();
  ASSERT_EQ(WaitForWake(wake, nullptr, 30, woken, quiet), 0);
  EXPECT_FALSE(woken);
  EXPECT_GE(MsSince(start), 30);
}

TEST(SocketWake, ARaiseFromAnotherThreadEndsTheWaitAtOnceAndNoRaiseIsLost) {
  Pair pair;
  ASSERT_TRUE(pair.Connect());
  SocketWake wake;
  constexpr int kRounds = 200;
  std::atomic<int> taken{0};
  std::atomic<bool> done{false};
  // Every raise is met by a wake of the waiter, however the two interleave.
  std::thread waiter([&] {
    while (taken.load() < kRounds) {
      bool woken = false, quiet = false;
      if (WaitForWake(wake, &pair.client, 5000, woken, quiet) != 0) break;
      if (woken) taken.fetch_add(1);
      if (!woken) break;  // a raise was lost: 5 s went by
    }
    done.store(true);
  });
  for (int i = 0; i < kRounds && !done.load(); ++i) {
    const int before = taken.load();
    wake.Raise();
    const auto until = Steady::now() + std::chrono::seconds(2);
    while (taken.load() == before && Steady::now() < until && !done.load()) std::this_thread::yield();
  }
  waiter.join();
  EXPECT_EQ(taken.load(), kRounds);
}

// What arrives on the watched socket marks it as not quiet and never ends the
// wait: only the wake or the time-out does, and the wait does not spin on a
// socket that stays readable.
struct ArrivalCase {
  const char* name;
  bool send;   // the peer sends a byte
  bool close;  // the peer ends the connection
};

class SocketWakeArrivalTest : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(SocketWakeArrivalTest, SomethingArrivingOnTheSocketEndsOnlyItsQuiet) {
  const ArrivalCase& c = GetParam();
  Pair pair;
  ASSERT_TRUE(pair.Connect());
  SocketWake wake;
  std::thread peer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::uint8_t byte = 0x55;
    if (c.send) {
      EXPECT_EQ(pair.server.Send(&byte, 1), 0);
    }
    if (c.close) pair.server.Close();
  });
  bool woken = true, quiet = false;
  const double cpu = ThreadCpuMs();
  const auto start = Steady::now();
  ASSERT_EQ(WaitForWake(wake, &pair.client, 200, woken, quiet), 0);
  const std::int64_t took = MsSince(start);
  peer.join();
  EXPECT_FALSE(woken);
  EXPECT_EQ(quiet, !c.send && !c.close);
  EXPECT_GE(took, 200);
  EXPECT_LT(ThreadCpuMs() - cpu, 100.0) << "the wait must sleep, not spin";

  // The wake still ends the next wait at once, the readable socket notwithstanding.
  wake.Raise();
  ASSERT_EQ(WaitForWake(wake, &pair.client, 5000, woken, quiet), 0);
  EXPECT_TRUE(woken);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, SocketWakeArrivalTest,
                         ::testing::Values(ArrivalCase{"Nothing", false, false}, ArrivalCase{"Data", true, false},
                                           ArrivalCase{"EndOfConnection", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tyxglib
