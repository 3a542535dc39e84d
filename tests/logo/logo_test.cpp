/*
 * Lets the logo code paint on the host's screen and then counts and bounds the pixels of each
 * colour with Survey. Position and scale are globals that the drawing calls read, so a test sets
 * them through SetLogo first. The animation keeps its state in globals too: InitTitle resets it
 * and AnimateLogo moves it on as host time passes, which the tests advance by hand.
 */
#include "logo/logo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "host/host.h"
#include "host/testing.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "support/painted.h"

namespace ht = host::testing;

namespace {

constexpr double kTickMs = 1000.0 / host::kTicksPerSecond;

using kelvo_test::Painted;
using kelvo_test::Survey;

void SetLogo(int x, int y, double scaleX, double scaleY) {
  LogoOriginX = x;
  LogoOriginY = y;
  LogoScaleX = scaleX;
  LogoScaleY = scaleY;
}

TEST(NearestWholeTest, HalvesGoAwayFromZero) {
  // 2.5 tells this rounding from round-half-to-even, which gives 2, and -2.5 tells it from floor(x
  // + 0.5), which gives -2.
  const std::array<std::pair<double, int>, 7> cases = {
      {{0.5, 1}, {-0.5, -1}, {1.49, 1}, {2.5, 3}, {-2.5, -3}, {174.0, 174}, {0.0, 0}}};
  for (auto [value, expected] : cases) EXPECT_EQ(NearestWhole(value), expected) << value;
}

TEST(DrawSegmentsTest, DrawsOnlyTheFirstCountSegmentsScaled) {
  SetVideoMode(0x12);
  SetLogo(0, 0, 0.5, 2.0);
  LogoColour = 5;
  // The x scale turns 10 into 5, so the first segment covers 100 to 105, ends included: 6 pixels.
  // The y scale puts the second at 50 + 20 = 70. Drawing both later gives 12, as the first paints
  // over itself.
  const std::array<LogoSegment, 2> table = {{{0, 0, 10, 0}, {0, 10, 10, 10}}};
  DrawSegments(100, 50, 1, table);
  EXPECT_EQ(GetPixel(100, 50), 5);
  EXPECT_EQ(GetPixel(105, 50), 5);
  EXPECT_EQ(GetPixel(106, 50), 0);
  EXPECT_EQ(Survey().counts[5], 6);
  DrawSegments(100, 50, 5, table);  // more than the table holds: both, nothing beyond
  EXPECT_EQ(GetPixel(100, 70), 5);
  EXPECT_EQ(Survey().counts[5], 12);
  DrawSegments(100, 50, -1, table);
  EXPECT_EQ(Survey().counts[5], 12);
}

// Every place the logo is shown: it stays inside its box there, "Quill" in 14 left of
// "mark" in 9.
TEST(DrawLogoTest, StaysInItsBoxInBothColours) {
  struct Place {
    int x, y;
    double scaleX, scaleY;
  };
  const std::array<Place, 5> places = {{{0, 0, 0.6, 0.6},
                                        {0, 0, 0.6, 0.48},
                                        {520, 0, 0.4, 0.4},
                                        {520, 0, 0.4, 0.32},
                                        {480, 390, 0.4, 0.4}}};
  for (const Place& place : places) {
    SCOPED_TRACE(testing::Message() << place.x << "," << place.y << " " << place.scaleY);
    SetVideoMode(0x12);
    SetLogo(place.x, place.y, place.scaleX, place.scaleY);
    DrawLogo();
    Painted p = Survey();
    // The three counts must add up to the whole screen, which rules out a pixel in a fourth
    // colour.
    EXPECT_EQ(p.counts[0] + p.counts[14] + p.counts[9], 640 * 480);
    EXPECT_GT(p.counts[14], 100 * place.scaleX);
    EXPECT_GT(p.counts[9], 100 * place.scaleX);
    EXPECT_GE(p.left, place.x);
    EXPECT_LE(p.right, place.x + NearestWhole(290 * place.scaleX));
    EXPECT_GE(p.top, place.y);
    EXPECT_LE(p.bottom, place.y + NearestWhole(62 * place.scaleY));
    // The letters fill most of the box, so that the word reads at its size.
    EXPECT_GE(p.right - p.left, NearestWhole(270 * place.scaleX));
    EXPECT_GE(p.bottom - p.top, NearestWhole(55 * place.scaleY));
    EXPECT_LT(p.maxX[14], p.minX[9]);
  }
}

TEST(AnimateLogoTest, StepsAtMostOncePerTick) {
  SetVideoMode(0x12);
  SetLogo(0, 0, 0.6, 0.6);
  InitTitle();
  EXPECT_EQ(SparkPosition, 20);
  EXPECT_EQ(LastStepTicks, 0u);

  AnimateLogo();
  EXPECT_EQ(SparkPosition, 19);
  EXPECT_EQ(LastStepTicks, BiosTicks());
  EXPECT_GT(Survey().counts[1], 0);

  SetVideoMode(0x12);
  AnimateLogo();
  AnimateLogo();
  EXPECT_EQ(SparkPosition, 19);
  EXPECT_EQ(Survey().counts[0], 640 * 480) << "a second call in the same tick drew";

  ht::Advance(kTickMs + 1);
  AnimateLogo();
  EXPECT_EQ(SparkPosition, 18);
  EXPECT_GT(Survey().counts[1], 0);
}

// One cycle of 71 steps: the spark runs down the fuse, the arrow flashes, a pause.
TEST(AnimateLogoTest, RunsTheSeventyOneStepCycle) {
  SetLogo(0, 0, 0.6, 0.6);
  InitTitle();
  std::vector<int> positions;
  for (int step = 0; step < 71 + 1; ++step) {
    // Blanked for each step, so that the counts belong to one frame and not to the frames before
    // it.
    SetVideoMode(0x12);
    ht::Advance(kTickMs + 1);
    AnimateLogo();
    int sp = SparkPosition;
    positions.push_back(sp);
    SCOPED_TRACE(testing::Message() << "spark position " << sp);
    Painted p = Survey();
    // Colour 12 shows from 20 to 1 and colour 9 from 19 to 0. Colour 14 shows at the odd positions
    // 57 to 69, and from 55 down to 21 none of the three is drawn.
    EXPECT_EQ(p.counts[12] > 0, sp >= 1 && sp <= 20);
    EXPECT_EQ(p.counts[9] > 0, sp >= 0 && sp <= 19);
    EXPECT_EQ(p.counts[14] > 0, sp > 55 && sp % 2 == 1);
    EXPECT_EQ(p.counts[0] + p.counts[1] + p.counts[9] + p.counts[12] + p.counts[14], 640 * 480);
    EXPECT_GE(p.left, 0);
    EXPECT_LE(p.right, NearestWhole(283 * 0.6));
    EXPECT_GE(p.top, NearestWhole(72 * 0.6));
    EXPECT_LE(p.bottom, NearestWhole(90 * 0.6));
  }
  // The position falls by one a step: index 19 reaches 0, index 20 wraps to 70, and index 71 is 19
  // again, one full cycle after index 0.
  EXPECT_EQ(positions[0], 19);
  EXPECT_EQ(positions[19], 0);
  EXPECT_EQ(positions[20], 70);
  EXPECT_EQ(positions[71], 19);
  EXPECT_EQ(std::count(positions.begin(), positions.end(), 57), 1);
}

TEST(AnimateLogoTest, KeepsRunningIntoANewDay) {
  ht::Options options;
  options.clock = {2024, 6, 1, 23, 59, 59};
  ht::StartHeadless(options);
  SetVideoMode(0x12);
  SetLogo(0, 0, 0.6, 0.6);
  InitTitle();
  AnimateLogo();
  std::uint32_t lastOfTheDay = LastStepTicks;
  // Three seconds from 23:59:59 pass midnight, where the tick count starts again. A step that
  // waited for a count above the stored one would then stand still for almost a day.
  ht::Advance(3000);
  ASSERT_LT(BiosTicks(), lastOfTheDay) << "the tick count should have started a new day";
  AnimateLogo();
  EXPECT_EQ(SparkPosition, 18);
}

TEST(AnimateLogoTest, IsFlatterOnEga) {
  auto height = [](double scaleY) {
    SetVideoMode(0x12);
    SetLogo(0, 0, 0.6, scaleY);
    ht::Advance(kTickMs + 1);
    AnimateLogo();
    Painted p = Survey();
    return p.bottom - p.top;
  };
  EXPECT_EQ(height(0.6), NearestWhole(90 * 0.6) - NearestWhole(72 * 0.6));
  // Both edges are rounded before they are subtracted: 43 - 35 = 8, where rounding 18 * 0.48 =
  // 8.64 would give 9.
  EXPECT_EQ(height(0.48), NearestWhole(90 * 0.48) - NearestWhole(72 * 0.48));
}

}  // namespace
