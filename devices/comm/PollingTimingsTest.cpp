#include <gtest/gtest.h>

#include "devices/comm/PollingTimings.h"

namespace ctyx {
namespace {

TEST(PollingTimings, DefaultsAreTheEnginesFixedWaits) {
  const PollingTimings t = PollingTimings::Get();
  EXPECT_EQ(t.commandWaitMs, 10000u);
  EXPECT_EQ(t.pauseAfterCommandMs, 10u);
  EXPECT_EQ(t.firstWaitMs, 1u);
  EXPECT_EQ(t.failedPollLimit, 3u);
}

TEST(PollingTimings, ScopesInstallAProfileAndRestoreTheOneBefore) {
  {
    PollingTimings::Scope outer{PollingTimings{500, 2, 1, 3}};
    EXPECT_EQ(PollingTimings::Get().commandWaitMs, 500u);
    {
      PollingTimings::Scope inner{PollingTimings{100, 1, 1, 5}};
      EXPECT_EQ(PollingTimings::Get().commandWaitMs, 100u);
      EXPECT_EQ(PollingTimings::Get().failedPollLimit, 5u);
    }
    EXPECT_EQ(PollingTimings::Get().commandWaitMs, 500u);
    EXPECT_EQ(PollingTimings::Get().pauseAfterCommandMs, 2u);
  }
  EXPECT_EQ(PollingTimings::Get().commandWaitMs, PollingTimings::Defaults().commandWaitMs);
  EXPECT_EQ(PollingTimings::Get().failedPollLimit, 3u);
}

}  // namespace
}  // namespace ctyx
