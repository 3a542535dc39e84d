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
#include "screens/buttons.h"
#include "support/painted.h"

namespace ht = host::testing;

namespace {

using kelvo_test::Painted;
using kelvo_test::Survey;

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

// The button that ends the title is released before the menu comes: held into the menu,
// it would start a game there.
TEST_F(TitleScreenTest, AMouseButtonEndsItAndIsReleasedFirst) {
  Start(true);
  ht::Feed("wait 1000\ndown right\nwait 1000\nup right\n");
  std::uint32_t waited = Show();
  EXPECT_GE(waited, 36u);
  EXPECT_LE(waited, 38u);
  EXPECT_EQ(PollMouse().Buttons, 0);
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
