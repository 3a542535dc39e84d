#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/host.h"
#include "host/keys.h"
#include "host/machine.h"
#include "host/testing.h"

namespace {

struct KeyCase {
  const char* script;  // script line(s)
  std::uint16_t word;  // what ReadKey gives, 0: no key at all
};

// Words as BIOS service 00h gives them on a German keyboard.
const KeyCase kKeyCases[] = {
    {"key a", 0x1E61},
    {"key A", 0x1E41},
    {"key shift+a", 0x1E41},
    {"key Right", 0x4D00},
    {"key Enter", 0x1C0D},
    {"key Esc", 0x011B},
    {"key Space", 0x3920},
    {"key Backspace", 0x0E08},
    {"key Tab", 0x0F09},
    {"key shift+Tab", 0x0F00},
    {"key z", 0x157A},
    {"key Z", 0x155A},
    {"key y", 0x2C79},
    {"key Y", 0x2C59},
    {"key ä", 0x2884},
    {"key Ä", 0x288E},
    {"key ö", 0x2794},
    {"key Ü", 0x1A9A},
    {"key ß", 0x0CE1},
    {"key shift+ü", 0x1A9A},
    {"key shift+3", 0x0415},
    {"key shift+ß", 0x0C3F},
    {"key +", 0x1B2B},
    {"key #", 0x2B23},
    {"key <", 0x563C},
    {"key -", 0x352D},
    {"key 3", 0x0433},
    {"key é", 0x0082},
    {"key F1", 0x3B00},
    {"key F10", 0x4400},
    {"key shift+F1", 0x5400},
    {"key Del", 0x5300},
    {"key Ins", 0x5200},
    {"key ctrl+a", 0x1E01},
    {"key alt+x", 0x2D00},
    {"key ctrl+Right", 0x7400},
    {"key F11", 0},
    {"key Kp8", 0x4800},
    {"key Kp5", 0},
    {"key shift+Kp8", 0x4838},
    {"numlock on\nkey Kp8", 0x4838},
    {"numlock on\nkey Kp0", 0x5230},
    {"numlock on\nkey shift+Kp4", 0x4B00},
    {"type x", 0x2D78},
};

TEST(Keyboard, KeysGiveTheWordsOfAGermanKeyboard) {
  for (const KeyCase& c : kKeyCases) {
    host::testing::StartHeadless();
    host::testing::Feed(std::string(c.script) + "\nkey Esc\n");
    std::uint16_t expected = c.word != 0 ? c.word : 0x011B;
    EXPECT_EQ(host::ReadKey(), expected) << c.script;
  }
}

// The window finds a named key by its USB usage, the browser by its code name: both from
// one table, so both give the same word for the same key.
TEST(Keyboard, TheWindowAndTheBrowserFindTheSameNamedKeys) {
  using host::keys::Named;
  struct Place {
    int usage;
    const char* code;
    Named key;
  };
  const Place places[] = {
      {0x28, "Enter", Named::Enter},       {0x29, "Escape", Named::Esc},
      {0x2B, "Tab", Named::Tab},           {0x52, "ArrowUp", Named::Up},
      {0x50, "ArrowLeft", Named::Left},    {0x4B, "PageUp", Named::PgUp},
      {0x4C, "Delete", Named::Del},        {0x3A, "F1", Named::F1},
      {0x45, "F12", Named::F12},           {0x5D, "Numpad5", Named::Kp5},
      {0x62, "Numpad0", Named::Kp0},       {0x63, "NumpadDecimal", Named::KpDot},
      {0x85, "NumpadComma", Named::KpDot}, {0x58, "NumpadEnter", Named::KpEnter},
      {0x57, "NumpadAdd", Named::KpPlus},  {0x04, "KeyA", Named::None},
      {0x2C, "Space", Named::None},        {0x47, "ScrollLock", Named::None},
  };
  for (const Place& p : places) {
    EXPECT_EQ(host::keys::ForUsage(p.usage), p.key) << p.code;
    EXPECT_EQ(host::keys::ForCode(p.code), p.key) << p.code;
  }
  // A key without a code name is never found by an empty one.
  EXPECT_EQ(host::keys::ForCode(""), Named::None);
  EXPECT_EQ(host::keys::ForUsage(0xDC), Named::KpDot);
}

TEST(Keyboard, TypeGivesOneWordPerCharacterInOrder) {
  host::testing::Feed("type Zäh 1\n");
  for (int w : {0x155A, 0x2884, 0x2368, 0x3920, 0x0231}) EXPECT_EQ(host::ReadKey(), w);
}

// A text longer than the buffer is typed one key after the other, as fast as the
// program reads them.
TEST(Keyboard, TypedTextLongerThanTheBufferArrivesWhole) {
  host::testing::Feed("type ABCDEFGHIJKLMNOPQRST\n");
  std::string got;
  while (got.size() < 20) {
    host::Delay(20);  // a screen drawing between its polls
    if (host::KeyAvailable()) got.push_back(static_cast<char>(host::ReadKey() & 0xFF));
  }
  EXPECT_EQ(got, "ABCDEFGHIJKLMNOPQRST");
}

TEST(Keyboard, KeyAvailableLeavesTheKeyAndFlushDropsAll) {
  host::testing::PushKey(0x1E61);
  host::testing::PushKey(0x3062);
  EXPECT_TRUE(host::KeyAvailable());
  EXPECT_TRUE(host::KeyAvailable());
  EXPECT_EQ(host::ReadKey(), 0x1E61);
  host::FlushKeyboard();
  EXPECT_FALSE(host::KeyAvailable());
  host::testing::PushKey(0x011B);
  EXPECT_TRUE(host::KeyAvailable());
  EXPECT_EQ(host::ReadKey(), 0x011B);
}

TEST(Keyboard, BufferHoldsFifteenWordsAndDropsTheRest) {
  for (int i = 0; i < 20; ++i) host::testing::PushKey(static_cast<std::uint16_t>(0x1E00 + i));
  EXPECT_EQ(host::testing::KeysWaiting(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(host::ReadKey(), 0x1E00 + i);
  EXPECT_FALSE(host::KeyAvailable());
}

TEST(Keyboard, ScriptedLocksSetTheFlagsAndTheProgramMayChangeThem) {
  host::testing::Feed("scrolllock on\nnumlock on\n");
  host::KeyAvailable();
  EXPECT_EQ(host::KeyboardFlags(), host::kScrollLock | host::kNumLock);
  host::SetKeyboardFlags(static_cast<std::uint8_t>(~host::KeyboardFlags()));
  EXPECT_EQ(host::KeyboardFlags() & (host::kScrollLock | host::kNumLock), 0);
  host::testing::Feed("scrolllock on\n");
  host::KeyAvailable();
  EXPECT_TRUE(host::KeyboardFlags() & host::kScrollLock);
}

TEST(Keyboard, ReadKeyWithNothingLeftEndsLikeAClosedWindow) {
  EXPECT_EQ(host::testing::ExitCodeOf([] { host::ReadKey(); }), 0);
}

}  // namespace

namespace {

// A held key's repeat while a game's frames run is dropped only when its own word still
// waits; elsewhere repeats queue as any key does.
TEST(KeyRepeats, DuringAGameARepeatWaitsForItsWordToBeRead) {
  struct Case {
    bool running;
    std::uint16_t waiting;  // 0: the buffer is empty
    int wantWaiting;        // words in the buffer after the repeat of Left (4B00h)
  };
  const Case cases[] = {
      {true, 0x4B00, 1}, {true, 0x5000, 2}, {true, 0, 1}, {false, 0x4B00, 2}, {false, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.running) + " " + std::to_string(c.waiting));
    host::testing::StartHeadless();
    host::GameRunning(c.running);
    if (c.waiting != 0) host::testing::PushKey(c.waiting);
    host::machine::PressRepeatedKey(0x4B00);
    EXPECT_EQ(host::testing::KeysWaiting(), c.wantWaiting);
  }
}

// A focus loss asks a running game for one pause; one during a pause or a menu asks nothing.
TEST(FocusLoss, AsksARunningGameForOnePause) {
  host::GameRunning(true);
  host::machine::FocusGone();
  EXPECT_TRUE(host::FocusLost());
  EXPECT_FALSE(host::FocusLost());
  host::machine::FocusGone();
  host::GameRunning(false);  // the pause came first
  EXPECT_FALSE(host::FocusLost());
  host::machine::FocusGone();
  host::GameRunning(true);
  EXPECT_FALSE(host::FocusLost());
}

}  // namespace
