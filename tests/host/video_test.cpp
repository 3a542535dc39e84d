/*
 * Checks the emulated screen: memory with one byte per pixel, shown through the display start and
 * the palette registers. This state is shared by the whole process, so each test sets a video mode
 * before it relies on any of it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/ega_palette.h"
#include "host/host.h"
#include "host/testing.h"
#include "support/helpers.h"

namespace {

TEST(Video, ModeSetClearsAndLoadsTheDefaults) {
  struct Case {
    std::uint8_t mode;
    int height;
  };
  for (Case c : {Case{0x12, 480}, Case{0x10, 350}, Case{0x03, 0}, Case{0x12, 480}}) {
    // Pixel, palette and display start are spoilt first; otherwise the checks below could pass
    // without the mode set doing anything.
    host::Screen()[1000] = 9;
    host::SetPaletteRegister(2, 0x3F);
    host::SetDisplayStart(800);
    host::SetVideoMode(c.mode);
    EXPECT_EQ(host::GetVideoMode(), c.mode);
    EXPECT_EQ(host::ScreenHeight(), c.height);
    EXPECT_EQ(host::Screen()[1000], 0);
    EXPECT_EQ(host::GetPaletteRegister(2), 0x02);
    EXPECT_EQ(host::GetDisplayStart(), 0);
  }
}

TEST(Video, ShownPictureGoesThroughPaletteAndDisplayStart) {
  host::SetVideoMode(0x12);
  std::uint8_t* screen = host::Screen();
  screen[10 * 640 + 8] = 4;  // line 10, second byte of the line
  EXPECT_EQ(host::testing::ShownIndices()[10 * 640 + 8], 4);
  host::SetDisplayStart(9 * 80 + 1);  // 9 lines and 8 pixels further into memory
  std::vector<std::uint8_t> shown = host::testing::ShownIndices();
  EXPECT_EQ(shown[1 * 640 + 0], 4);
  // Lines past the end of the screen memory show colour 0.
  screen[479 * 640 + 639] = 5;
  EXPECT_EQ(shown[470 * 640 + 630], 0);
  host::SetDisplayStart(0);
  host::Rgb red = host::testing::ShownPixel(8, 10);
  EXPECT_EQ(red.r, 0xAA);
  EXPECT_EQ(red.g, 0);
  // The bits of 3Eh give red and green both strengths (AAh + 55h = FFh) and blue just the weak one
  // (55h). The pixel in memory stays 4.
  host::SetPaletteRegister(4, 0x3E);  // bright yellow
  host::Rgb yellow = host::testing::ShownPixel(8, 10);
  EXPECT_EQ(yellow.r, 0xFF);
  EXPECT_EQ(yellow.g, 0xFF);
  EXPECT_EQ(yellow.b, 0x55);
}

TEST(Video, ShotWritesTheShownPictureAsPng) {
  kelvo_test::ScratchDirectory dir;
  host::testing::Options o;
  o.shotsDirectory = dir.path();
  host::testing::StartHeadless(o);
  host::SetVideoMode(0x10);
  for (int x = 0; x < 640; ++x) host::Screen()[100 * 640 + x] = static_cast<std::uint8_t>(x & 15);
  host::SetPaletteRegister(1, 0x24);
  host::MouseReset();
  host::MouseShow();
  host::testing::Feed("shot picture\n");
  // Asking for a key lets the host work through the fed script; the answer itself is not needed.
  host::KeyAvailable();
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(host::testing::ReadPng(dir.path() + "/picture.png", rgb, w, h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 350);
  EXPECT_EQ(rgb, host::testing::ShownRgb());
}

}  // namespace
