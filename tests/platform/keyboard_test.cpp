/*
 * Drives the keyboard and delay functions on the headless host, where keys come from PushKey or
 * from script lines given to Feed and leave as 16-bit words through ReadKey. The timing tests read
 * host::MonotonicMs before and after a call and compare the two. The first test needs an empty key
 * queue at its start.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host.h"
#include "host/testing.h"

namespace {

TEST(Keyboard, KeyPressedLeavesTheKeyForReadKey) {
  EXPECT_FALSE(KeyPressed());
  host::testing::PushKey(Key::kReturn);
  host::testing::PushKey(0x1E61);
  EXPECT_TRUE(KeyPressed());
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), Key::kReturn);
  EXPECT_EQ(ReadKey(), 0x1E61);
  EXPECT_FALSE(KeyPressed());
}

TEST(Keyboard, ScriptedKeysArriveAsKeyWords) {
  struct Case {
    const char* key;
    std::uint16_t word;
  };
  // The high byte of a word is the scan code and the low byte the character: "a" is 0x1E and 0x61.
  // The scan codes of z and Y are those of a German keyboard, where these two keys have changed
  // places.
  const std::vector<Case> cases = {
      {"Right", Key::kRight}, {"a", 0x1E61},         {"Enter", Key::kReturn},
      {"Esc", Key::kEscape},  {"shift+Tab", 0x0F00}, {"F1", Key::kF1},
      {"Del", Key::kDelete},  {"z", 0x157A},         {"Y", 0x2C59},
  };
  std::string script;
  for (const Case& c : cases) script += std::string("key ") + c.key + "\n";
  host::testing::Feed(script);
  for (const Case& c : cases) EXPECT_EQ(ReadKey(), c.word) << c.key;
}

TEST(Keyboard, ReadKeyWaitsForTheNextKey) {
  host::testing::Feed("wait 300\nkey Up\n");
  const double before = host::MonotonicMs();
  EXPECT_EQ(ReadKey(), Key::kUp);
  EXPECT_GE(host::MonotonicMs() - before, 300.0);
}

TEST(Keyboard, FlushDropsWaitingKeysOnly) {
  for (int i = 0; i < 5; ++i) host::testing::PushKey(Key::kSpace);
  FlushKeyboard();
  EXPECT_FALSE(KeyPressed());
  host::testing::PushKey(Key::kEscape);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), Key::kEscape);
}

TEST(Keyboard, FlagsAndTicks) {
  SetKeyboardFlags(host::kScrollLock | host::kNumLock);
  EXPECT_EQ(KeyboardFlags(), host::kScrollLock | host::kNumLock);
  SetKeyboardFlags(0);
  EXPECT_EQ(KeyboardFlags(), 0);

  const std::uint32_t start = BiosTicks();
  // One second holds about 18.2 timer ticks, so the count grows by 18 or 19, depending on where
  // within a tick the wait begins.
  Delay(1000);
  EXPECT_GE(BiosTicks() - start, 18u);
  EXPECT_LE(BiosTicks() - start, 19u);
}

TEST(Delay, WaitsOnTheClock) {
  for (int ms : {0, -5}) {
    const double before = host::MonotonicMs();
    Delay(ms);
    EXPECT_EQ(host::MonotonicMs(), before) << ms;
  }
  const double before = host::MonotonicMs();
  Delay(125);
  EXPECT_NEAR(host::MonotonicMs() - before, 125.0, 1.0);
}

TEST(Delay, MeasurementStartsAtATickAndTakesAtMostOne) {
  const std::uint8_t tick = static_cast<std::uint8_t>(BiosTicks());
  const double before = host::MonotonicMs();
  CalibrateDelay();
  EXPECT_GT(LoopsPerMs, 0);
  EXPECT_NE(static_cast<std::uint8_t>(BiosTicks()), tick);
  // A tick lasts about 54.9 ms, so a wait for the next one stays just below this limit.
  EXPECT_LE(host::MonotonicMs() - before, 56.0);
  EXPECT_EQ(MeasureLoopsPerMs(), LoopsPerMs);
}

}  // namespace
