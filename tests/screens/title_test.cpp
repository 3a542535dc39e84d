#include "screens/title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "host/host.h"
#include "host/testing.h"
#include "logo/logo.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pictures.h"
#include "platform/video.h"

namespace ht = host::testing;

namespace {

// The pixels of the screen in colour index order, and the box around those not 0.
struct Painted {
  std::array<int, 16> counts{};
  int left = 640, top = 480, right = -1, bottom = -1;
  std::array<int, 16> minX{}, maxX{};
};

Painted Survey(int height = 480) {
  Painted p;
  p.minX.fill(640);
  p.maxX.fill(-1);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 640; ++x) {
      std::uint8_t c = GetPixel(x, y);
      ++p.counts[c];
      if (c == 0) continue;
      p.left = std::min(p.left, x);
      p.right = std::max(p.right, x);
      p.top = std::min(p.top, y);
      p.bottom = std::max(p.bottom, y);
      p.minX[c] = std::min(p.minX[c], x);
      p.maxX[c] = std::max(p.maxX[c], x);
    }
  return p;
}

// The title screen with the VGA font and pictures.
class TitleScreenTest : public ::testing::Test {
 protected:
  void Start(bool mouse) {
    ht::Options options;
    options.mouse = mouse;
    ht::StartHeadless(options);
    AdapterKind = 1;
    // Both come from the data directory beside the test program.
    LoadPictures();
    LoadFont();
    InitMouse();
    VideoMode = 0x12;
    TextRowHeight = 20;
    TextOriginX = 0;
    TextOriginY = 0;
    InitTitle();
    if (MousePresent) ShowMouse();
  }

  // Ticks the title screen waited.
  std::uint32_t Show() {
    std::uint32_t start = BiosTicks();
    ShowTitleScreen();
    return BiosTicks() - start;
  }
};

TEST_F(TitleScreenTest, AKeyEndsItAndIsDiscarded) {
  Start(true);
  ht::PushKey(0x1E61);  // typed before the screen: dropped when it starts waiting
  ht::Feed("wait 2000\nkey b\n");
  std::uint32_t waited = Show();
  EXPECT_GE(waited, 36u);
  EXPECT_LE(waited, 40u);
  EXPECT_EQ(ht::KeysWaiting(), 0);
  EXPECT_EQ(ht::MouseLevel(), 0) << "the pointer is shown again";
  EXPECT_EQ(host::GetVideoMode(), 0x12);
  Painted p = Survey();
  EXPECT_GT(p.counts[2], 0);   // texts and worm
  EXPECT_GT(p.counts[7], 0);   // the program's name
  EXPECT_GT(p.counts[14], 0);  // the logo
  EXPECT_GT(p.counts[9], 0);
  EXPECT_GT(p.counts[4], 0);  // the ball
}

TEST_F(TitleScreenTest, AMouseButtonEndsIt) {
  Start(true);
  ht::Feed("wait 1000\ndown right\n");
  std::uint32_t waited = Show();
  EXPECT_GE(waited, 18u);
  EXPECT_LE(waited, 20u);
}

TEST_F(TitleScreenTest, EndsAfterAThousandTicksWithoutInput) {
  Start(true);
  std::uint32_t waited = Show();
  EXPECT_GE(waited, 1001u);
  EXPECT_LE(waited, 1002u);
}

TEST_F(TitleScreenTest, WithoutAMouseDriverOnlyKeysAndTimeEndIt) {
  Start(false);
  ht::Feed("wait 1000\ndown left\n");
  std::uint32_t waited = Show();
  EXPECT_GE(waited, 1001u);
  EXPECT_LE(waited, 1002u);
  EXPECT_EQ(ht::KeysWaiting(), 0);
}

}  // namespace
