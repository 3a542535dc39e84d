// Direct access to the screen for the drawing routines of this layer.
#pragma once

#include <cstdint>

#include "host/host.h"

// The screen of the current mode, one colour index per pixel. Pixels outside the
// 640 x height area are dropped, so a caller's stray coordinate never writes past the
// screen memory. Every write marks its line as written, for the presentation.
struct ScreenPixels {
  std::uint8_t* pixels;
  int height;
  std::uint8_t* written;  // one flag per line

  bool Inside(int x, int y) const {
    return static_cast<unsigned>(x) < static_cast<unsigned>(host::kScreenWidth) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(height);
  }
  void Set(int x, int y, std::uint8_t colour) const {
    if (!Inside(x, y)) return;
    pixels[y * host::kScreenWidth + x] = colour & 0x0F;
    written[y] = 1;
  }
  // Flips the brightness bit: the shading of glyphs and pictures.
  void Shade(int x, int y) const {
    if (!Inside(x, y)) return;
    pixels[y * host::kScreenWidth + x] ^= 0x08;
    written[y] = 1;
  }
};

// The screen as it is now: 480 lines in mode 12h, 350 in mode 10h; the whole screen
// memory in text mode, where nothing of it is shown.
ScreenPixels VisibleScreen();
