/*
 * Runs PrepareDisplay on a headless host and checks the globals it leaves and the random sequence
 * it starts. StartHeadless comes first, with the options for mouse, seed and clock; the adapter is
 * set by hand afterwards. The globals outlive a case, so the table test sets its inputs anew each
 * time round.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "frame/startup.h"
#include "host/host.h"
#include "host/testing.h"
#include "platform/font.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"
#include "program/program.h"

namespace ht = host::testing;

namespace {

struct DisplayCase {
  std::uint8_t adapter;
  bool mouse;
  std::uint8_t tileHeight;
  std::uint8_t videoMode;
  int rowHeight;
  bool pointerDownTo479;  // the pointer's range reaches the bottom line of 640 x 480
  int threshold;
};

TEST(PrepareDisplayTest, ChoosesModeRowsPointerRangeAndThresholds) {
  const std::array<DisplayCase, 4> cases = {{{1, true, 8, 0x12, 20, true, 55},
                                             {1, false, 8, 0x12, 20, false, 0},
                                             {2, true, 6, 0x10, 15, false, 55},
                                             {2, false, 6, 0x10, 15, false, 0}}};
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "adapter " << int{c.adapter} << " mouse " << c.mouse);
    ht::Options options;
    options.mouse = c.mouse;
    ht::StartHeadless(options);
    InitMouse();
    // Cleared after InitMouse, so a true below can only come from PrepareDisplay.
    MousePresent = false;
    AdapterKind = c.adapter;
    TileHeight = c.tileHeight;
    // Otherwise the 55 of a case with a mouse could still stand in the next one, which expects 0.
    MouseThresholdX = MouseThresholdY = 0;

    PrepareDisplay();
    EXPECT_EQ(SavedVideoMode, host::kTextMode);
    EXPECT_EQ(MousePresent, c.mouse);
    EXPECT_EQ(VideoMode, c.videoMode);
    EXPECT_EQ(TextRowHeight, c.rowHeight);
    EXPECT_EQ(PlayfieldHeight, c.tileHeight * 40);
    EXPECT_EQ(MouseThresholdX, c.threshold);
    EXPECT_EQ(MouseThresholdY, c.threshold);
    if (c.mouse) {
      SetMousePos(0, 479);
      MouseState state{};
      GetMouseState(state);
      EXPECT_EQ(state.Y == 479, c.pointerDownTo479);
    }
  }
}

TEST(PrepareDisplayTest, SeedsFromTheSeedOption) {
  // 0 is a real seed here, as haveSeed is separate, and 4,000,000,000 does not fit in a signed
  // 32-bit int.
  for (std::uint32_t seed : {0u, 7u, 4'000'000'000u}) {
    ht::Options options;
    options.haveSeed = true;
    options.seed = seed;
    ht::StartHeadless(options);
    AdapterKind = 1;
    PrepareDisplay();
    std::array<int, 8> drawn{};
    // Drawn before SeedRandom replaces the sequence that PrepareDisplay started.
    for (int& r : drawn) r = Random(1 << 30);
    SeedRandom(seed);
    for (int r : drawn) EXPECT_EQ(r, Random(1 << 30)) << seed;
  }
}

TEST(PrepareDisplayTest, WithoutASeedTheTimeOfDayChoosesTheSequence) {
  std::array<std::array<int, 8>, 2> drawn{};
  for (int run = 0; run < 2; ++run) {
    ht::Options options;
    options.haveSeed = false;
    // The runs differ only in the last clock field, 0 and 10.
    options.clock = {2024, 6, 1, 12, 0, run * 10};
    ht::StartHeadless(options);
    AdapterKind = 1;
    PrepareDisplay();
    for (int& r : drawn[static_cast<std::size_t>(run)]) r = Random(1 << 30);
  }
  EXPECT_NE(drawn[0], drawn[1]);
}

}  // namespace
