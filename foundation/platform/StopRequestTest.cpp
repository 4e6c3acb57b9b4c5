/*
 * Raises real signals in the test process: the first becomes a pending request, a second ends the
 * process, and a previous or ignoring disposition outlasts install and uninstall. The request and
 * the handlers are process-wide, so the fixture resets both, and tests that change SIGINT
 * themselves put it back at their end.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>

#include "foundation/platform/StopRequest.h"

namespace {

class StopRequestTest : public ::testing::Test {
 protected:
  // A request left pending would make the next caught signal count as a second one and kill the
  // test program.
  void SetUp() override { tyxglib::ClearStopRequest(); }
  void TearDown() override {
    tyxglib::UninstallStopRequestHandler();
    tyxglib::ClearStopRequest();
  }
};

struct SignalCase {
  int signalNumber;
  const char* name;
};

class StopRequestSignalTest : public StopRequestTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(StopRequestSignalTest, ASignalBecomesAPendingRequestNamedAfterIt) {
  ASSERT_TRUE(tyxglib::InstallStopRequestHandler());
  EXPECT_FALSE(tyxglib::IsStopRequested());
  EXPECT_STREQ(tyxglib::GetStopRequestName(), "");

  ASSERT_EQ(raise(GetParam().signalNumber), 0);  // the process survives it
  EXPECT_TRUE(tyxglib::IsStopRequested());
  EXPECT_STREQ(tyxglib::GetStopRequestName(), GetParam().name);

  tyxglib::ClearStopRequest();
  EXPECT_FALSE(tyxglib::IsStopRequested());
}

INSTANTIATE_TEST_SUITE_P(Signals, StopRequestSignalTest,
                         ::testing::Values(SignalCase{SIGINT, "SIGINT"}, SignalCase{SIGTERM, "SIGTERM"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StopRequestTest, ASecondRequestEndsTheProcessAsWithoutTheHandler) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The first raise stores SIGTERM; the second finds it stored, so the handler sets the default
  // action and raises again. Reaching exit(0) would mean the process survived, which the predicate
  // rejects.
  EXPECT_EXIT(
      {
        tyxglib::InstallStopRequestHandler();
        raise(SIGTERM);
        raise(SIGTERM);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

TEST_F(StopRequestTest, UninstallPutsThePreviousHandlerBack) {
  // Static, so that the lambda can set it without a capture; a capturing lambda would not convert
  // to a handler pointer.
  static volatile sig_atomic_t seen = 0;
  struct sigaction own {};
  own.sa_handler = [](int) { seen = 1; };
  sigemptyset(&own.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGINT, &own, &before), 0);

  ASSERT_TRUE(tyxglib::InstallStopRequestHandler());
  EXPECT_TRUE(tyxglib::InstallStopRequestHandler());  // a second install changes nothing
  tyxglib::UninstallStopRequestHandler();
  raise(SIGINT);
  EXPECT_EQ(seen, 1);
  EXPECT_FALSE(tyxglib::IsStopRequested());

  sigaction(SIGINT, &before, nullptr);
}

TEST_F(StopRequestTest, ASignalTheProcessIgnoresStaysIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGINT, &ignore, &before), 0);

  ASSERT_TRUE(tyxglib::InstallStopRequestHandler());
  raise(SIGINT);
  EXPECT_FALSE(tyxglib::IsStopRequested());
  // The ignored SIGINT stored nothing, so this counts as a first request, not a fatal second one.
  raise(SIGTERM);  // still caught
  EXPECT_STREQ(tyxglib::GetStopRequestName(), "SIGTERM");
  tyxglib::UninstallStopRequestHandler();

  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  sigaction(SIGINT, &before, nullptr);
}

}  // namespace
