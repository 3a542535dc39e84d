#include "host/clock.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/host.h"
#include "host/machine.h"
#include "host/testing.h"

namespace {

using host::testing::Options;

// The window's pacing of a loop that polls and waits a millisecond each pass (the room
// editor's teleporter-target blink), with the program taking no real time: 255 passes
// still owe 255 ms (the polls' quanta lie inside the delays), and the program sleeps once
// a pacing sleep's worth is owed, not at every pass.
TEST(Clock, ShortDelaysArePacedAtTheirRateAndSleptInOnePiece) {
  using namespace host::machine;
  const double now = 1000;
  double pace = now, lastDelay = -1e9;
  int sleeps = 0, firstSleep = 0;
  for (int pass = 1; pass <= 255; ++pass) {
    pace = NextPaceDeadline(pace, now);  // the pass's key poll
    lastDelay = NextDelayDeadline(lastDelay, now, 1);
    pace = std::max(pace, lastDelay);
    if (WorthSleeping(pace, now)) {
      if (sleeps++ == 0) firstSleep = pass;
    }
  }
  EXPECT_DOUBLE_EQ(lastDelay, now - 4 + 255);
  EXPECT_DOUBLE_EQ(pace, lastDelay);
  EXPECT_EQ(firstSleep, 38) << "33.3 ms owed, from 4 ms of catching up";
  // A program busy for longer than the catching up starts owing afresh from now.
  EXPECT_DOUBLE_EQ(NextDelayDeadline(now - 4 + 255, now + 400, 1), now + 400 - 4 + 1);
}

TEST(Clock, TicksCountFromMidnightOfTheClock) {
  Options o;
  o.clock = {2024, 6, 1, 12, 0, 0};
  host::testing::StartHeadless(o);
  EXPECT_EQ(host::BiosTicks(), static_cast<std::uint32_t>(12 * 3600 * host::kTicksPerSecond));
  host::Delay(1000);
  EXPECT_EQ(host::BiosTicks(), static_cast<std::uint32_t>(43201 * host::kTicksPerSecond));
}

TEST(Clock, MidnightWrapsTicksAndDate) {
  Options o;
  o.clock = {2023, 12, 31, 23, 59, 59};
  host::testing::StartHeadless(o);
  EXPECT_GT(host::BiosTicks(), host::kTicksPerDay - 20);
  host::Delay(1500);
  EXPECT_LT(host::BiosTicks(), 20u);
  host::DateTime now = host::ClockNow();
  EXPECT_EQ(now.year, 2024);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.hour * 3600 + now.minute * 60 + now.second, 0);
}

TEST(Clock, VirtualTimeMovesByDelaysPollsAndWaitsForKeys) {
  double start = host::MonotonicMs();
  host::Delay(0);
  EXPECT_EQ(host::MonotonicMs(), start);
  host::Delay(125);
  EXPECT_EQ(host::MonotonicMs(), start + 125);
  for (int i = 0; i < 4000; ++i) host::KeyAvailable();
  EXPECT_DOUBLE_EQ(host::MonotonicMs(), start + 125 + 1000);
  // A pass that reads the mouse and the keyboard counts once; the mouse alone counts too.
  int x, y, b;
  for (int i = 0; i < 4; ++i) {
    host::MouseGetState(x, y, b);
    host::KeyAvailable();
  }
  EXPECT_DOUBLE_EQ(host::MonotonicMs(), start + 1126);
  for (int i = 0; i < 5; ++i) host::MouseGetState(x, y, b);  // the first goes with the keys
  EXPECT_DOUBLE_EQ(host::MonotonicMs(), start + 1127);
  // Waiting for a key jumps to it.
  host::testing::Feed("wait 5000\nkey a\n");
  EXPECT_EQ(host::ReadKey(), 0x1E61);
  EXPECT_NEAR(host::MonotonicMs(), start + 1127 + 5000, 0.5);
}

TEST(Clock, FedEventsHappenWhenTheirTimeHasCome) {
  host::testing::Feed("wait 100\nkey a\nwait 100\nkey b\n");
  host::Delay(99);
  EXPECT_FALSE(host::KeyAvailable());
  host::Delay(1);
  EXPECT_TRUE(host::KeyAvailable());
  EXPECT_EQ(host::testing::KeysWaiting(), 1);
  host::Delay(100);
  EXPECT_EQ(host::testing::KeysWaiting(), 2);
}

TEST(Clock, SeedAndClockOptions) {
  std::uint32_t seed = 0;
  Options o;
  o.haveSeed = false;
  host::testing::StartHeadless(o);
  EXPECT_FALSE(host::SeedOption(seed));
  o.haveSeed = true;
  o.seed = 4711;
  host::testing::StartHeadless(o);
  ASSERT_TRUE(host::SeedOption(seed));
  EXPECT_EQ(seed, 4711u);
}

TEST(Clock, AProgramPollingForeverIsStoppedAfterTheTimeLimit) {
  Options o;
  o.maxVirtualMs = 60'000;
  host::testing::StartHeadless(o);
  EXPECT_EQ(host::testing::ExitCodeOf([] {
              for (;;) host::KeyAvailable();
            }),
            0);
  EXPECT_GE(host::MonotonicMs(), 60'000);
}

}  // namespace
