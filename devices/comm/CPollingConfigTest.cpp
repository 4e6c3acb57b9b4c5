/*
 * Checks the polling table through its public interface: the defaults of each kind, kinds without
 * a row, setters, derived values, copying and replacement while other threads read. The expected
 * defaults and ExpectRow are shared by several tests, so a change to the constructor's rows must
 * be matched in that table. The value tests use local tables. The threaded test changes the
 * process-wide instance and puts the saved rows back, and the start-up check runs in a process of
 * its own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "devices/comm/CPollingConfig.h"

namespace ctyx {
namespace {

struct RowCase {
  DeviceType type;
  CDevicePollingSetting expected;
};

// The first two entries are also used by index, as the kinds that a setter test leaves alone, so
// add new entries behind them.
const RowCase kDefaults[] = {
    {DT_GNX, CDevicePollingSetting(3600, 50, 1000, 3)},
    {DT_ZSN, CDevicePollingSetting(3600, 2000, 1000, 3)},
    {DT_ZQ, CDevicePollingSetting(3600, 1000, 1000, 3)},
    {DT_QH, CDevicePollingSetting(3600, 1000, 1000, 3)},
    // No row: every getter gives the plain row's default.
    {DT_Unknown, CDevicePollingSetting()},
    {static_cast<DeviceType>(255), CDevicePollingSetting()},
};

void ExpectRow(const CPollingConfig& config, const RowCase& c) {
  SCOPED_TRACE(static_cast<int>(c.type));
  EXPECT_EQ(config.GetBasicInfoPollingInterval(c.type), c.expected.GetBasicInfoPollingInterval());
  EXPECT_EQ(config.GetStatusPollingInterval(c.type), c.expected.GetStatusPollingInterval());
  EXPECT_EQ(config.GetWaitResponseTimeout(c.type), c.expected.GetWaitResponseTimeout());
  EXPECT_EQ(config.GetRequestRetryCount(c.type), c.expected.GetRequestRetryCount());
  // Starts with values that differ from the default rows, so a Get that wrote nothing would fail
  // for them.
  CDevicePollingSetting row(1, 2, 3, 4);
  config.Get(c.type, row);
  EXPECT_EQ(row, c.expected);
}

TEST(CDevicePollingSetting, PlainRowHasTheGeneralDefaults) {
  CDevicePollingSetting row;
  EXPECT_EQ(row.GetBasicInfoPollingInterval(), 3600u);
  EXPECT_EQ(row.GetStatusPollingInterval(), 1000u);
  EXPECT_EQ(row.GetWaitResponseTimeout(), 1000u);
  EXPECT_EQ(row.GetRequestRetryCount(), 3u);
  CDevicePollingSetting given(1, 2, 3, 4);
  EXPECT_EQ(given.GetBasicInfoPollingInterval(), 1u);
  EXPECT_EQ(given.GetStatusPollingInterval(), 2u);
  EXPECT_EQ(given.GetWaitResponseTimeout(), 3u);
  EXPECT_EQ(given.GetRequestRetryCount(), 4u);
  row = given;
  EXPECT_EQ(row, given);
}

TEST(CPollingConfig, FreshConfigurationHasThePerKindDefaults) {
  CPollingConfig config;
  for (const RowCase& c : kDefaults) ExpectRow(config, c);
}

// Returns a bool instead of using EXPECT, because the result has to leave the child process as its
// exit code.
bool InstanceHasDefaults() {
  CDevicePollingSetting row;
  for (const RowCase& c : kDefaults) {
    CPollingConfig::GetInstance().Get(c.type, row);
    if (!(row == c.expected)) return false;
  }
  return true;
}

// Checked in a fresh process (the death-test child re-runs only this test), so
// that what other tests install cannot hide a wrong static table.
TEST(CPollingConfigDeathTest, ProcessWideInstanceStartsWithTheDefaults) {
  // The threadsafe style runs the test binary again for the child; a plain fork would inherit
  // whatever earlier tests left in the instance.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EQ(&CPollingConfig::GetInstance(), &CPollingConfig::GetInstance());
  EXPECT_EXIT(std::exit(InstanceHasDefaults() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(CPollingConfig, KindWithoutRowIgnoresSetters) {
  CPollingConfig config;
  config.SetStatusPollingInterval(DT_Unknown, 7);
  config.SetBasicInfoPollingInterval(DT_Unknown, 7);
  config.SetWaitResponseTimeout(DT_Unknown, 7);
  config.SetRequestRetryCount(DT_Unknown, 7);
  config.Set(static_cast<DeviceType>(99), CDevicePollingSetting(7, 7, 7, 7));
  // The real rows are compared too, so a setter that wrote to a neighbouring row would show.
  for (const RowCase& c : kDefaults) ExpectRow(config, c);
}

TEST(CPollingConfig, SettersChangeOnlyTheirKindAndStoreValuesAsGiven) {
  CPollingConfig config;
  // 0 and 0xFFFFFFFF are the values that a clamp in a setter would alter.
  config.SetStatusPollingInterval(DT_ZQ, 0);
  config.SetRequestRetryCount(DT_ZQ, 0xFFFFFFFFu);
  config.SetWaitResponseTimeout(DT_ZQ, 5);
  config.SetBasicInfoPollingInterval(DT_ZQ, 0);
  config.Set(DT_QH, CDevicePollingSetting(10, 20, 30, 40));
  ExpectRow(config, {DT_ZQ, CDevicePollingSetting(0, 0, 5, 0xFFFFFFFFu)});
  ExpectRow(config, {DT_QH, CDevicePollingSetting(10, 20, 30, 40)});
  ExpectRow(config, kDefaults[0]);
  ExpectRow(config, kDefaults[1]);
}

TEST(CPollingConfig, ZeroStatusIntervalIsUsedAsOneMillisecondAndAttemptsNeverWrap) {
  CPollingConfig config;
  config.SetStatusPollingInterval(DT_GNX, 0);
  EXPECT_EQ(config.GetStatusPollingInterval(DT_GNX), 0u);
  EXPECT_EQ(config.GetEffectiveStatusPollingInterval(DT_GNX), 1u);
  EXPECT_EQ(config.GetEffectiveStatusPollingInterval(DT_ZSN), 2000u);

  EXPECT_EQ(config.GetRequestAttemptCount(DT_GNX), 4u);
  config.SetRequestRetryCount(DT_GNX, 0);
  EXPECT_EQ(config.GetRequestAttemptCount(DT_GNX), 1u);
  config.SetRequestRetryCount(DT_GNX, 0xFFFFFFFFu);
  EXPECT_EQ(config.GetRequestAttemptCount(DT_GNX), 0xFFFFFFFFu);
  // This kind has no row, so the changes to DT_GNX do not reach it and 3 retries plus the first
  // attempt give 4.
  EXPECT_EQ(config.GetRequestAttemptCount(DT_Unknown), 4u);
}

TEST(CPollingConfig, AssignmentCopiesAllSixteenValues) {
  CPollingConfig source;
  std::uint32_t v = 1;
  // The kinds get 1 to 4, 5 to 8, 9 to 12 and 13 to 16; no two fields share a value, so a copy to
  // the wrong place shows.
  for (DeviceType t : {DT_GNX, DT_ZSN, DT_ZQ, DT_QH}) {
    source.Set(t, CDevicePollingSetting(v, v + 1, v + 2, v + 3));
    v += 4;
  }
  CPollingConfig target;
  target = source;
  CPollingConfig constructed(source);
  v = 1;
  for (DeviceType t : {DT_GNX, DT_ZSN, DT_ZQ, DT_QH}) {
    ExpectRow(target, {t, CDevicePollingSetting(v, v + 1, v + 2, v + 3)});
    ExpectRow(constructed, {t, CDevicePollingSetting(v, v + 1, v + 2, v + 3)});
    v += 4;
  }
  // The reference names the same object, so the next assignment takes the self-assignment path.
  CPollingConfig& alias = target;
  target = alias;
  ExpectRow(target, {DT_GNX, CDevicePollingSetting(1, 2, 3, 4)});
}

TEST(CPollingConfig, InstallingATableWhileReadersRunNeverTearsARow) {
  CPollingConfig& instance = CPollingConfig::GetInstance();
  const CPollingConfig saved = instance;
  CPollingConfig a, b;
  for (DeviceType t : {DT_GNX, DT_ZSN, DT_ZQ, DT_QH}) {
    a.Set(t, CDevicePollingSetting(1, 1, 1, 1));
    b.Set(t, CDevicePollingSetting(2, 2, 2, 2));
  }
  // Must come before the readers start: the default row has unequal fields (3600, 1000, 1000, 3)
  // and would be counted as torn.
  instance = a;
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        CDevicePollingSetting row;
        instance.Get(DT_ZQ, row);
        const std::uint32_t x = row.GetBasicInfoPollingInterval();
        // Each of the two tables has four equal fields per row, so a row with differing fields is
        // a mix of both.
        if (row.GetStatusPollingInterval() != x || row.GetWaitResponseTimeout() != x ||
            row.GetRequestRetryCount() != x)
          ++torn;
      }
    });
  }
  // Even rounds install b and odd rounds a, so each round, the first included, changes the values
  // the readers see.
  for (int i = 0; i < 2000; ++i) instance = (i % 2) ? a : b;
  stop = true;
  // The readers use this function's locals by reference, so they must end before it returns;
  // joining also comes before the restore, whose row would count as torn.
  for (auto& t : readers) t.join();
  instance = saved;
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace ctyx
