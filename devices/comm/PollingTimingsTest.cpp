/*
 * Checks the process-wide polling profile: the values in force at the start, and how nested scopes
 * put the earlier profile back.
 */
#include <gtest/gtest.h>

#include "devices/comm/PollingTimings.h"

namespace ctyx {
namespace {

// Holds only while no other profile is installed, since Get reads values shared by the whole
// process.
TEST(PollingTimings, DefaultsAreTheEnginesFixedWaits) {
  const PollingTimings t = PollingTimings::Get();
  EXPECT_EQ(t.commandWaitMs, 10000u);
  EXPECT_EQ(t.pauseAfterCommandMs, 10u);
  EXPECT_EQ(t.firstWaitMs, 1u);
  EXPECT_EQ(t.failedPollLimit, 3u);
  EXPECT_TRUE(t.stopEndsExchange);
}

TEST(PollingTimings, ScopesInstallAProfileAndRestoreTheOneBefore) {
  {
    PollingTimings::Scope outer{PollingTimings{500, 2, 1, 3, false}};
    EXPECT_EQ(PollingTimings::Get().commandWaitMs, 500u);
    EXPECT_FALSE(PollingTimings::Get().stopEndsExchange);
    {
      // The fifth value is left out and takes its default, true, although the outer profile holds
      // false: a scope replaces the whole profile.
      PollingTimings::Scope inner{PollingTimings{100, 1, 1, 5}};
      EXPECT_EQ(PollingTimings::Get().commandWaitMs, 100u);
      EXPECT_EQ(PollingTimings::Get().failedPollLimit, 5u);
    }
    EXPECT_EQ(PollingTimings::Get().commandWaitMs, 500u);
    EXPECT_EQ(PollingTimings::Get().pauseAfterCommandMs, 2u);
  }
  EXPECT_EQ(PollingTimings::Get().commandWaitMs, PollingTimings::Defaults().commandWaitMs);
  EXPECT_EQ(PollingTimings::Get().failedPollLimit, 3u);
  EXPECT_TRUE(PollingTimings::Get().stopEndsExchange);
}

}  // namespace
}  // namespace ctyx
