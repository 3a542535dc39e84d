// A survey of what is painted on the screen, for the tests of drawing screens.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/video.h"

namespace kelvo_test {

// The pixels of the screen in colour index order, and the box around those not 0.
struct Painted {
  std::array<int, 16> counts{};
  int left = 640, top = 480, right = -1, bottom = -1;
  std::array<int, 16> minX{}, maxX{};
};

inline Painted Survey(int height = 480) {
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

}  // namespace kelvo_test
