/*
 * Checks mouse detection, hit testing, the counting of shows and hides, the position, motion and
 * release queries, and the look of the pointer. host::testing::SetMouse plays the user's hand,
 * while SetMousePos is the program's own move. InitMouse leaves the pointer hidden, so ShowMouse
 * has to follow before it can be seen. The pointer appears in host::testing::ShownIndices, whereas
 * GetPixel reads the screen beneath it.
 */
#include "platform/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/host.h"
#include "host/testing.h"
#include "platform/video.h"

namespace {

TEST(InitMouse, FollowsTheDriver) {
  InitMouse();
  EXPECT_TRUE(MouseDriverFound);
  EXPECT_TRUE(MousePresent);
  EXPECT_EQ(MouseButtons, 3);

  host::testing::Options options;
  options.mouse = false;
  host::testing::StartHeadless(options);
  InitMouse();
  EXPECT_FALSE(MouseDriverFound);
  EXPECT_FALSE(MousePresent);
  EXPECT_EQ(MouseButtons, 0);
}

TEST(MouseInBox, IsInclusiveAndNeverHoldsNegativePositions) {
  struct Case {
    int x1, y1, x2, y2, x, y;
    bool inside;
  };
  // As 16-bit words, -5 is 65531, so x = 5 lies left of that limit, and -1 is 65535, so x = 600 is
  // still inside.
  const std::vector<Case> cases = {
      {10, 10, 20, 20, 10, 10, true},
      {10, 10, 20, 20, 20, 20, true},
      {10, 10, 20, 20, 21, 15, false},
      {10, 10, 20, 20, 15, 9, false},
      {10, 10, 20, 20, 9, 15, false},
      {10, 10, 20, 20, 15, 21, false},
      {0, 0, 639, 479, 0, 0, true},
      {0, 0, 639, 479, -1, 5, false},
      {0, 0, 639, 479, 5, -1, false},
      // The limits are words: a negative one lies far beyond the screen.
      {-5, 0, 20, 20, 5, 5, false},
      {0, 0, -1, 20, 600, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2 << " at "
                                    << c.x << "," << c.y);
    EXPECT_EQ(MouseInBox(c.x1, c.y1, c.x2, c.y2, MouseState{c.x, c.y, 0}), c.inside);
  }
}

TEST(Mouse, NestedHidesNeedAsManyShows) {
  InitMouse();
  EXPECT_LT(host::testing::MouseLevel(), 0);
  ShowMouse();
  EXPECT_EQ(host::testing::MouseLevel(), 0);
  ShowMouse();  // never above visible
  // Two hides take the level from 0 to -2, one show brings it to -1 and the next to 0. Had the
  // surplus show above counted up to 1, a single show would already be enough here.
  HideMouse();
  HideMouse();
  ShowMouse();
  EXPECT_LT(host::testing::MouseLevel(), 0);
  ShowMouse();
  EXPECT_EQ(host::testing::MouseLevel(), 0);
}

TEST(Mouse, StateReleasesAndMotion) {
  InitMouse();
  SetMouseXRange(0, 639);
  SetMouseYRange(0, 479);
  SetMouseRatio(8, 8);
  SetMousePos(100, 100);
  MouseMotion motion{};
  // Reading the motion also clears it, so this call drops whatever the setup has added up.
  GetMouseMotion(motion);

  host::testing::SetMouse(140, 116, 1);
  MouseState state{};
  GetMouseState(state);
  EXPECT_EQ(state.X, 140);
  EXPECT_EQ(state.Y, 116);
  EXPECT_EQ(state.Buttons, 1);
  GetMouseMotion(motion);
  EXPECT_EQ(motion.DX, 40);
  EXPECT_EQ(motion.DY, 16);
  GetMouseMotion(motion);
  EXPECT_EQ(motion.DX, 0);
  EXPECT_EQ(motion.DY, 0);

  host::testing::SetMouse(150, 120, 0);
  MouseButtonInfo info{};
  // The button mask went from 1 to 0, which is one release of button 0; button 1 was not down. The
  // query clears the count, so the second read of button 0 gives 0.
  GetMouseRelease(1, info);
  EXPECT_EQ(info.Count, 0);
  GetMouseRelease(0, info);
  EXPECT_EQ(info.Count, 1);
  EXPECT_EQ(info.X, 150);
  EXPECT_EQ(info.Y, 120);
  GetMouseRelease(0, info);
  EXPECT_EQ(info.Count, 0);

  SetMouseXRange(10, 20);
  // 300 lies beyond the new range of 10 to 20, so the position stops at its upper end.
  SetMousePos(300, 0);
  GetMouseState(state);
  EXPECT_EQ(state.X, 20);
}

// The pointer as shown: the masks over the picture, never written into the screen.
TEST(Mouse, PointerShapes) {
  SetVideoMode(0x12);
  FillBox(0, 0, 639, 479, 4);
  InitMouse();
  SetMouseXRange(0, 639);
  SetMouseYRange(0, 479);
  auto shown = [](int x, int y) { return host::testing::ShownIndices()[y * 640 + x]; };

  SetMousePointer(7, 7, kCrosshairPointer);
  SetMousePos(100, 100);
  ShowMouse();
  // With the hot spot at 7, 7 the left column of the image lies at x = 93. The arms reach five
  // pixels from the crossing, from 95 to 105, and are one pixel thick.
  EXPECT_EQ(shown(100, 100), 15);  // the hot spot is the crossing
  EXPECT_EQ(shown(95, 100), 15);
  EXPECT_EQ(shown(94, 100), 4);
  EXPECT_EQ(shown(105, 100), 15);
  EXPECT_EQ(shown(106, 100), 4);
  EXPECT_EQ(shown(100, 95), 15);
  EXPECT_EQ(shown(100, 94), 4);
  EXPECT_EQ(shown(101, 95), 4);
  EXPECT_EQ(GetPixel(100, 100), 4);

  SetMousePointer(0, 0, kArrowPointer);
  SetMousePos(200, 200);
  // Rows 0 and 1 and the last row of the arrow; its tip one pixel right of the hot spot.
  const std::vector<std::vector<std::uint8_t>> rows = {{4, 0, 0, 4, 4}, {4, 0, 15, 0, 4}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(shown(200 + c, 200 + r), rows[r][c]) << r << "," << c;
  EXPECT_EQ(shown(206, 215), 4);
  EXPECT_EQ(shown(207, 215), 0);
  EXPECT_EQ(shown(209, 215), 0);
  EXPECT_EQ(shown(210, 215), 4);
  HideMouse();
  // This pixel was the 15 in row 1 of the arrow; with the pointer hidden the fill colour is back.
  EXPECT_EQ(shown(202, 201), 4);
}

}  // namespace
