#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/host.h"
#include "host/testing.h"

namespace {

struct Position {
  int x, y;
};

Position State() {
  Position p{};
  int buttons = 0;
  host::MouseGetState(p.x, p.y, buttons);
  return p;
}

TEST(Mouse, ResetReportsThreeButtonsOrNoDriver) {
  EXPECT_TRUE(host::MouseDriverInstalled());
  EXPECT_EQ(host::MouseReset(), 3);
  host::testing::Options o;
  o.mouse = false;
  host::testing::StartHeadless(o);
  EXPECT_FALSE(host::MouseDriverInstalled());
  EXPECT_EQ(host::MouseReset(), 0);
}

TEST(Mouse, VisibilityLevelNestsAndNeverRisesAboveShown) {
  host::MouseReset();
  EXPECT_EQ(host::testing::MouseLevel(), -1);
  host::MouseShow();
  host::MouseShow();
  EXPECT_EQ(host::testing::MouseLevel(), 0);
  host::MouseHide();
  host::MouseHide();
  host::MouseShow();
  EXPECT_EQ(host::testing::MouseLevel(), -1);  // two hides need two shows
  host::MouseShow();
  EXPECT_EQ(host::testing::MouseLevel(), 0);
}

// A scripted click holds the button until a state query has shown it down, so that a
// screen that watches the buttons sees it.
TEST(Mouse, AClickIsSeenByALoopThatWatchesTheButtons) {
  host::testing::Feed("click left 10 20\nkey Esc\n");
  int x = 0, y = 0, buttons = 0, count = 0;
  EXPECT_FALSE(host::KeyAvailable());  // the key waits behind the release
  host::MouseGetState(x, y, buttons);
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(x, 10);
  host::MouseGetState(x, y, buttons);
  EXPECT_EQ(buttons, 0);
  host::MouseGetRelease(0, x, y, count);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(host::KeyAvailable());
}

TEST(Mouse, ReleasesAreCountedWithTheLastPositionAndReset) {
  host::testing::Feed("click left 10 20\nclick left 30 40\nclick right 50 60\n");
  host::testing::Advance(1000);  // no state query: each release waits its longest
  int x = 0, y = 0, count = 0;
  host::MouseGetRelease(0, x, y, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  host::MouseGetRelease(0, x, y, count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(x, 30);  // the last release stays where it was
  host::MouseGetRelease(1, x, y, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(x, 50);
  host::MouseGetRelease(2, x, y, count);
  EXPECT_EQ(count, 0);
  host::MouseGetRelease(7, x, y, count);  // no such button: nothing
  EXPECT_EQ(count, 0);
}

TEST(Mouse, ButtonsHeldShowInTheState) {
  host::testing::Feed("down right\ndown middle\nup right\n");
  int x, y, buttons = 0;
  host::MouseGetState(x, y, buttons);
  EXPECT_EQ(buttons, 6);  // the right button is released once a query has shown it
  host::MouseGetState(x, y, buttons);
  EXPECT_EQ(buttons, 4);
}

// The window's buttons enter as they come (no script holds them): a press and its release
// that arrive between two state queries are shown down by the next query and let go after
// it, so that a tap shorter than a screen's pass still counts.
TEST(Mouse, APressReleasedBeforeAQueryIsShownOnceThenLetGo) {
  struct Step {
    int x, buttons;     // the hand: the pointer's column and the buttons held
    double waitMs = 0;  // then this long without a query
    int shown = -1;     // then a query shows these buttons (-1: no query)
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int releases, releaseX;  // the left button's releases counted after the steps
  };
  const Case cases[] = {
      {"a tap", {{10, 1}, {12, 0, 0, 1}, {12, 0, 0, 0}}, 1, 12},
      {"the right button", {{10, 2}, {10, 0, 0, 2}, {10, 0, 0, 0}}, 0, 0},
      {"two taps between queries",
       {{10, 1}, {11, 0}, {20, 1}, {21, 0, 0, 1}, {21, 0, 0, 0}},
       2,
       21},
      {"a press seen before its release", {{10, 1, 0, 1}, {11, 0, 0, 0}}, 1, 11},
      {"a tap no query looked at for long", {{10, 1}, {11, 0, 300, 0}}, 1, 11},
      {"a press held long, released unseen", {{10, 1, 300}, {11, 0, 0, 0}}, 1, 11},
      {"a tap counted without a state query", {{10, 1}, {11, 0, 300}}, 1, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::testing::StartHeadless({});
    host::SetVideoMode(0x12);
    host::MouseReset();
    for (const Step& step : c.steps) {
      host::testing::SetMouse(step.x, 100, step.buttons);
      if (step.waitMs > 0) host::testing::Advance(step.waitMs);
      if (step.shown < 0) continue;
      int x = 0, y = 0, buttons = -1;
      host::MouseGetState(x, y, buttons);
      EXPECT_EQ(buttons, step.shown) << "at " << step.x;
    }
    int x = 0, y = 0, count = 0;
    host::MouseGetRelease(0, x, y, count);
    EXPECT_EQ(count, c.releases);
    if (c.releases > 0) {
      EXPECT_EQ(x, c.releaseX);
    }
  }
}

TEST(Mouse, RangesClampThePosition) {
  host::SetVideoMode(0x12);
  host::MouseReset();
  host::MouseSetXRange(100, 200);
  host::MouseSetYRange(300, 50);  // limits in either order
  Position p = State();
  EXPECT_GE(p.x, 100);
  EXPECT_LE(p.x, 200);
  EXPECT_GE(p.y, 50);
  EXPECT_LE(p.y, 300);
  struct Case {
    int x, y, wantX, wantY;
  };
  for (const Case& c : {Case{0, 0, 100, 50}, Case{639, 479, 200, 300}, Case{150, 60, 150, 60}}) {
    host::MouseSetPosition(c.x, c.y);
    p = State();
    EXPECT_EQ(p.x, c.wantX);
    EXPECT_EQ(p.y, c.wantY);
    host::testing::SetMouse(c.x, c.y, 0);
    p = State();
    EXPECT_EQ(p.x, c.wantX);
    EXPECT_EQ(p.y, c.wantY);
  }
}

TEST(Mouse, ResetCentresInTheRangeOfTheMode) {
  host::SetVideoMode(0x10);
  host::MouseSetPosition(5, 5);
  host::MouseReset();
  Position p = State();
  EXPECT_EQ(p.x, 320);
  EXPECT_EQ(p.y, 175);
  host::MouseSetPosition(1000, 1000);
  p = State();
  EXPECT_EQ(p.x, 639);
  EXPECT_EQ(p.y, 349);
}

TEST(Mouse, MotionCountsMickeysByTheRatio) {
  host::SetVideoMode(0x12);
  host::MouseReset();
  host::testing::SetMouse(100, 100, 0);
  int dx = 0, dy = 0;
  host::MouseGetMotion(dx, dy);
  host::testing::Feed("move 108 104\n");  // default: 8 mickeys per 8 pixels across, 16 down
  host::MouseGetMotion(dx, dy);
  EXPECT_EQ(dx, 8);
  EXPECT_EQ(dy, 8);
  host::MouseGetMotion(dx, dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  host::MouseSetRatio(16, 4);
  host::testing::SetMouse(96, 96, 0);
  host::MouseGetMotion(dx, dy);
  EXPECT_EQ(dx, -24);
  EXPECT_EQ(dy, -4);
  // A move against the edge of the range still counts its motion.
  host::MouseSetXRange(0, 96);
  host::testing::SetMouse(200, 96, 0);
  host::MouseGetMotion(dx, dy);
  EXPECT_EQ(dx, 208);
  EXPECT_EQ(State().x, 96);
}

// The script's hand moves the mouse: its motion is the hand's, whatever the ranges did to
// the pointer's position.
TEST(Mouse, ScriptedMotionIsTheHandsNotThePointers) {
  host::SetVideoMode(0x12);
  host::MouseReset();
  host::MouseSetYRange(360, 440);
  int dx = 0, dy = 0;
  host::testing::Feed("move 320 240\n");
  host::MouseGetMotion(dx, dy);
  EXPECT_EQ(State().y, 360);
  host::testing::Feed("move 420 240\n");
  host::MouseGetMotion(dx, dy);
  EXPECT_EQ(dx, 100);
  EXPECT_EQ(dy, 0);
  host::testing::Feed("move 420 200\n");
  host::MouseGetMotion(dx, dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, -80);  // 16 mickeys per 8 pixels down
  EXPECT_EQ(State().y, 360);
}

// A 2 x 2 corner of the four mask combinations at the pointer's top left.
std::array<std::uint16_t, 32> CornerMasks() {
  std::array<std::uint16_t, 32> m{};
  m.fill(0xFFFF);
  for (int i = 16; i < 32; ++i) m[i] = 0;
  m[0] = 0x3FFF;   // row 0: screen bits 0 0 -> black, white by the cursor mask below
  m[16] = 0x4000;  // row 0: pixel 1 white
  m[1] = 0xFFFF;   // row 1: screen bits 1 1 -> old colour, inverted where cursor is 1
  m[17] = 0x4000;
  return m;
}

TEST(Mouse, PointerIsDrawnOverTheShownPictureOnly) {
  host::SetVideoMode(0x12);
  std::uint8_t* screen = host::Screen();
  for (int i = 0; i < host::kScreenWidth * 480; ++i) screen[i] = 3;
  host::MouseReset();
  host::MouseSetPointer(1, 1, CornerMasks());
  host::MouseSetPosition(101, 51);  // top left of the pointer at (100, 50)
  std::vector<std::uint8_t> hidden = host::testing::ShownIndices();
  EXPECT_EQ(hidden[50 * 640 + 100], 3);
  host::MouseShow();
  std::vector<std::uint8_t> shown = host::testing::ShownIndices();
  EXPECT_EQ(shown[50 * 640 + 100], 0);   // screen 0, cursor 0: black
  EXPECT_EQ(shown[50 * 640 + 101], 15);  // screen 0, cursor 1: white
  EXPECT_EQ(shown[51 * 640 + 100], 3);   // screen 1, cursor 0: the picture
  EXPECT_EQ(shown[51 * 640 + 101], 12);  // screen 1, cursor 1: inverted
  EXPECT_EQ(screen[50 * 640 + 100], 3);  // screen memory untouched
  host::MouseHide();
  EXPECT_EQ(host::testing::ShownIndices(), hidden);
}

TEST(Mouse, PointerAtTheScreensEdgesIsClipped) {
  host::SetVideoMode(0x10);
  host::MouseReset();
  std::array<std::uint16_t, 32> black{};  // all 16 x 16 black
  host::MouseSetPointer(-5, 20, black);
  host::MouseShow();
  for (Position p : {Position{0, 0}, Position{639, 349}, Position{639, 0}}) {
    host::MouseSetPosition(p.x, p.y);
    std::vector<std::uint8_t> shown = host::testing::ShownIndices();
    ASSERT_EQ(shown.size(), 640u * 350u);
  }
}

}  // namespace
