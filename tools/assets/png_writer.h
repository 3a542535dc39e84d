// Writes an indexed 16-colour image as a PNG with the default EGA/VGA palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/source.h"
#include "host/ega_palette.h"
#include "host/png.h"

namespace assets {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // colour indices 0..15, row after row
};

// Deterministic output: no time stamp, no text chunks.
inline bool WritePng(const std::string& fileName, const IndexedImage& image, Failure& failure) {
  std::array<host::Rgb, 16> palette{};
  for (int c = 0; c < 16; ++c) palette[c] = host::DefaultColour(c);
  if (host::png::WriteIndexed(fileName, image.pixels, image.width, image.height, palette))
    return true;
  failure = {fileName, 0, "cannot write the PNG file"};
  return false;
}

}  // namespace assets
